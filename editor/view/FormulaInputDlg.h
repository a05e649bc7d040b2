#pragma once
// The formula input dialog "表元公式输入" (205) of one table cell. It is modeless: while it is open a click on a
// cell inserts that cell's reference into the formula. The view keeps it as its single auxiliary window, makes it
// for the table's current cell and destroys it after OK or Cancel.
//
// The formula box is modelled by its text and selection (code page 936 byte offsets) so that the view's clicks,
// the operator buttons and the function list edit the same state whether or not the window is shown.

#include <string>
#include <vector>

class QWidget;

namespace pellon {

class CTableCell;
class CTableView;

class CFormulaInputDlg {
 public:
  static constexpr int kId = 205;
  CFormulaInputDlg(CTableView* view, CTableCell* cell);
  ~CFormulaInputDlg();
  CFormulaInputDlg(const CFormulaInputDlg&) = delete;
  CFormulaInputDlg& operator=(const CFormulaInputDlg&) = delete;

  // Shows the window (modeless) on a screen; nothing happens without one unless `evenOffscreen` (the window is
  // then made and shown where nobody sees it, for its own tests).
  void Show(QWidget* parent = nullptr, bool evenOffscreen = false);
  QWidget* Window() const { return m_window; }

  // The function categories (list 1027) and the names each lists (list 1028).
  static const std::vector<std::string>& Categories();
  static std::vector<std::string> FunctionNames(int category);
  // The description of a chosen name: the first entry of the description texts holding it, up to the next '|';
  // empty when none does (the shown description then stays).
  static std::string FunctionDescription(const std::string& name);
  static std::string Hint();

  // ---- the controls' reactions ----
  void ChooseCategory(int category);
  void ChooseFunction(const std::string& name);
  // Double click on a name: the name and "()" typed at the caret.
  void InsertFunction(const std::string& name);
  // An operator button: its character typed at the caret.
  void InsertOperator(char c);
  void ReplaceSelection(const std::string& text);
  void SetSelection(size_t start, size_t end);
  // "&F.函数": collapses or expands; the button's text.
  void ToggleFunctions() { m_collapsed = m_collapsed != 0 ? 0 : 1; }
  std::string FunctionButtonText() const;
  // "&A.应用" and "确定" write the formula and the hide-zero switch to the cell.
  void Apply();
  // "确定": applies and closes; "取消": closes without writing. A closed dialog takes no more cell clicks;
  // the view lets it go at its next use (it cannot go inside its own button's click).
  void OnOK();
  void OnCancel();
  bool IsClosed() const { return m_closed; }
  // The cell whose formula is edited.
  CTableCell* Cell() const { return m_cell; }
  // A click on a cell while the dialog is open: its reference replaces the selection ("A1" in the same table,
  // "[TABLE@A1]" in another one). Nothing for the edited cell itself; refused with a message when the edited
  // table is embedded in text (m_tableInText) and the cell is in another table. True when text was inserted.
  bool InsertCellRef(CTableView* view, CTableCell* clicked);

  std::string m_label;    // "表元 A1="
  std::string m_formula;  // the formula box
  std::string m_description;
  int m_hideZero = 0;
  int m_collapsed = 1;
  int m_category = 0;
  bool m_tableInText = false;  // set by the opener: the edited cell's table flows in the body text

 private:
  void SyncFromWidgets();
  void SyncToWidgets();
  // Gives the formula box the focus (after a button or a list took it).
  void FocusBox();
  // Places the shown window: centred over the view's window, its bottom edge 10 pixels above the view.
  void PlaceOverView();

  CTableView* m_view;
  CTableCell* m_cell;
  size_t m_selStart = 0;
  size_t m_selEnd = 0;
  QWidget* m_window = nullptr;
  bool m_closed = false;
};

}  // namespace pellon
