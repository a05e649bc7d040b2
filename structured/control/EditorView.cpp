/*
 * Lays out an editing surface and keeps two scroll bars, two rulers and the input window on one
 * scroll position. The input window's own bars are hidden but still hold the position it paints
 * with, so each visible bar is tied to its hidden partner in both directions. Scroll requests end
 * in SetVertical or SetHorizontal, which clamp, repaint and move the ruler. Commands go to the
 * engine through the input window, and most of these paths do nothing while no engine exists. An
 * event filter on the input window sees input method text and focus changes before the window
 * does.
 */
#include "structured/control/EditorView.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QStyle>
#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/Rulers.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/FieldElement.h"

namespace structured {

namespace {

// Pixels moved by one line step; the bars' single step and the two scroll handlers share it.
constexpr int kLineStep = 20;

}  // namespace

// Refusing focus by policy covers clicks and Tab; focusInEvent covers focus given in code.
CEditorScrollBar::CEditorScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setFocusPolicy(Qt::NoFocus);
}

// The parent view has the input window as its focus proxy, so focus handed to the parent lands in
// the input window.
void CEditorScrollBar::focusInEvent(QFocusEvent* event) {
  QScrollBar::focusInEvent(event);
  if (parentWidget() != nullptr) parentWidget()->setFocus();
}

CEditorView::CEditorView(QWidget* parent)
    : QWidget(parent),
      topRuler_(new CTopRuler(this)),
      leftRuler_(new CLeftRuler(this)),
      editor_(new CEditorWnd(this)),
      vBar_(new CEditorScrollBar(Qt::Vertical, this)),
      hBar_(new CEditorScrollBar(Qt::Horizontal, this)),
      scrollCorner_(new CScrollCorner(this)),
      rulerCorner_(new CRulerCorner(this)) {
  topRuler_->setObjectName(QString::fromUtf8("顶部标尺"));
  leftRuler_->setObjectName(QString::fromUtf8("左部标尺"));
  editor_->setObjectName(QString::fromUtf8("视图窗口"));
  vBar_->setObjectName(QString::fromUtf8("右侧滚动条"));
  hBar_->setObjectName(QString::fromUtf8("底部滚动条"));
  scrollCorner_->setObjectName(QString::fromUtf8("窗口空白块"));
  rulerCorner_->setObjectName(QString::fromUtf8("顶部窗口空白"));
  // With the proxy, setFocus on the view reaches the input window, which
  // CEditorScrollBar::focusInEvent relies on.
  setFocusProxy(editor_);
  editor_->SetView(this);
  // The filter lets eventFilter take committed text and record focus changes before the input
  // window's own handlers run.
  editor_->installEventFilter(this);
  // Qt sends input method events just to widgets with this attribute, and PreTranslateMessage
  // depends on those events.
  editor_->setAttribute(Qt::WA_InputMethodEnabled);
  // The view's bars are the scroll state the input window paints with: both ways in step.
  for (const auto& bars : {std::pair<QScrollBar*, QScrollBar*>{vBar_, editor_->verticalScrollBar()},
                            std::pair<QScrollBar*, QScrollBar*>{hBar_, editor_->horizontalScrollBar()}}) {
    QScrollBar* mine = bars.first;
    QScrollBar* inner = bars.second;
    mine->setSingleStep(kLineStep);
    // The page step is read from the hidden bar when its range changes, so whoever sets that range
    // must set the page step first, as CEditorWnd::SetScrollSizes does.
    connect(inner, &QScrollBar::rangeChanged, mine, [mine, inner](int low, int high) {
      mine->setRange(low, high);
      mine->setPageStep(inner->pageStep());
    });
    // A bar that cannot scroll stays in its place, shown disabled.
    connect(mine, &QScrollBar::rangeChanged, mine, [mine](int low, int high) { mine->setEnabled(high > low); });
    // The bar starts with no scrollable range, and no rangeChanged signal has come yet to disable
    // it.
    mine->setEnabled(false);
    // The two connections do not loop: setValue emits valueChanged only when the value really
    // changes, so the echo from the partner stops at once.
    connect(mine, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, mine, &QScrollBar::setValue);
  }
  connect(vBar_, &QScrollBar::valueChanged, leftRuler_, &CRulerBase::SetScroll);
  connect(hBar_, &QScrollBar::valueChanged, topRuler_, &CRulerBase::SetScroll);
  // Line and page steps follow the view's own rules.
  connect(vBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub) OnVScroll(kScrollLineUp);
    else if (action == QAbstractSlider::SliderSingleStepAdd) OnVScroll(kScrollLineDown);
    else if (action == QAbstractSlider::SliderPageStepSub) OnVScroll(kScrollPageUp);
    else if (action == QAbstractSlider::SliderPageStepAdd) OnVScroll(kScrollPageDown);
    else return;
    // Qt emits actionTriggered after moving the slider position but before making it the value.
    // Putting the position back on the value OnVScroll reached keeps Qt's own step from being
    // applied on top.
    vBar_->setSliderPosition(vBar_->value());
  });
  connect(hBar_, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub) OnHScroll(kScrollLineUp);
    else if (action == QAbstractSlider::SliderSingleStepAdd) OnHScroll(kScrollLineDown);
    else if (action == QAbstractSlider::SliderPageStepSub) OnHScroll(kScrollPageUp);
    else if (action == QAbstractSlider::SliderPageStepAdd) OnHScroll(kScrollPageDown);
    else return;
    // The same reset as for the vertical bar: the step from OnHScroll stands and Qt's does not.
    hBar_->setSliderPosition(hBar_->value());
  });
  LayoutChildren();
}

// The engine is created here and not in the constructor, so until this call the command methods
// return false and UpdateRulers does nothing.
void CEditorView::InitEngine() { editor_->StartEngine(); }

// The visibility calls must come before LayoutChildren, because on a narrow screen the layout
// hides the left ruler again after setVisible has shown it.
bool CEditorView::ShowRulers(bool show) {
  rulersShown_ = show ? 1 : 0;
  rulerCorner_->setVisible(show);
  topRuler_->setVisible(show);
  leftRuler_->setVisible(show);
  LayoutChildren();
  return true;
}

// The children take their new places first, which can make the input window report new sizes to
// the bars; UpdatePageSizes then sets the page steps and ranges from the view's own size.
void CEditorView::resizeEvent(QResizeEvent*) {
  LayoutChildren();
  UpdatePageSizes();
}

// Places the children by hand. With rulers shown, a view of 1000 by 700 and bars 16 wide, the
// input window sits at (22, 22) and measures 962 by 662; without rulers it sits at (0, 0) and
// measures 984 by 684. Each computed size is floored at 0, so a view smaller than its bars gives
// no negative width or height.
void CEditorView::LayoutChildren() {
  const int w = width();
  const int h = height();
  const int v = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int b = v;
  const int band = kRulerBand;
  if (rulersShown_ != 0) {
    rulerCorner_->setGeometry(0, 0, band, band);
    topRuler_->setGeometry(band, 0, std::max(0, w - v - band), band);
    // The left ruler needs a screen wider than 800. On a narrower one it is hidden and the input
    // window takes its band, while the top ruler keeps its offset.
    if (editor_->screenWidth > 800) {
      leftRuler_->setGeometry(0, band, band, std::max(0, h - b - band));
      leftRuler_->show();
      editor_->setGeometry(band, band, std::max(0, w - v - band), std::max(0, h - b - band));
    } else {
      leftRuler_->hide();
      editor_->setGeometry(0, band, std::max(0, w - v), std::max(0, h - b - band));
    }
  } else {
    editor_->setGeometry(0, 0, std::max(0, w - v), std::max(0, h - b));
  }
  // Both bars stop short of the bottom right corner, where scrollCorner_ fills the square between
  // them.
  vBar_->setGeometry(w - v, 0, v, std::max(0, h - b));
  hBar_->setGeometry(0, h - b, std::max(0, w - v), b);
  scrollCorner_->setGeometry(w - v, h - b, v, b);
}

// ---- scrolling ----

void CEditorView::SetScrollExtent(int width, int height) {
  hExtent_ = width;
  vExtent_ = height;
  UpdatePageSizes();
}

// The range is the part of the extent that does not fit on one page. A height of 700 with a bar of
// 16 and a band of 22 gives a page of 662, so an extent of 2000 gives the range 0 to 1338. An
// extent that fits gives 0 to 0, which disables the bar through its rangeChanged handler. The
// floor of 1 keeps the page step positive in a tiny window.
void CEditorView::UpdatePageSizes() {
  const int band = rulersShown_ != 0 ? kRulerBand : 0;
  const int v = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int verticalPage = std::max(1, height() - v - band);
  const int horizontalPage = std::max(1, width() - v - band);
  vBar_->setPageStep(verticalPage);
  hBar_->setPageStep(horizontalPage);
  vBar_->setRange(0, std::max(0, vExtent_ - verticalPage));
  hBar_->setRange(0, std::max(0, hExtent_ - horizontalPage));
}

int CEditorView::GetHScrollPos() const { return hBar_->value(); }
int CEditorView::GetVScrollPos() const { return vBar_->value(); }

// The ruler is set directly as well as through valueChanged, since that signal does not come when
// the clamped position equals the old one.
void CEditorView::SetVertical(int position) {
  vBar_->setValue(std::clamp(position, vBar_->minimum(), vBar_->maximum()));
  editor_->viewport()->update();
  leftRuler_->SetScroll(vBar_->value());
}

void CEditorView::SetHorizontal(int position) {
  hBar_->setValue(std::clamp(position, hBar_->minimum(), hBar_->maximum()));
  editor_->viewport()->update();
  topRuler_->SetScroll(hBar_->value());
}

// trackPosition matters for the two thumb codes alone. An unknown code leaves the position as it
// was but still repaints through SetVertical, which also applies the upper limit.
void CEditorView::OnVScroll(int code, int trackPosition) {
  int position = vBar_->value();
  switch (code) {
    case kScrollLineUp: position -= kLineStep; break;
    case kScrollLineDown: position += kLineStep; break;
    case kScrollPageUp: position -= vBar_->pageStep(); break;
    case kScrollPageDown: position += vBar_->pageStep(); break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: position = trackPosition; break;
    default: break;
  }
  SetVertical(std::max(position, 0));
}

// Left steps are floored at 1 and right steps capped at the bar's maximum; the thumb codes take
// trackPosition as it stands, and SetHorizontal clamps the result to the bar's range.
void CEditorView::OnHScroll(int code, int trackPosition) {
  int position = hBar_->value();
  switch (code) {
    case kScrollLineUp: position = std::max(position - kLineStep, 1); break;
    case kScrollPageUp: position = std::max(position - hBar_->pageStep(), 1); break;
    case kScrollLineDown: position = std::min(position + kLineStep, hBar_->maximum()); break;
    case kScrollPageDown: position = std::min(position + hBar_->pageStep(), hBar_->maximum()); break;
    case kScrollThumbPosition:
    case kScrollThumbTrack: position = trackPosition; break;
    default: break;
  }
  SetHorizontal(std::max(position, 0));
}

// The raw delta is used as pixels: one notch forward (120) at position 300 scrolls up to 180, and
// SetVertical clamps at both ends.
void CEditorView::OnMouseWheel(int delta) { SetVertical(vBar_->value() - delta); }

// Scrolls just far enough to show the point, plus a margin, and leaves an axis alone when the
// point is already inside.
void CEditorView::EnsureVisible(int x, int y) {
  // A window not yet shown has no size of its own to scroll by.
  if (!editor_->isVisible()) return;
  const QSize area = editor_->viewport()->size();
  const int lineHeight = editor_->GetLineHeight(false);
  const int v = vBar_->value();
  const int u = hBar_->value();
  int newV = v;
  // A line of room is kept on either side. At position 100 with an area 400 high and lines of 20,
  // y = 520 lies below the area, so the new position is 520 - 400 + 20 = 140 and the point shows
  // at 380 with one line left under it.
  if (y <= v) newV = y - lineHeight;
  else if (y >= v + area.height()) newV = y - area.height() + lineHeight;
  int newU = u;
  if (x <= u) newU = x - 1;
  else if (x >= u + area.width()) newU = x - area.width() + lineHeight;
  // A point near the top gives a negative target, for example y = 0 with lines of 20 gives -20, so
  // it is floored at 0.
  if (newV != v) SetVertical(std::max(newV, 0));
  if (newU != u) SetHorizontal(std::max(newU, 0));
  UpdateRulers();
}

// Leaves one line of room above y: with lines of 20, y = 500 scrolls to 480.
void CEditorView::ScrollToY(int y) {
  SetVertical(std::max(y - editor_->GetLineHeight(false), 0));
  UpdateRulers();
}

// The page and its margins must both be known; if either call fails, the rulers keep what they
// last showed.
void CEditorView::UpdateRulers() {
  CEditEngine* engine = editor_->Engine();
  if (engine == nullptr) return;
  platform::Rect page;
  platform::Rect margins;
  if (!engine->GetPageRect(page, -1) || !engine->GetPageMargins(margins)) return;
  const RulerBox pageBox{page.left, page.top, page.right, page.bottom};
  const RulerBox marginBox{margins.left, margins.top, margins.right, margins.bottom};
  topRuler_->SetPage(pageBox, marginBox, hBar_->value());
  leftRuler_->SetPage(pageBox, marginBox, vBar_->value());
}

// ---- focus ----

void CEditorView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // CEditorWnd reads this flag through HasFocusFlag to decide whether the caret is drawn.
  focusFlag_ = 1;
}

void CEditorView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focusFlag_ = 0;
}

bool CEditorView::PreTranslateMessage(QEvent* event) {
  if (event == nullptr || event->type() != QEvent::InputMethod) return false;
  // An event with no committed text is still composing; it returns false and goes on to the input
  // window unchanged.
  const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
  if (committed.isEmpty()) return false;
  editor_->TypeText(committed);
  event->accept();
  return true;
}

bool CEditorView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (PreTranslateMessage(event)) return true;
    // The filter runs before the input window's focus handlers, so the flag is already right when
    // they ask for the caret to be redrawn. The event itself is not consumed.
    if (event->type() == QEvent::FocusIn) focusFlag_ = 1;
    else if (event->type() == QEvent::FocusOut) focusFlag_ = 0;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- commands ----

bool CEditorView::OnFormatCommand(int command) {
  CEditEngine* engine = editor_->Engine();
  if (engine == nullptr) return false;
  CharFormatRec character;
  ParaFormatRec paragraph;
  bool isCharacter = true;
  switch (command) {
    case kCmdBold: character.mask = 0x4; character.value = -1; break;
    case kCmdItalic: character.mask = 0x8; character.value = -1; break;
    case kCmdUnderline: character.mask = 0x10; character.value = -1; break;
    // Script values are 0 for none, 1 for superscript and 2 for subscript. The command toggles: at
    // a caret already in subscript it asks for 0, while at one in superscript it asks for 2.
    case kCmdSubscript: character.mask = 0x20; character.value = engine->GetCaretScript() == 2 ? 0 : 2; break;
    case kCmdSuperscript: character.mask = 0x20; character.value = engine->GetCaretScript() != 1 ? 1 : 0; break;
    case kCmdSingleSpacing: isCharacter = false; paragraph.mask = 0x2; paragraph.value = 10; break;
    case kCmdOneHalfSpacing: isCharacter = false; paragraph.mask = 0x2; paragraph.value = 15; break;
    case kCmdAlignLeft: isCharacter = false; paragraph.mask = 0x1; paragraph.value = 0; break;
    case kCmdCenter: isCharacter = false; paragraph.mask = 0x1; paragraph.value = 1; break;
    case kCmdAlignRight: isCharacter = false; paragraph.mask = 0x1; paragraph.value = 2; break;
    default: return false;
  }
  // A running column drag or selection drag ends before the format is applied. An unknown command
  // has returned by now and leaves the drag alone.
  editor_->EndMouseCapture();
  if (isCharacter) engine->ApplyFont(character);
  else engine->ApplyParaFormat(paragraph);
  return true;
}

// The values tested for script, spacing and alignment are those OnFormatCommand writes, so the two
// methods must change together.
bool CEditorView::IsFormatChecked(int command) const {
  CEditEngine* engine = editor_->Engine();
  if (engine == nullptr) return false;
  platform::LogFont font;
  if (const CFieldElement* element = engine->GetCurrentElement()) element->FillLogFont(font);
  switch (command) {
    case kCmdBold: return font.weight == 700;
    case kCmdItalic: return font.italic != 0;
    case kCmdUnderline: return font.underline != 0;
    case kCmdSubscript: return engine->GetCaretScript() == 2;
    case kCmdSuperscript: return engine->GetCaretScript() == 1;
    case kCmdSingleSpacing: return engine->GetLineSpacing() == 10;
    case kCmdOneHalfSpacing: return engine->GetLineSpacing() == 15;
    case kCmdAlignLeft: return engine->GetLineAlign() == 0;
    case kCmdCenter: return engine->GetLineAlign() == 1;
    case kCmdAlignRight: return engine->GetLineAlign() == 2;
    default: return false;
  }
}

// True means the command was recognised, not that it changed anything: an undo with nothing to
// undo also returns true.
bool CEditorView::OnEditCommand(int command) {
  CEditEngine* engine = editor_->Engine();
  if (engine == nullptr) return false;
  switch (command) {
    case kCmdUndo: editor_->EndMouseCapture(); engine->Undo(); return true;
    case kCmdRedo: editor_->EndMouseCapture(); engine->Redo(); return true;
    case kCmdCopy: editor_->CopyToClipboard(); return true;
    case kCmdPaste: editor_->PasteFromClipboard(); return true;
    case kCmdCut: editor_->Cut(); return true;
    // The delete key's edit uses the engine's shared default font, so this window's font is set
    // first, as RunKey does for keys.
    case kCmdDelete: editor_->SyncDefaultFont(); engine->OnKeyDelete(); return true;
    case kCmdSelectAll: engine->SelectAll(); return true;
    case kCmdPrint: editor_->Print(); return true;
    default: return false;
  }
}

void CEditorView::SetCharFormat(const CharFormatRec* record) {
  if (record != nullptr && editor_->Engine() != nullptr) {
    editor_->EndMouseCapture();
    editor_->Engine()->ApplyFont(*record);
  }
  // Focus goes back to the input window in every case, including a null record or a missing
  // engine, so typing can continue after a toolbar action.
  ReturnFocus();
}

// On false the record is left as the caller passed it.
bool CEditorView::GetCharFormat(CharFormatRec& record) const {
  if (editor_->Engine() == nullptr) return false;
  editor_->Engine()->GetCharFormat(record);
  return true;
}

void CEditorView::ReturnFocus() { editor_->setFocus(Qt::OtherFocusReason); }

// A failed search returns before any scrolling, so the view stays where it was.
bool CEditorView::FindField(const std::string& text, int layer, int findType, bool fromBegin, bool locatorsOnly) {
  CEditEngine* engine = editor_->Engine();
  if (engine == nullptr || !engine->FindField(text, layer, findType, fromBegin, locatorsOnly)) return false;
  // The found element comes to the top of the view.
  engine->RestoreScrollPosition();
  return true;
}

}  // namespace structured
