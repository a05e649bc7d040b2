#include "editor/model/ObjectNotes.h"

namespace pellon {

ObjectNotes<kLayoutMarkingsKept>& LayoutMarkings() {
  static ObjectNotes<kLayoutMarkingsKept> markings;
  return markings;
}

}  // namespace pellon
