#include "editor/control/PellonOCX2Ctrl.h"
