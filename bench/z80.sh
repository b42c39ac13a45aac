#!/usr/bin/env bash
# What z80/zandrel.asm costs on the MSX2. Builds the default preset's z80_bench, which runs a
# test cartridge on openMSX (C-BIOS MSX2, under xvfb-run) and prints the emulated Z80 cycles
# between the cartridge's marks just before and after each call, per byte written: the runtime's
# routines beside an otir copy and the 143 cycles a byte of the best published ZX0 unpacker into
# video memory we know takes; then the frames a full screen takes and the cycles a window of a
# level takes, and the bytes of each routine
# as pasmo assembles it. Fails where a tool is missing or a run fails, or where zandrel_zx0_vram
# takes more than 100 cycles a byte over the tables it unpacks.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in openmsx xvfb-run pasmo; do
  command -v "$tool" >/dev/null || { echo "bench/z80.sh needs $tool (scripts/setup tests installs it)" >&2; exit 1; }
done

cmake --preset default >/dev/null
cmake --build --preset default --target z80_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build/default/tests/z80_bench "$work/cartridge" examples | tee "$work/cycles"
per_byte=$(sed -n 's/^  zandrel_zx0_vram  *all of the above  *\([0-9.]*\) .*/\1/p' "$work/cycles")
awk -v cycles="$per_byte" 'BEGIN { exit !(cycles <= 100) }' ||
  { echo "zandrel_zx0_vram takes $per_byte cycles a byte, more than 100" >&2; exit 1; }

# Each routine's bytes: from its label to the next routine's, in the order of the source (the
# two unpackers are one body with two entries); the helpers they share (the output loop, the
# video address, the registers) after the last; zandrel_show_window, for levels, after them.
pasmo z80/zandrel.asm "$work/runtime.bin" "$work/runtime.sym"
echo "Bytes of code (pasmo):"
awk -v total="$(wc -c <"$work/runtime.bin")" '
  function hex(text, value, i) {
    value = 0
    for (i = 1; i <= length(text); ++i) value = value * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
    return value
  }
  $1 ~ /^zandrel_(vram_write|zx0_vram|palette|screen4|show_tiles|out_de|show_window|show_metatile_window)$/ {
    sub(/H$/, "", $3); at[$1] = hex($3); names[++n] = $1
  }
  END {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (at[names[j]] < at[names[i]]) { t = names[i]; names[i] = names[j]; names[j] = t }
    for (i = 1; i <= n; ++i) {
      end = i < n ? at[names[i + 1]] : total
      label = names[i] == "zandrel_out_de" ? "shared helpers" : names[i]
      if (names[i] == "zandrel_zx0_vram") label = "zandrel_zx0_vram and _classic"
      printf "  %-28s %4d\n", label, end - at[names[i]]
    }
    printf "  %-28s %4d\n", "all of the runtime", total
  }' "$work/runtime.sym"
