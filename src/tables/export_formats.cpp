#include "tables/export_formats.h"

#include <algorithm>
#include <cstring>

#include "tables/table.h"
#include "tables/text_tables.h"
#include "text/ending.h"
#include "tileset/bload_format.h"

namespace {

FileBytes Copied(const std::vector<std::uint8_t>& bytes) {
  FileBytes file = FileBytesOfSize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), file.data.get());
  return file;
}

} // namespace

const ExportFormatName& NameOf(ExportFormat format) {
  for (const ExportFormatName& entry : kExportFormats) {
    if (entry.format == format) {
      return entry;
    }
  }
  return kExportFormats[0];
}

std::optional<ExportFormat> FormatNamed(const char* name) {
  for (const ExportFormatName& entry : kExportFormats) {
    if (std::strcmp(entry.name, name) == 0) {
      return entry.format;
    }
  }
  return std::nullopt;
}

std::optional<ExportFormat> FormatOfEnding(const char* path) {
  for (const ExportFormatName& entry : kExportFormats) {
    for (const char* ending : entry.endings) {
      if (ending != nullptr && EndsWith(path, ending)) {
        return entry.format;
      }
    }
  }
  return std::nullopt;
}

FileBytes ExportBytes(ExportFormat format, const TileSet& tiles, const std::string& name,
                      std::optional<Zx0Version> pack) {
  if (format == ExportFormat::Bload) {
    FileBytes file = FileBytesOfSize(kBloadFileSize);
    WriteBload(tiles, file.data.get());
    return file;
  }
  const std::vector<Table> tables = pack ? PackedTables(TileSetTables(tiles), *pack) : TileSetTables(tiles);
  switch (format) {
  case ExportFormat::Chr:
    return Copied(tables[0].bytes);
  case ExportFormat::Clr:
    return Copied(tables[1].bytes);
  case ExportFormat::Pal:
    return Copied(tables[2].bytes);
  case ExportFormat::Asm:
    return TablesText(TextStyle::Asm, name, tables);
  case ExportFormat::Sdas:
    return TablesText(TextStyle::Sdas, name, tables);
  case ExportFormat::C:
    return TablesText(TextStyle::C, name, tables);
  case ExportFormat::Bload:
  case ExportFormat::H:
  case ExportFormat::Rom:
    break;
  }
  return TablesText(TextStyle::H, name, tables);
}
