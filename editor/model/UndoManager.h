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
// oldest are deleted first. A depth of 0 or below keeps nothing.

#include <deque>
#include <memory>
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
  int m_wasActive = 0;

 private:
  Kind m_kind;
};

// Records made by one command, undone (and redone) together, the newest first.
class CUndoStep : public CUndoRecord {
 public:
  explicit CUndoStep(CUndoManager* manager) : CUndoRecord(Kind::kStep, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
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

  // ---- record creators for pages (the kinds are in UndoPages.h) ----
  // Records a page put into the work form at an index (inserted 1) or taken out of it (0: the record owns it).
  // bodyFlows: the page came in empty of body text (inserted or pasted), so the body text on it when it is taken
  // out again flowed there and stays in the work form's flow.
  void AddPageUndo(int mode, CTablePage* page, int inserted, int index, bool bodyFlows = false);
  // Records a header (isHead 1) or footer set (inserted 1) or removed (0: the record owns it).
  void AddHeadFootUndo(int mode, CBasicObj* object, int isHead, int inserted);

  // Between BeginStep and the matching EndStep every record filed is collected; EndStep files them as one step
  // (a single record as itself) by `mode`. Steps nest: only the outermost EndStep files.
  void BeginStep();
  void EndStep(int mode = 2);
  // The newest `count` records of the undo list become one step: for an operation whose records are filed at
  // different moments (a copy made at a press and moved at the release). Nothing while a step is open or when
  // the list holds fewer records.
  void JoinNewestUndo(int count);

  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  // The newest record of each list; null when the list is empty.
  const CUndoRecord* PeekUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
  const CUndoRecord* PeekRedo() const { return m_redo.empty() ? nullptr : m_redo.back().get(); }

 private:
  void Trim(std::deque<std::unique_ptr<CUndoRecord>>& list);
  void ApplyNewest(std::deque<std::unique_ptr<CUndoRecord>>& list);

  CEditView* m_view = nullptr;
  int m_depth = kDefaultDepth;
  std::deque<std::unique_ptr<CUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CUndoRecord>> m_redo;
  int m_stepDepth = 0;
  std::vector<std::unique_ptr<CUndoRecord>> m_stepParts;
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
