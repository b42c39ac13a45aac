/*
 * Reports each run as skipped, without calling the job.
 */
#include "memory_limit.h"

LimitedRun RunWithMemoryLimit(std::size_t /*extraBytes*/, int (* /*job*/)()) {
  return {false, -1, "Windows has no fork and no limit on a process's address space to set"};
}
