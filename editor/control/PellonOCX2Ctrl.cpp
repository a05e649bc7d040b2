/*
 * Defines the control's constructor and destructor out of line, both defaulted.
 */
#include "editor/control/PellonOCX2Ctrl.h"

namespace pellon {

CPellonOCX2Ctrl::CPellonOCX2Ctrl() = default;
CPellonOCX2Ctrl::~CPellonOCX2Ctrl() = default;

}  // namespace pellon
