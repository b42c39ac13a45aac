#include "platform/file_steps.h"
#include "platform/file_system.h"

// How an output is written, the same on every system: the new file beside it, the old file in
// place only where the directory refuses the new one for lack of permission, devices directly.

namespace {

constexpr int kMaxNameAttempts = 100;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

WriteResult Fail(WriteResult result, int error, FileFault& fault) {
  fault.error = error;
  return result;
}

// How an open file is finished before it is closed.
enum class Finish { AsItIs, Flush, TakeOldModeAndFlush };

// Writes, finishes and closes the open file; the error of the first step that failed counts.
bool WriteOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, Finish finish, int& error) {
  bool done = WriteToOpenFile(output, bytes, size, error);
  if (done && finish == Finish::TakeOldModeAndFlush) {
    TakeOldOwnerAndMode(output);
  }
  if (done && finish != Finish::AsItIs) {
    done = FlushOpenFile(output, error);
  }
  int closeError = 0;
  const bool closed = CloseOpenFile(output, closeError);
  if (done && !closed) {
    error = closeError;
  }
  return done && closed;
}

// Never creates: an old file that vanished is not made again.
WriteResult WriteInPlace(Output& output, bool onDisk, const std::uint8_t* bytes, std::size_t size,
                         FileFault& fault) {
  int error = 0;
  if (!OpenOldFile(output, onDisk, error)) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  if (!WriteOpenFile(output, bytes, size, onDisk ? Finish::Flush : Finish::AsItIs, error)) {
    return Fail(WriteResult::CannotWrite, error, fault);
  }
  return WriteResult::Written;
}

bool PickNewFileName(char (&name)[kNewFileNameLength + 1], int& error) {
  unsigned char random[kRandomLength];
  if (!RandomBytes(random, sizeof random, error)) {
    return false;
  }
  char* next = name;
  for (const char c : kNewFilePrefix) {
    if (c != '\0') {
      *next++ = c;
    }
  }
  for (const unsigned char r : random) {
    *next++ = kLetters[r % (sizeof kLetters - 1)];
  }
  for (const char c : kNewFileSuffix) {
    *next++ = c;
  }
  return true;
}

// A name that is taken is tried again with another.
Step CreateNewFile(Output& output, int& error) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    char name[kNewFileNameLength + 1];
    if (!PickNewFileName(name, error)) {
      return Step::Failed;
    }
    const Step step = OpenNewFile(output, name, error);
    if (step != Step::Taken) {
      return step;
    }
  }
  return Step::Failed;
}

// What became of an attempt to replace the output through a new file.
enum class Replacement { Replaced, Failed, Refused };

Replacement Replace(Output& output, const std::uint8_t* bytes, std::size_t size, WriteResult& result,
                    FileFault& fault) {
  int error = 0;
  const Step created = CreateNewFile(output, error);
  if (created != Step::Done) {
    result = Fail(WriteResult::CannotCreate, error, fault);
    return created == Step::Refused ? Replacement::Refused : Replacement::Failed;
  }
  if (!WriteOpenFile(output, bytes, size, Finish::TakeOldModeAndFlush, error)) {
    RemoveNewFile(output);
    result = Fail(WriteResult::CannotWrite, error, fault);
    return Replacement::Failed;
  }
  const Step renamed = RenameNewFile(output, error);
  if (renamed == Step::Done) {
    result = WriteResult::Written;
    return Replacement::Replaced;
  }
  result = Fail(WriteResult::CannotWrite, error, fault);
  return renamed == Step::Refused ? Replacement::Refused : Replacement::Failed;
}

WriteResult WriteFound(Output& output, OutputKind kind, const std::uint8_t* bytes, std::size_t size,
                       FileFault& fault) {
  if (kind == OutputKind::Direct) {
    return WriteInPlace(output, false, bytes, size, fault);
  }
  GuardNewFile(true);
  WriteResult result = WriteResult::CannotCreate;
  const Replacement replacement = Replace(output, bytes, size, result, fault);
  GuardNewFile(false);
  if (replacement == Replacement::Refused && kind == OutputKind::Regular) {
    // A directory that takes no new files, or another user's file in a sticky directory.
    return WriteInPlace(output, true, bytes, size, fault);
  }
  return result;
}

} // namespace

WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  OutputKind kind = OutputKind::Missing;
  int error = 0;
  Output* output = FindOutput(path, kind, error);
  if (output == nullptr) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  const WriteResult result = WriteFound(*output, kind, bytes, size, fault);
  ReleaseOutput(*output);
  return result;
}
