#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
// writing it. One at a time: each system keeps its one.
struct Output;

enum class OutputKind {
  Missing, // nothing there yet: made through a new file
  Regular, // a file that may be written: replaced through a new file
  Direct,  // a device, a FIFO or a terminal: written as it stands, not flushed
};

// How a step that makes or renames the new file went.
enum class Step {
  Done,
  Taken,   // the name is in use: another may do
  Refused, // the directory refused it for lack of permission: the old file in place may do
  Failed,
};

// Finds what `path` finally names, its symbolic links followed, and what is there; nullptr
// where nothing may be written there: a directory, a read-only file, a loop of links.
Output* FindOutput(const char* path, OutputKind& kind, int& error);
void ReleaseOutput(Output& output);

// While on, an interrupt of the run removes the new file before it ends the run, and a file
// size limit fails a write rather than end the run.
void GuardNewFile(bool on);

bool RandomBytes(unsigned char* bytes, std::size_t count, int& error);

// Creates the new file `name` beside the output, exclusively, never through a link, readable
// and writable by its owner only, and opens it for writing.
Step OpenNewFile(Output& output, const char* name, int& error);

// Opens the output itself for writing, never creating it; `truncate` for a file on disk.
bool OpenOldFile(Output& output, bool truncate, int& error);

bool WriteToOpenFile(Output& output, const std::uint8_t* bytes, std::size_t size, int& error);

// Gives the new file the old file's owner and mode, or those of any new file, as far as the
// user may and the system keeps them.
void TakeOldOwnerAndMode(Output& output);

bool FlushOpenFile(Output& output, int& error);
bool CloseOpenFile(Output& output, int& error);

// Renames the new file over the output, or else removes it.
Step RenameNewFile(const Output& output, int& error);
void RemoveNewFile(const Output& output);
