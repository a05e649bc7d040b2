#include "editor/text/TextObj.h"

#include <memory>

#include "editor/model/Attribute.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CTextObj, CFilledObj, 2000)

namespace {

// The class the rows are read as: the row class when the text subsystem provides it.
const platform::RuntimeClass* RowClass() {
  const platform::RuntimeClass* rowClass = platform::RuntimeClass::FromName("CTextRow");
  return rowClass != nullptr ? rowClass : CBasicObj::ThisClass();
}

// The attribute list of a record: the fields that differ from the record defaults, each inserted at the head.
std::vector<std::unique_ptr<CAttribute>> BuildAttributeList(const TextObjAttrib& a) {
  const TextObjAttrib defaults;
  std::vector<std::unique_ptr<CAttribute>> reversed;
  if (a.LeftInMargin != defaults.LeftInMargin) reversed.push_back(std::make_unique<CAttrib_Int>(16, a.LeftInMargin));
  if (a.TopInMargin != defaults.TopInMargin) reversed.push_back(std::make_unique<CAttrib_Int>(17, a.TopInMargin));
  if (a.RightInMargin != defaults.RightInMargin) {
    reversed.push_back(std::make_unique<CAttrib_Int>(18, a.RightInMargin));
  }
  if (!a.MenuFieldName.empty()) reversed.push_back(std::make_unique<CAttrib_String>(26, a.MenuFieldName));
  if (a.MenuFieldNameStyle != defaults.MenuFieldNameStyle) {
    reversed.push_back(std::make_unique<CAttrib_Int>(27, a.MenuFieldNameStyle));
  }
  if (!a.FieldName.empty()) reversed.push_back(std::make_unique<CAttrib_String>(28, a.FieldName));
  if (a.RowLine != defaults.RowLine) reversed.push_back(std::make_unique<CAttrib_Int>(33, a.RowLine));
  if (a.RowLineColor != defaults.RowLineColor) reversed.push_back(std::make_unique<CAttrib_Color>(34, a.RowLineColor));
  if (!a.PopMenu.empty()) reversed.push_back(std::make_unique<CAttrib_String>(37, a.PopMenu));
  return {std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend())};
}

void ApplyAttribute(TextObjAttrib& a, const CAttribute& attribute) {
  const auto* number = dynamic_cast<const CAttrib_Int*>(&attribute);
  const auto* color = dynamic_cast<const CAttrib_Color*>(&attribute);
  const auto* text = dynamic_cast<const CAttrib_String*>(&attribute);
  switch (attribute.m_code) {
    case 16: if (number) a.LeftInMargin = number->m_value; break;
    case 17: if (number) a.TopInMargin = number->m_value; break;
    case 18: if (number) a.RightInMargin = number->m_value; break;
    case 26: if (text) a.MenuFieldName = text->m_text; break;
    case 27: if (number) a.MenuFieldNameStyle = static_cast<short>(number->m_value); break;
    case 28: if (text) a.FieldName = text->m_text; break;
    case 33: if (number) a.RowLine = number->m_value; break;
    case 34: if (color) a.RowLineColor = color->m_value; break;
    case 37: if (text) a.PopMenu = text->m_text; break;
    default: break;
  }
}

}  // namespace

CTextObj::CTextObj() {
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = kNewObjectMargin;
}

CTextObj::CTextObj(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page,
                   const std::string& /*text*/)
    : CFilledObj(document, CRect(left, top, right, bottom), nullptr) {
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = kNewObjectMargin;
  m_ownerPage = page;
}

CTextObj::~CTextObj() { RemoveAllRows(); }

void CTextObj::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectArray(m_rows);
    auto attributes = BuildAttributeList(m_attrib);
    ar.WriteObjectArray(attributes);
    for (auto& attribute : attributes) ar.KeepAlive(std::move(attribute));
    return;
  }
  RemoveAllRows();
  const std::size_t rowCount = ar.ReadCount(2);
  for (std::size_t i = 0; i < rowCount; ++i) {
    std::unique_ptr<platform::ArchiveObject> row = ar.ReadOwnedObject(RowClass());
    if (row != nullptr) m_rows.push_back(static_cast<CBasicObj*>(row.release()));
  }
  std::vector<std::unique_ptr<CAttribute>> attributes;
  ar.ReadOwnedObjectArray(attributes);
  m_attrib = TextObjAttrib();
  for (const auto& attribute : attributes) {
    if (attribute != nullptr) ApplyAttribute(m_attrib, *attribute);
  }
  for (CBasicObj* row : m_rows) row->SetParent(this);
}

CBasicObj* CTextObj::Clone() const {
  auto copy = std::make_unique<CTextObj>(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CTextObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  const auto* text = dynamic_cast<const CTextObj*>(source);
  if (text == nullptr) return;
  m_attrib = text->m_attrib;
  m_defaultRowAttrib = text->m_defaultRowAttrib;
  RemoveAllRows();
  for (const CBasicObj* row : text->m_rows) {
    CBasicObj* copy = row->Clone();
    if (copy == nullptr) continue;
    copy->SetParent(this);
    m_rows.push_back(copy);
  }
}

void CTextObj::SetActive(CTableView* view, bool active) { CFilledObj::SetActive(view, active); }

void CTextObj::SetTextMargin(CTableView*, int left, int top, int right, int) {
  m_attrib.LeftInMargin = left;
  m_attrib.TopInMargin = top;
  m_attrib.RightInMargin = right;
}

CRect CTextObj::GetTextMargin() const {
  return CRect(m_attrib.LeftInMargin, m_attrib.TopInMargin, m_attrib.RightInMargin, m_attrib.TopInMargin);
}

CBasicObj* CTextObj::GetRow(int index) const {
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[static_cast<size_t>(index)];
}

void CTextObj::AppendRow(CBasicObj* row) {
  if (row == nullptr) return;
  row->SetParent(this);
  m_rows.push_back(row);
}

void CTextObj::RemoveRow(int index) {
  if (index < 0 || index >= GetRowCount()) return;
  delete m_rows[static_cast<size_t>(index)];
  m_rows.erase(m_rows.begin() + index);
}

void CTextObj::RemoveAllRows() {
  while (!m_rows.empty()) RemoveRow(GetRowCount() - 1);
}

}  // namespace pellon
