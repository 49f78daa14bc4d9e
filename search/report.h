// The analysis report file of the EPD runner, as far as the root search writes into it: the
// runner opens the file and sets the name; the search writes only while the name is set.
#pragma once
#include <cstdio>

extern FILE* analysis_out;
extern const char* analysis_out_name;  // null while no report is open
