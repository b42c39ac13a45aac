#include "command_line/order_option.h"

#include <cstring>

#include "command_line/program.h"

bool IsPackOrder(const char* given) {
  if (given == nullptr || std::strcmp(given, "own") == 0) {
    return false;
  }
  if (std::strcmp(given, "pack") == 0) {
    return true;
  }
  FailUsage("--order takes own or pack, not", given);
}
