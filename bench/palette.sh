#!/usr/bin/env bash
# How close zandrel-map --palette auto shows a picture, beside the two ways there were before
# it: --fit on the MSX2 default palette, and ImageMagick's 15 colours (convert -colors 15)
# followed by --fit. Builds the release preset, cuts a 256 x 192 screen out of each picture
# (photographs scaled to cover it, pixel art as it is), makes each into a BLOAD screen with
# --banks 3, and prints the mean CIEDE2000 distance of the picture's pixels to the screen's, as
# tests/screen_distance.cpp draws the screen, and the seconds of the --palette auto run (the
# best of three; the goal is under 2). The pictures ship with Debian: the photographs of
# python3-skimage and the pixel art of freedroid-data. Then, for the same screens in their own
# palettes in one bank, what --max-tiles 256 merged: the tiles before and after, the mean
# distance of the opaque pixels to the drawing before and after the merge (as zandrel-map
# prints them) and the seconds of the whole run.
# A benchmark, not a test: it fails only where a tool or a picture is missing or a run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

photos=/usr/lib/python3/dist-packages/skimage/data
art=/usr/share/games/freedroid/graphics
command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick ||
  { echo "bench/palette.sh needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }
[[ -f $photos/astronaut.png ]] || { echo "bench/palette.sh needs python3-skimage's pictures (apt-get install python3-skimage)" >&2; exit 1; }
[[ -f $art/classic_theme/map_blocks.png ]] || { echo "bench/palette.sh needs freedroid-data (apt-get install freedroid-data)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-map screen_distance >/dev/null
map=$PWD/build/release/zandrel-map
distance=$PWD/build/release/tests/screen_distance

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for photo in astronaut coffee chelsea motorcycle_left; do
  convert "$photos/$photo.png" -resize '256x192^' -gravity center -extent 256x192 -alpha off "PNG24:$work/$photo.png"
done
for theme in classic lanzz para90; do
  convert "$art/${theme}_theme/map_blocks.png" -crop 256x192+0+0 +repage -alpha off "PNG24:$work/$theme-blocks.png"
done
cd "$work"

# The best of three runs' wall-clock seconds of the command.
seconds() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    took=$(((end - start) / 1000000))
    if [[ -z $best ]] || ((took < best)); then best=$took; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

echo "mean CIEDE2000 distance a pixel of a 256 x 192 screen to its picture (lower is closer):"
printf '  %-26s %10s %18s %15s %10s\n' picture "--fit" "-colors 15, --fit" "--palette auto" seconds
for picture in astronaut coffee chelsea motorcycle_left classic-blocks lanzz-blocks para90-blocks; do
  "$map" --banks 3 --format bload --fit "$picture.png" fit.sc4
  # As RGB, so that the import takes its colours as they are, not index 0 as transparent.
  convert "$picture.png" -colors 15 "PNG24:$picture-15.png"
  "$map" --banks 3 --format bload --fit "$picture-15.png" colours15.sc4
  "$map" --banks 3 --format bload --palette auto "$picture.png" auto.sc4 2>/dev/null
  took=$(seconds "$map" --banks 3 --format bload --palette auto "$picture.png" auto.sc4)
  printf '  %-26s %10s %18s %15s %10s\n' "$picture" "$("$distance" "$picture.png" fit.sc4)" \
    "$("$distance" "$picture.png" colours15.sc4)" "$("$distance" "$picture.png" auto.sc4)" "$took"
done

echo
echo "zandrel-map --palette auto --max-tiles 256, one bank of 256 tiles for the whole screen:"
printf '  %-26s %14s %14s %16s %15s %10s\n' picture "tiles before" "tiles after" "distance before" \
  "distance after" seconds
for picture in astronaut coffee chelsea motorcycle_left classic-blocks lanzz-blocks para90-blocks; do
  said=$("$map" --palette auto --max-tiles 256 "$picture.png" merged.nam 2>&1 >/dev/null | grep -e '--max-tiles')
  took=$(seconds "$map" --palette auto --max-tiles 256 "$picture.png" merged.nam)
  before=$(sed -n 's/.* used \([0-9]*\) tiles.*/\1/p' <<<"$said")
  after=$(sed -n 's/.* now \([0-9]*\);.*/\1/p' <<<"$said")
  from=$(sed -n 's/.* from \([0-9.]*\) to .*/\1/p' <<<"$said")
  to=$(sed -n 's/.* to \([0-9.]*\)$/\1/p' <<<"$said")
  # A screen that fits is left as it is.
  if [[ -z $after ]]; then after=$before from=- to=-; fi
  printf '  %-26s %14s %14s %16s %15s %10s\n' "$picture" "$before" "$after" "$from" "$to" "$took"
done
