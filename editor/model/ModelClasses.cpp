/*
 * Holds the null-terminated class table; new kinds go before the nullptr, where readers stop.
 */
#include "editor/model/ModelClasses.h"

#include "editor/model/FilledObj.h"

namespace pellon {

const platform::RuntimeClass* const* ModelClassTable() {
  static const platform::RuntimeClass* const kTable[] = {&CFilledObj::kRuntimeClassRecord, nullptr};
  return kTable;
}

}  // namespace pellon
