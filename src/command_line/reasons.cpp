#include "command_line/reasons.h"

#include <cstdio>
#include <cstring>

#include "tileset/bload_format.h"
#include "tileset/sc4_format.h"
#include "tileset/tvk_format.h"

const char* ReasonOf(const FileFault& fault) {
  if (fault.error != 0) {
    return std::strerror(fault.error);
  }
  switch (fault.trouble) {
  case FileTrouble::ChangedWhileRead:
    return "the file changed while it was read";
  case FileTrouble::DanglingLink:
    return "not writing through dangling symlink"; // as cp says it
  case FileTrouble::None:
    break;
  }
  return kEndedEarly;
}

Reason WrongFormatReason(const FileFault& fault, TileFormats formats) {
  const bool tvk = formats != TileFormats::Sc4;
  const char* notPng = formats == TileFormats::Sc4TvkOrPng ? " and no PNG signature" : "";
  Reason reason{};
  char tvkToo[80] = "";
  if (tvk) {
    std::snprintf(tvkToo, sizeof tvkToo, ", a TVK file %zu and a screen-4 BLOAD image %zu", kTvkFileSize,
                  kBloadFileSize);
  }
  if (tvk && fault.size == static_cast<std::int64_t>(kTvkFileSize)) {
    std::snprintf(reason.text, sizeof reason.text, "%zu bytes but no TVK header", kTvkFileSize);
  } else if (tvk && fault.size == static_cast<std::int64_t>(kBloadFileSize)) {
    std::snprintf(reason.text, sizeof reason.text, "%zu bytes but no BLOAD header (FE 00 00 FF 3F 00 00)",
                  kBloadFileSize);
  } else if (fault.size >= 0) {
    std::snprintf(reason.text, sizeof reason.text, "%lld bytes%s; an SC4 file has exactly %zu%s",
                  static_cast<long long>(fault.size), notPng, kSc4FileSize, tvkToo);
  } else {
    std::snprintf(reason.text, sizeof reason.text,
                  "its size cannot be measured (%s); an SC4 file has exactly %zu bytes%s",
                  std::strerror(fault.error), kSc4FileSize, tvkToo);
  }
  return reason;
}
