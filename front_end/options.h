// The start-up settings and the command-line parser that alone sets them. Text settings point
// into the argument vector itself; null means none.
#pragma once
#include <cstdint>

extern const char* epd_file_name;
extern const char* out_file_name;
extern int32_t xboard_mode;
extern int32_t epd_analysis;
extern int32_t max_time;  // centiseconds
extern int32_t max_ply;
extern const char* config_tag;
extern int32_t hash_size;
extern const char* pgn_source;
extern const char* temp_file_name;
extern int32_t build_book_mode;
extern int32_t max_book_moves;
extern const char* tb_dir;
constexpr const char* DEFAULT_TB_DIR = "E:/tbs";

// A numeric option as the command line gave it: its text (null when it was not given) and the
// range of the setting. The parser reads the setting as it always has; the job that reads the
// setting checks the text first (CheckValue) and refuses to start on one that is not a number
// in the range, before it opens any file.
struct NumericValue {
  const char* option;
  const char* text;
  double lowest, highest;
  bool whole;  // false: seconds with a fraction
};
extern NumericValue max_time_value, max_ply_value, hash_size_value, max_book_moves_value;

// True when the option was not given or its text is a number in its range; otherwise says so
// on standard output: -maxply must be a whole number from 1 to 1000000, not "abc".
bool CheckValue(const NumericValue& value);

// Walks argv[1..argc-1]: every argument that starts with '-' selects the first option whose
// text it contains, and an option with a value takes the next argument whatever it is.
void ParseOptions(int argc, const char* const argv[]);

// Signed decimal with leading blanks and sign, stopping at the first non-digit; no digits
// gives 0 and a number beyond 32 bits gives the nearest 32-bit value.
int32_t ReadInteger(const char* text);
// Decimal seconds, a fraction allowed, as centiseconds truncated toward zero.
int32_t ReadCentiseconds(const char* text);
