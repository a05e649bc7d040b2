/*
 * Maps type words of the native tags to numeric codes and codes to new element objects. A reader
 * can turn a field-type or text-type word into a code with the two lookup functions and pass that
 * code to CreateFieldElement, which picks the concrete class.
 */
#include "structured/model/ElementFactory.h"

#include "platform/text/ByteString.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/FormatElement.h"
#include "structured/model/ImageField.h"
#include "structured/model/PluginField.h"
#include "structured/model/PromptElements.h"
#include "structured/model/SelectElements.h"
#include "structured/model/TextElement.h"
#include "structured/model/TitleElements.h"

namespace structured {

// The object comes from a plain new and no pointer to it is kept here, so the caller takes
// ownership and must check for null. textKind matters only when fieldKind is FET_TEXT.
CFieldElement* CreateFieldElement(int fieldKind, int textKind) {
  switch (fieldKind) {
    case FET_TEXT:
      switch (textKind) {
        case E_TEXT_TEXT: return new CPlainTextElement();
        case E_TEXT_NORMAL: return new CTextElement();
        case E_TEXT_SINGLE: return new CSingleSelectElement();
        case E_TEXT_MULTY: return new CMultiSelectElement();
        case E_TEXT_HAVENO: return new CHaveNoSelectElement();
        case E_TEXT_COMMENT: return new CCommentElement();
        case E_TEXT_MICRO_FIELD: return new CMicroFieldElement();
        case E_TEXT_HYPERLINK: return new CHyperlinkElement();
        case E_TEXT_FIX: return new CFixElement();
        case E_TEXT_BLOCK: return new CBlockElement();
        case E_TEXT_FORMAT: return new CFormatElement();
        default: return nullptr;
      }
    case FET_IMAGE: return new CImageField();
    case FET_LINE: return new CLineField();
    case FET_LINEBREAK: return new CLineBreakField();
    case FET_PAGEBREAK: return new CPageBreakField();
    case FET_PAGECOUNT: return new CPageCountField();
    case FET_PAGENUMBER: return new CPageNumberField();
    case FET_DATETIME: return new CDateTimeField();
    case FET_FORMULA_MENSES: return new CMensesField();
    case FET_INNER_PAGENUMBER: return new CInnerPageNumberField();
    case FET_PLUGIN: return new CPluginField();
    default: return nullptr;
  }
}

int FieldKindOfFieldType(std::string_view fieldType) {
  // Words are compared whole, so "pagenumber" does not catch "pagenumberinternal" and the order of
  // entries is free. Images and line breaks have no word here. The spelling "pulgin" is what the
  // tags are matched against; changing it would stop such tags from being recognised.
  static const std::pair<const char*, int> kTypes[] = {
      {"pagenumber", FET_PAGENUMBER}, {"pagenumberinternal", FET_INNER_PAGENUMBER},
      {"pagecount", FET_PAGECOUNT},   {"datetime", FET_DATETIME},
      {"menses", FET_FORMULA_MENSES}, {"pagebreaker", FET_PAGEBREAK},
      {"line", FET_LINE},             {"pulgin", FET_PLUGIN}};
  for (const auto& [name, kind] : kTypes) {
    if (platform::EqualsNoCase(fieldType, name)) return kind;
  }
  return 0;
}

int TextKindOfTextType(std::string_view textType) {
  static const std::pair<const char*, int> kTypes[] = {
      {"single", E_TEXT_SINGLE},     {"multy", E_TEXT_MULTY},         {"haveno", E_TEXT_HAVENO},
      {"comment", E_TEXT_COMMENT},   {"format", E_TEXT_FORMAT},       {"micro", E_TEXT_MICRO_FIELD},
      {"hyperlink", E_TEXT_HYPERLINK}, {"fix", E_TEXT_FIX},           {"block", E_TEXT_BLOCK}};
  for (const auto& [name, kind] : kTypes) {
    if (platform::EqualsNoCase(textType, name)) return kind;
  }
  // Unlike the field lookup, an unknown word still yields a usable kind, so such text is kept as
  // normal text. E_TEXT_TEXT is never returned from here.
  return E_TEXT_NORMAL;
}

}  // namespace structured
