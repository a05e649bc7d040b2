/*
 * Translates between function names and the codes that call nodes carry, using one table whose
 * order defines the codes. The parser looks names up in upper case.
 */
#include "editor/tables/FormulaFunctions.h"

#include <array>

#include "editor/tables/FormulaNode.h"

namespace pellon {

namespace {

// The order must match the FormulaFunction enum: FV stands at index 59 and so gets code 2059,
// which is kFnFv. Inserting a name in the middle would shift the codes after it.
constexpr std::array<std::string_view, kFormulaFunctionCount> kNames = {
    "ATAN",  "SUM",    "AVERAGE", "MAX",    "MIN",        "ABS",          "SIN",          "COS",
    "EXP",   "SQRT",   "LOG",     "TAN",    "CTAN",       "ASIN",         "ACOS",         "INT",
    "PRODUCT", "SIGN", "POWER",   "FACTOR", "MOD",        "SINH",         "COSH",         "TANH",
    "FLOOR", "LN",     "DEGREES", "RADIANS", "PI",        "YEAR",         "MONTH",        "DAY",
    "CURDATE", "CHNYEAR", "CHNMONTH", "CHNDAY", "UPPER",  "LOWER",        "IF",           "DIGIT",
    "CHECKMONTH", "CHECKDAY", "TOTALPAGENUM", "CURPAGEINDEX", "LEFT", "RIGHT", "LEN", "MID",
    "SLN",   "SYD",    "NPER",    "PMT",    "GETSUBFIELDVALUE", "WEBFUNCTION", "XML_TEXTTODOC", "XML_DOCTOTEXT",
    "GETCURSQLWHERE", "TODATESTRING", "TOTIMESTRING", "FV", "WEBIMAGE", "HTTPIMAGE", "SERVERDIRIMAGE",
};

}  // namespace

std::string_view FormulaFunctionName(int index) {
  if (index < 0 || index >= kFormulaFunctionCount) return {};
  return kNames[static_cast<size_t>(index)];
}

std::int16_t LookupFormulaFunction(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<std::int16_t>(kNodeFunctionBase + i);
  }
  // This value lies below kNodeFunctionBase, so the parser's range test treats the word as a
  // possible cell name.
  return kNodeCellName;
}

}  // namespace pellon
