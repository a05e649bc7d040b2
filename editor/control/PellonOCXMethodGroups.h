#pragma once
// Groups of the control's automation methods whose bodies live in files of their own. Each group is a list of
// dispatch entries with their fixed identifiers; the control's dispatch map takes them after its own entries.

#include <vector>

#include "platform/com/DispatchTable.h"

namespace pellon {

class CPellonOCX;
using OcxDispatchEntries = std::vector<platform::DispatchEntry<CPellonOCX>>;

// The menu and tool-bar commands by number, the two message methods and the availability queries
// (PellonOCXCommands.cpp).
OcxDispatchEntries CommandMethods();

// Tables and their cells by table position, by variable name and as the current cell (PellonOCXCells.cpp).
OcxDispatchEntries CellMethods();

// Appends the groups to the control's own entries.
OcxDispatchEntries WithMethodGroups(OcxDispatchEntries own);

}  // namespace pellon
