#include "posix_host.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr unsigned kNobody = 65534;
}

bool IsRoot() { return geteuid() == 0; }

Owner UnprivilegedOwner() { return IsRoot() ? Owner{kNobody, kNobody} : Owner{geteuid(), getegid()}; }

bool SetOwner(const std::string& path, Owner owner) { return chown(path.c_str(), owner.uid, owner.gid) == 0; }

bool SetLinkOwner(const std::string& path, Owner owner) {
  return lchown(path.c_str(), owner.uid, owner.gid) == 0;
}

Owner OwnerOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return {~0u, ~0u};
  }
  return {status.st_uid, status.st_gid};
}

unsigned SetUmask(unsigned mask) { return umask(static_cast<mode_t>(mask)); }

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

std::vector<int> EndingSignals() {
  return {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};
}

bool SendSignal(int pid, int signal) { return kill(pid, signal) == 0; }
