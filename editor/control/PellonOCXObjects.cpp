// The control's methods on named objects of the current work form: selection, names, locks, position,
// height, printing and the page that holds an object.

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Ansi.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"

#include <memory>

namespace pellon {

namespace {

}  // namespace

CBasicObj* CPellonOCX::FindObjByName(const std::string& name, int* pageIndex) const {
  if (pageIndex != nullptr) *pageIndex = -1;
  CWorkForm* form = WorkForm();
  const std::string ansi = Ansi(name);
  if (form == nullptr || ansi.empty()) return nullptr;
  for (int i = 0; i < form->GetPageCount(); ++i) {
    if (CBasicObj* found = form->GetPage(i)->FindObjByName(ansi)) {
      if (pageIndex != nullptr) *pageIndex = i;
      return found;
    }
  }
  return nullptr;
}

CBasicObj* CPellonOCX::CurrentObject() const {
  CTableView* view = View();
  if (view == nullptr || view->Selection().empty()) return nullptr;
  return static_cast<CBasicObj*>(view->Selection().front());
}

void CPellonOCX::NewImage(int left, int top, int right, int bottom, const std::string& path) {
  COFrame* frame = Frame();
  CWorkForm* form = WorkForm();
  if (frame == nullptr || form == nullptr || path.empty()) return;
  CTableView& view = frame->View();
  const CRect rect(left, top, right, bottom);
  // A metafile (.wmf or .emf) becomes a metafile frame; bitmap and JPEG files (the extension as given, in lower
  // case) a framed picture, which can carry a name, holding a copy of the loaded bitmap. A file that does not load
  // places nothing.
  std::unique_ptr<CBasicObj> placed;
  if (IsMetafilePath(path)) {
    auto picture = std::make_unique<CMetaFile>();
    if (!picture->LoadFile(platform::MapWindowsPath(path))) return;
    placed = std::make_unique<CWMFFrame>(Document(), rect, std::move(picture), nullptr);
  } else if (path.find(".bmp") != std::string::npos || path.find(".jpg") != std::string::npos ||
             path.find(".jpeg") != std::string::npos) {
    std::unique_ptr<CImage> loaded(CreateImageFromFile(&view, platform::MapWindowsPath(path)));
    if (!loaded) return;
    auto picture = std::make_unique<CFrameImage>(Document(), rect, nullptr);
    picture->SetDib(&view, &loaded->Dib());
    placed = std::move(picture);
  } else {
    return;
  }
  CTablePage* page = view.GetCurPage() != nullptr ? view.GetCurPage() : form->GetPage(0);
  placed->SetRect(left, top, right, bottom);
  if (!page->AddObject(&view, placed.get(), false)) return;
  view.SelectObj(placed.release(), false);
  Document()->SetModified(1);
  Repaint();
}

bool CPellonOCX::FollowCurObj(bool atCaret) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return false;
  const bool followed = view->FollowSelectedObj(atCaret);
  Repaint();
  return followed;
}

void CPellonOCX::LockSelection(int lock) {
  CTableView* view = View();
  if (view == nullptr || Document()->GetProtectionType() != 0) return;
  for (CBasicObj* object : view->Selection()) object->SetLock(lock);
  Repaint();
}

bool CPellonOCX::SelectObject(const std::string& name) {
  CBasicObj* object = FindObjByName(name, nullptr);
  if (object == nullptr) return false;
  // Added to what is selected already: a host selects several objects by naming them in turn.
  View()->SelectObj(object, true);
  Repaint();
  return true;
}

std::string CPellonOCX::GetCurObjName() {
  CBasicObj* object = CurrentObject();
  return object != nullptr ? platform::Cp936ToUtf8(object->GetObjName()) : std::string();
}

void CPellonOCX::SetCurObjName(const std::string& name) {
  if (CBasicObj* object = CurrentObject()) {
    object->SetObjName(Ansi(name));
    Document()->SetModified(1);
  }
}

bool CPellonOCX::DelectObject(const std::string& name) {
  int pageIndex = -1;
  CBasicObj* object = FindObjByName(name, &pageIndex);
  if (object == nullptr) return false;
  CTableView* view = View();
  CTablePage* page = WorkForm()->GetPage(pageIndex);
  view->SelectObj(nullptr, false);
  // Only an object placed on the page itself goes; one inside another object (a cell, a group member, an object
  // riding in the text) stays. Found is found: TRUE either way.
  if (page->ContainsObj(object)) page->RemoveObject(view, object, true);
  Document()->SetModified(1);
  Repaint();
  return true;
}

bool CPellonOCX::LockObject(const std::string& name, short lockType) {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return false;
  // The page header and footer are only locked for good.
  if (name == "PageHead" || name == "PageFoot") {
    CBasicObj* frame = name == "PageHead" ? form->GetPageHead() : form->GetPageFoot();
    if (frame != nullptr) {
      frame->SetLock(CBasicObj::kClearLock);
      frame->SetLock(lockType == CBasicObj::kLocked ? CBasicObj::kLockedForGood : lockType);
      Repaint();
    }
    return true;
  }
  CBasicObj* object = FindObjByName(name, nullptr);
  if (object == nullptr) return false;
  object->SetLock(CBasicObj::kClearLock);
  object->SetLock(lockType);
  Repaint();
  return true;
}

bool CPellonOCX::SetObjectProtectType(const std::string& name, short type) {
  CBasicObj* object = name.empty() ? CurrentObject() : FindObjByName(name, nullptr);
  if (object == nullptr) return false;
  if (type == 0) {
    object->SetLock(CBasicObj::kClearLock);
  } else if (object->GetLock() != CBasicObj::kLockedForGood) {
    object->SetLock(type);
  }
  Repaint();
  return true;
}

short CPellonOCX::GetObjectProtectType(const std::string& name) {
  CBasicObj* object = name.empty() ? CurrentObject() : FindObjByName(name, nullptr);
  return static_cast<short>(object != nullptr ? object->GetLock() : 0);
}

// ---- the alias list: the variable names of the current work form's cells ----

short CPellonOCX::GetAllAliasCount() {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return 0;
  m_aliases.clear();
  form->CollectCellVars(&m_aliases);
  return static_cast<short>(m_aliases.size());
}

std::string CPellonOCX::GetAliasByIndex(short index) {
  if (index < 0 || index >= static_cast<int>(m_aliases.size())) return {};
  return platform::Cp936ToUtf8(m_aliases[static_cast<size_t>(index)]);
}

std::string CPellonOCX::GetAllAlias() {
  GetAllAliasCount();
  std::string joined;
  for (size_t i = 0; i < m_aliases.size(); ++i) {
    if (i > 0) joined += ',';
    joined += m_aliases[i];
  }
  return platform::Cp936ToUtf8(joined);
}

bool CPellonOCX::SetObjectPrint(const std::string& name, bool print) {
  CBasicObj* object = FindObjByName(name, nullptr);
  if (object == nullptr) return false;
  object->SetNoPrint(!print);
  return true;
}

int CPellonOCX::GetBelongPageIndex(const std::string& name) {
  int pageIndex = -1;
  FindObjByName(name, &pageIndex);
  return pageIndex;
}

}  // namespace pellon
