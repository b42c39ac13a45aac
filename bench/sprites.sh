#!/usr/bin/env bash
# What zandrel-sprites costs and gives. Builds the release preset, then prints for each sample
# sheet of the tests (tests/sample_sprite_sheets.h) the time of a whole run and its summary
# line, beside the sprites the sheet would take at one sprite a colour; then --order-palette on
# a sheet of 256 frames of a few random colours each: its time and the layers before and after;
# last sheets of 2048 x 2048 and 4096 x 4096 random pixels, palette pictures and RGBA, each
# refused, its time and memory by GNU time beside the bounds of 1 s and 256 MiB. Fails where a
# run fails, where the palette order gives more layers than the sheet's own order or takes 2
# seconds or more, or where a random sheet is not refused within the bounds.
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
said=$("$bin/zandrel-sprites" --order-palette examples/bricks.sc4 "$work/ordered.sc4" --palette "$work/many.png" "$work/many.png" 2>&1)
end=$(now)
elapsed=$(milliseconds "$start" "$end")
echo "--order-palette, 256 frames: $elapsed ms, ${said#zandrel-sprites: }"
read -r before after < <(sed -E 's/.*layers ([0-9]+) before, ([0-9]+) after/\1 \2/' <<<"$said")
((after <= before)) || { echo "bench/sprites.sh: the palette order gives more layers ($after) than the own ($before)" >&2; exit 1; }
(((end - start) < 2000000000)) || { echo "bench/sprites.sh: the palette order took $elapsed ms, 2 s or more" >&2; exit 1; }

# Sheets of random pixels need four layers a frame and a pattern each, so they pass the tables'
# limits within a few frames: refused there, in far less than the bounds any sheet keeps to.
printf '\n%-18s %10s %14s  %s\n' sheet "time (s)" "memory (MiB)" "zandrel-sprites says (bounds: 1 s, 256 MiB)"
for sheet in hostile-2048 hostile-4096 hostile-rgba-2048 hostile-rgba-4096; do
  # The RGBA sheets' colours are those of the palette pictures, which --palette gives.
  /usr/bin/time -v -o "$work/time" "$bin/zandrel-sprites" --palette "$work/many.png" "$work/$sheet.png" \
    "$work/hostile.spr" 2>"$work/said" && {
    echo "bench/sprites.sh: $sheet.png was not refused" >&2
    exit 1
  }
  seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time" | awk -F: '{print $NF + 60 * $(NF - 1)}')
  kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
  printf '%-18s %10s %14s  %s\n' "$sheet" "$seconds" "$((kib / 1024))" "$(sed 's/^zandrel-sprites: [^:]*: //' "$work/said")"
  awk -v s="$seconds" -v k="$kib" 'BEGIN { exit !(s < 1 && k < 256 * 1024) }' || {
    echo "bench/sprites.sh: $sheet.png took $seconds s and $((kib / 1024)) MiB, over the bounds" >&2
    exit 1
  }
done
