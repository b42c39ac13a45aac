#pragma once

#include <cstdio>

// What the programs need of their system's console. Text is UTF-8 on every system; each
// system has a file of its own behind this header.

// The program's arguments as UTF-8, whatever form the system hands them over in. Where the
// system's own split of the command line does not agree with the C runtime's on how many
// arguments there are, the runtime's `argv` is taken as it stands, in the system's code page
// (Windows), and `fellBack` says so, for the program to tell the user.
char** Utf8Arguments(int argc, char** argv, bool& fellBack);

// Prints like std::fprintf, so that a console shows every character of the text, where it can.
// A printf-style list, which the compiler checks against the format.
void Print(std::FILE* stream, const char* format, ...) // NOLINT(cert-dcl50-cpp)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Flushes standard output and answers 0 where everything written to it arrived, else the
// errno of the first failure, as for a full disk or a closed pipe, every time it is asked again.
int FlushStandardOutput();
