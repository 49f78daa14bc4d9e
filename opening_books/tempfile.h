// The temporary file between the two book-building steps: 16-byte records of book key and game
// result, no header, written in blocks through one buffer.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/system.h"

struct TempRecord {
  uint64_t key;
  int8_t result;  // 1 white won, -1 black won, 0 anything else
};
constexpr int32_t TEMP_RECORD_BYTES = 16;  // key, result, seven zero bytes
constexpr int32_t TEMP_BUFFER_RECORDS = 16384;

void EncodeTempRecord(const TempRecord& record, uint8_t out[TEMP_RECORD_BYTES]);
TempRecord DecodeTempRecord(const uint8_t in[TEMP_RECORD_BYTES]);

// A file of the disk is written under a name of its own beside it and takes its place only when
// whole, so that a failed step leaves the file it had; a device (a pipe, /dev/full) is written
// in place.
struct TempFile {
  FILE* file;
  int32_t count;         // records waiting in the buffer
  int32_t write_failed;  // a block did not reach the file; reported once
  char name[BESIDE_NAME_SIZE];    // as the user named it
  char beside[BESIDE_NAME_SIZE];  // the name written under, empty when written in place
  TempRecord records[TEMP_BUFFER_RECORDS];
};

extern TempFile temp_out;

// False when the file cannot be created.
bool OpenTempFile(TempFile& temp, const char* name);
// The result counts as a white win when its text holds "1-0", else a black win when it holds "0-1".
void AddTempRecord(TempFile& temp, uint64_t key_before, uint64_t key_after, const char* result_text);
void FlushTempFile(TempFile& temp);
// Puts the file in place when `keep` is set and every record reached it, else leaves the file
// the user had as it was where it can; false when the records are not all in the file.
bool CloseTempFile(TempFile& temp, bool keep);
