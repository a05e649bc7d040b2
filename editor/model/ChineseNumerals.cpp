/*
 * Writes number texts as Chinese numerals in code page 936: the integer part is first written out
 * in full, with a digit and a unit for each place, and then shortened by an ordered series of
 * replacements. The numeral sets and money characters are converted from UTF-8 once, at first use,
 * and shared from then on. Searches step by whole characters, because the second byte of one
 * character and the first byte of the next can together look like another character.
 */
#include "editor/model/ChineseNumerals.h"

#include <array>

#include "editor/model/Ansi.h"
#include "editor/model/NumberText.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

struct NumeralSet {
  std::array<std::string, 10> digits;
  std::array<std::string, 6> units;  // ten, hundred, thousand, ten thousand, hundred million, 10^12
};

// Each character in both strings must take two bytes in code page 936, since entry i is cut at
// byte 2 * i: digit 3 is bytes 6 and 7.
NumeralSet MakeSet(std::string_view digitsUtf8, std::string_view unitsUtf8) {
  const std::string digits = Ansi(digitsUtf8);
  const std::string units = Ansi(unitsUtf8);
  NumeralSet set;
  for (size_t i = 0; i < set.digits.size(); ++i) set.digits[i] = digits.substr(2 * i, 2);
  for (size_t i = 0; i < set.units.size(); ++i) set.units[i] = units.substr(2 * i, 2);
  return set;
}

const NumeralSet& UpperSet() {
  static const NumeralSet set = MakeSet("零壹贰叁肆伍陆柒捌玖", "拾佰仟万亿兆");
  return set;
}

const NumeralSet& LowerSet() {
  static const NumeralSet set = MakeSet("○一二三四五六七八九", "十百千万亿兆");
  return set;
}

struct MoneyUnits {
  std::string yuan = Ansi("元");
  std::string jiao = Ansi("角");
  std::string fen = Ansi("分");
  std::string exact = Ansi("整");
};

const MoneyUnits& Money() {
  static const MoneyUnits units;
  return units;
}

// Index of `what` in `text` at a character boundary at or after `from`, or npos.
size_t FindAligned(const std::string& text, const std::string& what, size_t from = 0) {
  for (size_t i = from; i + what.size() <= text.size();) {
    if (text.compare(i, what.size(), what) == 0) return i;
    i += platform::CharLengthAt(text, i);
  }
  return std::string::npos;
}

// Replaces `what` by `with` until it no longer occurs.
void ReplaceUntilGone(std::string& text, const std::string& what, const std::string& with) {
  // The search restarts at the front because a replacement can form a new match with its
  // neighbours. The loop ends because `with` is shorter than `what` in each call below.
  for (size_t at = FindAligned(text, what); at != std::string::npos; at = FindAligned(text, what)) {
    text.replace(at, what.size(), with);
  }
}

// The unit put in front when position c (0 for the last digit) is done: ten, hundred, thousand, then the big
// units at 3, 7 and 11.
const std::string& UnitBefore(const NumeralSet& set, size_t c) {
  switch (c) {
    case 3: return set.units[3];
    case 7: return set.units[4];
    case 11: return set.units[5];
    default: return set.units[c % 4];
  }
}

}  // namespace

std::string ChineseDigit(char c, bool lower) {
  if (c < '0' || c > '9') return {};
  return (lower ? LowerSet() : UpperSet()).digits[static_cast<size_t>(c - '0')];
}

std::string ChineseDigitsText(std::string_view text, bool lower) {
  std::string result;
  for (char c : text) result += ChineseDigit(c, lower);
  return result;
}

std::string NumberToChineseText(std::string number, int mode) {
  TrimNumberZeros(number);
  RemoveCommas(number);
  const size_t point = number.find('.');
  const std::string integer = number.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);

  const bool money = mode == kChineseMoney;
  const bool lower = !money && mode != kChineseUpper;
  const NumeralSet& set = lower ? LowerSet() : UpperSet();
  // Sixteen digits make four groups of four, the most that units up to 10^12 can name.
  if (integer.size() > 16 || integer.empty()) return {};

  std::string text;
  // Builds from the last digit to the first, putting each digit and then the next place's unit in
  // front. 1005 becomes 壹仟零佰零拾伍; the leading digit gets no unit before it.
  for (size_t c = 0; c < integer.size(); ++c) {
    const size_t index = integer.size() - 1 - c;
    text.insert(0, ChineseDigit(integer[index], lower));
    if (index != 0) text.insert(0, UnitBefore(set, c));
  }

  const std::string& zero = set.digits[0];
  const auto& u = set.units;
  // Small units after a zero go first, because they stand between the zeros that the next two
  // calls merge: 壹仟零佰零拾伍 becomes 壹仟零零伍, then 壹仟零伍.
  ReplaceUntilGone(text, zero + u[2], zero);
  ReplaceUntilGone(text, zero + u[1], zero);
  ReplaceUntilGone(text, zero + u[0], zero);
  ReplaceUntilGone(text, zero + zero + zero, zero);
  ReplaceUntilGone(text, zero + zero, zero);
  // Before a big unit the zero goes and the unit stays, since it gives the whole group its value:
  // 壹拾零万 becomes 壹拾万.
  ReplaceUntilGone(text, zero + u[4], u[4]);
  ReplaceUntilGone(text, zero + u[5], u[5]);
  ReplaceUntilGone(text, zero + u[3], u[3]);
  // A group of zeros leaves its unit bare behind a higher one: 100000000 has come down to 壹亿万零
  // here and becomes 壹亿零, and the cut below makes it 壹亿.
  ReplaceUntilGone(text, u[5] + u[4] + u[3], u[5]);
  ReplaceUntilGone(text, u[4] + u[3], u[4]);
  if (text.size() >= zero.size() && text.compare(text.size() - zero.size(), zero.size(), zero) == 0) {
    text.resize(text.size() - zero.size());
  }

  if (!money) {
    if (!fraction.empty()) text += "." + ChineseDigitsText(fraction, lower);
    return text;
  }

  const MoneyUnits& m = Money();
  text += m.yuan;
  size_t n = fraction.size();
  // Digits after the second are cut off without rounding, and a second digit of 0 counts as
  // absent: 3.50 is written like 3.5, as 叁元伍角整.
  if (n >= 2) n = fraction[1] == '0' ? 1 : 2;
  if (n == 0) return text + m.exact;
  // A zero marks the gap when the yuan end in 0 but the first decimal does not: 10.5 gives
  // 壹拾元零伍角整. With 10.05 the first decimal writes that zero itself, giving 壹拾元零伍分.
  if (integer.back() == '0' && fraction[0] != '0') text += zero;
  const std::string tenth = ChineseDigit(fraction[0], false);
  text += tenth;
  if (tenth != zero) {
    text += m.jiao;
    if (n == 1) return text + m.exact;
  }
  if (n == 2) {
    const std::string hundredth = ChineseDigit(fraction[1], false);
    text += hundredth;
    if (hundredth != zero) text += m.fen;
  }
  return text;
}

}  // namespace pellon
