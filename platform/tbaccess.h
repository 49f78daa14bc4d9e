// Our tablebase access layer: it registers the table files found in a directory list and
// answers probes by table, side and index. The files are the Gaviota tablebases, read through
// Debian's probing library; the engine sees only the operations below and platform/tbindex.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/tbindex.h"

// The answer of a table that cannot give one.
constexpr int32_t TB_NOT_AVAILABLE = 32767;

// Registers the table files in the directories of the list (separated by ',' or ';') and
// returns the largest number of men of the tables found: 5, 4 or 3, or 0 when none was found.
// The tables of a former call are forgotten.
int32_t TbInitialize(const char* directories);

// Hands the layer a buffer for good: it keeps answers there, and the library a block cache of
// the same size. Until then no probe can answer.
void TbSetCacheSize(void* buffer, size_t size);

// The value of the position behind the index for the side to move: 0 for a draw,
// 32767 - n for a win with mate in n plies, -(32767 - n) for a loss, and TB_NOT_AVAILABLE
// when the table cannot answer.
int32_t TbProbeValue(int32_t table, int32_t side, uint32_t index);
