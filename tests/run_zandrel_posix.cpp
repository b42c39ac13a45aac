#include "run_zandrel.h"

#include <algorithm>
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

// Everything the child needs, made before the fork: between fork and exec a process of
// several threads may only make calls that take no locks.
struct Launch {
  std::vector<std::string> words;
  std::vector<char*> argv;
  std::vector<std::string> settings;
  std::vector<char*> envp;
  Owner owner = UnprivilegedOwner();
  std::vector<gid_t> groups;
  std::vector<int> endingSignals = EndingSignals();
};

void Prepare(const std::vector<std::string>& args, const RunOptions& options, Launch& launch) {
  launch.words = options.wrapper;
  launch.words.push_back(options.executable);
  launch.words.insert(launch.words.end(), args.begin(), args.end());
  for (std::string& word : launch.words) {
    launch.argv.push_back(word.data());
  }
  launch.argv.push_back(nullptr);
  for (char** setting = environ; *setting != nullptr; ++setting) {
    launch.settings.emplace_back(*setting);
  }
  launch.settings.insert(launch.settings.end(), options.environment.begin(), options.environment.end());
  for (std::string& setting : launch.settings) {
    launch.envp.push_back(setting.data());
  }
  launch.envp.push_back(nullptr);
  launch.groups.assign(options.groups.begin(), options.groups.end());
}

void BecomeUnprivileged(Owner nobody, const std::vector<gid_t>& groups) {
  if (!IsRoot()) {
    return;
  }
  if (setgroups(groups.size(), groups.data()) != 0 || setgid(nobody.gid) != 0 || setuid(nobody.uid) != 0) {
    _exit(126);
  }
}

// Runs in the child between fork and exec.
[[noreturn]] void StartChild(const Launch& launch, const RunOptions& options, int outPipe, int errPipe) {
  if (!options.standardOutput.empty()) {
    const int file = open(options.standardOutput.c_str(), O_WRONLY);
    if (file < 0) {
      _exit(125);
    }
    outPipe = file;
  }
  int closed[2];
  if (options.closedStandardOutput) {
    if (pipe(closed) != 0) {
      _exit(125);
    }
    close(closed[0]);
    outPipe = closed[1];
  }
  dup2(outPipe, STDOUT_FILENO);
  dup2(errPipe, STDERR_FILENO);
  if (options.unprivileged) {
    BecomeUnprivileged(launch.owner, launch.groups);
  }
  // As from an interactive shell, whatever the test runner ignores or blocks.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (const int signal : launch.endingSignals) {
    sigaction(signal, &action, nullptr);
  }
  action.sa_handler = SIG_IGN;
  for (const int signal : options.ignoredSignals) {
    sigaction(signal, &action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Ignored, the signal turns an oversized write into a failed one, as a full disk does.
  action.sa_handler = options.ignoreFileSizeSignal && options.fileSizeLimit >= 0 ? SIG_IGN : SIG_DFL;
  sigaction(SIGXFSZ, &action, nullptr);
  if (options.fileSizeLimit >= 0) {
    const auto bytes = static_cast<rlim_t>(options.fileSizeLimit);
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.addressSpaceLimit >= 0) {
    const auto bytes = static_cast<rlim_t>(options.addressSpaceLimit);
    const rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  }
  execve(launch.argv[0], launch.argv.data(), launch.envp.data());
  _exit(127);
}

// A wrapper is looked for on PATH, as a shell would.
std::string Located(const std::string& command) {
  if (command.find('/') != std::string::npos) {
    return command;
  }
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    const std::size_t end = std::min(directories.find(':', start), directories.size());
    std::string candidate = directories.substr(start, end - start) + "/" + command;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return command;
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

StartedRun StartZandrel(const std::vector<std::string>& args, const RunOptions& options) {
  RunOptions located = options;
  if (!located.wrapper.empty()) {
    located.wrapper.front() = Located(located.wrapper.front());
  }
  Launch launch;
  Prepare(args, located, launch);
  int out[2];
  int err[2];
  StartedRun run;
  // Made close-on-exec at once, so that a run started meanwhile on another thread holds none.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    StartChild(launch, located, out[1], err[1]);
  }
  close(out[1]);
  close(err[1]);
  run.pid = child;
  run.out = out[0];
  run.err = err[0];
  return run;
}

RunOutcome FinishZandrel(StartedRun& run) {
  RunOutcome outcome;
  ReadBoth(run.out, run.err, outcome);
  int status = 0;
  if (run.pid > 0 && waitpid(run.pid, &status, 0) == run.pid) {
    if (WIFEXITED(status)) {
      outcome.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      outcome.signal = WTERMSIG(status);
    }
  }
  run = StartedRun{};
  return outcome;
}

RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options) {
  StartedRun run = StartZandrel(args, options);
  return FinishZandrel(run);
}
