#include "search/evaluate.h"

int32_t lazy_margin = 2000;
