#pragma once
// TButton: a push button on a page. A text object whose text is the caption, painted over a raised (or, while
// pressed, sunken) 3-D edge in one of eight outlines, carrying a macro: actions separated by ";" that run when
// the button is clicked while it is in effect. A button is in effect while GetLock is not 0; it then behaves as
// a control (no handles, no text editing, clicks run the macro), otherwise it is edited like any text object.
//
// Archive form (schema 2002; 2000 and 2001 are read): the text-object part; the macro (string); from 2001 the
// wrap kind (int16) and the four wrap margins (int32, left, top, right, bottom); from 2002 the outline, the
// corner width and the corner height (int32 each). Fields an older archive lacks keep the constructor's values.

#include <string>

#include "editor/text/TextObj.h"

namespace platform {
class Region;
}

namespace pellon {

// The system colours of 3-D edges (the desktop's standard scheme).
enum ButtonColor : COLORREF {
  kButtonFace = 0xF0F0F0,
  kButtonHighlight = 0xFFFFFF,
  kButtonShadow = 0xA0A0A0,
  kButtonDarkShadow = 0x696969,
  kButtonLight = 0xE3E3E3,
};

class TButton : public CTextObj {
  PLATFORM_DECLARE_SERIAL(TButton)

 public:
  // Outlines (ButtonShape); 0 and every unknown value are the rectangle.
  enum Shape : int {
    kRectangle = 0,
    kEllipse = 1,
    kDiamond = 2,
    kTriangleUp = 3,
    kTriangleLeft = 4,
    kTriangleDown = 5,
    kTriangleRight = 6,
    kRoundRect = 7,
  };
  static constexpr int kCornerHandle = 9;

  TButton();
  TButton(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page = nullptr);
  ~TButton() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  CPoint GetHandle(CEditView* view, int n, bool* exists) const override;
  void DrawResizeFeedback(int n, int x, int y, CEditView* view) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  int GetHandleCursor(int n) const override;
  void Draw(CEditView* view, CDC* dc) override;
  bool IsButton() const override { return true; }
  void SetText(CEditView* view, const std::string& text) override;
  std::string GetCommand() const override { return m_command; }
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnRButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;

  // ---- the button's own operations ----
  // Paints the 3-D edge along a region (the dc's logical units): width 1 or 2, raised or sunken.
  virtual void DrawEdge3D(CDC* dc, const platform::Region& region, bool pressed, int width);

  // The outline in device pixels relative to the top-left corner, for a size in pixels.
  platform::Region OutlineRegion(CEditView* view, int width, int height) const;
  // Whether a page point (0.1 mm) lies inside the outline.
  bool IsInOutline(CEditView* view, int x, int y) const;

  int GetButtonShape() const { return m_buttonShape; }
  void SetButtonShape(int shape) { m_buttonShape = shape; }
  int GetCornerWidth() const { return m_cornerWidth; }
  int GetCornerHeight() const { return m_cornerHeight; }
  bool IsPressed() const { return m_pressed != 0; }

 private:
  void Init();
  // The corner handle dragged to (x, y): the corners grow or shrink so that the handle lands there.
  void DragCorner(int x, int y, CEditView* view);
  void RunMacro(CEditView* view);

  std::string m_command;
  int m_buttonShape = kRectangle;
  int m_cornerWidth = 50;
  int m_cornerHeight = 50;
  int m_pressed = 0;  // neither stored nor copied
};

// Runs one action of the macro language ("Name(arguments)"); with checkOnly nothing is done. Always true.
bool RunButtonAction(CEditView* view, std::string text, bool checkOnly);

// Opens a link of document content (code page 936) through the desktop: web pages at once, mail, local files and
// other addresses only as the "Security" settings allow and after the user agreed. Greater than 32 means success,
// as callers of the shell expect.
int OpenUrl(const std::string& target);

}  // namespace pellon
