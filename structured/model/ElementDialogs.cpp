/*
 * Applies the rules behind the element dialogs without showing a window: which list items may be
 * checked together, whether format properties fit each other, and how an entered value becomes the
 * stored one. Accept works in a fixed order: clean the text, format the number, then test its
 * length and its range.
 */
#include "structured/model/ElementDialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "structured/model/Cp936Texts.h"

namespace structured {

namespace {

void EraseAll(std::string& text, const std::string& word) {
  // The search resumes at the erased position, so an occurrence that moves up into the gap is
  // found too.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal number; false for a text that is none.
bool ParseNumber(const std::string& text, double& value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  value = std::strtod(trimmed.c_str(), &end);
  // The whole trimmed text must be consumed, so "12a" is no number; infinity and NaN are refused
  // as well.
  return end != nullptr && *end == '\0' && std::isfinite(value);
}

}  // namespace

std::string CListSelectData::DisplayItem(size_t index) const {
  if (index >= items.size()) return {};
  std::string text = items[index];
  for (const char* word : {"\\mark1 ", "\\mark0 ", "\\keyword1 ", "\\keyword0 ", "\\script2 ", "\\script1 ",
                           "\\script0 "}) {
    EraseAll(text, word);
  }
  return text;
}

void CListSelectData::SetChecked(size_t index, bool on) {
  if (index >= items.size()) return;
  if (chosen.size() < items.size()) chosen.resize(items.size(), 0);
  chosen[index] = on ? 1 : 0;
  // Single choice: checking an item clears the others, while unchecking one leaves the others as
  // they are.
  if (!multiple) {
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (i != index && on) chosen[i] = 0;
    }
    return;
  }
  // The other groups are cleared even when the item is being unchecked. With groups 0, 0, 1,
  // touching item 2 clears items 0 and 1.
  const unsigned group = GroupOf(index);
  for (size_t i = 0; i < items.size(); ++i) {
    if (GroupOf(i) != group) chosen[i] = 0;
  }
}

void CListSelectData::SetAll(bool on) {
  chosen.assign(items.size(), on ? 1 : 0);
}

std::string CFormatPropData::Check() const {
  if (formatType == 2) return {};
  if (maxLength < 1) return texts::kLengthAtLeastOne;
  // The two extra places are a leading digit and the decimal point: 3 decimals need a length of 5,
  // as in "0.123".
  if (decimals > 0 && maxLength < decimals + 2) return texts::kLengthAtLeastDecimals;
  return {};
}

bool CFormatInputData::Accept(const std::string& entered, std::string& result, std::string& message) const {
  message.clear();
  if (formatType == 2) {
    result = entered;
    return true;
  }
  std::string text = entered;
  // Colour words do not survive the input window.
  for (size_t at = text.find("\\textcolor"); at != std::string::npos; at = text.find("\\textcolor", at)) {
    // The word goes together with its argument up to and including the next blank; without a blank
    // the rest of the text goes.
    const size_t blank = text.find(' ', at);
    text.erase(at, blank == std::string::npos ? std::string::npos : blank + 1 - at);
  }
  if (formatType != 1) {
    result = Trim(text);
    return true;
  }
  double value = 0;
  // An empty or non-numeric entry counts as 0 and still has to pass the checks below.
  if (!ParseNumber(text, value)) value = 0;
  char formatted[128];
  if (decimals <= 0) {
    // The value is clamped first, because converting a double outside the range of int is
    // undefined. The cast then drops the fraction, so 3.9 gives "3".
    const double bounded = std::fmax(std::fmin(value, std::numeric_limits<int>::max()), std::numeric_limits<int>::min());
    std::snprintf(formatted, sizeof formatted, "%d", static_cast<int>(bounded));
  } else {
    std::snprintf(formatted, sizeof formatted, "%.*f", decimals > 30 ? 30 : decimals, value);
  }
  result = formatted;
  // A number longer than the field holds is refused: cutting digits off would store another value.
  if (maxLength > 0 && static_cast<int>(result.size()) > maxLength) {
    message = std::string(texts::kTooLong) + std::to_string(maxLength);
    result.clear();
    return false;
  }
  // The range is tested on the formatted number, the one that would be stored: with one decimal,
  // 9.96 becomes "10.0" and meets a minimum of 10. A bound that is empty or no number is not
  // applied.
  double number = 0, bound = 0;
  ParseNumber(result, number);
  const bool below = !minimum.empty() && ParseNumber(minimum, bound) && number < bound;
  const bool above = !maximum.empty() && ParseNumber(maximum, bound) && number > bound;
  if (below || above) {
    message = std::string(texts::kValidRange) + minimum + " - " + maximum;
    return false;
  }
  return true;
}

}  // namespace structured
