#pragma once
// CUndoManager: the undo and redo lists of a view.
//
// Before an editing operation changes the document it asks the manager for a record of what it is about to
// change. Undo takes the newest record of the undo list and applies it; while applying, the record first files a
// record of the opposite direction (capturing the state the undo replaces) on the redo list. Redo does the same
// from the redo list back to the undo list.
//
// The records and their creators live in the lowest layer whose objects they record: the object and page records
// here (UndoObjects.h, UndoPages.h), the text records, insertions and removals in editor/text, groups and the page
// setup in editor/drawing, the table records in editor/tables. The creators of the upper layers are free
// functions taking the manager.
//
// Every record creator takes a mode: 0 appends the record to the redo list (a record being undone), 1 to the
// undo list (a record being redone), 2 to the undo list and empties the redo list (every editing operation).
// Each list keeps at most the depth (the profile value "Settings"/"MaxUndoTimes", 30 when unset) records; the
// oldest are deleted first. A depth of 0 or below keeps nothing. After an Undo or Redo the document is
// unmodified exactly when it is back in the state last stored (GetState).
//
// Ownership. Every document object is owned exactly once: by its container (a page, a table, a cell, a group,
// a chart, a header) while it is in the document, or by exactly one record while it is out of it (a removed
// object by its removal record, a dissolved group by its ungrouping record, cells taken out by a merge). A
// record names objects by their identity (the pointer) and relies on the lists being applied in order: when a
// record is applied, every newer record has been undone, so each object it names is where it was when the
// record was made. Hence:
// - A record that restores properties restores properties: it copies fields back into the very objects it
//   names and into the objects they own (CFieldSnapshot), through CopyFrom, which copies an object's own fields
//   and never deletes, adds or replaces what the object owns. No record replaces an object, or anything an
//   object owns, by a copy.
// - A record that takes objects out of the document (or keeps them out) owns them; applying it hands them
//   back to their container, or to the opposite record, and empties its own references, so that deleting the
//   applied record frees nothing still in use.
// - Text is content: a text record restores a text object's rows (body text is named by offsets), so an
//   object carried in the text runs of a free-standing text object goes with its text.
// CheckOwnership tells whether the lists keep this rule for a document.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/Types.h"

namespace pellon {

class CEditView;
class CUndoManager;

// One undo or redo step. The base does not own the objects it lists; a kind that owns objects says so.
class CUndoRecord {
 public:
  enum class Kind {
    kObjectProperties, kInsertObjects, kTextObject, kTextEdit, kTyping,
    kObjectPositions, kMoveObjects, kResizeObjects, kZOrder, kLock, kWrapMode, kObjectSizes,
    kPage, kHeadFoot, kPageSetup, kSenAttrib, kRowAttrib, kGroup, kFollowObj,
    // tables (editor/tables/UndoTable.h)
    kRowHeight, kColWidth, kMergeTables, kMergeCells, kSplitCells, kCellsRect, kCellsLayout, kTableRows,
    kSplitTable, kCellPair, kCells, kTableStyle,
    // several records undone and redone as one step
    kStep
  };
  CUndoRecord(Kind kind, CUndoManager* manager);
  virtual ~CUndoRecord() = default;
  CUndoRecord(const CUndoRecord&) = delete;
  CUndoRecord& operator=(const CUndoRecord&) = delete;

  Kind GetKind() const { return m_kind; }
  virtual int IsInUndoList() const { return m_inUndoList; }
  virtual void AddObj(CBasicObj* object);
  virtual int GetModified() const { return m_modified; }
  // Brings the view to the place of the recorded change (selection, current page) before applying.
  virtual bool PrepareView();
  // Undoes or redoes the record; false when the record no longer fits the document.
  virtual bool Apply(CUndoManager* manager) = 0;

  // The mode in which Apply files the opposite record.
  int OppositeMode() const { return m_inUndoList ? 0 : 1; }
  // Takes container and page index from an object's parent or page.
  void TakePlaceOf(const CBasicObj* object);

  // Appends the objects the record names (in the document or owned by a record) and those it owns while they
  // are out of the document. The base names its object list and container.
  virtual void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const;

  // What the records of every layer share. The page count of the view's work form (0 without one).
  static int PageCountOf(CEditView* view);
  // The page at an index of the view's work form, appending empty pages until it exists.
  static CTablePage* PageAtAppending(CEditView* view, int index);
  static void Repaint(CEditView* view, CBasicObj* object);
  // The zoom applied again when the page count changed since `pagesBefore`.
  static void ReapplyZoomIfPagesChanged(CEditView* view, int pagesBefore);

  CUndoManager* m_manager = nullptr;
  CEditView* m_view = nullptr;
  int m_inUndoList = 1;
  CObArray m_objects;
  CBasicObj* m_container = nullptr;
  int m_pageIndex = 0;
  int m_modified = 1;
  unsigned m_unmodifiedCount = 0;  // the document's count of unmodified markings when the record was made
  unsigned m_state = 0;            // the document state the record gives back (see CUndoManager::GetState)
  int m_wasActive = 0;

 private:
  Kind m_kind;
};

// The own fields of an object and of every object it owns (CBasicObj::CollectOwnedObjects, without what its
// text carries), each paired with its object by identity. Restoring copies the fields back (CopyFrom) into the
// paired objects that the object still owns; it never adds, removes or replaces an object.
class CFieldSnapshot {
 public:
  CFieldSnapshot() = default;
  ~CFieldSnapshot();
  CFieldSnapshot(const CFieldSnapshot&) = delete;
  CFieldSnapshot& operator=(const CFieldSnapshot&) = delete;
  // False when the object could not be copied.
  bool Capture(CBasicObj* object);
  // Repaints each restored object before and after (with a view).
  void Restore(CEditView* view) const;
  CBasicObj* Object() const { return m_entries.empty() ? nullptr : m_entries.front().object; }
  // The copy of the object as it was (owns copies of its owned objects too).
  const CBasicObj* Copy() const { return m_copy; }
  // The objects the capture paired, the object first.
  void ListObjects(std::vector<CBasicObj*>& named) const;

 private:
  struct Entry {
    CBasicObj* object;
    const CBasicObj* copy;  // inside m_copy
    std::string name;       // a copy does not carry its original's name
  };
  CBasicObj* m_copy = nullptr;  // owned
  std::vector<Entry> m_entries;
};

// The objects an object owns, all levels deep, in order (the object itself not included).
void CollectOwnedTree(const CBasicObj* object, bool withText, std::vector<CBasicObj*>& out);

// Records made by one command, undone (and redone) together, the newest first.
class CUndoStep : public CUndoRecord {
 public:
  explicit CUndoStep(CUndoManager* manager) : CUndoRecord(Kind::kStep, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  void ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const override;
  int GetModified() const override { return m_parts.empty() ? m_modified : m_parts.front()->GetModified(); }
  std::vector<std::unique_ptr<CUndoRecord>> m_parts;  // in the order they were made
};

class CUndoManager {
 public:
  static constexpr int kDefaultDepth = 30;

  CUndoManager();
  // Writes the depth back to the profile, then deletes every record.
  ~CUndoManager();
  CUndoManager(const CUndoManager&) = delete;
  CUndoManager& operator=(const CUndoManager&) = delete;

  CEditView* GetView() const { return m_view; }
  void SetView(CEditView* view) { m_view = view; }
  int GetDepth() const { return m_depth; }
  void SetDepth(int depth);

  // File a record (taking it over); false only for a null record.
  bool AddToUndoList(CUndoRecord* record);
  bool AddToRedoList(CUndoRecord* record);
  void ClearUndoList();
  void ClearRedoList();
  // Files a record made by a creator by mode (collected while a step is open).
  void File(std::unique_ptr<CUndoRecord> record, int mode);
  // Apply the newest record of the undo (redo) list; nothing when the list is empty. A record that fails
  // empties both lists.
  void Undo();
  void Redo();
  // While an undo or redo applies its record: what the record restores is not an edit of its own.
  bool IsApplying() const { return m_applying != 0; }
  // How many records editing operations have filed (mode 2), never lowered: whether anything was edited since.
  std::uint64_t EditCount() const { return m_editCount; }
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }

  // ---- record creators for objects (the kinds are in UndoObjects.h) ----
  // Records copies (Clone) of the listed objects before a property change.
  void AddObjPropUndo(int mode, const CObArray& objects);
  void AddObjPropUndo(const CObArray& objects, int mode) { AddObjPropUndo(mode, objects); }
  // Records the offsets the objects were moved by (one per object; the list is taken over and emptied).
  void AddObjPosUndo(int mode, const CObArray& objects, std::vector<CSize>& offsets);
  // Records a move; (dx, dy) restores the old place. Nothing for a zero move.
  void AddMoveObjUndo(int mode, const CObArray& objects, int dx, int dy, int fromPage, int toPage);
  // Records a resize by a selection handle; (dx, dy) is the handle movement that restores the old size.
  void AddResizeObjUndo(int mode, const CObArray& objects, int handle, int dx, int dy, bool inText);
  // Records the stacking order of a page before and after a change.
  void AddZOrderUndo(int mode, const CObArray& objects, const CObArray& orderBefore, const CObArray& orderAfter);
  void AddLockObjUndo(int mode, const CObArray& objects);
  // Records the text wrapping of an object lying directly on a page.
  void AddWrapModeUndo(int mode, CBasicObj* object);
  void AddObjSizeUndo(int mode, const CObArray& objects);
  // The same with the rectangles the objects had (one per object), for a change already made.
  void AddObjSizeUndo(int mode, const CObArray& objects, const std::vector<CRect>& rects);

  // ---- record creators for pages (the kinds are in UndoPages.h) ----
  // Records a page put into the work form at an index (inserted 1) or taken out of it (0: the record owns it).
  // bodyFlows: the page came in empty of body text (inserted or pasted), so the body text on it when it is taken
  // out again flowed there and stays in the work form's flow.
  void AddPageUndo(int mode, CTablePage* page, int inserted, int index, bool bodyFlows = false);
  // Records a header (isHead 1) or footer set (inserted 1) or removed (0: the record owns it).
  void AddHeadFootUndo(int mode, CBasicObj* object, int isHead, int inserted);

  // Between PauseRecording and the matching ResumeRecording records are dropped as they are filed: for the
  // edits that make up a new object before its insertion is recorded (the insertion's record holds it whole).
  void PauseRecording() { ++m_paused; }
  void ResumeRecording() {
    if (m_paused > 0) --m_paused;
  }

  // Between BeginStep and the matching EndStep every record filed is collected; EndStep files them as one step
  // (a single record as itself) by `mode`. Steps nest: only the outermost EndStep files.
  void BeginStep();
  void EndStep(int mode = 2);
  // The newest `count` records of the undo list become one step: for an operation whose records are filed at
  // different moments (a copy made at a press and moved at the release). Nothing while a step is open or when
  // the list holds fewer records.
  void JoinNewestUndo(int count);

  // Checks the ownership rule against the document whose top-level holders (pages, header, footer) are given:
  // every object a record names is in the document or owned by a record (or inside such an object), and no
  // object is owned by two records or by a record and the document. Empty when it holds; otherwise what broke.
  std::string CheckOwnership(const std::vector<CBasicObj*>& holders) const;

  // The document states the lists lead to are numbered: every step filed by an edit makes a new state; applying a
  // record returns to the state it was made in. The state last stored (a save, or the document marked
  // unmodified) is the one a step must reach to leave the document unmodified.
  unsigned GetState() const { return m_state; }

  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  // The newest record of each list; null when the list is empty.
  const CUndoRecord* PeekUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
  const CUndoRecord* PeekRedo() const { return m_redo.empty() ? nullptr : m_redo.back().get(); }

 private:
  void Trim(std::deque<std::unique_ptr<CUndoRecord>>& list);
  // Takes the present state as the stored one when the document was marked unmodified since the last look.
  void NoteStoredState();
  void ApplyNewest(std::deque<std::unique_ptr<CUndoRecord>>& list);

  CEditView* m_view = nullptr;
  int m_depth = kDefaultDepth;
  std::deque<std::unique_ptr<CUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CUndoRecord>> m_redo;
  int m_stepDepth = 0;
  int m_applying = 0;
  std::uint64_t m_editCount = 0;
  int m_paused = 0;
  unsigned m_state = 0;
  unsigned m_nextState = 1;
  static constexpr unsigned kNoState = ~0u;
  unsigned m_storedState = kNoState;
  bool m_looked = false;
  unsigned m_seenUnmodified = 0;  // the document's count of unmodified markings at the last look
  std::vector<std::unique_ptr<CUndoRecord>> m_stepParts;
};

// Drops every record filed during its life (see PauseRecording).
class CUndoPause {
 public:
  explicit CUndoPause(CUndoManager& manager) : m_manager(manager) { m_manager.PauseRecording(); }
  ~CUndoPause() { m_manager.ResumeRecording(); }
  CUndoPause(const CUndoPause&) = delete;
  CUndoPause& operator=(const CUndoPause&) = delete;

 private:
  CUndoManager& m_manager;
};

// Makes every record filed during its life one undo step.
class CUndoStepScope {
 public:
  explicit CUndoStepScope(CUndoManager& manager) : m_manager(manager) { m_manager.BeginStep(); }
  ~CUndoStepScope() { m_manager.EndStep(2); }
  CUndoStepScope(const CUndoStepScope&) = delete;
  CUndoStepScope& operator=(const CUndoStepScope&) = delete;

 private:
  CUndoManager& m_manager;
};

}  // namespace pellon
