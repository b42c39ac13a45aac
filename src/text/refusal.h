#pragma once

#include <cstdarg>
#include <cstdio>

// Sets `fault`'s reason from a printf format and returns `result`, so that a refusal reads as
// one return; a reason too long for the fault's buffer is cut. Any record with a `reason` array
// of char serves as the fault.
template <typename Result, typename Fault>
Result Refuse(Result result, Fault& fault, const char* format, ...) // NOLINT(cert-dcl50-cpp)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// printf's own format, checked by the compiler.
template <typename Result, typename Fault>
Result Refuse(Result result, Fault& fault, const char* format, ...) { // NOLINT(cert-dcl50-cpp)
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(fault.reason, sizeof fault.reason, format, arguments);
  va_end(arguments);
  return result;
}
