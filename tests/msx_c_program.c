/* The C test program: the tile set of tiles.c on the screen through zandrel_show_tiles, its
 * patterns and colours packed in ZX0 where TILES_PACKED is 1 (the palette of palette.c stays
 * raw, as zandrel_palette takes it). */
#include "zandrel.h"
#include "tiles.h"
#include "palette.h"

void main(void) {
#if TILES_PACKED
  zandrel_show_tiles(tiles_patterns_zx0, tiles_colours_zx0, raw_palette, 1);
#else
  zandrel_show_tiles(tiles_patterns, tiles_colours, raw_palette, 0);
#endif
}
