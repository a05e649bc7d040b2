#pragma once
// Real parsers for the markup the editors write: xmllint (libxml2-utils) for XML, html5lib (python3-html5lib,
// run by the system's python3) for HTML. Each answers the parser's complaints, empty when the text parses
// cleanly; when the parser cannot be run at all the answer says so (and is not empty).

#include <string>
#include <vector>

namespace velmora::test {

// The bytes as an XML file, checked for well-formedness by `xmllint --noout` (the encoding is the one the
// declaration names): its messages.
std::string XmlLintErrors(const std::string& bytes);

// The bytes (in `encoding`, a Python codec name; a byte that is no character of it is an error too) as an HTML
// document, or as the content of a body element with `fragment`: one entry per parse error, "line:column code".
std::vector<std::string> Html5Errors(const std::string& bytes, bool fragment, const std::string& encoding = "utf-8");

// The same without the complaint that the page has no document type declaration (the editors' pages begin with
// their html element).
std::vector<std::string> Html5ErrorsBesidesDoctype(const std::string& bytes, const std::string& encoding = "utf-8");

}  // namespace velmora::test
