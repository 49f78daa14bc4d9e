#include "front_end/options.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front_end/flags.h"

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
    {"-maxtime", true, [](const char* v) { max_time = ReadCentiseconds(v); }, nullptr},
    {"-maxply", true, [](const char* v) { max_ply = ReadInteger(v); }, nullptr},
    {"-outfile", true, [](const char* v) { out_file_name = v; }, nullptr},
    {"-tag", true, [](const char* v) { config_tag = v; }, nullptr},
    {"-hashsize", true, [](const char* v) { hash_size = ReadInteger(v); },
     [] { printf("hashsize : %d\n", hash_size); }},
    {"-pgnsource", true, [](const char* v) { pgn_source = v; }, nullptr},
    {"-tempfile", true, [](const char* v) { temp_file_name = v; }, nullptr},
    {"-buildbook", false, [](const char*) { build_book_mode = 1; }, nullptr},
    {"-max_book_moves", true, [](const char* v) { max_book_moves = ReadInteger(v); }, nullptr},
    {"-epdmode", false, [](const char*) { epd_mode = 1; }, nullptr},
    {"-tbdir", true, [](const char* v) { tb_dir = v; }, nullptr},
};

const Option* FindOption(const char* argument) {
  for (const Option& option : options)
    if (std::strstr(argument, option.text)) return &option;
  return nullptr;
}

}  // namespace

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
