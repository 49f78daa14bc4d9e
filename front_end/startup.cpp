#include "front_end/startup.h"

#include <cstdio>
#include <cstdlib>

#include "board_and_moves/setup.h"
#include "board_and_moves/tables.h"
#include "front_end/epd.h"
#include "front_end/flags.h"
#include "front_end/options.h"
#include "front_end/seam.h"
#include "front_end/xboard.h"
#include "opening_books/book.h"
#include "opening_books/bookbuild.h"
#include "opening_books/pgn.h"
#include "platform/system.h"
#include "search/hash.h"
#include "search/tablebases.h"

namespace {

// The book-building jobs always work with the smallest table.
constexpr int32_t BOOK_BUILDING_HASH_SIZE = 17;

void PrepareStreams() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  setvbuf(stdin, nullptr, _IONBF, 0);
}

// Book building echoes every line it reads and every move it converts, and no interface waits
// on it: written one call at a time that output would cost more than the work. The stream is
// flushed at exit.
void BufferOutputOfBookBuilding() {
  static char buffer[1 << 16];
  fflush(stdout);
  setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
}

void EchoArguments(int argc, const char* const argv[]) {
  for (int i = 0; i < argc; i++) printf("%s\n", argv[i]);
}

// The numbers the job reads, each checked before the job opens any file: all of them are
// said at once. The xboard mode ends a bad table size through the fatal report, as it always
// has: an interface or a console knows that end.
bool CheckValuesOf(Job job) {
  switch (job) {
    case Job::BUILD_BOOK:
      return true;
    case Job::PGN_TO_TEMP_FILE:
      return CheckValue(max_book_moves_value);
    case Job::ANALYSE_EPD: {
      const bool time = CheckValue(max_time_value), depth = CheckValue(max_ply_value);
      return CheckValue(hash_size_value) && time && depth;
    }
    case Job::XBOARD:
    case Job::NONE:
      if (!CheckValue(hash_size_value)) ReportInvalidHashSize();
      return true;
  }
  return true;
}

}  // namespace

Job SelectJob() {
  if (build_book_mode == 1) return Job::BUILD_BOOK;
  if (pgn_source) return Job::PGN_TO_TEMP_FILE;
  if (epd_analysis == 1 && epd_file_name) return Job::ANALYSE_EPD;
  if (xboard_mode == 1) return Job::XBOARD;
  return Job::NONE;
}

int RunJob(Job job) {
  if (!CheckValuesOf(job)) return EXIT_FAILURE;
  switch (job) {
    case Job::BUILD_BOOK:
      InitHT(BOOK_BUILDING_HASH_SIZE);
      InitTables();
      BufferOutputOfBookBuilding();
      return BuildBook(temp_file_name, "book.bin", "index.dat") ? 0 : EXIT_FAILURE;
    case Job::PGN_TO_TEMP_FILE:
      InitHT(BOOK_BUILDING_HASH_SIZE);
      InitTables();
      BufferOutputOfBookBuilding();
      return PgnToTempFile(pgn_source, temp_file_name, max_book_moves) ? 0 : EXIT_FAILURE;
    case Job::ANALYSE_EPD:
    case Job::XBOARD:
    case Job::NONE:
      InitHT(hash_size);
      InitTables();
      InitTablebases(tb_dir);
      break;
  }
  if (job == Job::ANALYSE_EPD) {
    if (!AnalyseEpdFile(board, epd_file_name, out_file_name, max_time, max_ply, config_tag)) return EXIT_FAILURE;
  } else if (job == Job::XBOARD) {
    SetStartPosition();
    OpenBooks("book.bin", "index.dat");
    XboardLoop();
  }
  return 0;
}

int StartProgram(int argc, const char* const argv[]) {
  PrepareStreams();
  RemoveFile("evaluate.debug");  // a stale trace; a failure does not matter
  InstallSeam(SearchInput::STANDARD_INPUT);
  book_enabled = 1;
  depth_limit = 0;
  time_limit = 0;
  epd_mode = 0;
  EchoArguments(argc, argv);
  ParseOptions(argc, argv);
  return RunJob(SelectJob());
}
