#include "front_end/level.h"

#include <cstdint>
#include <cstring>

#include "front_end/flags.h"
#include "front_end/numbers.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Times too long for a signed 32-bit count are kept as the longest it holds, never wrapped
// round to a negative clock.
int32_t Capped(int64_t value) { return value > int64_t(LARGEST_NUMBER) ? int32_t(LARGEST_NUMBER) : int32_t(value); }

// Reads up to `most` numbers from *text on and leaves *text after the last one read.
int32_t ReadNumbers(const char** text, int32_t* numbers, int32_t most) {
  int32_t count = 0;
  uint32_t value;
  for (const char* end; count < most && (end = NextNumber(*text, &value)) != nullptr; *text = end)
    numbers[count++] = int32_t(value);
  return count;
}

// The increment, the last number of either form, in centiseconds: interfaces write half a
// second as "0.5", so a point brings tenths and hundredths (further digits are dropped).
// False when the text holds no further number.
bool ReadIncrement(const char* text, int32_t* centiseconds) {
  uint32_t seconds;
  text = NextNumber(text, &seconds);
  if (!text) return false;
  int64_t value = int64_t(seconds) * 100;
  if (*text == '.')
    for (int32_t unit = 10; unit > 0 && IsDigit(*++text); unit /= 10) value += (*text - '0') * unit;
  *centiseconds = Capped(value);
  return true;
}

// The plain form: MPS, BASE in minutes, INC in seconds.
void ParsePlainLevel(const char* text) {
  int32_t numbers[2];
  int32_t count = ReadNumbers(&text, numbers, 2);
  if (count >= 2) base_time = Capped(int64_t(numbers[1]) * 60);
  int32_t inc;
  if (count == 2 && ReadIncrement(text, &inc)) increment = inc;
}

}  // namespace

void ParseLevel(const char* text) {
  int32_t numbers[3];
  int32_t count = ReadNumbers(&text, numbers, 3);
  if (count >= 2) base_time = Capped(int64_t(numbers[1]) * 60 + (count >= 3 ? numbers[2] : 0));
  int32_t inc;
  if (count == 3 && ReadIncrement(text, &inc)) increment = clock_increment = inc;
}

void SetTimeControl(const char* after_word) {
  // The numbers start after the one separator that follows the word.
  const char* text = after_word[0] ? after_word + 1 : after_word;
  if (std::strchr(text, ':')) ParseLevel(text);
  else ParsePlainLevel(text);
  // A clock replaces a fixed time a move; a depth limit holds beside it, whichever came first
  // (interfaces set a strength level as "sd" followed by "level").
  time_limit = 0;
  interface_clock = 1;
  white_clock = black_clock = Capped(int64_t(base_time) * 100);
}
