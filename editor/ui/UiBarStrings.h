#pragma once
// The strings of the editor's bars, pickers, rulers and small dialogs (by number). The table text lives in
// UiBarStrings.cpp and is added to the module's string table on first use.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace pellon {

enum UiBarStringId : std::uint32_t {
  IDS_CHART_TYPE_TIPS = 171,        // "三维柱形图;柱形图;..." (';'-separated)
  IDS_FONT_NAME_SAMPLE = 41449,     // "中文ABC"
  IDS_FONT_SIZE_SAMPLE = 41450,     // "中文"
  IDS_PICTURE_FILTER = 41495,       // page background picture file filter
  IDS_NONE = 41496,                 // "无"
  IDS_NEGATIVE_SAMPLES = 41497,     // "-2000.20|-2000.20|(-2000.20)|(-2000.20)|"
  IDS_CUSTOM = 41509,               // "定制"
  IDS_CANCEL = 41510,               // "取消"
  IDS_PAGE_TIP = 41524,             // "第%d页"
  IDS_PAGE_NUMBER_STYLES = 41564,   // '|'-terminated list
  IDS_ZOOM_ENTRIES = 41566,         // '|'-terminated list
  IDS_SYMBOL_TAB_SIGNS = 41616,     // "符号"
  IDS_SYMBOL_TAB_NUMERALS = 41617,  // "数字"
  IDS_SYMBOL_TAB_GREEK = 41618,     // "希腊字符"
  IDS_SYMBOL_TAB_OTHER = 41652,     // "其它"
  IDS_NO_CHARACTER_MAP = 41653,     // the character map program is missing
};

// The text of a string id; empty when the table has none.
QString LoadUiString(std::uint32_t id);
std::string LoadUiStringCp936(std::uint32_t id);

// The items of an item list: every piece that ends at a '|' (the text after the last '|' is not an item).
QStringList SplitItemList(const QString& text);

}  // namespace pellon
