#pragma once
// CFilledObj: the base of every object with an inside to paint (shapes, polylines, text objects, charts): a
// no-fill flag, an optional fill picture (an owned document object), a fill colour (0xFF000000 = none), a hatch
// pattern (0..5, 99 = none) and the hatch colour.
//
// Archive form (one layout for every schema): the base part, the no-fill flag (int32), and only when that flag
// is 0: the fill picture (object reference), the fill colour, the hatch pattern and the pattern colour (int32
// each).

#include "editor/model/BasicObj.h"

namespace pellon {

class CFilledObj : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CFilledObj)

 public:
  static constexpr COLORREF kNoColor = 0xFF000000;
  static constexpr int kNoPattern = 99;

  CFilledObj();
  CFilledObj(CPellonData* document, const CRect& rect, CBasicObj* parent);
  ~CFilledObj() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  void SetFillColor(CEditView* view, COLORREF color) override;
  bool CanFill() const override { return true; }
  COLORREF GetFillColor() const override { return m_fillColor; }
  void SetFillPicture(CEditView* view, CBasicObj* picture) override;
  CBasicObj* GetFillPicture() const override { return m_fillPicture; }
  void SetFillPattern(CEditView* view, int pattern) override;
  int GetFillPattern() const override { return m_fillPattern; }
  void SetPatternColor(CEditView* view, COLORREF color) override;
  COLORREF GetPatternColor() const override { return m_patternColor; }
  void SetNoFill(CEditView* view, bool noFill) override;
  bool IsNoFill() const override { return m_noFill != 0; }

  // Fill painters for the kinds that derive from this one.
  void DrawRectFill(CEditView* view, CDC* dc);
  void DrawEllipseFill(CEditView* view, CDC* dc);
  void DrawRoundRectFill(CEditView* view, CDC* dc, int left, int top, int right, int bottom, int cornerWidth,
                         int cornerHeight);
  void DrawPolygonFill(CEditView* view, CDC* dc, CPoint* points, int count);

 protected:
  // Repaint and modified mark after every setter.
  void AfterChange(CEditView* view);
  // Paints with the solid brush unless no-fill, then with the hatch brush unless no pattern.
  template <class Paint>
  void PaintFill(CDC* dc, Paint paint);

  int m_noFill = 1;
  CBasicObj* m_fillPicture = nullptr;  // owned
  COLORREF m_fillColor = kNoColor;
  int m_fillPattern = kNoPattern;
  COLORREF m_patternColor = 0;
};

}  // namespace pellon
