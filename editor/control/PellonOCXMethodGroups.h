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

// Drawing objects made at given places, named objects' rectangles, locks and wrap, text frames, seals and the
// module's pen (PellonOCXShapes.cpp).
OcxDispatchEntries ShapeMethods();

// The page colour and row lines of the current work form, and the revision counts (PellonOCXPageColour.cpp).
OcxDispatchEntries PageColourMethods();

// Values of fields and cell variables, cell formulas and the host's field-value cache (PellonOCXFields.cpp).
OcxDispatchEntries FieldMethods();

// Shading and first-line indent of the selection, the body text's character count, the text switches and the
// display's font families (PellonOCXAttributes.cpp).
OcxDispatchEntries AttributeMethods();

// The stop-compute flag of table formulas and the foot texts of round seals by object name (PellonOCXMore.cpp).
OcxDispatchEntries MoreMethods();

// The caret at a page's character, empty pages, the page picture, work-flow information, dialogs, drop-down
// lists, waiting, the macro range, the database refresh, typing attributes and the custom menu
// (PellonOCXUtilities.cpp).
OcxDispatchEntries UtilityMethods();

// Selected objects and named objects or cells as object files and base64 texts, XML fragments, field values as
// XML and a cell's picture (PellonOCXFragments.cpp).
OcxDispatchEntries FragmentMethods();

// The table-menu switch and the merging of touching report tables (PellonOCXTableMenu.cpp).
OcxDispatchEntries TableMenuMethods();

// Appends the groups to the control's own entries.
OcxDispatchEntries WithMethodGroups(OcxDispatchEntries own);

}  // namespace pellon
