// Each drawing object's own property sheet (its context menu's "...属性(&O)..." and the host's OnOpenObjProDlg).
// The shapes, lines and pictures open nothing while the document is protected; a seal's sheet opens always.

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/DrawingSheetService.h"
#include "editor/drawing/DrawingStrings.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealPassword.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/EditView.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"

namespace pellon {

namespace {

bool Protected(const CEditView* view) {
  const CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document != nullptr && document->GetProtectionType() != 0;
}

// The shared sheet (position, outlook, other) over this one object.
void ShowOwnObjectsSheet(CEditView* view, CBasicObj& object, unsigned captionId) {
  if (Protected(view)) return;
  PropertySheets().ShowObjectsSheet(view, &object, CObArray{&object}, LoadDrawingString(captionId));
}

}  // namespace

void CDrawRect::ShowPropertySheet(CEditView* view) { ShowOwnObjectsSheet(view, *this, 41539); }

void CRectangle::ShowPropertySheet(CEditView* view) { ShowOwnObjectsSheet(view, *this, 41526); }

void CWMFFrame::ShowPropertySheet(CEditView* view) { ShowOwnObjectsSheet(view, *this, 41539); }

void CCircle::ShowPropertySheet(CEditView* view) {
  if (!Protected(view)) DrawingSheets().ShowCircleSheet(view, *this);
}

void COutCirPoly::ShowPropertySheet(CEditView* view) {
  if (!Protected(view)) DrawingSheets().ShowPolygonSheet(view, *this);
}

void CLine::ShowPropertySheet(CEditView* view) {
  if (!Protected(view)) DrawingSheets().ShowLineSheet(view, *this);
}

void CPolyLine::ShowPropertySheet(CEditView* view) {
  if (!Protected(view)) DrawingSheets().ShowPolyLineSheet(view, *this);
}

void CSignLine::ShowPropertySheet(CEditView* view) {
  if (!Protected(view)) DrawingSheets().ShowSignLineSheet(view, *this);
}

void CFrameImage::ShowPropertySheet(CEditView* view) {
  if (Protected(view)) return;
  // A picture seal's design password guards its sheet.
  if (!m_designPassword.empty() && !AskSealPassword(m_designPassword, m_mark)) return;
  DrawingSheets().ShowPictureSheet(view, *this);
}

void CSeal::ShowPropertySheet(CEditView* view) { DrawingSheets().ShowSealSheet(view, *this); }

}  // namespace pellon
