#pragma once

#include "run_files/run_files.h"

// Where a name's directory ends, as a map names its tileset and as the user names OUT.tsx: a
// slash, or on Windows a backslash too, which a map written there may hold.
inline constexpr char kDirectorySeparators[] = "/\\";
