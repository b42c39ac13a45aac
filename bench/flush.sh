#!/usr/bin/env bash
# What flushing the new file and its directory to disk costs a run: builds the release program
# (the release preset, optimised and linked statically, as it is shipped) three times from the
# committed sources, as it is, without the directory's flush and without either flush, and
# times them side by side with hyperfine on the same SC4 file and output (JOBS=N builds with N
# jobs). A benchmark, not a test.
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
for build in with without-directory without; do
  git worktree add -q --detach "$work/$build" HEAD
done
# Leaves a flush out of file_io_posix.cpp in the build $1 by the sed command $2.
leave_out() {
  local code="$work/$1/src/platform/file_io_posix.cpp"
  cp "$code" "$work/before.cpp"
  sed -i "$2" "$code"
  ! cmp -s "$code" "$work/before.cpp" ||
    { echo "bench/flush.sh: a flush is no longer where this script looks for it" >&2; exit 1; }
}
directory_flush='s/  const bool flushed = fsync(directory) == 0 || errno == EINVAL;/  const bool flushed = true;/'
leave_out without-directory "$directory_flush"
leave_out without "$directory_flush"
leave_out without 's/  if (fsync(output.file) != 0) {/  if (false) {/'
for build in with without-directory without; do
  (cd "$work/$build" && cmake --preset release -DZANDREL_BUILD_TESTS=OFF >/dev/null &&
    cmake --build --preset release --target zandrel ${JOBS:+-j "$JOBS"} >/dev/null)
  file "$work/$build/build/release/zandrel" | grep -q 'statically linked' ||
    { echo "bench/flush.sh: the $build build is not the static release program" >&2; exit 1; }
done

# The output goes where the user's files would: beside this checkout, not in a RAM disk.
out=$(mktemp -d ./zandrel-flush.XXXXXX)
hyperfine -N --warmup 20 --runs "${RUNS:-300}" \
  -n "with both flushes" "$work/with/build/release/zandrel tests/data/sample.sc4 $out/out.tvk" \
  -n "without the directory's flush" "$work/without-directory/build/release/zandrel tests/data/sample.sc4 $out/out.tvk" \
  -n "without either flush" "$work/without/build/release/zandrel tests/data/sample.sc4 $out/out.tvk"
