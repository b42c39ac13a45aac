#include "posix_host.h"

// Windows has none of these; the cases that need them skip there first.

bool IsRoot() { return false; }
Owner UnprivilegedOwner() { return {}; }
bool SetOwner(const std::string& /*path*/, Owner /*owner*/) { return false; }
bool SetLinkOwner(const std::string& /*path*/, Owner /*owner*/) { return false; }
Owner OwnerOf(const std::string& /*path*/) { return {}; }
unsigned SetUmask(unsigned /*mask*/) { return 0; }
bool MakeFifo(const std::string& /*path*/) { return false; }
std::vector<int> EndingSignals() { return {}; }
bool SendSignal(int /*pid*/, int /*signal*/) { return false; }
