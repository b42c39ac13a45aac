/*
 * Reads and writes whole files for a run, turning each failure into a call to Fail with the path
 * and the reason, so callers need not check a result.
 */
#include "programs/map/run_files.h"

#include "command_line/program.h"
#include "command_line/reasons.h"
#include "platform/file_system.h"

std::vector<std::uint8_t> ReadInputFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  FileFault fault;
  if (ReadWholeFile(path, kMaxInputBytes, bytes, fault) != ReadResult::Read) {
    Fail(path, ReasonOf(fault));
  }
  return bytes;
}

void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  FileFault fault;
  if (WriteFileSafely(path, bytes.data(), bytes.size(), fault) != WriteResult::Written) {
    Fail(path, ReasonOf(fault));
  }
}

// Writes every output or none.
void WriteAll(const std::vector<std::string>& paths, const std::vector<std::vector<std::uint8_t>>& contents) {
  // The entries only point into `paths` and `contents`, which must stay unchanged until the write
  // is done. The two go together by index, so `contents` needs an entry for each path.
  std::vector<OutputFile> outputs;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    outputs.push_back({paths[i].c_str(), contents[i].data(), contents[i].size()});
  }
  std::size_t failed = 0;
  FileFault fault;
  // On failure `failed` is the index of the output at fault, which picks the path to name.
  if (WriteFilesTogether(outputs.data(), outputs.size(), failed, fault) != WriteResult::Written) {
    Fail(paths[failed].c_str(), ReasonOf(fault));
  }
}
