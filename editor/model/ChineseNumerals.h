#pragma once
// Chinese numerals and money amounts, in code page 936.

#include <string>
#include <string_view>

namespace pellon {

// Modes of NumberToChineseText.
enum ChineseNumeralMode { kChineseUpper = 0, kChineseLower = 1, kChineseMoney = 2 };

// The Chinese digit of '0'..'9' (lower or upper case set); empty for any other character.
std::string ChineseDigit(char c, bool lower);
// Every digit of the text as a Chinese digit; other characters are dropped.
std::string ChineseDigitsText(std::string_view text, bool lower);
// A number text (no sign) written in Chinese numerals: mode 0 upper case, 1 (and any other non-zero mode but 2)
// lower case, 2 an upper-case money amount. Empty for more than 16 integer digits or an integer part of zero.
std::string NumberToChineseText(std::string number, int mode);

}  // namespace pellon
