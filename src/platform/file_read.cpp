#include <cerrno>
#include <cstdio>

#include "platform/file_steps.h"
#include "platform/file_system.h"

namespace {

// Opens and measures the file, and reads it where `place` takes its size, handing over where
// the bytes go; the file is closed again before this returns.
template <typename Place> ReadResult ReadMeasured(const char* path, FileFault& fault, Place place) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    fault.error = errno;
    return ReadResult::CannotOpen;
  }
  errno = 0;
  const std::int64_t size = SizeOfOpenFile(file);
  std::uint8_t* bytes = nullptr;
  ReadResult result = ReadResult::WrongSize;
  if (size < 0 || !place(static_cast<std::uint64_t>(size), bytes)) {
    fault.size = size;
    fault.error = size < 0 ? errno : 0;
  } else {
    std::rewind(file);
    errno = 0;
    const auto wanted = static_cast<std::size_t>(size);
    result = ReadResult::Read;
    if (std::fread(bytes, 1, wanted, file) != wanted) {
      fault.error = std::ferror(file) != 0 ? errno : 0;
      result = ReadResult::CannotRead;
    }
  }
  std::fclose(file);
  return result;
}

} // namespace

ReadResult ReadFileOfSize(const char* path, std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  return ReadMeasured(path, fault, [&](std::uint64_t found, std::uint8_t*& into) {
    into = bytes;
    return found == size;
  });
}

ReadResult ReadFileUpTo(const char* path, std::uint8_t* bytes, std::size_t capacity, std::size_t& size,
                        FileFault& fault) {
  return ReadMeasured(path, fault, [&](std::uint64_t found, std::uint8_t*& into) {
    if (found > capacity) {
      return false;
    }
    into = bytes;
    size = static_cast<std::size_t>(found);
    return true;
  });
}

ReadResult ReadWholeFile(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                         FileFault& fault) {
  static std::uint8_t none = 0; // where an empty file's no bytes go
  return ReadMeasured(path, fault, [&](std::uint64_t found, std::uint8_t*& into) {
    if (found > limit) {
      return false;
    }
    bytes.resize(static_cast<std::size_t>(found));
    into = bytes.empty() ? &none : bytes.data();
    return true;
  });
}
