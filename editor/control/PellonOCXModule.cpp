// The module of the control library: its type library, the control class with its two component categories,
// the property page class, and the four entry points.

#include <QCoreApplication>

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "platform/com/ServerModule.h"

namespace pellon {

namespace {

platform::ServerModule MakeModule() {
  platform::ServerModule module;
  module.SetTypeLibrary({ocx::kTypeLibId, 1, 0, "PELLONOCX2Lib", "PellonOCX2 ActiveX Control module",
                         "PellonOCX2.hlp",
                         {{ocx::kDispatchIid, "_DPellonOCX"}, {ocx::kEventsIid, "_DPellonOCXEvents"}}});

  platform::ClassRegistration control;
  control.clsid = ocx::kControlClsid;
  control.progId = ocx::kControlProgId;
  control.userTypeName = "";  // the control's user type name is an empty text
  control.control = true;
  control.insertable = true;
  control.miscStatus = ocx::kMiscStatus;
  control.toolboxBitmap = ocx::kToolboxBitmap;
  control.typeLib = ocx::kTypeLibId;
  module.AddClass(control, platform::ServerModule::CreatorFor<CPellonOCX>(),
                  {{ocx::kSafeForScripting, "Controls that are safely scriptable"},
                   {ocx::kSafeForInitializing, "Controls safely initializable from persistent data"}});

  // The property page has no controls; it is registered under its class identifier so that hosts asking
  // for the control's pages find it, and makes no objects.
  platform::ClassRegistration page;
  page.clsid = ocx::kPropPageClsid;
  page.userTypeName = "";
  module.AddClass(page, [] { return platform::ComPtr<platform::IUnknown>(); });
  return module;
}

}  // namespace

// The module's start when the library is loaded into a program that runs its application object (registering the
// library from a tool runs none: then neither start nor end happen), its end when the library goes.
struct ModuleLife {
  ModuleLife() {
    if (QCoreApplication::instance() == nullptr) return;
    started = true;
    ControlModuleStart();
  }
  ~ModuleLife() {
    if (started) ControlModuleEnd();
  }
  ModuleLife(const ModuleLife&) = delete;
  ModuleLife& operator=(const ModuleLife&) = delete;
  bool started = false;
};

const ModuleLife g_moduleLife;

platform::ServerModule& PellonModule() {
  static platform::ServerModule module = MakeModule();
  return module;
}

}  // namespace pellon

VELMORA_COM_SERVER_ENTRY_POINTS(pellon::PellonModule())
