#pragma once

#include "tileset/tile_picture.h"
#include "tileset/tile_set.h"

// Writes `picture` as a PNG file of 8-bit RGBA pixels to `path`, in one piece and the safe way
// file_system.h describes, so on any failure the path keeps its old bytes. The encoding is
// stb_image_write's; it fails only where it cannot get the memory it needs, which is
// CannotWrite with ENOMEM, before the path is touched.
WriteResult WritePngFile(const char* path, const TilePicture& picture, FileFault& fault);
