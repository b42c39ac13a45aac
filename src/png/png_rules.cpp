#include "png/png_rules.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "png/inflated_size.h"

namespace {

constexpr std::size_t kFrame = 12;      // a chunk's length, type and CRC
constexpr std::size_t kHeaderSize = 13; // IHDR's data

constexpr std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t crc = n;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    table[n] = crc;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = CrcTable();

std::uint32_t Read32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

struct Chunk {
  const std::uint8_t* type; // followed by the data
  std::size_t size;         // of the data
};

bool IsNamed(const Chunk& chunk) {
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t c = chunk.type[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return true;
}

// The chunk at `at`, or Damaged where it runs past the end of the file or has a bad CRC where
// that matters; moves `at` past it.
PngResult NextChunk(const std::uint8_t* bytes, std::size_t size, std::size_t& at, Chunk& chunk,
                    PngFault& fault) {
  if (size - at < kFrame || size - at - kFrame < Read32(bytes + at)) {
    return Refuse(PngResult::Damaged, fault, kEndedEarly);
  }
  chunk = {bytes + at + 4, Read32(bytes + at)};
  at += kFrame + chunk.size;
  const bool critical = (chunk.type[0] & 0x20u) == 0; // an upper-case first letter
  if (critical && Crc(chunk.type, 4 + chunk.size) != Read32(chunk.type + 4 + chunk.size)) {
    // A type is four ASCII letters; any other bytes are not printed, as they may be anything.
    if (IsNamed(chunk)) {
      std::snprintf(fault.reason, sizeof fault.reason, "its %.4s chunk is damaged (its CRC is wrong)",
                    reinterpret_cast<const char*>(chunk.type));
    } else {
      (void)Refuse(PngResult::Damaged, fault,
                   "a chunk of it is damaged (its type is no name and its CRC is wrong)");
    }
    return PngResult::Damaged;
  }
  return PngResult::Done;
}

bool IsType(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

PngResult CheckSize(const PngHeader& header, int maxWidth, int maxHeight, PngFault& fault) {
  if (header.width > static_cast<std::uint32_t>(maxWidth) ||
      header.height > static_cast<std::uint32_t>(maxHeight)) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "the picture is %lu x %lu pixels, more than the %d x %d allowed",
                  static_cast<unsigned long>(header.width), static_cast<unsigned long>(header.height),
                  maxWidth, maxHeight);
    return PngResult::TooLarge;
  }
  return PngResult::Done;
}

// Damaged, as the chunks are out of the order PNG gives them, in `what` way.
PngResult OutOfOrder(PngFault& fault, const char* what) {
  std::snprintf(fault.reason, sizeof fault.reason, "its chunks are out of order (%s)", what);
  return PngResult::Damaged;
}

bool DepthAllowed(int colourType, int depth) {
  switch (colourType) {
  case 0:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  case kPaletteColourType:
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  default:
    return depth == 8 || depth == 16;
  }
}

// The header as IHDR's 13 bytes hold it, refused where it describes no PNG picture: one that
// each decoder would refuse in words of its own, or read in a way of its own.
PngResult ReadHeader(const Chunk& chunk, PngHeader& header, PngFault& fault) {
  const std::uint8_t* data = chunk.type + 4;
  header = {Read32(data), Read32(data + 4), data[8], data[9], data[12] == 1};
  if (header.width == 0 || header.height == 0) {
    std::snprintf(fault.reason, sizeof fault.reason, "its header is damaged (a picture of %lu x %lu pixels)",
                  static_cast<unsigned long>(header.width), static_cast<unsigned long>(header.height));
    return PngResult::Damaged;
  }
  const int type = header.colourType;
  if (type != 0 && type != 2 && type != kPaletteColourType && type != 4 && type != 6) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its header is damaged (colour type %d is none of PNG's)", type);
    return PngResult::Damaged;
  }
  if (!DepthAllowed(type, header.depth)) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its header is damaged (colour type %d has no samples of %d bits)", type, header.depth);
    return PngResult::Damaged;
  }
  if (data[10] != 0) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its header is damaged (compression method %d is not deflate)", data[10]);
    return PngResult::Damaged;
  }
  if (data[11] != 0) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its header is damaged (filter method %d is none of PNG's)", data[11]);
    return PngResult::Damaged;
  }
  if (data[12] > 1) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its header is damaged (interlace method %d is none of PNG's)", data[12]);
    return PngResult::Damaged;
  }
  return PngResult::Done;
}

// What the chunks so far have set, against which the next one is judged.
struct Seen {
  std::size_t paletteEntries = 0; // 0: no PLTE yet
  bool transparency = false;
  std::size_t firstData = 0; // where the first IDAT chunk starts; 0 before it
  bool dataEnded = false;    // a chunk other than IDAT after the IDAT chunks
};

PngResult CheckPalette(const PngHeader& header, const Chunk& chunk, Seen& seen, PngFault& fault) {
  if (seen.firstData != 0) {
    return OutOfOrder(fault, "PLTE after IDAT");
  }
  if (seen.paletteEntries != 0) {
    return OutOfOrder(fault, "a second PLTE");
  }
  if (seen.transparency) {
    return OutOfOrder(fault, "PLTE after tRNS");
  }
  if ((header.colourType & 2) == 0) {
    return Refuse(PngResult::Damaged, fault, "its PLTE chunk is damaged (a grey picture has no palette)");
  }
  if (chunk.size == 0 || chunk.size % 3 != 0 || chunk.size > std::size_t{3} * 256) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "its PLTE chunk is damaged (%lu bytes are not 3 for each of 1 to 256 colours)",
                  static_cast<unsigned long>(chunk.size));
    return PngResult::Damaged;
  }
  seen.paletteEntries = chunk.size / 3;
  return PngResult::Done;
}

// A tRNS chunk that a decoder would drop, leaving its transparent pixels opaque, is refused.
PngResult CheckTransparency(PngHeader& header, const Chunk& chunk, Seen& seen, PngFault& fault) {
  if (seen.firstData != 0) {
    return OutOfOrder(fault, "tRNS after IDAT");
  }
  if (seen.transparency) {
    return OutOfOrder(fault, "a second tRNS");
  }
  seen.transparency = true;
  const auto size = static_cast<unsigned long>(chunk.size);
  switch (header.colourType) {
  case kPaletteColourType:
    if (seen.paletteEntries == 0) {
      return OutOfOrder(fault, "tRNS before PLTE");
    }
    if (chunk.size == 0 || chunk.size > seen.paletteEntries) {
      std::snprintf(fault.reason, sizeof fault.reason,
                    "its tRNS chunk is damaged (%lu alphas for a palette of %lu colours)", size,
                    static_cast<unsigned long>(seen.paletteEntries));
      return PngResult::Damaged;
    }
    return PngResult::Done;
  case 0:
  case 2: {
    const std::size_t samples = header.colourType == 0 ? 1 : 3;
    if (chunk.size != 2 * samples) {
      std::snprintf(fault.reason, sizeof fault.reason,
                    "its tRNS chunk is damaged (a colour takes %lu bytes here, not %lu)",
                    static_cast<unsigned long>(2 * samples), size);
      return PngResult::Damaged;
    }
    // Decoders differ on a key that no sample can match: some cut it to the sample's bits.
    const std::uint32_t largest = (std::uint32_t{1} << header.depth) - 1;
    for (std::size_t i = 0; i < samples; ++i) {
      const std::uint8_t* at = chunk.type + 4 + 2 * i;
      header.key[i] = static_cast<std::uint16_t>(at[0] << 8 | at[1]);
      if (header.key[i] > largest) {
        std::snprintf(fault.reason, sizeof fault.reason,
                      "its tRNS chunk is damaged (its colour is beyond samples of %d bits)", header.depth);
        return PngResult::Damaged;
      }
    }
    header.keyed = true;
    return PngResult::Done;
  }
  default:
    return Refuse(PngResult::Damaged, fault, "its tRNS chunk is damaged (a picture with alpha has no tRNS)");
  }
}

PngResult CheckData(const PngHeader& header, std::size_t start, Seen& seen, PngFault& fault) {
  if (header.colourType == kPaletteColourType && seen.paletteEntries == 0) {
    return OutOfOrder(fault, "IDAT before PLTE");
  }
  if (seen.dataEnded) {
    return OutOfOrder(fault, "IDAT chunks apart");
  }
  if (seen.firstData == 0) {
    seen.firstData = start;
  }
  return PngResult::Done;
}

PngResult CheckChunk(PngHeader& header, const Chunk& chunk, std::size_t start, Seen& seen, PngFault& fault) {
  if (IsType(chunk, "IHDR")) {
    return OutOfOrder(fault, "a second IHDR");
  }
  if (IsType(chunk, "PLTE")) {
    return CheckPalette(header, chunk, seen, fault);
  }
  if (IsType(chunk, "tRNS")) {
    return CheckTransparency(header, chunk, seen, fault);
  }
  if (IsType(chunk, "IDAT")) {
    return CheckData(header, start, seen, fault);
  }
  if (IsType(chunk, "IEND") && seen.firstData == 0) {
    return OutOfOrder(fault, "IEND before any IDAT");
  }
  seen.dataEnded = seen.firstData != 0;
  return PngResult::Done;
}

// The bytes of the filtered rows, one filter byte each, of a picture or one pass of it.
std::uint64_t RowsSize(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel) {
  return width == 0 || height == 0 ? 0 : height * (1 + (width * bitsPerPixel + 7) / 8);
}

// What the image data of `header` inflates to: its rows, in the passes of Adam7 where interlaced.
std::uint64_t ImageDataSize(const PngHeader& header) {
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const auto bits =
      static_cast<std::uint64_t>(header.depth) * static_cast<std::uint64_t>(kChannels[header.colourType]);
  if (!header.interlaced) {
    return RowsSize(header.width, header.height, bits);
  }
  struct Pass {
    std::uint32_t x0, y0, dx, dy;
  };
  static constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t size = 0;
  for (const Pass& pass : kAdam7) {
    const std::uint64_t width = header.width > pass.x0 ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
    const std::uint64_t height =
        header.height > pass.y0 ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    size += RowsSize(width, height, bits);
  }
  return size;
}

// The IDAT chunks' data one after another, from the first of them; they were checked whole.
struct DataChunks {
  const std::uint8_t* bytes = nullptr;
  std::size_t at = 0; // the next chunk
};

bool NextData(void* context, const std::uint8_t*& data, std::size_t& size) {
  auto& chunks = *static_cast<DataChunks*>(context);
  const std::uint8_t* chunk = chunks.bytes + chunks.at;
  if (std::memcmp(chunk + 4, "IDAT", 4) != 0) {
    return false;
  }
  data = chunk + 8;
  size = Read32(chunk);
  chunks.at += kFrame + size;
  return true;
}

// Refuses data that inflates to more than the rows, before any decoder spends its time on it;
// a stream it cannot read is the decoder's to name.
PngResult CheckDataSize(const std::uint8_t* bytes, const PngHeader& header, std::size_t firstData,
                        PngFault& fault) {
  DataChunks chunks{bytes, firstData};
  const StreamPieces pieces{NextData, &chunks};
  if (MeasureInflated(pieces, ImageDataSize(header)) == InflatedSize::Over) {
    return Refuse(PngResult::Damaged, fault, "it has more image data than its size holds");
  }
  return PngResult::Done;
}

} // namespace

std::uint32_t Crc(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc = kCrcTable[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

PngResult Refuse(PngResult result, PngFault& fault, const char* reason) {
  std::snprintf(fault.reason, sizeof fault.reason, "%s", reason);
  return result;
}

PngResult CheckPngFile(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                       PngHeader& header, PngFault& fault) {
  if (!HasPngSignature(bytes, size)) {
    return Refuse(PngResult::NotPng, fault, "it is not a PNG file (no PNG signature)");
  }
  std::size_t at = kPngSignatureSize;
  Chunk chunk{};
  PngResult result = NextChunk(bytes, size, at, chunk, fault);
  if (result != PngResult::Done) {
    return result;
  }
  if (!IsType(chunk, "IHDR") || chunk.size != kHeaderSize) {
    return Refuse(PngResult::Damaged, fault, "it does not start with an IHDR chunk");
  }
  result = ReadHeader(chunk, header, fault);
  if (result == PngResult::Done) {
    result = CheckSize(header, maxWidth, maxHeight, fault);
  }
  Seen seen;
  while (result == PngResult::Done && !IsType(chunk, "IEND")) {
    const std::size_t start = at;
    result = NextChunk(bytes, size, at, chunk, fault);
    if (result == PngResult::Done) {
      result = CheckChunk(header, chunk, start, seen, fault);
    }
  }
  return result == PngResult::Done ? CheckDataSize(bytes, header, seen.firstData, fault) : result;
}

bool Append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size) {
  try {
    bytes.insert(bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

PngResult DecodePng(const std::uint8_t* bytes, std::size_t size, int maxWidth, int maxHeight,
                    DecodedImage& image, PngFault& fault) {
  fault = {};
  image = {};
  PngHeader header;
  const PngResult checked = CheckPngFile(bytes, size, maxWidth, maxHeight, header, fault);
  if (checked != PngResult::Done) {
    return checked;
  }
  return DecodeCheckedPng(bytes, size, header, maxWidth, maxHeight, image, fault);
}
