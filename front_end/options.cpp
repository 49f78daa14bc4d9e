#include "front_end/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front_end/flags.h"
#include "search/hash.h"

const char* epd_file_name = nullptr;
const char* out_file_name = nullptr;
int32_t xboard_mode = 1;
int32_t epd_analysis = 0;
int32_t max_time = 26000;
int32_t max_ply = 8;
const char* config_tag = "unknown configuration";
int32_t hash_size = 18;
const char* pgn_source = nullptr;
const char* temp_file_name = "temp.dat";
int32_t build_book_mode = 0;
int32_t max_book_moves = 12;
const char* tb_dir = DEFAULT_TB_DIR;

// A million plies or full moves is more than any search or game reaches, and the search's
// depth in hundredths of a ply, or a game's plies, stay far within 32 bits.
constexpr double LARGEST_COUNT = 1000000;
// The longest time whose centiseconds a 32-bit clock holds, in whole seconds (about 248 days).
constexpr double LONGEST_SECONDS = 21474836;

NumericValue max_time_value = {"-maxtime", nullptr, 0.01, LONGEST_SECONDS, false};
NumericValue max_ply_value = {"-maxply", nullptr, 1, LARGEST_COUNT, true};
NumericValue hash_size_value = {"-hashsize", nullptr, SMALLEST_HASH_SIZE, LARGEST_HASH_SIZE, true};
NumericValue max_book_moves_value = {"-max_book_moves", nullptr, 1, LARGEST_COUNT, true};

namespace {

int32_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  if (value <= double(INT32_MIN)) return INT32_MIN;
  return int32_t(value);
}

struct Option {
  const char* text;
  bool takes_value;
  void (*apply)(const char* value);  // not run when an option that takes a value stands last
  void (*report)();                  // run in any case
};

// Tested in this order; the first whose text occurs anywhere inside the argument is taken.
const Option options[] = {
    {"-analyse", true, [](const char* v) { epd_analysis = 1; epd_file_name = v; xboard_mode = 0; }, nullptr},
    {"-xboard", false, [](const char*) { epd_analysis = 0; xboard_mode = 1; }, nullptr},
    {"-maxtime", true, [](const char* v) { max_time = ReadCentiseconds(max_time_value.text = v); }, nullptr},
    {"-maxply", true, [](const char* v) { max_ply = ReadInteger(max_ply_value.text = v); }, nullptr},
    {"-outfile", true, [](const char* v) { out_file_name = v; }, nullptr},
    {"-tag", true, [](const char* v) { config_tag = v; }, nullptr},
    {"-hashsize", true, [](const char* v) { hash_size = ReadInteger(hash_size_value.text = v); },
     [] { printf("hashsize : %d\n", hash_size); }},
    {"-pgnsource", true, [](const char* v) { pgn_source = v; }, nullptr},
    {"-tempfile", true, [](const char* v) { temp_file_name = v; }, nullptr},
    {"-buildbook", false, [](const char*) { build_book_mode = 1; }, nullptr},
    {"-max_book_moves", true, [](const char* v) { max_book_moves = ReadInteger(max_book_moves_value.text = v); },
     nullptr},
    {"-epdmode", false, [](const char*) { epd_mode = 1; }, nullptr},
    {"-tbdir", true, [](const char* v) { tb_dir = v; }, nullptr},
};

const Option* FindOption(const char* argument) {
  for (const Option& option : options)
    if (std::strstr(argument, option.text)) return &option;
  return nullptr;
}

// The whole text is the number, blanks around it allowed: "12x" and an empty text are none.
bool ReadWholeText(const char* text, bool whole, double* value) {
  char* end = nullptr;
  errno = 0;
  *value = whole ? double(std::strtoll(text, &end, 10)) : std::strtod(text, &end);
  if (end == text || errno == ERANGE) return false;
  while (std::isspace(static_cast<unsigned char>(*end))) end++;
  return *end == 0;
}

}  // namespace

bool CheckValue(const NumericValue& value) {
  if (value.text == nullptr) return true;
  double number = 0;
  // Written so that a NaN fails too.
  if (ReadWholeText(value.text, value.whole, &number) && number >= value.lowest && number <= value.highest) return true;
  printf("%s must be %s from %.10g to %.10g, not \"%s\"\n", value.option,
         value.whole ? "a whole number" : "a number of seconds", value.lowest, value.highest, value.text);
  return false;
}

int32_t ReadInteger(const char* text) {
  long long value = std::strtoll(text, nullptr, 10);
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

int32_t ReadCentiseconds(const char* text) { return Saturate(std::strtod(text, nullptr) * 100); }

void ParseOptions(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (argument[0] != '-') continue;
    const Option* option = FindOption(argument);
    if (!option) {
      printf("Unknown parameter : %s\n", argument);
      continue;
    }
    if (!option->takes_value) option->apply(nullptr);
    else if (i + 1 < argc) option->apply(argv[++i]);
    if (option->report) option->report();
  }
}
