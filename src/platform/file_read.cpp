#include <cerrno>
#include <cstdio>

#include "platform/file_steps.h"
#include "platform/file_system.h"

namespace {

// A file that grew after it was measured would be taken as its first bytes only.
bool AtEnd(std::FILE* file, FileFault& fault) {
  errno = 0;
  if (std::fgetc(file) != EOF) {
    fault.trouble = FileTrouble::ChangedWhileRead;
    return false;
  }
  fault.error = std::ferror(file) != 0 ? errno : 0;
  return fault.error == 0;
}

// Opens and measures the file, and reads it where `place` takes its size, handing over where
// the bytes go; a file with no size to measure, such as a pipe, goes to `stream` instead,
// which answers false where the reader takes none. The file is closed again before this returns.
template <typename Place, typename Stream>
ReadResult ReadMeasured(const char* path, FileFault& fault, Place place, Stream stream) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    fault.error = errno;
    return ReadResult::CannotOpen;
  }
  errno = 0;
  const std::int64_t size = SizeOfOpenFile(file);
  const int error = errno;
  ReadResult result = ReadResult::WrongSize;
  if (size < 0 && error == ESPIPE && stream(file, result)) {
    std::fclose(file);
    return result;
  }
  std::uint8_t* bytes = nullptr;
  if (size < 0 || !place(static_cast<std::uint64_t>(size), bytes)) {
    fault.size = size;
    fault.error = size < 0 ? error : 0;
  } else {
    std::rewind(file);
    errno = 0;
    const auto wanted = static_cast<std::size_t>(size);
    result = ReadResult::Read;
    if (std::fread(bytes, 1, wanted, file) != wanted) {
      fault.error = std::ferror(file) != 0 ? errno : 0;
      result = ReadResult::CannotRead;
    } else if (!AtEnd(file, fault)) {
      result = ReadResult::CannotRead;
    }
  }
  std::fclose(file);
  return result;
}

// A pipe or a FIFO has no size to measure, so it is read to its end, up to one byte past the
// limit, which tells a stream too long for it.
ReadResult ReadToEnd(std::FILE* file, std::size_t limit, std::vector<std::uint8_t>& bytes, FileFault& fault) {
  std::vector<std::uint8_t> read;
  std::uint8_t chunk[65536];
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (read.size() + got > limit) {
      fault.error = EFBIG;
      return ReadResult::WrongSize;
    }
    read.insert(read.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      if (std::ferror(file) != 0) {
        fault.error = errno;
        return ReadResult::CannotRead;
      }
      bytes.swap(read);
      return ReadResult::Read;
    }
  }
}

// For the reads that take a file of a size they know: a stream is of no size they take.
bool NoStream(std::FILE* /*file*/, ReadResult& /*result*/) { return false; }

} // namespace

ReadResult ReadFileOfSize(const char* path, std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  return ReadMeasured(
      path, fault,
      [&](std::uint64_t found, std::uint8_t*& into) {
        into = bytes;
        return found == size;
      },
      NoStream);
}

ReadResult ReadWholeFile(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                         FileFault& fault) {
  static std::uint8_t none = 0; // where an empty file's no bytes go
  return ReadMeasured(
      path, fault,
      [&](std::uint64_t found, std::uint8_t*& into) {
        if (found > limit) {
          return false;
        }
        bytes.resize(static_cast<std::size_t>(found));
        into = bytes.empty() ? &none : bytes.data();
        return true;
      },
      [&](std::FILE* file, ReadResult& result) {
        result = ReadToEnd(file, limit, bytes, fault);
        return true;
      });
}
