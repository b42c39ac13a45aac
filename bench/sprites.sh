#!/usr/bin/env bash
# What zandrel-sprites costs and gives. Builds the release preset, then prints for each sample
# sheet of the tests (tests/sample_sprite_sheets.h) the time of a whole run and its summary
# line, beside the sprites the sheet would take at one sprite a colour; then --order-palette on
# a sheet of 256 frames of a few random colours each: its time and the layers before and after.
# Fails where a run fails, where the palette order gives more layers than the sheet's own
# order, or where it takes 2 seconds or more.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-sprites sprite_bench_sheets >/dev/null
bin=$PWD/build/release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/tests/sprite_bench_sheets" "$work"

# Milliseconds since some point, to the microsecond.
now() { date +%s%N; }
milliseconds() { printf '%d.%03d' $((($2 - $1) / 1000000)) $((($2 - $1) / 1000 % 1000)); }

printf '%-10s %10s %14s  %s\n' sheet "time (ms)" "one a colour" "zandrel-sprites says"
for sheet in or-lines deep small random; do
  start=$(now)
  summary=$("$bin/zandrel-sprites" --size "$(cat "$work/$sheet.size")" "$work/$sheet.png" "$work/$sheet.spr" 2>&1)
  end=$(now)
  printf '%-10s %10s %14s  %s\n' "$sheet" "$(milliseconds "$start" "$end")" "$(cat "$work/$sheet.naive") sprites" \
    "${summary#zandrel-sprites: }"
done

start=$(now)
said=$("$bin/zandrel-sprites" --order-palette examples/bricks.sc4 "$work/ordered.sc4" "$work/many.png" 2>&1)
end=$(now)
elapsed=$(milliseconds "$start" "$end")
echo "--order-palette, 256 frames: $elapsed ms, ${said#zandrel-sprites: }"
read -r before after < <(sed -E 's/.*layers ([0-9]+) before, ([0-9]+) after/\1 \2/' <<<"$said")
((after <= before)) || { echo "bench/sprites.sh: the palette order gives more layers ($after) than the own ($before)" >&2; exit 1; }
(((end - start) < 2000000000)) || { echo "bench/sprites.sh: the palette order took $elapsed ms, 2 s or more" >&2; exit 1; }
