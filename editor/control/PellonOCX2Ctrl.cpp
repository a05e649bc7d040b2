#include "editor/control/PellonOCX2Ctrl.h"

#include "editor/model/DateText.h"

namespace pellon {

double CPellonOCX2Ctrl::GetRevisionTime() { return MakeOleDate(LocalNow()); }

}  // namespace pellon
