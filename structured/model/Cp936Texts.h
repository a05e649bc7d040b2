#pragma once
// Fixed texts of the record model in code page 936.

namespace structured::texts {

inline constexpr char kPageBreak[] = "\xB7\xD6\xD2\xB3\xB7\xFB";                    // 分页符
inline constexpr char kMenses[] = "\xBE\xAD\xC6\xDA";                               // 经期
inline constexpr char kMensesDays[] = "\xB3\xD6\xD0\xF8\xCC\xEC\xCA\xFD";           // 持续天数
inline constexpr char kMensesCycle[] = "\xD6\xDC\xC6\xDA";                          // 周期
inline constexpr char kDefaultDays[] = "\xC3\xBF\xB4\xCE\xB3\xD6\xD0\xF8\xB6\xE0\xC9\xD9\xCC\xEC";  // 每次持续多少天
inline constexpr char kDefaultDaySpans[] = "\xD6\xDC\xC6\xDA\xB6\xE0\xC9\xD9\xCC\xEC";             // 周期多少天
inline constexpr char kDefaultDateFormat[] = "%Y\xC4\xEA%m\xD4\xC2%d\xC8\xD5";      // %Y年%m月%d日
inline constexpr char kFullWidthColon[] = "\xA3\xBA";                               // ：
inline constexpr char kZero[] = "\xC1\xE3";                                         // 零
inline constexpr char kTen[] = "\xCA\xAE";                                          // 十
inline constexpr char kHundred[] = "\xB0\xD9";                                      // 百
inline constexpr char kThousand[] = "\xC7\xA7";                                     // 千
// 一 to 九.
inline constexpr const char* kDigits[] = {"",         "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4",
                                          "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5"};

}  // namespace structured::texts
