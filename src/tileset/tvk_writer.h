#pragma once

#include "tileset/tile_set.h"

// The TVK file of Tavik 1.2 is always 4392 bytes, all single bytes or byte blocks:
//
//   offset  size  content
//        0     5  "TAVIK" (0x54 0x41 0x56 0x49 0x4B), no terminator
//        5     1  0x01
//        6     1  0x00
//        7  2048  patterns, leftmost pixel in bit 0
//     2055  2048  colours, the set pixels' colour in the low nibble
//     4103     1  0x00
//     4104    32  palette, as in the SC4 file
//     4136   256  0x00
constexpr std::size_t kTvkFileSize = 7 + kPatternsSize + kColoursSize + 1 + kPaletteSize + 256;

// Writes `tiles`, already in TVK byte order, as the TVK file at `path`.
//
// A regular file is never truncated in place while another way exists: the bytes go to a new
// file beside the one the path finally names (following symbolic links), which is renamed over
// it once every write and the close have succeeded. So on any failure the path keeps its old
// bytes, even when it also named the input. A path that names a device or a FIFO is written
// directly, and so is an existing file in a directory where nothing can be created.
//
// CannotCreate: the output could be neither created nor opened, or is a file that may not be
// written; it is unchanged. CannotWrite: a write, the close or the rename failed.
WriteResult WriteTvkFile(const char* path, const TileSet& tiles);
