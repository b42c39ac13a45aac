// Preloaded into a run of zandrel, makes its Nth fread, N from ZANDREL_SHORT_READ_AT, come up
// one item short, as a read from a file that shrank or a failing disk would.
// Asks glibc for RTLD_NEXT.
#define _GNU_SOURCE // NOLINT(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef size_t ReadFunction(void*, size_t, size_t, FILE*);

static size_t ShortenedCount(size_t count) {
  static unsigned long calls;
  const char* at = getenv("ZANDREL_SHORT_READ_AT");
  ++calls;
  return at != NULL && calls == strtoul(at, NULL, 10) && count > 0 ? count - 1 : count;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): glibc names them its own way
size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  ReadFunction* real = (ReadFunction*)dlsym(RTLD_NEXT, "fread");
  return real(buffer, size, ShortenedCount(count), stream);
}

// What fread becomes where the build fortifies calls of known buffer size.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's own name
size_t __fread_chk(void* buffer, size_t bufferSize, size_t size, size_t count, FILE* stream) {
  (void)bufferSize;
  return fread(buffer, size, count, stream);
}
