// The one set of helpers of the book tests: files written and read whole as bytes, the records
// of the temporary file and of book.bin laid out by hand (not by the engine's encoders), the
// positions of the first moves with their keys, and the run of the real binary in a directory
// (tests/book_building.h builds a whole book with it).
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_and_moves/setup.h"
#include "tests/engine_session.h"  // CountOf
#include "tests/run_binary.h"

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline void AppendLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out += char(value >> (8 * i) & 0xFF);
}

struct TempEntry {
  uint64_t key;
  int result;
};

// Key, result byte, seven zero bytes.
inline std::string TempFileBytes(const std::vector<TempEntry>& entries) {
  std::string out;
  for (const TempEntry& e : entries) {
    AppendLittleEndian(out, e.key, 8);
    out += char(int8_t(e.result));
    out += std::string(7, '\0');
  }
  return out;
}

struct BookEntry {
  uint64_t key;
  uint32_t white_wins, black_wins, draws;
  uint32_t marker = 666666;  // what book building writes into every record
};

// Key, the three counts, the marker.
inline std::string BookFileBytes(const std::vector<BookEntry>& entries) {
  std::string out;
  for (const BookEntry& e : entries) {
    AppendLittleEndian(out, e.key, 8);
    AppendLittleEndian(out, e.white_wins, 2);
    AppendLittleEndian(out, e.black_wins, 2);
    AppendLittleEndian(out, e.draws, 2);
    AppendLittleEndian(out, e.marker, 4);
  }
  return out;
}

// Positions of the first moves, White's 1. e4 or 1. d4 and a black answer.
inline const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w";
inline const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b";
inline const char* const AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w";
inline const char* const AFTER_E4_C5 = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w";
inline const char* const AFTER_D4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b";
inline const char* const AFTER_D4_D5 = "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w";

// The key of a position set up from scratch.
inline uint64_t KeyOf(const std::string& fen) {
  SetBoard(board, fen.c_str());
  return board.hashcode;
}

// The book key of a move from the two positions set up from scratch: the top 16 bits of the
// key before it, the low 48 of the key after it.
inline uint64_t BookKeyOfPositions(const char* before, const char* after) {
  return (KeyOf(before) & 0xFFFF000000000000ull) | (KeyOf(after) & 0x0000FFFFFFFFFFFFull);
}

// The real binary run with the arguments in the directory, where it reads and writes its files.
inline BinaryResult RunTolvarIn(const std::string& dir, const std::vector<std::string>& args,
                                double timeout_seconds = 120) {
  BinaryRun run;
  run.args = args;
  run.working_dir = dir;
  run.timeout_seconds = timeout_seconds;
  return RunBinary(TOLVAR_BINARY, run);
}

inline BinaryResult RunTolvarIn(const ScratchDir& dir, const std::vector<std::string>& args,
                                double timeout_seconds = 120) {
  return RunTolvarIn(dir.path, args, timeout_seconds);
}
