/*
 * Supplies the neutral behaviour a node kind falls back on when it does not override an operation:
 * stored links and sizes, empty texts, and readers and writers that do nothing. ParseTagHead is
 * the fixed entry for tag text and passes the split maps to the virtual readers, so a kind changes
 * how it is read by overriding those.
 */
#include "structured/model/Element.h"

namespace structured {

CElement::CElement(int nodeType) : nodeType_(nodeType) {}
CElement::~CElement() = default;

CElement* CElement::GetNext() const { return next_; }
CElement* CElement::GetPrev() const { return prev_; }
void CElement::SetNext(CElement* next) { next_ = next; }
void CElement::SetPrev(CElement* prev) { prev_ = prev; }
void CElement::SetWidth(int width) { width_ = width; }
void CElement::SetHeight(int height) { height_ = height; }
int CElement::GetHeight() const { return height_; }
int CElement::GetWidth() const { return width_; }
int CElement::GetLeftInset() const { return 0; }
int CElement::RecalcLayout() { return 0; }
void CElement::EditValue() {}
void CElement::ReadProps(const StringMap&) {}
void CElement::ReadAttrs(const StringMap&) {}
std::string CElement::GetPropsText() const { return {}; }
void CElement::Write(CDocWriter&) {}
bool CElement::CollectText(std::string&) { return true; }
void CElement::WriteSelected(CByteBuffer&, int) {}
void CElement::WriteOutlineOpen(CByteBuffer&) {}
void CElement::ClearMarks(CDC*) {}
void CElement::RecordUndo(bool, bool) {}
void CElement::SetParent(CElement* parent) { parent_ = parent; }
int CElement::GetLength() const { return 0; }
std::string CElement::GetTypeName() const { return {}; }
bool CElement::IsSelected() const { return false; }

void CElement::ParseTagHead(std::string_view text) {
  StringMap props;
  StringMap attrs;
  // A text that cannot be split leaves the node untouched, since neither reader has run yet.
  if (!SplitTagHead(text, props, attrs)) return;
  ReadProps(props);
  ReadAttrs(attrs);
}

// The leading blank lets the result be appended directly after another attribute.
std::string CElement::GetLocatorFlagText() const { return locatorFlag_ ? " locator-flag=\"true\"" : std::string(); }

}  // namespace structured
