#pragma once
// CRestoreDeletedDlg (442 "恢复删除"): lists the table rows that were deleted and kept as backups, the last one
// first, and lets the user pick the rows to bring back. Its list is a CDragSelListBox: a multiple-selection
// list in which dragging with the left button selects a whole range.

#include <QDialog>
#include <QListWidget>
#include <string>
#include <vector>

namespace pellon {

class CTableRC;

class CDragSelListBox : public QListWidget {
 public:
  static constexpr int kId = 1494;
  explicit CDragSelListBox(QWidget* parent = nullptr);
  bool IsDragging() const { return m_dragging; }
  int Anchor() const { return m_anchor; }
  // The item nearest to a point of the viewport.
  int ItemNearest(QPoint point) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_dragging = false;
  int m_anchor = -1;
};

class CRestoreDeletedDlg : public QDialog {
 public:
  static constexpr int kId = 442;
  static constexpr int kMaxRestored = 200;

  // backupRows: the view's backed-up rows in the order of its list.
  CRestoreDeletedDlg(QWidget* parent, std::vector<CTableRC*> backupRows);
  void OnInitDialog();
  int DoModal();
  // Takes the chosen rows (at most 200, in list order) and ends the dialog with OK.
  void OnOK();
  // Takes the chosen rows (at most 200, in list order); always true.
  bool TakeChoice();
  const std::vector<CTableRC*>& Result() const { return m_result; }
  CDragSelListBox* List() const { return m_list; }
  // The text of a row: its cells' texts one after another (code page 936).
  static std::string RowText(const CTableRC& row);

 private:
  std::vector<CTableRC*> m_rows;
  std::vector<CTableRC*> m_result;
  CDragSelListBox* m_list = nullptr;
};

}  // namespace pellon
