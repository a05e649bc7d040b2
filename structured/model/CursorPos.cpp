/*
 * Compares cursor positions field by field, from baseline down to symtaxpos, for equality and for
 * order.
 */
#include "structured/model/CursorPos.h"

namespace structured {

bool CCursorPos::IsEqual(const CCursorPos& other) const {
  return baseline == other.baseline && cellindex == other.cellindex && line == other.line && elem == other.elem &&
         charpos == other.charpos && symtaxpos == other.symtaxpos;
}

bool CCursorPos::IsAfter(const CCursorPos& other) const {
  const int mine[6] = {baseline, cellindex, line, elem, charpos, symtaxpos};
  const int theirs[6] = {other.baseline, other.cellindex, other.line, other.elem, other.charpos, other.symtaxpos};
  // The first differing field decides: baseline 3 with charpos 0 lies after baseline 2 with
  // charpos 9.
  for (int i = 0; i < 6; ++i) {
    if (mine[i] != theirs[i]) return mine[i] > theirs[i];
  }
  return false;
}

}  // namespace structured
