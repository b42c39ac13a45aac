#!/usr/bin/env bash
# What flushing the new file to disk costs a run: builds the optimised program twice from the
# committed sources, once as it is and once with the flush left out, and times both side by
# side with hyperfine on the same SC4 file and output. A benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v hyperfine >/dev/null || { echo "bench/flush.sh needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zandrel-flush.XXXXXX")
out=""
cleanup() {
  rm -rf "$work" ${out:+"$out"}
  git worktree prune
}
trap cleanup EXIT
git worktree add -q --detach "$work/with" HEAD
git worktree add -q --detach "$work/without" HEAD
sed -i 's/    done = fsync(fd) == 0;/    done = true;/' "$work/without/src/tileset/file_system_posix.cpp"
grep -q 'done = true;' "$work/without/src/tileset/file_system_posix.cpp" ||
  { echo "bench/flush.sh: the flush is no longer where this script looks for it" >&2; exit 1; }
for build in with without; do
  cmake -S "$work/$build" -B "$work/$build/build" -DCMAKE_BUILD_TYPE=Release -DZANDREL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/$build/build" -j >/dev/null
done

# The output goes where the user's files would: beside this checkout, not in a RAM disk.
out=$(mktemp -d ./zandrel-flush.XXXXXX)
hyperfine -N --warmup 20 --runs "${RUNS:-300}" \
  -n "with the flush" "$work/with/build/zandrel tests/data/sample.sc4 $out/out.tvk" \
  -n "without the flush" "$work/without/build/zandrel tests/data/sample.sc4 $out/out.tvk"
