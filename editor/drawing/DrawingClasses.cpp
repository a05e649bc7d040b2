#include "editor/drawing/DrawingClasses.h"

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/MetaFile.h"
#include "editor/drawing/OleObj.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"

namespace pellon {

const platform::RuntimeClass* const* DrawingClassTable() {
  static const platform::RuntimeClass* const kTable[] = {
      &CFilledObj::kRuntimeClassRecord, &CImage::kRuntimeClassRecord,         &CRectangle::kRuntimeClassRecord,
      &CDataRectangle::kRuntimeClassRecord, &CDrawRect::kRuntimeClassRecord,
      &CLine::kRuntimeClassRecord, &CArrowLine::kRuntimeClassRecord,
      &CMetaFile::kRuntimeClassRecord, &CWMFFrame::kRuntimeClassRecord,
      &CGroupObj::kRuntimeClassRecord,
      &CPolyLine::kRuntimeClassRecord, &CSignLine::kRuntimeClassRecord,
      &CCircle::kRuntimeClassRecord, &COutCirPoly::kRuntimeClassRecord,
      &CFrameImage::kRuntimeClassRecord,
      &CRectSeal::kRuntimeClassRecord, &CSeal::kRuntimeClassRecord,
      &COleItem::kRuntimeClassRecord, &COleObj::kRuntimeClassRecord, nullptr};
  return kTable;
}

}  // namespace pellon

extern "C" const void* PellonDrawingClasses() { return pellon::DrawingClassTable(); }
