#pragma once
// CRectangle: the plain rectangle with fill and styled border.
// CDataRectangle: one value of a chart axis, drawn as a flat bar, a 3-D bar or a point marker.
//
// Archive forms, after the filled-object part:
//   CRectangle (schema 2002): line style, colour, width (int32 each); from schema 2001 the wrap type (int16) and
//     the four wrap distances (int32 each); from schema 2002 the object name.
//   CDataRectangle (schema 2000): line style, colour, width, the value (double), the cell reference (string), the
//     bar kind and the label flag (int32 each), and for bar kinds 5 and 6 the marker kind (int32).

#include <string>

#include "editor/model/FilledObj.h"
#include "editor/drawing/ShapeLine.h"

namespace pellon {

class CRectangle : public CFilledObj {
  PLATFORM_DECLARE_SERIAL(CRectangle)

 public:
  CRectangle();
  CRectangle(CPellonData* document, const CRect& rect);
  ~CRectangle() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override;
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override;
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int side) const override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  // The first layout: the three line integers alone.
  void SerializeFirstLayout(platform::Archive& ar) { m_line.Serialize(ar); }
  const ShapeLine& Line() const { return m_line; }

 protected:
  ShapeLine m_line{0, 0, 1};
  std::string m_name;
};

class CDataRectangle : public CRectangle {
  PLATFORM_DECLARE_SERIAL(CDataRectangle)

 public:
  CDataRectangle();
  CDataRectangle(CPellonData* document, const CRect& rect);
  ~CDataRectangle() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  double GetNumberValue() const override { return m_value; }
  void SetNumberValue(double value) override { m_value = value; }

  virtual void SetShowValue(int flag) { m_showValue = flag; }
  virtual int GetShowValue() const { return m_showValue; }
  // Writes the value centred above the bar (only when the label flag is 1).
  void DrawValueLabel(CEditView* view, CDC* dc);

  std::string m_cellRef;
  int m_barKind = 1;     // 0 cube, 1 flat, 2 cylinder, 3 pyramid, 4 cone, 5 and 6 point marker
  int m_markerKind = 1;  // 1 square, 2 circle, 3 triangle, above 4 circle, 0 and 4 nothing

 private:
  double m_value = 0.0;
  int m_showValue = 1;
};

}  // namespace pellon
