// The check a table file passes before the probing library is given it: the library trusts
// the block list at the head of a file, so an empty, cut or damaged file would crash it.
#pragma once
#include <cstdint>

// True when the file holds a whole table head: the block size, and a list of block offsets
// that starts right after the list, never goes back and ends at the end of the file.
bool TbFileIsWhole(const char* path);
