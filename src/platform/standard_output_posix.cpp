#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "platform/standard_output_steps.h"

namespace {

// Big enough for anything a program prints before its flush, so that no write to a closed
// pipe happens before the flush, which alone keeps SIGPIPE from ending the run. A terminal
// keeps its line buffering, so that each line shows as it is printed.
char gBuffer[1 << 16];
const bool gBuffered =
    isatty(fileno(stdout)) != 0 || std::setvbuf(stdout, gBuffer, _IOFBF, sizeof gBuffer) == 0;

} // namespace

// The writes go out with SIGPIPE blocked, and the one a write to a closed pipe raised is taken
// before it is let through again; one sent from outside meanwhile, or pending before, still
// takes effect once the mask is back.
int FlushStream(std::FILE* stream) {
  (void)gBuffered;
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &pipe, &before);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool waiting = sigismember(&pending, SIGPIPE) == 1;
  errno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
  const int error = failed ? (errno != 0 ? errno : EIO) : 0;
  if (error == EPIPE && !waiting) {
    const timespec none{};
    (void)sigtimedwait(&pipe, nullptr, &none);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return error;
}
