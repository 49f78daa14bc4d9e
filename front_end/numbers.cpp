#include "front_end/numbers.h"

const char* NextNumber(const char* text, uint32_t* value) {
  while (*text && (*text < '0' || *text > '9')) ++text;
  if (!*text) return nullptr;
  // A number past what the engine's signed counters hold reads as the largest they hold, so
  // no limit or clock turns negative.
  uint32_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    uint64_t next = uint64_t(number) * 10 + uint32_t(*text - '0');
    number = next > LARGEST_NUMBER ? LARGEST_NUMBER : uint32_t(next);
  }
  *value = number;
  return text;
}

uint32_t ParseNumber(const char* text) {
  uint32_t value = 0;
  return NextNumber(text, &value) ? value : 0;
}
