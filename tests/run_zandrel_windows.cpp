#include "run_zandrel.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

namespace {

constexpr int kStartAttempts = 5;

// Arguments are UTF-8 here and UTF-16 to the system, so that any name reaches the program.
std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Quotes one argument the way the C runtime of the child splits its command line again.
std::string Quoted(const std::string& arg) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only before a quote.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::string CommandLine(const std::vector<std::string>& args, const RunOptions& options) {
  std::string line = Quoted(options.executable);
  if (!options.commandLine.empty()) {
    return line + " " + options.commandLine;
  }
  for (const std::string& arg : args) {
    line += " " + Quoted(arg);
  }
  return line;
}

std::string ReadAll(HANDLE pipe) {
  std::string all;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    all.append(buffer, got);
  }
  CloseHandle(pipe);
  return all;
}

bool MakePipe(HANDLE& readEnd, HANDLE& writeEnd) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreatePipe(&readEnd, &writeEnd, &inherited, 0) != 0 &&
         SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0) != 0;
}

} // namespace

RunOutcome RunZandrel(const std::vector<std::string>& args, const RunOptions& options) {
  RunOutcome outcome;
  if (options.unprivileged || options.fileSizeLimit >= 0 || options.addressSpaceLimit >= 0 ||
      !options.environment.empty() || !options.wrapper.empty() || !options.ignoredSignals.empty() ||
      !options.groups.empty() || !options.standardOutput.empty()) {
    ADD_FAILURE() << "users, limits, environments, wrappers, signals and standard output files "
                     "are only set up on POSIX hosts";
    return outcome;
  }
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
    return outcome;
  }
  if (options.closedStandardOutput) {
    CloseHandle(outRead);
    outRead = nullptr;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  std::wstring line = Wide(CommandLine(args, options));
  // wine, busy with many tests at once, now and then fails to start a program, and at once
  // starts it the next time.
  bool started = false;
  DWORD startError = 0;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    started = CreateProcessW(Wide(options.executable).c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process) != 0;
    startError = started ? 0 : GetLastError();
    if (!started) {
      Sleep(100);
    }
  }
  EXPECT_TRUE(started) << options.executable << " did not start: error " << startError;
  CloseHandle(outWrite);
  CloseHandle(errWrite);

  // The program writes a line or two, far less than a pipe holds, so reading one pipe to its
  // end before the other cannot leave the child waiting.
  outcome.out = outRead != nullptr ? ReadAll(outRead) : "";
  outcome.err = ReadAll(errRead);
  if (!started) {
    return outcome;
  }
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &status) != 0) {
    outcome.status = static_cast<int>(status);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}

StartedRun StartZandrel(const std::vector<std::string>& /*args*/, const RunOptions& /*options*/) {
  ADD_FAILURE() << "runs that go on while the test acts are only started on POSIX hosts";
  return {};
}

RunOutcome FinishZandrel(StartedRun& /*run*/) { return {}; }
