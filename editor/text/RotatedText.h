#pragma once
// Turned text.
//
// CRotateRow: a single-row text with an angle (0.1 degree, counter-clockwise). While edited it behaves as a
// single-row text; when its selection is updated (which also ends its editing) its row is cut into one run per
// character, and while not edited each character is drawn upright at its place on the turned row.
// Archive form (schema 2000): the single-row text's, then the angle (int32).
//
// CRotateChar: one character with its own font attributes, drawn with the glyph turned by its angle.
// Archive form (schema 2001; 2000 is read): the base part, the angle, the text and the face name, the size code,
// colour, weight, italic, underline, strike-through and width percentage (int32 each); from 2001 the text effect
// (int32), the wrap kind (int16) and the four wrap margins (int32).

#include <array>
#include <string>

#include "editor/text/SingleRowText.h"
#include "platform/gdi/GdiObjects.h"

namespace pellon {

class CRotateRow : public CSingleRowText {
  PLATFORM_DECLARE_SERIAL(CRotateRow)

 public:
  CRotateRow();
  CRotateRow(CPellonData* document, const CRect& rect);
  ~CRotateRow() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void DrawMoveFeedback(int dx, int dy, CEditView* view) override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void UpdateSelection(CEditView* view) override;
  void SetAngle(int angle) override { m_angle = angle; }
  int GetAngle() const override { return m_angle; }
  bool CanRotate() const override { return true; }
  void Draw(CEditView* view, CDC* dc) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;

  // Cuts the row into one run per character (a leading paragraph mark shares the first character's run).
  void SplitCharRuns(CEditView* view);

 private:
  // The place of a run of the first row on the turned row (0.1 mm, the object's parent's coordinates).
  CRect TurnedRunRect(const CSentence* run) const;

  int m_angle = 0;
};

class CRotateChar : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CRotateChar)

 public:
  // The size code the constructors give the box.
  static constexpr int kDefaultFontNum = 16;

  CRotateChar();
  CRotateChar(CPellonData* owner, const CRect& rect, CBasicObj* parent, const std::string& text);
  ~CRotateChar() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void DrawMoveFeedback(int dx, int dy, CEditView* view) override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void UpdateSelection(CEditView* view) override;
  void SetAngle(int angle) override { m_angle = angle; }
  int GetAngle() const override { return m_angle; }
  bool CanRotate() const override { return true; }
  void Draw(CEditView* view, CDC* dc) override;
  int GetWeight() const override { return m_weight; }
  void SetWeight(CEditView* view, int weight) override;
  void SetAspectX(CEditView* view, int aspect) override;
  int GetAspectX() const override { return m_aspectX; }
  std::string GetFontName() const override { return m_fontName; }
  void SetFontName(CEditView* view, const std::string& name) override;
  bool GetItalic() const override { return m_italic != 0; }
  void SetItalic(CEditView* view, bool italic) override;
  COLORREF GetFontColor() const override { return m_fontColor; }
  void SetFontColor(CEditView* view, COLORREF color) override;
  int GetUnderLine() const override { return m_underLine; }
  void SetUnderLine(CEditView* view, int underline) override;
  void SetDeleteLine(CEditView* view, int deleteLine) override;
  int GetDeleteLine() const override { return m_deleteLine; }
  void SetTextEffect(CEditView* view, int effect) override;
  void SetFontSize(CEditView* view, int size) override;
  int GetFontSize() const override { return m_fontNum; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ChangeFontSize(CEditView* view, bool larger) override;
  virtual int GetCharEffect() const { return m_textEffect; }

  const std::string& Text() const { return m_text; }
  void SetCharText(const std::string& text) { m_text = text; }
  void UpdateSize(CEditView* view);
  bool CreateRotatedFont(CEditView* view, CDC* dc, platform::Font& font) const;

 private:
  template <class Apply>
  void Change(CEditView* view, Apply apply);

  int m_angle = 0;
  std::string m_text = "A";
  std::string m_fontName;
  int m_fontNum = kDefaultFontNum;
  COLORREF m_fontColor = 0;
  int m_weight = 400;
  int m_italic = 0;
  int m_underLine = 0;
  int m_deleteLine = 0;
  int m_aspectX = 100;
  int m_textEffect = 0;
};

// The handles of a turned box: 1, 3, 5 and 7 at its turned corners, 10 (the rotation handle) while not being
// edited; every other handle does not exist.
CPoint TurnedHandle(const CRect& rect, int angle, bool active, int n, bool* exists);

}  // namespace pellon
