#!/usr/bin/env bash
# What zandrel-import costs at its heaviest. Builds the release preset, then prints the
# instructions valgrind's callgrind counts for one whole run (start-up, reading, decoding,
# fitting and writing) of `zandrel-import --fit` on two 512 x 512 pictures in which every tile
# row clashes: a palette picture of random indices and an RGBA picture of random colours, each
# of 128 x 128 squares of 4 x 4 pixels, made by tests/import_bench_pictures.cpp. Fails where a
# tool is missing, a run fails, or the RGBA picture takes 400 million instructions or more.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "bench/import.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel-import import_bench_pictures >/dev/null
import=$PWD/build/release/zandrel-import

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/tests/import_bench_pictures "$work"
cd "$work"

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

echo "zandrel-import --fit PICTURE out.sc4, 512 x 512, every tile row fitted (callgrind):"
printf '  %-34s %14s\n' picture instructions
indexed=$(instructions "$import" --fit indexed.png out.sc4)
printf '  %-34s %14s\n' "palette picture of random indices" "$indexed"
rgba=$(instructions "$import" --fit noise.png out.sc4)
printf '  %-34s %14s\n' "RGBA picture of random colours" "$rgba"
((rgba < 400000000)) || { echo "the RGBA picture takes $rgba instructions, not under 400 million" >&2; exit 1; }
