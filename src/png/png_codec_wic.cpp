// The codec through the Windows Imaging Component. Its COM calls answer HRESULTs, which stop
// here: each becomes an outcome and a reason.
#include <algorithm>
#include <climits>
#include <cstdio>

#include <windows.h>

#include <objidl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "png/png_codec.h"
#include "png/png_rules.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Microsoft::WRL::ComPtr;

// COM is started once for the program, on the thread that first needs it; one that the program
// started already in another mode serves as well.
HRESULT StartCom() {
  static const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  return started == RPC_E_CHANGED_MODE ? S_OK : started;
}

PngResult Failure(HRESULT result, PngFault& fault) {
  switch (result) {
  case E_OUTOFMEMORY:
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  case WINCODEC_ERR_BADHEADER:
    return Refuse(PngResult::Damaged, fault, "its header is damaged");
  case WINCODEC_ERR_BADIMAGE:
  case WINCODEC_ERR_BADSTREAMDATA:
  // The signature and the chunks were checked before the Imaging Component saw them, so a
  // format it does not know is pixels it cannot read.
  case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
    return Refuse(PngResult::Damaged, fault, kDamagedPixels);
  case WINCODEC_ERR_STREAMREAD:
  case WINCODEC_ERR_STREAMNOTAVAILABLE:
    return Refuse(PngResult::Damaged, fault, kEndedEarly);
  default:
    std::snprintf(fault.reason, sizeof fault.reason,
                  "the Windows Imaging Component failed with error 0x%08lX",
                  static_cast<unsigned long>(result));
    return PngResult::Damaged;
  }
}

HRESULT MakeFactory(ComPtr<IWICImagingFactory>& factory) {
  const HRESULT started = StartCom();
  if (FAILED(started)) {
    return started;
  }
  return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
}

int IndexedDepth(const WICPixelFormatGUID& format) {
  if (format == GUID_WICPixelFormat1bppIndexed) {
    return 1;
  }
  if (format == GUID_WICPixelFormat2bppIndexed) {
    return 2;
  }
  if (format == GUID_WICPixelFormat4bppIndexed) {
    return 4;
  }
  return format == GUID_WICPixelFormat8bppIndexed ? 8 : 0;
}

// Copies the pixels a row at a time, so that no call needs a buffer of over 4 GiB.
HRESULT CopyRows(IWICBitmapSource* source, UINT width, UINT height, UINT rowBytes, std::uint8_t* to) {
  HRESULT result = S_OK;
  WICRect row = {0, 0, static_cast<INT>(width), 1};
  for (UINT y = 0; y < height && SUCCEEDED(result); ++y) {
    row.Y = static_cast<INT>(y);
    result = source->CopyPixels(&row, rowBytes, rowBytes, to + static_cast<std::size_t>(y) * rowBytes);
  }
  return result;
}

PngResult ReadIndexed(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, int depth,
                      DecodedImage& image, PngFault& fault) {
  ComPtr<IWICPalette> palette;
  HRESULT result = factory->CreatePalette(&palette);
  UINT count = 0;
  if (SUCCEEDED(result)) {
    result = frame->CopyPalette(palette.Get());
  }
  if (SUCCEEDED(result)) {
    result = palette->GetColorCount(&count);
  }
  std::vector<WICColor> colours;
  if (SUCCEEDED(result) && !Resize(colours, count)) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  if (SUCCEEDED(result)) {
    result = palette->GetColors(count, colours.data(), &count);
  }
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  const auto width = static_cast<UINT>(image.width);
  const auto height = static_cast<UINT>(image.height);
  const UINT rowBytes = (width * static_cast<UINT>(depth) + 7) / 8;
  Bytes packed;
  if (!Resize(image.palette, count) || !Resize(packed, std::size_t{rowBytes} * height) ||
      !Resize(image.uPixels, std::size_t{width} * height)) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  for (UINT i = 0; i < count; ++i) {
    const WICColor colour = colours[i]; // 0xAARRGGBB
    image.palette[i] = {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                        static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 24)};
  }
  result = CopyRows(frame, width, height, rowBytes, packed.data());
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  // One index a byte, from the left-most, highest bits of each packed byte.
  const unsigned mask = (1u << depth) - 1;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t bit = x * static_cast<std::size_t>(depth);
      const unsigned byte = packed[y * rowBytes + bit / 8];
      image.uPixels[y * width + x] = static_cast<std::uint8_t>((byte >> (8 - depth - bit % 8)) & mask);
    }
  }
  return PngResult::Done;
}

// The formats of 16 bits a sample the Imaging Component decodes to, whose own conversion to 8
// bits cuts each sample to its high byte: these are scaled here instead, as libpng scales them.
struct WideFormat {
  const GUID* format;
  int channels;
  bool blueFirst;
};

constexpr WideFormat kWideFormats[] = {
    {&GUID_WICPixelFormat16bppGray, 1, false}, {&GUID_WICPixelFormat48bppRGB, 3, false},
    {&GUID_WICPixelFormat48bppBGR, 3, true},   {&GUID_WICPixelFormat64bppRGBA, 4, false},
    {&GUID_WICPixelFormat64bppBGRA, 4, true},
};

const WideFormat* WideFormatOf(const WICPixelFormatGUID& format) {
  for (const WideFormat& wide : kWideFormats) {
    if (*wide.format == format) {
      return &wide;
    }
  }
  return nullptr;
}

// To the nearest of 255 levels.
std::uint8_t Scaled(unsigned sample) { return static_cast<std::uint8_t>((sample * 255 + 32895) >> 16); }

// One pixel of 16-bit samples, in the Imaging Component's byte order, as 8-bit RGBA; the tRNS
// colour of `header`, where there is no alpha, transparent.
void PutWidePixel(const std::uint8_t* samples, const WideFormat& wide, const PngHeader& header,
                  std::uint8_t* rgba) {
  unsigned values[4] = {0, 0, 0, 0xFFFF};
  for (std::size_t c = 0; c < static_cast<std::size_t>(wide.channels); ++c) {
    values[c] = samples[2 * c] | unsigned{samples[2 * c + 1]} << 8;
  }
  if (wide.channels == 1) {
    values[1] = values[2] = values[0];
  }
  if (wide.blueFirst) {
    std::swap(values[0], values[2]);
  }
  if (wide.channels < 4 && header.keyed && values[0] == header.key[0] &&
      (wide.channels == 1 || (values[1] == header.key[1] && values[2] == header.key[2]))) {
    values[3] = 0;
  }
  for (int c = 0; c < 4; ++c) {
    rgba[c] = Scaled(values[c]);
  }
}

PngResult ReadWide(IWICBitmapFrameDecode* frame, const WideFormat& wide, const PngHeader& header,
                   DecodedImage& image, PngFault& fault) {
  const auto width = static_cast<UINT>(image.width);
  const auto height = static_cast<UINT>(image.height);
  const UINT rowBytes = width * static_cast<UINT>(wide.channels) * 2;
  Bytes wideRows;
  if (!Resize(wideRows, std::size_t{rowBytes} * height) ||
      !Resize(image.uPixels, std::size_t{width} * height * 4)) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  const HRESULT result = CopyRows(frame, width, height, rowBytes, wideRows.data());
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  const auto pixelBytes = static_cast<std::size_t>(wide.channels) * 2;
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    PutWidePixel(wideRows.data() + i * pixelBytes, wide, header, image.uPixels.data() + i * 4);
  }
  return PngResult::Done;
}

PngResult ReadRgba(IWICBitmapFrameDecode* frame, DecodedImage& image, PngFault& fault) {
  ComPtr<IWICBitmapSource> converted;
  HRESULT result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted);
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  const auto width = static_cast<UINT>(image.width);
  const auto height = static_cast<UINT>(image.height);
  if (!Resize(image.uPixels, std::size_t{width} * height * 4)) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  result = CopyRows(converted.Get(), width, height, width * 4, image.uPixels.data());
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  for (std::size_t at = 0; at < image.uPixels.size(); at += 4) {
    std::swap(image.uPixels[at], image.uPixels[at + 2]); // BGRA to RGBA
  }
  return PngResult::Done;
}

PngResult Decode(const std::uint8_t* bytes, std::size_t size, const PngHeader& header, DecodedImage& image,
                 PngFault& fault) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  HRESULT result = MakeFactory(factory);
  if (SUCCEEDED(result)) {
    result = factory->CreateStream(&stream);
  }
  if (SUCCEEDED(result)) {
    // WIC only reads the bytes; a file of over 4 GiB is seen cut short.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes),
                                          static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD)));
  }
  if (SUCCEEDED(result)) {
    result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder);
  }
  if (SUCCEEDED(result)) {
    result = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
  }
  if (SUCCEEDED(result)) {
    result = decoder->GetFrame(0, &frame);
  }
  UINT width = 0;
  UINT height = 0;
  WICPixelFormatGUID format = {};
  if (SUCCEEDED(result)) {
    result = frame->GetSize(&width, &height);
  }
  if (SUCCEEDED(result)) {
    result = frame->GetPixelFormat(&format);
  }
  if (FAILED(result)) {
    return Failure(result, fault);
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  // WIC may give other pictures a palette too (grey with a tRNS colour, under wine).
  const int depth = header.colourType == kPaletteColourType ? IndexedDepth(format) : 0;
  image.indexed = depth != 0;
  if (image.indexed) {
    return ReadIndexed(factory.Get(), frame.Get(), depth, image, fault);
  }
  const WideFormat* wide = header.depth == 16 ? WideFormatOf(format) : nullptr;
  return wide != nullptr ? ReadWide(frame.Get(), *wide, header, image, fault)
                         : ReadRgba(frame.Get(), image, fault);
}

// Writes one frame of `format` and `rowBytes` a row, with `palette` where it is indexed, into
// a stream in memory, and takes its bytes.
PngResult Encode(int width, int height, WICPixelFormatGUID format, const WICColor* palette, UINT rowBytes,
                 const std::uint8_t* pixels, Bytes& png, PngFault& fault) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> memory;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  ComPtr<IWICPalette> colours;
  HRESULT result = MakeFactory(factory);
  if (SUCCEEDED(result)) {
    result = CreateStreamOnHGlobal(nullptr, TRUE, &memory);
  }
  if (SUCCEEDED(result)) {
    result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
  }
  if (SUCCEEDED(result)) {
    result = encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache);
  }
  if (SUCCEEDED(result)) {
    result = encoder->CreateNewFrame(&frame, &options);
  }
  if (SUCCEEDED(result)) {
    PROPBAG2 option = {};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption"); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = WICPngFilterNone;
    result = options->Write(1, &option, &value);
  }
  if (SUCCEEDED(result)) {
    result = frame->Initialize(options.Get());
  }
  if (SUCCEEDED(result)) {
    result = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  }
  if (SUCCEEDED(result)) {
    result = frame->SetPixelFormat(&format);
  }
  if (SUCCEEDED(result) && palette != nullptr) {
    result = factory->CreatePalette(&colours);
    if (SUCCEEDED(result)) {
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): WIC only reads them
      result = colours->InitializeCustom(const_cast<WICColor*>(palette), kIndexedColours);
    }
    if (SUCCEEDED(result)) {
      result = frame->SetPalette(colours.Get());
    }
  }
  if (SUCCEEDED(result)) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): WIC only reads them
    result = frame->WritePixels(static_cast<UINT>(height), rowBytes, rowBytes * static_cast<UINT>(height),
                                const_cast<BYTE*>(pixels));
  }
  if (SUCCEEDED(result)) {
    result = frame->Commit();
  }
  if (SUCCEEDED(result)) {
    result = encoder->Commit();
  }
  STATSTG about = {};
  if (SUCCEEDED(result)) {
    result = memory->Stat(&about, STATFLAG_NONAME);
  }
  if (SUCCEEDED(result)) {
    const LARGE_INTEGER start = {};
    result = memory->Seek(start, STREAM_SEEK_SET, nullptr);
  }
  if (SUCCEEDED(result) && !Resize(png, static_cast<std::size_t>(about.cbSize.QuadPart))) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  ULONG read = 0;
  if (SUCCEEDED(result)) {
    result = memory->Read(png.data(), static_cast<ULONG>(png.size()), &read);
  }
  return FAILED(result) ? Failure(result, fault) : PngResult::Done;
}

} // namespace

PngResult EncodePng(const IndexedImage& image, Bytes& png, PngFault& fault) {
  fault = {};
  png.clear();
  WICColor palette[kIndexedColours];
  for (std::size_t i = 0; i < kIndexedColours; ++i) {
    const Rgba& colour = image.palette[i];
    const WICColor alpha = i == 0 ? 0 : 0xFF;
    palette[i] = alpha << 24 | WICColor{colour.red} << 16 | WICColor{colour.green} << 8 | colour.blue;
  }
  const auto rowBytes = static_cast<UINT>((image.width + 1) / 2);
  return Encode(image.width, image.height, GUID_WICPixelFormat4bppIndexed, palette, rowBytes,
                image.uRows.data(), png, fault);
}

PngResult EncodePng(const RgbaImage& image, Bytes& png, PngFault& fault) {
  fault = {};
  png.clear();
  Bytes bgra;
  if (!Resize(bgra, image.uRgba.size())) {
    return Refuse(PngResult::NoMemory, fault, kOutOfMemory);
  }
  for (std::size_t at = 0; at + 3 < bgra.size(); at += 4) {
    bgra[at] = image.uRgba[at + 2];
    bgra[at + 1] = image.uRgba[at + 1];
    bgra[at + 2] = image.uRgba[at];
    bgra[at + 3] = image.uRgba[at + 3];
  }
  return Encode(image.width, image.height, GUID_WICPixelFormat32bppBGRA, nullptr,
                static_cast<UINT>(image.width) * 4, bgra.data(), png, fault);
}

PngResult DecodeCheckedPng(const std::uint8_t* bytes, std::size_t size, const PngHeader& header,
                           int /*maxWidth*/, int /*maxHeight*/, DecodedImage& image, PngFault& fault) {
  return Decode(bytes, size, header, image, fault);
}
