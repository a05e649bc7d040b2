/*
 * Provides two small windows: a tip that appears when the mouse has rested over its owner, and a
 * sample that previews a font by name or size. A tip text starts a one-shot timer, and the tip
 * opens if the mouse is still in the same place when it fires. A shared pointer holds the tip that
 * is up, so that showing another hides it first. One event filter serves all tips and goes with
 * the last of them. The font sample needs no timer and redraws at once when given a new name or
 * size.
 */
#include "editor/ui/TipWindows.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/text/Cp936.h"

namespace pellon {

namespace {

CTopCellTip* g_shownTip = nullptr;
int g_instances = 0;

}  // namespace

// Stands in for the thread's keyboard hook and the tip's mouse capture: while any tip exists it watches the
// application's input and hides the shown tip on a key, a mouse button, or a move out of its hot rectangle.
class CTopCellTip::Watcher : public QObject {
 public:
  // Watches without consuming: the base call returns false, so the key or click that hides the tip
  // still goes on to its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    CTopCellTip* tip = g_shownTip;
    if (tip == nullptr) return QObject::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        tip->Hide();
        break;
      case QEvent::MouseMove: {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!tip->m_hotRect.contains(global)) tip->Hide();
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

namespace {

CTopCellTip::Watcher*& WatcherSlot() {
  static CTopCellTip::Watcher* watcher = nullptr;
  return watcher;
}

}  // namespace

CTopCellTip::CTopCellTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
  if (g_instances++ == 0 && qApp != nullptr) {
    WatcherSlot() = new Watcher;
    qApp->installEventFilter(WatcherSlot());
  }
}

CTopCellTip::~CTopCellTip() {
  // Cleared so that the event filter and the next Show do not reach a destroyed tip.
  if (g_shownTip == this) g_shownTip = nullptr;
  m_timer.stop();
  if (--g_instances == 0 && WatcherSlot() != nullptr) {
    if (qApp != nullptr) qApp->removeEventFilter(WatcherSlot());
    delete WatcherSlot();
    WatcherSlot() = nullptr;
  }
}

CTopCellTip* CTopCellTip::ShownTip() { return g_shownTip; }
int CTopCellTip::InstanceCount() { return g_instances; }

bool CTopCellTip::Create(QWidget* owner) {
  m_owner = owner;
  setGeometry(0, 0, 10, 10);
  m_created = owner != nullptr;
  return m_created;
}

void CTopCellTip::SetTipText(const std::string& text) {
  if (!m_created) return;
  const QPoint mouse = QCursor::pos();
  if (!m_owner->rect().contains(m_owner->mapFromGlobal(mouse))) return;
  // A new text for the same mouse position is dropped too, since m_text is set after this test.
  if (mouse == m_lastPos) return;  // the same rest does not restart the delay
  // The added return is measured as a space in Show and left out when painting, which makes the
  // window one space wider than its text.
  m_text = platform::Cp936ToQString(text) + u'\r';
  m_lastPos = mouse;
  m_timer.start(kShowDelayMs);
}

void CTopCellTip::OnTimer() {
  m_timer.stop();
  if (m_created && QCursor::pos() == m_lastPos) Show();
}

void CTopCellTip::Show() {
  if (g_shownTip != nullptr) g_shownTip->Hide();
  const QFontMetrics metrics(font());
  QString line = m_text;
  line.replace(u'\r', u' ');
  const int width = metrics.horizontalAdvance(line);
  const int height = metrics.height();
  QRect frame(m_lastPos.x(), m_lastPos.y(), width, height);
  // A text of 50 by 16 pixels at (100, 200) gives a frame at (94, 197) of 62 by 22, before the
  // offsets.
  frame.adjust(-6, -3, 6, 3);
  frame.translate(m_offsetX, m_offsetY);
  setGeometry(frame);
  show();
  raise();
  // Five by five pixels around the resting point, in the screen coordinates the watcher compares;
  // a move of more than 2 pixels along either axis hides the tip.
  m_hotRect = QRect(QPoint(m_lastPos.x() - 2, m_lastPos.y() - 2), QPoint(m_lastPos.x() + 2, m_lastPos.y() + 2));
  g_shownTip = this;
}

void CTopCellTip::Hide() {
  if (!m_created) return;
  hide();
  m_timer.stop();
  if (g_shownTip == this) g_shownTip = nullptr;
}

void CTopCellTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  QString shown = m_text;
  shown.remove(u'\r');
  painter.drawText(rect().adjusted(3, 3, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---- font sample ----

CFontSampleTip::CFontSampleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
}

bool CFontSampleTip::Create(QWidget* parent, const QString& sample) {
  m_sample = sample;
  // The flags are passed again because setParent without them would turn the tip into a plain
  // child widget.
  if (parent != nullptr) setParent(parent, windowFlags());
  setGeometry(0, 0, 0, 0);
  return true;
}

void CFontSampleTip::ShowFontName(int x, int y, const QString& name) {
  if (name.isEmpty() || name == m_fontName) return;
  m_fontName = name;
  const QChar first = name.at(0);
  // An ASCII letter in front selects the default character set, as for Arial; a name such as 宋体,
  // or one starting with a digit, gets the GB2312 one.
  m_charset = first.unicode() < 0x80 && first.isLetter() ? kDefaultCharset : kGb2312Charset;
  m_font = QFont(name);
  m_font.setPixelSize(18);
  Place(x, y);
}

void CFontSampleTip::ShowFontSize(int x, int y, int height) {
  if (height == m_height) return;
  m_height = height;
  m_charset = kGb2312Charset;
  m_font = QFont(QStringLiteral("宋体"));
  // QFont needs a pixel size above 0, so zero and negative heights become 1.
  m_font.setPixelSize(std::max(1, height));
  Place(x, y);
}

void CFontSampleTip::Place(int x, int y) {
  const QFontMetrics metrics(m_font);
  resize(metrics.horizontalAdvance(m_sample) + 8, metrics.height() + 8);
  move(x, y);
  show();
  raise();
  repaint();
  ++m_showCount;
}

void CFontSampleTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  if (m_sample.isEmpty()) return;
  painter.setFont(m_font);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_sample);
}

}  // namespace pellon
