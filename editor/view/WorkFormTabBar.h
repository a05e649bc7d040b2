#pragma once
// CWorkFormTabBar: the strip left of the frame's horizontal scroll bar with one tab per work form. The current
// work form's tab is drawn open toward the page; a click selects a work form, a right click selects it and asks
// for the work-form menu; two arrows slide the tabs, and the grip at the right edge shares the width with the
// scroll bar. A tab reads the work form's name, after "*" when the work form has an open password.

#include <QWidget>
#include <functional>
#include <string>

#include "editor/model/Types.h"

namespace pellon {

class CPellonData;

class CWorkFormTabBar : public QWidget {
 public:
  static constexpr int kControlId = 12562;
  static constexpr int kGripWidth = 5;
  static constexpr int kScrollStep = 16;

  struct Callbacks {
    std::function<void(int index)> select;             // a tab was clicked (-1: none hit)
    std::function<void(int index, QPoint global)> menu;  // right click in reach of the tabs
    std::function<void(int width)> resize;             // the grip was dragged to a new bar width
  };

  explicit CWorkFormTabBar(QWidget* parent = nullptr);
  void SetDocument(CPellonData* document) { m_document = document; update(); }
  void SetCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
  int GetCurIndex() const { return m_curIndex; }
  void SetCurIndex(int index);

  // The tab label of a work form (code-page text).
  std::string Label(int index) const;
  // The tab under a point of the bar, or -1.
  int HitTest(QPoint point) const;
  // The area of the tabs (right of the arrows, left of the grip) and the grip.
  QRect TabArea() const;
  QRect GripRect() const;
  QRect ArrowRect(bool left) const;
  // Slides the tabs by one step (left arrow: -16 pixels, right arrow: +16), never past either end.
  void Scroll(bool left);
  int TabOffset() const { return m_tabOffset; }
  int TabsWidth() const;
  // The x just right of the last tab (plus room for the arrows).
  int TabsEnd() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int LabelWidth(int index) const;
  int WorkFormCount() const;

  CPellonData* m_document = nullptr;
  int m_curIndex = 0;
  int m_tabOffset = 0;
  bool m_dragging = false;
  int m_dragX = 0;
  Callbacks m_callbacks;
};

}  // namespace pellon
