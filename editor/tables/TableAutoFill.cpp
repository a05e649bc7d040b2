/*
 * Fills a selected run of cells, all in one row or one column, from the cell at its start. Fill
 * records the targets once, then offers the text to the named lists, the dates and the number
 * progression in turn, and repeats it when none of them takes it. An attempt that returns false
 * has written nothing, so the next one starts from untouched cells. The attempts collect the cells
 * from the selection again themselves; the geometric fill is not among those that Fill tries.
 */
#include "editor/tables/TableAutoFill.h"

#include <cmath>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/NumberText.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"

namespace pellon {

namespace {

// A filled number as a cell's number is written: six decimals at most, no trailing zeros, and a zero without a sign
// (a step that reaches zero gives -0 or a tiny negative remainder).
std::string FilledNumber(double value) {
  // -0.0 compares equal to 0.0, so this swaps in a plain zero; a tiny negative value is not equal
  // and is caught as "-0" after formatting.
  std::string text = DoubleToString(value == 0.0 ? 0.0 : value, -1);
  if (text == "-0") text = "0";
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Only what stands between two bars is an item: "|Mon|Tues|" gives Mon and Tues. The search goes
// by bytes, so a series must not hold a code page 936 character whose second byte is 0x7C, the
// bar.
std::vector<std::string> SplitItems(const std::string& series) {
  std::vector<std::string> items;
  size_t at = series.find('|');
  while (at != std::string::npos) {
    const size_t next = series.find('|', at + 1);
    if (next == std::string::npos) break;
    items.push_back(series.substr(at + 1, next - at - 1));
    at = next;
  }
  return items;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsNumber(const std::string& text, double& value) { return ParseNumber(text, value) != NumberKind::kNone; }

}  // namespace

std::vector<std::string> CTableAutoFill::SeriesTexts() {
  static const char* const kSeries[] = {
      "|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z|",
      "|a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z|",
      "|first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth|",
      "|January|February|March|April|May|June|July|August|September|October|November|December|",
      "|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|",
      "|Mon|Tues|Wed|Thur|Fri|Sat|Sun|",
      "|星期一|星期二|星期三|星期四|星期五|星期六|星期日|",
      "|一月|二月|三月|四月|五月|六月|七月|八月|九月|十月|十一月|十二月|",
      "|1月|2月|3月|4月|5月|6月|7月|8月|9月|10月|11月|12月|",
      "|第一|第二|第三|第四|第五|第六|第七|第八|第九|第十|",
      "|一|二|三|四|五|六|七|八|九|十|",
      "|第一季度|第二季度|第三季度|第四季度|",
      "|第1季度|第2季度|第3季度|第4季度|",
      "|甲|乙|丙|丁|戊|己|庚|辛|壬|癸|",
      "|Ⅰ|Ⅱ|Ⅲ|Ⅳ|Ⅴ|Ⅵ|Ⅶ|Ⅷ|Ⅸ|Ⅹ|",
  };
  std::vector<std::string> texts;
  for (const char* series : kSeries) texts.push_back(Ansi(series));
  return texts;
}

// A single selected cell still succeeds, with no targets; places where GetCell gives null are left
// out. For columns 1 to 4 of a row, first is column 1 and the targets are columns 2, 3 and 4.
bool CTableAutoFill::CollectCells(CTableCell*& first, std::vector<CTableCell*>& targets) const {
  first = nullptr;
  targets.clear();
  if (m_table == nullptr || !(m_table->SelCellsInOneRow() || m_table->SelCellsInOneCol())) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  m_table->GetSelCorners(top, left, bottom, right);
  first = m_table->GetCell(top, left);
  if (top == bottom) {
    for (int c = left + 1; c <= right; ++c) {
      if (CTableCell* cell = m_table->GetCell(top, c)) targets.push_back(cell);
    }
  } else {
    for (int r = top + 1; r <= bottom; ++r) {
      if (CTableCell* cell = m_table->GetCell(r, left)) targets.push_back(cell);
    }
  }
  return first != nullptr;
}

void CTableAutoFill::WriteText(CEditView* view, CTableCell* cell, const std::string& text) {
  if (text.empty()) {
    cell->ClearText(view);
    return;
  }
  std::string cells = text;
  ToCharCellText(cells, false);
  cell->ReplaceCells(view, cells);
}

void CTableAutoFill::Fill(CEditView* view, bool repeat) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets)) return;
  const std::string text = first->GetText();
  if (text.empty()) return;
  const std::string trimmed = Trim(text);
  // Before the first write, so that the old content is what gets recorded.
  CTableFrame::RecordCells(view, targets);
  if (repeat) {
    FillCopy(view, trimmed);
    return;
  }
  if (FillFromLists(view, trimmed) || FillDates(view) || FillArithmetic(view)) return;
  FillCopy(view, trimmed);
}

bool CTableAutoFill::FillFromLists(CEditView* view, const std::string& firstText) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets)) return false;
  for (const std::string& series : SeriesTexts()) {
    const std::vector<std::string> items = SplitItems(series);
    if (items.size() < 2) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] != firstText) continue;
      size_t next = i;
      for (CTableCell* target : targets) {
        // Wraps round at the end: from Fri (index 4 of 7) the targets get Sat, Sun, Mon.
        next = (next + 1) % items.size();
        WriteText(view, target, items[next]);
      }
      return true;
    }
  }
  return false;
}

bool CTableAutoFill::FillDates(CEditView* view) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets)) return false;
  const std::string text = first->GetText() + " ";
  std::string parts[6];  // year, separator, month, separator, day, tail
  int part = 0;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    // Even parts take digits and odd parts the rest; a change of kind moves on one part, until the
    // tail takes all that is left. "2024-1-31" gives 2024, -, 1, -, 31. A text that does not start
    // with a digit leaves the year empty and is refused below.
    if (part < 5 && digit != (part % 2 == 0)) ++part;
    parts[part] += c;
  }
  // For a tail of spaces only, find_last_not_of gives npos, and npos + 1 is 0: an empty tail.
  const std::string tail = parts[5].substr(0, parts[5].find_last_not_of(' ') + 1);
  // The length limits also keep std::stoi from overflowing.
  if (parts[0].empty() || parts[2].empty() || parts[4].empty() || parts[0].size() > 4 || parts[2].size() > 2 ||
      parts[4].size() > 2) {
    return false;
  }
  int year = std::stoi(parts[0]);
  int month = std::stoi(parts[2]);
  int day = std::stoi(parts[4]);
  if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  for (CTableCell* target : targets) {
    // 2024-2-28 is followed by 2024-2-29 and 2024-3-1, and 2023-12-31 by 2024-1-1.
    if (++day > DaysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    WriteText(view, target, std::to_string(year) + parts[1] + std::to_string(month) + parts[3] + std::to_string(day) + tail);
  }
  return true;
}

// One number counts up by 1: 3 gives 4, 5, 6. A number in the second cell sets the step and stays:
// 10 and 7 go on with 4, 1, -2. Other text there stays too, with step 1: 5 and a word go on with
// 7, 8.
bool CTableAutoFill::FillArithmetic(CEditView* view) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets) || targets.empty()) return false;
  double a = 0.0;
  if (!IsNumber(Trim(first->GetText()), a)) return false;
  double step = 1.0;
  double b = a + 1.0;
  size_t from = 0;
  const std::string second = Trim(targets.front()->GetText());
  if (!second.empty()) {
    double value = 0.0;
    if (IsNumber(second, value)) {
      b = value;
      step = b - a;
    }
    from = 1;
    for (size_t i = from, k = 1; i < targets.size(); ++i, ++k) {
      // Worked out from b rather than from the value before, so rounding does not add up along the
      // run.
      WriteText(view, targets[i], FilledNumber(b + static_cast<double>(k) * step));
    }
    return true;
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    WriteText(view, targets[i], FilledNumber(b + static_cast<double>(i) * step));
  }
  return true;
}

// Needs numbers in the first two cells, which both stay: 2 and 6 go on with 18, 54.
void CTableAutoFill::FillGeometric(CEditView* view) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets) || targets.empty()) return;
  double a = 0.0;
  double b = 0.0;
  if (!IsNumber(Trim(first->GetText()), a) || !IsNumber(Trim(targets.front()->GetText()), b) || a == 0.0) return;
  const double ratio = b / a;
  double value = b;
  for (size_t i = 1; i < targets.size(); ++i) {
    value *= ratio;
    if (!std::isfinite(value)) break;  // too large to hold: the cells from here on keep their texts
    WriteText(view, targets[i], FilledNumber(value));
  }
}

bool CTableAutoFill::FillCopy(CEditView* view, const std::string& text) {
  CTableCell* first = nullptr;
  std::vector<CTableCell*> targets;
  if (!CollectCells(first, targets)) return false;
  for (CTableCell* target : targets) WriteText(view, target, text);
  return true;
}

}  // namespace pellon
