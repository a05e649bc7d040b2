#pragma once
// The small modal dialogs of the editor's commands. Each collects values in public members; the command applies
// them (texts are code page 936).
//   CDateTimeDlg (131 "日期和时间"), CRenameDlg (188 "重命名"), CCellNoteDlg (307 "表元批注"), CRotateCharDlg
//   (413 "旋转字"), CPolygonDlg (354 "多边形"), CWatermarkDlg (410 "水印"), CAliasDlg (429 "设置别名"),
//   CAutoCommandDlg (276 "自动指令").
// The document protection dialogs are in ProtectDialogs.h.

#include <string>
#include <vector>

#include "editor/model/DateText.h"
#include "editor/ui/FieldDialog.h"

namespace pellon {

class CEditView;

// The sixteen date and time texts of the date dialog for a moment, in their order.
std::vector<std::string> DateTimeTexts(const DateTimeParts& now);

class CDateTimeDlg : public CFieldDialog {
 public:
  static constexpr int kId = 131;
  // The list is made once from `now` (the local time when omitted); row 0 is chosen.
  explicit CDateTimeDlg(QWidget* parent = nullptr, const DateTimeParts& now = LocalNow());
  const std::vector<std::string>& Texts() const { return m_texts; }
  // The chosen text after OK.
  std::string ChosenText() const;
  int m_row = 0;

 private:
  std::vector<std::string> m_texts;
};

class CRenameDlg : public CFieldDialog {
 public:
  static constexpr int kId = 188;
  explicit CRenameDlg(QWidget* parent = nullptr, std::string name = {});
  std::string m_name;  // at most 50 characters
};

class CCellNoteDlg : public CFieldDialog {
 public:
  static constexpr int kId = 307;
  explicit CCellNoteDlg(QWidget* parent = nullptr, std::string note = {});
  std::string m_note;
};

class CRotateCharDlg : public CFieldDialog {
 public:
  static constexpr int kId = 413;
  explicit CRotateCharDlg(QWidget* parent = nullptr, std::string text = {});
  // The text cut to its first character (single- or double-byte); empty when the text is.
  std::string Character() const;
  std::string m_text;
};

class CPolygonDlg : public CFieldDialog {
 public:
  static constexpr int kId = 354;
  explicit CPolygonDlg(QWidget* parent = nullptr);
  int m_sides = 5;  // 3 .. 100
};

class CWatermarkDlg : public CFieldDialog {
 public:
  static constexpr int kId = 410;
  explicit CWatermarkDlg(QWidget* parent = nullptr);
  // Size rows: 0 "大型" 6000, 1 "标准" 5000, 2 "小型" 4000.
  static int SizeOfRow(int row);
  int m_horizontal = 0;  // 0 slanted, 1 horizontal
  std::string m_fontName;
  int m_size = 5000;
  std::string m_text;

 protected:
  std::string ExtraButtonText() const override;
  bool OnButton(int button) override;
};

class CAliasDlg : public CFieldDialog {
 public:
  static constexpr int kId = 429;
  CAliasDlg(QWidget* parent, std::vector<std::string> proposals, std::string alias);
  std::vector<std::string> m_proposals;
  std::string m_alias;
};

// The auto commands the dialog lists, and the description of one (empty when none is known).
const std::vector<std::string>& AutoCommandNames();
std::string AutoCommandDescription(const std::string& command);

// Dialog 276 "自动指令": the edit "自动指令:" (1018), the list "常用自动指令:" (1247) of the auto commands and
// the box "自动指令描述:" (1248). Choosing a row of the list shows its description; a double click puts the row's
// text into the edit.
class CAutoCommandDlg : public CFieldDialog {
 public:
  static constexpr int kId = 276;
  CAutoCommandDlg(QWidget* parent, CEditView* view, std::string command);
  // The text as stored: a trailing ';' dropped.
  std::string m_command;

 protected:
  bool Check() override;
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;

 private:
  CEditView* m_view;
};

}  // namespace pellon
