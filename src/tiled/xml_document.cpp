#include "tiled/xml_document.h"

#include <algorithm>
#include <cstring>

const std::string* FindAttribute(const XmlElement& element, const char* name) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (attribute.name == name) {
      return &attribute.value;
    }
  }
  return nullptr;
}

bool IsKept(const XmlWanted& wanted, const char* name) {
  for (const char* const* kept = wanted.kept; *kept != nullptr; ++kept) {
    if (std::strcmp(*kept, name) == 0) {
      return true;
    }
  }
  return false;
}

namespace {

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWith(const std::uint8_t* bytes, std::size_t size, std::size_t at, const char* start) {
  const std::size_t length = std::strlen(start);
  return at + length <= size && std::memcmp(bytes + at, start, length) == 0;
}

} // namespace

namespace {

// A pass over the bytes, keeping the line of where it stands.
class Glancer {
public:
  Glancer(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  XmlGlance Run() {
    XmlGlance glance;
    int depth = 0;
    at_ = StartsWith(bytes_, size_, 0, "\xEF\xBB\xBF") ? 3 : 0;
    while (at_ < size_) {
      if (bytes_[at_] != '<') {
        Step(1);
      } else if (StartsWith(bytes_, size_, at_, "<!--")) {
        SkipPast("-->");
      } else if (StartsWith(bytes_, size_, at_, "<![CDATA[")) {
        SkipPast("]]>");
      } else if (StartsWith(bytes_, size_, at_, "<?")) {
        SkipPast("?>");
      } else if (StartsWith(bytes_, size_, at_, "<!DOCTYPE")) {
        if (!SkipDoctype()) {
          return glance;
        }
      } else if (StartsWith(bytes_, size_, at_, "</")) {
        --depth;
        SkipPast(">");
      } else {
        const int line = line_;
        std::string name;
        bool empty = false;
        if (!ReadTag(name, empty)) {
          return glance;
        }
        if (!glance.rootFound) {
          glance.rootFound = true;
          glance.root = name;
        }
        if (!empty && ++depth > kMaxXmlDepth) {
          glance.tooDeepLine = line;
          return glance;
        }
      }
    }
    return glance;
  }

private:
  void Step(std::size_t count) {
    for (const std::size_t end = std::min(at_ + count, size_); at_ < end; ++at_) {
      line_ += bytes_[at_] == '\n' ? 1 : 0;
    }
  }

  void SkipPast(const char* ending) {
    const std::size_t length = std::strlen(ending);
    while (at_ < size_ && !StartsWith(bytes_, size_, at_, ending)) {
      Step(1);
    }
    Step(length);
  }

  // A DOCTYPE of no internal subset, which is all a map may hold.
  bool SkipDoctype() {
    while (at_ < size_ && bytes_[at_] != '>') {
      if (bytes_[at_] == '[') {
        return false;
      }
      Step(1);
    }
    Step(1);
    return true;
  }

  // A start tag from its '<' to past its '>': its name, and whether it ends in "/>".
  bool ReadTag(std::string& name, bool& empty) {
    Step(1);
    const std::size_t start = at_;
    while (at_ < size_ && !IsSpace(bytes_[at_]) && bytes_[at_] != '>' && bytes_[at_] != '/') {
      Step(1);
    }
    if (at_ == start || at_ == size_) {
      return false;
    }
    name.assign(reinterpret_cast<const char*>(bytes_ + start), at_ - start);
    std::uint8_t quote = 0;
    std::uint8_t last = 0;
    for (; at_ < size_; Step(1)) {
      const std::uint8_t c = bytes_[at_];
      if (quote != 0) {
        quote = c == quote ? std::uint8_t{0} : quote;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        empty = last == '/';
        Step(1);
        return true;
      } else if (c == '<') {
        return false;
      }
      last = c;
    }
    return false;
  }

  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  int line_ = 1;
};

} // namespace

XmlGlance GlanceAtXml(const std::uint8_t* bytes, std::size_t size) { return Glancer(bytes, size).Run(); }
