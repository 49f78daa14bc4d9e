// The endgame tablebases: the square finders, the material lookup, the index with its
// en-passant pawn, exact scores from the Gaviota three-men tables that Debian's gaviotatb
// installs (checked against the probing library's own answers), and the start-up line.
#include <gtest/gtest.h>
#include <gtb-probe.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board_and_moves/position.h"
#include "platform/tbaccess.h"
#include "search/playstate.h"
#include "search/root.h"
#include "search/score.h"
#include "search/tablebases.h"
#include "tests/book_files.h"
#include "tests/engine_session.h"
#include "tests/gaviota_tables.h"
#include "tests/position_helpers.h"
#include "tests/run_binary.h"
#include "tests/search_setup.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Opens the three-men tables afresh (a test before may have opened others or none) and gives
// the start-up line.
std::string OpenGaviotaTables() {
  CaptureStdout();
  InitTablebases(GAVIOTA_DIR.c_str());
  return GetCapturedStdout();
}

#define REQUIRE_GAVIOTA_TABLES()                                        \
  do {                                                                  \
    if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;                \
    ASSERT_EQ(OpenGaviotaTables(), "Initialized tablebases : 3\n");     \
  } while (0)

// The library's own answer for the position on `board` in the search's units: 0 for a draw,
// SCORE_MATE - 10 n for the side to move winning in n plies, the negation for losing.
std::optional<int32_t> LibraryScore() {
  unsigned squares[2][6];
  unsigned char codes[2][6];
  int count[2] = {0, 0};
  for (int sq = 0; sq < 64; sq++) {
    const int code = board.sq[sq];
    if (code == 0) continue;
    const int colour = code > 0 ? 0 : 1;
    squares[colour][count[colour]] = unsigned(sq);
    codes[colour][count[colour]++] = static_cast<unsigned char>(code > 0 ? code : -code);
  }
  for (int colour = 0; colour < 2; colour++) {
    squares[colour][count[colour]] = tb_NOSQUARE;
    codes[colour][count[colour]] = tb_NOPIECE;
  }
  unsigned info = tb_UNKNOWN, plies = 0;
  const unsigned ep = board.ep_square ? unsigned(board.ep_square) : unsigned(tb_NOSQUARE);
  if (!tb_probe_hard(board.wtm ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE, ep, tb_NOCASTLE, squares[0], squares[1],
                     codes[0], codes[1], &info, &plies))
    return std::nullopt;
  if (info == tb_DRAW) return 0;
  if (info != tb_WMATE && info != tb_BMATE) return std::nullopt;
  const int32_t mate = SCORE_MATE - 10 * int32_t(plies);
  return (info == tb_WMATE) == (board.wtm == 1) ? mate : -mate;
}

std::optional<int32_t> EngineProbe() {
  int32_t score = 0;
  if (!ProbeEgtb(board.wtm, &score)) return std::nullopt;
  return score;
}

PieceCodeArray test_board;

void PlaceMen(const std::vector<std::pair<int, uint32_t>>& men) {
  std::memset(test_board, 0, sizeof(test_board));
  for (const auto& [sq, code] : men) test_board[sq] = code;
}

TEST(SquareFinders, ScanFromSquareZeroAndAnswer127ForAMissingMan) {
  struct Row {
    const char* what;
    int32_t (*finder)(const PieceCodeArray&, uint32_t);
    uint32_t code;
    int32_t square;
    const char* printed;
  };
  const std::vector<Row> rows = {
      {"the plain finder takes the lower knight", FindPieceSquare, KNIGHT, B1, ""},
      {"the first knight", FindFirstPieceSquare, KNIGHT, B1, ""},
      {"the second knight is the higher one", FindSecondPieceSquare, KNIGHT, G1, ""},
      {"there is no third knight", FindThirdPieceSquare, KNIGHT, TB_NO_SQUARE, ""},
      {"a missing queen, plain finder", FindPieceSquare, QUEEN, TB_NO_SQUARE, "Not found !\n"},
      {"a missing queen, first finder", FindFirstPieceSquare, QUEEN, TB_NO_SQUARE, "Not found !\n"},
      {"a missing queen, second finder", FindSecondPieceSquare, QUEEN, TB_NO_SQUARE, ""},
  };
  PlaceMen({{B1, KNIGHT}, {E1, KING}, {G1, KNIGHT}});
  for (const Row& row : rows) {
    CaptureStdout();
    EXPECT_EQ(row.finder(test_board, row.code), row.square) << row.what;
    EXPECT_EQ(GetCapturedStdout(), row.printed) << row.what;
  }
  CaptureStdout();
  EXPECT_EQ(FindKingSquare(test_board), E1);
  EXPECT_EQ(GetCapturedStdout(), "");
  PlaceMen({{B1, KNIGHT}});
  CaptureStdout();
  EXPECT_EQ(FindKingSquare(test_board), TB_NO_SQUARE);
  EXPECT_EQ(GetCapturedStdout(), "Not found !\n");
}

// Counts in the tree's order: white P N B R Q, then black P N B R Q.
int32_t TableOf(std::vector<int32_t> white, std::vector<int32_t> black) {
  int32_t counts[TB_TREE_LEVELS];
  for (int i = 0; i < 5; i++) counts[i] = white[size_t(i)], counts[5 + i] = black[size_t(i)];
  return TbTableOf(counts);
}

TEST(TablebaseCatalogue, EveryMaterialOfUpToFiveMenHasOneTableForBothColourOrders) {
  BuildTbCatalogue();
  const int32_t kqk = TableOf({0, 0, 0, 0, 1}, {0, 0, 0, 0, 0});
  EXPECT_GT(kqk, 0);
  EXPECT_EQ(TableOf({0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}), -kqk) << "the queen on the other side";
  EXPECT_GT(TableOf({1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}), 0) << "the same men on both sides";
  EXPECT_EQ(TableOf({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}), 0) << "bare kings";
  EXPECT_EQ(TableOf({2, 0, 0, 0, 0}, {2, 0, 0, 0, 0}), 0) << "six men";
  EXPECT_EQ(TableOf({0, 0, 0, 0, 4}, {0, 0, 0, 0, 0}), 0) << "four queens";
  // every id once from the side the table keeps first, and negated from the other
  std::vector<int> seen(TB_TABLE_COUNT + 1, 0);
  for (int32_t id = 1; id <= TB_TABLE_COUNT; id++) {
    const TbTable& t = tb_tables[id];
    std::vector<int32_t> first(5, 0), second(5, 0);
    for (int32_t i = 0; i < t.count[0]; i++) first[t.men[0][i] - 1]++;
    for (int32_t i = 0; i < t.count[1]; i++) second[t.men[1][i] - 1]++;
    EXPECT_EQ(TableOf(first, second), id);
    EXPECT_EQ(TableOf(second, first), first == second ? id : -id);
    seen[size_t(id)]++;
    EXPECT_NE(tb_descriptors[id][0].index, nullptr);
  }
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), TB_TABLE_COUNT);
}

// A position of five men with an en-passant square on a table this machine does not have: the
// index keeps the double-stepped pawn, and the probe fails cleanly, even with the table marked
// as registered so that the library itself is asked.
struct EpRow {
  const char* what;
  const char* fen;
  int32_t table_side;      // the side index after any colour exchange
  uint32_t ep_square;      // in the table's orientation
  uint32_t stepped_pawn;   // the square of the pawn that stepped twice, in the table's orientation
};

uint32_t last_index = 0;
TbIndexFunction spied_function = nullptr;
uint32_t SpyIndex(const PieceCodeArray& first, const PieceCodeArray& second, int32_t ep_square, int32_t swapped) {
  last_index = spied_function(first, second, ep_square, swapped);
  return last_index;
}

TEST(TablebaseIndex, AnEnPassantSquareOnAMissingFiveMenTableFailsCleanly) {
  REQUIRE_GAVIOTA_TABLES();
  const std::vector<EpRow> rows = {
      {"white takes en passant, table as it stands", "4k3/8/8/3pP3/8/8/4P3/4K3 w - d6 0 1", 0, D6, D5},
      {"black takes en passant, colours exchanged", "4k3/4p3/8/8/3pP3/8/8/4K3 b - e3 0 1", 0, E6, E5},
  };
  for (const EpRow& row : rows) {
    SCOPED_TRACE(row.what);
    PrepareSearch(row.fen);
    int32_t table = TableOf({BitCount(board.wPawns), 0, 0, 0, 0}, {BitCount(board.bPawns), 0, 0, 0, 0});
    if (table < 0) table = -table;
    TbDescriptor& d = tb_descriptors[table][row.table_side];
    ASSERT_FALSE(d.registered) << "this machine has the five-men table";
    spied_function = d.index;
    d = {true, SpyIndex};
    last_index = TB_BAD_INDEX;
    int32_t score = 12345;
    const int found = ProbeEgtb(board.wtm, &score);
    d = {false, spied_function};
    EXPECT_EQ(found, 0);
    EXPECT_EQ(score, 12345);
    TbMen men;
    ASSERT_TRUE(TbUnpackIndex(table, row.table_side, last_index, &men));
    EXPECT_EQ(men.ep_square, row.ep_square);
    bool pawn_found = false;
    for (int32_t i = 0; i < men.count[1]; i++) pawn_found |= men.code[1][i] == PAWN && men.square[1][i] == row.stepped_pawn;
    EXPECT_TRUE(pawn_found);
    EXPECT_FALSE(TbUnpackIndex(table, 1 - row.table_side, last_index, &men)) << "the pawn stepped for the other side";
  }
}

struct ScoreRow {
  const char* what;
  const char* fen;
  int result;  // for the side to move: 1 won, 0 drawn, -1 lost
};

const std::vector<ScoreRow> score_rows = {
    {"KQK, the winner to move", "8/8/8/4k3/8/8/8/3QK3 w - - 0 1", 1},
    {"KQK, the loser to move", "8/8/8/4k3/8/8/8/3QK3 b - - 0 1", -1},
    {"KRK, the winner to move", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 1},
    {"KRK, the loser to move", "8/8/8/3k4/8/8/8/R3K3 b - - 0 1", -1},
    {"KBK", "8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", 0},
    {"KNK", "8/8/8/4k3/8/8/8/1N2K3 b - - 0 1", 0},
    {"KPK won, the pawn's side to move", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 1},
    {"KPK won, the other side to move", "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -1},
    {"KPK drawn, the pawn's side to move", "k7/8/K7/P7/8/8/8/8 w - - 0 1", 0},
    {"KPK drawn, the other side to move", "k7/8/K7/P7/8/8/8/8 b - - 0 1", 0},
};

// The search's score of a position, from a root search of a few plies: the tables score every
// node one ply below the root.
int32_t RootScore(const std::string& fen) {
  PrepareSearch(fen.c_str());
  analyze_mode = 1;  // a single legal move is searched too
  CaptureStdout();
  RootSearch(board, board.wtm, 3, 0);
  GetCapturedStdout();
  analyze_mode = 0;
  return iteration_score;
}

TEST(TablebaseScores, ThreeMenPositionsAreScoredExactlyByTheSearch) {
  REQUIRE_GAVIOTA_TABLES();
  for (const ScoreRow& row : score_rows) {
    for (const std::string& fen : {std::string(row.fen), FlipFen(row.fen)}) {
      SCOPED_TRACE(std::string(row.what) + ": " + fen);
      const int32_t score = RootScore(fen);
      PrepareSearch(fen.c_str());
      const std::optional<int32_t> library = LibraryScore();
      ASSERT_TRUE(library.has_value());
      EXPECT_EQ(score, *library);
      if (row.result > 0) {
        EXPECT_GT(score, SCORE_MATE_BOUND);
      } else if (row.result < 0) {
        EXPECT_LT(score, -SCORE_MATE_BOUND);
      } else {
        EXPECT_EQ(score, 0);
      }
      EXPECT_EQ(EngineProbe(), library) << "the probe of the root position itself";
    }
  }
}

// Men placed by a fixed generator: kings apart, pawns off the first and last rank.
std::string RandomFen(uint32_t& state, char man, bool white_man, bool wtm) {
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 16) % n;
  };
  for (;;) {
    const uint32_t wk = next(64), bk = next(64), sq = next(64);
    const int dx = int(wk & 7) - int(bk & 7), dy = int(wk >> 3) - int(bk >> 3);
    if (wk == bk || sq == wk || sq == bk || (dx * dx <= 1 && dy * dy <= 1)) continue;
    if (man == 'P' && (sq >> 3 == 0 || sq >> 3 == 7)) continue;
    char squares[64];
    std::memset(squares, 0, sizeof(squares));
    squares[wk] = 'K';
    squares[bk] = 'k';
    squares[sq] = white_man ? man : char(man + 'a' - 'A');
    return PlacementOf(squares) + (wtm ? " w - - 0 1" : " b - - 0 1");
  }
}

TEST(TablebaseScores, TheProbeAgreesWithTheLibraryOnASampleOfPositions) {
  REQUIRE_GAVIOTA_TABLES();
  uint32_t state = 17;
  int answered = 0;
  for (char man : std::string("QRBNP")) {
    for (bool white_man : {true, false}) {
      for (bool wtm : {true, false}) {
        for (int i = 0; i < 12; i++) {
          const std::string fen = RandomFen(state, man, white_man, wtm);
          SCOPED_TRACE(fen);
          SetUpPosition(fen);
          const std::optional<int32_t> library = LibraryScore();
          EXPECT_EQ(EngineProbe(), library);
          answered += library.has_value();
        }
      }
    }
  }
  EXPECT_GT(answered, 200) << "most positions are legal with either side to move";
}

TEST(TablebaseStartUp, ADirectoryWithoutTablesTakesNoCache) {
  REQUIRE_GAVIOTA_TABLES();
  ASSERT_NE(egtb_cache, nullptr);
  SetUpPosition("8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
  ASSERT_TRUE(EngineProbe().has_value());
  uint8_t* const cache = egtb_cache;
  egtb_cache = nullptr;
  ScratchDir empty;
  CaptureStdout();
  InitTablebases(empty.path.c_str());
  EXPECT_EQ(GetCapturedStdout(), "Initialized tablebases : 0\n");
  EXPECT_EQ(egtb_cache, nullptr);
  EXPECT_FALSE(EngineProbe().has_value()) << "the tables opened before are forgotten";
  egtb_cache = cache;
}

TEST(TablebaseStartUp, WithoutACacheNoTableAnswers) {
  REQUIRE_GAVIOTA_TABLES();
  SetUpPosition("8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
  CaptureStdout();
  TbInitialize(GAVIOTA_DIR.c_str());
  GetCapturedStdout();
  int32_t counts[TB_TREE_LEVELS] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  const int32_t kqk = TbTableOf(counts);
  ASSERT_TRUE(tb_descriptors[kqk][0].registered);
  TbSetCacheSize(nullptr, 0);  // as a layer that was never handed a buffer
  EXPECT_EQ(TbProbeValue(kqk, 0, 0), TB_NOT_AVAILABLE);
}

struct StartRow {
  std::string directories;
  const char* line;
};

TEST(TablebaseStartUp, TheProgramReportsTheLargestTablesFound) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  const std::vector<StartRow> rows = {
      {GAVIOTA_DIR, "Initialized tablebases : 3"},
      {"/no/such/dir," + GAVIOTA_DIR, "Initialized tablebases : 3"},
      {";;/usr/share/gaviotatb/gtb1;", "Initialized tablebases : 3"},
      {"/no/such/dir;/usr/share/gaviotatb", "Initialized tablebases : 0"},
  };
  for (const StartRow& row : rows) {
    SCOPED_TRACE(row.directories);
    BinaryRun run;
    run.args = {"-tbdir", row.directories};
    run.input = "quit\n";
    BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    std::vector<std::string> lines = SplitLines(result.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), row.line), 1) << result.out;
  }
}

// The EPD runner scores a queen ending and its colour-exchanged twin from the tables.
TEST(TablebaseStartUp, TheEpdRunnerScoresFromTheTables) {
  REQUIRE_GAVIOTA_TABLES();
  const std::vector<std::string> fens = {"8/8/8/4k3/8/8/8/3QK3 w - -", "3qk3/8/8/8/4K3/8/8/8 b - -"};
  ScratchDir dir;
  std::ofstream(std::filesystem::path(dir.path) / "kqk.epd") << fens[0] << " bm Qd4;\n" << fens[1] << " bm Qd5;\n";
  BinaryRun run;
  run.args = {"-tbdir", GAVIOTA_DIR, "-analyse", "kqk.epd", "-maxply", "4", "-outfile", "out.epd", "-epdmode"};
  run.working_dir = dir.path;
  BinaryResult result = RunBinary(TOLVAR_BINARY, run);
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  std::ifstream report(std::filesystem::path(dir.path) / "out.epd");
  std::vector<std::string> records;
  for (std::string line; std::getline(report, line);) records.push_back(line);
  ASSERT_EQ(records.size(), fens.size());
  for (size_t i = 0; i < fens.size(); i++) {
    PrepareSearch((fens[i] + " 0 1").c_str());
    const std::optional<int32_t> library = LibraryScore();
    ASSERT_TRUE(library.has_value());
    ASSERT_GT(*library, SCORE_MATE_BOUND);
    EXPECT_NE(records[i].find("; ce " + std::to_string(*library / 10) + ";"), std::string::npos) << records[i];
  }
}

}  // namespace

namespace {

// A table file spoilt the ways a user's download or disk spoils one, beside a whole table: the
// spoilt one is not registered, the count leaves it out, and probing its material is searched
// as without tables.
struct DamagedRow {
  const char* what;
  std::string (*spoil)(const std::string& whole);  // the bytes of the spoilt kqk file
  // A directory earlier in the list holds the table whole: the spoilt copy is left out all the
  // same, since the library would read it from its directory.
  bool whole_copy_before = false;
};

std::string RandomBytes(size_t n, uint32_t seed) {
  std::string bytes;
  for (size_t i = 0; i < n; i++) {
    seed = seed * 1664525u + 1013904223u;
    bytes += char(seed >> 24);
  }
  return bytes;
}

const std::vector<DamagedRow> damaged_rows = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"shorter than its head", [](const std::string& whole) { return whole.substr(0, 30); }},
    {"cut in the middle", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"its head zeroed",
     [](const std::string& whole) { return std::string(60, '\0') + whole.substr(60); }},
    {"a block offset beyond the end",
     [](const std::string& whole) {
       std::string bytes = whole;
       bytes[44 + 3] = '\x7f';
       return bytes;
     }},
    {"1000 random bytes", [](const std::string&) { return RandomBytes(1000, 7); }},
    {"a second copy of 1000 random bytes", [](const std::string&) { return RandomBytes(1000, 11); }, true},
};

TEST(TablebaseStartUp, ADamagedTableIsLeftOutAndNeverProbed) {
  if (!HaveGaviotaTables()) GTEST_SKIP() << NO_TABLES;
  const std::string whole = ReadBytes(GAVIOTA_DIR + "/kqk.gtb.cp4");
  for (const DamagedRow& row : damaged_rows) {
    SCOPED_TRACE(row.what);
    ScratchDir dir;
    const std::filesystem::path tb = std::filesystem::path(dir.path) / "tb";
    std::filesystem::create_directory(tb);
    std::filesystem::copy_file(GAVIOTA_DIR + "/krk.gtb.cp4", tb / "krk.gtb.cp4");
    std::ofstream(tb / "kqk.gtb.cp4", std::ios::binary) << row.spoil(whole);
    if (row.whole_copy_before) {
      std::filesystem::create_directory(std::filesystem::path(dir.path) / "whole");
      std::filesystem::copy_file(GAVIOTA_DIR + "/kqk.gtb.cp4", std::filesystem::path(dir.path) / "whole/kqk.gtb.cp4");
    }
    std::ofstream(std::filesystem::path(dir.path) / "kqk.epd") << "8/8/8/4k3/8/8/8/3QK3 w - - bm Qd4;\n";
    BinaryRun run;
    run.args = {"-tbdir", row.whole_copy_before ? "whole,tb" : "tb", "-analyse", "kqk.epd", "-maxply", "3"};
    run.working_dir = dir.path;
    const BinaryResult result = RunBinary(TOLVAR_BINARY, run);
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<std::string> lines = SplitLines(result.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initialized tablebases : 3"), 1) << result.out;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tablebase file tb/kqk.gtb.cp4 is damaged and not used"), 1)
        << result.out;
    EXPECT_NE(result.out.find("Time to analyse position"), std::string::npos) << result.out;
  }
}

// Random files under every name of three to five men: none is registered, the engine plays on
// without tables, and no table is left for the library to read.
TEST(TablebaseStartUp, RandomFilesNamedLikeTablesAreAllLeftOut) {
  ScratchDir dir;
  const std::filesystem::path tb = std::filesystem::path(dir.path) / "tb";
  std::filesystem::create_directory(tb);
  const std::vector<std::string> names = {"kqk", "krk", "kbk", "knk", "kpk", "kqkr", "kpkp", "kqqk",
                                          "kbnk", "kqrkr", "krpkr", "kqqqk", "kppkp"};
  uint32_t seed = 1;
  for (const std::string& name : names)
    std::ofstream(tb / (name + ".gtb.cp4"), std::ios::binary) << RandomBytes(1000, seed++);
  EngineSession engine({"-tbdir", "tb"}, dir.path);
  ASSERT_TRUE(engine.Started());
  engine.SendLines({"new", "force", "edit", "#", "Ke1", "Qd1", "c", "Ke5", ".", "white", "sd 3", "go"});
  EXPECT_TRUE(engine.WaitFor("\nmove ")) << engine.Output() << engine.Errors();
  engine.Send("quit");
  EXPECT_EQ(engine.Finish(), 0) << engine.Errors();
  const std::vector<std::string> lines = SplitLines(engine.Output());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initialized tablebases : 0"), 1) << engine.Output();
  const auto damaged = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("Tablebase file tb/", 0) == 0 && line.find(" is damaged and not used") != std::string::npos;
  });
  EXPECT_EQ(damaged, long(names.size())) << engine.Output();
}

}  // namespace
