#include "editor/control/ControlFrame.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "editor/drawing/DrawTool.h"
#include "editor/model/CellText.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Clipboard.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// The gap below the last page, in pixels.
constexpr int kBottomGap = 20;
constexpr int kScrollLine = 20;

// The flag word a key message carries: the repeat count in the low word, the extended-key bit (24) for the
// navigation keys.
short KeyFlagsOf(const QKeyEvent* event, int vk) {
  const bool extended = (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E;
  const unsigned scan = static_cast<unsigned>(event->nativeScanCode()) & 0xFF;
  return static_cast<short>(scan | (extended ? 0x100 : 0));
}

}  // namespace

int VirtualKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

COFrame::COFrame(CPellonOCX2Ctrl* control, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_document(std::make_unique<CPellonData>()),
      m_view(std::make_unique<CTableView>(m_document.get(), control)) {
  setObjectName(QStringLiteral("COFrame"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setMouseTracking(true);
  verticalScrollBar()->setSingleStep(kScrollLine);
  horizontalScrollBar()->setSingleStep(kScrollLine);
  m_view->m_initialised = true;
  NewFile();
}

COFrame::~COFrame() {
  if (GetActiveTableView() == m_view.get()) SetActiveTableView(nullptr);
  m_view->SetCurWorkForm(nullptr);
}

bool COFrame::NewFile() {
  m_view->UndoManager().ClearUndoList();
  m_view->UndoManager().ClearRedoList();
  m_view->SetCurWorkForm(nullptr);
  const bool made = m_document->NewDocument();
  m_document->SetPathName({});
  m_document->SetModified(0);
  ShowWorkForm(m_document->GetWorkForm(0));
  return made;
}

bool COFrame::OpenDocumentFile(const std::string& path, const std::string& password) {
  NewFile();
  m_view->SetCurWorkForm(nullptr);
  bool opened = false;
  try {
    opened = m_document->LoadFile(path, password);
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened || m_document->GetWorkFormCount() == 0) {
    NewFile();
    return false;
  }
  CWorkForm* current = m_document->GetCurWorkForm();
  ShowWorkForm(current != nullptr ? current : m_document->GetWorkForm(0));
  return true;
}

bool COFrame::OpenDocumentBytes(const std::string& bytes) {
  NewFile();
  m_view->SetCurWorkForm(nullptr);
  bool opened = false;
  try {
    opened = m_document->LoadFromBytes(bytes);
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened || m_document->GetWorkFormCount() == 0) {
    NewFile();
    return false;
  }
  m_document->SetPathName({});
  CWorkForm* current = m_document->GetCurWorkForm();
  ShowWorkForm(current != nullptr ? current : m_document->GetWorkForm(0));
  return true;
}

bool COFrame::SaveFile(const std::string& path) {
  if (path.empty()) return false;
  std::string error;
  if (!m_document->SaveFile(path, &error)) return false;
  m_document->SetPathName(path);
  m_document->SetModified(0);
  return true;
}

void COFrame::SetCurWorkForm(CWorkForm* form) {
  if (form == nullptr) return;
  ShowWorkForm(form);
}

std::string COFrame::NextSheetName() const {
  // "sheet" and the next free number.
  for (int number = m_document->GetWorkFormCount() + 1;; ++number) {
    std::string name = "sheet" + std::to_string(number);
    if (m_document->FindWorkForm(name) == nullptr) return name;
  }
}

std::string COFrame::InsertWorkForm() {
  const int index = m_document->GetWorkFormIndex(GetCurWorkForm());
  CWorkForm* form = m_document->InsertNewWorkForm(index + 1, m_document->GetMaxFormId() + 1, NextSheetName());
  if (form == nullptr) return {};
  m_document->SetModified(1);
  ShowWorkForm(form);
  return form->GetName();
}

bool COFrame::CopyWorkForm() const {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr) return false;
  try {
    platform::Archive ar = platform::Archive::Storing();
    ar.SetContext(m_document.get());
    ar.WriteObject(form);
    return platform::SetClipboardData({{platform::RegisterClipboardFormat(kWorkFormFormat), ar.TakeBytes()}});
  } catch (const platform::ArchiveError&) {
    return false;
  }
}

bool COFrame::PasteWorkFormAfter() {
  if (m_document->GetProtectionType() != 0 || GetCurWorkForm() == nullptr) return false;
  const std::optional<std::string> bytes =
      platform::GetClipboardData(platform::RegisterClipboardFormat(kWorkFormFormat));
  if (!bytes || bytes->empty()) return false;
  std::unique_ptr<CWorkForm> form;
  try {
    platform::Archive ar = platform::Archive::Loading(bytes->data(), bytes->size());
    ar.SetContext(m_document.get());
    form.reset(ar.ReadObject<CWorkForm>());
  } catch (const platform::ArchiveError&) {
    return false;
  }
  if (!form) return false;
  form->SetDocument(m_document.get());
  form->SetFormId(m_document->GetMaxFormId() + 1);
  form->SetWorkFormName(NextSheetName());
  const int index = m_document->GetWorkFormIndex(GetCurWorkForm());
  CWorkForm* pasted = form.release();
  m_document->InsertWorkFormAt(index + 1, pasted);
  m_document->SetModified(1);
  ShowWorkForm(pasted);
  return true;
}

bool COFrame::DeleteCurWorkForm() {
  if (m_document->GetWorkFormCount() <= 1) return false;
  const int index = m_document->GetWorkFormIndex(GetCurWorkForm());
  if (index < 0) return false;
  const int neighbour = m_document->GetNeighbourIndex(index);
  CWorkForm* next = m_document->GetWorkForm(neighbour);
  m_view->SetCurWorkForm(nullptr);
  m_document->RemoveWorkForm(index);
  m_document->SetModified(1);
  ShowWorkForm(next != nullptr ? next : m_document->GetWorkForm(0));
  return true;
}

void COFrame::ShowWorkForm(CWorkForm* form) {
  m_document->SetCurWorkForm(form);
  m_view->SetCurWorkForm(form);
  if (form != nullptr && m_view->GetCurTool() == nullptr && m_view->GetTextTool() != nullptr)
    m_view->SetCurTool(m_view->GetTextTool());
  RefreshLayout();
}

void COFrame::RefreshLayout() {
  m_view->SetClientSize(CSize(viewport()->width(), viewport()->height()));
  m_view->LayoutPages();
  UpdateScrollBars();
  SyncOrigin();
  viewport()->update();
}

void COFrame::ScrollToPage(int index) {
  CWorkForm* form = GetCurWorkForm();
  CTablePage* page = form != nullptr ? form->GetPage(index) : nullptr;
  if (page == nullptr) return;
  verticalScrollBar()->setValue(page->GetRect().top - 20);
  SyncOrigin();
  viewport()->update();
}

void COFrame::UpdateScrollBars() {
  int width = 0;
  int height = 0;
  if (CWorkForm* form = GetCurWorkForm()) {
    for (CTablePage* page : form->Pages()) {
      width = std::max(width, static_cast<int>(page->GetRect().right));
      height = std::max(height, static_cast<int>(page->GetRect().bottom));
    }
  }
  width += kBottomGap;
  height += kBottomGap;
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
}

void COFrame::SyncOrigin() {
  m_view->m_origin = CPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void COFrame::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), QColor(128, 128, 128));
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr) return;
  SyncOrigin();
  platform::DeviceContext dc(painter, m_view->m_dpiX, m_view->m_dpiY, viewport()->size());
  const QRect dirty = event->rect();
  for (CTablePage* page : form->Pages()) {
    CRect r = page->GetRect();
    m_view->OffsetRectByOrigin(r);
    // Pages out of the dirty area (with room for the shadow) are skipped.
    if (!dirty.intersects(QRect(r.left, r.top, r.Width() + 8, r.Height() + 8))) continue;
    page->DrawPaper(m_view.get(), &dc);
    page->Draw(m_view.get(), &dc);
  }
  m_view->ClearPendingRepaints();
}

void COFrame::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  RefreshLayout();
}

void COFrame::scrollContentsBy(int, int) {
  SyncOrigin();
  viewport()->update();
}

CDrawTool* COFrame::CurrentTool() const {
  SetActiveTableView(m_view.get());
  return m_view->GetCurTool();
}

void COFrame::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
  CDrawTool* tool = CurrentTool();
  if (event->button() == Qt::LeftButton) {
    if (tool != nullptr) tool->OnLButtonDown(m_view.get(), 0x0001, point);
    viewport()->update();
    if (m_listener.leftButtonDown) m_listener.leftButtonDown();
  } else if (event->button() == Qt::RightButton) {
    if (tool != nullptr) tool->OnRButtonDown(m_view.get(), 0x0002, point);
    viewport()->update();
    if (!(event->buttons() & Qt::LeftButton) && m_listener.rightButtonDown) m_listener.rightButtonDown();
  }
}

void COFrame::mouseReleaseEvent(QMouseEvent* event) {
  const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
  if (event->button() != Qt::LeftButton) return;
  if (CDrawTool* tool = CurrentTool()) tool->OnLButtonUp(m_view.get(), 0, point);
  viewport()->update();
  if (m_listener.leftButtonUp) m_listener.leftButtonUp();
}

void COFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
  if (event->button() != Qt::LeftButton) return;
  if (CDrawTool* tool = CurrentTool()) tool->OnLButtonDblClk(m_view.get(), 0x0001, point);
  viewport()->update();
  if (m_listener.leftButtonDblClk) m_listener.leftButtonDblClk();
}

void COFrame::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
  if (CDrawTool* tool = CurrentTool()) tool->OnMouseMove(m_view.get(), 0x0001, point);
  viewport()->update();
}

void COFrame::keyPressEvent(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key());
  CDrawTool* tool = CurrentTool();
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // A read-only document takes the moving keys only.
  const bool readOnly = m_document->GetProtectionType() == 1;
  const bool editingKey = vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x2E;
  if (tool != nullptr) {
    if (vk != 0 && !(readOnly && editingKey)) tool->OnKeyDown(m_view.get(), vk, 1, KeyFlagsOf(event, vk));
    if (!readOnly && !ctrl && !event->text().isEmpty() && event->text().at(0).isPrint()) TypeText(event->text());
  }
  viewport()->update();
  if (m_listener.keyDown) m_listener.keyDown(static_cast<short>(vk), KeyFlagsOf(event, vk), ctrl);
}

void COFrame::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && m_document->GetProtectionType() != 1) TypeText(event->commitString());
  event->accept();
}

void COFrame::TypeText(const QString& text) {
  CDrawTool* tool = CurrentTool();
  if (tool == nullptr) return;
  std::string cells = platform::QStringToCp936(text);
  ToCharCellText(cells, false);
  tool->OnChar(m_view.get(), cells, 1, 0);
  viewport()->update();
}

// Tab belongs to the document, not to the host's focus chain.
bool COFrame::focusNextPrevChild(bool) { return false; }

}  // namespace pellon
