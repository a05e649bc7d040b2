/*
 * Turns the local clock reading into an OLE date, in whole seconds.
 */
#include "editor/model/ControlOptions.h"

#include "editor/model/DateText.h"

namespace pellon {

double CControlOptions::GetRevisionTime() { return MakeOleDate(LocalNow()); }

}  // namespace pellon
