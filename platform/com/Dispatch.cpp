/*
 * Looks members up by scanning a description's list, where the first match wins, and asks a live
 * object for one name's identifier, folding every failure into DISPID_UNKNOWN.
 */
#include "platform/com/Dispatch.h"

namespace platform {

namespace {
// Bytes outside A to Z must match exactly, so accented UTF-8 letters stay case-sensitive.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// The result points into members, so changing that vector can invalidate it.
const MemberDesc* InterfaceDesc::Find(DISPID id) const {
  for (const MemberDesc& member : members)
    if (member.id == id) return &member;
  return nullptr;
}

const MemberDesc* InterfaceDesc::FindByName(std::string_view name) const {
  for (const MemberDesc& member : members)
    if (SameNameNoCase(member.name, name)) return &member;
  return nullptr;
}

DISPID GetIDOfName(IDispatch* object, std::string_view name) {
  if (!object) return DISPID_UNKNOWN;
  std::vector<DISPID> ids;
  if (FAILED(object->GetIDsOfNames({std::string(name)}, &ids)) || ids.empty()) return DISPID_UNKNOWN;
  return ids.front();
}

}  // namespace platform
