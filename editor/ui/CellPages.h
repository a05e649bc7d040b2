#pragma once
// The pages of the cell sheet "表元属性": number format (235 "数字"), font (210 "字体"), borders (232 "外观"),
// fill (327 "填充") and text layout (236 "对齐"). Lengths are 0.1 mm; colours COLORREF.

#include <array>
#include <string>

#include "editor/model/Types.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/PropertySheets.h"

namespace pellon {

class CEditView;

// The number-format kinds of the value page (row = kind - 100).
enum CellValueKind : int {
  kValueGeneral = 100,
  kValueNumber = 101,
  kValueCurrency = 102,
  kValueAccounting = 103,
  kValuePercent = 104,
  kValueSpecial = 105,
  kValueText = 106,
};

class CCellValuePage : public CPropertyPage {
 public:
  CCellValuePage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;
  // The description shown for a kind.
  static QString Description(int kind);

  int m_kind = 0;
  int m_thousands = 0;
  int m_decimals = 0;  // -1 keeps the digits as entered
  short m_negative = 0;
  short m_currency = 0;
  short m_special = 0;
};

// Height in 0.01 mm of a size code (positive: points; 0 and below: the Chinese table; below -14 as -9).
int FontSizeHeight(int code);
// The size code of a size-list text: a Chinese name gives minus its row, a number its integer part; `current`
// when the text is neither or its number is 0.
int SizeCodeOfText(const QString& text, int current);

// The sample text every font page previews, set by the host for the whole module (empty at start: the
// preview then shows only its frame and middle line).
void SetFontPreviewText(const QString& text);
const QString& FontPreviewText();

class CCellFontPage : public CPropertyPage {
 public:
  CCellFontPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;
  // The fonts the page lists: the scalable families whose names do not contain "711".
  static QStringList ListedFonts();

  PagePicture m_previewPicture;  // preview background picture (a copy of the cell's)
  COLORREF m_previewColour = 0xFFFFFF;
  int m_charMargin = 0;
  std::string m_fontName;  // "宋体" by default
  int m_deleteLine = 0;
  int m_underline = 0;
  int m_aspect = 100;
  int m_size = -9;
  int m_bold = 0;
  int m_italic = 0;
  COLORREF m_colour = 0;
  int m_raise = 0;  // 1 superscript, 2 subscript
};

// Alignment codes: horizontal 0 left, 1 centre, 2 right, 3 justified, 4 fully justified; vertical 0 top,
// 1 centre, 2 bottom.
class CCellTxtStylePage : public CPropertyPage {
 public:
  CCellTxtStylePage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_alignment = 0;
  int m_verAlignment = 2;
  int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0, m_bottomMargin = 0;
  int m_lineSpace = 0;
};

class CCellFillPage : public CPropertyPage {
 public:
  CCellFillPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  CEditView* m_owner = nullptr;  // makes the pictures
  COLORREF m_fillColour = 0xFFFFFF;
  COLORREF m_patternColour = 0;
  int m_pattern = 99;
  PagePicture m_picture;
  int m_noFill = 1;
};

// Cell borders. Lines 0 left, 1 bottom, 2 right, 3 top (4 to 9, the diagonals, are never shown); style 5 is none.
class CCellOutLookPage : public CPropertyPage {
 public:
  static constexpr int kLeft = 0, kBottom = 1, kRight = 2, kTop = 3;
  CCellOutLookPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  // The border buttons.
  void ClearAll();       // "无"
  void SetOuter();       // the four edges in the current style and colour
  void ToggleLine(int line);
  void ToggleInner();

  int m_single = 1;
  COLORREF m_lineColour = 0;  // current colour
  COLORREF m_fillColour = 0xFFFFFF;
  int m_lineStyle = 0;  // current style
  COLORREF m_patternColour = 0;
  int m_pattern = 99;
  std::array<int, 10> m_lineStyles{5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  std::array<COLORREF, 10> m_lineColours{};
  int m_innerStyle = 0;
  COLORREF m_innerColour = 0;
  int m_noFill = 1;

 private:
  QWidget* m_preview = nullptr;
};

}  // namespace pellon
