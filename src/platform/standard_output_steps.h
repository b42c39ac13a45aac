#pragma once

#include <cstdio>

// The flush of standard output as each system makes it; standard_output.cpp keeps the first
// failure. Nothing outside src/platform includes this header.

// Flushes `stream` and answers 0 where everything written to it arrived, else the errno of the
// failure. A closed pipe fails the flush with EPIPE and never ends the run by its signal.
int FlushStream(std::FILE* stream);
