#!/usr/bin/env bash
# What z80/zandrel.asm costs on the MSX2. Builds the default preset's z80_bench, which runs a
# test cartridge on openMSX (C-BIOS MSX2, under xvfb-run) in screen 4 with the display and
# sprites on, failing on any access to video memory sooner than the VDP takes it, and prints the
# emulated Z80 cycles between the cartridge's marks just before and after each call, per byte
# written: zandrel_vram_write beside an otir copy; each unpacker into video memory beside the
# two-pass route, zandrel_zx0_ram into RAM then zandrel_vram_write, measured in the same run,
# the examples' four tables apart from the others; then the frames a full screen takes, the
# cycles a window of a level takes, the cycles zandrel_put_frame takes for a frame of four
# 16 x 16 layers, and the bytes of each routine as pasmo assembles it. Fails where a tool is
# missing or a run fails, where zandrel_vram_write takes more than 19 cycles a byte, a window
# of names more than 20,000 cycles or one of 2 x 2 metatiles more than 30,000 (with interrupts
# off, the routine's own), or zandrel_put_frame more than 2500.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in openmsx xvfb-run pasmo; do
  command -v "$tool" >/dev/null || { echo "bench/z80.sh needs $tool (scripts/setup tests installs it)" >&2; exit 1; }
done

cmake --preset default >/dev/null
cmake --build --preset default --target z80_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The text: the words of LICENSE, in an order of their own.
build/default/tests/z80_bench "$work/cartridge" examples LICENSE | tee "$work/cycles"
per_byte=$(sed -n 's/^  zandrel_vram_write  *\([0-9.]*\) .*/\1/p' "$work/cycles")
awk -v cycles="$per_byte" 'BEGIN { exit !(cycles <= 19) }' ||
  { echo "zandrel_vram_write takes $per_byte cycles a byte, more than 19" >&2; exit 1; }
# The windows' own cycles, with interrupts off.
window=$(sed -n 's/^A window of 32 x 24 names .*: \([0-9]*\) cycles with interrupts off.*/\1/p' "$work/cycles")
[[ -n $window && $window -le 20000 ]] ||
  { echo "zandrel_show_window takes ${window:-no} cycles, more than 20000" >&2; exit 1; }
metatile_window=$(sed -n 's/^The same from 2 x 2 metatiles .*: \([0-9]*\) cycles with interrupts off.*/\1/p' "$work/cycles")
dearest=$(sed -n 's/^The same from 2 x 2 metatiles .* \([0-9]*\) at its dearest cell.*/\1/p' "$work/cycles")
for cycles in "$metatile_window" "$dearest"; do
  [[ -n $cycles && $cycles -le 30000 ]] ||
    { echo "zandrel_show_metatile_window takes ${cycles:-no} cycles, more than 30000" >&2; exit 1; }
done
put_frame=$(sed -n 's/^  zandrel_put_frame, 4 layers of 16 x 16  *\([0-9]*\) .*/\1/p' "$work/cycles")
[[ -n $put_frame && $put_frame -le 2500 ]] ||
  { echo "zandrel_put_frame takes ${put_frame:-no} cycles for 4 layers of 16 x 16, more than 2500" >&2; exit 1; }

# Each routine's bytes: from its label to the next routine's, in the order of the source (each
# pair of unpackers is one body with two entries); the helpers they share (the ports, the video
# address, the registers) after the last.
pasmo z80/zandrel.asm "$work/runtime.bin" "$work/runtime.sym"
echo "Bytes of code (pasmo):"
awk -v total="$(wc -c <"$work/runtime.bin")" '
  function hex(text, value, i) {
    value = 0
    for (i = 1; i <= length(text); ++i) value = value * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
    return value
  }
  $1 ~ /^zandrel_(vram_write|outi_block|ini_block|zx0_vram|zx0_ram|palette|screen4|show_tiles|sprite_patterns|put_frame|dos_ports|show_window|metatile_pages|show_metatile_window)$/ {
    sub(/H$/, "", $3); at[$1] = hex($3); names[++n] = $1
  }
  END {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (at[names[j]] < at[names[i]]) { t = names[i]; names[i] = names[j]; names[j] = t }
    for (i = 1; i <= n; ++i) {
      end = i < n ? at[names[i + 1]] : total
      label = names[i] == "zandrel_dos_ports" ? "shared helpers (ports, addresses)" : names[i]
      if (names[i] == "zandrel_vram_write") label = "zandrel_vram_write, zandrel_send"
      if (names[i] == "zandrel_outi_block") label = "the OUTI block"
      if (names[i] == "zandrel_ini_block") label = "the INI block and its entry"
      if (names[i] == "zandrel_zx0_vram") label = "zandrel_zx0_vram and _classic"
      if (names[i] == "zandrel_zx0_ram") label = "zandrel_zx0_ram and _classic"
      printf "  %-34s %4d\n", label, end - at[names[i]]
    }
    printf "  %-34s %4d\n", "all of the runtime", total
  }' "$work/runtime.sym"
