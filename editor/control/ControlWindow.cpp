/*
 * Lays out the bars above the editor frame and carries messages between them. Bar messages come in
 * through OnBarMessage, which handles the zoom, font name and font size boxes itself and passes
 * other messages on to the frame. In the other direction a timer, running while the bars are
 * shown, copies the view's command states and zoom into the bars. Whether the bars are shown is
 * kept in m_showBars, which the layout and the updates both follow. After a choice in a box has
 * been applied, the focus goes back to the frame.
 */
#include "editor/control/ControlWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

#include "editor/control/ControlFrame.h"
#include "editor/ui/EditorBars.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/ToolBars.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// The bars' buttons follow the view's states at idle time.
constexpr int kIdleUpdateMs = 300;
// The format bar's font name and size boxes.
constexpr int kFontNameBoxId = 132;
constexpr int kFontSizeBoxId = 133;

}  // namespace

// Frame and bars are child widgets, so Qt deletes them with the window. The bars start hidden and
// the timer stopped; ShowBars changes both.
CControlWindow::CControlWindow(CPellonOCX2Ctrl* control, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PellonOCX2Window"));
  m_frame = new COFrame(control, this);
  // Focus given to the window lands in the frame, so the host can focus the control without
  // knowing its parts.
  setFocusProxy(m_frame);
  m_bars = new CEditorBars(this);
  // Two ways into the editor: toFrame passes through OnBarMessage, where the boxes are picked out,
  // while toView hands the message to the frame untouched.
  const UiMessageSink toFrame = [this](const UiMessage& message) { OnBarMessage(message); };
  const UiMessageSink toView = [this](const UiMessage& message) {
    m_frame->OnUiMessage(message.message, message.wParam, message.lParam);
  };
  m_bars->Create(toFrame, toView, [this](int id) {
    const CTableView::CommandState state = m_frame->GetCommandState(id);
    return CmdUiState{state.enabled, state.checked};
  });
  // A combo box has a line edit just when it is editable, hence the test. Return in it applies a
  // typed zoom, which a list choice does through ApplyZoomEntry.
  if (QLineEdit* edit = m_bars->MainBar()->ZoomBox()->lineEdit()) {
    connect(edit, &QLineEdit::returnPressed, this, [this] { ApplyTypedZoom(); });
  }
  m_bars->hide();
  m_idle.setInterval(kIdleUpdateMs);
  connect(&m_idle, &QTimer::timeout, this, [this] { UpdateBars(); });
  LayoutBars();
}

void CControlWindow::ShowBars(bool show) {
  // Set before UpdateBars, which returns at once while the flag is false.
  m_showBars = show;
  if (show) {
    UpdateBars();
    m_idle.start();
  } else {
    m_idle.stop();
  }
  LayoutBars();
}

void CControlWindow::LayoutBars() {
  // The bars take their own height and one pixel more; the frame takes the rest.
  if (m_showBars) {
    const int barHeight = m_bars->sizeHint().height();
    m_bars->setGeometry(0, 0, width(), barHeight);
    m_bars->show();
    // With bars 60 high in a window of 500, the frame starts at 61 and is 439 high. In a window
    // lower than the bars the height is held at 0 instead of going negative.
    m_frame->setGeometry(0, barHeight + 1, width(), std::max(0, height() - barHeight - 1));
  } else {
    m_bars->hide();
    m_frame->setGeometry(0, 0, width(), height());
  }
}

void CControlWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBars();
}

void CControlWindow::keyPressEvent(QKeyEvent* event) { QApplication::sendEvent(m_frame, event); }

void CControlWindow::inputMethodEvent(QInputMethodEvent* event) { QApplication::sendEvent(m_frame, event); }

void CControlWindow::UpdateBars() {
  if (!m_showBars) return;
  m_bars->OnIdleUpdate();
  ShowViewZoom();
}

// Translates the view's zoom mode into the box's kind: 2 page width, 4 whole page, 5 two pages,
// and other modes a plain percentage. ApplyZoomEntry makes the reverse step, so the numbers in
// both must agree.
void CControlWindow::ShowViewZoom() {
  CFlatComboBox* box = m_bars->MainBar()->ZoomBox();
  if (box->hasFocus() || box->view()->isVisible()) return;  // the user is choosing
  const CTableView& view = m_frame->View();
  CMainBar::Zoom zoom;
  switch (view.m_zoomMode) {
    case 2: zoom = {CMainBar::ZoomKind::PageWidth, view.GetZoom()}; break;
    case 4: zoom = {CMainBar::ZoomKind::WholePage, view.GetZoom()}; break;
    case 5: zoom = {CMainBar::ZoomKind::TwoPages, view.GetZoom()}; break;
    default: zoom = {CMainBar::ZoomKind::Percent, view.GetZoom()}; break;
  }
  m_bars->MainBar()->ShowZoom(zoom);
}

// A selection change in one of the three known boxes is handled here and goes no further; a change
// in another box is dropped.
void CControlWindow::OnBarMessage(const UiMessage& message) {
  if (message.message == kMsgCommand && CommandNotification(message) == kCbnSelChange) {
    switch (CommandId(message)) {
      case CMainBar::kZoomId: ApplyZoomEntry(m_bars->MainBar()->ZoomBox()->currentIndex()); return;
      case kFontNameBoxId:
        if (m_fontTarget.name) {
          m_fontTarget.name(m_bars->FormatBar()->FontNameBox()->currentText().toStdString());
        }
        m_frame->setFocus();
        return;
      case kFontSizeBoxId: {
        // A named size of the list goes to the selection as its code; a number of points, typed or chosen, is
        // the view's typed size.
        CFontSizeComboBox* box = m_bars->FormatBar()->FontSizeBox();
        const std::optional<int> size = box->findText(box->currentText(), Qt::MatchExactly) >= 0
                                            ? box->SelectedSizeCode()
                                            : std::nullopt;
        // A listed size with code 12 goes through ApplyTypedSize, as does text not in the list; a
        // code of 0 or below goes to m_fontTarget.size.
        if (!size || *size > 0) {
          ApplyTypedSize();
          return;
        }
        if (m_fontTarget.size) m_fontTarget.size(*size);
        m_frame->setFocus();
        return;
      }
      default: return;
    }
  }
  // Other combo notifications, such as focus or list opening, are not commands. Without this stop
  // the frame would take them for a chosen command id.
  if (message.message == kMsgCommand && CommandNotification(message) != 0) return;
  m_frame->OnUiMessage(message.message, message.wParam, message.lParam);
}

void CControlWindow::ApplyZoomEntry(int entry) {
  CTableView& view = m_frame->View();
  const CMainBar::Zoom zoom = CMainBar::ZoomOfEntry(entry);
  switch (zoom.kind) {
    case CMainBar::ZoomKind::Percent: view.SetZoomMode(1, zoom.percent); break;
    // The three fitting modes pass the present zoom along with the mode, since the entry brings no
    // percentage of its own.
    case CMainBar::ZoomKind::PageWidth: view.SetZoomMode(2, view.GetZoom()); break;
    case CMainBar::ZoomKind::WholePage: view.SetZoomMode(4, view.GetZoom()); break;
    case CMainBar::ZoomKind::TwoPages: view.SetZoomMode(5, view.GetZoom()); break;
    case CMainBar::ZoomKind::None: return;
  }
  m_frame->RefreshLayout();
  m_frame->UpdateRulers();
  m_frame->setFocus();
}

// A size typed into the size box: its number of points, the fraction dropped; a text that is not a number above
// 0 changes nothing and the box keeps the focus with its text selected for another try.
void CControlWindow::ApplyTypedSize() {
  CFontSizeComboBox* box = m_bars->FormatBar()->FontSizeBox();
  if (!m_frame->View().ApplyFontSizeText(platform::QStringToCp936(box->currentText().trimmed()))) {
    if (QLineEdit* edit = box->lineEdit()) edit->selectAll();
    return;
  }
  m_frame->viewport()->update();
  m_frame->setFocus();
}

// The text is put back into the box after the view has accepted it, so the box shows the form the
// view left it in. A refused text changes nothing and leaves the focus in the box.
void CControlWindow::ApplyTypedZoom() {
  CFlatComboBox* box = m_bars->MainBar()->ZoomBox();
  std::string text = platform::QStringToCp936(box->currentText());
  if (m_frame->View().ApplyZoomText(text)) {
    box->setEditText(platform::Cp936ToQString(text));
    m_frame->RefreshLayout();
    m_frame->setFocus();
  }
}

}  // namespace pellon
