#include "platform/console.h"

#include <cstdarg>

// The system passes bytes, and terminals take UTF-8 as it is.

char** Utf8Arguments(int /*argc*/, char** argv, bool& fellBack) {
  fellBack = false;
  return argv;
}

void Print(std::FILE* stream, const char* format, ...) { // NOLINT(cert-dcl50-cpp): see the header
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stream, format, arguments);
  va_end(arguments);
}
