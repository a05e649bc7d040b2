/*
 * Keeps one process-wide map from form and element name to object kind, filled by registration and
 * searched by lookup.
 */
#include "editor/model/XmlObjectKinds.h"

#include <map>
#include <utility>

namespace pellon {

namespace {

using KindKey = std::pair<XmlForm, std::string>;

std::map<KindKey, XmlObjectKind>& Kinds() {
  static std::map<KindKey, XmlObjectKind> kinds;
  return kinds;
}

}  // namespace

void RegisterXmlObjectKind(XmlForm form, const std::string& element, XmlObjectKind kind) {
  Kinds()[{form, element}] = kind;
}

// The pointer stays valid because entries are never erased; registering the name again changes the
// kind it points to.
const XmlObjectKind* FindXmlObjectKind(XmlForm form, const std::string& element) {
  const auto found = Kinds().find({form, element});
  return found != Kinds().end() ? &found->second : nullptr;
}

}  // namespace pellon
