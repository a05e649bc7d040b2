#pragma once
// CTextObj: the rich-text object, as far as pages and work forms use it so far: its record (margins, field
// names, row lines, drop-down list), its rows, its index in the work form's body text chain and its re-layout
// flag, and its archive form. Runs, rows, layout, drawing of text and editing come with the text subsystem.
//
// Archive form (schema 2000): the CFilledObj part; the rows as an object array; the attribute list (count and
// attribute objects) holding the record fields that differ from the record defaults, inserted at the head, so
// the list runs from PopMenu back to LeftInMargin.

#include <string>
#include <vector>

#include "editor/drawing/FilledObj.h"

namespace pellon {

// The text-object record. Each field has an attribute code used by the archive form.
struct TextObjAttrib {
  int LeftInMargin = 5;          // 16
  int TopInMargin = 5;           // 17
  int RightInMargin = 5;         // 18
  std::string MenuFieldName;     // 26
  short MenuFieldNameStyle = 1;  // 27
  std::string FieldName;         // 28
  int RowLine = 0;               // 33
  COLORREF RowLineColor = 0;     // 34
  std::string PopMenu;           // 37
};

// Paragraph attributes.
struct RowAttrib {
  int LineSpace = 20;
  int Alignment = 3;
  int VerAlignment = 2;
  int FirstLineIndent = 0;
};

class CTextObj : public CFilledObj {
  PLATFORM_DECLARE_SERIAL(CTextObj)

 public:
  static constexpr int kNewObjectMargin = 15;

  CTextObj();
  CTextObj(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page,
           const std::string& text = {});
  ~CTextObj() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetActive(CTableView* view, bool active) override;
  void SetTextMargin(CTableView* view, int left, int top, int right, int bottom) override;
  CRect GetTextMargin() const override;

  // Body text chain.
  int GetObjIndex() const { return m_objIndex; }
  void SetObjIndex(int index) { m_objIndex = index; }
  bool NeedsLayout() const { return m_needsLayout != 0; }
  void SetNeedsLayout(bool needs) { m_needsLayout = needs ? 1 : 0; }
  void SetRowLine(int rowLine, COLORREF color) {
    m_attrib.RowLine = rowLine;
    m_attrib.RowLineColor = color;
  }

  // Rows (owned, first to last).
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CBasicObj* GetRow(int index) const;
  // Appends a row (taken over; its parent becomes this object).
  void AppendRow(CBasicObj* row);
  // Removes the row at the index (deleting it); nothing for an index out of range.
  void RemoveRow(int index);
  void RemoveAllRows();
  const std::vector<CBasicObj*>& Rows() const { return m_rows; }

  TextObjAttrib m_attrib;
  RowAttrib m_defaultRowAttrib;

 private:
  std::vector<CBasicObj*> m_rows;  // owned rows (CTextRow)
  int m_objIndex = -1;
  int m_needsLayout = 0;
};

}  // namespace pellon
