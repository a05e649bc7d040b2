/*
 * Keeps each user's revision display settings as XML text held in a string, and works out who the
 * current user is. The tree is an EmendStyleArray of EmendStyle elements, each keyed by its
 * Emender child. Every operation parses the string afresh, moves to the user's style and writes
 * the string back only after its change succeeded. Setting the current user also makes sure that
 * user has a style.
 */
#include "editor/model/EmendStyle.h"

#include "editor/model/XmlDoc.h"
#include "editor/model/DocInfo.h"
#include "editor/model/NumberText.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
constexpr char kArray[] = "EmendStyleArray";
constexpr char kStyle[] = "EmendStyle";
constexpr char kEmender[] = "Emender";

std::string NewStyleText() {
  CXmlDoc xml;
  xml.SetDocText(kDeclaration);
  xml.AddElementAt(kArray, {}, false);
  xml.AddElementAt(kStyle, {}, true);
  xml.EnterElement();
  xml.AddElementAt(kEmender, kDefaultEmender, true);
  return xml.GetDocText();
}

// Positions the document on the user's style (main = the style); false when there is none.
bool FindUserStyle(CXmlDoc& xml, std::string_view user) {
  xml.ResetPos();
  return xml.FindKeyedElement(kStyle, kEmender, user);
}

}  // namespace

const char* EmendStyleItemName(EmendStyleItem item) {
  switch (item) {
    case EmendStyleItem::kInsertColor: return "InsertColor";
    case EmendStyleItem::kInsertMark: return "InsertMark";
    case EmendStyleItem::kDeleteColor: return "DeleteColor";
    case EmendStyleItem::kDeleteMark: return "DeleteMark";
  }
  return "";
}

// Used when the text does not parse or the style or item is absent: 255 for the two colours, 0 for
// the two marks.
int EmendStyleItemDefault(EmendStyleItem item) {
  return item == EmendStyleItem::kInsertColor || item == EmendStyleItem::kDeleteColor ? 255 : 0;
}

void EnsureEmendStyle(std::string& styles, std::string_view user) {
  // An empty string is first seeded with a style for the default emender, so asking for another
  // user on empty text ends with two styles.
  if (styles.empty()) styles = NewStyleText();
  CXmlDoc xml;
  if (!xml.SetDocText(styles)) return;
  if (FindUserStyle(xml, user)) return;
  xml.ResetPos();
  if (!xml.FindElement(kArray) && !xml.AddElementAt(kArray, {}, false)) return;
  // The new style gets only its Emender; its items appear when SetEmendStyleValue writes them, and
  // until then reads give the defaults.
  if (!xml.AddElementAt(kStyle, {}, true) || !xml.EnterElement()) return;
  if (!xml.AddElementAt(kEmender, user, true)) return;
  styles = xml.GetDocText();
}

void RemoveEmendStyle(std::string& styles, std::string_view user) {
  CXmlDoc xml;
  // FindUserStyle leaves the document positioned on the style, and RemoveElement below acts on
  // that position.
  if (!xml.SetDocText(styles) || !FindUserStyle(xml, user)) return;
  if (xml.RemoveElement()) styles = xml.GetDocText();
}

int GetEmendStyleValue(const std::string& styles, std::string_view user, EmendStyleItem item) {
  CXmlDoc xml;
  if (!xml.SetDocText(styles)) return EmendStyleItemDefault(item);
  if (!xml.FindKeyedChild(kStyle, kEmender, user, EmendStyleItemName(item))) return EmendStyleItemDefault(item);
  return StringToInt(xml.GetChildElementData());
}

bool SetEmendStyleValue(std::string& styles, std::string_view user, EmendStyleItem item, int value) {
  // Creates the style if needed, so the lookup below normally succeeds. An added style stays in
  // the string even when writing the value then fails.
  EnsureEmendStyle(styles, user);
  CXmlDoc xml;
  if (!xml.SetDocText(styles) || !FindUserStyle(xml, user)) return false;
  const std::string text = IntToString(value);
  // Starts the item search from the first child, wherever the keyed lookup left the child
  // position; an existing item is then overwritten rather than added twice.
  xml.ResetChildPos();
  const bool written = xml.FindChildElement(EmendStyleItemName(item)) ? xml.SetChildElementData(text)
                                                                      : xml.AddElementAt(EmendStyleItemName(item), text, true);
  if (!written) return false;
  styles = xml.GetDocText();
  return true;
}

std::string GetCurrentUser(CDocInfo& info) {
  // The name found is stored in info, so the profile is read only while m_curUser is empty. Unlike
  // SetCurrentUser, this adds no style.
  if (info.m_curUser.empty()) {
    info.m_curUser = platform::ApplicationProfile().GetProfileString("Settings", "Owner");
    if (info.m_curUser.empty()) info.m_curUser = kDefaultEmender;
  }
  return info.m_curUser;
}

void SetCurrentUser(CDocInfo& info, std::string_view name) {
  info.m_curUser = name;
  EnsureEmendStyle(info.m_emendStyles, name);
}

}  // namespace pellon
