// stb_image's PNG decoder, built here once for the tests. It is not ours, so its warnings are
// silenced for this file alone.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
