#!/usr/bin/env bash
# z80/zandrel.asm, z80/zandrel.s and z80/zandrel.h as the assemblers and compilers take them:
# pasmo and z80asm assemble the runtime without a word to the same bytes; z80/zandrel.s holds,
# before its C functions, exactly what z80/sdas.awk makes of zandrel.asm, which sdasz80 assembles
# without a word to those bytes too; zandrel.h compiles in sdcc and in the host's C and C++
# compilers at their strictest; src/cartridge/cartridge_code.cpp, sprite_cartridge_code.cpp and
# level_cartridge_code.cpp hold what z80/cartridge_code.sh makes of z80/cartridge.asm,
# z80/sprites_cartridge.asm and z80/level_cartridge.asm.
#   z80_sources_test.sh SOURCE_DIR WORK CC CXX
# A missing tool skips the test (status 77), except where CI=true, which fails it instead.
set -euo pipefail
source_dir=$1 work=$2 cc=$3 cxx=$4
z80=$source_dir/z80

source "$(dirname "$0")/consumers_common.sh"
need_tools pasmo z80asm sdasz80 sdldz80 makebin sdcc awk "$cc" "$cxx"
enter_fresh "$work"

printf '        org 4000h\n        include "%s"\n' "$z80/zandrel.asm" >pasmo.asm
pasmo pasmo.asm pasmo.bin >pasmo.log 2>&1 || fail "pasmo: $(cat pasmo.log)"
[[ ! -s pasmo.log ]] || fail "pasmo warns: $(cat pasmo.log)"
z80asm -o z80asm.bin pasmo.asm >z80asm.log 2>&1 || fail "z80asm: $(cat z80asm.log)"
[[ ! -s z80asm.log ]] || fail "z80asm warns: $(cat z80asm.log)"
cmp pasmo.bin z80asm.bin || fail "pasmo and z80asm assemble the runtime to other bytes"

# The lines between the .area line and the C functions.
awk -f "$z80/sdas.awk" "$z80/zandrel.asm" >made.s
sed -n '/^        \.area _CODE$/,/^; The C functions/p' "$z80/zandrel.s" | sed '1d;$d' >kept.s
diff -u made.s kept.s >sync.diff || fail "z80/zandrel.s is not z80/sdas.awk's zandrel.asm (run the awk script): $(cat sync.diff)"

sdasz80 -o zandrel.rel "$z80/zandrel.s" >sdas.log 2>&1 || fail "sdasz80: $(cat sdas.log)"
[[ ! -s sdas.log ]] || fail "sdasz80 warns: $(cat sdas.log)"
sdldz80 -n -w -m -i -b _CODE=0x4000 sdas.ihx zandrel.rel >sdld.log 2>&1 || fail "sdldz80: $(cat sdld.log)"
makebin -s 65536 -p sdas.ihx sdas.bin
tail -c +16385 sdas.bin | head -c "$(wc -c <pasmo.bin)" | cmp - pasmo.bin ||
  fail "sdasz80 assembles the runtime to other bytes than pasmo"

cat >uses.c <<'C'
#include "zandrel.h"

static const unsigned char table[3] = {1, 2, 3};
static unsigned char ram[3];
static unsigned char pages[1024];
static const zandrel_sprite_set sprites = {table, table, table};

int shown(void) {
  zandrel_screen4(2);
  zandrel_palette(table);
  zandrel_vram_write(table, 0x1800, 3);
  zandrel_zx0_vram(table, 0x0000);
  zandrel_zx0_classic_vram(table, 0x2000);
  zandrel_zx0_ram(table, ram);
  zandrel_zx0_classic_ram(table, ram);
  zandrel_dos_ports();
  zandrel_show_tiles(table, table, table, 1);
  zandrel_show_window(table, 64, 2, 3);
  zandrel_metatile_pages(table, pages, 256);
  zandrel_show_metatile_window(table, pages, 16, 1, 3);
  zandrel_sprite_patterns(table, 3, 0);
  return zandrel_put_frame(&sprites, 0, 10, 20, 0, 1) - 4;
}
C
sdcc -mz80 -I"$z80" -c uses.c -o uses.rel >sdcc.log 2>&1 || fail "sdcc: $(cat sdcc.log)"
[[ ! -s sdcc.log ]] || fail "sdcc warns: $(cat sdcc.log)"
"$cc" -std=c99 -Wall -Wextra -pedantic -Werror -I"$z80" -c uses.c -o host.o || fail "$cc refuses zandrel.h"
cp uses.c uses.cpp
"$cxx" -std=c++17 -Wall -Wextra -pedantic -Werror -I"$z80" -c uses.cpp -o host_cpp.o || fail "$cxx refuses zandrel.h"
# The cartridges' code, kept as bytes so that the build needs no assembler.
bash "$z80/cartridge_code.sh" >cartridge_code.cpp 2>cartridge_code.log || fail "cartridge_code.sh: $(cat cartridge_code.log)"
diff -u cartridge_code.cpp "$source_dir/src/cartridge/cartridge_code.cpp" >code.diff ||
  fail "src/cartridge/cartridge_code.cpp is not z80/cartridge.asm (run z80/cartridge_code.sh): $(cat code.diff)"
bash "$z80/cartridge_code.sh" level >level_cartridge_code.cpp 2>cartridge_code.log ||
  fail "cartridge_code.sh level: $(cat cartridge_code.log)"
diff -u level_cartridge_code.cpp "$source_dir/src/cartridge/level_cartridge_code.cpp" >level_code.diff ||
  fail "src/cartridge/level_cartridge_code.cpp is not z80/level_cartridge.asm (run z80/cartridge_code.sh level): $(cat level_code.diff)"
bash "$z80/cartridge_code.sh" sprites >sprite_cartridge_code.cpp 2>cartridge_code.log ||
  fail "cartridge_code.sh sprites: $(cat cartridge_code.log)"
diff -u sprite_cartridge_code.cpp "$source_dir/src/cartridge/sprite_cartridge_code.cpp" >code.diff ||
  fail "src/cartridge/sprite_cartridge_code.cpp is not z80/sprites_cartridge.asm (run z80/cartridge_code.sh sprites): $(cat code.diff)"
echo "the runtime: $(wc -c <pasmo.bin) bytes"
