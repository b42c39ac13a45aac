#pragma once

#include <string>

// A path or an argument as a message may show it: as it stands, unless it holds a control
// character (a newline, an escape), which would break the line or reach the terminal as a
// command. Then it is quoted as ls and cp quote such names, for a POSIX shell to read back:
// 'a'$'\n''b', each control character written as \n, \t and the like, or in octal.
std::string Quoted(const char* text);
