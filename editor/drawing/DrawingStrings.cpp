/*
 * Adds the drawing captions to the module's string table on the first lookup, then answers each id
 * through the editor's own lookup.
 */
#include "editor/drawing/DrawingStrings.h"

#include <mutex>

#include "editor/model/EditorStrings.h"
#include "platform/win/StringTable.h"

namespace pellon {

namespace {

// id<TAB>text, UTF-8.
constexpr char kTable[] =
    "41526\t矩形属性\n"
    "41527\t圆属性\n"
    "41539\t对象属性\n"
    "41540\t直线属性\n"
    "41541\t图片属性\n"
    "41580\t圆心:(%.1f, %.1f), 半径:%.1f 毫米\n"
    "41688\t印章密码\n"
    "41623\t起点:( %.1f, %.1f), 终点:( %.1f, %.1f), 长度: %.1f (毫米)\n";

}  // namespace

std::string LoadDrawingString(std::uint32_t id) {
  static std::once_flag once;
  // Concurrent first callers wait here until the table is parsed, so no lookup runs ahead of it.
  std::call_once(once, [] {
    LoadEditorString(0);  // the editor's own table first
    platform::ModuleStringTable().Parse(kTable);
  });
  return LoadEditorString(id);
}

}  // namespace pellon
