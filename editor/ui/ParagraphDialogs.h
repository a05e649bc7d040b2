#pragma once
// The paragraph dialogs of the view's paragraph command: CParagraphDlg (217 "段落", with inner margins) for
// selected objects and CTextParagraphDlg (401 "段落", without margins) for the text selection; and the font
// page alone in a plain sheet "字体" for the view's font command.
//
// Alignment codes: horizontal 0 left, 1 centre, 2 right, 3 justified, 4 fully justified; vertical 0 top,
// 1 centre, 2 bottom. Lengths are 0.1 mm.

#include "editor/ui/FieldDialog.h"

namespace pellon {

class CCellFontPage;

// The model's first-line indent (0 and above: characters; below 0: minus the indent in 0.1 mm) as the dialogs
// show it, and back.
struct IndentEntry {
  int value = 2;
  int inCharacters = 1;  // 1 "格", 0 "毫米"
};
IndentEntry IndentToDialog(int modelIndent);
int IndentFromDialog(const IndentEntry& entry);

class CTextParagraphDlg : public CFieldDialog {
 public:
  static constexpr int kId = 401;
  explicit CTextParagraphDlg(QWidget* parent = nullptr);
  // The unit row chosen: 0 characters with the value 2, 1 millimetres with the value 20 (what was typed goes).
  void OnUnitChosen(int row);
  int m_alignment = 0;
  int m_verAlignment = 2;
  IndentEntry m_indent;
  int m_lineSpace = 0;

 protected:
  CTextParagraphDlg(int id, QWidget* parent);
  void AddCommonFields();
  void AddIndentFields();
  bool Check() override;
};

class CParagraphDlg : public CTextParagraphDlg {
 public:
  static constexpr int kId = 217;
  explicit CParagraphDlg(QWidget* parent = nullptr);
  int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
};

// The view's font command: the font page alone in a sheet captioned "字体" (OK and Cancel only). 1 OK, 2 Cancel.
int ShowFontSheet(CCellFontPage& page, QWidget* parent = nullptr);

}  // namespace pellon
