#include "command_line/pack_option.h"

#include <cstring>

#include "command_line/program.h"

std::optional<Zx0Version> PackingNamed(const char* given) {
  if (given == nullptr) {
    return std::nullopt;
  }
  if (std::strcmp(given, "zx0") == 0) {
    return Zx0Version::Current;
  }
  if (std::strcmp(given, "zx0-classic") == 0) {
    return Zx0Version::Classic;
  }
  FailUsage("--pack takes zx0 or zx0-classic, not", given);
}
