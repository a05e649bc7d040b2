#pragma once
// Creating inline elements by their codes and by the type words of the native tags.

#include <string_view>

namespace structured {

class CFieldElement;
class CTextElement;

// A new, empty element of a field kind (for FET_TEXT of a text kind 0 to 10); null for unknown codes.
CFieldElement* CreateFieldElement(int fieldKind, int textKind);

// The field kind named by a `field` tag's field-type (compared without regard to case): "line", "pagebreaker",
// "pagecount", "pagenumber", "pagenumberinternal", "datetime", "menses", "pulgin"; 0 for any other value.
int FieldKindOfFieldType(std::string_view fieldType);

// The text kind a `c` tag's text-type chooses (compared without regard to case): "single", "multy", "haveno",
// "comment", "format", "micro", "hyperlink", "fix" and "block"; any other value, "text" and "normal" included,
// gives the normal kind 1.
int TextKindOfTextType(std::string_view textType);

}  // namespace structured
