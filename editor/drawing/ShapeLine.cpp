/*
 * Reads and writes a shape's outline settings and gives shapes a common start for drawing and for
 * the context menu. BeginShapeDraw decides through IsPrintingDraw whether output counts as
 * printing, so a preview follows the same rules as paper.
 */
#include "editor/drawing/ShapeLine.h"

#include <QMenu>

#include "editor/model/BasicObj.h"
#include "editor/drawing/DrawingStrings.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"

namespace pellon {

void ShapeLine::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(style) << color << static_cast<std::int32_t>(width);
    return;
  }
  // The values are read into locals of the stored 32-bit size, so the archive layout doesn't
  // depend on the size of int.
  std::int32_t s = 0;
  std::int32_t w = 0;
  ar >> s >> color >> w;
  style = s;
  width = w;
}

bool IsPrintingDraw(CEditView* view, CDC* dc) {
  return (dc != nullptr && dc->IsPrinting()) || (view != nullptr && view->m_printPreview != 0);
}

bool BeginShapeDraw(const CBasicObj* object, CEditView* view, CDC* dc, COLORREF lineColor, COLORREF* outline) {
  if (object == nullptr || dc == nullptr) return false;
  const bool printing = IsPrintingDraw(view, dc);
  if (printing && object->IsNoPrint()) return false;
  // The monochrome setting belongs to the view, so a printing dc without a view keeps lineColor. A
  // null outline asks only whether to draw.
  if (outline != nullptr) {
    *outline = (printing && view != nullptr && view->m_monochromePrinting) ? 0 : lineColor;
  }
  return true;
}

void AppendObjPropertiesItem(QMenu* menu, unsigned captionId) {
  if (menu == nullptr) return;
  menu->addSeparator();
  const QString caption = platform::Cp936ToQString(LoadDrawingString(captionId)) + QStringLiteral("(&O)...");
  menu->addAction(caption)->setData(33158);
}

}  // namespace pellon
