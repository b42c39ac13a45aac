#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"

// The calls of each system that file_read.cpp and file_write.cpp make their policy of; each
// system has its own files behind this header, and nothing outside src/platform includes it.
// A step that fails answers false, or an outcome that says so, with `error` set to the errno
// that names the cause.

// --- Reading

// Opens the file at `path` for reading bytes unchanged; nullptr, with errno set, where it cannot.
std::FILE* OpenForReading(const char* path);

// The size of the open file, in 64 bits; -1, with errno set, for a stream that cannot seek
// and for a directory, which POSIX systems open for reading but whose end is no size.
std::int64_t SizeOfOpenFile(std::FILE* file);

// --- Writing

// The new file's name: a prefix, random letters and digits, a suffix.
inline constexpr char kNewFilePrefix[] = ".zandrel-";
inline constexpr std::size_t kRandomLength = 10;
inline constexpr char kNewFileSuffix[] = ".tmp";
inline constexpr std::size_t kNewFileNameLength =
    sizeof kNewFilePrefix - 1 + kRandomLength + sizeof kNewFileSuffix - 1;

// Where an output goes, as its system names it, what stood there, and the file open for
// writing it. Each system keeps one a slot, so that several outputs of a run can be written
// together (kMaxOutputsAtOnce, file_system.h).
struct Output;

enum class OutputKind {
  Missing,      // nothing there yet: made through a new file
  Regular,      // a file that may be written: replaced through a new file
  Direct,       // a device, a FIFO, a terminal or a descriptor: written as it stands, not flushed
  DanglingLink, // a symbolic link to nothing there: never written through, as cp refuses to
};

// How a step that makes or renames the new file went.
enum class Step {
  Done,
  Taken,   // the name is in use: another may do
  Refused, // the directory refused it for lack of permission: the old file in place may do
  Failed,
};

// Finds what `path` finally names, its symbolic links followed, and what is there; nullptr
// where nothing may be written there: a directory, a read-only file, a loop of links, a link
// in a sticky directory that the kernel's protected_symlinks rule would not follow (EACCES),
// a stream of a file (Windows).
// `slot` is below kMaxOutputsAtOnce; finding another output in it forgets the one before.
Output* FindOutput(std::size_t slot, const char* path, OutputKind& kind, int& error);
void ReleaseOutput(Output& output);

// While on, an ending signal (or console event) removes the new files, if there are any, before
// it ends the run by its usual action, and a file size limit fails a write rather than end the
// run; a signal ignored when it comes on stays ignored. Off gives every signal back the action
// it had.
void GuardWrite(bool on);

// While held, the ending signals wait; on release one that arrived meanwhile takes effect,
// which under the guard ends the run.
void HoldEndingSignals(bool hold);
bool EndingSignalArrived();

bool RandomBytes(unsigned char* bytes, std::size_t count, int& error);

// Creates the new file `name` beside the output, exclusively, never through a link, readable
// and writable by its owner only, and opens it for writing.
Step OpenNewFile(Output& output, const char* name, int& error);

// Opens a device, a FIFO or a descriptor's name as it stands, or through the descriptor.
bool OpenDirectOutput(Output& output, int& error);

// Opens the output itself, never creating it and never cutting it: for reading and writing
// where it may be read (`readable`), else for writing.
bool OpenOldFile(Output& output, bool& readable, int& error);
// Waits for, and takes, the advisory lock on the whole open file that every run writing it in
// place holds until it closes it (fcntl's record lock; LockFileEx on Windows).
bool LockOpenFile(Output& output, int& error);
bool MeasureOpenFile(Output& output, std::uint64_t& size, int& error);
// Reads up to `size` bytes from the start of the open file; `got` is fewer where it ended first.
bool ReadOpenFile(Output& output, std::uint8_t* bytes, std::size_t size, std::size_t& got, int& error);
bool RewindOpenFile(Output& output, int& error);
bool CutOpenFile(Output& output, std::uint64_t size, int& error);

bool WriteToOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, int& error);

// Gives the new file the old file's owner and mode, or those of any new file, as far as the
// user may and the system keeps them.
void TakeOldOwnerAndMode(Output& output);

bool FlushOpenFile(Output& output, int& error);
bool CloseOpenFile(Output& output, int& error);

// Renames the new file over the output, or else removes it.
Step RenameNewFile(const Output& output, int& error);
void RemoveNewFile(const Output& output);

// Puts the renamed name on disk where the system lets the directory be flushed.
bool FlushDirectory(const Output& output, int& error);
