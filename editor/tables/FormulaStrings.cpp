/*
 * Supplies the message texts of the formulas and table commands and shows them. The lookups by id
 * run through FormulaString, which has kTable parsed into the module's string table before it asks
 * for the text. The variants with a number or a text then fill the placeholder of the text they
 * got.
 */
#include "editor/tables/FormulaStrings.h"

#include <mutex>

#include "editor/model/Ansi.h"
#include "platform/win/MessageBox.h"
#include "platform/win/StringTable.h"

namespace pellon {

namespace {

// id<TAB>text, UTF-8.
constexpr char kTable[] =
    "41454\t语法错误: %d\n"
    "41455\t不能除以零!\n"
    "41456\t公式存在错误!\n"
    "41457\t缺少一个小括号\")\"!\n"
    "41458\t缺少一个绝对值符号\"|\"!\n"
    "41459\t找不到\"]\"!\n"
    "41460\t在两个中括号之间不能有区域运算符(\":\")!\n"
    "41463\t只能在同一表格内进行区域运算!\n"
    "41464\t工作表(%s)不存在!\n"
    "41452\t各行等高对不规则表格无效!\n"
    "41453\t各列等宽对不规则表格无效!\n"
    "41465\t警告:表格计算产生了循环引用,超过了最大迭代次数(%d)!\n"
    "41472\t不能自动求和!\n"
    "41473\t不能对不规则的表格进行自动求和!\n"
    "41475\t不能对不规则的表格进行公式填充!\n"
    "41476\t此操作至少需要两行!\n"
    "41477\t此操作至少需要两列!\n"
    "41480\t第一个选中表元没有公式!\n"
    "41514\t不能对不规则表格进行排序!\n"
    "41549\t选中的表元不在同一行或同一列\n"
    "41573\t公式\n";

void EnsureLoaded() {
  static std::once_flag once;
  // A thread that arrives during the first call waits until the parse is done, so none looks up an
  // id in a half-filled table.
  std::call_once(once, [] { platform::ModuleStringTable().Parse(kTable); });
}

// Replaces the first occurrence of a two-character placeholder.
std::string ReplaceFirst(std::string text, const char* placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  // Both placeholders, "%d" and "%s", are two characters long, hence the 2. With 7, "语法错误: %d"
  // becomes "语法错误: 7"; a text without the placeholder comes back unchanged.
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

std::string FormulaString(std::uint32_t id) {
  EnsureLoaded();
  return platform::LoadString(id);
}

std::string FormulaStringWithNumber(std::uint32_t id, int number) {
  return ReplaceFirst(FormulaString(id), "%d", std::to_string(number));
}

std::string FormulaStringWithText(std::uint32_t id, const std::string& text) {
  return ReplaceFirst(FormulaString(id), "%s", text);
}

std::string IfArgumentCountMessage() { return Ansi("If函数里的参数数目不为3！"); }
std::string DigitArgumentCountMessage() { return Ansi("DIGIT函数里的参数数目不为2！"); }
std::string NoHttpLocationDirMessage() { return Ansi("请通过接口SetHttpLocationDir设置远程链接。"); }

void ShowFormulaMessage(const std::string& text) { platform::ShowMessageCp936(text); }

}  // namespace pellon
