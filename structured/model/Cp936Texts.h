/*
 * Supplies the labels, number words, punctuation and messages as byte strings in code page 936.
 * They are written as hex escapes, so the bytes do not depend on the encoding in which the source
 * is saved or compiled. A Chinese character takes two bytes here, so lengths count bytes and a cut
 * must fall between pairs. The readable text stands only in the comments, so change both together.
 */
#pragma once
// Fixed texts of the record model in code page 936.

namespace structured::texts {

// Three characters make 6 bytes, and sizeof gives 7 because it counts the closing NUL.
inline constexpr char kPageBreak[] = "\xB7\xD6\xD2\xB3\xB7\xFB";                    // 分页符
inline constexpr char kMenses[] = "\xBE\xAD\xC6\xDA";                               // 经期
inline constexpr char kMensesDays[] = "\xB3\xD6\xD0\xF8\xCC\xEC\xCA\xFD";           // 持续天数
inline constexpr char kMensesCycle[] = "\xD6\xDC\xC6\xDA";                          // 周期
inline constexpr char kDefaultDays[] = "\xC3\xBF\xB4\xCE\xB3\xD6\xD0\xF8\xB6\xE0\xC9\xD9\xCC\xEC";  // 每次持续多少天
inline constexpr char kDefaultDaySpans[] = "\xD6\xDC\xC6\xDA\xB6\xE0\xC9\xD9\xCC\xEC";             // 周期多少天
// The placeholders are plain ASCII between two-byte characters. Each hex escape ends at the
// percent sign, which is not a hex digit.
inline constexpr char kDefaultDateFormat[] = "%Y\xC4\xEA%m\xD4\xC2%d\xC8\xD5";      // %Y年%m月%d日
inline constexpr char kFullWidthColon[] = "\xA3\xBA";                               // ：
inline constexpr char kZero[] = "\xC1\xE3";                                         // 零
// Together with kDigits, which is indexed by the digit itself, the unit words can form a number:
// thirty is kDigits[3] followed by kTen.
inline constexpr char kTen[] = "\xCA\xAE";                                          // 十
inline constexpr char kHundred[] = "\xB0\xD9";                                      // 百
inline constexpr char kThousand[] = "\xC7\xA7";                                     // 千
// 一 to 九.
inline constexpr const char* kDigits[] = {"",         "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4",
                                          "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5"};

inline constexpr char kSingleLabel[] = "\xB5\xA5\xD1\xA1";                            // 单选
inline constexpr char kMultiLabel[] = "\xB6\xE0\xD1\xA1";                             // 多选
inline constexpr char kHaveNoLabel[] = "\xD3\xD0\xCE\xDE\xD1\xA1\xD4\xF1";            // 有无选择
inline constexpr char kHave[] = "\xD3\xD0";                                           // 有
inline constexpr char kNo[] = "\xCE\xDE";                                             // 无
// This mark separates the items of a list, while kComma below separates clauses; they are
// different characters.
inline constexpr char kEnumComma[] = "\xA1\xA2";                                      // 、
inline constexpr char kComma[] = "\xA3\xAC";                                          // ，
inline constexpr char kCommentLabel[] = "\xD7\xA2\xCA\xCD";                           // 注释
inline constexpr char kMicroLabel[] = "\xBA\xEA";                                     // 宏
inline constexpr char kKeywordLabel[] = "\xB9\xD8\xBC\xFC\xB4\xCA";                   // 关键词
inline constexpr char kFormatLabel[] = "\xB8\xF1\xCA\xBD\xBB\xAF";                    // 格式化
// 内容已经编辑过，和标准内容不同，\n如果继续操作并保存结果，则编辑过的内容将被清除！
inline constexpr char kEditedWarning[] =
    "\xC4\xDA\xC8\xDD\xD2\xD1\xBE\xAD\xB1\xE0\xBC\xAD\xB9\xFD\xA3\xAC\xBA\xCD\xB1\xEA\xD7\xBC\xC4\xDA\xC8\xDD\xB2\xBB"
    "\xCD\xAC\xA3\xAC\n\xC8\xE7\xB9\xFB\xBC\xCC\xD0\xF8\xB2\xD9\xD7\xF7\xB2\xA2\xB1\xA3\xB4\xE6\xBD\xE1\xB9\xFB\xA3\xAC"
    "\xD4\xF2\xB1\xE0\xBC\xAD\xB9\xFD\xB5\xC4\xC4\xDA\xC8\xDD\xBD\xAB\xB1\xBB\xC7\xE5\xB3\xFD\xA3\xA1";
// Ends in an ASCII colon of one byte, unlike kFullWidthColon, which takes two.
inline constexpr char kTooLong[] = "\xCA\xFD\xD6\xB5\xB3\xAC\xB3\xF6\xD7\xEE\xB4\xF3\xB3\xA4\xB6\xC8:";  // 数值超出最大长度:
inline constexpr char kValidRange[] = "\xD3\xD0\xD0\xA7\xD6\xB5\xB7\xB6\xCE\xA7:";  // 有效值范围:
// The literal is split before the 1 because a hex escape takes in every hex digit that follows;
// joined, it would be read as \xDA1, which does not fit a char.
inline constexpr char kLengthAtLeastOne[] = "\xB3\xA4\xB6\xC8\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA" "1";  // 长度不能小于1
// 长度不能小于小数位数+2
inline constexpr char kLengthAtLeastDecimals[] =
    "\xB3\xA4\xB6\xC8\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA\xD0\xA1\xCA\xFD\xCE\xBB\xCA\xFD+2";
inline constexpr char kElementProps[] = "\xD4\xAA\xCB\xD8\xCA\xF4\xD0\xD4";            // 元素属性
inline constexpr char kPromptTitle[] = "\xC2\xBC\xC8\xEB\xCC\xE1\xCA\xBE";             // 录入提示
inline constexpr char kFixTitle[] = "\xB9\xCC\xB6\xA8\xD4\xAA\xCB\xD8";                // 固定元素
inline constexpr char kBlockTitle[] = "\xB1\xEA\xCC\xE2\xB6\xA8\xCE\xBB\xB7\xFB";      // 标题定位符

}  // namespace structured::texts
