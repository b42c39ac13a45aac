// XML through pugixml, whose document is copied into the tree of xml_document.h: its errors
// and its nodes stop here.
#include <algorithm>
#include <cstdio>
#include <new>

#include <pugixml.hpp>

#include "tiled/text_place.h"
#include "tiled/xml_document.h"

namespace {

// The document's offsets rise in the order elements are met, so one pass counts their lines.
struct LineCounter {
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t offset = 0;
  int line = 1;

  int LineAt(std::ptrdiff_t at) {
    const std::size_t target = at < 0 ? offset : std::min(static_cast<std::size_t>(at), size);
    for (; offset < target; ++offset) {
      line += bytes[offset] == '\n' ? 1 : 0;
    }
    return line;
  }
};

void CopyElement(const pugi::xml_node& node, LineCounter& lines, XmlElement& element) {
  element.name = node.name();
  element.line = lines.LineAt(node.offset_debug());
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    element.attributes.push_back({attribute.name(), attribute.value()});
  }
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      element.text += child.value();
    }
  }
}

// Copies the elements depth first, without recursion: a stack of the nodes still to copy.
XmlResult CopyTree(const pugi::xml_node& root, LineCounter& lines, XmlDocument& document, XmlFault& fault) {
  struct Pending {
    pugi::xml_node node;
    std::size_t parent;
    int depth;
  };
  std::vector<Pending> stack{{root, 0, 1}};
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    if (pending.depth > kMaxXmlDepth) {
      fault.line = lines.LineAt(pending.node.offset_debug());
      std::snprintf(fault.reason, sizeof fault.reason, "elements are nested more than %d deep", kMaxXmlDepth);
      return XmlResult::Malformed;
    }
    const std::size_t index = document.elements.size();
    document.elements.emplace_back();
    CopyElement(pending.node, lines, document.elements.back());
    if (index != 0) {
      document.elements[pending.parent].children.push_back(index);
    }
    // Pushed last child first, so the first is copied next, in the order of the file.
    for (pugi::xml_node child = pending.node.last_child(); !child.empty(); child = child.previous_sibling()) {
      if (child.type() == pugi::node_element) {
        stack.push_back({child, index, pending.depth + 1});
      }
    }
  }
  return XmlResult::Parsed;
}

} // namespace

XmlResult ParseXml(const std::uint8_t* bytes, std::size_t size, XmlDocument& document, XmlFault& fault) {
  try {
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_buffer(bytes, size, pugi::parse_default);
    if (result.status == pugi::status_out_of_memory) {
      std::snprintf(fault.reason, sizeof fault.reason, "not enough memory for the XML");
      return XmlResult::NoMemory;
    }
    if (!result) {
      const auto offset = static_cast<std::size_t>(result.offset < 0 ? 0 : result.offset);
      PlaceOfOffset(bytes, std::min(offset, size), fault.line, fault.column);
      std::snprintf(fault.reason, sizeof fault.reason, "%s", result.description());
      return XmlResult::Malformed;
    }
    LineCounter lines{bytes, size};
    document.elements.clear();
    return CopyTree(parsed.document_element(), lines, document, fault);
  } catch (const std::bad_alloc&) {
    std::snprintf(fault.reason, sizeof fault.reason, "not enough memory for the XML");
    return XmlResult::NoMemory;
  }
}
