#!/usr/bin/env bash
# What zandrel-import costs. Builds the release preset, then prints the instructions valgrind's
# callgrind counts for one whole run of `zandrel-import PICTURE out.sc4` on the font example as
# zandrel-preview draws it at scales 4 (512 x 512) and 1 (128 x 128), beside what a peer
# converter spends on the same pictures and the goal, a tenth of that; fails where a run
# exceeds the goal.
#
# Then, at its heaviest, the instructions callgrind counts for one whole run (start-up, reading, decoding,
# fitting and writing) of `zandrel-import --fit` on two 512 x 512 pictures in which every tile
# row clashes: a palette picture of random indices and an RGBA picture of random colours, each
# of 128 x 128 squares of 4 x 4 pixels, made by tests/import_bench_pictures.cpp. Fails where a
# tool is missing, a run fails, or the RGBA picture takes 400 million instructions or more.
#
# Then the seconds (the best of three runs) of `zandrel-import PICTURE out.sc4` on the font
# example drawn at scale 16, 2048 x 2048 pixels, and on the same picture with 4 GiB more image
# data after its rows, which is refused: on Linux, and under wine with the Windows build's
# program where build/windows has one (cmake --workflow --preset windows). Fails where the
# refusal costs more than twice the picture's import.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "bench/import.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-import zandrel-preview import_bench_pictures >/dev/null
import=$PWD/build/release/zandrel-import

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/tests/import_bench_pictures "$work" examples/font.sc4
build/release/zandrel-preview --scale 4 examples/font.sc4 "$work/font-4.png"
build/release/zandrel-preview --scale 1 examples/font.sc4 "$work/font-1.png"
windows_import=$PWD/build/windows/zandrel-import.exe
cd "$work"

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

# A count in millions, to one decimal.
millions() { awk -v n="$1" 'BEGIN { printf "%.1f M", n / 1e6 }'; }

echo "zandrel-import PICTURE out.sc4 on the font's preview (callgrind):"
printf '  %-10s %14s %14s %14s %8s\n' picture instructions "peer" "goal" "of peer"
failed=0
for row in "4 512x512 175900000" "1 128x128 23400000"; do
  read -r scale size peer <<<"$row"
  count=$(instructions "$import" "font-$scale.png" out.sc4)
  goal=$((peer / 10))
  printf '  %-10s %14s %14s %14s %8s\n' "$size" "$count" "$(millions "$peer")" "$(millions "$goal")" \
    "$(awk -v c="$count" -v p="$peer" 'BEGIN { printf "%.3f", c / p }')"
  ((count <= goal)) || { echo "the font at scale $scale takes $count instructions, over the goal of $goal" >&2; failed=1; }
done
((failed == 0)) || exit 1

echo
echo "zandrel-import --fit PICTURE out.sc4, 512 x 512, every tile row fitted (callgrind):"
printf '  %-34s %14s\n' picture instructions
indexed=$(instructions "$import" --fit indexed.png out.sc4)
printf '  %-34s %14s\n' "palette picture of random indices" "$indexed"
rgba=$(instructions "$import" --fit noise.png out.sc4)
printf '  %-34s %14s\n' "RGBA picture of random colours" "$rgba"
((rgba < 400000000)) || { echo "the RGBA picture takes $rgba instructions, not under 400 million" >&2; exit 1; }

# The best of three runs' wall-clock seconds of the command, which may fail.
seconds() {
  local best="" start end took
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    took=$(((end - start) / 1000000))
    if [[ -z $best ]] || ((took < best)); then best=$took; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

# Whether `excess` seconds are at most twice `rows`.
within_twice() { awk -v e="$1" -v r="$2" 'BEGIN { exit !(e <= 2 * r) }'; }

echo
echo "zandrel-import PICTURE out.sc4, 2048 x 2048, the rows alone and with 4 GiB more image data (seconds):"
printf '  %-10s %12s %24s\n' system "rows alone" "4 GiB more (refused)"
"$import" rows.png out.sc4 || { echo "the 2048 x 2048 picture does not import" >&2; exit 1; }
if "$import" excess.png out.sc4 2>/dev/null; then echo "the picture with 4 GiB more image data imports" >&2; exit 1; fi
linux_rows=$(seconds "$import" rows.png out.sc4)
linux_excess=$(seconds "$import" excess.png out.sc4)
printf '  %-10s %12s %24s\n' Linux "$linux_rows" "$linux_excess"
failed=0
within_twice "$linux_excess" "$linux_rows" || { echo "on Linux the refusal costs more than twice the import" >&2; failed=1; }
if [[ -x $windows_import ]] && command -v wine >/dev/null; then
  export WINEDEBUG=-all
  wine "$windows_import" rows.png out.sc4 >/dev/null 2>&1 || { echo "the picture does not import under wine" >&2; exit 1; }
  wine_rows=$(seconds wine "$windows_import" rows.png out.sc4)
  wine_excess=$(seconds wine "$windows_import" excess.png out.sc4)
  printf '  %-10s %12s %24s\n' wine "$wine_rows" "$wine_excess"
  within_twice "$wine_excess" "$wine_rows" || { echo "under wine the refusal costs more than twice the import" >&2; failed=1; }
else
  printf '  %-10s %12s %24s\n' wine "(no build/windows/zandrel-import.exe, or no wine)" ""
fi
exit "$failed"
