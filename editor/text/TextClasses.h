#pragma once
// The text classes that documents create by name: text objects, frames, rows and runs, the page header and
// footer, the rotated text, and the text objects with an outline of their own (buttons and shapes with text).
// The text frames' kinds in the XML forms (XmlObjectKinds.h) are registered with them. Whatever links the text
// library gets these registrations through the anchor PellonTextClasses, which the library's link options mark as
// needed.

#include "platform/archive/RuntimeClass.h"

namespace pellon {

// The runtime classes of the text objects, ending with nullptr.
const platform::RuntimeClass* const* TextClassTable();

}  // namespace pellon
