#pragma once
// CTablePage: one page of a work form. It holds the placed objects (in drawing order, each layer - below and
// above the body text - from head to tail) and the body text objects, one per column, through which the work
// form's body text flows.
//
// Unlike every other object, a page's rectangle is its place in the editing view in device pixels; what it holds
// is in 0.1 mm relative to the page's top-left corner.
//
// Archive form (schema 2002; 2000 and 2001 are read): the base part, the body text array, the objects above the
// text, the objects below the text (each an object array). Schema 2000: base part and object list; 2001: base
// part, object list, body text array.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/BasicObj.h"

namespace pellon {

class CTextObj;
class CTextRow;
class CDibmap;

// What the page shows as its page number: the text, where it stands (0.1 mm) and its alignment (0 left,
// 1 centre, 2 right).
struct PageNumberLabel {
  std::string text;
  CRect rect;
  int alignment = 0;
};

class CTablePage : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CTablePage)

 public:
  CTablePage();
  explicit CTablePage(CPellonData* document, const CRect& rect = CRect());
  ~CTablePage() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const override;
  void Invalidate(CEditView* view, bool withMarks) override;
  void Draw(CEditView* view, CDC* dc) override;
  void RecalcFormulas(CEditView* view, CBasicObj* changedCell) override;
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnRButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void SetFieldValue(CEditView* view, const std::string& name, const std::string& value) override;
  void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) override;
  void FillReportData(CEditView* view) override;
  void ExportFieldValues(CXmlDoc* xml) override;
  void UpdateDBValue(CEditView* view) override;
  void LoadRecordValue(CEditView* view) override;
  CBasicObj* FindObjByName(const std::string& name) override;
  void CollectObjsByName(const std::string& name, CObArray& objects) override;
  void SaveFieldToProfile(const std::string& name) override;
  std::string GetFieldValue(const std::string& name) override;
  void LoadFieldFromProfile(CEditView* view) override;
  CBasicObj* GetRowAtPoint(CEditView* view, CPoint point) override;
  int RemoveChild(CEditView* view, CBasicObj* object, bool deleteIt) override;
  void WriteXml(std::string& out, int indent) override;
  // Reads the items of a report page (the XML document stands on the page's element as its current child):
  // report lines, report rectangles, report pictures and tables become objects of this page; formula frames
  // are evaluated on this page and leave no object; other items are skipped.
  void ReadReportObjects(CEditView* view, CXmlDoc* xml);
  // Evaluates a formula standing at a rectangle of this page (0.1 mm) for the view's document and the control
  // that hosts the view; an empty formula does nothing. A leading "=" is dropped.
  void EvaluateFormulaFrame(CEditView* view, const CRect& rect, const std::string& formula);
  // Joins report tables whose top and bottom edges touch (within 1 mm), at most 100 times: the upper table takes
  // the lower one's cells below its own and the emptied lower table leaves this page and is deleted. Only
  // tables marked for vertical merging take part unless `all` is set. Returns the number of merges.
  int MergeAdjacentTables(CEditView* view, bool all);
  std::string GetHtml(int x, int y, int depth) override;
  void CollectCellVars(CStringArray* names) override;

  // ---- the page's own operations ----
  virtual bool AddObject(CEditView* view, CBasicObj* object, bool keepIndex);
  // A table that comes onto the page takes the number after the largest of its work form ("Tab1" first).
  void NumberNewTable(CBasicObj* object) const;
  void RemoveObject(CEditView* view, CBasicObj* object, bool deleteIt);
  void DeleteContents();
  bool ContainsObj(const CBasicObj* object) const;
  bool IsTopObject(const CBasicObj* object) const;
  bool IsBottomObject(const CBasicObj* object) const;
  CTextObj* GetBodyObj(int index) const;
  int GetBodyObjCount() const { return static_cast<int>(m_bodyObjs.size()); }
  CTextObj* BodyObjFromPoint(CEditView* view, int x, int y) const;
  void AddBodyObj(CTextObj* object);
  void RemoveAllBodyObjs(bool deleteThem);
  int SetWorkForm(CWorkForm* form);
  // The same with the page's index in the form already known (the form renumbering its pages in order).
  void SetWorkForm(CWorkForm* form, int index);
  CWorkForm* GetWorkForm() const { return m_workForm; }
  // The index the work form told the page last (-1 before any); the form checks it before it searches.
  int GetToldIndex() const { return m_toldIndex; }
  void LayoutColumns(CPellonData* document);
  void InvalidateAll(CEditView* view);
  // Lays out again the body text objects whose re-layout flag is set.
  void RelayoutResizedBodyObjs(CEditView* view);
  // The body text row whose left margin band (6 to 3 mm left of the row, around its middle) holds the page
  // point, or null.
  CTextRow* RowAtMargin(CEditView* view, int x, int y) const;
  bool IsInRowMargin(CEditView* view, int x, int y) const { return RowAtMargin(view, x, y) != nullptr; }
  // With the history-delete type 1, a click in a row's margin band deletes that row through the text tool.
  void DeleteRowAtMargin(CEditView* view, int x, int y);
  // Hands rows that no longer fit into the body text object nextIndex - 1 to the object nextIndex (a page is
  // appended first when there is none), which puts them in front of its own; rows no object took stay in `rows`.
  void PassOverflowRows(CEditView* view, int nextIndex, std::vector<CTextRow*>& rows);
  void SetPageNumber(CEditView* view, int number, int style, int position, const std::string& total);
  const PageNumberLabel* GetPageNumberLabel() const { return m_pageNumber.get(); }
  // The text frame that shows the page number (its text, place and alignment are the label's), or null.
  CBasicObj* GetPageNumberFrame() const { return m_pageNumberFrame.get(); }

  // painting
  void DrawPaper(CEditView* view, CDC* dc);
  void DrawWatermark(CEditView* view, CDC* dc);
  void DrawBackground(CEditView* view, CDC* dc);
  void DrawBelowTextLayer(CEditView* view, CDC* dc);
  void DrawBodyText(CEditView* view, CDC* dc);
  void DrawAboveTextLayer(CEditView* view, CDC* dc);
  void DrawPageNumber(CEditView* view, CDC* dc);
  // The page drawn into a 24-bit bitmap at the zoom on the screen's resolution, with its background; mirrored
  // left to right when asked. Null without a view or when the bitmap cannot be made.
  std::unique_ptr<CDibmap> RenderToBitmap(CEditView* view, int zoom, bool mirror, bool printing);
  // Prints the page as many times as fit on the sheet (the view's tiled-printing gaps, crop marks when on).
  void DrawTiled(CEditView* view, CDC* dc);
  // The zoom of a mirrored print: the profile's MirrorFactor (tenths, default 15) kept within 1..2 times zoom.
  static int MirrorZoom(int zoom);

  CBasicObj* ObjFromPoint(CEditView* view, CPoint point);

  // ---- the tables and text frames of the object list ----
  // The first listed table or text frame / the next one after the given object (null for a null or unlisted
  // object, or when none follows).
  CBasicObj* GetFirstTableOrFrame() const;
  CBasicObj* GetNextTableOrFrame(const CBasicObj* object) const;
  // Appends the listed tables, in list order / their object names.
  void CollectTables(CObArray& tables) const;
  void CollectTableNames(CStringArray* names) const;
  // The cell whose variable name is `name` (without regard to case): the listed tables in order first, then what
  // the body text objects find by that name when it is a table cell riding in the text. Null when none.
  CBasicObj* FindCellByVar(const std::string& name);
  void NameUnnamedObjects(int* counter);
  void PrefixObjectNames(int page);
  void OffsetAllObjects(int dx, int dy);

  const std::list<CBasicObj*>& Objects() const { return m_objects; }
  const std::vector<CTextObj*>& BodyObjs() const { return m_bodyObjs; }
  // The host's work-flow step the page was last given (function name, its two inputs; code page 936). Kept
  // while the document is open, not stored.
  struct WorkFlowInfo {
    std::string function, input1, input2;
  };
  void SetWorkFlowInfo(const WorkFlowInfo& info) { m_workFlow = info; }
  const WorkFlowInfo& GetWorkFlowInfo() const { return m_workFlow; }

 private:
  // Draws the listed objects of one layer, or only selected or print-listed ones when asked.
  void DrawLayer(CEditView* view, CDC* dc, bool aboveText);
  bool IsPrintingOrPreview(CEditView* view, CDC* dc) const;
  // Draws the page rendered mirrored at `zoom` at the origin; says so when the bitmap cannot be made.
  void DrawMirrored(CEditView* view, CDC* dc, int zoom);
  void DrawCropMarks(CEditView* view, CDC* dc, bool bottomLeft, bool topRight);
  CPoint ToPagePoint(CEditView* view, int x, int y) const;
  void ReadObjectList(platform::Archive& ar, std::list<CBasicObj*>& into);

  std::list<CBasicObj*> m_objects;           // owned
  std::unique_ptr<PageNumberLabel> m_pageNumber;
  std::unique_ptr<CBasicObj> m_pageNumberFrame;
  CWorkForm* m_workForm = nullptr;           // not owned
  int m_toldIndex = -1;
  std::vector<CTextObj*> m_bodyObjs;         // owned
  WorkFlowInfo m_workFlow;
};

}  // namespace pellon
