// Program start: the stream set-up, the argument echo, the options, and the one job the
// settings select (book building step 2, step 1, the EPD runner or the xboard mode).
#pragma once

enum class Job { BUILD_BOOK, PGN_TO_TEMP_FILE, ANALYSE_EPD, XBOARD, NONE };

// The job the settings ask for: "-buildbook" wins over "-pgnsource", which wins over the
// EPD runner and the xboard mode.
Job SelectJob();

// Sets up what the job needs and runs it; returns the exit code (the EPD runner fails when a
// file of its run could not be read or written).
int RunJob(Job job);

// Everything main does; returns its exit code.
int StartProgram(int argc, const char* const argv[]);
