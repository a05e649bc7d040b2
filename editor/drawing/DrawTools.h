#pragma once
// The drawing tools: the select tool (click selection with the Shift and Ctrl rules, rubber band, moving and
// resizing by handles, moving objects to another page), the shape tool (drag out a new shape), the polyline tool
// (polylines, polygons and curves click by click) and the pen (free-hand strokes). The table-placing tool lives
// with the tables (tables/LocateTool.h).

#include "editor/model/DrawTool.h"

namespace pellon {

class CBasicObj;
class CPointFigure;

class CSelectTool : public CDrawTool {
 public:
  explicit CSelectTool(int id = kSelectToolId) : CDrawTool(id) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnRButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override;
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override;

 protected:
  // The object under a point: a selected object whose rectangle holds it, else the page's object there.
  static CBasicObj* ObjectUnder(CEditView* view, CPoint point);
  // Whether a size drag files its resize record (a shape being drawn is recorded as inserted with its size).
  bool m_recordResize = true;

 private:
  // The point of the dragged size handle at the press, for the resize record.
  CPoint m_sizeStart;
  bool m_sizeStartKnown = false;

  bool PressOnSingleSelection(CEditView* view, unsigned flags, CPoint point, bool& startDrag);
  void PressOnObjectUnder(CEditView* view, unsigned flags, CPoint point);
  void DrawDragFeedback(CEditView* view, CPoint point);
  void ReleaseMove(CEditView* view, CPoint point);
  void ReleaseSize(CEditView* view, CPoint point);
};

// A shape of the tool's kind dragged out from the press point by its bottom-right handle.
class CRectTool : public CSelectTool {
 public:
  explicit CRectTool(int id) : CSelectTool(id) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnRButtonDown(CEditView*, unsigned, CPoint) override {}
  void OnLButtonDblClk(CEditView*, unsigned, CPoint) override {}
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override;
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override;
  // The object a press of this tool creates at a point (null for an unknown id).
  CBasicObj* CreateObject(CEditView* view, CPoint point) const;
};

// Polylines (13), polygons (14) and curves (15), one vertex per click; a double click or a click on the first
// vertex finishes.
class CPolyLineTool : public CDrawTool {
 public:
  explicit CPolyLineTool(int id) : CDrawTool(id) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CEditView*, unsigned, CPoint) override {}
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override;
  void Cancel() override;
  CPointFigure* GetObjectUnderConstruction() const { return m_object; }

 protected:
  // Drops the moving last point; keeps the object when at least 2 points remain, else deletes it.
  void FinishAtFirstPoint(CEditView* view);
  CPointFigure* m_object = nullptr;  // owned by its page
};

// Free-hand strokes: 25 smooth, 26 straight segments. The pen stays current.
class CSignLineTool : public CPolyLineTool {
 public:
  explicit CSignLineTool(int id) : CPolyLineTool(id) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override;
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override;
};

// Creates the static drawing tools (in their fixed order) unless they exist; the drawing library adds it to the
// tool makers (AddStaticToolMaker) when the program starts.
void RegisterDrawingTools();

}  // namespace pellon
