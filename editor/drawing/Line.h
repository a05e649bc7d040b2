#pragma once
// CLine: a straight line from the start point (left, top) to the end point (right, bottom) of its rectangle,
// never normalised, so the line keeps the direction in which it was drawn.
// CArrowLine: a line that can end in an arrow head (types 1..3), a filled square (4..6) or a filled circle
// (7..9) at either end; it is written to and read from the document XML as the Line element.
//
// Archive forms, after the base part:
//   CLine (schema 2001): line style, colour, width (int32 each), the wrap type (int16) and the four wrap
//     distances (int32 each); a schema-2000 record ends after the width.
//   CArrowLine (schema 2001): line style, colour, width, start point type, end point type (int32 each), then the
//     wrap type and distances; a schema-2000 record ends after the end point type.

#include <string>

#include "editor/drawing/ShapeLine.h"
#include "editor/model/BasicObj.h"

namespace pellon {

class CLine : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CLine)

 public:
  CLine();
  CLine(CPellonData* document, const CRect& points, CBasicObj* parent);
  ~CLine() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void MoveBy(CEditView* view, int dx, int dy) override;
  bool IntersectsRect(CEditView* view, const CRect* rect) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  std::string GetPosSizeText() const override;
  void Draw(CEditView* view, CDC* dc) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override;
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override;
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int side) const override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;

  // Reads a ReportLine element: its Left, Top, Right and Bottom children.
  void ReadReportLineXml(CXmlDoc* xml);

  CPoint StartPoint() const { return CPoint(m_rect.left, m_rect.top); }
  CPoint EndPoint() const { return CPoint(m_rect.right, m_rect.bottom); }

 protected:
  bool IsInTableCell() const;
  void SerializeWrapPart(platform::Archive& ar, std::uint32_t schema);

  ShapeLine m_line{0, 0, 2};
};

class CArrowLine : public CLine {
  PLATFORM_DECLARE_SERIAL(CArrowLine)

 public:
  CArrowLine();
  CArrowLine(CPellonData* document, const CRect& points, CBasicObj* parent);
  ~CArrowLine() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Invalidate(CEditView* view, bool withMarks) override;
  void Draw(CEditView* view, CDC* dc) override;
  void WriteXml(std::string& out, int indent) override;

  // Reads the attributes of the current Line element and its BasicObj child.
  void ReadLineXml(CEditView* view, CXmlDoc* xml);
  // The arrow heads at the two ends.
  void DrawEndDecorations(CEditView* view, CDC* dc);

  int m_startType = 0;
  int m_endType = 0;
};

}  // namespace pellon
