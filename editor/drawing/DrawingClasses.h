#pragma once
// The drawing classes that documents create by name, the drawing objects' kinds in the XML forms
// (XmlObjectKinds.h), the static drawing tools (DrawTool.h) and the picture objects (PictureFile.h). Whatever links the drawing library gets these
// registrations through the anchor PellonDrawingClasses, which the library's link options mark as needed.

#include "platform/archive/RuntimeClass.h"

namespace pellon {

// The runtime classes of the drawing objects, ending with nullptr.
const platform::RuntimeClass* const* DrawingClassTable();

}  // namespace pellon
