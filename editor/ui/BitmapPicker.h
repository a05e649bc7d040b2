#pragma once
// CBitmapPickerButton: a split button that shows the picture last chosen and, from its arrow part, drops down
// a grid of pictures (CBitmapGridPopup) with a text line naming the picture under the mouse. Choosing a
// picture, or clicking the picture part, reports the picture's index to the view as the message whose number
// is the button's identifier (0, index): the chart-type picker of the main bar sends 204.

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "editor/ui/UiMessages.h"

namespace pellon {

class CBitmapPickerButton;

class CBitmapGridPopup : public QWidget {
 public:
  CBitmapGridPopup();
  // Loads the strip of `cells` pictures, splits the tooltips at ';' and sizes the hidden popup. False when
  // it was made already.
  bool Create(int x, int y, int columns, int rows, const QImage& strip, int cells, CBitmapPickerButton* owner,
              const QString& tooltips);

  int CellWidth() const { return m_cellWidth; }
  int CellHeight() const { return m_cellHeight; }
  int HotCell() const { return m_hot; }
  void SetHotCell(int cell) { m_hot = cell; }
  const QStringList& Tooltips() const { return m_tips; }
  // The cell index under a client point; -1 outside all cells (a point in a gap counts to the next cell).
  int CellAt(QPoint point) const;
  QRect CellRect(int cell) const;
  QImage CellImage(int cell) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_created = false;
  int m_columns = 0;
  int m_rows = 0;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  int m_hot = -1;
  int m_cells = 0;
  bool m_clicked = false;
  CBitmapPickerButton* m_owner = nullptr;
  QImage m_strip;
  QFont m_tipFont;
  QStringList m_tips;
  int m_textHeight = 0;
};

class CBitmapPickerButton : public QWidget {
 public:
  static constexpr int kArrowWidth = 15;

  explicit CBitmapPickerButton(QWidget* parent = nullptr);
  // Makes the button in `rect` of its parent and its popup; the choice goes to `sink`.
  bool Create(const QRect& rect, int columns, int rows, const QImage& strip, int cells, int id,
              const QString& tooltips, UiMessageSink sink);

  int CurrentIndex() const { return m_currentIndex; }
  bool IsDropped() const { return m_dropped; }
  bool IsPressed() const { return m_pressed; }
  CBitmapGridPopup& Popup() { return m_popup; }
  // A cell was picked in the popup (or again by the picture part): reports it and closes the popup.
  void PickCell(int cell);
  // The popup hid itself (focus lost).
  void PopupClosed();
  QRect PicturePart() const;
  QRect ArrowPart() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_id = 0;
  CBitmapGridPopup m_popup;
  bool m_pressed = false;
  bool m_dropped = false;
  bool m_hover = false;
  int m_currentIndex = 0;
  UiMessageSink m_sink;
};

// The nine chart-type pictures (16 x 16 each, side by side) in the order of the chart types.
QImage ChartTypeStrip();

}  // namespace pellon
