/*
 * Draws one tab per work form and turns mouse input into callbacks. Painting and HitTest walk the
 * tabs with the same steps, starting at m_tabOffset + 6 and advancing by label width + 14, so a
 * change to one has to be made in the other. m_tabOffset starts at 0 and is changed only by
 * Scroll, which keeps it at 0 or below. A click doesn't change the current tab itself: it calls
 * select, and the highlight moves only through SetCurIndex.
 */
#include "editor/view/WorkFormTabBar.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <cstdlib>

#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

const QColor kBarColour(0xF0, 0xF0, 0xF0);

}  // namespace

CWorkFormTabBar::CWorkFormTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CWorkFormTabBar"));
  // Without tracking, move events arrive only while a button is down, and the cursor wouldn't
  // change when hovering over the grip.
  setMouseTracking(true);
  QFont tabFont(QStringLiteral("Arial"));
  tabFont.setPixelSize(12);
  tabFont.setWeight(QFont::Light);
  setFont(tabFont);
  setMinimumHeight(16);
}

int CWorkFormTabBar::WorkFormCount() const { return m_document != nullptr ? m_document->GetWorkFormCount() : 0; }

// The index isn't checked; if no tab has it, none is highlighted. No callback runs, so a select
// handler can call this.
void CWorkFormTabBar::SetCurIndex(int index) {
  m_curIndex = index;
  update();
}

std::string CWorkFormTabBar::Label(int index) const {
  CWorkForm* form = m_document != nullptr ? m_document->GetWorkForm(index) : nullptr;
  if (form == nullptr) return {};
  return (form->m_password.empty() ? "" : "*") + form->GetName();
}

int CWorkFormTabBar::LabelWidth(int index) const {
  return QFontMetrics(font()).horizontalAdvance(platform::Cp936ToQString(Label(index)));
}

QRect CWorkFormTabBar::ArrowRect(bool left) const {
  const int h = height();
  return left ? QRect(0, 0, h, h) : QRect(h, 0, h, h);
}

QRect CWorkFormTabBar::TabArea() const {
  const int h = height();
  // This QRect constructor takes inclusive corners, hence the -1. With height 20 and width 300 the
  // area runs from 42 to 294 and the grip from 295 to 299. The max keeps the right edge from
  // falling left of the left one on a narrow bar.
  return QRect(QPoint(2 * h + 2, 0), QPoint(std::max(2 * h + 2, width() - kGripWidth - 1), h - 1));
}

QRect CWorkFormTabBar::GripRect() const {
  const QRect area = TabArea();
  return QRect(area.right() + 1, 0, kGripWidth, height());
}

int CWorkFormTabBar::TabsWidth() const {
  int total = 0;
  for (int i = 0; i < WorkFormCount(); ++i) total += LabelWidth(i) + 14;
  return total;
}

// With offset 0, height 20 and labels 30 and 40 wide this is 6 + 44 + 54 + 40 = 144.
int CWorkFormTabBar::TabsEnd() const { return m_tabOffset + 6 + TabsWidth() + 2 * height(); }

int CWorkFormTabBar::HitTest(QPoint point) const {
  const QRect area = TabArea();
  if (!area.contains(point)) return -1;
  const int x = point.x() - m_tabOffset - area.left();
  int d = 6;
  for (int i = 0; i < WorkFormCount(); ++i) {
    const int w = LabelWidth(i);
    // With labels 30 and 40 wide and no offset, the first tab takes x 1 to 50 and the second 45 to
    // 104; in the overlap the earlier tab wins.
    if (d - 6 < x && x <= d + w + 14) return i;
    d += w + 14;
  }
  return -1;
}

void CWorkFormTabBar::Scroll(bool left) {
  const int offset = m_tabOffset + (left ? -kScrollStep : kScrollStep);
  // A step that would leave the range is refused, not shortened. With tabs 98 wide the offset goes
  // down to -96, and the step to -112 is ignored.
  if (offset <= 0 && std::abs(offset) < TabsWidth()) {
    m_tabOffset = offset;
    update();
  }
}

void CWorkFormTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBarColour);
  // The two arrows.
  for (bool left : {true, false}) {
    const QRect r = ArrowRect(left).adjusted(1, 1, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // With a one-pixel pen drawRect reaches one pixel past the right and bottom edges, so the
    // rectangle is shrunk by that much.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const int cy = r.center().y();
    const int cx = r.center().x();
    QPolygon arrow;
    if (left) arrow << QPoint(cx - 2, cy) << QPoint(cx + 2, cy - 4) << QPoint(cx + 2, cy + 4);
    else arrow << QPoint(cx + 2, cy) << QPoint(cx - 2, cy - 4) << QPoint(cx - 2, cy + 4);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
  }
  const QRect area = TabArea();
  if (WorkFormCount() > 0 && area.width() > 0) {
    painter.save();
    // The clip is given in bar coordinates and so must be set before the translation, after which
    // x counts from the left of the tab area, as in HitTest.
    painter.setClipRect(area);
    painter.translate(area.left(), 0);
    const int h = area.height();
    QPolygon current;
    QRect currentText;
    int b = m_tabOffset + 6;
    for (int i = 0; i < WorkFormCount(); ++i) {
      const int w = LabelWidth(i);
      // The tab is wider at the top, where neighbours overlap by 6 pixels: one ends at b + w + 10
      // and the next starts at b + w + 4.
      const QPolygon tab({QPoint(b - 10, 0), QPoint(b - 4, h), QPoint(b + w + 4, h), QPoint(b + w + 10, 0)});
      const QRect text(QPoint(b - 4, 2), QPoint(b + w + 4, h));
      painter.setPen(Qt::black);
      painter.setBrush(kBarColour);
      painter.drawPolygon(tab);
      painter.drawText(text, Qt::AlignCenter, platform::Cp936ToQString(Label(i)));
      if (i == m_curIndex) {
        current = tab;
        currentText = text;
      }
      b += w + 14;
    }
    // The current tab is drawn again after the loop so that the next tab doesn't cover its slanted
    // edge. The white line then wipes out its top border.
    if (m_curIndex >= 0 && !current.isEmpty()) {
      painter.setBrush(Qt::white);
      painter.drawPolygon(current);
      painter.drawText(currentText, Qt::AlignCenter, platform::Cp936ToQString(Label(m_curIndex)));
      painter.setPen(Qt::white);
      painter.drawLine(current.point(0), current.point(3));
    }
    painter.restore();
  }
  const QRect grip = GripRect();
  painter.fillRect(grip, QColor(0xC0, 0xC0, 0xC0));
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawLine(grip.left() + 3, grip.top() + 1, grip.left() + 3, grip.bottom() - 1);
  painter.drawLine(grip.left() + 3, grip.bottom() - 1, grip.left() + 1, grip.bottom() - 1);
  painter.setPen(Qt::white);
  painter.drawLine(grip.left() + 1, grip.bottom() - 1, grip.left() + 1, grip.top() + 1);
  painter.drawLine(grip.left() + 1, grip.top() + 1, grip.left() + 3, grip.top() + 1);
}

void CWorkFormTabBar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (GripRect().contains(at)) {
      m_dragging = true;
      m_dragX = at.x();
      return;
    }
    if (ArrowRect(true).contains(at)) {
      Scroll(true);
      return;
    }
    if (ArrowRect(false).contains(at)) {
      Scroll(false);
      return;
    }
    if (TabArea().contains(at) && m_callbacks.select) m_callbacks.select(HitTest(at));
  } else if (event->button() == Qt::RightButton) {
    // The hit is taken before select runs, since the handler may change the tabs. The menu can get
    // -1, as its test only limits x on the right.
    const int index = HitTest(at);
    if (TabArea().contains(at) && m_callbacks.select) m_callbacks.select(index);
    if (at.x() <= TabsEnd() && m_callbacks.menu) m_callbacks.menu(index, event->globalPosition().toPoint());
  }
}

void CWorkFormTabBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  setCursor(GripRect().contains(at) || m_dragging ? Qt::SizeHorCursor : Qt::ArrowCursor);
  if (!m_dragging) return;
  const int x = static_cast<int>(mapTo(parentWidget() != nullptr ? parentWidget() : this, at).x());
  const int h = height();
  const int frameWidth = parentWidget() != nullptr ? parentWidget()->width() : width();
  // Positions out of range are ignored, not clamped: with height 20 and a frame 800 wide, 45 to
  // 740 is accepted. m_dragX moves only on an accepted step, so slow movement adds up until it
  // reaches 6 pixels.
  if (x < 2 * h + 5 || x > frameWidth - 3 * h || std::abs(x - m_dragX) < 6) return;
  m_dragX = x;
  if (m_callbacks.resize) m_callbacks.resize(x);
}

void CWorkFormTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
}

}  // namespace pellon
