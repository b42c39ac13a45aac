#!/usr/bin/env bash
# What zandrel-export costs for each format, next to cp copying the same file and zandrel
# converting it, start-up included. Builds the release preset, then prints the instructions
# valgrind's callgrind counts for one export of examples/font.sc4 in every format, for one cp
# and one zandrel run, and each export's ratio to zandrel's, which should stay within 2 for
# the binary formats, as the work is alike, and within 3 for the text formats, which write
# seven times the bytes (doc/export.md). A benchmark, not a test: it fails only where a tool is
# missing or a run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "bench/export.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel zandrel-export >/dev/null
export_program=$PWD/build/release/zandrel-export
zandrel=$PWD/build/release/zandrel

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/font.sc4 "$work/in.sc4"
cd "$work"

# The instructions of a whole run of the command, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p'
}

copy=$(instructions cp in.sc4 copy.sc4)
convert=$(instructions "$zandrel" in.sc4 out.tvk)
echo "Instructions for one run on the 4128-byte examples/font.sc4 (callgrind):"
printf '  %-44s %10s %12s\n' command instructions "/ zandrel"
printf '  %-44s %10d\n' "cp in.sc4 copy.sc4" "$copy" "zandrel in.sc4 out.tvk" "$convert"
for format in chr clr pal bload asm sdas c h; do
  count=$(instructions "$export_program" --format "$format" in.sc4 "out.$format")
  [[ -s out.$format ]] || { echo "bench/export.sh: the $format export went wrong" >&2; exit 1; }
  awk -v f="$format" -v c="$count" -v z="$convert" \
    'BEGIN { printf "  %-44s %10d %12.2f\n", "zandrel-export --format " f " in.sc4 out." f, c, c / z }'
done
