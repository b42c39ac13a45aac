// The codec through libpng. libpng reports an error by calling back and then jumping out of
// its own frames with longjmp; each step that may jump runs in a function of its own below
// (the ones that call setjmp), whose frame holds plain values only, so the jump skips no
// destructor. Everything that owns memory lives in the callers around them.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "png/png_codec.h"
#include "png/png_rules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the callbacks report back, as they cannot return it.
struct Session {
  PngFault* fault = nullptr;
  bool outOfMemory = false;
  Bytes* png = nullptr; // the file written
  // The picture read, as it comes in, and its limits.
  DecodedImage* image = nullptr;
  int maxWidth = 0;
  int maxHeight = 0;
  std::size_t rowBytes = 0;
  int lastPass = 0;       // the last pass that holds pixels, 0 where not interlaced
  bool lastRowIn = false; // its last row
  bool ended = false;     // IEND is read
  // The file, for libpng's sequential reader.
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
};

Session& SessionOf(png_structp png) { return *static_cast<Session*>(png_get_error_ptr(png)); }

// Keeps the first error's words, which name the fault; later ones follow from it.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  Session& session = SessionOf(png);
  if (session.fault->reason[0] == '\0') {
    // The chunks were checked whole before libpng saw them, so what it finds is in the pixels.
    std::snprintf(session.fault->reason, sizeof session.fault->reason, "%s (%s)", kDamagedPixels, message);
  }
  png_longjmp(png, 1);
}

// libpng goes on after a warning, dropping what it warns of. Where that is the palette or its
// alphas, the picture would come back in other colours, so the warning fails the decode; the
// chunks were checked before libpng saw them, so this is a fault the check does not know.
void OnWarning(png_structp png, png_const_charp message) {
  if (std::strncmp(message, "PLTE", 4) == 0 || std::strncmp(message, "tRNS", 4) == 0) {
    Session& session = SessionOf(png);
    // libpng's words for a chunk start with its type and a colon.
    const char* words = std::strncmp(message + 4, ": ", 2) == 0 ? message + 6 : message;
    std::snprintf(session.fault->reason, sizeof session.fault->reason, "its %.4s chunk is damaged (%s)",
                  message, words);
    png_error(png, message);
  }
}

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) {
    static_cast<Session*>(png_get_mem_ptr(png))->outOfMemory = true;
  }
  return memory;
}

void Free(png_structp /*png*/, png_voidp memory) { std::free(memory); }

void WriteBytes(png_structp png, png_bytep data, std::size_t size) {
  Session& session = SessionOf(png);
  if (!Append(*session.png, data, size)) {
    session.outOfMemory = true;
    png_error(png, kOutOfMemory);
  }
}

void Flush(png_structp /*png*/) {}

PngResult Failure(const Session& session) {
  if (session.outOfMemory) {
    return Refuse(PngResult::NoMemory, *session.fault, kOutOfMemory);
  }
  return PngResult::Damaged;
}

bool TakePalette(png_structp png, png_infop info, DecodedImage& image);

// Sets the reading up to give either one index a byte or 8-bit RGBA, and takes the memory for
// the picture; called by libpng once it has read the chunks before the pixels.
void OnHeader(png_structp png, png_infop info) {
  Session& session = SessionOf(png);
  DecodedImage& image = *session.image;
  image.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  if (image.indexed) {
    png_set_packing(png);
  } else {
    png_set_expand(png); // grey of under 8 bits to 8, a tRNS colour to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER); // where there is none yet
  }
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  session.rowBytes = png_get_rowbytes(png, info);
  if (png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7) {
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < 7; ++pass) {
      if (PNG_PASS_COLS(width, pass) != 0 && PNG_PASS_ROWS(height, pass) != 0) {
        session.lastPass = pass;
      }
    }
  }
  if ((image.indexed && !TakePalette(png, info, image)) ||
      !Resize(image.uPixels, session.rowBytes * static_cast<std::size_t>(image.height))) {
    session.outOfMemory = true;
    png_error(png, kOutOfMemory);
  }
}

// A row as it comes in: the whole row, or one pass's pixels of it, which libpng puts in their
// places among the others'. Each pass calls for every row of the picture, with no pixels where
// the pass has none in that row.
void OnRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  Session& session = SessionOf(png);
  if (row != nullptr) {
    png_progressive_combine_row(png, session.image->uPixels.data() + y * session.rowBytes, row);
  }
  if (pass >= session.lastPass && y + 1 == static_cast<png_uint_32>(session.image->height)) {
    session.lastRowIn = true;
  }
}

void OnEnd(png_structp png, png_infop /*info*/) { SessionOf(png).ended = true; }

// Reads the file through libpng's progressive reader, which stops inflating once the last row
// is in: a stream that holds more costs no more than the picture.
bool ReadPicture(png_structp png, png_infop info, Session& session, const std::uint8_t* bytes,
                 std::size_t size) {
  // NOLINTNEXTLINE(cert-err52-cpp): libpng's only way back from an error; see the top of the file
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  // The file's size is checked already; libpng's own limit of a million pixels would refuse
  // pictures the caller allows.
  png_set_user_limits(png, static_cast<png_uint_32>(session.maxWidth),
                      static_cast<png_uint_32>(session.maxHeight));
  png_set_progressive_read_fn(png, &session, OnHeader, OnRow, OnEnd);
  // libpng takes the bytes as writable, but only reads them.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
  png_process_data(png, info, const_cast<png_bytep>(bytes), size);
  return true;
}

void ReadBytes(png_structp png, png_bytep data, std::size_t size) {
  Session& session = SessionOf(png);
  if (session.size - session.at < size) {
    png_error(png, kEndedEarly);
  }
  std::memcpy(data, session.bytes + session.at, size);
  session.at += size;
}

// The progressive reader takes every fault of the stream for a wrong checksum, and warns of it
// rather than failing; the sequential reader, row by row into `row`, fails in zlib's words.
void ReadRows(png_structp png, png_infop info, png_bytep row) {
  // NOLINTNEXTLINE(cert-err52-cpp): libpng's only way back from an error; see the top of the file
  if (setjmp(png_jmpbuf(png)) != 0) {
    return;
  }
  png_read_info(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
      png_read_row(png, row, nullptr);
    }
  }
}

// Sets `fault` to what is wrong with the stream of a file that the progressive reader could not
// read all the rows of.
void NameStreamFault(const std::uint8_t* bytes, std::size_t size, PngFault& fault) {
  fault = {};
  Session session;
  session.fault = &fault;
  session.bytes = bytes;
  session.size = size;
  png_structp reader =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning, &session, Allocate, Free);
  png_infop info = reader == nullptr ? nullptr : png_create_info_struct(reader);
  // A row of the widest kind, 16-bit RGBA, of the width IHDR gives.
  const std::size_t width =
      std::size_t{bytes[16]} << 24 | std::size_t{bytes[17]} << 16 | std::size_t{bytes[18]} << 8 | bytes[19];
  std::vector<png_byte> row;
  if (info != nullptr && Resize(row, width * 8)) {
    png_set_read_fn(reader, &session, ReadBytes);
    ReadRows(reader, info, row.data());
  }
  png_destroy_read_struct(&reader, &info, nullptr);
  if (fault.reason[0] == '\0') {
    (void)Refuse(PngResult::Damaged, fault, kDamagedPixels);
  }
}

bool TakePalette(png_structp png, png_infop info, DecodedImage& image) {
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  if (!Resize(image.palette, static_cast<std::size_t>(count))) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const png_color& colour = colours[i];
    image.palette[static_cast<std::size_t>(i)] = {colour.red, colour.green, colour.blue,
                                                  i < alphaCount ? alphas[i] : std::uint8_t{0xFF}};
  }
  return true;
}

bool WriteIndexed(png_structp png, png_infop info, const IndexedImage& image, png_bytepp rows) {
  // NOLINTNEXTLINE(cert-err52-cpp): libpng's only way back from an error; see the top of the file
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_color colours[kIndexedColours];
  for (int i = 0; i < kIndexedColours; ++i) {
    const Rgba& colour = image.palette[static_cast<std::size_t>(i)];
    colours[i] = {colour.red, colour.green, colour.blue};
  }
  png_byte transparent = 0;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, kIndexedColours);
  png_set_tRNS(png, info, &transparent, 1, nullptr);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool WriteRgba(png_structp png, png_infop info, const RgbaImage& image, png_bytepp rows) {
  // NOLINTNEXTLINE(cert-err52-cpp): libpng's only way back from an error; see the top of the file
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// Runs `write` on a libpng writer that appends to `png`, with the rows of `pixels`, each of
// `rowBytes` bytes; libpng takes them as writable though it only reads them.
template <typename Image, typename Write>
PngResult Encode(const Image& image, const Bytes& pixels, std::size_t rowBytes, Write write, Bytes& png,
                 PngFault& fault) {
  fault = {};
  png.clear();
  Session session;
  session.fault = &fault;
  session.png = &png;
  std::vector<png_bytep> rows;
  if (!Resize(rows, static_cast<std::size_t>(image.height))) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): libpng's rows are not const, but only read
    rows[y] = const_cast<png_bytep>(pixels.data() + y * rowBytes);
  }
  png_structp writer = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning,
                                                 &session, Allocate, Free);
  png_infop info = writer == nullptr ? nullptr : png_create_info_struct(writer);
  if (info == nullptr) {
    png_destroy_write_struct(&writer, &info);
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  png_set_write_fn(writer, &session, WriteBytes, Flush);
  const PngResult result = write(writer, info, image, rows.data()) ? PngResult::Done : Failure(session);
  png_destroy_write_struct(&writer, &info);
  return result;
}

} // namespace

PngResult EncodePng(const IndexedImage& image, Bytes& png, PngFault& fault) {
  return Encode(image, image.uRows, (static_cast<std::size_t>(image.width) + 1) / 2, WriteIndexed, png,
                fault);
}

PngResult EncodePng(const RgbaImage& image, Bytes& png, PngFault& fault) {
  return Encode(image, image.uRgba, static_cast<std::size_t>(image.width) * 4, WriteRgba, png, fault);
}

PngResult DecodeCheckedPng(const std::uint8_t* bytes, std::size_t size, const PngHeader& /*header*/,
                           int maxWidth, int maxHeight, DecodedImage& image, PngFault& fault) {
  Session session;
  session.fault = &fault;
  session.image = &image;
  session.maxWidth = maxWidth;
  session.maxHeight = maxHeight;
  png_structp reader =
      png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning, &session, Allocate, Free);
  png_infop info = reader == nullptr ? nullptr : png_create_info_struct(reader);
  if (info == nullptr) {
    png_destroy_read_struct(&reader, &info, nullptr);
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  PngResult result = ReadPicture(reader, info, session, bytes, size) ? PngResult::Done : Failure(session);
  png_destroy_read_struct(&reader, &info, nullptr);
  if (result == PngResult::Done && (!session.lastRowIn || !session.ended)) {
    NameStreamFault(bytes, size, fault);
    result = PngResult::Damaged;
  }
  if (result != PngResult::Done) {
    image = {};
  }
  return result;
}
