#!/usr/bin/env bash
# The outputs of zandrel-export, built by the programs that consume them: pasmo and z80asm
# assemble the asm output, sdasz80 and sdldz80 the sdas output, each to exactly the chr, clr and
# pal outputs at the addresses of their labels; sdcc and the host's C compiler build the C
# outputs without a warning, and a host program linked with them compares every array with the
# raw tables. For the example tile sets and a random one, as they are and packed in ZX0 with
# --pack, whose labels and C arrays hold exactly the packed raw tables.
#   export_consumers_test.sh ZANDREL_EXPORT EXAMPLES WORK CC
# A missing tool skips the test (status 77), except where CI=true, which fails it instead.
set -euo pipefail
export_program=$1 examples=$2 work=$3 cc=$4

source "$(dirname "$0")/consumers_common.sh"
need_tools pasmo z80asm sdasz80 sdldz80 makebin sdcc "$cc"
enter_fresh "$work"
write_same_h
cp "$examples/font.sc4" "$examples/bricks.sc4" .
head -c 4128 /dev/urandom >random.sc4

# The host program: every array equal to the raw table, and every size to the array's.
cat >check.c <<'CHECK'
#include "same.h"
#include "t.h"

int main(void) {
  int good = same("t.chr", t_patterns, t_patterns_size) & same("t.clr", t_colours, t_colours_size) &
             same("t.pal", t_palette, t_palette_size);
  good &= sizeof t_patterns == 2048 && sizeof t_colours == 2048 && sizeof t_palette == 32;
  return good ? 0 : 1;
}
CHECK

# The same for packed tables: each array the packed raw table, of NAME_SUFFIX_zx0_size bytes,
# and NAME_SUFFIX_size the size it unpacks to.
cat >check_packed.c <<'CHECK'
#include "same.h"
#include "t.h"

int main(void) {
  int good = same("t.chr", t_patterns_zx0, t_patterns_zx0_size) &
             same("t.clr", t_colours_zx0, t_colours_zx0_size) & same("t.pal", t_palette_zx0, t_palette_zx0_size);
  good &= sizeof t_patterns_zx0 == t_patterns_zx0_size && sizeof t_colours_zx0 == t_colours_zx0_size &&
          sizeof t_palette_zx0 == t_palette_zx0_size;
  good &= t_patterns_size == 2048 && t_colours_size == 2048 && t_palette_size == 32;
  return good ? 0 : 1;
}
CHECK

hex() { printf '%04X' "$1"; }

for run in "font.sc4" "bricks.sc4" "random.sc4" "font.sc4 zx0" "bricks.sc4 zx0-classic" "random.sc4 zx0"; do
  read -r input pack <<<"$run"
  echo "== $run"
  for output in t.chr t.clr t.pal t.asm t.s t.c t.h; do
    "$export_program" ${pack:+--pack "$pack"} "$input" "$output"
  done
  cat t.chr t.clr t.pal >raw.bin
  if [[ -z $pack ]]; then
    expected_labels="patterns 4000 colours 4800 palette 5000 patterns_size 0800 colours_size 0800 palette_size 0020"
    check=check.c
  else
    patterns=$(stat -c %s t.chr) colours=$(stat -c %s t.clr) palette=$(stat -c %s t.pal)
    expected_labels="patterns_zx0 4000 colours_zx0 $(hex $((0x4000 + patterns))) palette_zx0 $(hex $((0x4000 + patterns + colours)))
      patterns_zx0_size $(hex "$patterns") colours_zx0_size $(hex "$colours") palette_zx0_size $(hex "$palette")
      patterns_size 0800 colours_size 0800 palette_size 0020"
    check=check_packed.c
  fi

  # pasmo: a binary from the org, and its symbols as NAME EQU 04000H.
  printf '\torg 04000h\n\tinclude "t.asm"\n' >main.asm
  pasmo --bin main.asm pasmo.bin pasmo.sym >pasmo.log 2>&1 || fail "pasmo: $(cat pasmo.log)"
  cmp pasmo.bin raw.bin || fail "pasmo assembles $run to other bytes than the raw tables"
  set -- $expected_labels
  while (($#)); do
    grep -q -i -x -E "t_$1[[:space:]]+EQU 0$2H" pasmo.sym || fail "pasmo: t_$1 is not at $2: $(cat pasmo.sym)"
    shift 2
  done

  # z80asm: a binary from the org, and its labels as NAME: equ $4000.
  z80asm --output=z80asm.bin --label=z80asm.lbl main.asm >z80asm.log 2>&1 || fail "z80asm: $(cat z80asm.log)"
  [[ ! -s z80asm.log ]] || fail "z80asm warns: $(cat z80asm.log)"
  cmp z80asm.bin raw.bin || fail "z80asm assembles $run to other bytes than the raw tables"
  set -- $expected_labels
  while (($#)); do
    grep -q -i -x -E "t_$1:[[:space:]]+equ \\\$$2" z80asm.lbl || fail "z80asm: t_$1 is not at $2: $(cat z80asm.lbl)"
    shift 2
  done

  # sdasz80 and sdldz80: the code area linked at 0x4000, its symbols in the map.
  sdasz80 -o t.rel t.s >sdas.log 2>&1 || fail "sdasz80: $(cat sdas.log)"
  [[ ! -s sdas.log ]] || fail "sdasz80 warns: $(cat sdas.log)"
  sdldz80 -n -w -m -i -b _CODE=0x4000 sdas.ihx t.rel >sdld.log 2>&1 || fail "sdldz80: $(cat sdld.log)"
  makebin -p sdas.ihx sdas.bin
  tail -c +16385 sdas.bin | cmp - raw.bin || fail "sdasz80 assembles $run to other bytes than the raw tables"
  set -- $expected_labels
  while (($#)); do
    grep -q -i -E "^ +0000$2  _t_$1 " sdas.map || fail "sdldz80: _t_$1 is not at $2: $(cat sdas.map)"
    shift 2
  done

  # sdcc compiles the C definitions and a use of the header without a warning.
  suffix=${pack:+_zx0}
  printf '#include "t.h"\nunsigned char first(void) { return t_patterns%s[0] + t_colours%s[0] + t_palette%s[0]; }\n' \
    "$suffix" "$suffix" "$suffix" >use.c
  for source in t.c use.c; do
    sdcc -mz80 -c "$source" -o "${source%.c}.sdcc.rel" >sdcc.log 2>&1 || fail "sdcc $source: $(cat sdcc.log)"
    [[ ! -s sdcc.log ]] || fail "sdcc warns of $source: $(cat sdcc.log)"
  done

  # The host's compiler, strict, and the arrays against the tables.
  "$cc" -std=c99 -Wall -Wextra -pedantic -Werror -o check "$check" t.c || fail "$cc does not build the C outputs of $run"
  ./check || fail "the C arrays of $run differ from the raw tables"
done
echo "every consumer takes the outputs of every tile set"
