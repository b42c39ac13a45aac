/* The C test program: the tile set of tiles.c on the screen through zandrel_show_tiles, its
 * tables packed in ZX0 where TILES_PACKED is 1. */
#include "tiles.h"
#include "zandrel.h"

void main(void) {
#if TILES_PACKED
  zandrel_show_tiles(tiles_patterns_zx0, tiles_colours_zx0, tiles_palette_zx0, 1);
#else
  zandrel_show_tiles(tiles_patterns, tiles_colours, tiles_palette, 0);
#endif
}
