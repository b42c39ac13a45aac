#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Every name goes to Windows as UTF-16 through the wide calls; nothing outside src/platform
// includes this header.

// The longest path the wide calls take.
inline constexpr DWORD kMaxWidePath = 32768;

// The UTF-16 form of a UTF-8 path, made full and given the \\?\ prefix once it, or the name of
// a new file beside it, would pass the old limit of 260 characters (the prefix turns off the
// system's own handling of "." and "..", which the full path has done). False, with the last
// error set, where the path is no UTF-8 or too long.
bool WidePath(const char* path, wchar_t (&wide)[kMaxWidePath]);
