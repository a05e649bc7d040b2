// The control's methods that reach the editing view and its frame: work-form switching events, tools, the
// selected text and printing.

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "platform/text/Cp936.h"

namespace pellon {

void CPellonOCX::FireChangeWorkForm(const std::string& name) { FireEvent(ocx::kEventChangeWorkForm, platform::Cp936ToUtf8(name)); }

}  // namespace pellon
