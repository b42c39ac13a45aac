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
