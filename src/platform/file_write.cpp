#include <cerrno>
#include <memory>
#include <new>

#include "platform/file_steps.h"
#include "platform/file_system.h"

// How an output is written, the same on every system: the new file beside it, the old file in
// place only where the directory refuses the new one for lack of permission, devices directly.

namespace {

constexpr int kMaxNameAttempts = 100;
// The largest old file written in place, whose bytes are kept meanwhile to be put back.
constexpr std::uint64_t kMaxOldFileKept = std::uint64_t{64} << 20;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

WriteResult Fail(WriteResult result, int error, FileFault& fault) {
  fault.error = error;
  return result;
}

// How an open file is finished before it is closed.
enum class Finish { AsItIs, TakeOldModeAndFlush };

// Writes, finishes and closes the open file; the error of the first step that failed counts.
bool WriteOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, Finish finish, int& error) {
  bool done = WriteToOpenFile(output, bytes, size, error);
  if (done && finish == Finish::TakeOldModeAndFlush) {
    TakeOldOwnerAndMode(output);
    done = FlushOpenFile(output, error);
  }
  int closeError = 0;
  const bool closed = CloseOpenFile(output, closeError);
  if (done && !closed) {
    error = closeError;
  }
  return done && closed;
}

WriteResult WriteDirectly(Output& output, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  int error = 0;
  if (!OpenDirectOutput(output, error)) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  if (!WriteOpenFile(output, bytes, size, Finish::AsItIs, error)) {
    return Fail(WriteResult::CannotWrite, error, fault);
  }
  return WriteResult::Written;
}

// What the old file held, kept to be written back where writing it in place fails.
struct OldFile {
  std::unique_ptr<std::uint8_t[]> bytes; // null where the file may not be read
  std::uint64_t size = 0;
};

// A file that may not be read is written without a copy; one too large to keep is refused.
// One that another writer, which takes no lock, cut shorter meanwhile is kept as it now is.
bool KeepOldFile(Output& output, bool readable, OldFile& old, int& error) {
  if (!readable) {
    return true;
  }
  if (!MeasureOpenFile(output, old.size, error)) {
    return false;
  }
  if (old.size > kMaxOldFileKept) {
    error = EFBIG;
    return false;
  }
  const auto size = static_cast<std::size_t>(old.size);
  old.bytes.reset(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]);
  if (old.bytes == nullptr) {
    error = ENOMEM;
    return false;
  }
  std::size_t got = 0;
  if (!ReadOpenFile(output, old.bytes.get(), size, got, error)) {
    old.bytes.reset();
    return false;
  }
  old.size = got;
  return true;
}

// As far as it can: each step is tried even where one before it failed part-way.
void PutBack(Output& output, const OldFile& old) {
  int ignored = 0;
  if (!RewindOpenFile(output, ignored)) {
    return;
  }
  (void)WriteToOpenFile(output, old.bytes.get(), static_cast<std::size_t>(old.size), ignored);
  (void)CutOpenFile(output, old.size, ignored);
  (void)FlushOpenFile(output, ignored);
}

// Writes over the old bytes, then cuts the file to the new length and flushes it; where any
// step fails, or an ending signal arrives meanwhile, the old bytes and length go back. Never
// creates: an old file that vanished is not made again. The file is locked from before its
// old bytes are read until it is closed, so that runs at once onto it take turns.
WriteResult WriteInPlace(Output& output, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  int error = 0;
  bool readable = false;
  if (!OpenOldFile(output, readable, error)) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  OldFile old;
  if (!LockOpenFile(output, error) || !KeepOldFile(output, readable, old, error)) {
    int ignored = 0;
    (void)CloseOpenFile(output, ignored);
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  HoldEndingSignals(true);
  const bool done = WriteToOpenFile(output, bytes, size, error) && CutOpenFile(output, size, error) &&
                    FlushOpenFile(output, error);
  const bool interrupted = EndingSignalArrived();
  if ((!done || interrupted) && old.bytes != nullptr) {
    PutBack(output, old);
  }
  int closeError = 0;
  const bool closed = CloseOpenFile(output, closeError);
  HoldEndingSignals(false); // where a signal arrived, the run ends here
  if (interrupted) {
    return Fail(WriteResult::CannotWrite, EINTR, fault);
  }
  if (!done || !closed) {
    return Fail(WriteResult::CannotWrite, done ? closeError : error, fault);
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
    result =
        FlushDirectory(output, error) ? WriteResult::Written : Fail(WriteResult::CannotWrite, error, fault);
    return Replacement::Replaced;
  }
  result = Fail(WriteResult::CannotWrite, error, fault);
  return renamed == Step::Refused ? Replacement::Refused : Replacement::Failed;
}

WriteResult WriteGuarded(Output& output, OutputKind kind, const std::uint8_t* bytes, std::size_t size,
                         FileFault& fault) {
  if (kind == OutputKind::Direct) {
    return WriteDirectly(output, bytes, size, fault);
  }
  WriteResult result = WriteResult::CannotCreate;
  const Replacement replacement = Replace(output, bytes, size, result, fault);
  if (replacement == Replacement::Refused && kind == OutputKind::Regular) {
    // A directory that takes no new files, or another user's file in a sticky directory.
    return WriteInPlace(output, bytes, size, fault);
  }
  return result;
}

WriteResult WriteFound(Output& output, OutputKind kind, const std::uint8_t* bytes, std::size_t size,
                       FileFault& fault) {
  GuardWrite(true);
  const WriteResult result = WriteGuarded(output, kind, bytes, size, fault);
  GuardWrite(false);
  return result;
}

// An output of several, as far as it has been taken.
struct Together {
  Output* output = nullptr;
  OutputKind kind = OutputKind::Missing;
  bool staged = false;  // its new file is written, flushed and closed, waiting to be renamed
  bool open = false;    // a device or FIFO opened, waiting to be written
  bool renamed = false; // its new file took the output's name
};

// Finds the output and writes its new file; one that can only be written where it stands is
// left for after the renames.
WriteResult Stage(std::size_t slot, const OutputFile& file, Together& together, FileFault& fault) {
  int error = 0;
  together.output = FindOutput(slot, file.path, together.kind, error);
  if (together.output == nullptr) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  if (together.kind == OutputKind::DanglingLink) {
    fault.trouble = FileTrouble::DanglingLink;
    return WriteResult::CannotCreate;
  }
  if (together.kind == OutputKind::Direct) {
    // Opened now, so that one that cannot be (a directory) fails before any output is written.
    if (!OpenDirectOutput(*together.output, error)) {
      return Fail(WriteResult::CannotCreate, error, fault);
    }
    together.open = true;
    return WriteResult::Written;
  }
  const Step created = CreateNewFile(*together.output, error);
  if (created == Step::Refused && together.kind == OutputKind::Regular) {
    return WriteResult::Written; // written in place, after the renames
  }
  if (created != Step::Done) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  if (!WriteOpenFile(*together.output, file.bytes, file.size, Finish::TakeOldModeAndFlush, error)) {
    RemoveNewFile(*together.output);
    return Fail(WriteResult::CannotWrite, error, fault);
  }
  together.staged = true;
  return WriteResult::Written;
}

// Renames the new file over the output; where the directory refuses that for lack of
// permission, the new file is gone and the old one is left to be written in place.
WriteResult Rename(Together& together, FileFault& fault) {
  int error = 0;
  together.staged = false;
  const Step renamed = RenameNewFile(*together.output, error);
  if (renamed == Step::Refused && together.kind == OutputKind::Regular) {
    return WriteResult::Written;
  }
  if (renamed != Step::Done || !FlushDirectory(*together.output, error)) {
    return Fail(WriteResult::CannotWrite, error, fault);
  }
  together.renamed = true;
  return WriteResult::Written;
}

// A device or a FIFO opened before, or an old file in place.
WriteResult PutWhereItStands(const OutputFile& file, Together& together, FileFault& fault) {
  if (!together.open) {
    return WriteInPlace(*together.output, file.bytes, file.size, fault);
  }
  together.open = false;
  int error = 0;
  return WriteOpenFile(*together.output, file.bytes, file.size, Finish::AsItIs, error)
             ? WriteResult::Written
             : Fail(WriteResult::CannotWrite, error, fault);
}

// Every new file is renamed before any output is written where it stands.
WriteResult PutAllInPlace(const OutputFile* outputs, Together* together, std::size_t count,
                          std::size_t& failed, FileFault& fault) {
  for (std::size_t i = 0; i < count; ++i) {
    if (together[i].staged) {
      const WriteResult result = Rename(together[i], fault);
      if (result != WriteResult::Written) {
        failed = i;
        return result;
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!together[i].renamed) {
      const WriteResult result = PutWhereItStands(outputs[i], together[i], fault);
      if (result != WriteResult::Written) {
        failed = i;
        return result;
      }
    }
  }
  return WriteResult::Written;
}

WriteResult WriteTogether(const OutputFile* outputs, Together* together, std::size_t count,
                          std::size_t& failed, FileFault& fault) {
  for (std::size_t i = 0; i < count; ++i) {
    const WriteResult result = Stage(i, outputs[i], together[i], fault);
    if (result != WriteResult::Written) {
      failed = i;
      return result;
    }
  }
  return PutAllInPlace(outputs, together, count, failed, fault);
}

} // namespace

WriteResult WriteFilesTogether(const OutputFile* outputs, std::size_t count, std::size_t& failed,
                               FileFault& fault) {
  failed = 0;
  if (count > kMaxOutputsAtOnce) {
    return Fail(WriteResult::CannotCreate, E2BIG, fault);
  }
  Together together[kMaxOutputsAtOnce];
  GuardWrite(true);
  const WriteResult result = WriteTogether(outputs, together, count, failed, fault);
  for (std::size_t i = 0; i < count; ++i) {
    if (together[i].staged) {
      RemoveNewFile(*together[i].output); // a later one failed
    }
    if (together[i].open) {
      int ignored = 0;
      (void)CloseOpenFile(*together[i].output, ignored);
    }
    if (together[i].output != nullptr) {
      ReleaseOutput(*together[i].output);
    }
  }
  GuardWrite(false);
  return result;
}

WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault) {
  OutputKind kind = OutputKind::Missing;
  int error = 0;
  Output* output = FindOutput(0, path, kind, error);
  if (output == nullptr) {
    return Fail(WriteResult::CannotCreate, error, fault);
  }
  if (kind == OutputKind::DanglingLink) {
    ReleaseOutput(*output);
    fault.trouble = FileTrouble::DanglingLink;
    return WriteResult::CannotCreate;
  }
  const WriteResult result = WriteFound(*output, kind, bytes, size, fault);
  ReleaseOutput(*output);
  return result;
}
