#pragma once

#include "picture/tile_picture.h"
#include "platform/file_system.h"

// Writes `picture` as a PNG file of 8-bit RGBA pixels to `path`, in one piece and the safe way
// platform/file_system.h describes, so on any failure the path keeps its old bytes. The encoding is
// stb_image_write's; it fails only where it cannot get the memory it needs, which is
// CannotWrite with ENOMEM, before the path is touched.
WriteResult WritePngFile(const char* path, const TilePicture& picture, FileFault& fault);
