#pragma once
// CTableSizePopup: the grid that the main bar's button "插入表格" drops down. Moving over it marks a block of
// cells from the top-left corner; releasing reports (rows, columns) to the view (0x07E9). Dragging with the
// button held past the right or lower edge enlarges the grid. The box "定制" below posts the insert-table
// dialog command (33070) instead.

#include <QWidget>

#include "editor/ui/UiMessages.h"

namespace pellon {

class CTableSizePopup : public QWidget {
 public:
  static constexpr int kCustomCommand = 33070;
  static constexpr int kNoCell = -1;
  static constexpr int kCustomBox = -2;

  CTableSizePopup();
  // A pop-up at the screen point (x, y) with a grid of columns x rows cells. False when it was made already.
  bool Create(int x, int y, int columns, int rows, int cellWidth, int cellHeight, QWidget* ownerBar);
  // Where the picks go (the view).
  void SetTarget(UiMessageSink target) { m_target = std::move(target); }

  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  int HotRow() const { return m_hotRow; }
  int HotColumn() const { return m_hotColumn; }
  // The (row, column) under a client point: the cell, -2/-2 over "定制", -1/-1 elsewhere.
  QPoint HitTest(QPoint point) const;
  QRect GridArea() const;
  QRect CustomBox() const;
  // The text of the size line: "rows * columns", "" over "定制", "取消" otherwise.
  QString SizeText() const;
  // The window size for the current grid.
  QSize GridWindowSize() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Grow(QPoint point);
  void Finish();

  bool m_created = false;
  int m_columns = 6;
  int m_rows = 6;
  int m_cellWidth = 19;
  int m_cellHeight = 19;
  int m_textHeight = 0;
  QWidget* m_ownerBar = nullptr;
  int m_hotRow = kNoCell;
  int m_hotColumn = kNoCell;
  bool m_buttonDown = false;
  UiMessageSink m_target;
};

}  // namespace pellon
