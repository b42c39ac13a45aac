// XML through Windows' XmlLite, whose reader is walked into the tree of xml_document.h as it
// reads, so a wrong root or too deep a nesting stops it there: its HRESULTs stop here. MinGW
// ships no import library for xmllite.dll, so the one function it needs is looked up at run time.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>
#include <wrl/client.h>
#include <xmllite.h>

#include "tiled/xml_document.h"

namespace {

using Microsoft::WRL::ComPtr;
using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

CreateReader FindCreateReader() {
  static const CreateReader create = [] {
    HMODULE library = LoadLibraryW(L"xmllite.dll");
    return library == nullptr ? nullptr
                              : reinterpret_cast<CreateReader>(
                                    reinterpret_cast<void*>(GetProcAddress(library, "CreateXmlReader")));
  }();
  return create;
}

bool Utf8(const WCHAR* text, UINT length, std::string& out) {
  out.clear();
  if (length == 0) {
    return true;
  }
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  return WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                             nullptr) == size;
}

// Where the reader stands, as the place of a fault.
void PlaceOfReader(IXmlReader* reader, XmlFault& fault) {
  UINT line = 0;
  UINT column = 0;
  if (reader != nullptr && SUCCEEDED(reader->GetLineNumber(&line)) &&
      SUCCEEDED(reader->GetLinePosition(&column))) {
    fault.line = static_cast<int>(std::min<UINT>(line, INT_MAX));
    fault.column = static_cast<int>(std::min<UINT>(column, INT_MAX));
  }
}

XmlResult Failure(IXmlReader* reader, HRESULT result, XmlFault& fault) {
  if (result == E_OUTOFMEMORY) {
    std::snprintf(fault.reason, sizeof fault.reason, "not enough memory for the XML");
    return XmlResult::NoMemory;
  }
  PlaceOfReader(reader, fault);
  std::snprintf(fault.reason, sizeof fault.reason, "XmlLite found no well-formed XML (error 0x%08lX)",
                static_cast<unsigned long>(result));
  return XmlResult::Malformed;
}

// The name of the element the reader stands on.
HRESULT ReadName(IXmlReader* reader, std::string& name) {
  const WCHAR* text = nullptr;
  UINT length = 0;
  const HRESULT result = reader->GetLocalName(&text, &length);
  return SUCCEEDED(result) && !Utf8(text, length, name) ? E_FAIL : result;
}

// The attributes and line of the element the reader stands on; it stays on the element.
HRESULT ReadElement(IXmlReader* reader, XmlElement& element) {
  const WCHAR* text = nullptr;
  UINT length = 0;
  UINT line = 0;
  HRESULT result = reader->GetLineNumber(&line);
  element.line = static_cast<int>(std::min<UINT>(line, INT_MAX));
  for (HRESULT more = SUCCEEDED(result) ? reader->MoveToFirstAttribute() : S_FALSE; more == S_OK;
       more = reader->MoveToNextAttribute()) {
    XmlAttribute attribute;
    result = reader->GetLocalName(&text, &length);
    if (SUCCEEDED(result) && !Utf8(text, length, attribute.name)) {
      result = E_FAIL;
    }
    if (SUCCEEDED(result)) {
      result = reader->GetValue(&text, &length);
    }
    if (SUCCEEDED(result) && !Utf8(text, length, attribute.value)) {
      result = E_FAIL;
    }
    if (FAILED(result)) {
      return result;
    }
    element.attributes.push_back(std::move(attribute));
  }
  return SUCCEEDED(result) ? reader->MoveToElement() : result;
}

constexpr std::size_t kNotKept = ~std::size_t{0};

XmlResult Refusal(IXmlReader* reader, XmlResult result, XmlFault& fault, const char* reason) {
  PlaceOfReader(reader, fault);
  std::snprintf(fault.reason, sizeof fault.reason, "%s", reason);
  return result;
}

// Walks the reader's nodes, keeping the open elements on a stack: each one's index, or
// kNotKept for one `wanted` does not keep. The root is looked at first, before the rest is read.
XmlResult ReadTree(IXmlReader* reader, const XmlWanted& wanted, XmlDocument& document, XmlFault& fault) {
  std::vector<std::size_t> open;
  XmlNodeType type = XmlNodeType_None;
  HRESULT result = S_OK;
  std::string name;
  while ((result = reader->Read(&type)) == S_OK) {
    if (type == XmlNodeType_Element) {
      if (open.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "elements are nested more than %d deep", kMaxXmlDepth);
        return Refusal(reader, XmlResult::TooDeep, fault, reason);
      }
      // IsEmptyElement tells of the element itself, so it is asked before the attributes.
      const bool empty = reader->IsEmptyElement() != FALSE;
      const HRESULT named = ReadName(reader, name);
      if (FAILED(named)) {
        return Failure(reader, named, fault);
      }
      if (document.elements.empty() && name != wanted.root) {
        return Refusal(reader, XmlResult::OtherRoot, fault, name.c_str());
      }
      const bool keep = document.elements.empty() ||
                        (!open.empty() && open.back() != kNotKept && IsKept(wanted, name.c_str()));
      std::size_t index = kNotKept;
      if (keep) {
        if (document.elements.size() == kMaxXmlElements) {
          char reason[64];
          std::snprintf(reason, sizeof reason, "more than %llu elements",
                        static_cast<unsigned long long>(kMaxXmlElements));
          return Refusal(reader, XmlResult::TooMany, fault, reason);
        }
        index = document.elements.size();
        document.elements.emplace_back();
        document.elements.back().name = name;
        const HRESULT read = ReadElement(reader, document.elements.back());
        if (FAILED(read)) {
          return Failure(reader, read, fault);
        }
        if (!open.empty()) {
          document.elements[open.back()].children.push_back(index);
        }
      }
      if (!empty) {
        open.push_back(index);
      }
    } else if (type == XmlNodeType_EndElement && !open.empty()) {
      open.pop_back();
    } else if ((type == XmlNodeType_Text || type == XmlNodeType_CDATA || type == XmlNodeType_Whitespace) &&
               !open.empty() && open.back() != kNotKept) {
      const WCHAR* text = nullptr;
      UINT length = 0;
      std::string value;
      const HRESULT read = reader->GetValue(&text, &length);
      if (FAILED(read) || !Utf8(text, length, value)) {
        return Failure(reader, FAILED(read) ? read : E_FAIL, fault);
      }
      document.elements[open.back()].text += value;
    }
  }
  if (FAILED(result)) {
    return Failure(reader, result, fault);
  }
  if (document.elements.empty()) {
    std::snprintf(fault.reason, sizeof fault.reason, "it holds no element");
    return XmlResult::Malformed;
  }
  return XmlResult::Parsed;
}

} // namespace

XmlResult ParseXml(const std::uint8_t* bytes, std::size_t size, const XmlWanted& wanted,
                   XmlDocument& document, XmlFault& fault) {
  const CreateReader create = FindCreateReader();
  if (create == nullptr) {
    std::snprintf(fault.reason, sizeof fault.reason,
                  "Windows' xmllite.dll, which reads XML, could not be loaded");
    return XmlResult::Malformed;
  }
  if (size > UINT_MAX) {
    std::snprintf(fault.reason, sizeof fault.reason, "not enough memory for the XML");
    return XmlResult::NoMemory;
  }
  try {
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(bytes, static_cast<UINT>(size)));
    if (stream == nullptr) {
      return Failure(nullptr, E_OUTOFMEMORY, fault);
    }
    ComPtr<IXmlReader> reader;
    HRESULT result = create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.GetAddressOf()), nullptr);
    if (SUCCEEDED(result)) {
      result = reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    }
    if (SUCCEEDED(result)) {
      result = reader->SetInput(stream.Get());
    }
    if (FAILED(result)) {
      return Failure(reader.Get(), result, fault);
    }
    document.elements.clear();
    return ReadTree(reader.Get(), wanted, document, fault);
  } catch (const std::bad_alloc&) {
    return Failure(nullptr, E_OUTOFMEMORY, fault);
  }
}
