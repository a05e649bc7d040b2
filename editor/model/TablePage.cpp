/*
 * Models one page of a work form: it owns the body texts, one per column, and the free objects
 * above or below the text, and it loads, lays out, paints and searches them. The work form
 * supplies sizes, margins, head and foot, so layout and painting do nothing until SetWorkForm has
 * attached one. LayoutColumns fits the body texts to the columns, and PassOverflowRows moves
 * surplus rows to the next text, adding a page if needed. Painting runs from background through
 * the lower objects and body text to the upper objects. Mouse positions become page units and go
 * to the view's current tool.
 */
#include "editor/model/TablePage.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <memory>

#include "editor/model/Ansi.h"
#include "editor/model/BodyTextService.h"
#include "editor/model/Dibmap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/DrawTool.h"
#include "editor/model/EditView.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/ModelClasses.h"
#include "editor/model/PageTableService.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/WorkForm.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "platform/win/Profile.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CTablePage, CBasicObj, 2002)

// Pages hold the model's own object kinds: link their registration wherever pages are read.
[[maybe_unused]] static const platform::RuntimeClass* const* const kModelClasses = ModelClassTable();

namespace {

// Replaces the first "%d" and the first "%s" of a format.
std::string FormatNumber(std::string format, int number, const std::string& text) {
  // The number goes in first, then the text: "%d/%s" with 3 and "10" becomes "3/10". A placeholder
  // the format lacks is passed over.
  const size_t d = format.find("%d");
  if (d != std::string::npos) format.replace(d, 2, std::to_string(number));
  const size_t s = format.find("%s");
  if (s != std::string::npos) format.replace(s, 2, text);
  return format;
}

bool IsAltKeyDown() {
  // Without a running GUI application there is no keyboard to ask, and the answer is false.
  return QGuiApplication::instance() != nullptr &&
         (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

// Parts that only ever stand inside another object (a table's bands and cells, a paragraph and its runs, a page)
// are never objects of a page: a stored page that lists one is damaged. The parts' classes are the upper layers'
// and are found by name, once (they are all registered before anything is read).
bool IsPageObject(const CBasicObj* object) {
  using platform::RuntimeClass;
  static const RuntimeClass* const kParts[] = {RuntimeClass::FromName("CTableRC"), RuntimeClass::FromName("CTableCell"),
                                               RuntimeClass::FromName("CTextRow"), RuntimeClass::FromName("CSentence")};
  for (const RuntimeClass* part : kParts) {
    if (object->IsKindOf(part)) return false;
  }
  return dynamic_cast<const CTablePage*>(object) == nullptr;
}

// A body text object as an object of its page.
CBasicObj& AsObject(CTextObj* body) { return *BodyText().AsObject(body); }

// A stored body text object is a text object of the text layer (its class found by name).
bool IsBodyTextObject(const CBasicObj* object) {
  static const platform::RuntimeClass* const kTextObj = platform::RuntimeClass::FromName("CTextObj");
  // Both tests have to hold; the loader stores the result of AsTextObj for a body without checking
  // it for null again.
  return object->IsKindOf(kTextObj) &&
         BodyText().AsTextObj(const_cast<CBasicObj*>(object)) != nullptr;
}

// Deletes an object read from a damaged list; a table band read on its own owns the cells it listed.
void DeleteReadObject(CBasicObj* object) {
  // The cells go first, since the band that lists them is gone after the delete.
  InstalledService<PageTableService>::Get().DeleteBandCells(*object);
  delete object;
}

}  // namespace

CTablePage::CTablePage() = default;

CTablePage::CTablePage(CPellonData* /*document*/, const CRect& rect) : CBasicObj(rect, nullptr) {}

CTablePage::~CTablePage() {
  DeleteContents();
  m_pageNumber.reset();
  m_pageNumberFrame.reset();
}

// ---- storage ----

void CTablePage::ReadObjectList(platform::Archive& ar, std::list<CBasicObj*>& into) {
  // Objects are gathered in a local list, so the page's own list stays untouched when reading
  // fails or an entry is refused.
  std::vector<CBasicObj*> objects;
  try {
    ar.ReadOwnedObjectArray(objects);
  } catch (...) {
    // What was read before the failure belongs to no page yet and has to be freed here.
    for (CBasicObj* object : objects) DeleteReadObject(object);
    throw;
  }
  // One wrong entry refuses the whole list, and the objects already read are freed before the
  // error is thrown.
  if (!std::all_of(objects.begin(), objects.end(), IsPageObject)) {
    for (CBasicObj* object : objects) DeleteReadObject(object);
    throw platform::ArchiveError(platform::ArchiveError::Cause::WrongClass, "a part of an object listed as a page object");
  }
  into.insert(into.end(), objects.begin(), objects.end());
}

void CTablePage::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The archive takes CBasicObj pointers, so the text objects are turned into those first.
    std::vector<CBasicObj*> bodies;
    bodies.reserve(m_bodyObjs.size());
    for (CTextObj* body : m_bodyObjs) bodies.push_back(&AsObject(body));
    ar.WriteObjectArray(bodies);
    std::vector<CBasicObj*> above;
    std::vector<CBasicObj*> below;
    // Splits the one list into two layers and keeps the order within each; that order is the
    // painting order.
    for (CBasicObj* object : m_objects) (object->IsAboveText() ? above : below).push_back(object);
    ar.WriteObjectArray(above);
    ar.WriteObjectArray(below);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  // Loading replaces the contents, so what the page held is freed before anything is read.
  DeleteContents();
  // Bodies are checked before the page takes them over, and on failure they are freed here. They
  // do not go through ReadObjectList because they are kept as text objects in a list of their own.
  auto readBodies = [&] {
    std::vector<CBasicObj*> bodies;
    try {
      ar.ReadOwnedObjectArray(bodies);
    } catch (...) {
      for (CBasicObj* body : bodies) delete body;
      throw;
    }
    if (!std::all_of(bodies.begin(), bodies.end(), IsBodyTextObject)) {
      for (CBasicObj* body : bodies) delete body;
      throw platform::ArchiveError(platform::ArchiveError::Cause::WrongClass, "a body text that is no text object");
    }
    // A part such as a table cell can pass as a text object, so being one is not enough for a body
    // text.
    if (!std::all_of(bodies.begin(), bodies.end(), IsPageObject)) {
      for (CBasicObj* body : bodies) delete body;
      throw platform::ArchiveError(platform::ArchiveError::Cause::WrongClass, "a table cell listed as body text");
    }
    for (CBasicObj* body : bodies) m_bodyObjs.push_back(BodyText().AsTextObj(body));
  };
  // The schema decides the order in the file: 2002 has bodies, upper objects, lower objects; 2000
  // has one object list and no bodies; 2001 has the object list before the bodies. Under another
  // number the page stays empty.
  if (schema == 2002) {
    readBodies();
    std::list<CBasicObj*> above;
    std::list<CBasicObj*> below;
    ReadObjectList(ar, above);
    // In schema 2002 the list an object stands in gives its layer, so the layer is set from the
    // list. The older schemas have one list, and their objects keep the layer they were read with.
    for (CBasicObj* object : above) object->FloatAboveText();
    // From here the page owns the upper objects, so they are not lost if reading the lower ones
    // throws.
    m_objects.splice(m_objects.end(), above);
    ReadObjectList(ar, below);
    for (CBasicObj* object : below) object->FloatBelowText();
    m_objects.splice(m_objects.end(), below);
  } else if (schema == 2000) {
    ReadObjectList(ar, m_objects);
  } else if (schema == 2001) {
    ReadObjectList(ar, m_objects);
    readBodies();
  }
  for (CBasicObj* object : m_objects) object->SetParent(nullptr);
}

// ---- copying ----

CBasicObj* CTablePage::Clone() const {
  // The smart pointer frees the half-made page, with the clones it already owns, if a later clone
  // throws. The work form and the page number are not copied.
  auto copy = std::make_unique<CTablePage>(nullptr, m_rect);
  copy->CopyFrom(this);
  for (CTextObj* body : m_bodyObjs) {
    if (CTextObj* made = BodyText().AsTextObj(AsObject(body).Clone())) copy->m_bodyObjs.push_back(made);
  }
  for (const CBasicObj* object : m_objects) {
    if (CBasicObj* made = object->Clone()) copy->m_objects.push_back(made);
  }
  return copy.release();
}

void CTablePage::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  // Copies the base part alone; the contents are cloned by Clone, so a direct call leaves the
  // page's own objects in place.
  CBasicObj::CopyFrom(source);
}

void CTablePage::CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const {
  CBasicObj::CollectOwnedObjects(out, withText);
  for (CTextObj* body : m_bodyObjs) out.push_back(&AsObject(body));
  out.insert(out.end(), m_objects.begin(), m_objects.end());
}

// ---- contents ----

void CTablePage::DeleteContents() {
  // Frees the free objects first, then the body texts. The destructor and the loader both depend
  // on the two lists being empty afterwards.
  while (!m_objects.empty()) {
    delete m_objects.front();
    m_objects.pop_front();
  }
  RemoveAllBodyObjs(true);
}

bool CTablePage::ContainsObj(const CBasicObj* object) const {
  return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

bool CTablePage::IsTopObject(const CBasicObj* object) const {
  // DrawLayer paints from front to back of the list, so the last object lies on top of the others
  // in its layer.
  return object != nullptr && !m_objects.empty() && m_objects.back() == object;
}

bool CTablePage::IsBottomObject(const CBasicObj* object) const {
  return object != nullptr && !m_objects.empty() && m_objects.front() == object;
}

CTextObj* CTablePage::GetBodyObj(int index) const {
  // LayoutColumns relies on the null for an index past the end to see which columns still need a
  // body text.
  if (index < 0 || index >= GetBodyObjCount()) return nullptr;
  return m_bodyObjs[static_cast<size_t>(index)];
}

CTextObj* CTablePage::BodyObjFromPoint(CEditView*, int x, int y) const {
  for (CTextObj* body : m_bodyObjs) {
    if (AsObject(body).GetRect().PtInRect(CPoint(x, y))) return body;
  }
  return nullptr;
}

// The page takes the object over and frees it with its contents. Without a work form the page
// index told to the object is 0.
void CTablePage::AddBodyObj(CTextObj* object) {
  if (object == nullptr) return;
  m_bodyObjs.push_back(object);
  AsObject(object).SetPageIndex(m_workForm != nullptr ? m_workForm->GetPageIndex(this) : 0);
  AsObject(object).SetOwnerPage(this);
}

void CTablePage::RemoveAllBodyObjs(bool deleteThem) {
  while (!m_bodyObjs.empty()) {
    // With deleteThem false the page just forgets the pointers, and the caller has to own the
    // texts.
    if (deleteThem) delete &AsObject(m_bodyObjs.back());
    m_bodyObjs.pop_back();
  }
}

int CTablePage::SetWorkForm(CWorkForm* form) {
  // Looks the index up in the form; a caller who already knows it can use the other overload and
  // spare the search.
  const int index = form != nullptr ? form->GetPageIndex(this) : 0;
  SetWorkForm(form, index);
  return index;
}

void CTablePage::SetWorkForm(CWorkForm* form, int index) {
  m_workForm = form;
  // Keeps the index that was last handed to the contents.
  m_toldIndex = index;
  for (CTextObj* body : m_bodyObjs) {
    AsObject(body).SetPageIndex(index);
    AsObject(body).SetOwnerPage(this);
  }
  for (CBasicObj* object : m_objects) {
    object->SetPageIndex(index);
    object->SetOwnerPage(this);
  }
}

bool CTablePage::AddObject(CEditView* view, CBasicObj* object, bool keepIndex) {
  if (object == nullptr) return false;
  // An object already on the page counts as added and is left as it is, so it cannot be listed,
  // and later freed, twice.
  if (ContainsObj(object)) return true;
  // keepIndex is for an object that has to keep the number it already carries.
  if (!keepIndex) NumberNewTable(object);
  m_objects.push_back(object);
  // On a page without a form this step is left out; SetWorkForm tells the objects their page
  // later.
  if (m_workForm != nullptr) {
    object->SetPageIndex(m_workForm->GetPageIndex(this));
    object->SetOwnerPage(this);
  }
  object->SetParent(nullptr);
  if (view != nullptr) view->InvalidateObj(object, false);
  // An object with a wrap type pushes text aside, so the texts are laid out anew once it is in the
  // list.
  if (object->GetWrapType() != 0) InvalidateAll(view);
  MarkModified(view);
  return true;
}

void CTablePage::RemoveObject(CEditView* view, CBasicObj* object, bool deleteIt) {
  const auto it = std::find(m_objects.begin(), m_objects.end(), object);
  if (it != m_objects.end()) {
    // The view is told while the object still stands on the page.
    if (view != nullptr) view->InvalidateObj(object, false);
    m_objects.erase(it);
    // Runs after the erase, so that the text can close the gap, and before the delete, because the
    // object is still asked for its wrap type.
    if (object->GetWrapType() != 0) InvalidateAll(view);
    if (deleteIt) delete object;
  }
  MarkModified(view);
}

int CTablePage::RemoveChild(CEditView* view, CBasicObj* object, bool deleteIt) {
  const auto it = std::find(m_objects.begin(), m_objects.end(), object);
  // The position has to be taken before the removal, which ends the iterator's validity. It is -1
  // for an object the page does not list.
  const int index = it == m_objects.end() ? -1 : static_cast<int>(std::distance(m_objects.begin(), it));
  RemoveObject(view, object, deleteIt);
  return index;
}

void CTablePage::OffsetAllObjects(int dx, int dy) {
  for (CBasicObj* object : m_objects) object->OffsetRect(dx, dy);
}

// ---- columns ----

void CTablePage::LayoutColumns(CPellonData* document) {
  CWorkForm* form = m_workForm;
  if (form == nullptr) return;
  // Settings made through the automation interface are not checked as stored ones are: the sums are made wide
  // and the column count kept to what a page can hold.
  const int n = std::clamp(form->m_columnCount, 1, CWorkForm::kMaxPageColumns);
  const std::int64_t g = form->m_columnGap;
  const std::int64_t l = form->m_leftMargin, t = form->m_topMargin, r = form->m_rightMargin, b = form->m_bottomMargin;
  const CSize page = form->GetPageSize();
  auto narrow = [](std::int64_t value) {
    // Keeps the wide sums within four page extents either way, so that the cast to int cannot
    // overflow.
    return static_cast<int>(std::clamp<std::int64_t>(value, -CWorkForm::kMaxPageExtent * 4, CWorkForm::kMaxPageExtent * 4));
  };
  // What remains after margins and gaps is shared evenly. A page 2100 wide with margins of 200, a
  // gap of 100 and two columns gives (2100 - 100 - 400) / 2 = 800; the columns then start at 200
  // and 1100, and the second ends at 1900, the right margin. A remainder of the division stays
  // unused at the right.
  const int columnWidth = narrow((page.cx - (n - 1) * g - r - l) / n);
  // The text starts below the larger of top and head margin. On the form's first page it starts at
  // the missive header's height if that reaches at least as far down. The bottom edge likewise
  // uses the larger of bottom and foot margin.
  std::int64_t y0 = std::max<std::int64_t>(t, form->m_headMargin);
  if (form->GetPageIndex(this) == 0 && form->m_missiveHeaderHeight >= y0) y0 = form->m_missiveHeaderHeight;
  const int columnHeight = narrow(page.cy - std::max<std::int64_t>(b, form->m_footMargin) - y0);

  // The row line is taken from the form's first text object and given to the texts of this page
  // below, so that the columns match it. A form without text objects has none.
  if (form->GetMaxObjIndex() >= 0) {
    if (const CTextObj* first = form->FindTextObjByIndex(0)) {
      form->m_rowLine = BodyText().GetRowLine(*first);
      form->m_rowLineColor = BodyText().GetRowLineColor(*first);
    }
  } else {
    form->m_rowLine = 0;
    form->m_rowLineColor = 0;
  }

  for (int i = 0; i < n; ++i) {
    const int x = narrow(l + i * (columnWidth + g));
    const CRect column(x, narrow(y0), narrow(std::int64_t{x} + columnWidth), narrow(y0 + columnHeight));
    // A column that already has a text is refitted and keeps its rows; a missing one is made.
    if (CTextObj* body = GetBodyObj(i)) {
      BodyText().FitToColumn(*body, column);
      continue;
    }
    CTextObj* body = BodyText().MakeBodyText(document, column, this);
    if (body == nullptr) break;
    // The text has to be in the list before the form numbers it, because the form is given its
    // position there.
    m_bodyObjs.push_back(body);
    form->GiveNextBodyIndex(this, m_bodyObjs.size() - 1);
  }

  // Done for old and new texts alike, since a page may have moved within the form since the last
  // layout.
  const int index = form->GetPageIndex(this);
  for (CTextObj* body : m_bodyObjs) {
    CBasicObj& object = AsObject(body);
    object.SetPageIndex(index);
    object.SetOwnerPage(this);
    object.SetActive(nullptr, true);
    BodyText().SetRowLine(*body, form->m_rowLine, form->m_rowLineColor);
  }
}

void CTablePage::PassOverflowRows(CEditView* view, int nextIndex, std::vector<CTextRow*>& rows) {
  CWorkForm* form = m_workForm;
  if (form == nullptr) return;
  // No text follows yet, so a page is added first. The view does this when it shows this form;
  // otherwise the form does it alone.
  if (nextIndex > form->GetMaxObjIndex()) {
    if (view != nullptr && view->GetCurWorkForm() == form) {
      // Appending may move the view to the new page, so the page it showed is noted and set again.
      CTablePage* current = view->GetCurPage();
      view->AppendPage();
      if (current != nullptr) view->SetCurPage(current, 1);
    } else {
      form->AppendNumberedPage(form->GetDocument());
    }
  }
  // Looked up after the append, so a new page's first text is found. If there is still none, the
  // rows stay in the caller's list.
  if (CTextObj* next = form->FindTextObjByIndex(nextIndex)) BodyText().TakeRowsAtHead(*next, rows);
}

void CTablePage::InvalidateAll(CEditView* view) {
  for (CTextObj* body : m_bodyObjs) {
    // A text without rows has nothing to flow, so it is neither laid out nor repainted.
    if (BodyText().GetRowCount(*body) == 0) continue;
    BodyText().Relayout(*body, view);
    if (view != nullptr) view->InvalidateObj(&AsObject(body), false);
  }
  // Text frames among the page objects flow around others too. Their class is found by name; if it
  // is not registered, the objects are passed over.
  const platform::RuntimeClass* frameClass = platform::RuntimeClass::FromName("CTextFrame");
  for (CBasicObj* object : m_objects) {
    if (frameClass == nullptr || !object->IsKindOf(frameClass)) continue;
    if (CTextObj* frame = BodyText().AsTextObj(object)) BodyText().Relayout(*frame, view);
    if (view != nullptr) view->InvalidateObj(object, false);
  }
}

void CTablePage::RelayoutResizedBodyObjs(CEditView* view) {
  for (CTextObj* body : m_bodyObjs) {
    // Touches just the texts that report a pending layout, and lets the service keep the caret in
    // place.
    if (BodyText().NeedsLayout(*body)) BodyText().RelayoutKeepingCaret(view, *body);
  }
}

void CTablePage::DeleteRowAtMargin(CEditView* view, int x, int y) {
  if (CTextRow* row = RowAtMargin(view, x, y)) BodyText().DeleteRow(view, row);
}

CTextRow* CTablePage::RowAtMargin(CEditView*, int x, int y) const {
  for (const CTextObj* body : m_bodyObjs) {
    if (CTextRow* row = BodyText().RowAtMargin(*body, x, y)) return row;
  }
  return nullptr;
}

// ---- page number ----

void CTablePage::SetPageNumber(CEditView* view, int number, int style, int position, const std::string& total) {
  if (view == nullptr) return;
  // The old number goes before the checks, so a call with style 0 removes the page number.
  m_pageNumber.reset();
  m_pageNumberFrame.reset();
  if (style == 0 || m_workForm == nullptr) return;
  const CWorkForm& form = *m_workForm;
  const int l = form.m_leftMargin;
  const int r = form.m_pageWidth - form.m_rightMargin;
  const int h = form.m_headMargin;
  const int y1 = form.m_pageHeight - form.m_footMargin;
  int d = 0;
  // When the number stands at the bottom of the foot, the foot's height moves it further down;
  // otherwise d stays 0.
  if (form.m_pageNumAtFootBottom != 0 && form.GetPageFoot() != nullptr) d = form.GetPageFoot()->GetRect().Height();
  // m is the middle between the side margins and c the middle between head and foot margin. With l
  // = 200 and r = 1900, m is 1050, and position 4 spans 600 to 1500.
  const int m = l + (r - l) / 2;
  const int c = h + (y1 - h) / 2;
  // Position 8 alternates between the side edges: page 3 gets the right one (6), page 4 the left
  // one (7).
  if (position == 8) position = number % 2 != 0 ? 6 : 7;

  auto label = std::make_unique<PageNumberLabel>();
  // Alignment 0 goes with boxes that start at the left margin, 1 with centred ones and 2 with
  // boxes that end at the right margin.
  switch (position) {
    case 0: label->rect = CRect(l, h - 75, l + 450, h); label->alignment = 0; break;
    case 1: label->rect = CRect(m - 100, h - 75, m + 100, h); label->alignment = 1; break;
    case 2: label->rect = CRect(r - 450, h - 75, r, h); label->alignment = 2; break;
    case 3: label->rect = CRect(l, y1 + d, l + 900, y1 + d + 300); label->alignment = 0; break;
    case 4: label->rect = CRect(m - 450, y1 + d, m + 450, y1 + d + 300); label->alignment = 1; break;
    case 5: label->rect = CRect(r - 450, y1 + d, r, y1 + d + 450); label->alignment = 2; break;
    case 6: label->rect = CRect(r - 450, c - 112, r + 450, c + 112); label->alignment = 1; break;
    case 7: label->rect = CRect(l - 450, c - 112, l + 450, c + 112); label->alignment = 1; break;
    case 9:
      // Alternates like position 8, but at the foot: odd numbers are centred on the right margin,
      // even ones on the left.
      label->rect = number % 2 != 0 ? CRect(r - 450, y1 + d, r + 450, y1 + d + 450)
                                     : CRect(l - 450, y1 + d, l + 450, y1 + d + 450);
      label->alignment = 1;
      break;
    default: return;  // no place is defined for other positions
  }
  const bool hasTotal = !total.empty();
  std::string format;
  // Where there is a choice, the form with "%s" is used when a total was given. Style 3 has one
  // form, so number 3 without a total reads "3.".
  switch (style) {
    case 1: format = hasTotal ? "%d/%s" : "%d"; break;
    case 2: format = hasTotal ? "- %d/%s -" : "- %d -"; break;
    case 3: format = "%d.%s"; break;
    case 4: format = hasTotal ? "( %d/%s )" : "( %d )"; break;
    case 5: format = hasTotal ? Ansi("第 %d 页  共 %s 页") : LoadEditorString(IDS_PAGE_NUMBER); break;
    case 6: format = hasTotal ? Ansi("·%d/%s·") : Ansi("·%d·"); break;
    default: format = "%d"; break;
  }
  label->text = FormatNumber(format, number, total);
  // The number is shown by a text frame of its own (no border, no fill) with the label's alignment.
  m_pageNumberFrame.reset(BodyText().MakePageNumberFrame(view, this, *label));
  // Kept after the frame has been built from it; both are dropped together at the next call.
  m_pageNumber = std::move(label);
}

// ---- painting ----

bool CTablePage::IsPrintingOrPreview(CEditView* view, CDC* dc) const {
  return dc->IsPrinting() || (view != nullptr && view->m_printPreview != 0);
}

void CTablePage::DrawPaper(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr || dc->IsPrinting() || m_workForm == nullptr) return;
  const CWorkForm& form = *m_workForm;
  // Painting below is relative to the page's corner. The opposite shift at the end undoes this
  // one, so a return added in between would leave the origin moved.
  dc->OffsetViewportOrg(m_rect.left, m_rect.top);
  CRect area(0, 0, form.m_pageWidth, form.m_pageHeight);
  view->MMToPixelRect(area);
  CBasicObj* background = form.GetBackgroundObj();
  // A background picture with a bitmap covers the page, so the ground colour is not painted under
  // it.
  const bool backgroundBitmap = background != nullptr && InstalledService<PictureObjectService>::Get().HasBitmap(*background);
  const bool preview = view->m_printPreview != 0;
  const bool current = view->GetCurPage() == this;
  if (preview) {
    const COLORREF fill = view->m_printBackgrounds && !backgroundBitmap ? form.m_groundColor : 0xFFFFFF;
    dc->FillSolidRect(area, fill);
    // In the preview the current page gets a thicker blue frame and the others a thin black one.
    // The null brush keeps the rectangle from painting over the fill.
    const platform::Pen old = dc->SelectObject(current ? platform::Pen(platform::PS_SOLID, 2, 0xA00000)
                                                       : platform::Pen(platform::PS_SOLID, 1, 0));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
    dc->Rectangle(area);
    dc->SelectObject(oldBrush);
    dc->SelectObject(old);
  } else if (!backgroundBitmap) {
    const platform::Brush old = dc->SelectObject(platform::Brush::Solid(form.m_groundColor));
    dc->Rectangle(area);
    dc->SelectObject(old);
  }
  if (background != nullptr && (!preview || view->m_printBackgrounds)) {
    // The background belongs to the form, so it is stretched to the full page before it is drawn.
    // The frame is drawn again afterwards because the picture covers it.
    background->SetRectRaw(0, 0, form.m_pageWidth, form.m_pageHeight);
    background->Draw(view, dc);
    const platform::Brush old = dc->SelectObject(platform::Brush::Null());
    dc->Rectangle(area);
    dc->SelectObject(old);
  }
  DrawWatermark(view, dc);
  const COLORREF shadow = preview && current ? 0xA00000 : 0;
  DrawShadowEdge(dc, area, shadow);

  const bool anyMargin = form.m_leftMargin != 0 || form.m_topMargin != 0 || form.m_rightMargin != 0 ||
                         form.m_bottomMargin != 0;
  if (anyMargin && form.m_showPageMargin != 0) {
    const CRect p = form.GetPrintableRect();
    const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, 0xC0C0C0));
    // Two strokes of 60 units at each corner of the printable area, pointing outwards. For a
    // corner at (200, 300) the top left mark runs (140, 300), (200, 300), (200, 240).
    const CPoint marks[4][3] = {
        {{p.left - 60, p.top}, {p.left, p.top}, {p.left, p.top - 60}},
        {{p.right + 60, p.top}, {p.right, p.top}, {p.right, p.top - 60}},
        {{p.left - 60, p.bottom}, {p.left, p.bottom}, {p.left, p.bottom + 60}},
        {{p.right + 60, p.bottom}, {p.right, p.bottom}, {p.right, p.bottom + 60}},
    };
    for (const auto& mark : marks) {
      CPoint points[3] = {mark[0], mark[1], mark[2]};
      for (CPoint& point : points) view->MMToPixelPt(point);
      dc->Polyline(points, 3);
    }
    dc->SelectObject(old);
  }
  dc->OffsetViewportOrg(-m_rect.left, -m_rect.top);
}

void CTablePage::DrawWatermark(CEditView* view, CDC* dc) {
  if (m_workForm == nullptr || m_workForm->m_watermark.empty()) return;
  const CWorkForm& form = *m_workForm;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const COLORREF oldColor = dc->SetTextColor(form.m_watermarkColor);
  // Divides by ten and rounds to the nearest: 485 gives 49.
  int height = (form.m_watermarkSize + 5) / 10;
  view->MMToPixel(height);
  std::string face = form.m_watermarkFont;
  std::string_view probe = face;
  // A leading '@' is skipped so that the first character of the name itself decides the character
  // set.
  if (!probe.empty() && probe.front() == '@') probe.remove_prefix(1);
  // A name that starts with a printable ASCII character gets the default character set, another
  // one gets 134.
  const bool asciiName = !probe.empty() && static_cast<unsigned char>(probe.front()) > 0x20 &&
                         static_cast<unsigned char>(probe.front()) < 0x7F;
  // The angle is in tenths of a degree, so 450 slants the text upwards at 45 degrees.
  const int escapement = form.m_watermarkHorizontal != 0 ? 0 : 450;
  const platform::Font font = platform::Font::Create(height, 0, escapement, escapement, platform::FW_NORMAL, false,
                                                     false, false, asciiName ? platform::DEFAULT_CHARSET : 134, face);
  const platform::Font oldFont = dc->SelectObject(font);
  const CSize extent = dc->GetTextExtent(form.m_watermark);
  CRect area(0, 0, form.m_pageWidth, form.m_pageHeight);
  view->MMToPixelRect(area);
  const int w = area.Width();
  const int h = area.Height();
  if (form.m_watermarkHorizontal != 0) {
    dc->TextOut(w / 2 - extent.cx / 2, h / 2 - extent.cy / 2, form.m_watermark);
  } else {
    // 1414 / 2000 is the sine of 45 degrees, so the product is the height that the slanted text
    // climbs. For an extent of 1000 by 100 that is 707, v is 50 - 353 = -303, and the text starts
    // 424 left of and 303 below the centre, from where it rises to the right.
    const int v = extent.cy / 2 - platform::MulDiv(extent.cx, 1414, 2000) / 2;
    dc->TextOut(w / 2 - (extent.cx + v / 2) / 2, h / 2 - v, form.m_watermark);
  }
  // The drawing settings are put back, because the caller goes on painting with the same context.
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
}

void CTablePage::DrawBackground(CEditView* view, CDC* dc) {
  // The watermark hangs on this switch too, since it is drawn at the end of this method.
  if (view == nullptr || !view->m_printBackgrounds || m_workForm == nullptr) return;
  const CWorkForm& form = *m_workForm;
  CRect area(0, 0, form.m_pageWidth, form.m_pageHeight);
  view->MMToPixelRect(area);
  CBasicObj* background = form.GetBackgroundObj();
  const bool backgroundBitmap = background != nullptr && InstalledService<PictureObjectService>::Get().HasBitmap(*background);
  if (!backgroundBitmap) dc->FillSolidRect(area, form.m_groundColor);
  if (background != nullptr) {
    background->SetRectRaw(0, 0, form.m_pageWidth, form.m_pageHeight);
    background->Draw(view, dc);
  }
  DrawWatermark(view, dc);
}

void CTablePage::DrawLayer(CEditView* view, CDC* dc, bool aboveText) {
  // The restriction to chosen objects counts for printing and preview; normal editing shows the
  // whole layer.
  const bool onlyChosen = view->m_printSelectionOnly && IsPrintingOrPreview(view, dc);
  const auto& printList = view->m_printList;
  for (CBasicObj* object : m_objects) {
    if (object->IsAboveText() != aboveText) continue;
    if (onlyChosen) {
      const bool listed = std::find(printList.begin(), printList.end(), object) != printList.end();
      // A selection in the view or an entry in the print list is enough, and a chosen object is
      // drawn without the visibility test.
      if (view->IsSelected(object) || listed) object->Draw(view, dc);
    } else if (object->IsVisibleInDC(view, dc)) {
      object->Draw(view, dc);
    }
  }
}

void CTablePage::DrawBelowTextLayer(CEditView* view, CDC* dc) {
  // When just chosen objects are wanted, head, foot and page number are left out as well.
  const bool onlyChosen = view->m_printSelectionOnly && IsPrintingOrPreview(view, dc);
  if (!onlyChosen && m_workForm != nullptr) {
    for (CBasicObj* band : {m_workForm->GetPageFoot(), m_workForm->GetPageHead()}) {
      if (band == nullptr) continue;
      // Head and foot are shared by the form's pages, so they are told which page they stand on
      // before they draw.
      band->SetPage(view, this);
      band->Draw(view, dc);
    }
    DrawPageNumber(view, dc);
  }
  DrawLayer(view, dc, false);
}

void CTablePage::DrawBodyText(CEditView* view, CDC* dc) {
  for (CTextObj* body : m_bodyObjs) AsObject(body).Draw(view, dc);
}

void CTablePage::DrawAboveTextLayer(CEditView* view, CDC* dc) { DrawLayer(view, dc, true); }

void CTablePage::DrawPageNumber(CEditView* view, CDC* dc) {
  if (m_pageNumberFrame) m_pageNumberFrame->Draw(view, dc);
}

void CTablePage::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr || m_workForm == nullptr) return;
  const bool printing = dc->IsPrinting();
  // Tiled printing takes over before the context's state is saved, so there is nothing to restore
  // on this way out.
  if (printing && view->m_tiledPrinting) {
    DrawTiled(view, dc);
    return;
  }
  const int saved = dc->SaveDC();
  // On the screen the page lies at its place in the view; in print it starts at the context's
  // origin.
  if (!printing) dc->OffsetViewportOrg(m_rect.left, m_rect.top);
  if (printing && view->m_mirrorPrinting) {
    // The mirrored way leaves early and has to restore the saved state itself.
    DrawMirrored(view, dc, MirrorZoom(view->m_zoom));
    dc->RestoreDC(saved);
    return;
  }
  if (!printing) {
    // On the screen, objects reaching past the paper are cut off at its edge. The background is
    // drawn here for print alone; on the screen DrawPaper paints it.
    CRect area(0, 0, m_workForm->m_pageWidth, m_workForm->m_pageHeight);
    view->MMToPixelRect(area);
    dc->IntersectClipRect(area);
  } else {
    DrawBackground(view, dc);
  }
  // The order makes the layers: what is drawn later covers what came before.
  DrawBelowTextLayer(view, dc);
  DrawBodyText(view, dc);
  DrawAboveTextLayer(view, dc);
  dc->RestoreDC(saved);
}

std::unique_ptr<CDibmap> CTablePage::RenderToBitmap(CEditView* view, int zoom, bool mirror, bool printing) {
  if (view == nullptr || m_workForm == nullptr) return nullptr;
  // The view's scale is borrowed for the picture. The four values are put back at the end, also
  // when no bitmap could be made, so the paths between must not return early.
  const int oldZoom = view->m_zoom;
  const int oldDpiX = view->m_dpiX;
  const int oldDpiY = view->m_dpiY;
  const bool oldBackgrounds = view->m_printBackgrounds;
  view->m_zoom = zoom;
  view->m_dpiX = platform::kScreenDpi;
  view->m_dpiY = platform::kScreenDpi;
  // DrawBackground would otherwise skip the ground colour, picture and watermark.
  view->m_printBackgrounds = true;
  CSize size(m_workForm->m_pageWidth, m_workForm->m_pageHeight);
  view->MMToPixelPt(size);
  std::unique_ptr<CDibmap> bitmap;
  // Allows up to 400 million pixels, 20000 by 20000 for example. The product is taken as long long
  // because it could exceed an int.
  if (size.cx > 0 && size.cy > 0 && static_cast<long long>(size.cx) * size.cy <= 400LL * 1000 * 1000) {
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    if (!image.isNull()) {
      // A new QImage has undefined pixels, so it is filled before drawing.
      image.fill(Qt::white);
      {
        // The inner block ends the device context, and with it the painting, before the image is
        // read below.
        platform::DeviceContext dc(image);
        dc.SetPrinting(printing);
        DrawBackground(view, &dc);
        DrawBelowTextLayer(view, &dc);
        DrawBodyText(view, &dc);
        DrawAboveTextLayer(view, &dc);
      }
      bitmap = std::make_unique<CDibmap>();
      if (!bitmap->SetImage(mirror ? image.mirrored(true, false) : image)) bitmap.reset();
    }
  }
  view->m_zoom = oldZoom;
  view->m_dpiX = oldDpiX;
  view->m_dpiY = oldDpiY;
  view->m_printBackgrounds = oldBackgrounds;
  return bitmap;
}

void CTablePage::Invalidate(CEditView* view, bool) {
  if (view == nullptr) return;
  CRect r = m_rect;
  view->OffsetRectByOrigin(r);
  // The border around the page is 50 page units but at least 10 pixels: if 50 units come to 4
  // pixels at a small zoom, 10 are used.
  int margin = 50;
  view->MMToPixel(margin);
  margin = std::max(margin, 10);
  r.InflateRect(margin, margin);
  view->m_repaintPending = true;
  view->InvalidateWindowRect(r, false);
}

void CTablePage::RecalcFormulas(CEditView* view, CBasicObj* changedCell) {
  for (CBasicObj* object : m_objects) {
    // An object recalculates before it refreshes, and both steps finish before the next object in
    // the list has its turn.
    object->RecalcFormulas(view, changedCell);
    object->RefreshData(view, changedCell);
  }
}

// ---- mouse ----

CPoint CTablePage::ToPagePoint(CEditView* view, int x, int y) const {
  // The page's corner is in pixels, so it is subtracted before the conversion to page units.
  CPoint point(x - m_rect.left, y - m_rect.top);
  view->PixelToMMPt(point);
  return point;
}

void CTablePage::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr) return;
  const CPoint point = ToPagePoint(view, x, y);
  // A press beside a body-text row deletes that row first; the current tool still receives the
  // press afterwards.
  DeleteRowAtMargin(view, point.x, point.y);
  // The switch has to come before the tool is fetched, so that this press already goes to the
  // select tool.
  if (view->m_resetToSelectTool) view->SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  if (CDrawTool* tool = view->GetCurTool()) tool->OnLButtonDown(view, flags, point);
}

void CTablePage::OnRButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr) return;
  if (CDrawTool* tool = view->GetCurTool()) tool->OnRButtonDown(view, flags, ToPagePoint(view, x, y));
}

void CTablePage::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr) return;
  if (CDrawTool* tool = view->GetCurTool()) tool->OnLButtonUp(view, flags, ToPagePoint(view, x, y));
}

void CTablePage::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr) return;
  CDrawTool* tool = view->GetCurTool();
  if (tool == nullptr) return;
  const CPoint point = ToPagePoint(view, x, y);
  // The tool goes first because it may set a cursor of its own, which the row margin's then
  // replaces.
  tool->OnMouseMove(view, flags, point);
  // Beside a body-text row the pointer shows that the row can be taken (see DeleteRowAtMargin).
  if (IsInRowMargin(view, point.x, point.y)) ToolState().cursor = kToolCursorRowMargin;
}

void CTablePage::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (view == nullptr) return;
  if (CDrawTool* tool = view->GetCurTool()) tool->OnLButtonDblClk(view, flags, ToPagePoint(view, x, y));
}

CBasicObj* CTablePage::ObjFromPoint(CEditView* view, CPoint point) {
  // A rectangle of one unit stands for the point, because the objects test against rectangles.
  const CRect probe(point.x, point.y, point.x + 1, point.y + 1);
  for (CBasicObj* object : m_objects) {
    if (object->IsAboveText() && object->IntersectsRect(view, &probe)) return object;
  }
  // Objects below the text are normally hidden from the pointer and need the Alt key; with AltSel
  // set to 0 they are reached without it. Head and foot come last, when no page object was hit.
  const int altSel = platform::ApplicationProfile().GetProfileInt("Settings", "AltSel", 1);
  if (altSel == 0 || IsAltKeyDown()) {
    for (CBasicObj* object : m_objects) {
      if (!object->IsAboveText() && object->IntersectsRect(view, &probe)) return object;
    }
  }
  if (m_workForm != nullptr) {
    for (CBasicObj* band : {m_workForm->GetPageHead(), m_workForm->GetPageFoot()}) {
      if (band != nullptr && band->IntersectsRect(view, &probe)) return band;
    }
  }
  return nullptr;
}

CBasicObj* CTablePage::GetRowAtPoint(CEditView* view, CPoint point) { return ObjFromPoint(view, point); }

// ---- names and fields ----

void CTablePage::NameUnnamedObjects(int* counter) {
  for (CBasicObj* object : m_objects) {
    // Named objects count too, so the number tells the position. With the counter at 4 and two
    // objects of which the second has no name, that one becomes "Obj6". The caller's counter can
    // run on over several pages.
    ++*counter;
    if (object->GetObjName().empty()) object->SetObjName("Obj" + std::to_string(*counter));
  }
}

void CTablePage::PrefixObjectNames(int page) {
  for (CBasicObj* object : m_objects) {
    std::string name = object->GetObjName();
    // Strips old page prefixes from high to low: starting with "Page1" would turn "Page12Name"
    // into "2Name". For page 3 the result is "Page3Name". The text is removed wherever it stands
    // in the name.
    for (int n = 1000; n >= 0; --n) ReplaceAll(name, "Page" + std::to_string(n), "");
    object->SetObjName("Page" + std::to_string(page) + name);
  }
}

void CTablePage::SetFieldValue(CEditView* view, const std::string& name, const std::string& value) {
  if (name.empty()) return;
  for (CBasicObj* object : m_objects) object->SetFieldValue(view, name, value);
  for (CTextObj* body : m_bodyObjs) AsObject(body).SetFieldValue(view, name, value);
}

void CTablePage::SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) {
  for (CBasicObj* object : m_objects) object->SetObjProperty(property, objName, value);
  for (CTextObj* body : m_bodyObjs) AsObject(body).SetObjProperty(property, objName, value);
}

void CTablePage::FillReportData(CEditView* view) {
  for (CBasicObj* object : m_objects) object->FillReportData(view);
  for (CTextObj* body : m_bodyObjs) AsObject(body).FillReportData(view);
}

void CTablePage::ExportFieldValues(CXmlDoc* xml) {
  // Page objects come before body texts, which fixes the order of the exported values.
  for (CBasicObj* object : m_objects) object->ExportFieldValues(xml);
  for (CTextObj* body : m_bodyObjs) AsObject(body).ExportFieldValues(xml);
}

void CTablePage::UpdateDBValue(CEditView* view) {
  for (CBasicObj* object : m_objects) object->UpdateDBValue(view);
  for (CTextObj* body : m_bodyObjs) AsObject(body).UpdateDBValue(view);
}

void CTablePage::LoadRecordValue(CEditView* view) {
  for (CBasicObj* object : m_objects) object->LoadRecordValue(view);
  for (CTextObj* body : m_bodyObjs) AsObject(body).LoadRecordValue(view);
}

void CTablePage::SaveFieldToProfile(const std::string& name) {
  for (CBasicObj* object : m_objects) object->SaveFieldToProfile(name);
  for (CTextObj* body : m_bodyObjs) AsObject(body).SaveFieldToProfile(name);
}

void CTablePage::LoadFieldFromProfile(CEditView* view) {
  for (CBasicObj* object : m_objects) object->LoadFieldFromProfile(view);
  for (CTextObj* body : m_bodyObjs) AsObject(body).LoadFieldFromProfile(view);
}

void CTablePage::CollectCellVars(CStringArray* names) {
  for (CBasicObj* object : m_objects) object->CollectCellVars(names);
  for (CTextObj* body : m_bodyObjs) AsObject(body).CollectCellVars(names);
}

std::string CTablePage::GetFieldValue(const std::string& name) {
  for (CBasicObj* object : m_objects) {
    std::string value = object->GetFieldValue(name);
    // The first value that is not empty wins, with page objects asked before body texts. A field
    // that exists but is empty looks the same as a missing one.
    if (!value.empty()) return value;
  }
  for (CTextObj* body : m_bodyObjs) {
    std::string value = AsObject(body).GetFieldValue(name);
    if (!value.empty()) return value;
  }
  return {};
}

CBasicObj* CTablePage::FindObjByName(const std::string& name) {
  if (name.empty()) return nullptr;
  for (CBasicObj* object : m_objects) {
    // An object's own name is compared, letter case aside, before the search goes inside it, so an
    // outer object wins over its contents. Body texts are just searched inside.
    if (platform::EqualsNoCase(object->GetObjName(), name)) return object;
    if (CBasicObj* found = object->FindObjByName(name)) return found;
  }
  for (CTextObj* body : m_bodyObjs) {
    if (CBasicObj* found = AsObject(body).FindObjByName(name)) return found;
  }
  return nullptr;
}

void CTablePage::CollectObjsByName(const std::string& name, CObArray& objects) {
  if (name.empty()) return;
  // Unlike FindObjByName, the page compares no names here; the objects add themselves and their
  // contents.
  for (CBasicObj* object : m_objects) object->CollectObjsByName(name, objects);
  for (CTextObj* body : m_bodyObjs) AsObject(body).CollectObjsByName(name, objects);
}

// ---- XML and HTML ----

void CTablePage::WriteXml(std::string& out, int indent) {
  const std::string t = MakeTabs(indent);
  out += t + "<Page>\r\n";
  out += t + "\t<ObjArray>\r\n";
  // The objects stand two levels deeper than the page. Body texts are not written here.
  for (CBasicObj* object : m_objects) object->WriteXml(out, indent + 2);
  out += t + "\t</ObjArray>\r\n";
  out += t + "</Page>\r\n";
}

std::string CTablePage::GetHtml(int x, int y, int depth) {
  std::string html;
  // Page objects come first in the markup and body texts after them, both one level deeper than
  // the page.
  for (CBasicObj* object : m_objects) html += object->GetHtml(x, y, depth + 1);
  for (CTextObj* body : m_bodyObjs) html += AsObject(body).GetHtml(x, y, depth + 1);
  return html;
}

}  // namespace pellon
