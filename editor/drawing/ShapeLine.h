#pragma once
// The outline settings that the shapes share (line style, colour and width in 0.1 mm) and the opening that every
// shape's drawing goes through.

#include "editor/model/Types.h"

class QMenu;

namespace platform {
class Archive;
}

namespace pellon {

class CBasicObj;

struct ShapeLine {
  int style = 0;         // 0..4 pen styles, 5 no line, 100.. thick and double styles
  COLORREF color = 0;
  int width = 2;         // 0.1 mm

  // Three little-endian 32-bit ints: style, colour, width.
  void Serialize(platform::Archive& ar);
  bool Drawn() const { return style != 5; }
};

// False when nothing may be drawn (printing or previewing an object set not to print); otherwise the outline
// colour to use (black while printing in monochrome).
bool BeginShapeDraw(const CBasicObj* object, CEditView* view, CDC* dc, COLORREF lineColor, COLORREF* outline);

// True while the view prints or previews, or the device context prints.
bool IsPrintingDraw(CEditView* view, CDC* dc);

// A separator and the object-properties item (command 33158) with the caption of a string-table entry.
void AppendObjPropertiesItem(QMenu* menu, unsigned captionId);

}  // namespace pellon
