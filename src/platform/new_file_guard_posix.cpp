#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/output_posix.h"

// The new files, and the signals that must not leave them behind: while the outputs are
// written, every signal whose usual action ends the run from outside removes each new file
// there is, and then ends the run by its usual action.

namespace {

constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};
constexpr std::size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Read by the signal handler, so only plain data of fixed size: one new file an output's slot.
volatile std::sig_atomic_t gNewFileExists[kMaxOutputsAtOnce] = {};
int gNewFileDirectory[kMaxOutputsAtOnce] = {};
char gNewFileName[kMaxOutputsAtOnce][kNewFileNameLength + 1] = {};

struct SignalState {
  struct sigaction ending[kEndingCount];
  struct sigaction fileSizeLimit;
};

SignalState gSaved{};
sigset_t gHeldMask; // the mask before the ending signals were held

extern "C" void RemoveNewFileAndEnd(int number) {
  for (std::size_t slot = 0; slot < kMaxOutputsAtOnce; ++slot) {
    if (gNewFileExists[slot] != 0) {
      unlinkat(gNewFileDirectory[slot], gNewFileName[slot], 0);
    }
  }
  std::signal(number, SIG_DFL);
  std::raise(number); // delivered, by its default action, once this handler returns
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

// Answers the mask before, which UnblockEndingSignals puts back as it was.
sigset_t BlockEndingSignals() {
  const sigset_t set = EndingSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &set, &before);
  return before;
}

void UnblockEndingSignals(const sigset_t& before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

// The ending signals are caught unless the run was started with them ignored, and a file
// size limit fails the write instead of ending the run.
void CatchSignals(SignalState& saved) {
  struct sigaction remove {};
  remove.sa_handler = RemoveNewFileAndEnd;
  sigfillset(&remove.sa_mask);
  for (std::size_t i = 0; i < kEndingCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &saved.ending[i]);
    if (saved.ending[i].sa_handler != SIG_IGN) {
      sigaction(kEndingSignals[i], &remove, nullptr);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved.fileSizeLimit);
}

void RestoreSignals(const SignalState& saved) {
  for (std::size_t i = 0; i < kEndingCount; ++i) {
    sigaction(kEndingSignals[i], &saved.ending[i], nullptr);
  }
  sigaction(SIGXFSZ, &saved.fileSizeLimit, nullptr);
}

// Gives the new file the old one's name, or removes it; either way it is no longer ours to
// remove. Answers whether it was renamed, with errno set where not.
bool RenameOrRemove(const Output& to, bool rename) {
  const sigset_t before = BlockEndingSignals();
  const char* newName = gNewFileName[to.slot];
  const bool renamed = rename && renameat(to.directory, newName, to.directory, to.name) == 0;
  const int error = errno;
  if (!renamed) {
    unlinkat(to.directory, newName, 0);
  }
  gNewFileExists[to.slot] = 0;
  UnblockEndingSignals(before);
  errno = error;
  return renamed;
}

bool IsRefusal(int error) { return error == EACCES || error == EPERM; }

} // namespace

void GuardWrite(bool on) {
  if (on) {
    CatchSignals(gSaved);
  } else {
    RestoreSignals(gSaved);
  }
}

void HoldEndingSignals(bool hold) {
  if (hold) {
    gHeldMask = BlockEndingSignals();
  } else {
    UnblockEndingSignals(gHeldMask);
  }
}

// One ignored at start counts for nothing: only a tracer sees it, which keeps it pending.
bool EndingSignalArrived() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (std::size_t i = 0; i < kEndingCount; ++i) {
    if (sigismember(&pending, kEndingSignals[i]) == 1 && gSaved.ending[i].sa_handler != SIG_IGN) {
      return true;
    }
  }
  return false;
}

Step OpenNewFile(Output& output, const char* name, int& error) {
  char* newName = gNewFileName[output.slot];
  std::memcpy(newName, name, kNewFileNameLength + 1);
  const sigset_t before = BlockEndingSignals();
  const int fd =
      openat(output.directory, newName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  error = errno;
  if (fd >= 0) {
    gNewFileDirectory[output.slot] = output.directory;
    gNewFileExists[output.slot] = 1;
  }
  UnblockEndingSignals(before);
  if (fd >= 0) {
    output.file = fd;
    return Step::Done;
  }
  return error == EEXIST ? Step::Taken : IsRefusal(error) ? Step::Refused : Step::Failed;
}

Step RenameNewFile(const Output& output, int& error) {
  if (RenameOrRemove(output, true)) {
    return Step::Done;
  }
  error = errno;
  return IsRefusal(error) ? Step::Refused : Step::Failed;
}

void RemoveNewFile(const Output& output) { RenameOrRemove(output, false); }
