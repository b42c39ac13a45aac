#include "tiled/xml_document.h"

const std::string* FindAttribute(const XmlElement& element, const char* name) {
  for (const XmlAttribute& attribute : element.attributes) {
    if (attribute.name == name) {
      return &attribute.value;
    }
  }
  return nullptr;
}
