/*
 * Feeds the editor's built-in messages into the module's string table and looks them up by id.
 * Each lookup first makes sure the table was parsed, so callers need no set-up step.
 */
#include "editor/model/EditorStrings.h"

#include <mutex>

#include "platform/win/StringTable.h"

namespace pellon {

namespace {

// id<TAB>text, UTF-8; "\n" stands for a line break.
constexpr char kTable[] =
    "41446\tsheet\n"
    "41511\t新密码与确认密码不一致。请重新输入。\n"
    "41512\t错误的密码，不能撤消保护!\n"
    "41507\t控件属性\n"
    "41532\t设置自动指令\n"
    "41533\t控件生效\n"
    "41539\t对象属性\n"
    "41547\t不能执行应用程序:%s!\n"
    "41550\t打不开文件!\n"
    "41565\t第 %d 页\n"
    "41575\t反片打印失败!\n"
    "41579\t左上角:(%.1f,%.1f), 宽度: %.1f, 高度: %.1f 毫米\n"
    "41584\t\n"
    "41627\t指定页不存在!\n"
    "41654\t低版本墨岚不能打开高版本墨岚做的文件！\\n墨岚将自动关闭。\n"
    "41665\t找不到表格!\n"
    "41666\t密码不能为空！\n"
    "41667\t加密失败!\n"
    "41668\t密码错误!\n"
    "41669\t文件密码\n"
    "41713\t文件信息\n";

// call_once makes concurrent first lookups wait for the single parse, so none of them reads a
// half-filled table.
void EnsureLoaded() {
  static std::once_flag once;
  std::call_once(once, [] { platform::ModuleStringTable().Parse(kTable); });
}

}  // namespace

std::string LoadEditorString(std::uint32_t id) {
  EnsureLoaded();
  return platform::LoadString(id);
}

}  // namespace pellon
