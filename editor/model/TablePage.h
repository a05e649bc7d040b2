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
class CTextFrame;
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
  void Invalidate(CTableView* view, bool withMarks) override;
  void Draw(CTableView* view, CDC* dc) override;
  void RecalcFormulas(CTableView* view, CBasicObj* changedCell) override;
  void OnLButtonDown(CTableView* view, unsigned flags, int x, int y) override;
  void OnRButtonDown(CTableView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CTableView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CTableView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) override;
  void SetFieldValue(CTableView* view, const std::string& name, const std::string& value) override;
  void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) override;
  void FillReportData(CTableView* view) override;
  void ExportFieldValues(CXmlDoc* xml) override;
  void UpdateDBValue(CTableView* view) override;
  void LoadRecordValue(CTableView* view) override;
  CBasicObj* FindObjByName(const std::string& name) override;
  void CollectObjsByName(const std::string& name, CObArray& objects) override;
  void SaveFieldToProfile(const std::string& name) override;
  std::string GetFieldValue(const std::string& name) override;
  void LoadFieldFromProfile(CTableView* view) override;
  CBasicObj* GetRowAtPoint(CTableView* view, CPoint point) override;
  int RemoveChild(CTableView* view, CBasicObj* object, bool deleteIt) override;
  void WriteXml(std::string& out, int indent) override;
  // Reads the items of a report page (the XML document stands on the page's element as its current child):
  // report lines, report rectangles, report pictures and tables become objects of this page; formula frames
  // are evaluated on this page and leave no object; other items are skipped.
  void ReadReportObjects(CTableView* view, CXmlDoc* xml);
  // Evaluates a formula standing at a rectangle of this page (0.1 mm) for the view's document and the control
  // that hosts the view; an empty formula does nothing. A leading "=" is dropped.
  void EvaluateFormulaFrame(CTableView* view, const CRect& rect, const std::string& formula);
  // Joins report tables whose top and bottom edges touch (within 1 mm), at most 100 times: the upper table takes
  // the lower one's cells below its own and the emptied lower table leaves this page and is deleted. Only
  // tables marked for vertical merging take part unless `all` is set. Returns the number of merges.
  int MergeAdjacentTables(CTableView* view, bool all);
  std::string GetHtml(int x, int y, int depth) override;
  void CollectCellVars(CStringArray* names) override;

  // ---- the page's own operations ----
  virtual bool AddObject(CTableView* view, CBasicObj* object, bool keepIndex);
  // A table that comes onto the page takes the number after the largest of its work form ("Tab1" first).
  void NumberNewTable(CBasicObj* object) const;
  void RemoveObject(CTableView* view, CBasicObj* object, bool deleteIt);
  void DeleteContents();
  bool ContainsObj(const CBasicObj* object) const;
  bool IsTopObject(const CBasicObj* object) const;
  bool IsBottomObject(const CBasicObj* object) const;
  CTextObj* GetBodyObj(int index) const;
  int GetBodyObjCount() const { return static_cast<int>(m_bodyObjs.size()); }
  CTextObj* BodyObjFromPoint(CTableView* view, int x, int y) const;
  void AddBodyObj(CTextObj* object);
  void RemoveAllBodyObjs(bool deleteThem);
  int SetWorkForm(CWorkForm* form);
  // The same with the page's index in the form already known (the form renumbering its pages in order).
  void SetWorkForm(CWorkForm* form, int index);
  CWorkForm* GetWorkForm() const { return m_workForm; }
  void LayoutColumns(CPellonData* document);
  void InvalidateAll(CTableView* view);
  // Lays out again the body text objects whose re-layout flag is set.
  void RelayoutResizedBodyObjs(CTableView* view);
  // The body text row whose left margin band (6 to 3 mm left of the row, around its middle) holds the page
  // point, or null.
  CTextRow* RowAtMargin(CTableView* view, int x, int y) const;
  bool IsInRowMargin(CTableView* view, int x, int y) const { return RowAtMargin(view, x, y) != nullptr; }
  // With the history-delete type 1, a click in a row's margin band deletes that row through the text tool.
  void DeleteRowAtMargin(CTableView* view, int x, int y);
  // Hands rows that no longer fit into the body text object nextIndex - 1 to the object nextIndex (a page is
  // appended first when there is none), which puts them in front of its own; rows no object took stay in `rows`.
  void PassOverflowRows(CTableView* view, int nextIndex, std::vector<CTextRow*>& rows);
  void SetPageNumber(CTableView* view, int number, int style, int position, const std::string& total);
  const PageNumberLabel* GetPageNumberLabel() const { return m_pageNumber.get(); }
  // The text frame that shows the page number (its text, place and alignment are the label's), or null.
  CTextFrame* GetPageNumberFrame() const { return m_pageNumberFrame.get(); }

  // painting
  void DrawPaper(CTableView* view, CDC* dc);
  void DrawWatermark(CTableView* view, CDC* dc);
  void DrawBackground(CTableView* view, CDC* dc);
  void DrawBelowTextLayer(CTableView* view, CDC* dc);
  void DrawBodyText(CTableView* view, CDC* dc);
  void DrawAboveTextLayer(CTableView* view, CDC* dc);
  void DrawPageNumber(CTableView* view, CDC* dc);
  // The page drawn into a 24-bit bitmap at the zoom on the screen's resolution, with its background; mirrored
  // left to right when asked. Null without a view or when the bitmap cannot be made.
  std::unique_ptr<CDibmap> RenderToBitmap(CTableView* view, int zoom, bool mirror, bool printing);
  // Prints the page as many times as fit on the sheet (the view's tiled-printing gaps, crop marks when on).
  void DrawTiled(CTableView* view, CDC* dc);
  // The zoom of a mirrored print: the profile's MirrorFactor (tenths, default 15) kept within 1..2 times zoom.
  static int MirrorZoom(int zoom);

  CBasicObj* ObjFromPoint(CTableView* view, CPoint point);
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
  void DrawLayer(CTableView* view, CDC* dc, bool aboveText);
  bool IsPrintingOrPreview(CTableView* view, CDC* dc) const;
  // Draws the page rendered mirrored at `zoom` at the origin; says so when the bitmap cannot be made.
  void DrawMirrored(CTableView* view, CDC* dc, int zoom);
  void DrawCropMarks(CTableView* view, CDC* dc, bool bottomLeft, bool topRight);
  CPoint ToPagePoint(CTableView* view, int x, int y) const;
  void ReadObjectList(platform::Archive& ar, std::list<CBasicObj*>& into);

  std::list<CBasicObj*> m_objects;           // owned
  std::unique_ptr<PageNumberLabel> m_pageNumber;
  std::unique_ptr<CTextFrame> m_pageNumberFrame;
  CWorkForm* m_workForm = nullptr;           // not owned
  std::vector<CTextObj*> m_bodyObjs;         // owned
  WorkFlowInfo m_workFlow;
};

}  // namespace pellon
