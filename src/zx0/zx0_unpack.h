#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zx0/zx0_version.h"

// What unpacking a stream answers. Every outcome but Unpacked is a damaged stream:
// CopyBeforeStart, a copy from further back than the output reaches; EndsEarly, the stream
// ends before its end mark; BytesAfterEnd, bytes follow the end mark; TooLong, the output
// would grow past the limit.
// clang-format off
enum class [[nodiscard]] Zx0Outcome { Unpacked, CopyBeforeStart, EndsEarly, BytesAfterEnd, TooLong };
// clang-format on

struct Zx0Unpacked {
  Zx0Outcome outcome;
  std::vector<std::uint8_t> bytes; // the whole output on Unpacked, what came before the fault otherwise
};

// Reads a stream of either version; the output never grows past `limit` bytes.
Zx0Unpacked UnpackZx0(const std::uint8_t* stream, std::size_t size, Zx0Version version, std::size_t limit);

// Why a stream was refused, in a few words ("the stream ends early"); empty for Unpacked.
std::string Zx0Reason(Zx0Outcome outcome, std::size_t limit);
