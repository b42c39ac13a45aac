/*
 * Forks a child, caps its address space at the parent's size plus the allowance, runs the job
 * there and passes the result back as the exit status. The size is measured before the fork. Where
 * any of this cannot be done, the run comes back as not made, with a reason.
 */
#include "memory_limit.h"

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The size of this process's address space now, from Linux's /proc; 0 where it is unknown.
std::size_t AddressSpace() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) {
    return 0;
  }
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, statm) != nullptr;
  std::fclose(statm);
  // The first number in statm is the total size in pages.
  const unsigned long pages = read ? std::strtoul(line, nullptr, 10) : 0;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

LimitedRun RunWithMemoryLimit(std::size_t extraBytes, int (*job)()) {
  if (kSanitized) {
    return {false, -1, "the sanitizers reserve far more address space than any limit would leave"};
  }
  const std::size_t now = AddressSpace();
  if (now == 0) {
    return {false, -1, "the size of the address space cannot be read from /proc/self/statm"};
  }
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit = {now + extraBytes, now + extraBytes};
    // Job results are cut to 0 to 127, which keeps 0xFF for a limit that could not be set.
    _exit(setrlimit(RLIMIT_AS, &limit) == 0 ? job() & 0x7F : 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    return {false, -1, "no child process could be started"};
  }
  // Death by a signal gives 0x100 or more, beyond any exit status.
  return {true, WIFEXITED(status) ? WEXITSTATUS(status) : 0x100 + WTERMSIG(status), ""};
}
