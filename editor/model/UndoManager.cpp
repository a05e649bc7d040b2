/*
 * Keeps undo and redo lists of records, each of which changes the document back when applied and
 * files an opposite record meanwhile. File sorts records by mode: 0 goes to the redo list, 2 is a
 * fresh edit, and other values go to the undo list without disturbing redo. Records filed between
 * BeginStep and EndStep become one step. State numbers run alongside the lists, so that undoing or
 * redoing to the state last stored clears the document's modified flag. Field snapshots let a
 * record hold an object's earlier contents, and CheckOwnership tests that records and document
 * agree on who owns what.
 */
#include "editor/model/UndoManager.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <typeinfo>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"
#include "platform/archive/RuntimeClass.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kMaxUndoTimes = "MaxUndoTimes";

}  // namespace

// ---- the record base ----

CUndoRecord::CUndoRecord(Kind kind, CUndoManager* manager) : m_manager(manager), m_kind(kind) {
  // The flag and count are taken when the record is made, which should be before the edit changes
  // them: File uses them to tell whether the edit started from the stored state.
  m_view = manager != nullptr ? manager->GetView() : nullptr;
  if (m_view != nullptr && m_view->GetDocument() != nullptr) {
    m_modified = m_view->GetDocument()->IsModified();
    m_unmodifiedCount = m_view->GetDocument()->GetUnmodifiedCount();
  }
  if (manager != nullptr) m_state = manager->GetState();
}

void CUndoRecord::AddObj(CBasicObj* object) {
  if (object != nullptr) m_objects.push_back(object);
}

// A contained object is found again through its parent, a top-level one through its page index, so
// the index is set only when there is no parent.
void CUndoRecord::TakePlaceOf(const CBasicObj* object) {
  if (object == nullptr) return;
  m_container = object->GetParent();
  if (m_container == nullptr) m_pageIndex = object->GetPageIndex();
}

// Brings the view to the place the record concerns: clears the selection, then shows the page or
// opens the chain of containers, and selects the recorded objects. A record without a view has
// nothing to prepare and succeeds.
bool CUndoRecord::PrepareView() {
  if (m_view == nullptr) return true;
  m_view->SelectObj(nullptr, false);
  if (m_container == nullptr) {
    if (CWorkForm* form = m_view->GetCurWorkForm()) {
      if (CTablePage* page = form->GetPage(m_pageIndex)) m_view->SetCurPage(page, 0);
    }
    for (CBasicObj* object : m_objects) m_view->SelectObj(object, true);
    return true;
  }
  // Inside a container: let each parent make its child current, then select the outermost object.
  CBasicObj* child = m_container;
  CBasicObj* outer = m_container;
  for (CBasicObj* parent = child->GetParent(); parent != nullptr; child = parent, parent = parent->GetParent()) {
    // For an object in a cell of a table, the container is the cell: the table makes that cell
    // current and ends up as the outermost object.
    parent->SelectCell(m_view, child);
    outer = parent;
  }
  m_view->SelectObj(outer, false);
  m_view->InvalidateObj(outer, true);
  // The recorded objects become the container's selection again (a table's cells are its cell selection's,
  // which the table records look after).
  for (CBasicObj* object : m_objects) {
    if (object != nullptr && !object->IsCell() && object->GetParent() == m_container) {
      m_container->SelectChild(m_view, object, true);
    }
  }
  return true;
}

void CUndoRecord::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>&) const {
  named.insert(named.end(), m_objects.begin(), m_objects.end());
  if (m_container != nullptr) named.push_back(m_container);
}

// ---- field snapshots ----

void CollectOwnedTree(const CBasicObj* object, bool withText, std::vector<CBasicObj*>& out) {
  if (object == nullptr) return;
  std::vector<CBasicObj*> owned;
  object->CollectOwnedObjects(owned, withText);
  for (CBasicObj* child : owned) {
    if (child == nullptr) continue;
    out.push_back(child);
    CollectOwnedTree(child, withText, out);
  }
}

CFieldSnapshot::~CFieldSnapshot() { delete m_copy; }

// Entry 0 is the object itself and the rest are the objects it owns. Only m_copy is deleted by the
// snapshot; the other copies belong to it, so the entries must be cleared whenever it goes.
bool CFieldSnapshot::Capture(CBasicObj* object) {
  delete m_copy;
  m_copy = nullptr;
  m_entries.clear();
  if (object == nullptr) return false;
  try {
    m_copy = object->CloneForRecord();
    if (m_copy == nullptr) return false;
    m_entries.push_back({object, m_copy, object->GetObjName()});
    // A copy holds copies of what its original owns, in the same order: pair them.
    std::vector<CBasicObj*> originals;
    std::vector<CBasicObj*> copies;
    CollectOwnedTree(object, false, originals);
    CollectOwnedTree(m_copy, false, copies);
    if (originals.size() != copies.size()) return true;  // only the object's own fields then
    for (size_t i = 0; i < originals.size(); ++i) {
      // One pair of different types means the lists are out of step, so all pairs but the first
      // are dropped. The capture still counts as successful.
      if (typeid(*originals[i]) != typeid(*copies[i])) {
        m_entries.resize(1);
        return true;
      }
      m_entries.push_back({originals[i], copies[i], originals[i]->GetObjName()});
    }
  } catch (const std::bad_alloc&) {
    delete m_copy;
    m_copy = nullptr;
    m_entries.clear();
    return false;
  }
  return true;
}

void CFieldSnapshot::Restore(CEditView* view) const {
  if (m_entries.empty()) return;
  // Only objects the object owns now are touched (by the order of the lists, all of them).
  std::vector<CBasicObj*> present;
  CollectOwnedTree(m_entries.front().object, false, present);
  const std::set<const CBasicObj*> owned(present.begin(), present.end());
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    // Membership is tested by address alone, so an object that has since gone is skipped without
    // being touched. Entry 0 is not tested and must still exist.
    if (i > 0 && owned.count(entry.object) == 0) continue;
    // Invalidated before the copy and again at the end, since the object may cover a different
    // area afterwards.
    if (i == 0 && view != nullptr) view->InvalidateObj(entry.object, true);
    entry.object->CopyFrom(entry.copy);
    if (entry.object->GetObjName() != entry.name) entry.object->SetObjName(entry.name);
  }
  if (view != nullptr) view->InvalidateObj(m_entries.front().object, true);
}

void CFieldSnapshot::ListObjects(std::vector<CBasicObj*>& named) const {
  for (const Entry& entry : m_entries) named.push_back(entry.object);
}

int CUndoRecord::PageCountOf(CEditView* view) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  return form != nullptr ? form->GetPageCount() : 0;
}

// With 2 pages and index 4, three pages are appended and the last is returned. A failed append
// gives null but leaves the pages added so far.
CTablePage* CUndoRecord::PageAtAppending(CEditView* view, int index) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr || index < 0) return nullptr;
  while (form->GetPageCount() <= index) {
    if (view->AppendPage() == nullptr) return nullptr;
  }
  return form->GetPage(index);
}

void CUndoRecord::Repaint(CEditView* view, CBasicObj* object) {
  if (view != nullptr && object != nullptr) view->InvalidateObj(object, true);
}

// The caller takes pagesBefore from PageCountOf before it changes anything.
void CUndoRecord::ReapplyZoomIfPagesChanged(CEditView* view, int pagesBefore) {
  if (view != nullptr && PageCountOf(view) != pagesBefore) view->SetZoomMode(view->m_zoomMode, view->m_zoom);
}

// ---- the manager ----

CUndoManager::CUndoManager() {
  SetDepth(platform::ApplicationProfile().GetProfileInt(kSettings, kMaxUndoTimes, kDefaultDepth));
}

CUndoManager::~CUndoManager() {
  // The depth is written back only when the profile holds another (writing the file is slow: every work form
  // shown has a manager, and opening a document closes them all).
  auto& profile = platform::ApplicationProfile();
  // The default is deliberately a different number: with a depth of 20 and no stored entry the
  // read gives 19, so the depth is written.
  if (profile.GetProfileInt(kSettings, kMaxUndoTimes, m_depth - 1) != m_depth) {
    profile.WriteProfileInt(kSettings, kMaxUndoTimes, m_depth);
  }
  ClearUndoList();
  ClearRedoList();
}

// Lowering the depth drops the oldest records at once. A depth of 0 or less keeps none.
void CUndoManager::SetDepth(int depth) {
  m_depth = depth;
  Trim(m_undo);
  Trim(m_redo);
}

void CUndoManager::Trim(std::deque<std::unique_ptr<CUndoRecord>>& list) {
  while (!list.empty() && static_cast<int>(list.size()) > m_depth) list.pop_front();
}

// Takes ownership of the record. Trim may destroy it before the call returns if the depth is 0, so
// the pointer must not be used afterwards.
bool CUndoManager::AddToUndoList(CUndoRecord* record) {
  if (record == nullptr) return false;
  record->m_inUndoList = 1;
  m_undo.emplace_back(record);
  Trim(m_undo);
  return true;
}

bool CUndoManager::AddToRedoList(CUndoRecord* record) {
  if (record == nullptr) return false;
  record->m_inUndoList = 0;
  m_redo.emplace_back(record);
  Trim(m_redo);
  return true;
}

void CUndoManager::ClearUndoList() {
  while (!m_undo.empty()) m_undo.pop_back();
}

void CUndoManager::ClearRedoList() {
  while (!m_redo.empty()) m_redo.pop_back();
}

// Looks for a save since the last look, which shows as a changed unmodified count. If the document
// is still unmodified, the present state is the stored one. It must run before m_state changes, or
// the wrong state would be marked.
void CUndoManager::NoteStoredState() {
  const CPellonData* document = m_view != nullptr ? m_view->GetDocument() : nullptr;
  if (document == nullptr || (m_looked && document->GetUnmodifiedCount() == m_seenUnmodified)) return;
  m_looked = true;
  m_seenUnmodified = document->GetUnmodifiedCount();
  if (!document->IsModified()) m_storedState = m_state;
}

void CUndoManager::File(std::unique_ptr<CUndoRecord> record, int mode) {
  // While paused, the record is destroyed here and no list or state changes.
  if (m_paused > 0) return;
  if (mode == 2) ++m_editCount;
  // Parts of an open step only wait here; states and lists change when EndStep files the whole.
  if (m_stepDepth > 0) {
    m_stepParts.push_back(std::move(record));
    return;
  }
  if (mode == 0) {
    AddToRedoList(record.release());
    return;
  }
  if (mode == 2) {
    // An edit: the record gives back the state before it (its m_state), and the document is in a new one.
    NoteStoredState();
    record->m_state = m_state;
    // A record made while the document was unmodified, with no save since, starts from the stored state.
    const CPellonData* document = m_view != nullptr ? m_view->GetDocument() : nullptr;
    // This catches a save followed by an edit that set the modified flag before filing:
    // NoteStoredState then finds the document modified and cannot mark the state itself.
    if (document != nullptr && record->GetModified() == 0 &&
        record->m_unmodifiedCount == document->GetUnmodifiedCount()) {
      m_storedState = m_state;
    }
    // If the state was 4 and the next number is 9, the record holds 4 and the document is now in
    // 9. Numbers are not reused, so a new edit after an undo cannot be mistaken for a state that
    // was stored.
    m_state = m_nextState++;
  }
  AddToUndoList(record.release());
  // Only a new edit makes the redo records obsolete; a record filed by a redo leaves the rest of
  // that list usable.
  if (mode == 2) ClearRedoList();
}

void CUndoManager::ApplyNewest(std::deque<std::unique_ptr<CUndoRecord>>& list) {
  if (list.empty()) return;
  // The record leaves its list before it is applied, because applying files and trims records.
  std::unique_ptr<CUndoRecord> record = std::move(list.back());
  list.pop_back();
  NoteStoredState();
  bool applied = false;
  {
    struct Applying {
      int& depth;
      explicit Applying(int& d) : depth(d) { ++depth; }
      ~Applying() { --depth; }
    } applying(m_applying);
    // The opposite records the record files while it applies give back the present state.
    applied = record->Apply(this);
  }
  // Set only after Apply, so that opposite records made during it pick up the state being left.
  // Going from 9 back to 4, the redo record carries 9.
  if (applied) m_state = record->m_state;
  // The document is unmodified exactly in the state last stored. A record that failed leaves the flag it saw.
  if (m_view != nullptr && m_view->GetDocument() != nullptr) {
    CPellonData* document = m_view->GetDocument();
    document->SetModified(applied ? (m_state == m_storedState ? 0 : 1) : record->GetModified());
    // Read again after SetModified, so that a count changed by that call is not later taken for a
    // save.
    m_seenUnmodified = document->GetUnmodifiedCount();
  }
  record.reset();
  // The remaining records expect a document that the failed one did not produce, so neither list
  // can be used further.
  if (!applied) {
    ClearUndoList();
    ClearRedoList();
  }
}

void CUndoManager::BeginStep() { ++m_stepDepth; }

void CUndoManager::EndStep(int mode) {
  // Steps nest, and only the outermost end files anything. An end without a begin is ignored.
  if (m_stepDepth == 0 || --m_stepDepth > 0) return;
  std::vector<std::unique_ptr<CUndoRecord>> parts;
  parts.swap(m_stepParts);
  if (parts.empty()) return;
  if (parts.size() == 1) {
    File(std::move(parts.front()), mode);
    return;
  }
  auto step = std::make_unique<CUndoStep>(this);
  // Parts never pass through AddToUndoList or AddToRedoList, so their list mark is set here.
  for (auto& part : parts) part->m_inUndoList = mode != 0 ? 1 : 0;
  step->m_parts = std::move(parts);
  File(std::move(step), mode);
}

// Makes the newest records undo together. For records with states 3, 4 and 5 and a count of 2, the
// step takes state 4 and the record with 3 stays separate. Nothing happens inside an open step or
// when there are too few records.
void CUndoManager::JoinNewestUndo(int count) {
  if (count < 2 || m_stepDepth != 0 || static_cast<int>(m_undo.size()) < count) return;
  auto step = std::make_unique<CUndoStep>(this);
  const auto first = m_undo.end() - count;
  step->m_state = (*first)->m_state;  // the state before the oldest of them
  for (auto it = first; it != m_undo.end(); ++it) step->m_parts.push_back(std::move(*it));
  m_undo.erase(first, m_undo.end());
  step->m_inUndoList = 1;
  m_undo.push_back(std::move(step));
}

void CUndoStep::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  for (const auto& part : m_parts) part->ListObjects(named, owned);
}

// Returns one line of text for each breach found, or an empty string if there is none. The holders
// are the objects the document owns directly; their trees, text included, make up the document.
std::string CUndoManager::CheckOwnership(const std::vector<CBasicObj*>& holders) const {
  std::set<const CBasicObj*> document;
  for (CBasicObj* holder : holders) {
    if (holder == nullptr) continue;
    document.insert(holder);
    std::vector<CBasicObj*> tree;
    CollectOwnedTree(holder, true, tree);
    document.insert(tree.begin(), tree.end());
  }
  std::string broken;
  std::map<const CBasicObj*, int> owners;
  std::set<const CBasicObj*> offDocument;  // owned by records, with what they own
  std::vector<CBasicObj*> named;
  auto list = [&](const std::deque<std::unique_ptr<CUndoRecord>>& records, const char* which) {
    for (size_t i = 0; i < records.size(); ++i) {
      std::vector<CBasicObj*> owned;
      records[i]->ListObjects(named, owned);
      for (CBasicObj* object : owned) {
        if (object == nullptr) continue;
        // The counts span both lists, so an object owned by an undo and a redo record is found
        // too. It is reported once, at the second owner.
        if (++owners[object] == 2) broken += std::string("an object owned by two records (") + which + ")\n";
        if (document.count(object) != 0) {
          broken += std::string("an object owned by a record and by the document (") + which + " record " +
                    std::to_string(i) + ")\n";
        }
        offDocument.insert(object);
        std::vector<CBasicObj*> tree;
        CollectOwnedTree(object, true, tree);
        offDocument.insert(tree.begin(), tree.end());
      }
    }
  };
  list(m_undo, "undo");
  list(m_redo, "redo");
  // Checked after both lists are read, since a record in one list may name an object that a record
  // in the other owns.
  for (const CBasicObj* object : named) {
    if (object == nullptr || document.count(object) != 0 || offDocument.count(object) != 0) continue;
    broken += "a record names an object that is neither in the document nor owned by a record\n";
  }
  return broken;
}

bool CUndoStep::Apply(CUndoManager* manager) {
  // The opposite records the parts file make the opposite step.
  manager->BeginStep();
  bool applied = true;
  // Parts A, B, C are undone as C, B, A. Their opposites are filed in that order, so the opposite
  // step, also run backwards, replays A, B, C.
  for (auto it = m_parts.rbegin(); it != m_parts.rend() && applied; ++it) {
    applied = (*it)->Apply(manager);
  }
  // Runs after a failed part as well, or the step depth would stay raised and later records would
  // never reach a list.
  manager->EndStep(OppositeMode());
  return applied;
}

void CUndoManager::Undo() { ApplyNewest(m_undo); }
void CUndoManager::Redo() { ApplyNewest(m_redo); }

}  // namespace pellon
