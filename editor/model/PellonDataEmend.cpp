// The document's current user and the users' revision styles: thin members over EmendStyle.h, working on the
// document information (created on first use).

#include "editor/model/DocInfo.h"
#include "editor/model/EmendStyle.h"
#include "editor/model/PellonData.h"

namespace pellon {

namespace {

// The getters come through here, and they cannot be const: GetDocInfo may have to create the
// document information before there is a style text to read. The result is dereferenced unchecked,
// so GetDocInfo must not return null.
int StyleValue(CPellonData& document, const std::string& user, EmendStyleItem item) {
  return GetEmendStyleValue(document.GetDocInfo()->m_emendStyles, user, item);
}

// Changes m_emendStyles in place and passes the helper's success flag straight back. SetModified
// is not called on this path.
bool SetStyleValue(CPellonData& document, const std::string& user, EmendStyleItem item, int value) {
  return SetEmendStyleValue(document.GetDocInfo()->m_emendStyles, user, item, value);
}

}  // namespace

// Not a plain read, since filling in a missing user name writes to the document information.
std::string CPellonData::GetUserName() { return GetCurrentUser(*GetDocInfo()); }

void CPellonData::SetUserName(const std::string& name) { SetCurrentUser(*GetDocInfo(), name); }

void CPellonData::EnsureEmendStyle(const std::string& user) {
  // The namespace qualifier is required: inside the class the bare name finds this one-argument
  // member, which hides the free function, and the call would not compile.
  pellon::EnsureEmendStyle(GetDocInfo()->m_emendStyles, user);
}

void CPellonData::RemoveEmendStyle(const std::string& user) {
  pellon::RemoveEmendStyle(GetDocInfo()->m_emendStyles, user);
}

int CPellonData::GetInsertColor(const std::string& user) {
  return StyleValue(*this, user, EmendStyleItem::kInsertColor);
}
// The item constant is all that separates this accessor from its siblings, so getter and setter
// must name the same one.
int CPellonData::GetInsertMark(const std::string& user) { return StyleValue(*this, user, EmendStyleItem::kInsertMark); }
int CPellonData::GetDeleteColor(const std::string& user) {
  return StyleValue(*this, user, EmendStyleItem::kDeleteColor);
}
int CPellonData::GetDeleteMark(const std::string& user) { return StyleValue(*this, user, EmendStyleItem::kDeleteMark); }

bool CPellonData::SetInsertColor(const std::string& user, int value) {
  return SetStyleValue(*this, user, EmendStyleItem::kInsertColor, value);
}
bool CPellonData::SetInsertMark(const std::string& user, int value) {
  return SetStyleValue(*this, user, EmendStyleItem::kInsertMark, value);
}
bool CPellonData::SetDeleteColor(const std::string& user, int value) {
  return SetStyleValue(*this, user, EmendStyleItem::kDeleteColor, value);
}
bool CPellonData::SetDeleteMark(const std::string& user, int value) {
  return SetStyleValue(*this, user, EmendStyleItem::kDeleteMark, value);
}

}  // namespace pellon
