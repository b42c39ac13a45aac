#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An XML file as a tree of the elements a reader asks for, made by the system's own XML
// library: pugixml on POSIX systems, XmlLite on Windows (each in a file of its own). Text is
// UTF-8. Every element is walked, for its depth, but only those the reader names are kept
// (with their text), so a file of many other elements costs no more than the library's own.

// Elements inside one another, at most: a map has a few levels of them.
constexpr int kMaxXmlDepth = 64;
// Elements kept, at most: a map keeps one a tileset, a layer or a group.
constexpr std::size_t kMaxXmlElements = 4096;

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

// What the reader asks for: the root's name, and the names of the elements to keep inside it
// (an element is kept where its parent is). A null ends `kept`.
struct XmlWanted {
  const char* root;
  const char* const* kept;
};

//   Parsed     the tree is in `document`
//   Malformed  not well-formed XML, cut short, or holding no element
//   OtherRoot  the first element is not `wanted.root`; its name is in `fault.reason`
//   TooDeep    elements nested deeper than kMaxXmlDepth, at `fault.line`
//   TooMany    more than kMaxXmlElements kept, the last at `fault.line`
//   NoMemory   the library found no memory
// clang-format off
enum class [[nodiscard]] XmlResult { Parsed, Malformed, OtherRoot, TooDeep, TooMany, NoMemory };
// clang-format on

struct XmlFault {
  int line = 0; // where the library stopped, from 1; 0 where it gave no place
  int column = 0;
  char reason[160] = {};
};

// Parses `size` bytes of XML into `document`, keeping what `wanted` names.
XmlResult ParseXml(const std::uint8_t* bytes, std::size_t size, const XmlWanted& wanted,
                   XmlDocument& document, XmlFault& fault);

// The value of the attribute `name` of `element`, or null.
const std::string* FindAttribute(const XmlElement& element, const char* name);

// Whether `name` is one of `wanted`'s kept names.
bool IsKept(const XmlWanted& wanted, const char* name);

// What a quick pass over the bytes tells before any tree is built: the first element's name,
// and the line of the first element nested deeper than kMaxXmlDepth. The pass follows
// comments, CDATA, processing instructions, quoted attribute values and a DOCTYPE without an
// internal subset; where it meets anything else it stops, and what it has not found is left to
// the library's parse.
struct XmlGlance {
  bool rootFound = false;
  std::string root;
  int tooDeepLine = 0; // 0 where none was found
};

XmlGlance GlanceAtXml(const std::uint8_t* bytes, std::size_t size);
