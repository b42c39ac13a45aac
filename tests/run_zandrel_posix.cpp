#include "run_zandrel.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posix_host.h"

namespace {

void BecomeUnprivileged() {
  if (!IsRoot()) {
    return;
  }
  const Owner nobody = UnprivilegedOwner();
  if (setgroups(0, nullptr) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0) {
    _exit(126);
  }
}

// Runs in the child between fork and exec.
[[noreturn]] void StartChild(const std::vector<std::string>& args, const RunOptions& options, int outPipe,
                             int errPipe) {
  dup2(outPipe, STDOUT_FILENO);
  dup2(errPipe, STDERR_FILENO);
  if (options.unprivileged) {
    BecomeUnprivileged();
  }
  if (options.fileSizeLimit >= 0) {
    // Ignored, the signal turns an oversized write into a failed one, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    const auto bytes = static_cast<rlim_t>(options.fileSizeLimit);
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  for (const std::string& setting : options.environment) {
    putenv(const_cast<char*>(setting.c_str()));
  }
  std::vector<char*> argv = {const_cast<char*>(options.executable.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execv(options.executable.c_str(), argv.data());
  _exit(127);
}

void ReadBoth(int outFd, int errFd, RunOutcome& outcome) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
}

} // namespace

RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options) {
  int out[2];
  int err[2];
  RunOutcome outcome;
  if (pipe(out) != 0 || pipe(err) != 0) {
    return outcome;
  }
  for (const int fd : {out[0], out[1], err[0], err[1]}) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  const pid_t child = fork();
  if (child == 0) {
    StartChild(args, options, out[1], err[1]);
  }
  close(out[1]);
  close(err[1]);
  ReadBoth(out[0], err[0], outcome);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}
