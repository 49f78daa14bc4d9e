#include "front_end/level.h"

#include <cstdint>
#include <cstring>

#include "front_end/flags.h"
#include "front_end/numbers.h"

namespace {

// Times too long for a signed 32-bit count are kept as the longest it holds, never wrapped
// round to a negative clock.
int32_t Capped(int64_t value) { return value > int64_t(LARGEST_NUMBER) ? int32_t(LARGEST_NUMBER) : int32_t(value); }

int32_t ReadNumbers(const char* text, int32_t* numbers, int32_t most) {
  int32_t count = 0;
  uint32_t value;
  while (count < most && (text = NextNumber(text, &value)) != nullptr) numbers[count++] = int32_t(value);
  return count;
}

// The plain form: MPS, BASE in minutes, INC in seconds.
void ParsePlainLevel(const char* text) {
  int32_t numbers[3];
  int32_t count = ReadNumbers(text, numbers, 3);
  if (count >= 2) base_time = Capped(int64_t(numbers[1]) * 60);
  if (count >= 3) increment = numbers[2];
}

}  // namespace

void ParseLevel(const char* text) {
  int32_t numbers[4];
  int32_t count = ReadNumbers(text, numbers, 4);
  if (count >= 2) base_time = Capped(int64_t(numbers[1]) * 60 + (count >= 3 ? numbers[2] : 0));
  if (count >= 4) increment = clock_increment = numbers[3];
}

void SetTimeControl(const char* after_word) {
  // The numbers start after the one separator that follows the word.
  const char* text = after_word[0] ? after_word + 1 : after_word;
  if (std::strchr(text, ':')) ParseLevel(text);
  else ParsePlainLevel(text);
  depth_limit = 0;
  time_limit = 0;
  white_clock = black_clock = Capped(int64_t(base_time) * 100);
}
