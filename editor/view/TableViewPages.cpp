// The editing view's page commands: inserting empty pages, copying the current page (or all pages) to the
// clipboard as "TablePage" with a picture of the page, pasting pages and deleting the current page.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/BodyTextService.h"
#include "editor/model/Dibmap.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/Clipboard.h"

namespace pellon {

namespace {

QString PageMime() { return platform::ClipboardMimeType(platform::RegisterClipboardFormat(CTableView::kPageFormat)); }

}  // namespace

void CTableView::InsertPage(bool after) {
  if (IsDocumentProtected() || m_curWorkForm == nullptr) return;
  const int index = std::max(0, m_curWorkForm->GetPageIndex(m_curPage));
  auto* page = new CTablePage(m_document);
  const int at = after ? index + 1 : index;
  m_curWorkForm->InsertPage(page, at);
  page->LayoutColumns(m_document);
  m_curWorkForm->RenumberObjects();
  SelectObj(nullptr, false);
  // Undo takes the page at its index away again (the record names no page, so a layout that drops the empty
  // page meanwhile leaves it nothing to free).
  UndoManager().AddPageUndo(2, page, 1, at, true);
  SetCurPage(page, 1);
  SetZoomMode(m_zoomMode, m_zoom);
  m_curWorkForm->UpdatePageNumbers(this);
  if (m_document != nullptr) m_document->SetModified(1);
}

bool CTableView::CopyPagesToClipboard(bool allPages) {
  if (m_curWorkForm == nullptr || m_curPage == nullptr) return false;
  std::vector<CTablePage*> pages;
  if (allPages) {
    for (CTablePage* page : m_curWorkForm->Pages()) pages.push_back(page);
  } else {
    pages.push_back(m_curPage);
  }
  QClipboard* clipboard = QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) return false;
  std::string bytes;
  try {
    platform::Archive ar = platform::Archive::Storing();
    ar.SetContext(m_document);
    ar.WriteObjectArray(pages);
    bytes = ar.TakeBytes();
  } catch (const platform::ArchiveError&) {
    return false;
  }
  // The page data goes beside what the clipboard holds already, with a picture of the current page.
  auto data = std::make_unique<QMimeData>();
  if (const QMimeData* current = clipboard->mimeData()) {
    for (const QString& format : current->formats()) data->setData(format, current->data(format));
  }
  data->setData(PageMime(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (std::unique_ptr<CDibmap> picture = m_curPage->RenderToBitmap(this, 100, false, false))
    data->setImageData(picture->Image());
  clipboard->setMimeData(data.release());
  return true;
}

bool CTableView::CanPastePage() const {
  return !IsDocumentProtected() && platform::IsClipboardFormatAvailable(platform::RegisterClipboardFormat(kPageFormat));
}

namespace {

// Whether the work form still holds the page; compares the address only (the page may be gone).
bool HoldsPage(const CWorkForm& form, const CTablePage* page) {
  for (int i = 0; i < form.GetPageCount(); ++i)
    if (form.GetPage(i) == page) return true;
  return false;
}

}  // namespace

int CTableView::PastePages() {
  if (!CanPastePage() || m_curWorkForm == nullptr) return 0;
  const std::optional<std::string> bytes = platform::GetClipboardData(platform::RegisterClipboardFormat(kPageFormat));
  if (!bytes) return 0;
  SelectObj(nullptr, false);
  std::vector<std::unique_ptr<CBasicObj>> read;
  try {
    platform::Archive ar = platform::Archive::Loading(bytes->data(), bytes->size());
    ar.SetContext(m_document);
    ar.ReadOwnedObjectArray(read);
  } catch (const platform::ArchiveError&) {
    return 0;  // damaged page data pastes nothing; what was read goes with `read`
  }
  std::vector<std::unique_ptr<CTablePage>> pages;
  for (auto& object : read) {
    auto* page = dynamic_cast<CTablePage*>(object.get());
    if (page == nullptr) return 0;
    object.release();
    pages.emplace_back(page);
  }
  if (pages.empty()) return 0;
  // A page copy carries the page's objects. The body text runs through the work form's pages as one flow: the
  // rows a copied page held would join that flow ahead of the new page (doubling the text of the page before it)
  // and go again with the page's undo, so the pasted page's body text starts empty.
  for (const auto& page : pages)
    for (CTextObj* body : page->BodyObjs()) BodyText().RemoveAllRows(*body);
  int index = pages.size() == 1 ? m_curWorkForm->GetPageIndex(m_curPage) + 1 : m_curWorkForm->GetPageCount();
  int pasted = 0;
  for (auto& owned : pages) {
    CTablePage* before = m_curWorkForm->GetPage(index - 1);
    CTablePage* page = owned.release();
    m_curWorkForm->InsertPage(page, index);
    // The copy's objects take the name of the page they now lie on, so that one name does not find two objects.
    page->PrefixObjectNames(index);
    m_curWorkForm->RenumberObjects();
    if (before != nullptr) before->InvalidateAll(this);
    // Laying the page before out again drops a last page that holds neither text nor objects (a copied page of
    // text alone arrives without its text): such a page is gone and was not pasted.
    if (!HoldsPage(*m_curWorkForm, page)) continue;
    UndoManager().AddPageUndo(2, page, 1, index, true);
    m_curWorkForm->UpdatePageNumbers(this);
    SetCurPage(page, 1);
    SetZoomMode(m_zoomMode, m_zoom);
    ++index;
    ++pasted;
  }
  if (m_document != nullptr) m_document->SetModified(1);
  return pasted;
}

bool CTableView::DeleteCurPage() {
  if (IsDocumentProtected() || m_curWorkForm == nullptr || m_curPage == nullptr) return false;
  const int index = m_curWorkForm->GetPageIndex(m_curPage);
  CTablePage* removed = m_curPage;
  SelectObj(nullptr, false);
  CTablePage* shown = m_curWorkForm->RemovePage(removed, false);
  if (shown != nullptr) {
    ForgetShownPage(removed);
    m_curWorkForm->RenumberObjects();
    UndoManager().AddPageUndo(2, removed, 0, index);
    m_curPage = nullptr;
    SetCurPage(shown, 1);
    SetZoomMode(m_zoomMode, m_zoom);
    if (m_document != nullptr) m_document->SetModified(1);
  }
  m_curWorkForm->UpdatePageNumbers(this);
  return shown != nullptr;
}

}  // namespace pellon
