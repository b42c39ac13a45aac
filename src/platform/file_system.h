#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_fault.h"

// The file steps every program here shares. Paths are UTF-8 on every system. The policy of
// each step is in file_read.cpp and file_write.cpp; each system's calls are behind file_steps.h.

// An outcome that is dropped is a failure that goes unreported, so the compiler warns of it.
// (clang-format 14 takes the attribute for the start of a braced initialiser.)
// clang-format off
enum class [[nodiscard]] ReadResult { Read, CannotOpen, WrongSize, CannotRead };

enum class [[nodiscard]] WriteResult { Written, CannotCreate, CannotWrite };
// clang-format on

// Each read opens the file, measures it in 64 bits and, where the size is one the caller
// takes, reads all of it in one piece and closes it again. CannotOpen: `fault.error` says
// why. WrongSize: nothing was read; `fault.size` holds the size found, or -1 with
// `fault.error` where it could not be measured (a pipe; a directory, which POSIX systems open).
// CannotRead: the file came up short after it was measured, `fault.error` 0 where it simply
// ended early, or it went on past that size (`fault.trouble` ChangedWhileRead). The buffer
// is untouched unless the outcome is Read or CannotRead.

// Reads a file of exactly `size` bytes into `bytes`.
ReadResult ReadFileOfSize(const char* path, std::uint8_t* bytes, std::size_t size, FileFault& fault);

// Reads a file of at most `limit` bytes into `bytes`, which then holds exactly the file. A
// pipe, a FIFO or a device has no size to measure, so it is read to its end instead; one that
// goes on past the limit is WrongSize with `fault.error` EFBIG.
ReadResult ReadWholeFile(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                         FileFault& fault);

// Makes `size` bytes the whole content of the file at `path`.
//
// A regular file is replaced through a new file beside the one the path finally names (its
// symbolic links followed): created exclusively under a random name, readable by its owner
// only, written, given the old file's owner and mode (or those of any new file), flushed to
// disk and renamed over the old one. So on any failure, or when the run is interrupted, the
// path keeps its old bytes and no new file is left behind. Only where the directory refuses a
// new file, or the rename, for lack of permission is an existing writable file written in
// place. Devices and FIFOs are written directly. doc/output.md tells the whole story.
//
// CannotCreate: the output could be neither created nor opened, or may not be written; it is
// unchanged. CannotWrite: a write, the flush, the close or the rename failed. `fault.error`
// holds the system's error number of the step that failed.
WriteResult WriteFileSafely(const char* path, const std::uint8_t* bytes, std::size_t size, FileFault& fault);

// One output of a run that writes several.
struct OutputFile {
  const char* path;
  const std::uint8_t* bytes;
  std::size_t size;
};

// The most outputs written together.
inline constexpr std::size_t kMaxOutputsAtOnce = 5;

// Writes all the outputs or none: each regular file as WriteFileSafely writes it, through a new
// file beside it, but every new file is written and flushed before the first is renamed into
// place, so that on any failure until then each new file is removed and no output is created
// or changed. Outputs that cannot be made through a new file (a device, a FIFO, a file in a
// directory that refuses new files) are written after the renames, as WriteFileSafely would;
// a device or a FIFO is opened before the first rename, so that one that cannot be fails first.
// `failed` is the index of the output that failed; the rest is as for WriteFileSafely. More
// than kMaxOutputsAtOnce outputs are CannotCreate (E2BIG) with nothing written.
WriteResult WriteFilesTogether(const OutputFile* outputs, std::size_t count, std::size_t& failed,
                               FileFault& fault);

// Whether both paths name one existing file, whatever the names: the same device and inode,
// or on Windows the same volume and file ID. False where either cannot be looked at.
bool AreSameFile(const char* first, const char* second);

// Whether writing `path` would put new bytes in the place of an existing regular file, rather
// than make a new one or write a device, a FIFO or a descriptor's file where it stands. Nothing
// is opened for that.
bool ReplacesAFile(const char* path);

// Whether two outputs are one file, so that writing both would lose one: the same existing
// file (AreSameFile), or one name in one directory, however each path reaches it ("x.png" and
// "./x.png"; on Windows in any case). False where either directory cannot be looked at.
bool AreOneOutput(const char* first, const char* second);
