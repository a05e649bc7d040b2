/*
 * Keeps the program's single set of layout markings and its body index counter, both starting
 * empty.
 */
#include "editor/model/ObjectNotes.h"

namespace pellon {

ObjectNotes<kLayoutMarkingsKept>& LayoutMarkings() {
  static ObjectNotes<kLayoutMarkingsKept> markings;
  return markings;
}

unsigned& BodyIndexGeneration() {
  static unsigned generation = 0;
  return generation;
}

}  // namespace pellon
