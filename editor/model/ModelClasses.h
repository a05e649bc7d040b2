#pragma once
// The object kinds of the document model that documents create by name. The table is referenced from the page,
// so every program that reads pages also links the registration of all of them.

#include "platform/archive/RuntimeClass.h"

namespace pellon {

// The runtime classes of the model's own object kinds, ending with nullptr.
const platform::RuntimeClass* const* ModelClassTable();

}  // namespace pellon
