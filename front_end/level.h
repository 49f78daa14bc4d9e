// The "level" time control: moves per session (read, not used), the base time and the
// increment, in the plain form "40 5 0" (minutes) or the form "0 2:30 12" (minutes:seconds).
#pragma once

// The minutes:seconds form: MPS MIN SEC INC; numbers the text lacks leave their settings
// alone, except that the seconds count as 0 when the minutes are there.
void ParseLevel(const char* text);

// The "level" line after its word: either form, then both clocks set to the base time and the
// "st" time cleared; an "sd" limit stays.
void SetTimeControl(const char* after_word);
