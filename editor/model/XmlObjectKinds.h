#pragma once
// The kinds of placed objects that the XML forms hold and whose classes live above the model (the text frames,
// tables and lines of the document form; the rectangles, tables, lines and pictures of the report form). The layer that owns a class registers its kind under
// the element's name when the program starts; the model's readers make and read the object through it. An
// element whose kind is not registered (a library used on its own) is skipped.

#include <string>

namespace pellon {

class CBasicObj;
class CEditView;
class CPellonData;
class CXmlDoc;

// The two XML forms: the document's own and the report result.
enum class XmlForm { kDocument, kReport };

struct XmlObjectKind {
  // A new object of the kind, belonging to the document (null without one).
  CBasicObj* (*make)(CPellonData* document) = nullptr;
  // Reads the object from the element the reader stands on, entering and leaving it.
  void (*read)(CBasicObj& object, CEditView* view, CXmlDoc* xml) = nullptr;
};

// Registers the kind of an element name in a form ("TextFrame", "TableFrame" and "Line" of the document;
// "ReportRect", "TableFrame", "ReportLine" and "ReportImage" of the report), replacing an earlier one.
void RegisterXmlObjectKind(XmlForm form, const std::string& element, XmlObjectKind kind);
// The kind registered for an element name in a form; null when none is.
const XmlObjectKind* FindXmlObjectKind(XmlForm form, const std::string& element);

}  // namespace pellon
