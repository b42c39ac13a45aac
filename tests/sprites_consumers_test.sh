#!/usr/bin/env bash
# The outputs of zandrel-sprites, built by the programs that consume them: pasmo and z80asm
# assemble the asm output and sdasz80 and sdldz80 the sdas output, each to the spr and spc
# outputs followed by the other two tables, of the sizes their labels give; sdcc and the host's
# C compiler build the C outputs without a warning, and a host program linked with them
# compares the arrays with the raw tables and with the sizes. For the sample sheets as they
# are and packed in ZX0, where source text holds a table packed only if that makes it smaller.
# And the raw tables with the runtime (zandrel-export --runtime): a
# program that loads the patterns and puts a frame, which pasmo and z80asm assemble to the
# same bytes, and its C, which sdcc compiles without a warning and sdldz80 links with the
# runtime's zandrel.s, every name found.
#   sprites_consumers_test.sh ZANDREL_SPRITES SPRITE_BENCH_SHEETS WORK CC ZANDREL_EXPORT
# A missing tool skips the test (status 77), except where CI=true, which fails it instead.
set -euo pipefail
sprites_program=$1 sheets_program=$2 work=$3 cc=$4 export_program=$5

source "$(dirname "$0")/consumers_common.sh"
need_tools pasmo z80asm sdasz80 sdldz80 makebin sdcc "$cc"
enter_fresh "$work"
write_same_h
"$sheets_program" --samples .
"$export_program" --runtime .
sdasz80 -o zandrel.rel zandrel.s

# The host program: the first two arrays equal to the raw tables, every size to its array's.
cat >check.c <<'CHECK'
#include "same.h"
#include "t.h"

#include "names.h"

int main(void) {
  int good = same("t.spr", sprite_patterns, sprite_patterns_size) & same("t.spc", sprite_colours, sprite_colours_size);
  good &= sizeof sprite_pattern == sprite_pattern_size && sizeof frames == frames_size;
  good &= t_sprite_colours_size == 16 * t_sprite_pattern_size && t_frames_size == 2 * t_frame_count;
  return good ? 0 : 1;
}
CHECK

for run in "or-lines" "deep" "small" "random" "deep zx0" "small zx0-classic"; do
  read -r sheet pack <<<"$run"
  echo "== $run"
  size=$(cat "$sheet.size")
  for output in t.spr t.spc t.asm t.s t.c t.h; do
    "$sprites_program" --size "$size" ${pack:+--pack "$pack"} "$sheet.png" "$output" 2>/dev/null
  done
  # Each table's name as the text has it, packed or not; a table left unpacked is compared with
  # the file of a run without --pack.
  : >names.h
  for table in sprite_patterns sprite_colours sprite_pattern frames; do
    name=t_$table
    grep -q "${name}_zx0\[" t.h && name=${name}_zx0
    printf '#define %s %s\n#define %s_size %s_size\n' "$table" "$name" "$table" "$name" >>names.h
  done
  for output in t.spr t.spc; do
    table=$([[ $output == t.spr ]] && echo sprite_patterns || echo sprite_colours)
    grep -q "t_${table}_zx0\[" t.h || "$sprites_program" --size "$size" "$sheet.png" "$output" 2>/dev/null
  done
  frames_name=$(sed -n 's/^#define frames \(.*\)/\1/p' names.h)
  cat t.spr t.spc >raw.bin
  raw=$(stat -c %s raw.bin)

  # pasmo and z80asm: a binary from the org that starts with the raw tables.
  printf '\torg 04000h\n\tinclude "t.asm"\n' >main.asm
  pasmo --bin main.asm pasmo.bin pasmo.sym >pasmo.log 2>&1 || fail "pasmo: $(cat pasmo.log)"
  head -c "$raw" pasmo.bin | cmp - raw.bin || fail "pasmo assembles $run to other bytes than the raw tables"
  z80asm --output=z80asm.bin --label=z80asm.lbl main.asm >z80asm.log 2>&1 || fail "z80asm: $(cat z80asm.log)"
  [[ ! -s z80asm.log ]] || fail "z80asm warns: $(cat z80asm.log)"
  cmp z80asm.bin pasmo.bin || fail "z80asm and pasmo assemble $run differently"
  # The frames table ends the binary: its label is its size from the end.
  frames=$(printf '%04X' $((0x4000 + $(stat -c %s pasmo.bin) - $(grep -i -E "^${frames_name}_size" pasmo.sym | sed -E 's/.*EQU 0*([0-9A-F]+)H/0x\1/I'))))
  grep -q -i -x -E "${frames_name}[[:space:]]+EQU 0*${frames}H" pasmo.sym || fail "pasmo: t_frames is not at $frames: $(cat pasmo.sym)"

  # sdasz80 and sdldz80: the code area linked at 0x4000.
  sdasz80 -o t.rel t.s >sdas.log 2>&1 || fail "sdasz80: $(cat sdas.log)"
  [[ ! -s sdas.log ]] || fail "sdasz80 warns: $(cat sdas.log)"
  sdldz80 -n -w -m -i -b _CODE=0x4000 sdas.ihx t.rel >sdld.log 2>&1 || fail "sdldz80: $(cat sdld.log)"
  makebin -p sdas.ihx sdas.bin
  tail -c +16385 sdas.bin | cmp - pasmo.bin || fail "sdasz80 assembles $run to other bytes than pasmo"
  grep -q -i -E "^ +00004000  _t_sprite_patterns" sdas.map || fail "sdldz80: _t_sprite_patterns is not at 4000"

  # sdcc compiles the C definitions and a use of the header without a warning.
  printf '#include "t.h"\n#include "names.h"\nunsigned char first(void) { return frames[0] + sprite_pattern[0]; }\n' \
    >use.c
  for source in t.c use.c; do
    sdcc -mz80 -c "$source" -o "${source%.c}.sdcc.rel" >sdcc.log 2>&1 || fail "sdcc $source: $(cat sdcc.log)"
    [[ ! -s sdcc.log ]] || fail "sdcc warns of $source: $(cat sdcc.log)"
  done
  "$cc" -std=c99 -Wall -Wextra -pedantic -Werror -o check check.c t.c ||
    fail "$cc does not build the C outputs of $run"
  ./check || fail "the C arrays of $run differ from the raw tables"

  [[ -z $pack ]] || continue
  cat >put.asm <<'ASM'
        org 4000h
        ld hl,t_sprite_patterns
        ld bc,t_sprite_patterns_size
        xor a
        call zandrel_sprite_patterns
        ld iy,sprites
        ld a,0
        ld de,2010h
        ld bc,0100h
        call zandrel_put_frame
        ret
sprites: dw t_frames,t_sprite_colours,t_sprite_pattern
        include "zandrel.asm"
        include "t.asm"
ASM
  pasmo put.asm put_pasmo.bin >pasmo.log 2>&1 || fail "pasmo, the runtime with $run: $(cat pasmo.log)"
  z80asm -o put_z80asm.bin put.asm >z80asm.log 2>&1 || fail "z80asm, the runtime with $run: $(cat z80asm.log)"
  [[ ! -s z80asm.log ]] || fail "z80asm warns: $(cat z80asm.log)"
  cmp put_pasmo.bin put_z80asm.bin || fail "pasmo and z80asm assemble the runtime with $run differently"
  cat >put.c <<'C'
#include "t.h"
#include "zandrel.h"

static const zandrel_sprite_set set = {t_frames, t_sprite_colours, t_sprite_pattern};

unsigned char put(void) {
  zandrel_sprite_patterns(t_sprite_patterns, t_sprite_patterns_size, 0);
  return zandrel_put_frame(&set, 0, 16, 32, 0, 1);
}
C
  sdcc -mz80 -c put.c -o put.rel >sdcc.log 2>&1 || fail "sdcc put.c: $(cat sdcc.log)"
  [[ ! -s sdcc.log ]] || fail "sdcc warns of put.c: $(cat sdcc.log)"
  sdldz80 -n -w -m -i -b _CODE=0x4000 -b _DATA=0xC000 put.ihx put.rel t.sdcc.rel zandrel.rel >sdld.log 2>&1 ||
    fail "sdldz80 put.c: $(cat sdld.log)"
  ! grep -q -i "undefined" sdld.log put.map || fail "sdldz80 finds no $(grep -i undefined sdld.log put.map)"
done
echo "every consumer takes the outputs of every sample sheet"
