#pragma once
// A document in the host's text form (base64 of a one-entry zip of its native file) and back: the work of the
// automation methods GetMimeFileString and SetMimeFileString. Everything happens in memory.

#include <string>
#include <string_view>

namespace pellon {

class CPellonData;

// The document's text form; empty when it cannot be made. The document's modified flag is cleared (the host
// has saved it); its path stays as it was.
std::string DocumentToTextForm(CPellonData& document);

// Replaces the document by the one a text form holds.
// - An empty text starts a new, empty document: true.
// - A text that is not base64 of a zip archive (or is damaged, or too large) shows "文件格式有误，解压文件失败！"
//   when showMessage is set and gives false; the document stays as it was.
// - Otherwise the native file is read: false for a refused or damaged file (the document is then a fresh one
//   and keeps no path), true when it was read. A document read from a text form has no path.
bool DocumentFromTextForm(CPellonData& document, std::string_view text, bool showMessage = true);

}  // namespace pellon
