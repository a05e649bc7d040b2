#pragma once
// CUndoManager: the undo and redo lists of a view.
//
// Before an editing operation changes the document it asks the manager for a record of what it is about to
// change. Undo takes the newest record of the undo list and applies it; while applying, the record first files a
// record of the opposite direction (capturing the state the undo replaces) on the redo list. Redo does the same
// from the redo list back to the undo list.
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

class CTableCell;
class CTableFrame;
class CEditView;
class CUndoCellsRect;
class CUndoManager;

// One undo or redo step. The base does not own the objects it lists; a kind that owns objects says so.
class CUndoRecord {
 public:
  enum class Kind {
    kObjectProperties, kInsertObjects, kTextObject, kTextEdit, kTyping,
    kObjectPositions, kMoveObjects, kResizeObjects, kZOrder, kLock, kWrapMode, kObjectSizes,
    kPage, kHeadFoot, kPageSetup, kSenAttrib, kRowAttrib, kGroup, kFollowObj,
    // tables (UndoTable.h)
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

  CUndoManager* m_manager = nullptr;
  CEditView* m_view = nullptr;
  int m_inUndoList = 1;
  CObArray m_objects;
  CBasicObj* m_container = nullptr;
  int m_pageIndex = 0;
  int m_modified = 1;
  int m_wasActive = 0;

 private:
  Kind m_kind;
};

// The whole state of a free-standing text object (a copy of it) before an edit, with its caret and selection
// anchor when it was being edited.
class CTextObjUndo : public CUndoRecord {
 public:
  explicit CTextObjUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTextObject, manager) {}
  ~CTextObjUndo() override;
  bool PrepareView() override;
  bool Apply(CUndoManager* manager) override;
  CBasicObj* m_object = nullptr;
  CBasicObj* m_state = nullptr;  // owned copy
  int m_anchor[3] = {-1, -1, -1};  // row, run, character
  int m_caretPos[3] = {-1, -1, -1};
};

// A change of the body text: applying removes the text between the two body offsets (what the operation
// inserted) and puts the removed rows back at the reinsert offset (-1: none).
class CTextEditUndo : public CUndoRecord {
 public:
  explicit CTextEditUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTextEdit, manager) {}
  ~CTextEditUndo() override;
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_start = 0;
  int m_end = 0;
  int m_caret = -1;  // reinsert offset
  CObArray m_rows;   // owned text rows
};

// Body text moved by dragging: applying moves the text between the new offsets back to the old start.
class CTypingUndo : public CUndoRecord {
 public:
  explicit CTypingUndo(CUndoManager* manager = nullptr) : CUndoRecord(Kind::kTyping, manager) {}
  bool PrepareView() override { return true; }
  bool Apply(CUndoManager* manager) override;
  int m_newStart = 0;
  int m_newEnd = 0;
  int m_oldStart = 0;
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

using CUndoTextObj = CTextObjUndo;
using CUndoTextEdit = CTextEditUndo;
using CUndoTextMove = CTypingUndo;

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
  // Records objects put into the document (inserted 1: applying takes them out) or taken out of it (0: the
  // record owns them until applying puts them back). Page headers and footers are not recorded.
  void AddInsertObjUndo(int mode, const CObArray& objects, int inserted);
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
  // Records a group made (grouped 1) or dissolved (0: the record owns the group object until applying rebuilds
  // it).
  void AddGroupUndo(int mode, CBasicObj* group, const CObArray& members, int grouped);

  // ---- record creators for pages (the kinds are in UndoPages.h) ----
  // Records a page put into the work form at an index (inserted 1) or taken out of it (0: the record owns it).
  void AddPageUndo(int mode, CTablePage* page, int inserted, int index);
  // Records a header (isHead 1) or footer set (inserted 1) or removed (0: the record owns it).
  void AddHeadFootUndo(int mode, CBasicObj* object, int isHead, int inserted);
  // Records the page setup of the view's work form.
  void AddPageSetupUndo(int mode);
  // Records the state of a free-standing text object; nothing for a null object, an object that is not a
  // text object, or body text.
  void AddTextObjUndo(int mode, CBasicObj* object);
  // Records a body text edit; takes the rows over and empties the list. A record with an empty range and no
  // rows is discarded.
  void AddTextEditUndo(int mode, int startOffset, int endOffset, int reinsertOffset, CObArray& rows);
  // Records body text moved to [start, end) that goes back to dest.
  void AddTextMoveUndo(int mode, int start, int end, int dest);
  void AddTypingUndo(int mode, int newStart, int newEnd, int oldStart) {
    AddTextMoveUndo(mode, newStart, newEnd, oldStart);
  }
  // Records the character attributes of every run the body text range covers (kinds in UndoTextAttrib.h);
  // nothing when an offset is unset (-1) or the two are equal.
  void AddSenAttribUndo(int mode, int offsetA, int offsetB);
  // Records the paragraph attributes of every row of the paragraphs the body text range touches; nothing when
  // an offset is unset (-1).
  void AddTextToolUndo(int mode, int offsetA, int offsetB);
  // Records an object anchored in the body text at an offset (follows 1) or released from it onto the page at
  // pageIndex with its bounding rectangle (follows 0) (kind in UndoFollowObj.h).
  void AddFollowObjUndo(int mode, CBasicObj* object, int offset, int left, int top, int right, int bottom,
                        int follows, int pageIndex);

  // ---- record creators for tables (the kinds are in UndoTable.h) ----
  // Each answers whether it recorded. Where a cell or table leaves the document, the record takes it over only
  // when it answers true; otherwise the caller still owns it. The creators that need a table take the view's
  // first selected object, which must be a table frame. Rectangle arrays passed by reference are taken over and
  // emptied.
  bool AddRowHeightUndo(int mode, int row, int delta);
  bool AddColWidthUndo(int mode, int column, int delta);
  bool AddMergeTablesUndo(int mode, int horizontal, int merged, int offset, CTableFrame* table1,
                          CTableFrame* table2);
  bool AddMergeCellsUndo(int mode, int flag, CTableCell* mainCell, const CRect& rectIn, const CRect& rectOut,
                         const std::vector<CTableCell*>& cells);
  bool AddSplitCellsUndo(int mode, int flag, CTableCell* mainCell, const CRect& rectIn, const CRect& rectOut,
                         const std::vector<CTableCell*>& cells);
  bool AddCellsRectUndo(int mode, int flag, const std::vector<CTableCell*>& moved, std::vector<CRect>& rectsA,
                        std::vector<CRect>& rectsB, const std::vector<CTableCell*>& cells);
  bool AddCellsLayoutUndo(int mode, int flag, const std::vector<CTableCell*>& moved, std::vector<CRect>& rectsA,
                          std::vector<CRect>& rectsB, const std::vector<CTableCell*>& cells);
  bool AddTableRowsUndo(int mode, int useA, const std::vector<CTableCell*>& cells, std::vector<CRect>& rectsA,
                        std::vector<CRect>& rectsB);
  bool AddTableRebuildUndo(int mode, CTableFrame* table1, CTableFrame* table2, CTableCell* curCell,
                           const std::vector<CTableCell*>& joinedCells, std::vector<CRect>& joinedRects,
                           const std::vector<CTableCell*>& keptCells, const std::vector<CRect>& keptRects,
                           std::vector<CRect>& table2Rects, const std::vector<CTableCell*>& table2Cells);
  // Text dragged from cell A into cell B; raises std::bad_alloc when the copies cannot be made.
  bool AddTableUndo(int mode, CBasicObj* cellA, CBasicObj* cellB);
  // Takes the copies over (deleting them when nothing is recorded); the second form makes them.
  bool AddCellsUndo(int mode, const std::vector<CTableCell*>& cells, CObArray& copies, int notify);
  bool AddCellsUndo(int mode, const std::vector<CTableCell*>& cells, int notify = 1);
  bool AddTableCellsUndo(int mode, CTableFrame* table);

  // Between BeginStep and the matching EndStep every record filed is collected; EndStep files them as one step
  // (a single record as itself) by `mode`. Steps nest: only the outermost EndStep files.
  void BeginStep();
  void EndStep(int mode = 2);

  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  // The newest record of each list; null when the list is empty.
  const CUndoRecord* PeekUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
  const CUndoRecord* PeekRedo() const { return m_redo.empty() ? nullptr : m_redo.back().get(); }

 private:
  // Files a captured record by mode.
  void File(std::unique_ptr<CUndoRecord> record, int mode);
  void Trim(std::deque<std::unique_ptr<CUndoRecord>>& list);
  bool FileCellsRecord(std::unique_ptr<CUndoCellsRect> record, int mode, int flag,
                       const std::vector<CTableCell*>& moved, std::vector<CRect>& rectsA, std::vector<CRect>& rectsB,
                       const std::vector<CTableCell*>& cells);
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
