// Preloaded into a run, makes every malloc of exactly ZANDREL_FAIL_MALLOC_OF bytes fail, as
// one does where memory runs out; glibc's allocator serves every other.
#include <errno.h>
#include <stddef.h>
#include <stdlib.h>

// glibc's own malloc, which the one here stands in front of.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): glibc's own name
void* __libc_malloc(size_t size);

void* malloc(size_t size) {
  const char* failing = getenv("ZANDREL_FAIL_MALLOC_OF");
  if (failing != NULL && size == strtoul(failing, NULL, 10)) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}
