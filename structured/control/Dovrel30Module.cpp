// The module of the control library: its type library, the control class, the property page class, and the
// four entry points.

#include "platform/com/ServerModule.h"
#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/Dovrel30Ids.h"

namespace structured {

namespace {

platform::ServerModule MakeModule() {
  platform::ServerModule module;
  module.SetTypeLibrary({dovrel::kTypeLibId, 1, 0, "DOVREL30Lib", "Dovrel30 ActiveX Control module", "Dovrel30.hlp",
                         {{dovrel::kDispatchIid, "_DDovrel30"}, {dovrel::kEventsIid, "_DDovrel30Events"}}});

  platform::ClassRegistration control;
  control.clsid = dovrel::kControlClsid;
  control.progId = dovrel::kControlProgId;
  control.userTypeName = dovrel::kTypeName;
  control.control = true;
  control.insertable = true;
  control.miscStatus = dovrel::kMiscStatus;
  control.toolboxBitmap = dovrel::kToolboxBitmap;
  control.typeLib = dovrel::kTypeLibId;
  module.AddClass(control, platform::ServerModule::CreatorFor<CDovrel30Ctrl>());

  // The property page exchanges no data; it is registered so that hosts asking for the control's pages find
  // it, and makes no objects.
  platform::ClassRegistration page;
  page.clsid = dovrel::kPropPageClsid;
  page.progId = dovrel::kPropPageProgId;
  page.userTypeName = dovrel::kPropPageTypeName;
  module.AddClass(page, [] { return platform::ComPtr<platform::IUnknown>(); });
  return module;
}

}  // namespace

platform::ServerModule& Dovrel30Module() {
  static platform::ServerModule module = MakeModule();
  return module;
}

}  // namespace structured

VELMORA_COM_SERVER_ENTRY_POINTS(structured::Dovrel30Module())
