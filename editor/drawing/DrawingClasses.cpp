/*
 * Announces the drawing objects to the editor's registries. During static initialization one
 * constant runs the registrations: makers and readers for XML elements, the maker of static tools,
 * the picture service and the child tracker maker. The exported function at the end reads that
 * constant and hands out the table of runtime classes, so one symbol ties a linked program to both
 * the classes and the registrations.
 */
#include "editor/drawing/DrawingClasses.h"

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/DrawTools.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/MetaFile.h"
#include "editor/drawing/OleObj.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/drawing/ChildTracker.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/model/InstalledService.h"
#include "editor/model/PictureFile.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"

namespace pellon {

// The list carries no count: a reader stops at nullptr, so a new class must be entered ahead of
// it.
const platform::RuntimeClass* const* DrawingClassTable() {
  static const platform::RuntimeClass* const kTable[] = {
      &CImage::kRuntimeClassRecord, &CRectangle::kRuntimeClassRecord,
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

namespace {

// The drawing objects that the XML forms hold by element name. The document's line is read inside its element;
// the report's items enter and leave theirs themselves.
CBasicObj* MakeDocumentLine(CPellonData* document) {
  return new CArrowLine(document, CRect(100, 100, 200, 200), nullptr);
}

// Leaves the element only after having entered it, so the reader's position stays balanced on both
// paths. The unchecked cast relies on the object coming from MakeDocumentLine.
void ReadDocumentLine(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  if (!xml->EnterElement()) return;
  static_cast<CArrowLine&>(object).ReadLineXml(view, xml);
  xml->LeaveElement();
}

CBasicObj* MakeReportLine(CPellonData* document) { return new CLine(document, CRect(), nullptr); }

void ReadReportLine(CBasicObj& object, CEditView*, CXmlDoc* xml) { static_cast<CLine&>(object).ReadReportLineXml(xml); }

CBasicObj* MakeReportImage(CPellonData* document) { return new CFrameImage(document, CRect(), nullptr); }

void ReadReportImage(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  static_cast<CFrameImage&>(object).ReadReportXml(view, xml);
}

// Each reader casts without a check, so a maker and a reader registered together must agree on the
// class.
void RegisterDrawingXmlKinds() {
  RegisterXmlObjectKind(XmlForm::kDocument, "Line", {MakeDocumentLine, ReadDocumentLine});
  RegisterXmlObjectKind(XmlForm::kReport, "ReportLine", {MakeReportLine, ReadReportLine});
  RegisterXmlObjectKind(XmlForm::kReport, "ReportImage", {MakeReportImage, ReadReportImage});
}

// The picture objects the layers below make, for instance a text object's fill picture.
class DrawingPictures : public PictureObjectService {
 public:
  CBasicObj* MakeFillPicture(CEditView* view, const CDibmap& dib) override {
    CImage* picture = CreateImageFromDib(view, dib);
    // Mode 0 makes CImage centre the bitmap at its natural size and crop the overhang instead of
    // stretching it.
    picture->m_drawMode = 0;
    return picture;
  }
  bool HasBitmap(const CBasicObj& object) override {
    // An object of another class fails the cast and answers false.
    const auto* picture = dynamic_cast<const CImage*>(&object);
    return picture != nullptr && picture->HasBitmap();
  }
};

std::unique_ptr<CDrawTool> MakeChildTracker(CBasicObj* container) {
  return std::make_unique<CChildTrackerTool>(container);
}

void RegisterDrawingKinds() {
  RegisterDrawingXmlKinds();
  AddStaticToolMaker(RegisterDrawingTools);
  // Installed by address, so it needs static storage to outlive this call.
  static DrawingPictures pictures;
  InstalledService<PictureObjectService>::Install(&pictures);
  CPageHeadFoot::SetChildToolMaker(&MakeChildTracker);
}

// The comma expression runs the registrations for their effect and yields true.
const bool kKindsRegistered = (RegisterDrawingKinds(), true);

}  // namespace

}  // namespace pellon

// Until this unit's dynamic initialization has run, the flag is still zero and the answer is
// nullptr.
extern "C" const void* PellonDrawingClasses() {
  return pellon::kKindsRegistered ? pellon::DrawingClassTable() : nullptr;
}
