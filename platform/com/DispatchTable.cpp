/*
 * Builds the lookup side of a dispatch table once, in the constructor, and answers identifier and
 * name queries from it afterwards. Both maps hold positions in entries_, and DispatchTable stores
 * its handlers in the same order, so one position selects a member's description and its handlers.
 */
#include "platform/com/DispatchTable.h"

namespace platform {

namespace {
std::string Fold(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}
}  // namespace

DispatchTableIndex::DispatchTableIndex(IID iid, std::string name, std::string doc,
                                       std::vector<DispatchEntryInfo> entries)
    : entries_(std::move(entries)) {
  typeInfo_.iid = iid;
  typeInfo_.name = std::move(name);
  typeInfo_.doc = std::move(doc);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const DispatchEntryInfo& entry = entries_[i];
    const int index = static_cast<int>(i);
    // An entry with a repeated identifier is not listed, but keeps its slot in entries_ so that
    // later positions still match the handlers.
    if (!byId_.emplace(entry.desc.id, index).second) {
      problems_.push_back("identifier " + std::to_string(entry.desc.id) + " of " + entry.desc.name +
                          " is already used");
      continue;
    }
    // A repeated name is only noted: the member stays reachable by identifier and, unless hidden,
    // listed.
    if (!byName_.emplace(Fold(entry.desc.name), index).second)
      problems_.push_back("name " + entry.desc.name + " is already used");
    if (entry.hidden) continue;
    MemberDesc listed = entry.desc;
    if (!entry.typeLibName.empty()) listed.name = entry.typeLibName;
    typeInfo_.members.push_back(std::move(listed));
  }
  // Type-library spellings reach their members too, unless a dispatch-map name already took them.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].typeLibName.empty()) byName_.emplace(Fold(entries_[i].typeLibName), static_cast<int>(i));
}

int DispatchTableIndex::IndexOf(DISPID id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? -1 : found->second;
}

HRESULT DispatchTableIndex::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>* ids) const {
  if (!ids) return E_POINTER;
  ids->assign(names.size(), DISPID_UNKNOWN);
  if (names.empty()) return E_INVALIDARG;
  const auto found = byName_.find(Fold(names.front()));
  if (found == byName_.end()) return DISP_E_UNKNOWNNAME;
  const MemberDesc& member = entries_[static_cast<size_t>(found->second)].desc;
  (*ids)[0] = member.id;
  HRESULT result = S_OK;
  // An unknown parameter name does not end the loop, so the other slots still get their answers.
  // With parameters path and mode, asking for the member, "MODE" and "x" yields its identifier, 1
  // and DISPID_UNKNOWN, and returns DISP_E_UNKNOWNNAME.
  for (size_t i = 1; i < names.size(); ++i) {
    const std::string folded = Fold(names[i]);
    bool known = false;
    for (size_t p = 0; p < member.params.size(); ++p) {
      if (!member.params[p].name.empty() && Fold(member.params[p].name) == folded) {
        (*ids)[i] = static_cast<DISPID>(p);
        known = true;
        break;
      }
    }
    if (!known) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

}  // namespace platform
