/*
 * Holds the bars' string table and looks texts up by id. Both lookups first make sure the table
 * has been parsed into the module's string table; SplitItemList then cuts list texts into items.
 */
#include "editor/ui/UiBarStrings.h"

#include <mutex>

#include "editor/model/EditorStrings.h"
#include "platform/win/StringTable.h"

namespace pellon {

namespace {

// id<TAB>text, UTF-8; "\n" stands for a line break.
constexpr char kTable[] =
    "171\t三维柱形图;柱形图;圆柱图;棱锥图;圆锥图;折线图;散点图;定制图表;饼图\n"
    "41449\t中文ABC\n"
    "41450\t中文\n"
    "41495\tBMP文件(*.bmp)|*.bmp|JPG文件(*.jpg)|*.jpg|JPEG文件(*.jpeg)|*.jpeg||\n"
    "41496\t无\n"
    "41497\t-2000.20|-2000.20|(-2000.20)|(-2000.20)|\n"
    "41509\t定制\n"
    "41510\t取消\n"
    "41524\t第%d页\n"
    "41564\t不显示页号|1|- 1 -|1.|( 1 )|第 1 页|·1·|\n"
    "41566\t400%|300%|200%|100%|75%|50%|25%|10%|页宽|整页|双页|\n"
    "41616\t符号\n"
    "41617\t数字\n"
    "41618\t希腊字符\n"
    "41652\t其它\n"
    "41653\t你的操作系统没有安装字符映射表,不能插入其它符号!\n";

// call_once lets the first lookup from whichever thread do the loading, while others wait until it
// is done.
void EnsureLoaded() {
  static std::once_flag once;
  std::call_once(once, [] {
    LoadEditorString(0);  // the editor's own table first
    platform::ModuleStringTable().Parse(kTable);
  });
}

}  // namespace

QString LoadUiString(std::uint32_t id) {
  EnsureLoaded();
  return platform::LoadQString(id);
}

std::string LoadUiStringCp936(std::uint32_t id) {
  EnsureLoaded();
  return platform::LoadString(id);
}

// "整页|双页|" gives two items, "a|b" gives only "a", and a text without a bar gives an empty list.
QStringList SplitItemList(const QString& text) {
  QStringList items;
  qsizetype start = 0;
  for (qsizetype bar = text.indexOf(u'|'); bar >= 0; bar = text.indexOf(u'|', start)) {
    items.append(text.mid(start, bar - start));
    start = bar + 1;
  }
  return items;
}

}  // namespace pellon
