#include "platform/file_start.h"

#include <cstdio>

#include "platform/file_steps.h"

std::size_t ReadFileStart(const char* path, std::uint8_t* bytes, std::size_t size) {
  std::FILE* file = OpenForReading(path);
  if (file == nullptr) {
    return 0;
  }
  const std::size_t read = std::fread(bytes, 1, size, file);
  std::fclose(file);
  return read;
}
