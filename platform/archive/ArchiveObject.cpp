/*
 * Defines the root class record, whose base is null, and a Serialize that does nothing.
 */
#include "platform/archive/ArchiveObject.h"

namespace platform {

const RuntimeClass ArchiveObject::kRuntimeClassRecord{"ArchiveObject", nullptr, 0xFFFF, RuntimeClass::Storage::None,
                                                      nullptr};

void ArchiveObject::Serialize(Archive&) {}

}  // namespace platform
