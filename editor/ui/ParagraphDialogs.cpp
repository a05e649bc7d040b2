/*
 * Describes the paragraph dialogs as lists of fields bound to member variables, converts the first
 * line indent between model and dialog, and opens the font page in a sheet.
 */
#include "editor/ui/ParagraphDialogs.h"

#include "editor/model/Ansi.h"
#include "editor/ui/CellPages.h"

namespace pellon {

// The sign carries the unit: negative means tenths of a millimetre, otherwise characters. So -200
// becomes 20 mm and 3 stays 3 characters; a rest below one millimetre is dropped.
IndentEntry IndentToDialog(int modelIndent) {
  if (modelIndent < 0) return IndentEntry{-modelIndent / 10, 0};
  return IndentEntry{modelIndent, 1};
}

int IndentFromDialog(const IndentEntry& entry) { return entry.inCharacters != 0 ? entry.value : entry.value * -10; }

CTextParagraphDlg::CTextParagraphDlg(QWidget* parent) : CTextParagraphDlg(kId, parent) {
  AddCommonFields();
  AddIndentFields();
}

// Adds no fields, so that CParagraphDlg can place its margins between the common and the indent
// fields.
CTextParagraphDlg::CTextParagraphDlg(int id, QWidget* parent) : CFieldDialog(id, Ansi("段落"), parent) {}

void CTextParagraphDlg::AddCommonFields() {
  ChoiceField("alignment", "", &m_alignment, {"&L.居左", "&H.居中", "&R.居右", "&J.匀齐", "&F.全匀齐"}, {0, 1, 2, 3, 4}, true);
  ChoiceField("verAlignment", "", &m_verAlignment, {"&T.居上", "&V.居中", "&B.居下"}, {0, 1, 2}, true);
  LengthField("lineSpace", "行间距(毫米):", &m_lineSpace, 0, 150);
}

void CTextParagraphDlg::AddIndentFields() {
  // The spin runs 0 to 10 characters or 0 to 50 millimetres; the range is checked on OK.
  IntField("indent", "首行缩进:", &m_indent.value, 0, 50);
  ChoiceField("indentUnit", "", &m_indent.inCharacters, {"格", "毫米"}, {1, 0}, false,
              [this] { OnUnitChosen(m_indent.inCharacters != 0 ? 0 : 1); });
}

// Changing the unit sets a new start value, 2 characters or 20 mm, and does not convert the old
// one.
void CTextParagraphDlg::OnUnitChosen(int row) {
  m_indent = row == 0 ? IndentEntry{2, 1} : IndentEntry{20, 0};
}

bool CTextParagraphDlg::Check() { return true; }

CParagraphDlg::CParagraphDlg(QWidget* parent) : CTextParagraphDlg(kId, parent) {
  AddCommonFields();
  LengthField("leftMargin", "左:", &m_leftMargin, 0, 100);
  LengthField("topMargin", "上:", &m_topMargin, 0, 100);
  LengthField("rightMargin", "右:", &m_rightMargin, 0, 100);
  LengthField("bottomMargin", "下:", &m_bottomMargin, 0, 100);
  AddIndentFields();
}

int ShowFontSheet(CCellFontPage& page, QWidget* parent) {
  CCellProSheet sheet(Ansi("字体"), parent);
  sheet.AddPage(&page);
  return sheet.DoModal();
}

}  // namespace pellon
