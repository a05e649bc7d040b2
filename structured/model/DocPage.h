#pragma once
// One laid-out page of a structured record: the first and last display rows of the content section that it
// shows. A page paints itself on screen (paper, margins, corner marks, shading) or on a printer (binding
// margin and line), with the fixed header, header and footer of its body.

#include "platform/gdi/GdiObjects.h"
#include "structured/model/DeviceContext.h"

namespace structured {

class CDocBody;
class CEditWndBase;
class CLineObj;

class CDocPage {
 public:
  CDocPage(CDocBody* body, CEditWndBase* window);
  virtual ~CDocPage() = default;
  CDocPage(const CDocPage&) = delete;
  CDocPage& operator=(const CDocPage&) = delete;

  void SetStart(CLineObj* line, int row) { startLine_ = line; startRow_ = row; }
  void SetEnd(CLineObj* line, int row) { endLine_ = line; endRow_ = row; }
  CLineObj* GetStartLine() const { return startLine_; }
  int GetStartRow() const { return startRow_; }
  CLineObj* GetEndLine() const { return endLine_; }
  int GetEndRow() const { return endRow_; }
  CDocPage* GetNext() const { return next_; }
  CDocPage* GetPrev() const { return prev_; }
  void SetNext(CDocPage* page) { next_ = page; }
  void SetPrev(CDocPage* page) { prev_ = page; }

  // Paints the page with its top-left corner at (x, y).
  void Paint(CDC* dc, int y, int x);
  // The ruled lines of shading type 2 below the text of the page.
  void DrawPageRuledLines(CDC* dc, int top, int left, int bottom, int right);

 private:
  // Paints the page's rows from (x, y) down; returns y below them.
  int PaintRows(CDC* dc, int y, int x);
  void PaintShading(CDC* dc, int top, int left, int bottom, int right, int step);
  void PaintCornerMarks(CDC* dc, int left, int top, int right, int bottom);
  // The fixed header, header and footer at the text area's left x; y is the paper's top.
  void PaintSections(CDC* dc, int y, int x, bool printing);
  int X(bool printing, int value) const;
  int Y(bool printing, int value) const;

  CDocPage* next_ = nullptr;
  CDocPage* prev_ = nullptr;
  CDocBody* body_;
  CEditWndBase* window_;
  platform::Pen greyPen_;
  platform::Pen greyDottedPen_;
  platform::Pen blackPen_;
  CLineObj* startLine_ = nullptr;
  int startRow_ = 0;
  CLineObj* endLine_ = nullptr;
  int endRow_ = 0;
};

}  // namespace structured
