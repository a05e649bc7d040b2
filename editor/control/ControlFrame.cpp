#include "editor/control/ControlFrame.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWheelEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QShortcut>
#include <QPainter>
#include <QScrollBar>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/control/ControlCursors.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/CellText.h"
#include "editor/model/Dibmap.h"
#include "editor/model/DrawTool.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/ui/FileChooser.h"
#include "editor/ui/PasswordDialogs.h"
#include "editor/view/RulerViewLink.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/CachedScrollBar.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MemoryReturn.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace {

// The autoscroll timer's period.
constexpr int kAutoScrollMs = 100;

// The flag word a key message carries: the repeat count in the low word, the extended-key bit (24) for the
// navigation keys.
short KeyFlagsOf(const QKeyEvent* event, int vk) {
  const bool extended = (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E;
  const unsigned scan = static_cast<unsigned>(event->nativeScanCode()) & 0xFF;
  return static_cast<short>(scan | (extended ? 0x100 : 0));
}

// A work-form name without the spaces around it.
std::string TrimmedName(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The texts a file that cannot be opened or saved is reported with; %1 stands for the file.
const char16_t kUnexpectedFormat[] = u"非预期的文件格式。";
const char16_t kFileNotFound[] = u"无法找到该文件。\n请验证给出的路径和文件名是否正确。";
const char16_t kCannotRead[] = u"无法对 %1 进行读操作，它已经被其他人打开。";
const char16_t kCannotWrite[] = u"无法对 %1 进行写操作，因为它是只读文件或已经被其他人打开。";
const char16_t kDiskFull[] = u"目的磁盘驱动器已满。";

void ReportFileProblem(const QString& text) {
  platform::ShowMessage(text, ModuleMessageTitle(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A file that is there but may not be written: marked read-only (no write permission for anyone, which root
// too must respect), or not writable by this process.
bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Why a save to `path` cannot start, before anything is written; empty when it may.
QString SaveRefusal(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  if (!file.absoluteDir().exists()) return QString::fromUtf16(kFileNotFound);
  if (IsReadOnlyFile(path)) return QString::fromUtf16(kCannotWrite).arg(file.filePath());
  return {};
}

// The message of a save that failed while it wrote, from the reason the file system gave.
QString SaveFailure(const std::string& path, const std::string& error) {
  const auto says = [&error](int number) { return error.find(std::strerror(number)) != std::string::npos; };
  if (says(ENOSPC) || says(EDQUOT)) return QString::fromUtf16(kDiskFull);
  if (says(EACCES) || says(EPERM) || says(EROFS) || says(ETXTBSY)) {
    return QString::fromUtf16(kCannotWrite).arg(QString::fromStdString(path));
  }
  if (says(ENOENT) || says(ENOTDIR)) return QString::fromUtf16(kFileNotFound);
  return QStringLiteral("保存文档失败。");
}

}  // namespace

int AcceleratorOf(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (modifiers == Qt::NoModifier && key == Qt::Key_Insert) return CTableView::kCmdOvertype;
  if (key == Qt::Key_Backtab || (modifiers == Qt::ShiftModifier && key == Qt::Key_Tab)) return CTableView::kCmdPrevCell;
  if (modifiers == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_B: return CTableView::kCmdBold;
      case Qt::Key_I: return CTableView::kCmdItalic;
      case Qt::Key_U: return CTableView::kCmdUnderline;
      case Qt::Key_L: return CTableView::kCmdAlignParaLeft;
      case Qt::Key_E: return CTableView::kCmdAlignParaCenter;
      case Qt::Key_R: return CTableView::kCmdAlignParaRight;
      case Qt::Key_J: return CTableView::kCmdAlignParaJustify;
      case Qt::Key_M: return CTableView::kCmdFirstIndent;
      case Qt::Key_BracketLeft: return CTableView::kCmdFontSmaller;
      case Qt::Key_BracketRight: return CTableView::kCmdFontLarger;
      case Qt::Key_F: return CTableView::kCmdFind;
      case Qt::Key_H: return CTableView::kCmdReplace;
      default: break;
    }
  }
  if (modifiers == Qt::AltModifier) {
    switch (key) {
      case Qt::Key_T: return CTableView::kCmdSuperscript;
      case Qt::Key_B: return CTableView::kCmdSubscript;
      case Qt::Key_Home: return CTableView::kCmdRowStart;
      case Qt::Key_End: return CTableView::kCmdRowEnd;
      case Qt::Key_PageUp: return CTableView::kCmdColumnStart;
      case Qt::Key_PageDown: return CTableView::kCmdColumnEnd;
      default: break;
    }
  }
  return 0;
}

COFrame::COFrame(CPellonOCX2Ctrl* control, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_document(std::make_unique<CPellonData>()),
      m_view(std::make_unique<CTableView>(m_document.get(), control)) {
  setObjectName(QStringLiteral("COFrame"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  m_view->m_initialised = true;
  m_autoScroll.setInterval(kAutoScrollMs);
  connect(&m_autoScroll, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  m_view->Overlay().SetWidget(viewport());
  connect(&m_caretBlink, &QTimer::timeout, this, [this] { OnCaretBlink(); });
  ConnectView();
  // Scroll bars that show what they painted again while their state stays: every repaint of the window (a key,
  // the caret's band, a grab) would otherwise paint their gradients afresh.
  setVerticalScrollBar(new platform::CachedScrollBar(Qt::Vertical, this));
  setHorizontalScrollBar(new platform::CachedScrollBar(Qt::Horizontal, this));
  // While the vertical thumb is dragged a tip beside it names the page it points at; it goes when the thumb
  // is let go. The host switches it with ShowPageCounter.
  m_pageTip = std::make_unique<CPageTipWnd>();
  m_pageTip->Create(viewport());
  m_view->CreateTipWindow(viewport());
  connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int thumb) {
    auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl());
    if (control != nullptr && !control->IsShowPageCounter()) return;
    if (const int page = m_view->PageUnderThumb(thumb); page > 0) m_pageTip->ShowPage(page);
  });
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { m_pageTip->HideTip(); });
  // The frame's paint fills all it repaints (the grey around the pages first): nothing is painted beneath it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_tabBar = new CWorkFormTabBar(this);
  m_tabBar->SetDocument(m_document.get());
  m_tabBar->setFixedWidth(kTabBarWidth);
  addScrollBarWidget(m_tabBar, Qt::AlignLeft);
  m_overtypePane = new QLabel(this);
  m_overtypePane->setObjectName(QStringLiteral("OvertypePane"));
  m_overtypePane->setAlignment(Qt::AlignCenter);
  m_overtypePane->setFrameShape(QFrame::Panel);
  m_overtypePane->setFrameShadow(QFrame::Sunken);
  m_overtypePane->setMinimumWidth(m_overtypePane->fontMetrics().horizontalAdvance(QStringLiteral("改写")) + 12);
  addScrollBarWidget(m_overtypePane, Qt::AlignRight);
  UpdateOvertypePane();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CWorkFormTabBar::Callbacks tabs;
  tabs.select = [this](int index) {
    if (index >= 0) SetCurWorkFormByIndex(index);
  };
  tabs.menu = [this](int, QPoint global) { ShowWorkFormMenu(global); };
  tabs.resize = [this](int width) { m_tabBar->setFixedWidth(width); };
  m_tabBar->SetCallbacks(std::move(tabs));
  m_hRuler = new CRulerWnd(CRulerWnd::kHorizontal, this);
  m_vRuler = new CRulerWnd(CRulerWnd::kVertical, this);
  for (CRulerWnd* ruler : {m_hRuler, m_vRuler}) {
    ruler->SetCommandSink([this](const UiMessage& m) { OnUiMessage(m.message, m.wParam, m.lParam); });
    ruler->SetCommandStates([this](int id) {
      const CTableView::CommandState state = GetCommandState(id);
      return CmdUiState{state.enabled, state.checked};
    });
    ruler->SetTableActions(RulerActionsFor(*m_view));
  }
  LayoutRulers();
  NewFile();
}

void COFrame::UpdateOvertypePane() {
  const QString text = CTextObj::IsOvertype() ? QStringLiteral("改写") : QStringLiteral("插入");
  if (m_overtypePane->text() != text) m_overtypePane->setText(text);
}

void COFrame::LayoutRulers() {
  const int top = m_hRuler->isHidden() ? 0 : m_hRuler->Thickness();
  const int left = m_vRuler->isHidden() ? 0 : m_vRuler->Thickness();
  setViewportMargins(left, top, 0, 0);
  const QRect port = viewport()->geometry();
  m_hRuler->setGeometry(port.left(), port.top() - top, port.width(), top);
  m_vRuler->setGeometry(port.left() - left, port.top(), left, port.height());
}

void COFrame::ShowRuler(bool horizontal, bool show) {
  CRulerWnd* ruler = horizontal ? m_hRuler : m_vRuler;
  ruler->setHidden(!show);
  platform::ApplicationProfile().WriteProfileInt("BarState", horizontal ? "HorRuler" : "VerRuler", show ? 1 : 0);
  LayoutRulers();
  UpdateRulers();
}

void COFrame::UpdateRulers() {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr || !IsRulerRefreshEnabled()) return;
  const CSize page = form->GetPageSize();
  const CPoint origin = m_view->PageOrigin();
  m_hRuler->SetPageGeometry(0, viewport()->width(), page.cx, origin.x, m_view->GetZoom());
  m_vRuler->SetPageGeometry(0, viewport()->height(), page.cy, origin.y, m_view->GetZoom());
  // What is selected: the object's extent, or a selected table's columns and rows.
  const RulerSnapshot snapshot = ReadRulerSnapshot(*m_view);
  m_hRuler->Refresh(snapshot);
  m_vRuler->Refresh(snapshot);
}

void COFrame::ConnectView() {
  CTableView::Signals& hooks = m_view->GetSignals();
  hooks.lButtonDown = [this] { if (m_listener.leftButtonDown) m_listener.leftButtonDown(); };
  hooks.lButtonUp = [this] { if (m_listener.leftButtonUp) m_listener.leftButtonUp(); };
  hooks.lButtonDblClk = [this] { if (m_listener.leftButtonDblClk) m_listener.leftButtonDblClk(); };
  hooks.beforeContextMenu = [this] { if (m_listener.rightButtonDown) m_listener.rightButtonDown(); };
  hooks.caretChanged = [this] { OnCaretChanged(); };
  hooks.keyDown = [this](int key, int flags, bool ctrl) {
    if (m_listener.keyDown) m_listener.keyDown(static_cast<short>(key), static_cast<short>(flags), ctrl);
  };
  hooks.autoScrollTimer = [this](bool start) {
    if (start) m_autoScroll.start();
    else m_autoScroll.stop();
  };
  hooks.updateCommands = [this] {
    // A key that types repaints what it changed when it is done.
    if (!m_view->m_rowRepaints) viewport()->update();
  };
  hooks.showContextMenu = [this](CPoint client) { ShowContextMenu(client); };
}

COFrame::~COFrame() {
  if (m_preview != nullptr) {
    QWidget* preview = m_preview;
    m_preview = nullptr;
    delete preview;
  }
  if (GetActiveTableView() == m_view.get()) SetActiveTableView(nullptr);
  m_view->SetCurWorkForm(nullptr);
}

void COFrame::ForgetShownWorkForms() {
  m_imported = false;
  m_autoScroll.stop();
  m_view->SetCurWorkForm(nullptr);
  m_view->ForgetDocumentState();
  m_view->ForgetAllUndo();
  m_sheetCounter = 1;
  m_shownForms.clear();
}

bool COFrame::NewFile() {
  ForgetShownWorkForms();
  const bool made = m_document->NewDocument();
  m_document->SetPathName({});
  m_document->SetModified(0);
  ShowWorkForm(m_document->GetWorkForm(0));
  return made;
}

bool COFrame::OpenDocumentFile(const std::string& path, const std::string& password, bool* unread) {
  DeleteReplacedContents();
  std::unique_ptr<CPellonData> incoming =
      ReadDocument([&](CPellonData& doc) { return doc.LoadFile(path, password, unread); });
  if (!incoming) return false;
  ShowReadDocument(std::move(incoming), path);
  return true;
}

bool COFrame::OpenDocumentBytes(std::string bytes) {
  DeleteReplacedContents();
  std::unique_ptr<CPellonData> incoming =
      ReadDocument([&bytes](CPellonData& doc) { return doc.LoadFromBytes(std::move(bytes)); });
  if (!incoming) return false;
  ShowReadDocument(std::move(incoming), {});
  return true;
}

bool COFrame::OpenChosenFile(const std::string& path) {
  bool unread = false;
  if (OpenDocumentFile(path, {}, &unread)) return true;
  if (!unread) return false;  // refused (a newer version, a cancelled password): that has been said
  const QFileInfo file(QString::fromStdString(path));
  if (!file.isFile()) {
    ReportFileProblem(QString::fromUtf16(kFileNotFound));
  } else if (!file.isReadable()) {
    ReportFileProblem(QString::fromUtf16(kCannotRead).arg(file.filePath()));
  } else {
    // Read but not understood: damaged, cut short, or no document of this editor. Nothing shown is lost.
    ReportFileProblem(QString::fromUtf16(kUnexpectedFormat));
  }
  return false;
}

std::unique_ptr<CPellonData> COFrame::ReadDocument(const std::function<bool(CPellonData&)>& load) {
  auto incoming = std::make_unique<CPellonData>();
  bool read = false;
  try {
    read = load(*incoming) && incoming->GetWorkFormCount() > 0;
  } catch (const std::exception&) {
    read = false;
  }
  if (!read) return nullptr;
  return incoming;
}

void COFrame::ShowReadDocument(std::unique_ptr<CPellonData> incoming, const std::string& path) {
  ForgetShownWorkForms();
  m_document->SwapContents(*incoming);  // `incoming` takes the shown contents away
  m_document->SetPathName(path);
  m_document->SetModified(0);
  CWorkForm* current = m_document->GetCurWorkForm();
  ShowWorkForm(current != nullptr ? current : m_document->GetWorkForm(0));
  DeleteLater(std::move(incoming));
}

bool COFrame::ReadIntoNewFile(const std::function<bool()>& read) {
  const std::string path = m_document->GetPathName();
  const int modified = m_document->IsModified();
  const bool imported = m_imported;
  std::string shown;
  try {
    shown = m_document->SaveToBytes();
  } catch (const std::exception&) {
    return false;  // what cannot be kept is not given up
  }
  if (NewFile() && read()) {
    RefreshLayout();
    return true;
  }
  if (OpenDocumentBytes(std::move(shown))) {
    m_document->SetPathName(path);
    m_document->SetModified(modified);
    m_imported = imported;
  }
  RefreshLayout();
  return false;
}

namespace {

// Asks the frame to delete the contents an open replaced. It is posted below the priority of a window's repaint
// request, so that the event loop paints the record just opened before it tears down the one it replaced.
const QEvent::Type kDeleteReplacedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int kAfterRepaintPriority = Qt::LowEventPriority - 1;

}  // namespace

void COFrame::DeleteLater(std::unique_ptr<CPellonData> replaced) {
  // Nothing refers to the replaced contents any more: the view let go of their work forms before the swap.
  m_replaced = std::move(replaced);
  QCoreApplication::postEvent(this, new QEvent(kDeleteReplacedEvent), kAfterRepaintPriority);
}

void COFrame::DeleteReplacedContents() {
  if (m_replaced == nullptr) return;
  // Giving the freed pages back to the system waits until the person has stopped going from record to record.
  const platform::MemoryReturnDeferral deferral;
  m_replaced.reset();
}

void COFrame::customEvent(QEvent* event) {
  if (event->type() == kDeleteReplacedEvent) {
    DeleteReplacedContents();
    return;
  }
  QAbstractScrollArea::customEvent(event);
}

bool COFrame::SaveFile(const std::string& given) {
  std::string path = given;
  // Saving a document of its own under another name takes that name. A document made from a foreign file (it
  // has no path of its own) asks where it goes, whatever name the caller gave: that name is only offered.
  const std::string own = m_document->GetPathName();
  if (!own.empty() && path != own) m_imported = false;
  if (m_imported) path.clear();
  if (path.empty()) {
    path = ChooseFile({true, QStringLiteral("墨岚文件(*.plq)"), QStringLiteral("plq"), QString::fromStdString(given)});
  }
  if (path.empty()) return false;
  if (const QString refusal = SaveRefusal(path); !refusal.isEmpty()) {
    ReportFileProblem(refusal);
    return false;
  }
  // What is stored is what is shown: the cell being edited ends its editing, and pages that typing left
  // waiting are laid out first.
  m_view->PrepareForStoring();
  std::string error;
  if (!m_document->SaveFile(path, &error)) {
    ReportFileProblem(SaveFailure(path, error));
    return false;
  }
  m_imported = false;
  m_document->SetPathName(path);
  m_document->SetModified(0);
  return true;
}

void COFrame::SetCurWorkForm(CWorkForm* form) {
  if (form == nullptr) return;
  ShowWorkForm(form);
}

std::string COFrame::NextSheetName() {
  // "sheet" and the next sheet number; a number whose name a loaded work form already carries is passed over.
  for (;;) {
    std::string name = "sheet" + std::to_string(++m_sheetCounter);
    if (m_document->FindWorkForm(name) == nullptr) return name;
  }
}

std::string COFrame::InsertWorkForm(int mode, CWorkForm* given) {
  std::unique_ptr<CWorkForm> owned(given);
  if (m_document->GetProtectionType() != 0) return {};
  const int count = m_document->GetWorkFormCount();
  const int current = std::max(0, m_document->GetWorkFormIndex(GetCurWorkForm()));
  const int index = mode == 0 ? std::min(current, count) : mode == 1 ? std::min(current + 1, count) : count;
  const std::string name = NextSheetName();
  const int id = m_document->GetMaxFormId() + 1;
  CWorkForm* form = nullptr;
  if (owned) {
    owned->SetDocument(m_document.get());
    owned->SetFormId(id);
    owned->SetWorkFormName(name);
    form = owned.release();
    m_document->InsertWorkFormAt(index, form);
  } else {
    form = m_document->InsertNewWorkForm(index, id, name);
    if (form == nullptr) return {};
  }
  m_document->SetModified(1);
  const int zoomMode = m_view->m_zoomMode;
  const int zoom = m_view->GetZoom();
  ShowWorkForm(form);
  m_view->SetZoomMode(zoomMode, zoom);
  return form->GetName();
}

bool COFrame::SetCurWorkForm(const std::string& name) {
  const std::string wanted = TrimmedName(name);
  for (int i = 0; i < m_document->GetWorkFormCount(); ++i) {
    CWorkForm* form = m_document->GetWorkForm(i);
    if (form != nullptr && platform::EqualsNoCase(TrimmedName(form->GetName()), wanted)) {
      SetCurWorkFormByIndex(i);
      return true;
    }
  }
  platform::ShowMessage(QStringLiteral("工作表不存在!"), ModuleMessageTitle());
  return false;
}

void COFrame::SetCurWorkFormByIndex(int index) {
  CWorkForm* form = m_document->GetWorkForm(index);
  if (index < 0 || form == nullptr) return;
  if (form != GetCurWorkForm()) {
    // A work form with an open password asks for it the first time it is shown; a refusal keeps the current one.
    if (!form->m_password.empty() && !m_shownForms.contains(form)) {
      CPasswordDlg dialog(this, platform::QStringToCp936(QStringLiteral("工作表密码")),
                          platform::QStringToCp936(QStringLiteral("请输入密码:")), form->m_password);
      if (dialog.DoModal() != platform::IDOK) return;
    }
    ShowWorkForm(form);
  }
  FireChangeWorkForm(form->GetName());
}

void COFrame::FireChangeWorkForm(const std::string& name) {
  if (auto* control = dynamic_cast<CPellonOCX*>(m_view->GetOcxCtrl())) control->FireChangeWorkForm(name);
}

void COFrame::ActivatePrevWorkForm() {
  CTablePage* page = m_view->GetCurPage();
  const int k = page != nullptr ? m_document->GetWorkFormIndex(page->GetWorkForm()) : -1;
  if (k > 0) SetCurWorkFormByIndex(k - 1);
}

void COFrame::ActivateNextWorkForm() {
  CTablePage* page = m_view->GetCurPage();
  const int k = page != nullptr ? m_document->GetWorkFormIndex(page->GetWorkForm()) : -1;
  if (k >= 0 && k < m_document->GetWorkFormCount() - 1) SetCurWorkFormByIndex(k + 1);
}

bool COFrame::CanPasteWorkForm() const {
  return m_document->GetProtectionType() == 0 &&
         platform::IsClipboardFormatAvailable(platform::RegisterClipboardFormat(kWorkFormFormat));
}

bool COFrame::CopyWorkForm() const {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr) return false;
  m_view->EnsureBodyLaidOut();
  try {
    platform::Archive ar = platform::Archive::Storing();
    ar.SetContext(m_document.get());
    ar.WriteObject(form);
    return platform::SetClipboardData({{platform::RegisterClipboardFormat(kWorkFormFormat), ar.TakeBytes()}});
  } catch (const platform::ArchiveError&) {
    return false;
  }
}

bool COFrame::PasteWorkFormAfter() { return PasteWorkForm(1); }

bool COFrame::PasteWorkForm(int mode) {
  if (!CanPasteWorkForm() || GetCurWorkForm() == nullptr) return false;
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
  return !InsertWorkForm(mode, form.release()).empty();
}

bool COFrame::ExportPageBitmapsAsked(const std::string& path) {
  // The first page's file says whether the folder takes files at all; each page's file is checked as it goes.
  const int count = GetCurWorkForm() != nullptr ? GetCurWorkForm()->GetPageCount() : 0;
  const std::string first =
      count <= 1 ? path : path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + "1.bmp";
  if (const QString refusal = SaveRefusal(first); !refusal.isEmpty()) {
    ReportFileProblem(refusal);
    return false;
  }
  if (ExportPageBitmaps(path)) return true;
  ReportFileProblem(QStringLiteral("保存文档失败。"));
  return false;
}

bool COFrame::ExportPageBitmaps(const std::string& path) {
  CWorkForm* form = GetCurWorkForm();
  if (form == nullptr || path.empty()) return false;
  const int count = form->GetPageCount();
  bool written = true;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CDibmap> bitmap = form->GetPage(i)->RenderToBitmap(m_view.get(), 100, false, false);
    const std::string file =
        count == 1 ? path : path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + std::to_string(i + 1) + ".bmp";
    if (bitmap == nullptr || !bitmap->SaveFile(file)) written = false;
  }
  return written;
}

bool COFrame::DeleteCurWorkForm() {
  if (m_document->GetWorkFormCount() <= 1) return false;
  const int index = m_document->GetWorkFormIndex(GetCurWorkForm());
  if (index < 0) return false;
  const int neighbour = m_document->GetNeighbourIndex(index);
  CWorkForm* next = m_document->GetWorkForm(neighbour);
  m_view->SetCurWorkForm(nullptr);
  m_view->ForgetWorkFormUndo(m_document->GetWorkForm(index));
  m_shownForms.erase(m_document->GetWorkForm(index));
  m_document->RemoveWorkForm(index);
  m_document->SetModified(1);
  ShowWorkForm(next != nullptr ? next : m_document->GetWorkForm(0));
  return true;
}

void COFrame::ShowWorkForm(CWorkForm* form) {
  m_document->SetCurWorkForm(form);
  if (form != nullptr) m_shownForms.insert(form);
  if (m_tabBar != nullptr) m_tabBar->SetCurIndex(m_document->GetWorkFormIndex(form));
  m_view->SetCurWorkForm(form);
  if (form != nullptr && m_view->GetCurTool() == nullptr && m_view->GetTextTool() != nullptr)
    m_view->SetCurTool(m_view->GetTextTool());
  RefreshLayout();
}

void COFrame::RefreshLayout() {
  m_view->SetClientSize(CSize(viewport()->width(), viewport()->height()));
  if (GetCurWorkForm() != nullptr) m_view->SetZoomMode(m_view->m_zoomMode, m_view->GetZoom());
  UpdateScrollBars();
  SyncOrigin();
  viewport()->update();
}

void COFrame::ScrollToPage(int index) {
  CWorkForm* form = GetCurWorkForm();
  CTablePage* page = form != nullptr ? form->GetPage(index) : nullptr;
  if (page == nullptr) return;
  m_view->SetCurPage(page, 0);
  m_view->EnsureVisible(nullptr);
  UpdateScrollBars();
  viewport()->update();
}

void COFrame::UpdateScrollBars() {
  // The scroll bars show the view's scroll state; moving them scrolls the view (scrollContentsBy).
  const CTableView::ScrollInfo& scroll = m_view->Scroll();
  m_syncingScroll = true;
  const int h = std::max(1, viewport()->height());
  const int w = std::max(1, viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, scroll.hRange - w));
  horizontalScrollBar()->setPageStep(std::max(1, w - 6));
  horizontalScrollBar()->setSingleStep(std::max(1, w / 10));
  horizontalScrollBar()->setValue(scroll.hPos);
  verticalScrollBar()->setRange(0, std::max(0, scroll.vRange - h));
  verticalScrollBar()->setPageStep(std::max(1, h - 6));
  verticalScrollBar()->setSingleStep(std::max(1, h / 10));
  verticalScrollBar()->setValue(scroll.vPos);
  m_syncingScroll = false;
  if (m_hRuler != nullptr) UpdateRulers();
}

void COFrame::SyncOrigin() {}

void COFrame::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), QColor(128, 128, 128));
  CWorkForm* form = GetCurWorkForm();
  // While a print or preview pass has the view (its zoom and resolution are the printer's) the window shows no
  // pages.
  if (form == nullptr || m_view->m_printing) return;
  // Pages below the window may go on waiting for their layout: only what is shown is laid out.
  const int pages = form->GetPageCount();
  m_view->EnsureWindowBodyLaidOut();
  if (form->GetPageCount() != pages) UpdateScrollBars();
  platform::DeviceContext dc(painter, m_view->m_dpiX, m_view->m_dpiY, viewport()->size());
  const QRect dirty = event->rect();
  // The objects leave out what lies wholly outside the repainted part.
  dc.SetShownArea(dirty);
  // Page coordinates are drawn from the view's drawing origin.
  dc.SetViewportOrg(m_view->m_origin.x, m_view->m_origin.y);
  std::vector<CTablePage*> visible;
  for (CTablePage* page : m_view->ShownPages()) {
    CRect r = page->GetRect();
    m_view->OffsetRectByOrigin(r);
    // Pages out of the dirty area (with room for the shadow) are skipped.
    if (dirty.intersects(QRect(r.left, r.top, r.Width() + 8, r.Height() + 8))) visible.push_back(page);
  }
  // The paper of every page first, then the objects, so that nothing drawn past a page's edge is covered.
  const int saved = dc.SaveDC();
  for (CTablePage* page : visible) page->DrawPaper(m_view.get(), &dc);
  m_view->m_paintingWindow = true;
  for (CTablePage* page : visible) page->Draw(m_view.get(), &dc);
  m_view->m_paintingWindow = false;
  // Then the selections, inverted in window pixels (whatever state the objects left), and the feedback of the
  // tools and the caret on top.
  dc.RestoreDC(saved);
  dc.SetViewportOrg(0, 0);
  m_view->PaintSelections(&dc);
  PaintFeedback(painter, dirty);
  m_view->ClearPendingRepaints();
}

void COFrame::PaintFeedback(QPainter& painter, const QRect& dirty) {
  painter.save();
  painter.resetTransform();
  painter.setClipRect(dirty);
  m_view->Overlay().Paint(painter);
  const CRect caret = m_view->CaretClientRect();
  if (hasFocus() && m_caretBlinkOn && !caret.IsRectEmpty()) {
    // The caret inverts what lies under it, as the system caret does.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(caret.ToQRect(), Qt::black);
  }
  painter.restore();
}

void COFrame::OnCaretChanged() {
  const CRect caret = m_view->CaretClientRect();
  if (!m_paintedCaret.IsRectEmpty()) viewport()->update(m_paintedCaret.ToQRect());
  if (!caret.IsRectEmpty()) viewport()->update(caret.ToQRect());
  m_paintedCaret = caret;
  m_caretBlinkOn = true;
  const int flash = QApplication::cursorFlashTime();
  if (caret.IsRectEmpty() || flash <= 0) {
    m_caretBlink.stop();
  } else {
    m_caretBlink.start(flash / 2);
  }
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void COFrame::OnCaretBlink() {
  const CRect caret = m_view->CaretClientRect();
  if (caret.IsRectEmpty()) {
    m_caretBlink.stop();
    return;
  }
  m_caretBlinkOn = !m_caretBlinkOn;
  viewport()->update(caret.ToQRect());
  if (!m_paintedCaret.IsRectEmpty() && m_paintedCaret != caret) viewport()->update(m_paintedCaret.ToQRect());
  m_paintedCaret = caret;
}

void COFrame::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  SetActiveTableView(m_view.get());
  m_view->RefreshCaret();
  OnCaretChanged();
}

void COFrame::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  m_view->DestroyCaret();
  m_caretBlink.stop();
  viewport()->update();
}

QVariant COFrame::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  if (query == Qt::ImCursorRectangle) {
    CRect caret = m_view->CaretClientRect();
    if (caret.IsRectEmpty()) caret = m_paintedCaret;
    return QRect(caret.ToQRect()).translated(viewport()->geometry().topLeft());
  }
  return QAbstractScrollArea::inputMethodQuery(query);
}

void COFrame::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutRulers();
  m_view->SetClientSize(CSize(viewport()->width(), viewport()->height()));
  // Fitting zoom modes follow the window.
  if (GetCurWorkForm() != nullptr) m_view->SetZoomMode(m_view->m_zoomMode, m_view->GetZoom());
  UpdateScrollBars();
  viewport()->update();
}

void COFrame::scrollContentsBy(int, int) {
  if (m_syncingScroll) return;
  m_view->OnHScroll(CTableView::kThumbPosition, horizontalScrollBar()->value());
  m_view->OnVScroll(CTableView::kThumbPosition, verticalScrollBar()->value());
  viewport()->update();
}

unsigned COFrame::MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= CTableView::kMkLButton;
  if (buttons & Qt::RightButton) flags |= CTableView::kMkRButton;
  if (modifiers & Qt::ShiftModifier) flags |= CTableView::kMkShift;
  if (modifiers & Qt::ControlModifier) flags |= CTableView::kMkControl;
  return flags;
}

void COFrame::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  SetActiveTableView(m_view.get());
  const QPoint at = event->position().toPoint();
  const CPoint point(at.x(), at.y());
  m_lastMouse = point;
  const unsigned flags = MouseFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    m_lastMouseFlags = flags;
    m_autoScroll.start();
    m_view->OnLButtonDown(flags, point);
  } else if (event->button() == Qt::RightButton) {
    m_view->OnRButtonDown(flags, point);
  }
  UpdateScrollBars();
  viewport()->update();
}

void COFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetActiveTableView(m_view.get());
  m_autoScroll.stop();
  const QPoint at = event->position().toPoint();
  m_view->OnLButtonUp(MouseFlags(event->buttons(), event->modifiers()), CPoint(at.x(), at.y()));
  UpdateScrollBars();
  viewport()->update();
}

void COFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetActiveTableView(m_view.get());
  const QPoint at = event->position().toPoint();
  m_view->OnLButtonDblClk(MouseFlags(event->buttons(), event->modifiers()), CPoint(at.x(), at.y()));
  viewport()->update();
}

void COFrame::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The rulers mark where the cursor is.
  m_hRuler->OnMousePosition(event->globalPosition().toPoint());
  m_vRuler->OnMousePosition(event->globalPosition().toPoint());
  m_lastMouse = CPoint(at.x(), at.y());
  m_lastMouseFlags = MouseFlags(event->buttons(), event->modifiers());
  SetActiveTableView(m_view.get());
  if (!(event->buttons() & Qt::LeftButton)) {
    // Without a button the tools and the edited object only choose the cursor.
    ToolState().cursor = kToolCursorArrow;
    m_view->OnMouseMove(m_lastMouseFlags, m_lastMouse);
    viewport()->setCursor(CursorOfTool(ToolState().cursor));
    return;
  }
  m_view->OnMouseMove(m_lastMouseFlags, m_lastMouse);
  viewport()->update();
}

void COFrame::OpenPrintPreview(std::optional<CTableView::PrinterPaper> paper) {
  if (m_preview != nullptr) {
    m_preview->raise();
    m_preview->activateWindow();
    return;
  }
  if (GetCurWorkForm() == nullptr) return;
  auto* printer = new QPrinter(QPrinter::HighResolution);
  auto* dialog = new QPrintPreviewDialog(printer, nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("预览窗口"));
  m_view->m_printPreview = 1;
  connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this, paper](QPrinter* target) {
    SetActiveTableView(m_view.get());
    CTableView::PrintRequest request;
    request.preview = true;
    request.paper = paper;
    m_view->PrintPages(*target, request);
  });
  connect(dialog, &QDialog::finished, this, [this] { ClosePrintPreview(); });
  connect(dialog, &QObject::destroyed, this, [printer] { delete printer; });
  // Page Up and Page Down turn whole pages, wherever the focus is in the preview window.
  if (auto* pages = dialog->findChild<QPrintPreviewWidget*>()) {
    for (const auto& [key, step] : {std::pair{Qt::Key_PageUp, -1}, std::pair{Qt::Key_PageDown, 1}}) {
      auto* shortcut = new QShortcut(QKeySequence(key), dialog);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, pages, [pages, step = step] {
        pages->setCurrentPage(std::clamp(pages->currentPage() + step, 1, std::max(pages->pageCount(), 1)));
      });
    }
  }
  m_preview = dialog;
  hide();
  dialog->showMaximized();
}

void COFrame::ClosePrintPreview() {
  if (m_preview == nullptr) return;
  QWidget* preview = m_preview;
  m_preview = nullptr;
  CTableView& view = *m_view;
  view.m_printPreview = 0;
  view.m_printSelectionOnly = false;
  view.m_oversizePrint = false;
  view.m_printing = false;
  view.m_mirrorPrinting = false;
  view.m_monochromePrinting = false;
  view.m_printBackgrounds = false;
  view.m_tiledPrinting = false;
  view.m_tileGapX = 0;
  view.m_tileGapY = 0;
  view.m_cropMarks = true;
  view.m_printScale = 100;
  preview->close();
  show();
  viewport()->update();
}

void COFrame::AutoScrollTick() {
  SetActiveTableView(m_view.get());
  m_view->OnAutoScrollTick(m_lastMouseFlags, m_lastMouse);
  UpdateScrollBars();
  viewport()->update();
}

void COFrame::keyPressEvent(QKeyEvent* event) {
  SetActiveTableView(m_view.get());
  const int vk = platform::VirtualKeyOf(event->key());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  unsigned keyState = 0;
  if (modifiers & Qt::ShiftModifier) keyState |= CTableView::kMkShift;
  if (ctrl) keyState |= CTableView::kMkControl;
  // The accelerators of the view go before the key itself.
  const int accelerator = AcceleratorOf(event);
  if (accelerator != 0) {
    OnCommand(accelerator);
    return;
  }
  if (vk == 0x74 && !ctrl) ActivatePrevWorkForm();       // F5
  else if (vk == 0x75 && !ctrl) ActivateNextWorkForm();  // F6
  // A key that types or deletes text repaints the rows it changed; any other key, or one that moved the window's
  // content, the whole window.
  const int key = event->key();
  const bool typing = (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0 &&
                      (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace ||
                       key == Qt::Key_Delete || (!event->text().isEmpty() && event->text().at(0).isPrint()));
  const WindowState before = typing ? CurrentWindowState() : WindowState();
  const bool rowRepaints = typing && before.textTool && before.inBodyText;
  m_view->m_rowRepaints = rowRepaints;
  m_view->OnKeyDown(vk, 1, KeyFlagsOf(event, vk), keyState);
  if (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint()) {
    QString unheld;
    const std::vector<platform::Cp936Piece> pieces = platform::SplitForCp936(event->text(), &unheld);
    if (unheld.isEmpty() && pieces.size() == 1 && pieces.front().script == 0) {
      for (const char byte : pieces.front().cp936) m_view->OnChar(static_cast<unsigned char>(byte));
      m_view->DropPendingLeadByte();
    } else {
      TypeText(event->text(), !rowRepaints);
    }
  }
  m_view->m_rowRepaints = false;
  UpdateScrollBars();
  if (rowRepaints && CurrentWindowState() == before) {
    RepaintChangedRows();
  } else {
    viewport()->update();
  }
}

COFrame::WindowState COFrame::CurrentWindowState() const {
  WindowState state;
  state.origin = m_view->m_origin;
  const CTableView::ScrollInfo& scroll = m_view->Scroll();
  state.hPos = scroll.hPos;
  state.vPos = scroll.vPos;
  state.hRange = scroll.hRange;
  state.vRange = scroll.vRange;
  CWorkForm* form = m_view->GetCurWorkForm();
  state.workForm = form;
  state.pages = form != nullptr ? form->GetPageCount() : 0;
  state.zoom = m_view->GetZoom();
  state.hisDeleteType = m_view->GetHisDeleteType();
  state.textTool = m_view->IsTextToolCur();
  // Typing in a table's cell, a frame or a page header may change what holds the text: only the body's rows
  // are compared.
  CTextTool* tool = state.textTool ? TextToolOf(m_view.get()) : nullptr;
  CTextObj* caretText = tool != nullptr ? tool->GetCaretTextObj(m_view.get()) : nullptr;
  state.inBodyText = caretText != nullptr && caretText->IsBodyText() && caretText->GetParent() == nullptr;
  return state;
}

void COFrame::RepaintChangedRows() {
  // The body text in the window: the rows that differ from what was painted, or the whole object when that
  // cannot be told; then whatever else the key asked to repaint.
  std::vector<CRect> rects;
  for (CTablePage* page : m_view->ShownPages()) {
    if (!m_view->IsPageInWindow(page)) continue;
    for (int i = 0; i < page->GetBodyObjCount(); ++i) {
      CTextObj* body = page->GetBodyObj(i);
      if (body != nullptr && !body->AddChangedRowRects(m_view.get(), rects)) body->Invalidate(m_view.get(), false);
    }
  }
  QRegion region;
  for (const CRect& r : rects) region += r.ToQRect();
  for (const CRect& r : m_view->PendingRepaints()) region += r.ToQRect();
  region &= viewport()->rect();
  if (!region.isEmpty()) viewport()->update(region);
}

void COFrame::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) TypeText(event->commitString());
  event->accept();
}

void COFrame::wheelEvent(QWheelEvent* event) {
  // One line per turn of the wheel: toward the user down, away from the user up.
  SetActiveTableView(m_view.get());
  m_view->OnVScroll(event->angleDelta().y() <= 0 ? CTableView::kLineDown : CTableView::kLineUp, 0);
  UpdateScrollBars();
  viewport()->update();
  event->accept();
}

namespace {

Qt::DropAction DropActionOf(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

}  // namespace

void COFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (m_document->GetProtectionType() != 0 || event->source() == this || event->source() == viewport()) {
    event->ignore();
    return;
  }
  event->setDropAction(DropActionOf(event->modifiers()));
  event->accept();
}

void COFrame::dragMoveEvent(QDragMoveEvent* event) {
  if (m_document->GetProtectionType() != 0 || event->source() == this || event->source() == viewport()) {
    event->ignore();
    return;
  }
  event->setDropAction(DropActionOf(event->modifiers()));
  event->accept();
}

void COFrame::dropEvent(QDropEvent* event) {
  SetActiveTableView(m_view.get());
  setFocus(Qt::OtherFocusReason);
  const QPoint at = event->position().toPoint();
  const bool inserted = event->source() != this && event->source() != viewport() &&
                        m_view->OnDrop(event->mimeData(), CPoint(at.x(), at.y()));
  UpdateScrollBars();
  viewport()->update();
  if (!inserted) {
    event->ignore();  // the source keeps its data
    return;
  }
  event->setDropAction(DropActionOf(event->modifiers()));
  event->accept();
}

void COFrame::TypeText(const QString& text, bool repaint) {
  SetActiveTableView(m_view.get());
  QString unheld;
  const std::vector<platform::Cp936Piece> pieces = platform::SplitForCp936(text, &unheld);
  if (!unheld.isEmpty() && !platform::AcceptUnheldCharacters(unheld)) return;
  for (const platform::Cp936Piece& piece : pieces) {
    std::string cells = piece.cp936;
    ToCharCellText(cells, false);
    // Superscript and subscript digits and signs are typed as plain characters in that script.
    CTextTool* tool = piece.script != 0 ? TextToolOf(m_view.get()) : nullptr;
    if (tool == nullptr) {
      m_view->InsertString(cells);
      continue;
    }
    const SenAttrib kept = tool->TypingAttrib();
    tool->TypingAttrib().SenType = piece.script;
    m_view->InsertString(cells);
    tool->TypingAttrib() = kept;
  }
  if (repaint) viewport()->update();
}

// Tab belongs to the document, not to the host's focus chain.
bool COFrame::focusNextPrevChild(bool) { return false; }

}  // namespace pellon
