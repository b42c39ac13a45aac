/* zandrel's runtime for the MSX2, for SDCC (link z80/zandrel.s) and usable from a host compiler,
 * which sees the declarations only. Each function is the routine of z80/zandrel.asm of the same
 * name, documented there: the VDP's ports read at 0x0006 (see zandrel_dos_ports), interrupts left
 * as found (an interrupt handler must not set a video address while one runs), at most 90 bytes
 * of stack (106 for zandrel_show_tiles of packed tables), video addresses 0x0000-0x3FFF with
 * register 14 set to 0 with each. */
#ifndef ZANDREL_H
#define ZANDREL_H

#if defined(__SDCC)
#define ZANDREL_CALL __sdcccall(1)
#else
#define ZANDREL_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Copies `length` bytes (1 to 16384) from `source` to video memory at `vram`. */
void zandrel_vram_write(const void *source, unsigned int vram, unsigned int length) ZANDREL_CALL;

/* Unpacks a ZX0 stream of the current version (zandrel-export --pack zx0) to video memory at `vram`. */
void zandrel_zx0_vram(const void *stream, unsigned int vram) ZANDREL_CALL;

/* The same for a stream of the classic version (--pack zx0-classic). */
void zandrel_zx0_classic_vram(const void *stream, unsigned int vram) ZANDREL_CALL;

/* Unpacks a ZX0 stream of the current version to RAM at `ram`, for tables the program reads
 * itself; from ROM or RAM. */
void zandrel_zx0_ram(const void *stream, void *ram) ZANDREL_CALL;

/* The same for a stream of the classic version. */
void zandrel_zx0_classic_ram(const void *stream, void *ram) ZANDREL_CALL;

/* Sets the 16 colours from the 32 bytes of a .pal table. */
void zandrel_palette(const void *palette) ZANDREL_CALL;

/* Screen 4 as MSX-BASIC's SCREEN 4 leaves it, no sprite shown, the display on, with the sprites
 * `sprites` gives: 0 for 8 x 8, 1 for 8 x 8 magnified, 2 for 16 x 16, 3 for 16 x 16 magnified. */
void zandrel_screen4(unsigned char sprites) ZANDREL_CALL;

/* A sprite set's tables as zandrel-sprites writes them (NAME_frames, NAME_sprite_colours,
 * NAME_sprite_pattern), in ROM or RAM, for zandrel_put_frame. */
typedef struct zandrel_sprite_set {
  const unsigned char *frames;
  const unsigned char *colours;
  const unsigned char *patterns;
} zandrel_sprite_set;

/* The sprite patterns (NAME_sprite_patterns, `length` bytes, 1 to 2048) into the sprite pattern
 * table at 0x3800: raw where `packed` is 0, else a ZX0 stream of the current version. */
void zandrel_sprite_patterns(const void *patterns, unsigned int length, unsigned char packed) ZANDREL_CALL;

/* Frame `frame` of `set`, its top left pixel at (x, y), into the attribute slots from `slot`
 * (0 to 31) on, a slot a layer, with its colour lines; where `last` is not 0, the slot after
 * it takes Y 216, so that no slot from there on shows. Returns the slot after the frame's last. */
unsigned char zandrel_put_frame(const zandrel_sprite_set *set, unsigned char frame, unsigned char x,
                                unsigned char y, unsigned char slot, unsigned char last) ZANDREL_CALL;

/* Under MSX-DOS, where 0x0006 holds the BDOS's address: fills the two bytes of RAM that
 * zandrel_ports names in zandrel.s with the VDP's ports from the main ROM. Call it first. */
void zandrel_dos_ports(void) ZANDREL_CALL;

/* The tile set on the screen: screen 4, the palette, the patterns and colours in all three
 * thirds and names 0-255 in each; the three tables raw where `packed` is 0, else ZX0 streams of
 * the current version (zandrel-export --pack zx0). */
void zandrel_show_tiles(const void *patterns, const void *colours, const void *palette,
                        unsigned char packed) ZANDREL_CALL;

/* The 32 x 24 names from cell (`column`, `row`) of a level's name table of `width` cells across
 * (32 to 65535, row by row as zandrel-map writes a level) into the name table at 0x1800; the
 * window lies within the level. */
void zandrel_show_window(const void *names, unsigned int width, unsigned char column,
                         unsigned char row) ZANDREL_CALL;

/* A level's table of `count` 2 x 2 metatiles (1 to 256, 4 tile numbers each, as zandrel-map
 * --metatiles 2x2 writes it) spread into `pages`: 1 KiB of RAM at an address a multiple of 256,
 * kept for zandrel_show_metatile_window as long as the level is shown. */
void zandrel_metatile_pages(const void *table, void *pages, unsigned int count) ZANDREL_CALL;

/* The same as zandrel_show_window from a level of 2 x 2 metatiles: their numbers, `across` of
 * them a row (16 to 255), their table in `pages` as zandrel_metatile_pages left it, the window
 * from cell (`column`, `row`), either odd or even. Changes the shadow registers. */
void zandrel_show_metatile_window(const void *numbers, const void *pages, unsigned char across,
                                  unsigned char column, unsigned char row) ZANDREL_CALL;

#ifdef __cplusplus
}
#endif

#endif
