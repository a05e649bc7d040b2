#pragma once
// CTextFrame: the framed text box drawn on a page: a text object with a border of four separately enabled sides
// (line style, colour and width), a shape (0 rectangle, 1 round, 2 ellipse, 3 nothing drawn), a vertical
// alignment of its block of rows, a height that may follow its text, a drop-down mark when it carries a pick
// list, and a grab band around its border.
//
// Archive form (schema 2002; 2000 and 2001 are read): the text-object part; the four side flags, line style,
// line colour, line width, shape and frame vertical alignment (int32 each); from 2001 the wrap kind (int16) and
// the four wrap margins (int32); from 2002 the alignment and line space for new text and the typing
// attributes' face name (string), colour, weight, italic, character spacing, underline, strike-through, width
// percentage, background colour, text effect and size code (int32 each).

#include <array>
#include <string>

#include "editor/text/TextObj.h"

namespace pellon {

class CTextFrame : public CTextObj {
  PLATFORM_DECLARE_SERIAL(CTextFrame)

 public:
  // The hit-test answer for the band around the border.
  static constexpr int kBorderBand = kBorderBandHit;

  CTextFrame();
  CTextFrame(CPellonData* document, const CRect& rect, const std::string& text = {});
  ~CTextFrame() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void UpdateSelection(CEditView* view) override;
  std::string GetPosSizeText() const override;
  void Draw(CEditView* view, CDC* dc) override;
  int GetVerAlignment() const override;
  void SetVerAlignment(CEditView* view, int alignment) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int /*side*/) const override { return m_lineStyle; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int /*side*/) const override { return m_lineColor; }
  void SetLineWidth(CEditView* /*view*/, int width, int /*side*/) override { m_lineWidth = width; }
  int GetLineWidth(int /*side*/) const override { return m_lineWidth; }
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void PasteText(CEditView* view, int mode) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowFieldMenu(CEditView* view, int choice) override;
  void WriteXml(std::string& out, int indent) override;
  void CollectCellVars(CStringArray* names) override;
  void ArrangeRows(CEditView* view, bool fit, int fromRow) override;

  // ---- the frame's own operations ----
  void SetShape(CEditView* view, int shape);
  int GetShape() const { return m_shape; }
  int GetFrameVerAlignment() const { return m_frameVerAlign; }
  void SetSides(bool left, bool top, bool right, bool bottom);
  const std::array<int, 4>& Sides() const { return m_sides; }
  // Whether the right click that opened the context menu hit the border band (set by the mouse tool).
  void SetBorderHit(bool hit) { m_borderHit = hit; }
  // The height of all rows, 0.1 mm.
  int GetRowsHeight() const;
  // Makes the frame exactly as high as its rows plus the last row's line space.
  void FitHeightToRows(CEditView* view);
  // Reads a TextFrame element (the XML document stands on it).
  void ReadTextFrameXml(CEditView* view, CXmlDoc* xml);
  // Reads the children of a report rectangle element (the XML document stands on the element).
  void ReadReportRectXml(CEditView* view, CXmlDoc* xml);

 protected:
  // The frame's storage in a given schema (page headers and footers use 2000).
  void SerializeFrame(platform::Archive& ar, std::uint32_t schema);
  // The typing attributes the frame stores: those of its first run while it holds text (where the caret
  // stands changes nothing stored), else its own typing attributes.
  const SenAttrib& StoredTypingAttrib() const;
  void DrawBorder(CEditView* view, CDC* dc, COLORREF color);
  void DrawDropMark(CEditView* view, CDC* dc);
  bool AutoHeight(CEditView* view) const;

  int m_frameVerAlign = 0;
  int m_shape = 0;
  std::array<int, 4> m_sides{1, 1, 1, 1};  // left, top, right, bottom
  int m_lineStyle = 5;
  COLORREF m_lineColor = 0;
  int m_lineWidth = 2;
  bool m_borderHit = false;
};

}  // namespace pellon
