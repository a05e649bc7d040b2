/*
 * Connects a scrollable window to its editing engine: mouse, keys, clipboard, painting and
 * printing each become engine calls, and the host hears of input through an optional event sink.
 * Pointer positions arrive in viewport coordinates and the engine works in sheet coordinates, so
 * ScrollOrigin is added on the way in and subtracted on the way out. The flags captured_ and
 * columnDrag_ tell a selection drag from a column drag, and EndMouseCapture clears both before
 * keys and several commands act. Text is fed to the engine as code page 936 bytes. Printing keeps
 * one printer for the window's life and one device context for each job.
 */
#include "structured/control/EditorWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "platform/win/VirtualKeys.h"
#include "structured/control/EditorView.h"
#include "structured/control/ListWindows.h"
#include "structured/control/MainFrame.h"
#include "structured/control/PluginChooser.h"
#include "structured/control/PrintPreview.h"
#include "structured/control/PrintRange.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/PageSetting.h"
#include "structured/model/SectionObj.h"

namespace structured {

namespace {

// The private clipboard format of native tagged text.
const char* const kNativeClipboardFormat = "ZAV Text Format";
// Fills the area around the pages before the engine paints them.
const QColor kBackground(0, 87, 87);

// Shift alone is reported to the event sink, as 4; Ctrl and Alt do not appear in the flags.
int ShiftFlags(Qt::KeyboardModifiers modifiers) { return (modifiers & Qt::ShiftModifier) ? 4 : 0; }

}  // namespace

CEditorWnd::CEditorWnd(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is held, and TrackPointer could not
  // update the cursor and tip.
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  SetDefaultFaceName(platform::Utf8ToCp936("宋体"));
}

CEditorWnd::~CEditorWnd() = default;

// A second call does nothing, so the open document survives it. engine_ is assigned before the
// template loads, since the window's other methods do nothing while it is null.
void CEditorWnd::StartEngine() {
  if (engine_) return;
  engine_ = std::make_unique<CEditEngine>(this);
  engine_->LoadBuiltInTemplate();
  UpdateScrollSizes();
}

// With a view attached, this window's bars are hidden but stay in use: ScrollOrigin reads them,
// and the view's bars set them. A null view leaves the bars' policy alone.
void CEditorWnd::SetView(CEditorView* view) {
  view_ = view;
  if (view_ == nullptr) return;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Asks the engine whether a column border lies under the pointer. The limits it returns are
// distances from the starting point, and a side of 1 is passed on to ResizeColumn when the button
// is released.
void CEditorWnd::StartColumnDrag(QPoint at) {
  columnDrag_ = false;
  if (!engine_) return;
  const QPoint origin = ScrollOrigin();
  int side = 1;
  if (!engine_->GetColumnDragLimits(at.x() + origin.x(), leftLimit_, rightLimit_, side)) return;
  columnDrag_ = true;
  dragSide_ = side;
  dragStart_ = at;
  // -1 means no guide line; paintEvent draws none until the pointer first moves.
  guideX_ = -1;
}

void CEditorWnd::MoveColumnGuide(int x) {
  // The border stays within the limits the engine gave.
  x = std::clamp(x, dragStart_.x() - std::max(leftLimit_, 0), dragStart_.x() + std::max(rightLimit_, 0));
  // With a start at 200 and limits of 30 and 50, the guide stays between 170 and 250. Negative
  // limits count as 0, which also keeps the clamp's lower bound from passing its upper one.
  guideX_ = x;
  viewport()->update();
}

// Can be called at any time and more than once. A column drag ended here is dropped without
// resizing; mouseReleaseEvent therefore works out its distance before calling it.
void CEditorWnd::EndMouseCapture() {
  if (columnDrag_) {
    columnDrag_ = false;
    guideX_ = -1;
    viewport()->update();
  }
  if (!captured_) return;
  captured_ = false;
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
}

// The engine's default font is set through a static function, not per engine, so this window puts
// its own font in place before each kind of edit that may insert text.
void CEditorWnd::SyncDefaultFont() { CEditEngine::SetDefaultFont(GetDefaultFaceName(), defaultFontSize); }

// The width of 800 is also where CEditorView::LayoutChildren gives up the left ruler.
int CEditorWnd::GetSideGap() const {
  if (!showPages_) return 0;
  return screenWidth <= 800 ? 2 : 20;
}

// With a viewport of 1000, content of 800 and a gap of 20, the origin is 100 + 20 = 120.
int CEditorWnd::GetLeftOrigin() const {
  if (!showPages_) return 0;
  return CentringOffset() + GetSideGap();
}

int CEditorWnd::GetTopOrigin() const { return showPages_ ? 20 : 0; }

int CEditorWnd::GetPageGap() const { return showPages_ ? 10 : 0; }

void CEditorWnd::SetShowPages(bool show) {
  showPages_ = show;
  // The page gaps depend on showPages_, so the flag is set first and the engine then recomputes
  // the scroll sizes with the new gaps.
  if (engine_) {
    engine_->UpdateScrollSizes();
    engine_->UpdateView(1);
  }
  InvalidateAll();
}

// Content as wide as the viewport or wider, or of unknown width (0), is not centred and starts at
// 0.
int CEditorWnd::CentringOffset() const {
  return contentWidth_ > 0 && contentWidth_ < viewport()->width() ? (viewport()->width() - contentWidth_) / 2 : 0;
}

CEditWndBase::PageLayout CEditorWnd::GetPageLayout() const {
  PageLayout layout;
  layout.leftGap = GetSideGap();
  layout.leftOrigin = GetLeftOrigin();
  layout.topOrigin = GetTopOrigin();
  layout.pageGap = GetPageGap();
  return layout;
}

// Takes the size of the laid out content and turns it into scroll ranges: content 1500 wide in a
// viewport of 1000 gives 0 to 500, and content that fits gives 0 to 0.
void CEditorWnd::SetScrollSizes(int width, int height) {
  contentWidth_ = width;
  contentHeight_ = height;
  const QSize area = viewport()->size();
  // The page steps must be set before the ranges, because the view copies the page step in its
  // handler of rangeChanged.
  horizontalScrollBar()->setPageStep(area.width());
  verticalScrollBar()->setPageStep(area.height());
  horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
  verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
  // The view comes last, so that its own extents and page sizes replace what its bars copied from
  // these.
  if (view_ != nullptr) {
    view_->SetScrollExtent(width, height);
    view_->UpdateRulers();
  }
}

// The sheet point shown at the viewport's top left corner.
QPoint CEditorWnd::ScrollOrigin() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }

void CEditorWnd::UpdateScrollSizes() {
  if (engine_) engine_->UpdateScrollSizes();
}

// Paints the pages into an image first and copies it in one go, then draws the caret and the
// column guide over it.
void CEditorWnd::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // Nothing is painted over a document being loaded or while the host has painting off.
  if (!engine_ || engine_->GetCurrentDocument() == nullptr || engine_->busy != 0 || engine_->paintingEnabled == 0) {
    painter.fillRect(viewport()->rect(), Qt::white);
    return;
  }
  QImage image(viewport()->size(), QImage::Format_RGB32);
  // An empty viewport gives a null image, which cannot be painted on.
  if (image.isNull()) return;
  image.fill(kBackground);
  {
    // The inner block destroys the device context before the image is drawn to the screen, so
    // nothing is still painting on the image at that point.
    platform::DeviceContext dc(image);
    const QPoint origin = ScrollOrigin();
    engine_->PaintPages(&dc, platform::Rect(0, 0, image.width(), image.height()), origin.x(), origin.y());
  }
  painter.drawImage(0, 0, image);
  if (IsCaretShown()) painter.fillRect(CaretRect(), Qt::black);
  if (GuideX() >= 0) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawLine(guideX_, 0, guideX_, viewport()->height());
  }
}

// The view's focus flag is preferred because it also counts focus held by the view itself. A
// selection, read-only mode or a caret without a position each hide the caret.
bool CEditorWnd::IsCaretShown() const {
  if (!engine_) return false;
  const bool focused = view_ != nullptr ? view_->HasFocusFlag() : hasFocus();
  if (!focused || engine_->HasSelection() || engine_->IsReadOnlyMode()) return false;
  int x = 0;
  int y = 0;
  return engine_->GetCaretPoint(x, y);
}

QRect CEditorWnd::CaretRect() const {
  int x = 0;
  int y = 0;
  if (!engine_ || !engine_->GetCaretPoint(x, y)) return {};
  const QPoint origin = ScrollOrigin();
  // The sheet point is moved back into viewport coordinates; the height is at least 1, so a caret
  // of no height still shows.
  return QRect(x - origin.x(), y - origin.y(), 2, std::max(engine_->GetCaretHeight(), 1));
}

void CEditorWnd::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollSizes();
  if (engine_) engine_->UpdateView(0);
}

void CEditorWnd::scrollContentsBy(int, int) { viewport()->update(); }

void CEditorWnd::UpdateCaret() {
  UpdateScrollSizes();
  viewport()->update();
}

void CEditorWnd::EnsureVisible(int x, int y) {
  if (view_ != nullptr) {
    view_->EnsureVisible(x, y);
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  // Used without a view: a point above the area goes to its top, one below goes to the middle.
  // With a height of 400 at position 300, y = 900 is past 700, so the bar goes to 900 - 200 = 700.
  if (y < bar->value()) bar->setValue(y);
  else if (y > bar->value() + viewport()->height()) bar->setValue(y - viewport()->height() / 2);
}

void CEditorWnd::ScrollToY(int /*x*/, int y) {
  if (view_ != nullptr) {
    view_->ScrollToY(y);
    return;
  }
  verticalScrollBar()->setValue(std::max(y - GetLineHeight(false), 0));
}

void CEditorWnd::InvalidateAll() {
  UpdateScrollSizes();
  viewport()->update();
}

void CEditorWnd::FireControlEvent(int kind) {
  if (events_ != nullptr) events_->FireControlEvent(kind);
}

void CEditorWnd::ShowMessage(const std::string& text) {
  // Through the one message service: an offscreen host records the message instead of waiting on a box.
  platform::ShowMessage(platform::Cp936ToQString(text), QString::fromUtf8("提示信息"),
                        platform::MB_OK | platform::MB_ICONINFORMATION, this);
}

void CEditorWnd::GetClientBottomRight(int& right, int& bottom) const {
  // The corner is given in screen coordinates, one pixel past the last one inside the viewport.
  const QPoint corner = viewport()->mapToGlobal(QPoint(viewport()->width(), viewport()->height()));
  right = corner.x();
  bottom = corner.y();
}

// ---- mouse ----

void CEditorWnd::FireMouse(int kind, QMouseEvent* event) {
  if (events_ == nullptr) return;
  const QPoint at = event->position().toPoint();
  // Kinds 3 and 4 are the right button's press and release and report button 2; the left press
  // (0), move (1) and left release (2) report button 1. Positions are in viewport coordinates.
  const int button = (kind == 3 || kind == 4) ? 2 : 1;
  events_->FireMouseEvent(kind, button, ShiftFlags(event->modifiers()), at.x(), at.y());
}

void CEditorWnd::PlaceCaretAtPoint(QPoint at, Qt::KeyboardModifiers modifiers) {
  if (!engine_) return;
  // The engine's click: a new undo step, Shift extends the selection, Ctrl takes the element under the pointer.
  const QPoint origin = ScrollOrigin();
  engine_->ClickAt(at.x() + origin.x(), at.y() + origin.y(), (modifiers & Qt::ShiftModifier) != 0,
                   (modifiers & Qt::ControlModifier) != 0);
}

void CEditorWnd::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) {
    // The caret is placed before the events are fired, so a host that queries the document from
    // its handler sees the new position.
    PlaceCaretAtPoint(event->position().toPoint(), event->modifiers());
    // Marks the left button as held for mouseMoveEvent. StartColumnDrag then decides whether that
    // means a column drag or a selection.
    captured_ = engine_ != nullptr;
    StartColumnDrag(event->position().toPoint());
    FireControlEvent(1);
    FireMouse(0, event);
  } else if (event->button() == Qt::RightButton) {
    // The menu runs until it is closed, so the host hears of the right press afterwards. The caret
    // is not moved by a right click.
    if (shortcutsAndMenu != 0 && engine_) ShowContextMenu(event->globalPosition().toPoint());
    FireMouse(3, event);
  }
}

// The caller must have checked engine_, since the entries use it directly. The enabled states are
// taken once, before the menu opens.
void CEditorWnd::ShowContextMenu(QPoint at) {
  QMenu menu(this);
  auto add = [&](const char* text, bool enabled, auto action) {
    QAction* item = menu.addAction(QString::fromUtf8(text));
    item->setEnabled(enabled);
    connect(item, &QAction::triggered, this, action);
  };
  const bool canCopy = engine_->CanCopy();
  add("撤消(&U)", engine_->CanUndo(), [this] { engine_->Undo(); });
  add("重做(&R)", engine_->CanRedo(), [this] { engine_->Redo(); });
  menu.addSeparator();
  add("复制(&C)", canCopy, [this] { CopyToClipboard(); });
  add("粘贴(&P)", ClipboardHasContent(), [this] { PasteFromClipboard(); });
  add("剪切(&T)", canCopy, [this] { Cut(); });
  add("删除(&D)", canCopy, [this] {
    // The delete entry goes through the engine's delete key, so it needs the same default font as
    // a key press.
    SyncDefaultFont();
    engine_->OnKeyDelete();
  });
  menu.addSeparator();
  add("全选(&A)", true, [this] { engine_->SelectAll(); });
  menu.exec(at);
}

void CEditorWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (captured_ && columnDrag_) {
      // The release point is clamped like any move, so with a start at 200 and a right limit of
      // 50, a release at 260 gives a delta of 50.
      MoveColumnGuide(event->position().toPoint().x());
      const int delta = guideX_ - dragStart_.x();
      const int side = dragSide_;
      // The drag ends before the engine resizes, so anything the resize triggers finds no drag in
      // progress. The delta and side were saved because ending the drag clears the guide.
      EndMouseCapture();
      if (delta != 0 && engine_) engine_->ResizeColumn(delta, side == 1);
    }
    // Ends a plain selection drag; after a column drag there is nothing left to end.
    EndMouseCapture();
    FireMouse(2, event);
  }
  else if (event->button() == Qt::RightButton) FireMouse(4, event);
}

void CEditorWnd::mouseMoveEvent(QMouseEvent* event) {
  // With the left button held the selection follows the pointer.
  if (captured_ && columnDrag_) {
    MoveColumnGuide(event->position().toPoint().x());
  } else if (captured_ && engine_ && (event->buttons() & Qt::LeftButton)) {
    const QPoint origin = ScrollOrigin();
    const QPoint at = event->position().toPoint();
    // The engine extends the selection to this sheet point; the anchor was set by the click in
    // mousePressEvent.
    engine_->DragTo(at.x() + origin.x(), at.y() + origin.y());
  } else if (!captured_) {
    TrackPointer(event->position().toPoint());
  }
  FireMouse(1, event);
}

// The engine picks the cursor kind and fills the tip in code page 936; a kind not listed restores
// the default cursor.
void CEditorWnd::TrackPointer(QPoint at) {
  if (!engine_) return;
  const QPoint origin = ScrollOrigin();
  std::string tip;
  const int cursor = engine_->TrackPointer(at.x() + origin.x(), at.y() + origin.y(), tip);
  switch (cursor) {
    case CEditEngine::kCursorText: viewport()->setCursor(Qt::IBeamCursor); break;
    case CEditEngine::kCursorMargin: viewport()->setCursor(Qt::ArrowCursor); break;
    case CEditEngine::kCursorHand: viewport()->setCursor(Qt::PointingHandCursor); break;
    case CEditEngine::kCursorMove: viewport()->setCursor(Qt::SizeAllCursor); break;
    case CEditEngine::kCursorColumn: viewport()->setCursor(Qt::SplitHCursor); break;
    default: viewport()->unsetCursor(); break;
  }
  const QString text = platform::Cp936ToQString(tip);
  // An unchanged tip is left where it is; showing it again on every move would make it follow the
  // pointer.
  if (text.isEmpty()) QToolTip::hideText();
  else if (QToolTip::text() != text) QToolTip::showText(viewport()->mapToGlobal(at), text, viewport());
}

void CEditorWnd::wheelEvent(QWheelEvent* event) {
  if (view_ == nullptr) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // Just the vertical part of the wheel is passed on. Accepting the event keeps it from also
  // reaching the parent widget.
  view_->OnMouseWheel(event->angleDelta().y());
  event->accept();
}

void CEditorWnd::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  UpdateCaret();
}

void CEditorWnd::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  UpdateCaret();
}

// Does nothing when the caret has no position, so callers need not check.
void CEditorWnd::OpenChooserBelowCaret() {
  int x = 0;
  int y = 0;
  if (!engine_ || !engine_->GetCaretPoint(x, y)) return;
  // The chooser opens below the caret.
  const QPoint origin = ScrollOrigin();
  // Goes from sheet to viewport to screen: a caret at y = 500 with height 16, scrolled by 300,
  // gives 216 in the viewport before the mapping.
  const QPoint at = viewport()->mapToGlobal(QPoint(x - origin.x(), y - origin.y() + engine_->GetCaretHeight()));
  engine_->OpenValuePopup(at.x(), at.y());
}

void CEditorWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  PlaceCaretAtPoint(event->position().toPoint(), event->modifiers());
  // The capture ends before the chooser opens, so pointer moves while it is open do not drag a
  // selection.
  EndMouseCapture();
  OpenChooserBelowCaret();
  FireControlEvent(2);
}

// ---- keys ----

void CEditorWnd::FireKey(int kind, int keyCode, int flags) {
  if (events_ == nullptr) return;
  // The sink gets a pointer to this local copy, so it must not keep the pointer after the call.
  short code = static_cast<short>(keyCode);
  events_->FireKeyEvent(kind, &code, flags);
}

// Runs the editing and movement keys. The result is the engine's own answer for most keys; false
// also stands for a key not handled here, or for no engine.
bool CEditorWnd::RunKey(int key, bool shift) {
  EndMouseCapture();
  if (!engine_) return false;
  SyncDefaultFont();
  switch (key) {
    case Qt::Key_Left: return engine_->MoveLeft(shift);
    case Qt::Key_Right: return engine_->MoveRight(shift);
    case Qt::Key_Up: return engine_->MoveUp(shift);
    case Qt::Key_Down: return engine_->MoveDown(shift);
    case Qt::Key_Home: return engine_->MoveHome(shift);
    case Qt::Key_End: return engine_->MoveEnd(shift);
    case Qt::Key_Delete: return engine_->OnKeyDelete();
    case Qt::Key_Backspace: return engine_->OnKeyBackspace();
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // On a field whose value is picked from a list, as the engine decides, Enter opens the
      // chooser and inserts no break.
      if (engine_->EnterOpensChooser()) {
        OpenChooserBelowCaret();
        return true;
      }
      engine_->OnKeyReturn();
      return true;
    case Qt::Key_Escape: return engine_->CollapseSelection();
    case Qt::Key_PageUp: return engine_->MovePageUp(shift);
    case Qt::Key_PageDown: return engine_->MovePageDown(shift);
    case Qt::Key_Tab: return engine_->OnKeyTab(shift);
    // Qt reports Shift+Tab as its own key, so the shift argument is fixed to true here.
    case Qt::Key_Backtab: return engine_->OnKeyTab(true);
    default: return false;
  }
}

// Assembles characters from single bytes and tells the host of each byte first, even without an
// engine.
void CEditorWnd::FeedCharByte(unsigned char byte) {
  FireKey(0, byte, 0);
  if (!engine_) return;
  // A held lead byte takes the next byte as its trail, whatever its value. The two bytes D6 D0
  // reach the engine as one character: D6 is held, then D0 completes it.
  if (!pendingLead_.empty()) {
    std::string character = pendingLead_ + static_cast<char>(byte);
    pendingLead_.clear();
    SyncDefaultFont();
    engine_->OnChar(character);
    return;
  }
  if (byte >= 0x81 && byte <= 0xFE) {
    pendingLead_.assign(1, static_cast<char>(byte));
    return;
  }
  // Codes below 0x20 are reported to the host but insert nothing; Enter, Backspace and Escape have
  // already acted in RunKey.
  if (byte < 0x20) return;
  SyncDefaultFont();
  engine_->OnChar(std::string(1, static_cast<char>(byte)));
}

// The caller must have checked engine_. False lets keys such as Ctrl+Home go on to RunKey.
bool CEditorWnd::RunShortcut(int key) {
  switch (key) {
    case Qt::Key_A: engine_->SelectAll(); return true;
    case Qt::Key_C: CopyToClipboard(); return true;
    case Qt::Key_F: OpenFindDialog(); return true;
    case Qt::Key_V: PasteFromClipboard(); return true;
    case Qt::Key_X: Cut(); return true;
    case Qt::Key_Y: engine_->Redo(); return true;
    case Qt::Key_Z: engine_->Undo(); return true;
    default: return false;
  }
}

void CEditorWnd::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  if (engine_) {
    SyncDefaultFont();
    // A shortcut returns here, before any key event is fired, so the host does not hear of it.
    // With shortcutsAndMenu off, the key goes on as an ordinary one.
    if (shortcutsAndMenu && ctrl && RunShortcut(key)) return;
    // The desktop's other clipboard keys: Shift+Insert pastes, Ctrl+Insert copies.
    if (shortcutsAndMenu && key == Qt::Key_Insert && (shift || ctrl)) {
      if (shift) PasteFromClipboard();
      else CopyToClipboard();
      return;
    }
    // The key acts on the document before the host is told, so the host's handler sees the result.
    RunKey(key, shift);
  }
  FireKey(0, platform::VirtualKeyOf(key), static_cast<int>(event->nativeScanCode() & 0xFFFF));
  // The characters the key produced, byte by byte in the code page; Tab inserts nothing and fires nothing.
  const QString text = event->text();
  if (text.isEmpty() || text == QLatin1String("\t")) return;
  // A single ASCII character is one byte in the code page and needs no splitting. Typing "a"
  // therefore fires the key's virtual code first and then 0x61 as a character.
  if (text.size() == 1 && text.at(0).unicode() < 0x80) {
    FeedCharByte(static_cast<unsigned char>(text.at(0).unicode()));
    return;
  }
  TypeText(text);
}

void CEditorWnd::TypeText(const QString& text) {
  QString unheld;
  const std::vector<platform::Cp936Piece> pieces = platform::SplitForCp936(text, &unheld);
  // If the user declines the question about characters the code page lacks, the whole text is
  // dropped, not just those characters.
  if (!unheld.isEmpty() && !platform::AcceptUnheldCharacters(unheld)) return;
  for (const platform::Cp936Piece& piece : pieces) {
    if (piece.script == 0) {
      for (const char byte : piece.cp936) FeedCharByte(static_cast<unsigned char>(byte));
      continue;
    }
    // A script piece is plain digits and signs: each byte is its own key, the piece one edit in its script.
    for (const char byte : piece.cp936) FireKey(0, static_cast<unsigned char>(byte), 0);
    if (!engine_) continue;
    SyncDefaultFont();
    engine_->OnChar(CEditEngine::ScriptedSource({piece}));
  }
}

void CEditorWnd::keyReleaseEvent(QKeyEvent* event) {
  // A key released after focus has moved elsewhere, for instance into a dialog it opened, is not
  // reported.
  if (hasFocus()) FireKey(1, platform::VirtualKeyOf(event->key()), static_cast<int>(event->nativeScanCode() & 0xFFFF));
}

bool CEditorWnd::focusNextPrevChild(bool) { return false; }  // Tab stays in the editor

bool CEditorWnd::event(QEvent* event) {
  // Tab, the page keys, Home, End and the arrows belong to the editor: the host's shortcuts never take them.
  if (event->type() == QEvent::ShortcutOverride) {
    const int code = platform::VirtualKeyOf(static_cast<QKeyEvent*>(event)->key());
    // These are the virtual key codes for Tab (0x09) and for Page Up, Page Down, End, Home and the
    // four arrows (0x21 to 0x28). Accepting the override makes Qt deliver the key as an ordinary
    // key press.
    if (code == 0x09 || (code >= 0x21 && code <= 0x28)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// ---- clipboard ----

bool CEditorWnd::CopyToClipboard() {
  // Without an engine or anything to write, the clipboard keeps its old content, since it is
  // replaced at the very end.
  if (!engine_) return false;
  CByteBuffer native;
  if (!engine_->WriteSelection(native, 1)) return false;
  std::string bytes = native.ToString();
  // The selection is written again in form 4 and wrapped as a single text element, which replaces
  // the native form written above.
  if (copyAsTextElement) {
    CByteBuffer run;
    engine_->WriteSelection(run, 4);
    bytes = "<c props=\"text-type:text\">" + run.ToString() + "</c>";
  }
  // The private form is the text followed by exactly one zero byte.
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  bytes.push_back('\0');
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kNativeClipboardFormat), QByteArray::fromStdString(bytes));
  // Bit 2 of the copy mask adds plain text beside the private format; without it, other programs
  // find no text to paste.
  if ((copyMask & 2) != 0) {
    CByteBuffer plain;
    engine_->WriteSelection(plain, 2);
    data->setText(platform::Cp936ToQString(plain.ToString()));
  }
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
  return true;
}

bool CEditorWnd::Cut() {
  // Testing CanCopy first means that a cut with nothing to copy does not run the delete key at the
  // caret.
  if (!engine_ || !engine_->CanCopy()) return false;
  CopyToClipboard();
  SyncDefaultFont();
  return engine_->OnKeyDelete();
}

// Desktop programs offer plain text under several names: with or without a character set, and the X11 ones.
bool CEditorWnd::IsPlainTextFormat(const QString& format) {
  // The semicolon keeps the prefix exact: "text/plain;charset=utf-8" matches, while "text/plain-x"
  // does not.
  return format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")) ||
         format == QLatin1String("UTF8_STRING") || format == QLatin1String("STRING") ||
         format == QLatin1String("TEXT");
}

bool CEditorWnd::PasteFromClipboard() {
  // The first accepted format settles the result. If its paste fails, the later formats are not
  // tried.
  if (!engine_) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  SyncDefaultFont();
  const QString native = QString::fromLatin1(kNativeClipboardFormat);
  // The first format in the clipboard's own order that the paste mask accepts is used.
  for (const QString& format : data->formats()) {
    CByteBuffer buffer;
    // Mask bits 1, 2 and 4 allow native text, plain text and images. The engine is told the kind
    // by its second argument: 0, 3 and 2 in the same order.
    if (format == native && (pasteMask & 1) != 0) {
      buffer.Append(data->data(native).toStdString());
      return buffer.GetLength() > 0 && engine_->Paste(buffer, 0);
    }
    if (IsPlainTextFormat(format) && (pasteMask & 2) != 0) {
      QString text = data->text();
      // Qt may return no text for data offered under one of the X11 names, so the raw bytes are
      // then read as UTF-8.
      if (text.isEmpty()) text = QString::fromUtf8(data->data(format));
      // Superscript and subscript digits and signs keep their script; what the code page cannot hold at all
      // goes in as '?' only after the question naming it.
      QString unheld;
      const std::vector<platform::Cp936Piece> pieces = platform::SplitForCp936(text, &unheld);
      if (!unheld.isEmpty() && !platform::AcceptUnheldCharacters(unheld)) return false;
      buffer.Append(CEditEngine::ScriptedSource(pieces));
      return buffer.GetLength() > 0 && engine_->Paste(buffer, 3);
    }
    if (format.startsWith(QLatin1String("image/")) && data->hasImage() && (pasteMask & 4) != 0) {
      return PasteImage(qvariant_cast<QImage>(data->imageData()));
    }
  }
  return false;
}

// Hands the engine a file path, not pixels. The temporary folder is deleted when this method
// returns, so the file can be read only during the Paste call. The caller has already checked
// engine_.
bool CEditorWnd::PasteImage(const QImage& image) {
  QTemporaryDir folder;
  if (!folder.isValid() || image.isNull()) return false;
  const QString path = folder.filePath(QStringLiteral("paste.bmp"));
  if (!image.save(path, "BMP")) return false;
  CByteBuffer buffer;
  buffer.Append(path.toStdString());
  return engine_->Paste(buffer, 2);
}

bool CEditorWnd::ClipboardHasContent() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  const QStringList formats = data->formats();
  return data->hasFormat(QString::fromLatin1(kNativeClipboardFormat)) || data->hasImage() ||
         std::any_of(formats.begin(), formats.end(), [](const QString& format) { return IsPlainTextFormat(format); });
}

// ---- side panels and list windows ----

void CEditorWnd::FillOutline(const std::string& outline) {
  // The frame may be several levels up, so the parents are walked to the nearest one; outside a
  // frame the outline is dropped.
  for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
    if (auto* frame = dynamic_cast<CMainFrame*>(ancestor)) {
      frame->FillOutline(outline);
      return;
    }
  }
}

void CEditorWnd::ShowRevisionList(const std::vector<std::string>& rows) {
  CRevisionListDlg dialog(rows, this);
  dialog.exec();
}

bool CEditorWnd::RunKeywordList(const std::vector<std::string>& entries, std::string& keyword) {
  CKeywordListDlg dialog(entries, this);
  // On cancel the caller's keyword is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  keyword = dialog.Keyword();
  return true;
}

bool CEditorWnd::ChoosePlugin(std::string& name) {
  CPluginDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The dialog gives the name in UTF-8, while the engine side works in code page 936. A cancelled
  // dialog leaves the name as it was.
  name = platform::Utf8ToCp936(dialog.Name());
  return true;
}

// ---- printing ----

QPrinter& CEditorWnd::Printer() {
  // Created on first use and then kept, so settings chosen in the print dialog carry over to later
  // jobs.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

// Gives the printer the document's paper. With no document the printer keeps its settings.
void CEditorWnd::PreparePrinter(QPrinter& printer) const {
  const CDocBody* body = engine_ ? engine_->GetCurrentDocument() : nullptr;
  if (body == nullptr) return;
  const CPageSetting& setting = body->GetPageSetting();
  double width = setting.GetPageWidth(UNIT_MM);
  double height = setting.GetPageHeight(UNIT_MM);
  const bool landscape = width > height;
  // The paper size is given upright and the orientation turns it: a page of 297 by 210 becomes 210
  // by 297 with landscape set.
  if (landscape) std::swap(width, height);
  printer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Full page with zero margins puts the origin at the paper's edge, so the printer's margins are
  // not added to the document's own.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Returns a context the window owns, valid until EndPrintJob or the next BeginPrintJob, or null
// when the job cannot start.
CDC* CEditorWnd::BeginPrintJob(const std::string& documentName) {
  // An earlier job's context is released before the printer's format, file name or page size
  // change, since Qt does not let these change during a job.
  EndPrintJob();
  QPrinter& printer = Printer();
  if (!printFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printFile));
    printerToFile_ = true;
  } else if (printerToFile_) {
    // A file named for an earlier job is never written again unasked.
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printerToFile_ = false;
  }
  printer.setDocName(platform::Cp936ToQString(documentName));
  PreparePrinter(printer);
  if (!printer.isValid()) return nullptr;
  // Without a file and without any printer there is nothing to print on (Qt falls back to a PDF without a name).
  const bool nowhere = printer.outputFormat() == QPrinter::PdfFormat
                           ? printer.outputFileName().isEmpty()
                           : QPrinterInfo::printerInfo(printer.printerName()).isNull();
  if (nowhere) return nullptr;
  printDc_ = std::make_unique<platform::DeviceContext>(printer);
  if (!printDc_->IsValid()) {
    printDc_.reset();
    return nullptr;
  }
  // No page counts as open yet, so the first BeginPrintPage uses the sheet the job began with.
  pageOpen_ = false;
  return printDc_.get();
}

bool CEditorWnd::BeginPrintPage() {
  // A job of three pages therefore asks for a new sheet twice.
  if (!printDc_) return false;
  // The first page is open from the job's start; each further one begins a new sheet.
  if (pageOpen_ && !printDc_->NewPage()) return false;
  pageOpen_ = true;
  return true;
}

// Nothing is ejected here: the next BeginPrintPage starts the new sheet, so no blank one follows
// the last page.
void CEditorWnd::EndPrintPage() {}

void CEditorWnd::EndPrintJob() {
  // Destroying the context ends painting on the printer. Calling this with no job open has no
  // effect.
  printDc_.reset();
  pageOpen_ = false;
}

// Prints the whole document to printFile without a dialog when a file is named; otherwise the user
// chooses printer, pages and copies.
bool CEditorWnd::Print() {
  CDocBody* body = engine_ ? engine_->GetCurrentDocument() : nullptr;
  if (body == nullptr || (!body->HasHeader() && !body->HasFixHeader())) return false;
  const int start = body->GetPageStartNumber();
  const int count = body->GetPageCount();
  int from = start;
  // Pages are counted in the document's own numbering: a start of 5 with 3 pages gives 5 to 7.
  int to = start + count - 1;
  int copies = 1;
  if (printFile.empty()) {
    // No dialog can be answered on an offscreen host.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
    QPrinter& printer = Printer();
    // An earlier job may have left the printer set to PDF, so the dialog is given a native
    // printer.
    printer.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setMinMax(start, to);
    dialog.setFromTo(start, to);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
      from = printer.fromPage();
      to = printer.toPage();
    }
    copies = std::max(1, printer.copyCount());
    // The copies are made by the loop below, so the printer's own count goes back to 1; otherwise
    // 3 copies would come out as 9.
    printer.setCopyCount(1);
  }
  body->SetPrintRange(0, -1, -1);
  // The engine counts pages from 1: with a start of 5, a choice of 6 to 7 becomes 2 to 3.
  for (int copy = 0; copy < copies; ++copy) engine_->PrintPages(from - start + 1, to - start + 1);
  return true;
}

bool CEditorWnd::PrintRange(int kind, int fromPage, int toPage, int fromLine, int toLine) {
  return engine_ != nullptr && engine_->PrintRange(kind, fromPage, toPage, fromLine, toLine);
}

bool CEditorWnd::PrintLineRange() {
  if (!engine_) return false;
  CPrintRangeDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Kind 1 prints by lines, so the page arguments are passed as -1.
  return PrintRange(1, -1, -1, dialog.FirstLine(), dialog.LastLine());
}

int CEditorWnd::PrintPreview() {
  if (!engine_) return 0;
  CPreviewHostDlg dialog(this);
  // The dialog borrows the engine, which this window still owns; exec returns before the dialog is
  // destroyed, so the engine outlives it.
  dialog.SetEngine(engine_.get());
  dialog.exec();
  return 0;
}

}  // namespace structured
