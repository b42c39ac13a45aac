/*
 * Reads a run's inputs and writes its outputs, and keeps an output from destroying a file that
 * matters. Paths read and outputs checked go into one record shared by the whole process; a new
 * read is compared with the outputs so far and a new output with the reads so far, so a clash is
 * found in either order. What already lies at an output's path is judged by its content.
 * WriteOutputs makes these checks before writing, while WriteOutputsOrFault makes none, so its
 * caller must have checked first.
 */
#include "run_files/run_files.h"

#include <cerrno>
#include <cstdio>

#include "command_line/program.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"

namespace {

// An output checked, which every file read later is held against.
struct Checked {
  std::string path;
  std::string role;
  std::string edits; // empty for none
};

// The files of the run known so far: those read, and the outputs checked.
struct KnownFiles {
  std::vector<std::string> read;
  std::vector<Checked> outputs;
};

KnownFiles& Known() {
  // Built on first use and never cleared, so what one call records binds the later ones.
  static KnownFiles known;
  return known;
}

// Whether writing `output` would lose the file `read`: it is that file, and not the one it is
// written over in place.
bool WouldReplace(const char* output, const std::string& edits, const char* read) {
  // With `edits` empty, being the same file is enough for a clash. An output that edits base.sc4
  // in place may go to base.sc4, but is still refused over any other file read.
  return AreSameFile(output, read) && (edits.empty() || !AreSameFile(edits.c_str(), read));
}

[[noreturn]] void FailReplacingRead(const char* output, const std::string& role) {
  Fail(output, (role + " would replace a file the run reads").c_str());
}

} // namespace

void TakeAsRead(const char* path) {
  for (const Checked& output : Known().outputs) {
    if (WouldReplace(output.path.c_str(), output.edits, path)) {
      FailReplacingRead(output.path.c_str(), output.role);
    }
  }
  Known().read.emplace_back(path);
}

std::optional<Reason> ReadInput(const char* path, std::vector<std::uint8_t>& bytes, const char* atMost,
                                std::optional<TileFormats> formats) {
  // Comes before the file is opened, so a clash with a checked output ends the run first, and the
  // path stays recorded even if the read then fails.
  TakeAsRead(path);
  FileFault fault;
  const ReadResult result = ReadWholeFile(path, kMaxInputBytes, bytes, fault);
  if (result == ReadResult::Read) {
    return std::nullopt;
  }
  Reason reason{};
  // Too large, measured, or a stream that went on past the limit.
  const bool tooLarge = fault.size >= 0 || fault.error == EFBIG;
  // The limit's words win when given: a measured size is quoted, while a stream is only said to
  // have passed the limit. With `atMost` null, an input that is too large falls through to the
  // tile set wording if `formats` is given, else to the fault's own reason.
  if (result == ReadResult::WrongSize && tooLarge && atMost != nullptr) {
    if (fault.size >= 0) {
      std::snprintf(reason.text, sizeof reason.text, "%lld bytes; %s", static_cast<long long>(fault.size),
                    atMost);
    } else {
      std::snprintf(reason.text, sizeof reason.text, "more than %zu bytes; %s", kMaxInputBytes, atMost);
    }
  } else if (result == ReadResult::WrongSize && formats) {
    reason = WrongFormatReason(fault, *formats);
  } else {
    std::snprintf(reason.text, sizeof reason.text, "%s", ReasonOf(fault));
  }
  return reason;
}

std::vector<std::uint8_t> ReadInputFile(const char* path, const char* atMost,
                                        std::optional<TileFormats> formats) {
  std::vector<std::uint8_t> bytes;
  if (const std::optional<Reason> reason = ReadInput(path, bytes, atMost, formats)) {
    Fail(path, reason->text);
  }
  return bytes;
}

Writes WritesTileSet(TileKind kind) {
  Writes writes;
  writes.kind = kind == TileKind::Sc4   ? FileKind::Sc4
                : kind == TileKind::Tvk ? FileKind::Tvk
                                        : FileKind::ScreenBload;
  return writes;
}

std::string WhatIsWritten(const char* subject, std::optional<TextStyle> style) {
  return style ? std::string(subject) + " in " + NameOfStyle(*style) : std::string(subject);
}

Writes WritesFormat(const char* maker, std::optional<TextStyle> style, FileKind otherwise) {
  Writes writes;
  writes.kind = otherwise;
  // A style decides the kind, and `otherwise` is then ignored. `maker` is kept as a bare pointer,
  // so its text must outlive the result.
  if (style) {
    writes.kind = FileKind::OwnText;
    writes.maker = maker;
    writes.style = *style;
  }
  return writes;
}

bool MayReplace(const FoundKind& found, const Writes& writes) {
  switch (found.kind) {
  case FileKind::Nothing:
  case FileKind::Data:
    return true;
  // Refused outright, even to an output of the same kind, which is why these don't reach the
  // comparison at the end.
  case FileKind::TiledMap:
  case FileKind::OtherText:
    return false;
  case FileKind::OwnText:
    // The kind is tested first because `writes.maker` may be null for other kinds, and a string
    // can't be compared with a null pointer.
    return writes.kind == FileKind::OwnText && std::string(found.maker) == writes.maker &&
           found.style == writes.style;
  case FileKind::Runtime:
    return writes.kind == FileKind::Runtime && found.style == writes.style;
  case FileKind::Png:
  case FileKind::TiledTileset:
  case FileKind::Sc4:
  case FileKind::Tvk:
  case FileKind::ScreenBload:
  case FileKind::Bload:
  case FileKind::Cartridge:
    break;
  }
  return found.kind == writes.kind;
}

std::optional<Reason> InTheWay(const char* path, const Writes& writes, const char* what) {
  if (!ReplacesAFile(path)) {
    return std::nullopt; // nothing is in its way, or what is there is written as it stands
  }
  const FoundKind found = KindOfFile(path);
  if (MayReplace(found, writes)) {
    return std::nullopt;
  }
  Reason reason{};
  // The name sits in a temporary that lasts only to the end of this statement, so it is copied
  // into the reason here.
  std::snprintf(reason.text, sizeof reason.text, "is %s, not %s; remove it first to replace it",
                NameOfKind(found).text, what);
  return reason;
}

void RefuseOutputsInTheWay(const std::vector<RunOutput>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const char* path = outputs[i].path.c_str();
    // Null becomes the empty string, which WouldReplace takes as no exception.
    const std::string edits = outputs[i].edits == nullptr ? "" : outputs[i].edits;
    for (const std::string& read : Known().read) {
      if (WouldReplace(path, edits, read.c_str())) {
        FailReplacingRead(path, outputs[i].role);
      }
    }
    Known().outputs.push_back({outputs[i].path, outputs[i].role, edits});
    // Looking only at earlier outputs meets each pair once: output 2 is held against 0 and 1. The
    // later one is named as replacing the earlier.
    for (std::size_t j = 0; j < i; ++j) {
      if (AreOneOutput(path, outputs[j].path.c_str())) {
        Fail(path, (std::string(outputs[i].role) + " would replace " + outputs[j].role).c_str());
      }
    }
    if (const auto reason = InTheWay(path, outputs[i].writes, outputs[i].what.c_str())) {
      Fail(path, reason->text);
    }
  }
}

WriteResult WriteOutputsOrFault(const std::vector<RunOutput>& outputs, std::size_t& failed,
                                FileFault& fault) {
  std::vector<OutputFile> files;
  files.reserve(outputs.size());
  for (const RunOutput& output : outputs) {
    // Passes pointers into `outputs`, not copies, so that list must stay unchanged until the write
    // below returns.
    files.push_back({output.path.c_str(), output.bytes.data(), output.bytes.size()});
  }
  return WriteFilesTogether(files.data(), files.size(), failed, fault);
}

void WriteOutputs(const std::vector<RunOutput>& outputs) {
  // Goes through the whole list before anything is written, so a refusal of the last output leaves
  // the first unwritten too.
  RefuseOutputsInTheWay(outputs);
  std::size_t failed = 0;
  FileFault fault;
  if (WriteOutputsOrFault(outputs, failed, fault) != WriteResult::Written) {
    Fail(outputs[failed].path.c_str(), ReasonOf(fault));
  }
}

std::vector<std::uint8_t> TileSetBytes(TileKind kind, const TileSet& tiles) {
  if (kind == TileKind::Sc4) {
    const Sc4Bytes sc4 = Sc4BytesOf(tiles);
    return {sc4.begin(), sc4.end()};
  }
  const TvkBytes tvk = TvkBytesOf(tiles);
  return {tvk.begin(), tvk.end()};
}
