// The static evaluation.
#pragma once
#include <cstdint>

extern int32_t lazy_margin;
