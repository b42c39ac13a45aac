#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A whole output file made in memory. Its buffer is not cleared before it is filled: the text
// formats write tens of kilobytes, and clearing or copying them would cost more than making them.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

// A buffer of `size` bytes, not cleared.
inline FileBytes FileBytesOfSize(std::size_t size) {
  FileBytes file;
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): owned at once; filled before it is read
  file.data.reset(new std::uint8_t[size]);
  file.size = size;
  return file;
}

inline std::string TextOf(const FileBytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data.get()), bytes.size};
}
