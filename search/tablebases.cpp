#include "search/tablebases.h"

int ProbeEgtb(int, int32_t*) { return 0; }
