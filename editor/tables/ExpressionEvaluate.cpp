// Evaluation of a parsed cell formula: operators, names of cells and fields, references to other tables.
#include <cmath>

#include "editor/model/NumberText.h"
#include "editor/tables/CellReferenceLookup.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFieldValues.h"
#include "editor/tables/FormulaSources.h"
#include "editor/tables/FormulaStrings.h"

namespace pellon {

// Turns stored text into a value. A number keeps its original text beside it: if ParseNumber reads
// "1.50" as 1.5, text functions still see "1.50". An empty text gives a default value rather than
// a text value.
FormulaValue ReadValueText(const std::string& text) {
  double number = 0.0;
  if (ParseNumber(text, number) != NumberKind::kNone) return FormulaValue{number, text, 1};
  if (text.empty()) return FormulaValue{};
  return FormulaValue::Text(text);
}

bool CExpression::Compute(const std::string& text, FormulaValue& value) {
  Prepare(text);
  return ComputePrepared(value);
}

void CExpression::Prepare(const std::string& text) {
  // The two zero characters mark the end of the text for the parser; m_length does not count them.
  SetText(text + std::string(2, '\0'));
  // Must come before Parse: a message left from an earlier text would make ComputePrepared refuse
  // the new formula.
  m_errorText.clear();
  m_parseResult = Parse();
}

// A parse message takes precedence over the bare syntax position. A domain error does not fail the
// computation: the function concerned has already put 0 in place of its result, and the answer is
// still true.
bool CExpression::ComputePrepared(FormulaValue& value) {
  if (!m_errorText.empty()) {
    ShowFormulaMessage(m_errorText);
    return false;
  }
  if (m_parseResult >= 0) {
    ShowFormulaMessage(FormulaStringWithNumber(IDS_FORMULA_SYNTAX_AT, m_parseResult));
    return false;
  }
  // A kept formula is evaluated repeatedly, so the code is reset each time; otherwise one division
  // by zero would fail every later run.
  m_errorCode = kFormulaOk;
  // The value is assigned before the error check, so a caller that gets false after a division by
  // zero finds its old value overwritten.
  value = EvaluateFormula(m_root.get());
  if (m_errorCode == kFormulaDivideByZero) {
    ShowFormulaMessage(FormulaString(IDS_FORMULA_DIVIDE_BY_ZERO));
    return false;
  }
  return true;
}

// Walks the tree recursively, each operator asking for its operands' values. A null node gives an
// empty value, so callers may pass a missing child or argument without a check.
FormulaValue CExpression::EvaluateFormula(const FormulaNode* node) {
  if (node == nullptr) return {};
  switch (node->kind) {
    case kNodeNumber: return FormulaValue::Number(node->number);
    case kNodeString: return FormulaValue::Text(node->text);
    case kNodeNot: return FormulaValue::Number(EvaluateFormula(node->right.get()).number == 0.0 ? 1.0 : 0.0);
    case kNodeAbsolute: return FormulaValue::Number(std::fabs(EvaluateFormula(node->left.get()).number));
    case kNodeCellName: return EvaluateCellName(node);
    case kNodeBracketName: return EvaluateBracketName(node);
    case kNodeEmptyList: return {};
    case kNodeNone: RaiseFormulaError(m_errorCode, kFormulaNodeWithoutKind); return {};
    default: break;
  }
  if (IsBinaryOperatorKind(node->kind)) return EvaluateBinary(node);
  if (node->IsFunctionCall()) return EvaluateFunction(node);
  // An argument list or a range used as a value, or a node of an unknown kind.
  ShowFormulaMessage(FormulaString(IDS_FORMULA_ERROR));
  // No error code is set here, so after the message the computation goes on with an empty value
  // and can still succeed.
  return {};
}

FormulaValue CExpression::EvaluateBinary(const FormulaNode* node) {
  if (node->kind == kNodeQuotient) {
    // The divisor is evaluated before the dividend, so messages raised on the right appear first.
    // The other operators evaluate the left side first.
    const double right = EvaluateFormula(node->right.get()).number;
    const double left = EvaluateFormula(node->left.get()).number;
    if (right == 0.0) {
      RaiseFormulaError(m_errorCode, kFormulaDivideByZero);
      // Evaluation continues with this number, but the code just raised makes ComputePrepared fail
      // at the end.
      return FormulaValue::Number(left * -1000.0);
    }
    return FormulaValue::Number(left / right);
  }
  const FormulaValue left = EvaluateFormula(node->left.get());
  const FormulaValue right = EvaluateFormula(node->right.get());
  const auto truth = [](bool value) { return FormulaValue::Number(value ? 1.0 : 0.0); };
  switch (node->kind) {
    case kNodeSum:
      // Only two non-numbers are joined as text; if either side is a number, the number fields are
      // added. Equality below chooses in the same way, while the ordering comparisons look at
      // number fields alone.
      if (left.isNumber == 0 && right.isNumber == 0) return FormulaValue::Text(left.text + right.text);
      return FormulaValue::Number(left.number + right.number);
    case kNodeDifference: return FormulaValue::Number(left.number - right.number);
    case kNodeProduct: return FormulaValue::Number(left.number * right.number);
    case kNodePower: return FormulaValue::Number(std::pow(left.number, right.number));
    case kNodeLess: return truth(left.number < right.number);
    case kNodeGreater: return truth(left.number > right.number);
    case kNodeGreaterEqual: return truth(left.number >= right.number);
    case kNodeLessEqual: return truth(left.number <= right.number);
    case kNodeEqual:
      if (left.isNumber == 0 && right.isNumber == 0) return truth(left.text == right.text);
      return truth(left.number == right.number);
    default: return {};
  }
}

FormulaValue CExpression::ReadCell(FormulaTable* table, std::string_view cellName) {
  if (table == nullptr) return {};
  std::string text;
  if (!table->GetCellValueText(SplitCellName(cellName), text)) return {};
  return ReadValueText(text);
}

// The base reading of a cell, built on its text; a table class may override it. The value is left
// untouched when the cell cannot be read.
bool FormulaTable::GetCellValue(CellPosition position, FormulaValue& value) const {
  std::string text;
  if (!GetCellValueText(position, text)) return false;
  value = ReadValueText(text);
  return true;
}

FormulaValue CExpression::EvaluateCellName(const FormulaNode* node) {
  std::string value;
  // Field values come before cells, so a field named "A1" hides cell A1.
  if (FormulaFieldValues::Instance().Find(node->text, value)) return ReadValueText(value);
  if (node->row >= 0) {  // the position was read when the formula was parsed
    FormulaValue cell;
    if (m_table == nullptr || !m_table->GetCellValue({node->row, node->column}, cell)) return {};
    return cell;
  }
  if (IsCellName(node->text) == CellNameKind::kNone) return {};
  return ReadCell(m_table, node->text);
}

FormulaValue CExpression::EvaluateBracketName(const FormulaNode* node) {
  std::string value;
  if (FormulaFieldValues::Instance().Find(node->text, value)) return ReadValueText(value);
  if (IsCellName(node->text) == CellNameKind::kNone) return {};
  // Without "@" the name is a cell of the formula's own table; with it, the name is split into
  // work form, table and cell.
  if (node->text.find('@') == std::string::npos) return ReadCell(m_table, node->text);
  return EvaluateReference(node->text);
}

FormulaValue CExpression::EvaluateReference(const std::string& reference) {
  std::string prefix, workFormName, tableName, cellName;
  SplitRefName(reference, prefix, workFormName, tableName, cellName);
  if (m_document == nullptr) return {};
  FormulaWorkForm* workForm = nullptr;
  if (!workFormName.empty()) {
    workForm = m_document->FindWorkForm(workFormName);
    // A missing work form is reported and gives 0, while a table not found in an existing one
    // reaches ReadCell as null and silently gives an empty value.
    if (workForm == nullptr) {
      ShowFormulaMessage(FormulaStringWithText(IDS_WORKFORM_MISSING, workFormName));
      return FormulaValue::Number(0.0);
    }
  }
  FormulaTable* table = m_table;
  if (!tableName.empty()) {
    // A reference that names a table but no work form is looked up in the work form that owns the
    // formula's table.
    if (workForm == nullptr && m_table != nullptr) workForm = m_table->GetOwnerWorkForm(nullptr);
    if (workForm == nullptr) return {};
    table = workForm->FindTableFrame(tableName);
  }
  return ReadCell(table, cellName);
}

FormulaTable* CExpression::ResolveRange(std::string_view range, CellPosition& first, CellPosition& last) {
  if (range.find('|') == std::string_view::npos) {
    if (m_table == nullptr || !ParseCellRange(range, first, last)) return nullptr;
    return m_table;
  }
  // The own work form is passed along for references that name none; it is null when the formula
  // has no table.
  FormulaWorkForm* ownWorkForm = m_table != nullptr ? m_table->GetOwnerWorkForm(nullptr) : nullptr;
  return GetRangeTable(m_document, m_table, ownWorkForm, range, first, last);
}

}  // namespace pellon
