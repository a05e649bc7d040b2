#pragma once
// CTableAutoFill: fills the selected cells of one row or one column of a table from the first one: a named
// series (letters, month and weekday names, Chinese ordinals…), a date, a number progression, or the text
// repeated. Made on the stack for one command; it owns nothing.

#include <string>
#include <vector>

namespace pellon {

class CTableCell;
class CTableFrame;
class CEditView;

class CTableAutoFill {
 public:
  explicit CTableAutoFill(CTableFrame* table) : m_table(table) {}

  // Automatic fill (series, date, arithmetic, else the trimmed text repeated); with `repeat` the text only.
  void Fill(CEditView* view, bool repeat);
  bool FillArithmetic(CEditView* view);
  // A zero first value gives no ratio: nothing is filled then.
  void FillGeometric(CEditView* view);
  bool FillFromLists(CEditView* view, const std::string& first);
  bool FillDates(CEditView* view);
  bool FillCopy(CEditView* view, const std::string& text);

  // The named series as stored ("|A|B|…|"), code page 936, in the order they are tried.
  static std::vector<std::string> SeriesTexts();

 private:
  // The first cell and the targets after it in the selection's row or column; false when the selection is not
  // one row or one column.
  bool CollectCells(CTableCell*& first, std::vector<CTableCell*>& targets) const;
  static void WriteText(CEditView* view, CTableCell* cell, const std::string& text);

  CTableFrame* m_table;
};

}  // namespace pellon
