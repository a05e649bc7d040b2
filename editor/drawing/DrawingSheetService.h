#pragma once
// The property sheets of the drawing objects. The sheets and their pages are dialogs of the editor's ui, which
// implements this service and installs it (InstalledService); each object's ShowPropertySheet asks for its own
// sheet here. Each sheet fills its pages from the object, runs and, after OK, records the undo step the object's
// kind asks for and applies only the page that was showing. Without an installed service every sheet answers as
// cancelled: nothing changes.

#include "editor/model/InstalledService.h"

namespace pellon {

class CArrowLine;
class CCircle;
class CEditView;
class CFrameImage;
class CLine;
class COutCirPoly;
class CPolyLine;
class CSeal;
class CSignLine;

class DrawingSheetService {
 public:
  static constexpr const char* kServiceName = "DrawingSheetService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonEditorDialogs (editor_ui)";

  virtual ~DrawingSheetService() = default;
  // "圆属性": centre, radius, arc kind and angles; fill and line; lock and no-print.
  virtual bool ShowCircleSheet(CEditView* /*view*/, CCircle& /*circle*/) { return false; }
  // "对象属性": fill and line; lock and no-print.
  virtual bool ShowPolygonSheet(CEditView* /*view*/, COutCirPoly& /*polygon*/) { return false; }
  // "直线属性": the two points; line (and the end types of an arrow line); lock and no-print.
  virtual bool ShowLineSheet(CEditView* /*view*/, CLine& /*line*/) { return false; }
  // "对象属性": fill or end types by the polyline's kind, and line; lock and no-print.
  virtual bool ShowPolyLineSheet(CEditView* /*view*/, CPolyLine& /*polyline*/) { return false; }
  // "对象属性": fill, line and end types of a sign line; lock and no-print.
  virtual bool ShowSignLineSheet(CEditView* /*view*/, CSignLine& /*sign*/) { return false; }
  // "图片属性": position and proportions, line, lock and no-print, and the picture-seal passwords.
  virtual bool ShowPictureSheet(CEditView* /*view*/, CFrameImage& /*picture*/) { return false; }
  // "对象属性": lock, no-print and the object name of a seal.
  virtual bool ShowSealSheet(CEditView* /*view*/, CSeal& /*seal*/) { return false; }
};

inline DrawingSheetService& DrawingSheets() { return InstalledService<DrawingSheetService>::Get(); }

}  // namespace pellon
