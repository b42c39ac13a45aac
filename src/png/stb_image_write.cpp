// stb_image_write's code, built here once. It is not ours, so its warnings are silenced for
// this file alone; without its file functions nothing but our own code writes files.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
