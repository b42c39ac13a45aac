#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

// What the tests need of a POSIX host beyond std::filesystem: users, owners, the umask and
// FIFOs. Elsewhere each of these answers failure; the cases that need them skip there first.

#ifdef _WIN32
#define SKIP_WITHOUT_POSIX(what) GTEST_SKIP() << "needs a POSIX host: " << (what)
#else
#define SKIP_WITHOUT_POSIX(what) static_cast<void>(0)
#endif

struct Owner {
  unsigned uid = 0;
  unsigned gid = 0;
};

bool IsRoot();

// The user that unprivileged runs take: nobody where the tests run as root, else the user itself.
Owner UnprivilegedOwner();

bool SetOwner(const std::string& path, Owner owner);
// Of a symbolic link itself, never of what it leads to.
bool SetLinkOwner(const std::string& path, Owner owner);
Owner OwnerOf(const std::string& path);

// Sets the process umask and answers the one before.
unsigned SetUmask(unsigned mask);

bool MakeFifo(const std::string& path);

// The signals whose usual action ends a run from outside: HUP, INT, QUIT, TERM, ALRM, USR1,
// USR2, PIPE, XCPU, VTALRM and PROF.
std::vector<int> EndingSignals();
bool SendSignal(int pid, int signal);
