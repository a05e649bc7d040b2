/*
 * Keeps a document in memory and moves it to and from an archive. It owns a list of work forms and
 * a list of document objects as raw pointers, which DeleteContents frees; the current work form
 * only points into the first list. Opening goes from LoadFile or LoadFromBytes through
 * ReadOpenedFile and Serialize to Load, saving from SaveFile or SaveToBytes through Serialize to
 * Store. Load first clears the document, and an opening that fails or is refused is followed by
 * NewDocument, so no half-read contents remain.
 */
#include "editor/model/PellonData.h"

#include <algorithm>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/PasswordDialogService.h"
#include "editor/model/PropertySheetService.h"
#include "editor/model/StoredPassword.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

PLATFORM_IMPLEMENT_DYNAMIC(CPellonData, platform::ArchiveObject)

namespace {

std::string ProfileOwner() { return platform::ApplicationProfile().GetProfileString("Settings", "Owner"); }
std::string ProfileCompany() { return platform::ApplicationProfile().GetProfileString("Settings", "CompanyName"); }

// The profile's owner serves as both author and last modifier. The callers put the result into
// m_docObjects, which then owns it.
CDocInfo* NewDocInfoFromProfile() {
  auto* info = new CDocInfo;
  info->m_author = ProfileOwner();
  info->m_company = ProfileCompany();
  info->m_lastModifier = info->m_author;
  return info;
}

}  // namespace

CPellonData::CPellonData() { ResetFields(); }

CPellonData::~CPellonData() { DeleteContents(); }

// Sets both marks together. Each call with 0 raises m_unmodifiedCount, even if the document was
// unmodified before, so it counts calls and not changes.
void CPellonData::SetModified(int modified) {
  m_modified = modified;
  m_modified2 = modified;
  if (modified == 0) ++m_unmodifiedCount;
}

// The path, the stored size and m_unmodifiedCount stay as they are. A refused reading therefore
// has to clear m_pathName itself after NewDocument.
void CPellonData::ResetFields() {
  m_fileMark = 1;
  m_version = kVersion;
  m_headerText = LoadEditorString(IDS_HEADER_TEXT);
  m_charSet = kGb2312CharSet;
  m_docFlag = 1;
  m_protectionType = 0;
  m_protectionPassword.clear();
  m_openPassword.clear();
  m_curWorkForm = nullptr;
  m_modified = 0;
  m_modified2 = 0;
}

// m_curWorkForm owns nothing and would dangle once the forms are deleted, so it is set to null
// here too.
void CPellonData::DeleteContents() {
  for (auto it = m_workForms.rbegin(); it != m_workForms.rend(); ++it) delete *it;
  m_workForms.clear();
  for (auto it = m_docObjects.rbegin(); it != m_docObjects.rend(); ++it) delete *it;
  m_docObjects.clear();
  m_curWorkForm = nullptr;
}

void CPellonData::Clear() {
  DeleteContents();
  ResetFields();
}

// False means that the first work form could not be initialised; the document is then left empty,
// without a current form.
bool CPellonData::NewDocument() {
  Clear();
  CWorkForm* form = CreateWorkForm(kFirstFormId, LoadEditorString(IDS_SHEET) + "1");
  if (form == nullptr) return false;
  m_curWorkForm = form;
  m_docObjects.push_back(NewDocInfoFromProfile());
  return true;
}

// The form joins the list only after InitWorkForm succeeds; otherwise the unique_ptr destroys it
// and the list is unchanged. Releasing it after push_back means that a throwing push_back leaks
// nothing.
CWorkForm* CPellonData::CreateWorkForm(int id, const std::string& name) {
  auto form = std::make_unique<CWorkForm>(this, id, name);
  if (!form->InitWorkForm()) return nullptr;
  m_workForms.push_back(form.get());
  return form.release();
}

CWorkForm* CPellonData::InsertNewWorkForm(int index, int id, const std::string& name) {
  auto form = std::make_unique<CWorkForm>(this, id, name);
  if (!form->InitWorkForm()) return nullptr;
  // An index outside the list moves to the nearest end: with 3 forms, -2 inserts at 0 and 9
  // appends at 3.
  index = std::clamp(index, 0, GetWorkFormCount());
  m_workForms.insert(m_workForms.begin() + index, form.get());
  return form.release();
}

// Takes over the form, which is later deleted with the document's contents. Its id stays as it
// came until Store numbers the forms by their place.
void CPellonData::AppendWorkForm(CWorkForm* form) {
  if (form == nullptr) return;
  form->SetDocument(this);
  m_workForms.push_back(form);
}

void CPellonData::InsertWorkFormAt(int index, CWorkForm* form) {
  if (form == nullptr) return;
  form->SetDocument(this);
  index = std::clamp(index, 0, GetWorkFormCount());
  m_workForms.insert(m_workForms.begin() + index, form);
}

void CPellonData::RemoveWorkForm(int index) {
  CWorkForm* form = GetWorkForm(index);
  if (form == nullptr) return;
  // Leaves the list before it is deleted, so nothing that runs during the deletion finds a dying
  // form in m_workForms.
  m_workForms.erase(m_workForms.begin() + index);
  if (m_curWorkForm == form) m_curWorkForm = nullptr;
  delete form;
}

CWorkForm* CPellonData::GetWorkForm(int index) const {
  if (index < 0 || index >= GetWorkFormCount()) return nullptr;
  return m_workForms[static_cast<size_t>(index)];
}

std::string CPellonData::GetWorkFormName(int index) const {
  const CWorkForm* form = GetWorkForm(index);
  return form != nullptr ? form->GetName() : "nuknow";
}

void CPellonData::RenameWorkForm(int index, const std::string& name) {
  CWorkForm* form = GetWorkForm(index);
  if (form != nullptr && !name.empty()) form->SetWorkFormName(name);
}

int CPellonData::GetWorkFormId(int index) const {
  const CWorkForm* form = GetWorkForm(index);
  return form != nullptr ? form->GetFormId() : -1;
}

// Refuses an id that another form holds, while giving a form its own id again succeeds. The id
// lasts only until the next Store, which renumbers by place.
bool CPellonData::SetWorkFormId(int index, int id) {
  CWorkForm* form = GetWorkForm(index);
  if (form == nullptr) return false;
  for (const CWorkForm* other : m_workForms) {
    if (other != form && other != nullptr && other->GetFormId() == id) return false;
  }
  form->SetFormId(id);
  return true;
}

// An unknown name gives index -1, which GetWorkForm turns into null.
CWorkForm* CPellonData::FindWorkForm(const std::string& name) const { return GetWorkForm(FindWorkFormIndex(name)); }

int CPellonData::FindWorkFormIndex(const std::string& name) const {
  for (int i = 0; i < GetWorkFormCount(); ++i) {
    const CWorkForm* form = m_workForms[static_cast<size_t>(i)];
    if (form != nullptr && platform::EqualsNoCase(form->GetName(), name)) return i;
  }
  return -1;
}

CWorkForm* CPellonData::FindWorkFormById(int id) const {
  for (CWorkForm* form : m_workForms) {
    if (form != nullptr && form->GetFormId() == id) return form;
  }
  return nullptr;
}

int CPellonData::GetWorkFormIndex(const CWorkForm* form) const {
  if (form == nullptr) return -1;
  const auto it = std::find(m_workForms.begin(), m_workForms.end(), form);
  return it == m_workForms.end() ? -1 : static_cast<int>(it - m_workForms.begin());
}

// The search starts at kFirstFormId, so that is also the answer for a document without work forms.
int CPellonData::GetMaxFormId() const {
  int maxId = kFirstFormId;
  for (const CWorkForm* form : m_workForms) {
    if (form != nullptr) maxId = std::max(maxId, form->GetFormId());
  }
  return maxId;
}

// With five forms, index 3 gives 2, and an index outside the list such as -1 or 5 gives 0. Index 0
// gives 1 without looking at the count.
int CPellonData::GetNeighbourIndex(int index) const {
  if (index == 0) return 1;
  if (GetWorkForm(index) != nullptr && index - 1 >= 0) return index - 1;
  return 0;
}

// Climbs to the outermost parent first and then asks the forms for that one, so an object nested
// at any depth is found through its top object.
CWorkForm* CPellonData::FindWorkFormOfObject(const CBasicObj* object) const {
  if (object == nullptr) return nullptr;
  while (object->GetParent() != nullptr) object = object->GetParent();
  for (CWorkForm* form : m_workForms) {
    if (form != nullptr && form->ContainsObj(object)) return form;
  }
  return nullptr;
}

// Recalculates the pages of all work forms, so formulas outside the cell's own form follow the
// change too. The given view serves only forms that have no bound view.
void CPellonData::NotifyCellChanged(CEditView* view, CBasicObj* cell) {
  for (CWorkForm* form : m_workForms) {
    if (form == nullptr) continue;
    CEditView* formView = form->m_boundView != nullptr ? form->m_boundView : view;
    for (CTablePage* page : form->Pages()) page->RecalcFormulas(formView, cell);
  }
}

// "/a/plan.v2.txt" gives "plan.v2", since only the last dot counts. A path without a slash, or
// with its last dot in a folder name, gives an empty title.
std::string CPellonData::GetFileTitle() const {
  // The path is a file-system path here ('/'); a path given in the host's own form ('\\') is taken as well.
  const size_t slash = m_pathName.find_last_of("/\\");
  const size_t dot = m_pathName.rfind('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return {};
  return m_pathName.substr(slash + 1, dot - slash - 1);
}

// Searches from the back, so the last info added wins. When there is none it makes and keeps one,
// so the result is never null and belongs to the document.
CDocInfo* CPellonData::GetDocInfo() {
  for (auto it = m_docObjects.rbegin(); it != m_docObjects.rend(); ++it) {
    if (*it != nullptr && (*it)->IsKindOf(CDocInfo::ThisClass())) return static_cast<CDocInfo*>(*it);
  }
  CDocInfo* info = NewDocInfoFromProfile();
  m_docObjects.push_back(info);
  return info;
}

CDocInfo* CPellonData::SetEmendState(int state) {
  CDocInfo* info = GetDocInfo();
  info->m_emendState = state;
  return info;
}

void CPellonData::ShowDocInfo() {
  CDocInfo* info = m_docObjects.empty() ? nullptr : dynamic_cast<CDocInfo*>(m_docObjects.front());
  if (info == nullptr) {
    info = NewDocInfoFromProfile();
    m_docObjects.push_back(info);
  }
  PropertySheets().ShowDocInfoSheet(*info);
}

// ---- storage ----

bool CPellonData::Serialize(platform::Archive& ar, const std::string& givenPassword) {
  ar.SetContext(this);
  return ar.IsStoring() ? Store(ar) : Load(ar, givenPassword);
}

bool CPellonData::Store(platform::Archive& ar) {
  // Load reads the fields in this same order, so a change here needs its match there. The version
  // written is kVersion and not m_version: a document read from an older file is saved in the
  // current layout.
  ar << m_fileMark << m_headerText << kVersion << m_charSet << m_docFlag;
  // Works on a copy, because encoding changes the text in place and m_openPassword has to stay as
  // typed.
  std::string stored = m_openPassword;
  if (!EncodeStoredPassword(stored)) stored.clear();
  ar << stored;
  ar << static_cast<std::int32_t>(m_protectionType) << m_protectionPassword;
  // A work form's number is its place in the document, as reading gives it back: a work form inserted before
  // others (or pasted) would otherwise store another number than the same file read and saved again.
  for (size_t i = 0; i < m_workForms.size(); ++i) {
    if (m_workForms[i] != nullptr) m_workForms[i]->SetFormId(kFirstFormId + static_cast<int>(i));
  }
  ar.WriteObjectArray(m_workForms);
  if (m_modified != 0 && !m_docObjects.empty()) {
    if (auto* info = dynamic_cast<CDocInfo*>(m_docObjects.front())) info->m_lastModifier = ProfileOwner();
  }
  ar.WriteObjectArray(m_docObjects);
  return true;
}

bool CPellonData::AskOpenPassword(CEditView* view, const std::string& expected) {
  (void)view;
  SetRulerRefreshEnabled(false);
  const bool typed = PasswordDialogs().AskPassword(LoadEditorString(IDS_FILE_PASSWORD), {}, expected);
  SetRulerRefreshEnabled(true);
  return typed;
}

bool CPellonData::Load(platform::Archive& ar, const std::string& givenPassword) {
  Clear();  // a refusal below makes the document new; the stored work forms replace anything made here
  std::string header;
  ar >> m_fileMark >> header;
  std::uint16_t version = 0;
  ar >> version;
  // Checked before anything that depends on the version is read. The refusal is a false result and
  // not an exception, so LoadFile does not report the file as unread.
  if (version > kVersion) {
    platform::ShowMessageCp936(LoadEditorString(IDS_NEWER_VERSION));
    NewDocument();
    m_pathName.clear();
    return false;
  }
  m_version = version;
  // Older records lack these fields, which then keep the defaults that Clear has just set. The
  // open password below is treated the same way.
  if (version >= 2001) ar >> m_charSet >> m_docFlag;
  if (version >= 2002) {
    std::string stored;
    ar >> stored;
    if (!stored.empty()) {
      DecodeStoredPassword(stored);
      // A matching given password skips the dialog; this is what lets the second reading in
      // ReadOpenedFile pass without asking again.
      if (stored != givenPassword && !AskOpenPassword(GetActiveEditView(), stored)) {
        NewDocument();
        m_pathName.clear();
        return false;
      }
    }
    m_openPassword = stored;
  }
  std::int32_t protection = 0;
  ar >> protection;
  // Version 2000 stored this flag the other way round: a stored 0 becomes type 1, and any other
  // value becomes 0.
  if (version == 2000) protection = protection == 0 ? 1 : 0;
  m_protectionType = protection;
  ar >> m_protectionPassword;

  DeleteContents();
  ar.ReadOwnedObjectArray(m_workForms);
  // Null entries must go, because the loops below and those in SwapContents use each form without
  // a check.
  std::erase(m_workForms, nullptr);
  ar.ReadOwnedObjectArray(m_docObjects);
  std::erase(m_docObjects, nullptr);

  if (m_workForms.empty()) {
    // A document always has a work form; a file without one is damaged.
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "document without work forms");
  }
  for (size_t i = 0; i < m_workForms.size(); ++i) {
    m_workForms[i]->SetDocument(this);
    m_workForms[i]->SetFormId(kFirstFormId + static_cast<int>(i));
  }
  if (m_curWorkForm == nullptr && !m_workForms.empty()) m_curWorkForm = m_workForms.front();
  // A loop of its own, so that each form already has its document and its final id when the first
  // one binds its formulas.
  for (CWorkForm* form : m_workForms) form->BindDocument(this);
  return true;
}

// A record is written about as long as it was last read or written: a sixteenth more than that, and a page,
// are made room for at once; writing more grows the buffer as usual.
platform::Archive CPellonData::StoringArchive() const {
  if (m_storedSize == 0) return platform::Archive::Storing();
  // A last size of 160000 bytes reserves 160000 + 10000 + 4096 = 174096.
  return platform::Archive::Storing(m_storedSize + m_storedSize / 16 + 4096);
}

// Leaves the path and the modified marks alone, and lets archive errors through to the caller,
// unlike SaveFile.
std::string CPellonData::SaveToBytes() {
  platform::Archive ar = StoringArchive();
  Serialize(ar, {});
  std::string bytes = ar.TakeBytes();
  m_storedSize = bytes.size();
  return bytes;
}

bool CPellonData::SaveFile(const std::string& path, std::string* error) {
  try {
    platform::Archive ar = StoringArchive();
    Serialize(ar, {});
    ar.SaveToFile(path);
    m_storedSize = ar.Position();
  } catch (const platform::ArchiveError& e) {
    if (error != nullptr) *error = e.what();
    return false;
  }
  // Reached only after the file is written: a failed save keeps the old path and the modified
  // marks.
  m_pathName = path;
  SetModified(0);
  return true;
}

// A success leaves m_pathName as it was, since bytes have no path of their own. The document
// counts as unmodified either way.
bool CPellonData::LoadFromBytes(std::string bytes, const std::string& givenPassword) {
  bool loaded = false;
  try {
    platform::Archive ar = platform::Archive::Loading(std::move(bytes));
    loaded = ReadOpenedFile(ar, givenPassword);
  } catch (const platform::ArchiveError&) {
    loaded = false;
  }
  if (!loaded) {
    NewDocument();
    m_pathName.clear();
  }
  SetModified(0);
  return loaded;
}

// An opened file's text objects read their rows when first asked for (a long record opens without making the
// rows of pages nobody looks at). A file in which something refers to a row is read again in full.
bool CPellonData::ReadOpenedFile(platform::Archive& ar, const std::string& givenPassword) {
  m_storedSize = ar.SharedBytes() != nullptr ? ar.SharedBytes()->size() : 0;
  ar.SetPassingOver(true);
  try {
    // A refusal for version or password returns false from here and does not lead to a second
    // reading.
    return Serialize(ar, givenPassword);
  } catch (const platform::ArchiveError&) {
    // Only an error caused by a reference into rows that were passed over is worth another try;
    // any other would come up again, so it goes on to the caller.
    if (!ar.ReferredIntoPassedOver()) throw;
  }
  // Copied before the second reading, whose Clear empties m_openPassword. The first reading has
  // already set it if the user typed it.
  const std::string password = m_openPassword.empty() ? givenPassword : m_openPassword;  // asked for once
  platform::Archive again = platform::Archive::Loading(ar.SharedBytes());
  return Serialize(again, password);
}

// The forms still point to their former document after the swap, so both lists are attached anew.
// The path and the modified marks are not exchanged.
void CPellonData::SwapContents(CPellonData& other) {
  std::swap(m_fileMark, other.m_fileMark);
  std::swap(m_version, other.m_version);
  std::swap(m_headerText, other.m_headerText);
  std::swap(m_charSet, other.m_charSet);
  std::swap(m_docFlag, other.m_docFlag);
  std::swap(m_protectionType, other.m_protectionType);
  std::swap(m_protectionPassword, other.m_protectionPassword);
  std::swap(m_openPassword, other.m_openPassword);
  std::swap(m_workForms, other.m_workForms);
  std::swap(m_curWorkForm, other.m_curWorkForm);
  std::swap(m_docObjects, other.m_docObjects);
  std::swap(m_storedSize, other.m_storedSize);
  for (CWorkForm* form : m_workForms) form->SetDocument(this);
  for (CWorkForm* form : other.m_workForms) form->SetDocument(&other);
}

// The unread flag tells the two failures apart: true after an archive error, false when the
// version or the password led to a refusal.
bool CPellonData::LoadFile(const std::string& path, const std::string& givenPassword, bool* unread) {
  bool loaded = false;
  if (unread != nullptr) *unread = false;
  try {
    platform::Archive ar = platform::Archive::LoadingFile(path);
    // A file of zero bytes opens as a new document and still takes the file's path, so the next
    // save can go there.
    loaded = ar.BytesLeft() == 0 ? NewDocument() : ReadOpenedFile(ar, givenPassword);
  } catch (const platform::ArchiveError&) {
    loaded = false;
    if (unread != nullptr) *unread = true;
  }
  if (!loaded) {
    NewDocument();
    m_pathName.clear();
    SetModified(0);
    return false;
  }
  m_pathName = path;
  SetModified(0);
  return true;
}

}  // namespace pellon
