#include "editor/model/ModelClasses.h"

#include "editor/model/Button.h"
#include "editor/model/DrawObj.h"

namespace pellon {

const platform::RuntimeClass* const* ModelClassTable() {
  static const platform::RuntimeClass* const kTable[] = {&TButton::kRuntimeClassRecord, &CDrawObj::kRuntimeClassRecord,
                                                          nullptr};
  return kTable;
}

}  // namespace pellon
