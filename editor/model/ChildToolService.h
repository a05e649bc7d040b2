#pragma once
// The tool through which a container object (a page header or footer) selects, moves and resizes the objects it
// holds as children. The tool belongs to the drawing layer, which installs its service when the program starts
// (InstalledService.h); the stand-in makes none, and the container then ignores the mouse over its children.

#include <memory>

namespace pellon {

class CBasicObj;
class CDrawTool;

class ChildToolService {
 public:
  static constexpr const char* kServiceName = "ChildToolService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonDrawingClasses (editor_drawing)";

  virtual ~ChildToolService() = default;
  // A new child tool bound to the container; null from the stand-in.
  virtual std::unique_ptr<CDrawTool> MakeChildTool(CBasicObj& /*container*/) { return nullptr; }
};

}  // namespace pellon
