// XML through pugixml, whose document is walked into the tree of xml_document.h: its errors
// and its nodes stop here.
#include <algorithm>
#include <cstdio>
#include <cstring>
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

pugi::xml_node FirstElement(pugi::xml_node node) {
  while (!node.empty() && node.type() != pugi::node_element) {
    node = node.next_sibling();
  }
  return node;
}

constexpr std::size_t kNotKept = ~std::size_t{0};

// Walks every element depth first through the nodes' own links, with no stack but the path of
// kept elements down to the one it stands on, and copies those `wanted` keeps.
class TreeCopy {
public:
  TreeCopy(const XmlWanted& wanted, LineCounter& lines, XmlDocument& document, XmlFault& fault)
      : wanted_(wanted), lines_(lines), document_(document), fault_(fault) {}

  XmlResult Run(const pugi::xml_node& root) {
    XmlResult result = Enter(root);
    pugi::xml_node node = root;
    while (result == XmlResult::Parsed) {
      const pugi::xml_node child = FirstElement(node.first_child());
      if (!child.empty()) {
        node = child;
        result = Enter(node);
        continue;
      }
      // Up until a next sibling, or back at the root.
      while (node != root && FirstElement(node.next_sibling()).empty()) {
        node = node.parent();
        path_.pop_back();
      }
      if (node == root) {
        break;
      }
      node = FirstElement(node.next_sibling());
      path_.pop_back();
      result = Enter(node);
    }
    return result;
  }

private:
  XmlResult Enter(const pugi::xml_node& node) {
    if (path_.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
      fault_.line = lines_.LineAt(node.offset_debug());
      std::snprintf(fault_.reason, sizeof fault_.reason, "elements are nested more than %d deep",
                    kMaxXmlDepth);
      return XmlResult::TooDeep;
    }
    const bool keep = path_.empty() || (path_.back() != kNotKept && IsKept(wanted_, node.name()));
    if (!keep) {
      path_.push_back(kNotKept);
      return XmlResult::Parsed;
    }
    if (document_.elements.size() == kMaxXmlElements) {
      fault_.line = lines_.LineAt(node.offset_debug());
      std::snprintf(fault_.reason, sizeof fault_.reason, "more than %llu elements",
                    static_cast<unsigned long long>(kMaxXmlElements));
      return XmlResult::TooMany;
    }
    const std::size_t index = document_.elements.size();
    document_.elements.emplace_back();
    CopyElement(node, lines_, document_.elements.back());
    if (!path_.empty()) {
      document_.elements[path_.back()].children.push_back(index);
    }
    path_.push_back(index);
    return XmlResult::Parsed;
  }

  const XmlWanted& wanted_;
  LineCounter& lines_;
  XmlDocument& document_;
  XmlFault& fault_;
  std::vector<std::size_t> path_;
};

XmlResult OtherRoot(const std::string& name, XmlFault& fault) {
  std::snprintf(fault.reason, sizeof fault.reason, "%s", name.c_str());
  return XmlResult::OtherRoot;
}

} // namespace

XmlResult ParseXml(const std::uint8_t* bytes, std::size_t size, const XmlWanted& wanted,
                   XmlDocument& document, XmlFault& fault) {
  // pugixml builds the whole tree at once, so a file of another root, or nested too deeply, is
  // refused before it is parsed where that can be told.
  const XmlGlance glance = GlanceAtXml(bytes, size);
  if (glance.rootFound && glance.root != wanted.root) {
    return OtherRoot(glance.root, fault);
  }
  if (glance.tooDeepLine != 0) {
    fault.line = glance.tooDeepLine;
    std::snprintf(fault.reason, sizeof fault.reason, "elements are nested more than %d deep", kMaxXmlDepth);
    return XmlResult::TooDeep;
  }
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
    const pugi::xml_node root = parsed.document_element();
    if (std::strcmp(root.name(), wanted.root) != 0) {
      return OtherRoot(root.name(), fault);
    }
    LineCounter lines{bytes, size};
    document.elements.clear();
    return TreeCopy(wanted, lines, document, fault).Run(root);
  } catch (const std::bad_alloc&) {
    std::snprintf(fault.reason, sizeof fault.reason, "not enough memory for the XML");
    return XmlResult::NoMemory;
  }
}
