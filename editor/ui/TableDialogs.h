#pragma once
// The dialogs of the view's table commands. Each collects values in public members; the command applies them.
//   CCustomTableDlg (260 "定制表格"), CTableStyleDlg (264 "表格外观格式"), CSortDlg (272 "排序") with
//   CSortOptionDlg (275 "选项"), CRowHeightDlg (345 "行高"), CColWidthDlg (346 "列宽"), CSubReportDlg (443
//   "从表报表设置"), CCreateChartDlg (343 "创建图表").
// Lengths are 0.1 mm. The helpers below hold the rules the commands apply around the dialogs.

#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "editor/ui/FieldDialog.h"

class QLabel;

namespace pellon {

class CTableFrame;

// The 36 built-in table appearances (index 0 "(无)"), code page 936.
const std::vector<std::string>& TableStyleNames();
// "TblStyleBMP/<name>.bmp" relative to the current folder, a file-system (UTF-8) path; empty for an index out of
// range.
std::string TableStylePicturePath(int index);
// The preview of a style: a white box of the given size with the style's picture centred at its own size (a
// larger picture shows only its middle); a null image when no style is chosen or its picture cannot be read.
QImage TableStylePreview(int index, QSize box);

class CCustomTableDlg : public CFieldDialog {
 public:
  static constexpr int kId = 260;
  explicit CCustomTableDlg(QWidget* parent = nullptr);
  // "&V.格式套用>>" collapsed, "&V.格式套用<<" expanded; the button toggles and the dialog stays open.
  std::string ExpandButtonText() const;
  int m_expanded = 0;
  int m_style = -1;  // none chosen
  int m_columns = 6;
  int m_rows = 5;
  int m_colWidth = 200;
  int m_rowHeight = 80;

 protected:
  std::string ExtraButtonText() const override { return ExpandButtonText(); }
  bool OnButton(int button) override;
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;
  // Collapsed, the style list and its preview are hidden; the button names the way it goes.
  void MembersToWidgets() override;

 private:
  QLabel* m_preview = nullptr;
};
// After OK of the custom table: more than 6000 cells shows "由于表元数目太多，生成新表格可能需要比较长的时间。"
// (the table is made all the same). Answers whether the message was shown.
bool WarnAboutManyCells(int rows, int columns);

class CTableStyleDlg : public CFieldDialog {
 public:
  static constexpr int kId = 264;
  explicit CTableStyleDlg(QWidget* parent = nullptr, int style = 1);
  int m_style = 1;

 protected:
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;

 private:
  QLabel* m_preview = nullptr;
};

class CSortOptionDlg : public CFieldDialog {
 public:
  static constexpr int kId = 275;
  explicit CSortOptionDlg(QWidget* parent = nullptr);
  int m_byRows = 1;
  int m_numeric = 1;
  int m_caseSensitive = 0;
};

// The key rows of the sort dialog's combos (code page 936): for sorting rows "无" then, per column, the title
// cell's text (with a title row) or "(按列X)"; for sorting columns "无" then "按行1", "按行2", ...
std::vector<std::string> RowSortKeyNames(const CTableFrame& table, bool hasTitleRow);
std::vector<std::string> ColSortKeyNames(const CTableFrame& table);

class CSortDlg : public CFieldDialog {
 public:
  static constexpr int kId = 272;
  CSortDlg(QWidget* parent, const CTableFrame& table);
  int m_key1Ascending = 1, m_key1 = 1;
  int m_key2Ascending = 1, m_key2 = 0;
  int m_key3Ascending = 1, m_key3 = 0;
  int m_hasTitleRow = 1;
  std::vector<std::string> m_rowKeyNames;
  std::vector<std::string> m_colKeyNames;
  int m_byRows = 1;
  int m_numeric = 1;
  int m_caseSensitive = 0;
  // The names the key combos show now.
  const std::vector<std::string>& KeyNames() const { return m_byRows != 0 ? m_rowKeyNames : m_colKeyNames; }

 protected:
  bool OnButton(int button) override;
  std::string ExtraButtonText() const override;
  bool Check() override;
  // After the options were taken the three key combos are refilled with the names of the sort direction:
  // sorting rows selects key 1 by its member and enables the title-row choice; sorting columns selects the
  // first row of key 1 and disables it. Keys 2 and 3 are left without a selection; no key member changes.
  void MembersToWidgets() override;

 private:
  bool m_refillKeys = false;
};

// The value the row-height (column-width) dialog opens with: the first size when every other lies within 2 of
// it, else 0. The box stays empty for a value below 20.
int CommonBandSize(const std::vector<int>& sizes);

class CRowHeightDlg : public CFieldDialog {
 public:
  static constexpr int kId = 345;
  explicit CRowHeightDlg(QWidget* parent = nullptr, int height = 20);
  int m_height;

 protected:
  void MembersToWidgets() override;  // the box stays empty below 2.0 mm
};
// After OK: 12 or more is taken; less shows "你设置的行高太小！" and answers false.
bool CheckRowHeight(int height);

class CColWidthDlg : public CFieldDialog {
 public:
  static constexpr int kId = 346;
  explicit CColWidthDlg(QWidget* parent = nullptr, int width = 20);
  int m_width;

 protected:
  void MembersToWidgets() override;  // the box stays empty below 2.0 mm
};
// After OK: 12 .. 25000 is taken; otherwise "你设置的列宽太小或太大！" and false.
bool CheckColWidth(int width);

class CSubReportDlg : public CFieldDialog {
 public:
  static constexpr int kId = 443;
  explicit CSubReportDlg(QWidget* parent = nullptr);
  std::string m_reportObjectName;  // the cell's field name
  std::string m_subReportName;     // the cell's report name
};

class CCreateChartDlg : public CFieldDialog {
 public:
  static constexpr int kId = 343;
  static constexpr int kPieChart = 7;
  explicit CCreateChartDlg(QWidget* parent = nullptr);
  int m_byRows = 1;
  int m_chartType = 0;  // 0..6 table charts, 7 pie chart
};

}  // namespace pellon
