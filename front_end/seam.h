// Start-up's one installation of the seam (platform/seam.h): every call that a lower floor
// makes upward is pointed here at the function of the floor that answers it.
#pragma once

// What the search's input poll reads: standard input for the program's jobs, nothing for the
// bench and the tests, which must not take lines meant for someone else.
enum class SearchInput { STANDARD_INPUT, NONE };

void InstallSeam(SearchInput input);
