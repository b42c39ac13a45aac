# What the tests that build our outputs with the MSX assemblers and compilers share, sourced by
# each: a missing tool skips the test (status 77, as CTest is told), but fails it in CI, where
# scripts/setup tests has installed them all.

need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      if [[ ${CI:-} == true ]]; then
        echo "$tool is missing (scripts/setup tests installs it)" >&2
        exit 1
      fi
      echo "skipped: $tool is missing (scripts/setup tests installs it)"
      exit 77
    fi
  done
}

fail() {
  echo "$*" >&2
  exit 1
}

# Makes the directory given afresh and goes into it.
enter_fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cd "$1"
}

# Writes same.h, which the host programs of the C outputs include: same(PATH, ARRAY, SIZE) says
# whether the file PATH holds exactly the SIZE bytes of ARRAY, and tells where it does not.
write_same_h() {
  cat >same.h <<'SAME'
#include <stdio.h>
#include <string.h>

static int same(const char* path, const unsigned char* table, size_t size) {
  unsigned char bytes[4096];
  FILE* file = fopen(path, "rb");
  size_t read = file != NULL ? fread(bytes, 1, sizeof bytes, file) : 0;
  if (file != NULL) {
    fclose(file);
  }
  if (read != size || memcmp(bytes, table, size) != 0) {
    fprintf(stderr, "%s: the array differs from the table\n", path);
    return 0;
  }
  return 1;
}
SAME
}
