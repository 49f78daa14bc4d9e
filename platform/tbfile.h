// The check a table file passes before the probing library is given it: the library trusts
// the block list at the head of a file, so an empty, cut or damaged file would crash it, and
// it would wait for ever on a pipe named like a table.
#pragma once
#include <cstdint>

enum class TbFileCheck { WHOLE, DAMAGED, NOT_REGULAR };

// WHOLE when the name leads to a regular file holding a whole table head: the block size, and a
// list of block offsets that starts right after the list, never goes back and ends at the end of
// the file. The list is read a piece at a time and only as far as it holds.
TbFileCheck CheckTbFile(const char* path);
