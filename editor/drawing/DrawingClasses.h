#pragma once
// The drawing classes that documents create by name. The table is referenced from the filled-object base, so
// every program that links any drawing object also links the registration of all of them.

#include "platform/archive/RuntimeClass.h"

namespace pellon {

// The runtime classes of the drawing objects, ending with nullptr.
const platform::RuntimeClass* const* DrawingClassTable();

}  // namespace pellon
