#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An XML file as a tree of its elements, made by the system's own XML library: pugixml on
// POSIX systems, XmlLite on Windows (each in a file of its own). Text is UTF-8.

// Elements inside one another, at most: a map has a few levels of them.
constexpr int kMaxXmlDepth = 64;

struct XmlAttribute {
  std::string name;
  std::string value;
};

struct XmlElement {
  std::string name;
  std::vector<XmlAttribute> attributes;
  std::string text; // the text and CDATA directly inside, joined
  std::vector<std::size_t> children;
  int line = 0; // where the element starts, from 1
};

struct XmlDocument {
  std::vector<XmlElement> elements; // the root first; children by their index here
};

// clang-format off
enum class [[nodiscard]] XmlResult { Parsed, Malformed, NoMemory };
// clang-format on

struct XmlFault {
  int line = 0; // where the library stopped, from 1; 0 where it gave no place
  int column = 0;
  char reason[160] = {};
};

// Parses `size` bytes of XML into `document`: Malformed where they are not well-formed XML, are
// cut short, or nest elements deeper than kMaxXmlDepth.
XmlResult ParseXml(const std::uint8_t* bytes, std::size_t size, XmlDocument& document, XmlFault& fault);

// The value of the attribute `name` of `element`, or null.
const std::string* FindAttribute(const XmlElement& element, const char* name);
