#pragma once
// The property sheets that the document and its objects open. The sheets and their pages are dialogs of the
// editor's ui, which implements this service and installs it (InstalledService); the objects only ask for "the
// sheet of this object". Each sheet fills its pages from the object, runs and, after OK, applies the page that
// was showing. Without an installed service every sheet answers as cancelled: nothing changes.

#include <string>

#include "editor/model/InstalledService.h"
#include "editor/model/Types.h"

namespace pellon {

class CAxis;
class CBasicObj;
class CDocInfo;
class CEditView;
class TButton;

class PropertySheetService {
 public:
  static constexpr const char* kServiceName = "PropertySheetService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonEditorDialogs (editor_ui)";

  virtual ~PropertySheetService() = default;
  // "对象属性" with the other-attributes page only: the object's lock and no-print (with an object-properties
  // undo step over the selection), not in a protected document.
  virtual void ShowOtherAttributesSheet(CEditView* /*view*/, CBasicObj& /*object*/) {}
  // "控件属性": position, outlook (the fill picture only) and other page of a button.
  virtual void ShowButtonSheet(CEditView* /*view*/, TButton& /*button*/) {}
  // "图表属性": the axis labels, value labels and grid of a chart.
  virtual void ShowChartAxisSheet(CEditView* /*view*/, CAxis& /*axis*/) {}
  // Position, outlook and other page from the first object, applied to every object of the list; caption in
  // code page 936. Answers whether the sheet was closed with OK.
  virtual bool ShowObjectsSheet(CEditView* /*view*/, CBasicObj* /*first*/, const CObArray& /*objects*/,
                                const std::string& /*caption*/) {
    return false;
  }
  // "文件信息": the document information's texts.
  virtual void ShowDocInfoSheet(CDocInfo& /*info*/) {}
};

inline PropertySheetService& PropertySheets() { return InstalledService<PropertySheetService>::Get(); }

}  // namespace pellon
