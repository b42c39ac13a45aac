#!/usr/bin/env bash
# What one run of zandrel costs next to cp copying the same file, start-up included, which is
# almost all of it. Builds the release preset, then prints the instructions valgrind's callgrind
# counts for one conversion of an example and for one cp, and their ratio; where hyperfine is
# installed, also the wall times of the two side by side and of 1000 conversions against 1000
# copies. A benchmark, not a test: it fails only where a tool is missing or a run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "bench/startup.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release --target zandrel >/dev/null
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

convert=$(instructions "$zandrel" in.sc4 out.tvk)
copy=$(instructions cp in.sc4 copy.sc4)
cmp -s out.tvk "$OLDPWD/examples/font.tvk" || { echo "bench/startup.sh: the conversion went wrong" >&2; exit 1; }

echo "Instructions for one run on the 4128-byte examples/font.sc4 (callgrind):"
printf '  %-28s %10d\n' "zandrel in.sc4 out.tvk" "$convert" "cp in.sc4 copy.sc4" "$copy"
awk -v convert="$convert" -v copy="$copy" 'BEGIN { printf "  %-28s %10.3f\n", "zandrel / cp", convert / copy }'

if ! command -v hyperfine >/dev/null; then
  echo "hyperfine is not installed, so no wall times."
  exit 0
fi
echo
echo "Wall time of one run:"
hyperfine --shell=none --warmup 50 --min-runs 500 "$zandrel in.sc4 out.tvk" "cp in.sc4 copy.sc4"
echo
echo "Wall time of 1000 runs:"
hyperfine --warmup 1 --min-runs 5 \
  --command-name "1000 x zandrel" "for i in \$(seq 1000); do $zandrel in.sc4 out.tvk; done >/dev/null" \
  --command-name "1000 x cp" "for i in \$(seq 1000); do cp in.sc4 copy.sc4; done"
