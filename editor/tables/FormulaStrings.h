#pragma once
// Messages of the formula language and the table commands (string table ids and the fixed texts).

#include <cstdint>
#include <string>

namespace pellon {

enum FormulaStringId : std::uint32_t {
  IDS_ROWS_IRREGULAR = 41452,           // "各行等高对不规则表格无效!"
  IDS_COLUMNS_IRREGULAR = 41453,        // "各列等宽对不规则表格无效!"
  IDS_FORMULA_SYNTAX_AT = 41454,        // "语法错误: %d"
  IDS_FORMULA_DIVIDE_BY_ZERO = 41455,   // "不能除以零!"
  IDS_FORMULA_ERROR = 41456,            // "公式存在错误!"
  IDS_FORMULA_NO_PARENTHESIS = 41457,   // closing ")" missing
  IDS_FORMULA_NO_BAR = 41458,           // closing "|" missing
  IDS_FORMULA_NO_BRACKET = 41459,       // "]" missing
  IDS_FORMULA_RANGE_IN_BRACKET = 41460, // ":" inside a bracket name
  IDS_RANGE_IN_ONE_TABLE = 41463,       // "只能在同一表格内进行区域运算!"
  IDS_WORKFORM_MISSING = 41464,         // "工作表(%s)不存在!"
  IDS_CIRCULAR_REFERENCE = 41465,       // "警告:表格计算产生了循环引用,超过了最大迭代次数(%d)!"
  IDS_CANNOT_SUM = 41472,               // "不能自动求和!"
  IDS_CANNOT_SUM_IRREGULAR = 41473,     // "不能对不规则的表格进行自动求和!"
  IDS_CANNOT_FILL_IRREGULAR = 41475,    // "不能对不规则的表格进行公式填充!"
  IDS_NEED_TWO_ROWS = 41476,            // "此操作至少需要两行!"
  IDS_NEED_TWO_COLUMNS = 41477,         // "此操作至少需要两列!"
  IDS_FIRST_CELL_NO_FORMULA = 41480,    // "第一个选中表元没有公式!"
  IDS_SORT_IRREGULAR = 41514,           // "不能对不规则表格进行排序!"
  IDS_NOT_ONE_ROW_OR_COLUMN = 41549,    // "选中的表元不在同一行或同一列"
  IDS_FORMULA_CAPTION = 41573,          // "公式"
};

// The code page 936 text of a formula message id (the table is loaded on first use).
std::string FormulaString(std::uint32_t id);
// FormulaString(id) with its one %d / %s filled in.
std::string FormulaStringWithNumber(std::uint32_t id, int number);
std::string FormulaStringWithText(std::uint32_t id, const std::string& text);

// The texts that have no string id.
std::string IfArgumentCountMessage();     // "If函数里的参数数目不为3！"
std::string DigitArgumentCountMessage();
std::string NoHttpLocationDirMessage();   // "请通过接口SetHttpLocationDir设置远程链接。"

// Shows a code page 936 message as a plain message box.
void ShowFormulaMessage(const std::string& text);

}  // namespace pellon
