#pragma once

#include <optional>

#include "zx0/zx0_version.h"

// --pack, as the programs that write tables take it: zx0 (the current stream) or zx0-classic.

inline constexpr char kPackNeeds[] = "a packing: zx0 or zx0-classic";

// The packing `given` names, nothing where it is null; any other value is a usage error.
std::optional<Zx0Version> PackingNamed(const char* given);
