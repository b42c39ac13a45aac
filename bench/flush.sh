#!/usr/bin/env bash
# What flushing the new file to disk costs a run: builds the release program (the release
# preset, optimised and linked statically, as it is shipped) twice from the committed sources,
# once as it is and once with the flush left out, and times both side by side with hyperfine
# on the same SC4 file and output. A benchmark, not a test.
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
flush="$work/without/src/platform/file_io_posix.cpp"
sed -i 's/  if (fsync(output.file) != 0) {/  if (false) {/' "$flush"
grep -q 'if (false) {' "$flush" ||
  { echo "bench/flush.sh: the flush is no longer where this script looks for it" >&2; exit 1; }
for build in with without; do
  (cd "$work/$build" && cmake --preset release -DZANDREL_BUILD_TESTS=OFF >/dev/null &&
    cmake --build --preset release --target zandrel >/dev/null)
  file "$work/$build/build/release/zandrel" | grep -q 'statically linked' ||
    { echo "bench/flush.sh: the $build build is not the static release program" >&2; exit 1; }
done

# The output goes where the user's files would: beside this checkout, not in a RAM disk.
out=$(mktemp -d ./zandrel-flush.XXXXXX)
hyperfine -N --warmup 20 --runs "${RUNS:-300}" \
  -n "with the flush" "$work/with/build/release/zandrel tests/data/sample.sc4 $out/out.tvk" \
  -n "without the flush" "$work/without/build/release/zandrel tests/data/sample.sc4 $out/out.tvk"
