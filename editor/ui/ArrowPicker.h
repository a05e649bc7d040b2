#pragma once
// CArrowPicker: a button that shows the current arrow-end style of a line and drops down a 3 x 2 grid of the
// six styles (CArrowPopup). The picker tells its parent through the sink, each message with (style, control
// id): 0x07F4 dropped down; 0x07F3 selection changing; 0x07F5 closed up followed by 0x07F6 accepted or
// 0x07F7 cancelled (the opening style restored).

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include "editor/ui/UiMessages.h"

namespace pellon {

class CArrowPicker;

class CArrowPopup : public QWidget {
 public:
  static constexpr int kCells = 6;
  static constexpr int kColumns = 3;
  static constexpr int kRows = 2;
  static constexpr int kCellSize = 25;

  CArrowPopup(CArrowPicker* owner, QPoint at, int initialStyle);
  // The picker goes away while the popup is open: the popup closes without reporting.
  void DetachOwner() { m_owner = nullptr; }
  int HotCell() const { return m_hot; }
  int ChosenCell() const { return m_chosen; }
  int CurrentStyle() const { return m_current; }
  static int Margin();
  // The cell under a client point; -1 outside the cells.
  int CellAt(QPoint point) const;
  QRect CellRect(int cell) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetHot(int cell);
  void End(bool accepted);

  CArrowPicker* m_owner;
  int m_hot = -1;
  int m_chosen = -1;
  int m_initial = 0;
  int m_current = 0;
  bool m_ended = false;
};

class CArrowPicker : public QPushButton {
 public:
  CArrowPicker(QWidget* parent, int controlId);
  ~CArrowPicker() override;
  void SetSink(UiMessageSink sink) { m_sink = std::move(sink); }
  int GetArrowStyle() const { return m_style; }
  void SetArrowStyle(int style) { m_style = style; }
  bool IsActive() const { return m_active; }
  int ControlId() const { return m_id; }
  // The popup while it is open (null otherwise).
  CArrowPopup* Popup() const { return m_popup; }
  // Messages from the popup.
  void OnPopupMessage(unsigned message, int style);
  // The picture of an arrow style (16 x 13).
  static QImage StyleImage(int style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OpenPopup();
  void Send(unsigned message, int style);

  int m_id;
  bool m_active = false;
  int m_style = 0;
  CArrowPopup* m_popup = nullptr;
  UiMessageSink m_sink;
};

// Loading (save false) puts the member into the picker's style; saving stores the style.
void DDX_ArrowPicker(bool save, CArrowPicker& picker, int& style);

}  // namespace pellon
