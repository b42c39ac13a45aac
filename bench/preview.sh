#!/usr/bin/env bash
# What zandrel-preview costs and how small its pictures are. Builds the release preset, then,
# for each example tile set at scales 1, 4 and 16, prints the instructions valgrind's callgrind
# counts for one drawing (start-up included), the size of the picture, the size optipng -o2
# makes of a copy, and the share optipng takes off. A benchmark, not a test: it fails only
# where a tool is missing or a run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in valgrind optipng; do
  command -v "$tool" >/dev/null || { echo "bench/preview.sh needs $tool (apt-get install $tool)" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-preview >/dev/null
preview=$PWD/build/release/zandrel-preview

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.sc4 "$work"
cd "$work"

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

echo "zandrel-preview --scale S examples/NAME.sc4 out.png (callgrind; sizes in bytes):"
printf '  %-8s %5s %14s %10s %14s %8s\n' example scale instructions size "optipng -o2" saved
for sc4 in *.sc4; do
  for scale in 1 4 16; do
    count=$(instructions "$preview" --scale "$scale" "$sc4" out.png)
    size=$(stat -c %s out.png)
    optipng -quiet -o2 -out optimised.png out.png
    optimised=$(stat -c %s optimised.png)
    rm optimised.png
    awk -v n="${sc4%.sc4}" -v s="$scale" -v c="$count" -v a="$size" -v b="$optimised" \
      'BEGIN { printf "  %-8s %5s %14s %10s %14s %7.1f%%\n", n, s, c, a, b, 100 * (a - b) / a }'
  done
done
