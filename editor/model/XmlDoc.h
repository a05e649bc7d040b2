#pragma once
// CXmlDoc: the editor's small XML document, the format helper of its storage and exchange. It keeps one 8-bit
// text (GB2312, the control's code page) and an array of element records that index into it; nothing is copied
// into a tree. Reads return substrings of the text; writes edit the text in place and shift the recorded offsets.
//
// Navigation keeps three record indexes (0 = none): the parent position, the main position and the child
// position. Reading:
//
//   CXmlDoc xml;
//   if (xml.SetDocText(text) && xml.FindElement("Document")) {
//     while (xml.FindChildElement()) {               // each child of Document
//       std::string name = xml.GetChildElementName();
//       std::string size = xml.GetChildAttrib("Size");
//     }
//     xml.EnterElement(); ... xml.LeaveElement();  // descend into the current child and come back
//   }
//
// Writing:
//
//   xml.SetDocText("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n");  // false, but keeps the text
//   xml.AddElementAt("Root", "", false);
//   xml.AddElementAt("Item", "a < b", true);   // written as <Item>a &lt; b</Item>
//   std::string out = xml.GetDocText();
//
// Names are compared byte for byte. A name argument that is empty means any element. Every scan steps over whole
// double-byte characters, so a trail byte is never taken for markup. Parsing and the deep searches use no
// recursion, so a deeply nested text cannot exhaust the stack.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellon {

// One element: byte offsets into the document text and the links of the element tree (record indexes).
struct XmlElementRecord {
  std::int32_t startTagLeft = 0;   // the '<' of the start tag
  std::int32_t startTagRight = 0;  // the '>' ending the start tag
  std::int32_t endTagLeft = 0;     // the '<' of the end tag; for an empty element ("/>") the '/'
  std::int32_t endTagRight = 0;    // the '>' of the end tag; for an empty element the start tag's '>'
  std::int32_t parent = 0;         // 0 for the root element
  std::int32_t firstChild = 0;     // 0 when none
  std::int32_t nextSibling = 0;    // 0 when none
};

// The tokenizer's state: the current token's inclusive offsets (without the quotes of a quoted string), the offset
// to read on from, and whether the token was quoted.
struct XmlTokenPos {
  int left = 0;
  int right = -1;
  int next = 0;
  bool quoted = false;
};

class CXmlDoc {
 public:
  // The parse error texts ("%s" stands for the element's name).
  static constexpr const char* kErrorTagNotFound = "Element tag not found";
  static constexpr const char* kErrorAbruptEnd = "Abrupt end within tag";
  static constexpr const char* kErrorQuoteStart = "Tag starts with quote";
  static constexpr const char* kErrorInvalidNode = "Invalid node";
  static constexpr const char* kErrorNoTagEnd = "End of tag not found";
  static constexpr const char* kErrorEndTagMismatch = "End tag does not correspond to %s";
  static constexpr const char* kErrorEndTagIncomplete = "End tag not completed for element %s";

  CXmlDoc();

  // Replaces the text, resets the positions and parses it. True when a root element was read; the text is kept
  // either way (a text holding only a declaration parses as false and can then receive a root element).
  bool SetDocText(std::string_view text);
  const std::string& GetDocText() const { return m_text; }
  bool HasRootElement() const { return m_records[0].firstChild != 0; }
  // The text of the last parse error; empty until a parse fails.
  const std::string& GetError() const { return m_error; }

  // ---- navigation: each leaves the positions unchanged when it fails ----
  // The next element of the current level (after the main position) with this name; it becomes the main position.
  bool FindElement(std::string_view name = {});
  // The next child of the main element (after the child position) with this name; it becomes the child position.
  // Without a main position the first element of the current level is taken as main first (which stays so even
  // when no child is found).
  bool FindChildElement(std::string_view name = {});
  // Makes the main element the parent level: parent := main, main := child, child := none.
  bool EnterElement();
  // Goes back one level: main := parent, parent := its parent, child := the old main.
  bool LeaveElement();
  // Sets all three positions to none (the document level, before the root).
  void ResetPos() { m_parentPos = m_mainPos = m_childPos = 0; }
  void ResetChildPos() { m_childPos = 0; }

  // ---- reading: empty when there is nothing ----
  std::string GetElementName() const { return NameAt(m_mainPos); }
  std::string GetChildElementName() const { return NameAt(m_childPos); }
  std::string GetElementData() const { return GetDataAt(m_mainPos); }
  std::string GetChildElementData() const { return GetDataAt(m_childPos); }
  std::string GetAttrib(std::string_view name) const { return GetAttribAt(m_mainPos, name); }
  std::string GetChildAttrib(std::string_view name) const { return GetAttribAt(m_childPos, name); }
  // The child element's text from its '<' through its end tag's '>', with the whitespace after it when only
  // whitespace lies before the next tag or the end.
  std::string GetChildElementXml() const;

  // ---- writing ----
  // Adds an element "<name>text</name>" (text escaped, characters outside GB2312 as character references; "<name/>"
  // for an empty text), followed by CR LF; false for a name that is no XML name or holds a character outside
  // GB2312 (a name cannot be referenced). As a child
  // it goes into the main element after the child position (last when there is none) and becomes the child
  // position; otherwise it goes after the main element (last of the level when there is none) and becomes the
  // main position. At the top level it is allowed only while there is no root element.
  bool AddElementAt(std::string_view name, std::string_view text, bool asChild);
  bool AddElement(std::string_view name, std::string_view text = {}) { return AddElementAt(name, text, false); }
  bool AddChildElement(std::string_view name, std::string_view text = {}) { return AddElementAt(name, text, true); }
  // Replaces the content of the child (or main) element with the escaped text; false for no position or for an
  // element that has child elements.
  bool SetChildElementData(std::string_view text) { return SetDataAt(m_childPos, text, false); }
  bool SetElementData(std::string_view text) { return SetDataAt(m_mainPos, text, false); }
  // Removes the main element with its children (and the whitespace after it up to the next tag); the previous
  // sibling becomes the main position (none when it was the first).
  bool RemoveElement();

  // ---- searches ----
  // Walks the current level and everything below it in document order, from the element after the main
  // position, for an element named exactly `name`; on success it is the main position and `data` its content.
  bool FindElementDeep(std::string_view name, std::string& data);
  // From the current level: the next element named recordName that has a child keyName whose content equals
  // keyValue (main = the record, child = the key). An element of another name is entered and searched instead of
  // its later siblings.
  bool FindKeyedElement(std::string_view recordName, std::string_view keyName, std::string_view keyValue);
  // FindKeyedElement, then the record's first child named childName as the child position.
  bool FindKeyedChild(std::string_view recordName, std::string_view keyName, std::string_view keyValue,
                      std::string_view childName);

  // ---- text helpers ----
  // '<', '&', '>' as entities; with forAttribute also the apostrophe and the double quote; every character outside
  // GB2312 (the declared encoding) as a hexadecimal character reference.
  static std::string EscapeText(std::string_view text, bool forAttribute);
  // A CDATA section holding the text.
  static std::string MakeCDataNode(std::string_view text);

  // The positions, for callers that keep and restore them.
  int GetParentPos() const { return m_parentPos; }
  int GetMainPos() const { return m_mainPos; }
  int GetChildPos() const { return m_childPos; }

 private:
  int Length() const { return static_cast<int>(m_text.size()); }
  int NextCharAt(int offset) const;
  bool IsEmptyElement(int pos) const;
  int SkipWhitespace(int offset) const;
  int FindChar(char c, int from) const;
  int FindText(std::string_view needle, int from) const;
  bool NextToken(XmlTokenPos& token) const;
  bool TokenIs(const XmlTokenPos& token, char c) const;
  bool TokenMatches(const XmlTokenPos& token, std::string_view name) const;
  std::string TokenText(const XmlTokenPos& token) const;

  int AllocRecord();
  void ReleaseRecord(int index);
  bool Parse();
  int ParseStartTag(int parent);
  bool ParseEndTag(int element);
  int SkipSpecialNode(int lt) const;
  bool Fail(const char* error, int element = 0);

  std::string NameAt(int pos) const;
  std::string GetDataAt(int pos) const;
  std::string GetAttribAt(int pos, std::string_view name) const;
  std::string UnescapeText(int left, int right) const;
  int FindElementAt(int parent, int after, std::string_view name) const;
  int LastChild(int parent) const;

  bool SetDataAt(int pos, std::string_view text, bool asCData);
  void ReplaceDocText(int offset, int count, std::string_view replacement);
  void ShiftSubtree(int root, int delta);
  void ShiftPositions(int changed, int delta);

  std::string m_text;
  std::string m_error;
  std::vector<XmlElementRecord> m_records;
  int m_parentPos = 0;
  int m_mainPos = 0;
  int m_childPos = 0;
  int m_nextFree = 1;
};

// The content of the first element of that name, in document order, in the XML text; empty when there is none or
// the text does not parse.
std::string GetXmlElementValue(std::string_view xml, std::string_view name);

}  // namespace pellon
