#include "platform/console.h"
#include "platform/standard_output_steps.h"

// The first failure is kept: once a flush has failed, the stream's error stays set and the
// bytes are gone, so a later flush would find nothing to fail on and no errno to tell why.
int FlushStandardOutput() {
  static int first = 0;
  const int error = FlushStream(stdout);
  if (error != 0 && first == 0) {
    first = error;
  }
  return error != 0 ? first : 0;
}
