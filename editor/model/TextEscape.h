#pragma once
// Escaping of the text and attribute values that the text objects write into XML and HTML: &, < and > become
// entities everywhere, the double quote also inside attribute values; control characters that XML cannot hold
// are left out. (None of these bytes can be the second byte of a code page 936 character, so the bytes are
// replaced as they stand.) Both forms are declared GB2312: a character outside it becomes a character reference.

#include <string>

#include "editor/model/ListText.h"
#include "platform/text/Gb2312.h"

namespace pellon {

inline void EscapeXmlText(std::string& text) {
  DropXmlControlChars(text);
  EscapeXml(text);
  if (!platform::IsGb2312Text(text)) text = platform::ReferenceCharactersOutsideGb2312(text);
}

inline void EscapeXmlAttribute(std::string& text) {
  DropXmlControlChars(text);
  EscapeXml(text);
  ReplaceAll(text, "\"", "&quot;");
  if (!platform::IsGb2312Text(text)) text = platform::ReferenceCharactersOutsideGb2312(text);
}

}  // namespace pellon
