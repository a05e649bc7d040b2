#pragma once
// The value of a formula or of one node of it: a number or a text.

#include <string>

namespace pellon {

struct FormulaValue {
  double number = 0.0;  // 0 for a text value
  std::string text;     // empty for a number made by a literal or an operator
  int isNumber = 1;     // 1 number value, 0 text value

  static FormulaValue Number(double value) { return FormulaValue{value, {}, 1}; }
  static FormulaValue Text(std::string text) { return FormulaValue{0.0, std::move(text), 0}; }
  // A number value when the text is empty, else a text value keeping both.
  static FormulaValue Make(double value, std::string text) {
    const int number = text.empty() ? 1 : 0;
    return FormulaValue{value, std::move(text), number};
  }
};

// Reads a value text the way cells, field values and host replies are read: a number text gives the number
// (keeping its text), any other non-empty text a text value, the empty text the number 0.
FormulaValue ReadValueText(const std::string& text);

}  // namespace pellon
