#!/usr/bin/env bash
# What packing costs and saves. Builds the release preset, then prints for the examples and the
# tile sets of tests/data: each table's ZX0 size in both versions (chr the patterns, clr the
# colours, pal the palette, in SC4 order), the instructions valgrind's callgrind counts for a
# whole run of tests/pack_bench that packs it, and `gzip -9` of the same table for scale; then
# the packed chr + clr with the tile set's own order and with the pack order, and the time the
# pack order took, for each tile set as it is and with about half its rows turned the other
# way round at random, as a set drawn by hand may hold them; then the same for fonts made from
# examples/font.sc4 whose letters' gradient, by letter or by line, crosses the background's
# number, stored with each row's higher or lower colour set or either way round at random
# (tests/mixed_fonts.h), beside the same font stored cleanly, and the slowest pack order.
# Fails where a tool is missing or a run fails, where a table of 2048 bytes takes 200 million
# instructions or more, where the pack order packs larger than the own order, where it takes 2
# seconds or more, or where it packs a mixed font more than 2 % larger than the clean one.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in valgrind gzip; do
  command -v "$tool" >/dev/null || { echo "bench/pack.sh needs $tool (apt-get install $tool)" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target pack_bench >/dev/null
bench=$PWD/build/release/tests/pack_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

declare -A at=([pal]=0 [chr]=32 [clr]=2080) size=([pal]=32 [chr]=2048 [clr]=2048)
sets=(examples/font.sc4 examples/bricks.sc4 tests/data/*.sc4)

echo "Each table packed (bytes), its callgrind instructions, and gzip -9 of it:"
printf '  %-24s %-4s %6s %8s %8s %14s %14s %8s\n' "tile set" table bytes zx0 classic instructions "(classic)" "gzip -9"
for sc4 in "${sets[@]}"; do
  for table in chr clr pal; do
    dd if="$sc4" of="$work/$table" bs=1 skip="${at[$table]}" count="${size[$table]}" status=none
    gzip=$(gzip -9 -n -c "$work/$table" | wc -c)
    current=$("$bench" pack "$sc4" "$table" current)
    classic=$("$bench" pack "$sc4" "$table" classic)
    current_cost=$(instructions "$bench" pack "$sc4" "$table" current)
    classic_cost=$(instructions "$bench" pack "$sc4" "$table" classic)
    printf '  %-24s %-4s %6s %8s %8s %14s %14s %8s\n' "$sc4" "$table" "${size[$table]}" "$current" "$classic" \
      "$current_cost" "$classic_cost" "$gzip"
    if ((${size[$table]} == 2048 && (current_cost >= 200000000 || classic_cost >= 200000000))); then
      echo "packing $table of $sc4 takes $current_cost instructions, not under 200 million" >&2
      exit 1
    fi
  done
done

echo
echo "Packed chr + clr (bytes) with the tile set's own order and with the pack order:"
printf '  %-32s %8s %8s %8s %8s\n' "tile set" own pack saved seconds
for sc4 in "${sets[@]}"; do
  for how in order turned; do
    read -r own pack seconds < <("$bench" "$how" "$sc4")
    name=$sc4
    [[ $how == turned ]] && name="$sc4, turned"
    printf '  %-32s %8s %8s %8s %8s\n' "$name" "$own" "$pack" "$((own - pack))" "$seconds"
    ((pack <= own)) || { echo "the pack order of $name packs larger than its own" >&2; exit 1; }
    awk -v s="$seconds" 'BEGIN { exit !(s < 2) }' || { echo "the pack order of $name takes $seconds s" >&2; exit 1; }
  done
done

echo
echo "Fonts stored in mixed orientation: packed chr + clr (bytes) stored cleanly, stored mixed (the own order),"
echo "and the pack order of the mixed one, with the seconds it took on one core:"
printf '  %-68s %6s %6s %6s %9s %8s\n' font clean own pack "of clean" seconds
slowest=0
while read -r clean own pack seconds what; do
  printf '  %-68s %6s %6s %6s %9s %8s\n' "$what" "$clean" "$own" "$pack" \
    "$(awk -v p="$pack" -v c="$clean" 'BEGIN { printf "%+.1f %%", (p - c) * 100 / c }')" "$seconds"
  ((pack <= own)) || { echo "the pack order of $what packs larger than its own" >&2; exit 1; }
  ((pack * 100 <= clean * 102)) || { echo "the pack order of $what packs more than 2 % larger than the clean font" >&2; exit 1; }
  awk -v s="$seconds" 'BEGIN { exit !(s < 2) }' || { echo "the pack order of $what takes $seconds s" >&2; exit 1; }
  slowest=$(awk -v s="$seconds" -v m="$slowest" 'BEGIN { print (s > m ? s : m) }')
done < <("$bench" mixed examples/font.sc4)
echo "  slowest pack order of a mixed font: $slowest s (at most 2 s)"
