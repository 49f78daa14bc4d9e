#include "search/report.h"

FILE* analysis_out = nullptr;
const char* analysis_out_name = nullptr;
