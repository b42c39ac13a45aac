#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What zandrel-map reads and writes as whole files; a failure ends the run with its reason.

// Where a name's directory ends, as a map names its tileset and as the user names OUT.tsx: a
// slash, or on Windows a backslash too, which a map written there may hold.
inline constexpr char kDirectorySeparators[] = "/\\";
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20u;

std::vector<std::uint8_t> ReadInputFile(const char* path);

void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes);

// Writes every output or none.
void WriteAll(const std::vector<std::string>& paths, const std::vector<std::vector<std::uint8_t>>& contents);
