/*
 * Holds a work form: an owned list of pages plus an optional background, page header and page
 * footer, which it stores, copies, lays out, numbers and clears. Body text runs through the pages
 * as one chain of objects numbered from 0, so lookup and layout go by index. The form remembers
 * where each index stands and compares a generation counter, the page count and the last page
 * before relying on that. Methods that change the page list also log the change and drop the noted
 * numbering. Loading reads pages, then fields, and AfterLoading finally restores indexes and back
 * pointers.
 */
#include "editor/model/WorkForm.h"

#include <algorithm>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/model/BodyTextService.h"
#include "editor/model/ObjectNotes.h"
#include "editor/model/PellonData.h"
#include "editor/model/StoredPassword.h"
#include "editor/model/TablePage.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"

namespace pellon {

// The number is the current schema, and ReadFields tests the stored one against 2001 to 2006. A
// new field needs a higher number here, a place at the end of WriteFields and a matching test at
// the end of ReadFields.
PLATFORM_IMPLEMENT_SERIAL(CWorkForm, platform::ArchiveObject, 2006)

namespace {

// The class a stored field must be of: the named class of an upper layer when the program has it, else any
// document object.
const platform::RuntimeClass* ExpectedClass(const char* name) {
  // The lookup by name lets this code ask for a class of an upper layer without including its
  // header.
  const platform::RuntimeClass* runtimeClass = platform::RuntimeClass::FromName(name);
  return runtimeClass != nullptr ? runtimeClass : CBasicObj::ThisClass();
}

// The caller owns the result. The cast relies on the archive having checked the object against the
// expected class.
CBasicObj* ReadOwnedBasicObj(platform::Archive& ar, const char* className) {
  return static_cast<CBasicObj*>(ar.ReadOwnedObject(ExpectedClass(className)).release());
}

// Pins the stored width to 32 bits, so that the file layout does not depend on the size of int.
std::int32_t I32(int value) { return static_cast<std::int32_t>(value); }

}  // namespace

namespace {

// The first form constructed gets 1, the next 2, and so on. Clones and loaded forms draw a number
// of their own too, as the serial is neither copied nor stored.
unsigned NextWorkFormSerial() {
  static unsigned serial = 0;
  return ++serial;
}

// Converted once, at the first use, and kept for the life of the program, so the returned
// reference stays valid.
const std::string& DefaultWatermarkFont() {
  static const std::string kFont = Ansi("宋体");
  return kFont;
}

}  // namespace

CWorkForm::CWorkForm() : m_watermarkFont(DefaultWatermarkFont()), m_serial(NextWorkFormSerial()) {}

CWorkForm::CWorkForm(CPellonData* document, int id, const std::string& name)
    : m_watermarkFont(DefaultWatermarkFont()),
      m_document(document),
      m_serial(NextWorkFormSerial()),
      m_formId(id),
      m_name(name) {}

// The form owns its pages, background, header and footer. An object handed to an undo record must
// have been taken out of the form first, or it would be deleted twice.
CWorkForm::~CWorkForm() {
  for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) delete *it;
  m_pages.clear();
  delete m_background;
  delete m_pageHead;
  delete m_pageFoot;
}

// ---- storage ----

void CWorkForm::WriteFields(platform::Archive& ar) const {
  // The order and width of these writes are the file format: ReadFields must take the same fields
  // in the same order. The row line is not written, because AfterLoading takes it from the first
  // body text object.
  ar << I32(m_formId) << m_name;
  ar.WriteObject(m_background);
  ar << I32(m_pageWidth) << I32(m_pageHeight) << I32(m_pageOrient);
  ar << I32(m_leftMargin) << I32(m_topMargin) << I32(m_rightMargin) << I32(m_bottomMargin);
  ar << m_groundColor << I32(m_zoomMode) << I32(m_zoomScale);
  ar.WriteObject(m_pageHead);
  ar.WriteObject(m_pageFoot);
  ar << I32(m_pageNumStyle) << I32(m_pageNumLocate) << I32(m_startPageNum) << I32(m_firstPageNoNum);
  ar << I32(m_headMargin) << I32(m_footMargin) << I32(m_spare);
  ar << I32(m_columnCount) << I32(m_columnGap) << I32(m_columnLineType) << I32(m_columnLineWidth);
  ar << m_columnLineColor << I32(m_columnOrient);
  // Encoding works on a copy, so the password in memory stays as it was. If encoding fails, an
  // empty string is stored instead.
  std::string stored = m_password;
  if (!EncodeStoredPassword(stored)) stored.clear();
  ar << stored;
  ar << m_watermark << m_watermarkFont << m_watermarkSize << m_watermarkColor << I32(m_watermarkHorizontal);
  ar << I32(m_maxObjIndex);
  ar << I32(m_showTotalPageNum) << I32(m_pageNumAtFootBottom);
  ar << I32(m_missiveHeaderHeight);
}

void CWorkForm::ReadFields(platform::Archive& ar, std::uint32_t schema) {
  // The archive holds 32-bit values while the fields are plain int, so each goes through a local
  // of the stored width.
  auto readInt = [&ar](int& field) {
    std::int32_t value = 0;
    ar >> value;
    field = value;
  };
  readInt(m_formId);
  ar >> m_name;
  delete m_background;
  m_background = ReadOwnedBasicObj(ar, "CImage");
  readInt(m_pageWidth);
  readInt(m_pageHeight);
  readInt(m_pageOrient);
  readInt(m_leftMargin);
  readInt(m_topMargin);
  readInt(m_rightMargin);
  readInt(m_bottomMargin);
  ar >> m_groundColor;
  readInt(m_zoomMode);
  readInt(m_zoomScale);
  delete m_pageHead;
  // Cleared before the read: if reading throws, the destructor must not find a pointer to an
  // object already deleted.
  m_pageHead = nullptr;
  m_pageHead = ReadOwnedBasicObj(ar, "CPageHeadFoot");
  delete m_pageFoot;
  m_pageFoot = nullptr;
  m_pageFoot = ReadOwnedBasicObj(ar, "CPageHeadFoot");
  readInt(m_pageNumStyle);
  readInt(m_pageNumLocate);
  readInt(m_startPageNum);
  readInt(m_firstPageNoNum);
  readInt(m_headMargin);
  readInt(m_footMargin);
  readInt(m_spare);
  // Fields that came with a later schema are read only when the file has them. With schema 2002,
  // for example, columns and password are read, while the watermark and what follows it keep the
  // values they had before.
  if (schema >= 2001) {
    readInt(m_columnCount);
    // A stored count of 0 is taken as one column. Without this, CheckPageSetup would refuse the
    // file, since it wants at least 1.
    if (m_columnCount == 0) m_columnCount = 1;
    readInt(m_columnGap);
    readInt(m_columnLineType);
    readInt(m_columnLineWidth);
    ar >> m_columnLineColor;
    readInt(m_columnOrient);
  }
  if (schema >= 2002) {
    ar >> m_password;
    DecodeStoredPassword(m_password);
  }
  if (schema >= 2003) {
    ar >> m_watermark >> m_watermarkFont >> m_watermarkSize >> m_watermarkColor;
    readInt(m_watermarkHorizontal);
  }
  if (schema >= 2004) readInt(m_maxObjIndex);
  if (schema >= 2005) {
    readInt(m_showTotalPageNum);
    readInt(m_pageNumAtFootBottom);
  }
  if (schema >= 2006) readInt(m_missiveHeaderHeight);
  // Runs after all fields are in, for old schemas too, because the column limit depends on the
  // page width.
  CheckPageSetup();
}

// A page size, margin or column count no page can have is damage: refused before any layout computes with it.
void CWorkForm::CheckPageSetup() const {
  auto inRange = [](int value, int low, int high) { return value >= low && value <= high; };
  // The column limit also depends on the width, so that a column is at least one unit wide: a page
  // 20 wide can have no more than 20 columns, however large kMaxPageColumns is. Page size must be
  // at least 1, while margins and gaps may be negative.
  const bool sound = inRange(m_pageWidth, 1, kMaxPageExtent) && inRange(m_pageHeight, 1, kMaxPageExtent) &&
                     inRange(m_leftMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_topMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_rightMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_bottomMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_headMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_footMargin, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_columnGap, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_missiveHeaderHeight, -kMaxPageExtent, kMaxPageExtent) &&
                     inRange(m_columnCount, 1, std::min(kMaxPageColumns, m_pageWidth));
  if (!sound) throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "page setup out of range");
}

void CWorkForm::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // With its name counter at 0 the form would name its unnamed objects when it is opened again: the file is
    // written with the names and the counter that opening gives, and the form itself stays as it was.
    struct OpeningNames {
      CWorkForm& form;
      std::vector<CBasicObj*> named;
      bool given = false;
      // Runs when Serialize leaves the storing branch, also when a write throws after the names
      // were given, so the form in memory gets its empty names and its zero counter back.
      ~OpeningNames() {
        if (!given) return;
        for (CBasicObj* object : named) object->SetObjName({});
        form.m_maxObjIndex = 0;
      }
    } names{*this, {}};
    if (m_maxObjIndex == 0) {
      int counter = 0;
      for (CTablePage* page : m_pages) {
        for (CBasicObj* object : page->Objects()) {
          // Named objects are counted as well, so the number is the object's place in the form.
          // Three objects named "", "Title" and "" become Obj1, Title and Obj3, and the counter
          // ends at 3.
          ++counter;
          if (!object->GetObjName().empty()) continue;
          object->SetObjName("Obj" + std::to_string(counter));
          names.named.push_back(object);
        }
      }
      names.given = counter > 0;
      m_maxObjIndex = counter;
    }
    // Pages go before the fields, and loading reads them in that order.
    ar.WriteObjectArray(m_pages);
    WriteFields(ar);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  // The archive's context, when set, is the document being loaded. It must be known before
  // InitWorkForm, which makes a page with it.
  if (ar.Context() != nullptr) m_document = static_cast<CPellonData*>(ar.Context());
  ar.ReadOwnedObjectArray(m_pages);
  // A null entry is dropped here, because the loops over m_pages use each pointer without a test.
  std::erase(m_pages, nullptr);
  ReadFields(ar, schema);
  // A work form always has a page; a stored one without pages gets its first page as a new one does.
  if (m_pages.empty()) InitWorkForm();
  // A counter of 0 means the file has none, either from a schema before 2004 or because it was
  // stored as 0. Unnamed objects then get their names now.
  AfterLoading(m_maxObjIndex == 0);
}

// Gives the pages their back pointer and position and numbers the body text through all pages:
// with two body objects per page, the second page gets 2 and 3. The counter behind new names runs
// on from page to page, so it is passed by address.
void CWorkForm::AfterLoading(bool nameObjects) {
  int running = 0;
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CTablePage* page = m_pages[i];
    page->SetWorkForm(this, static_cast<int>(i));
    for (CTextObj* body : page->BodyObjs()) BodyText().SetObjIndex(*body, running++);
    if (nameObjects) page->NameUnnamedObjects(&m_maxObjIndex);
  }
  // The form's row line is taken from the first body text object. NumberPageObjs later spreads it
  // over all the others.
  if (const CTextObj* first = FindTextObjByIndex(0)) {
    m_rowLine = BodyText().GetRowLine(*first);
    m_rowLineColor = BodyText().GetRowLineColor(*first);
  }
}

// ---- copying ----

CWorkForm* CWorkForm::Clone() const {
  // The copy starts without a document and without pages. The unique_ptr frees it if CopyFrom
  // throws; afterwards the caller owns it.
  auto copy = std::make_unique<CWorkForm>(nullptr, m_formId, m_name);
  copy->CopyFrom(this);
  return copy.release();
}

void CWorkForm::CopyFrom(const CWorkForm* other) {
  if (other == nullptr || other == this) return;
  // Pages are appended to those already here, not put in their place. Clone gets an exact page
  // list only because its copy starts empty.
  for (const CTablePage* page : other->m_pages) {
    if (auto* copy = dynamic_cast<CTablePage*>(page->Clone())) AddPage(copy);
  }
  m_formId = other->m_formId;
  m_name = other->m_name;
  // Only a background the other form has replaces this one's; a null there leaves the own one
  // standing. Header and footer below follow the same rule.
  if (other->m_background != nullptr) {
    delete m_background;
    m_background = other->m_background->Clone();
  }
  m_pageWidth = other->m_pageWidth;
  m_pageHeight = other->m_pageHeight;
  m_pageOrient = other->m_pageOrient;
  m_leftMargin = other->m_leftMargin;
  m_topMargin = other->m_topMargin;
  m_rightMargin = other->m_rightMargin;
  m_bottomMargin = other->m_bottomMargin;
  m_groundColor = other->m_groundColor;
  m_zoomMode = other->m_zoomMode;
  m_zoomScale = other->m_zoomScale;
  if (other->m_pageHead != nullptr) {
    delete m_pageHead;
    m_pageHead = other->m_pageHead->Clone();
  }
  if (other->m_pageFoot != nullptr) {
    delete m_pageFoot;
    m_pageFoot = other->m_pageFoot->Clone();
  }
  m_pageNumStyle = other->m_pageNumStyle;
  m_pageNumLocate = other->m_pageNumLocate;
  m_startPageNum = other->m_startPageNum;
  m_firstPageNoNum = other->m_firstPageNoNum;
  m_headMargin = other->m_headMargin;
  m_footMargin = other->m_footMargin;
  m_spare = other->m_spare;
  m_columnCount = other->m_columnCount;
  m_columnGap = other->m_columnGap;
  m_columnLineType = other->m_columnLineType;
  m_columnLineWidth = other->m_columnLineWidth;
  m_columnLineColor = other->m_columnLineColor;
  m_columnOrient = other->m_columnOrient;
  m_password = other->m_password;
  m_rowLine = other->m_rowLine;
  m_rowLineColor = other->m_rowLineColor;
  m_watermark = other->m_watermark;
  m_watermarkFont = other->m_watermarkFont;
  m_watermarkSize = other->m_watermarkSize;
  m_watermarkColor = other->m_watermarkColor;
  m_watermarkHorizontal = other->m_watermarkHorizontal;
  m_maxObjIndex = other->m_maxObjIndex;
  m_missiveHeaderHeight = other->m_missiveHeaderHeight;
}

// ---- forwarding ----

void CWorkForm::SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) {
  for (CTablePage* page : m_pages) page->SetObjProperty(property, objName, value);
}

void CWorkForm::ExportFieldValues(CXmlDoc* xml) {
  for (CTablePage* page : m_pages) page->ExportFieldValues(xml);
}

void CWorkForm::CollectObjsByName(const std::string& name, CObArray& objects) {
  if (name.empty()) return;
  for (CTablePage* page : m_pages) page->CollectObjsByName(name, objects);
  // The header and footer belong to the work form: they are added once, after every page's objects.
  if (m_pageFoot != nullptr) objects.push_back(m_pageFoot);
  if (m_pageHead != nullptr) objects.push_back(m_pageHead);
}

void CWorkForm::SetFieldValue(CEditView* view, const std::string& name, const std::string& value) {
  if (name.empty()) return;
  for (CTablePage* page : m_pages) page->SetFieldValue(view, name, value);
}

std::string CWorkForm::GetFieldValue(CEditView*, const std::string& name) const {
  for (CTablePage* page : m_pages) {
    std::string value = page->GetFieldValue(name);
    // An empty value counts as not found, so the first page with a non-empty value decides.
    if (!value.empty()) return value;
  }
  return {};
}

void CWorkForm::CollectCellVars(CStringArray* names) {
  for (CTablePage* page : m_pages) page->CollectCellVars(names);
}

void CWorkForm::FillReportData(CEditView* view) {
  for (CTablePage* page : m_pages) page->FillReportData(view);
}

void CWorkForm::SetWorkFlowInfo(const std::string& function, const std::string& input1, const std::string& input2) {
  for (CTablePage* page : m_pages) page->SetWorkFlowInfo({function, input1, input2});
}

void CWorkForm::SaveCurrentRecord(CEditView* view) {
  for (CTablePage* page : m_pages) page->LoadRecordValue(view);
}

CBasicObj* CWorkForm::FindObjectByName(const std::string& name) const {
  for (CTablePage* page : m_pages) {
    if (CBasicObj* found = page->FindObjByName(name)) return found;
  }
  return nullptr;
}

// ---- pages ----

bool CWorkForm::InitWorkForm() {
  auto* page = new CTablePage(m_document);
  // The form owns the page from here on. It joins the form before its columns are laid out, as in
  // AppendNumberedPage.
  AddPage(page);
  page->LayoutColumns(m_document);
  return true;
}

void CWorkForm::AddPage(CTablePage* page) {
  if (page == nullptr) return;
  // Asked before the page goes in: afterwards the page count differs and the answer would be no.
  const bool holding = PlacesHoldAllIndexes();
  m_numbering.taken = false;
  // Logged as a change from the new page's position, so the pages before it still count as
  // unchanged.
  m_pageChanges.Note(m_pages.size());
  m_pages.push_back(page);
  page->SetWorkForm(this, GetPageCount() - 1);
  // A page without body text adds no index, so the remembered places stay right and only the page
  // count and last page need updating. A page that brings body text leaves them stale, and the
  // next use scans again.
  if (holding && page->BodyObjs().empty()) FollowLastPageAdded();
}

void CWorkForm::FollowLastPageAdded() {
  m_placesPageCount = m_pages.size();
  m_placesLastPage = m_pages.back();
}

// The removed page may already be deleted when this runs. Its pointer is only compared, and must
// never be followed.
void CWorkForm::FollowLastPageRemoved(const CTablePage* removed) {
  // Only while every index has its place (none beyond what a scan keeps); else the next use scans again.
  if (m_placesMaxIndex != static_cast<int>(m_bodyPlaces.size()) - 1 ||
      m_placesMaxIndex > static_cast<int>(m_pages.size() * 64 + 64)) {
    return;
  }
  for (size_t i = 0; i < m_bodyPlaces.size(); ++i) {
    if (m_bodyPlaces[i].page != removed) continue;
    m_bodyPlaces[i] = BodyPlace{};
    m_bodyListChanges.Note(i);
  }
  while (!m_bodyPlaces.empty() && m_bodyPlaces.back().body == nullptr) m_bodyPlaces.pop_back();
  // With the trailing empty places gone, the last one left holds the highest index, or -1 when
  // none is left.
  m_placesMaxIndex = static_cast<int>(m_bodyPlaces.size()) - 1;
  m_placesPageCount = m_pages.size();
  m_placesLastPage = m_pages.empty() ? nullptr : m_pages.back();
  m_placesGeneration = BodyIndexGeneration();
}

// Gives the body text at this position the index after the highest. If the page is the last one
// and the places are current, the new place is entered directly, which spares a scan of all pages
// for each object added.
void CWorkForm::GiveNextBodyIndex(CTablePage* page, size_t position) {
  const int index = GetMaxObjIndex() + 1;
  CTextObj* body = page->BodyObjs()[position];
  // The places held every index (GetMaxObjIndex made sure): the new one is the only object with its index.
  const bool follow = PlacesHoldAllIndexes() && m_placesMaxIndex + 1 == index &&
                      index <= static_cast<int>(m_pages.size() * 64 + 64) && !m_pages.empty() &&
                      m_pages.back() == page;
  BodyText().SetObjIndex(*body, index);
  if (!follow) return;
  if (static_cast<size_t>(index) >= m_bodyPlaces.size()) m_bodyPlaces.resize(static_cast<size_t>(index) + 1);
  m_bodyPlaces[static_cast<size_t>(index)] = BodyPlace{page, m_pages.size() - 1, position, body};
  m_bodyListChanges.Note(static_cast<size_t>(index));
  m_placesMaxIndex = index;
  m_placesGeneration = BodyIndexGeneration();
}

void CWorkForm::InsertPage(CTablePage* page, int index) {
  if (page == nullptr) return;
  // An index outside the list is pulled to its nearest end: -1 inserts at the front, and 9 in a
  // form of three pages appends.
  index = std::clamp(index, 0, GetPageCount());
  m_numbering.taken = false;
  m_pageChanges.Note(static_cast<size_t>(index));
  m_pages.insert(m_pages.begin() + index, page);
  // The inserted page and those behind it have a new position, which each page must be told.
  RenumberPagesFrom(index);
}

CTablePage* CWorkForm::RemovePage(CTablePage* page, bool deleteIt) {
  // The last remaining page is never removed, as a work form has at least one. The null result
  // also covers a page that is not in this form.
  if (page == nullptr || m_pages.size() <= 1) return nullptr;
  const int index = GetPageIndex(page);
  if (index < 0) return nullptr;
  // Both answers and the body count are taken while the page is still in the list and alive; after
  // the erase and delete they could not be had.
  const bool holding = PlacesHoldAllIndexes() && index == GetPageCount() - 1;
  // The last page's body text objects had the last numbers: the others keep theirs.
  const bool numbered = NumberingHolds() && index == GetPageCount() - 1;
  const int bodies = m_numbering.bodies - static_cast<int>(page->BodyObjs().size());
  m_numbering.taken = false;
  m_pageChanges.Note(static_cast<size_t>(index));
  m_pages.erase(m_pages.begin() + index);
  // With deleteIt false the page passes to the caller, as when an undo record keeps it.
  if (deleteIt) delete page;
  RenumberPagesFrom(index);
  if (holding) FollowLastPageRemoved(page);
  if (numbered) NoteNumbering(bodies);
  // Returns the page before the removed one, to be shown next. For the first page it is the one
  // that moved up into its place.
  return GetPage(index > 0 ? index - 1 : 0);
}

// The log is a ring: change number n lies at n % kKept and overwrites the change kKept before it.
// The count goes up first, so that it names the newest entry.
void CWorkForm::ChangeLog::Note(size_t index) {
  ++count;
  from[count % kKept] = index;
}

// Tells how many leading entries of a list of this size are unchanged since the count was
// `earlier`. If the two changes since then began at 7 and 4, a list of 10 keeps its first 4. When
// more changes were made than the ring holds, the answer is 0, so the caller starts over.
size_t CWorkForm::ChangeLog::KeptSince(unsigned earlier, size_t size) const {
  if (count - earlier > kKept) return 0;
  size_t kept = size;
  // The loop tests for inequality rather than order, so it still ends if the unsigned count wraps.
  for (unsigned change = earlier + 1; change != count + 1; ++change) kept = std::min(kept, from[change % kKept]);
  return kept;
}

void CWorkForm::RenumberPagesFrom(int index) {
  for (size_t i = static_cast<size_t>(std::max(index, 0)); i < m_pages.size(); ++i) {
    m_pages[i]->SetWorkForm(this, static_cast<int>(i));
  }
}

CTablePage* CWorkForm::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

int CWorkForm::GetPageIndex(const CTablePage* page) const {
  if (page != nullptr) {
    // The position the page was last told is tried first and believed only if the page really
    // stands there. Otherwise the list is searched.
    const int told = page->GetToldIndex();
    if (told >= 0 && told < GetPageCount() && m_pages[static_cast<size_t>(told)] == page) return told;
  }
  const auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CTablePage* CWorkForm::FindPageOf(const CBasicObj* object) const {
  for (CTablePage* page : m_pages) {
    if (page->ContainsObj(object)) return page;
  }
  return nullptr;
}

CRect CWorkForm::GetPrintableRect() const {
  return CRect(m_leftMargin, m_topMargin, m_pageWidth - m_rightMargin, m_pageHeight - m_bottomMargin);
}

void CWorkForm::SetMargins(int left, int top, int right, int bottom) {
  // Margins beyond what a page can have change nothing either (the document could not be opened again).
  for (const int margin : {left, top, right, bottom}) {
    if (margin < -kMaxPageExtent || margin > kMaxPageExtent) return;
  }
  // Margins apply all together or not at all, and must leave more than 9 units each way. On a page
  // 2100 wide, 1000 and 1090 leave 10 and are taken; 1000 and 1091 leave 9 and are refused.
  if (m_pageWidth - right - left <= 9 || m_pageHeight - bottom - top <= 9) return;
  m_leftMargin = left;
  m_topMargin = top;
  m_rightMargin = right;
  m_bottomMargin = bottom;
}

void CWorkForm::SetBackgroundObj(CBasicObj* picture) {
  // The form owns the picture. Setting the same one again must not delete it, and only fits it to
  // the page size again.
  if (picture != m_background) delete m_background;
  m_background = picture;
  if (m_background != nullptr) m_background->SetRectRaw(0, 0, m_pageWidth, m_pageHeight);
}

void CWorkForm::SetPageHead(CBasicObj* head) {
  // The previous header is not deleted here, nor is the footer in SetPageFoot. The caller must
  // have taken it over, as an undo record does, or deleted it.
  m_pageHead = head;
  if (head != nullptr) BodyText().MarkPageHeader(*head);
}
void CWorkForm::SetPageFoot(CBasicObj* foot) { m_pageFoot = foot; }

void CWorkForm::SetWorkFormName(const std::string& name) {
  if (!name.empty()) m_name = name;
}

void CWorkForm::OffsetAllPages(int dx, int dy) {
  for (CTablePage* page : m_pages) page->OffsetAllObjects(dx, dy);
}

// ---- body text chain ----

bool CWorkForm::PlacesHoldAllIndexes() const {
  return m_placesTaken && m_placesGeneration == BodyIndexGeneration() && m_placesPageCount == m_pages.size() &&
         m_placesLastPage == (m_pages.empty() ? nullptr : m_pages.back());
}

int CWorkForm::GetMaxObjIndex() const {
  // A higher index needs an index given or another page; the highest body text must still stand where it stood.
  if (PlacesHoldAllIndexes() && m_placesMaxIndex >= 0 && RememberedBodyObj(m_placesMaxIndex) != nullptr) {
    return m_placesMaxIndex;
  }
  RememberBodyObjs();
  return m_placesMaxIndex;
}

CTextObj* CWorkForm::RememberedBodyObj(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_bodyPlaces.size()) return nullptr;
  // A place is only a hint. It counts if the page is still at its position, the object still at
  // its place in the page, and the index still the one asked for. The remembered pointers are
  // compared before anything is read through them.
  const BodyPlace& place = m_bodyPlaces[static_cast<size_t>(index)];
  if (place.body == nullptr || place.pageIndex >= m_pages.size() || m_pages[place.pageIndex] != place.page) {
    return nullptr;
  }
  const auto& bodies = place.page->BodyObjs();
  if (place.position >= bodies.size() || bodies[place.position] != place.body) return nullptr;
  CTextObj* body = bodies[place.position];
  return BodyText().GetObjIndex(*body) == index ? body : nullptr;
}

void CWorkForm::RememberBodyObjs() const {
  m_bodyPlaces.clear();
  m_bodyListChanges.Note(0);
  m_placesTaken = true;
  m_placesGeneration = BodyIndexGeneration();
  m_placesPageCount = m_pages.size();
  m_placesLastPage = m_pages.empty() ? nullptr : m_pages.back();
  m_placesMaxIndex = -1;
  for (size_t p = 0; p < m_pages.size(); ++p) {
    const auto& bodies = m_pages[p]->BodyObjs();
    for (size_t i = 0; i < bodies.size(); ++i) {
      const int index = BodyText().GetObjIndex(*bodies[i]);
      m_placesMaxIndex = std::max(m_placesMaxIndex, index);
      // Indexes beyond the limit are left out, so that one stray high number cannot make the table
      // huge: with two pages it takes indexes up to 192. They still count for m_placesMaxIndex
      // above.
      if (index < 0 || index > static_cast<int>(m_pages.size() * 64 + 64)) continue;
      if (static_cast<size_t>(index) >= m_bodyPlaces.size()) m_bodyPlaces.resize(static_cast<size_t>(index) + 1);
      BodyPlace& place = m_bodyPlaces[static_cast<size_t>(index)];
      // If two objects carry the same index, the first in page order keeps the place.
      if (place.body == nullptr) place = BodyPlace{m_pages[p], p, i, bodies[i]};
    }
  }
}

CTextObj* CWorkForm::FindTextObjByIndex(int index) const {
  if (index < 0) return nullptr;
  if (CTextObj* body = RememberedBodyObj(index)) return body;
  const bool sameIndexes = PlacesHoldAllIndexes();
  const bool knownAbsent = static_cast<size_t>(index) >= m_bodyPlaces.size() ||
                           m_bodyPlaces[static_cast<size_t>(index)].body == nullptr;
  if (sameIndexes && knownAbsent) return nullptr;
  RememberBodyObjs();
  if (CTextObj* body = RememberedBodyObj(index)) return body;
  for (const CTablePage* page : m_pages) {
    for (CTextObj* body : page->BodyObjs()) {
      if (BodyText().GetObjIndex(*body) == index) return body;
    }
  }
  return nullptr;
}

unsigned CWorkForm::GetBodyListChangeCount() const {
  if (!PlacesHoldAllIndexes()) RememberBodyObjs();
  return m_bodyListChanges.count;
}

void CWorkForm::CollectBodyObjsFrom(size_t from, std::vector<const CTextObj*>& bodies) const {
  if (!PlacesHoldAllIndexes()) RememberBodyObjs();
  // Keeps the caller's first `from` entries and appends the rest of the chain, up to the first
  // index without an object. A list of 5 with `from` 3 keeps indexes 0 to 2 and is filled again
  // from 3. Entry i must be the object with index i on entry.
  bodies.resize(std::min(from, bodies.size()));
  // Taken while every index stood as now: the object of an index is still the one the scan found (a body text
  // object deleted counts as a change of the indexes).
  const auto start = m_bodyPlaces.begin() + static_cast<std::ptrdiff_t>(std::min(bodies.size(), m_bodyPlaces.size()));
  const auto gap = std::find_if(start, m_bodyPlaces.end(), [](const BodyPlace& place) { return place.body == nullptr; });
  bodies.reserve(bodies.size() + static_cast<size_t>(gap - start));
  for (auto place = start; place != gap; ++place) bodies.push_back(place->body);
}

void CWorkForm::LayOutWaitingBodyObjs(CEditView* view, bool all) {
  // Every object waits; a layout that overflows lays out the objects after its own, and what it laid out waits
  // no more. Laying each out again in turn would pour the rest of the text once for every page.
  if (all) {
    for (CTextObj* body = NextBodyObjToLayOut(0, true); body != nullptr;
         body = NextBodyObjToLayOut(BodyText().GetObjIndex(*body) + 1, true)) {
      BodyText().SetNeedsLayout(*body, true);
    }
  }
  // Goes by index and asks anew after each layout, because a layout may add or drop pages and may
  // already have laid out the objects that follow.
  for (CTextObj* body = NextBodyObjToLayOut(all ? 0 : FirstIndexThatMayWait(), false); body != nullptr;
       body = NextBodyObjToLayOut(BodyText().GetObjIndex(*body) + 1, false)) {
    BodyText().Relayout(*body, view);
  }
  // A layout marks only objects after its own for another: none waits now.
  m_allLaidOut = AllLaidOut{true, LayoutMarkings().Generation(), GetBodyListChangeCount()};
}

bool CWorkForm::LayOutWaitingBodyObjsThrough(CEditView* view, int last) {
  CTextObj* body = NextBodyObjToLayOut(FirstIndexThatMayWait(), false);
  for (; body != nullptr; body = NextBodyObjToLayOut(BodyText().GetObjIndex(*body) + 1, false)) {
    // Objects up to and including `last` are laid out. False means that a later one still waits,
    // so the form is not noted as fully laid out.
    if (BodyText().GetObjIndex(*body) > last) return false;
    BodyText().Relayout(*body, view);
  }
  m_allLaidOut = AllLaidOut{true, LayoutMarkings().Generation(), GetBodyListChangeCount()};
  return true;
}

int CWorkForm::FirstWaitingBodyIndex() const {
  const CTextObj* body = NextBodyObjToLayOut(FirstIndexThatMayWait(), false);
  return body != nullptr ? BodyText().GetObjIndex(*body) : -1;
}

int CWorkForm::FirstIndexThatMayWait() const {
  const unsigned now = LayoutMarkings().Generation();
  // Without an earlier full layout, or with more markings since than are kept, nothing is known
  // and the search starts at 0.
  if (!m_allLaidOut.taken || now - m_allLaidOut.waiting > kLayoutMarkingsKept) return 0;
  GetBodyListChangeCount();  // the places checked, so that what they kept is known
  // The start is the lowest index that may have changed since the last full layout. With 12
  // places, a list unchanged for its first 10 and markings at 7 and 4, it is 4. Objects before it
  // were laid out then and have not been marked since.
  size_t first = std::min(m_bodyPlaces.size(), BodyObjsKeptSince(m_allLaidOut.bodies));
  for (unsigned marking = m_allLaidOut.waiting + 1; marking != now + 1; ++marking) {
    int index = -1;
    const CBasicObj* marked = LayoutMarkings().Of(marking, &index);
    // A marking that no longer names its object could have been for any of them, so everything is
    // looked through.
    if (marked == nullptr) return 0;
    // Before `first` the list is as it was: an object of it marked since stands at the index it had then.
    if (index >= 0 && static_cast<size_t>(index) < first && 
        BodyText().AsObject(m_bodyPlaces[static_cast<size_t>(index)].body) == marked) {
      first = static_cast<size_t>(index);
    }
  }
  return static_cast<int>(first);
}

CTextObj* CWorkForm::NextBodyObjToLayOut(int from, bool all) const {
  if (from < 0) return nullptr;
  // A layout may have made or dropped pages: the places are taken again then.
  if (!PlacesHoldAllIndexes()) RememberBodyObjs();
  // While every index stands as when the places were taken, the object of an index is the one found then.
  for (size_t i = static_cast<size_t>(from); i < m_bodyPlaces.size(); ++i) {
    CTextObj* body = m_bodyPlaces[i].body;
    // An index without an object ends the chain, even if higher ones exist.
    if (body == nullptr) return nullptr;
    if (all || BodyText().NeedsLayout(*body)) return body;
  }
  return nullptr;
}

CTextObj* CWorkForm::GetPrevTextObj(const CTextObj* object) const {
  const int index = object != nullptr ? BodyText().GetObjIndex(*object) : -1;
  if (index <= 0) return nullptr;
  return FindTextObjByIndex(index - 1);
}

int CWorkForm::RenumberObjects() {
  int running = 0;
  // The running number passes from page to page, so the indexes have no gaps. The final value is
  // the number of body text objects, which NoteNumbering keeps for AppendNumberedPage.
  for (size_t i = 0; i < m_pages.size(); ++i) running = NumberPageObjs(i, running);
  NoteNumbering(running);
  return GetPageCount();
}

int CWorkForm::NumberPageObjs(size_t pageIndex, int running) {
  CTablePage* page = m_pages[pageIndex];
  BodyTextService& text = BodyText();
  // Sets owner, page and row line along with the index and returns the next free number: a page
  // with two objects that starts at 4 gives 4 and 5 and returns 6.
  for (CTextObj* body : page->BodyObjs()) {
    CBasicObj* object = text.AsObject(body);
    object->SetPageIndex(static_cast<int>(pageIndex));
    object->SetOwnerPage(page);
    text.SetObjIndex(*body, running++);
    text.SetRowLine(*body, m_rowLine, m_rowLineColor);
  }
  page->SetWorkForm(this, static_cast<int>(pageIndex));
  return running;
}

CTablePage* CWorkForm::AppendNumberedPage(CPellonData* document) {
  // Read before AddPage, which drops the noted numbering. If it held, only the new page has to be
  // numbered.
  const bool numbered = NumberingHolds();
  const int bodies = m_numbering.bodies;
  auto* page = new CTablePage(document);
  AddPage(page);
  page->LayoutColumns(document);
  // The first body text object's row line goes to every object: a new one asks for a full numbering.
  if (numbered && m_rowLine == m_numbering.rowLine && m_rowLineColor == m_numbering.rowLineColor) {
    NoteNumbering(NumberPageObjs(m_pages.size() - 1, bodies));
  } else {
    RenumberObjects();
  }
  return page;
}

bool CWorkForm::NumberingHolds() const {
  return m_numbering.taken && m_numbering.indexes == BodyIndexGeneration() &&
         m_numbering.rowLine == m_rowLine && m_numbering.rowLineColor == m_rowLineColor;
}

void CWorkForm::NoteNumbering(int bodies) {
  m_numbering = Numbering{true, BodyIndexGeneration(), bodies, m_rowLine, m_rowLineColor};
}

int CWorkForm::RelayoutPages(CEditView* view) {
  const BodyCaretOffsets caret = BodyText().TakeCaretOffsets(view);
  CTablePage* first = GetPage(0);
  // When the column count has changed, the body text objects are taken off all pages in chain
  // order and dealt out again, one per column.
  if (first != nullptr && first->GetBodyObjCount() != m_columnCount && m_columnCount > 0) {
    std::vector<CTextObj*> bodies;
    for (CTablePage* page : m_pages) {
      bodies.insert(bodies.end(), page->BodyObjs().begin(), page->BodyObjs().end());
      // The objects are put back on pages below, so they must only be taken off here, not deleted.
      page->RemoveAllBodyObjs(false);
    }
    const int n = static_cast<int>(bodies.size());
    const int c = m_columnCount;
    // The number of pages needed, rounded up. Five objects in two columns give 3, and the loop
    // below makes at least 4 pages; objects 0 and 1 go to page 0, 2 and 3 to page 1, and 4 to page
    // 2.
    const int k = (n + c - 1) / c;
    while (GetPageCount() <= k) AddPage(new CTablePage(m_document));
    for (int i = 0; i < n; ++i) m_pages[static_cast<size_t>(i / c)]->AddBodyObj(bodies[static_cast<size_t>(i)]);
  }
  for (CTablePage* page : m_pages) page->LayoutColumns(m_document);
  LayOutWaitingBodyObjs(view, false);
  RenumberObjects();
  // Comes after the layout, since only then is it known which pages have no rows. The caret is
  // restored last, when the pages are settled.
  RemoveTrailingEmptyPages(view);
  BodyText().RestoreCaretOffsets(view, caret);
  return 0;
}

void CWorkForm::RefreshLayout() {
  if (m_boundView == nullptr) return;
  for (CTablePage* page : m_pages) page->RelayoutResizedBodyObjs(m_boundView);
}

void CWorkForm::RemoveTrailingEmptyPages(CEditView* view) {
  while (m_pages.size() > 1) {
    CTablePage* last = m_pages.back();
    const bool hasRows = std::any_of(last->BodyObjs().begin(), last->BodyObjs().end(),
                                     [](const CTextObj* body) { return BodyText().GetRowCount(*body) > 0; });
    // A page stays if any of its body text has rows or it holds any object. The first such page
    // from the end stops the loop, so empty pages in the middle remain.
    if (hasRows || !last->Objects().empty()) break;
    const bool wasCurrent = view != nullptr && view->GetCurPage() == last;
    // The view must let go of the page before RemovePage deletes it.
    if (view != nullptr) {
      view->InvalidateObj(last, false);
      view->ForgetShownPage(last);
    }
    CTablePage* before = RemovePage(last, true);
    if (wasCurrent) view->SetCurPage(before, 1);
  }
}

void CWorkForm::EmptyWorkForm(CEditView* view) {
  // The undo records and the selection can refer to pages and objects deleted below, so they are
  // dropped first.
  if (view != nullptr) {
    view->UndoManager().ClearUndoList();
    view->UndoManager().ClearRedoList();
    view->SelectObj(nullptr, false);
    BodyText().ResetCaret(view);
  }
  m_numbering.taken = false;
  // Page 0 stays, so the change starts at 1.
  if (m_pages.size() > 1) m_pageChanges.Note(1);
  while (m_pages.size() > 1) {
    CTablePage* last = m_pages.back();
    if (view != nullptr) view->ForgetShownPage(last);
    m_pages.pop_back();
    delete last;
  }
  delete m_pageHead;
  m_pageHead = nullptr;
  delete m_pageFoot;
  m_pageFoot = nullptr;
  CTablePage* first = GetPage(0);
  if (first == nullptr) return;
  if (view != nullptr) view->SetCurPage(first, 1);
  while (!first->Objects().empty()) first->RemoveObject(nullptr, first->Objects().back(), true);
  // The body text objects of the first page stay and only lose their rows. Page setup, background
  // and watermark are left alone as well.
  for (CTextObj* body : first->BodyObjs()) BodyText().RemoveAllRows(*body);
  if (view != nullptr) {
    view->SetZoomMode(view->m_zoomMode, view->m_zoom);
    view->InvalidateObj(first, false);
  }
}

std::string CWorkForm::GetHtml(CEditView* view, int indent) {
  int h = m_pageHeight;
  if (view != nullptr) view->MMToPixel(h);
  std::string html;
  for (int i = 0; i < GetPageCount(); ++i) {
    // Pages are stacked by their height: with 1000 pixels, page 1 starts at 1000, where the rule
    // after page 0 is drawn. Without a view the height is not converted to pixels.
    html += m_pages[static_cast<size_t>(i)]->GetHtml(0, i * h, indent + 1);
    html += "<HR style=\"LEFT: 80px; WIDTH: 638px; position: absolute; TOP: " + std::to_string((i + 1) * h) +
            "px; HEIGHT: 1px\" SIZE=\"1\">";
  }
  return html;
}

// ---- page numbering ----

void CWorkForm::UpdatePageNumbers(CEditView* view) {
  // Setting page numbers may mark the document as modified. The flag is put back at the end, so
  // that numbering alone does not count as an edit.
  const int modified = m_document != nullptr ? m_document->IsModified() : 0;
  const int skipFirst = m_firstPageNoNum != 0 ? 1 : 0;
  // The total equals the number shown on the last page. Five pages from 1 with the first left out
  // give 4, and the last page gets 1 + 4 - 1 = 4. Five pages from 3 with none left out give 7.
  const int total = GetPageCount() - skipFirst + m_startPageNum - 1;
  const std::string totalText = m_showTotalPageNum != 0 && total > 0 ? std::to_string(total) : std::string();
  for (int i = 0; i < GetPageCount(); ++i) {
    CTablePage* page = m_pages[static_cast<size_t>(i)];
    if (i == 0 && skipFirst != 0) {
      // The first page is still called, with style 0 instead of the form's style, so that a number
      // it had before is updated too.
      page->SetPageNumber(view, m_startPageNum, 0, m_pageNumLocate, totalText);
    } else {
      page->SetPageNumber(view, m_startPageNum + i - skipFirst, m_pageNumStyle, m_pageNumLocate, totalText);
    }
  }
  if (m_document != nullptr) m_document->SetModified(modified);
}

int CWorkForm::PaperSizeFromDims(int width, int height) {
  struct Paper {
    int width, height, code;
  };
  static constexpr Paper kPapers[] = {{297, 420, 8}, {210, 297, 9}, {148, 210, 11}, {182, 257, 13}};
  for (const Paper& paper : kPapers) {
    // Sizes must match exactly, in tenths of the table's units, and in upright orientation: 2100
    // by 2970 gives 9, while 2970 by 2100 matches nothing and gives 256.
    if (paper.width * 10 == width && paper.height * 10 == height) return paper.code;
  }
  return 256;
}

}  // namespace pellon
