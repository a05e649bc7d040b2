// SUM, AVERAGE, MAX, MIN and PRODUCT over ranges and single values.
#include <algorithm>

#include "editor/tables/Expression.h"
#include "editor/tables/FormulaAggregate.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/FormulaSources.h"

namespace pellon {

FormulaValue CExpression::EvaluateAggregate(std::int16_t code, const FormulaNode* argument) {
  if (argument == nullptr || (argument->kind != kNodeRange && argument->kind != kNodeArgumentList)) {
    return FormulaValue::Number(EvaluateFormula(argument).number);
  }
  FormulaAggregate aggregate(code);
  // Adds the cells of a range; false when the range cannot be resolved.
  const auto addRange = [this, &aggregate](const std::string& text) {
    CellPosition first, last;
    FormulaTable* table = ResolveRange(text, first, last);
    if (table == nullptr) return false;
    const long long rows = static_cast<long long>(last.row) - first.row + 1;
    const long long columns = static_cast<long long>(last.column) - first.column + 1;
    double missing = static_cast<double>(rows) * static_cast<double>(columns);
    // Only positions inside the table can hold a cell; the others are counted, not visited.
    const int rowEnd = std::min(last.row, table->GetRowCount() - 1);
    const int columnEnd = std::min(last.column, table->GetColumnCount() - 1);
    for (int row = std::max(first.row, 0); row <= rowEnd; ++row) {
      for (int column = std::max(first.column, 0); column <= columnEnd; ++column) {
        double value = 0.0;
        if (table->GetCellNumber({row, column}, value)) {
          aggregate.Add(value);
          missing -= 1;
        }
      }
    }
    aggregate.AddNeutral(missing);
    return true;
  };
  if (argument->kind == kNodeRange) {
    if (!addRange(argument->text)) return FormulaValue::Number(0.0);
    return FormulaValue::Number(aggregate.Result());
  }
  for (const FormulaNodePtr& element : argument->arguments) {
    if (element->kind == kNodeRange) {
      if (!addRange(element->text)) return FormulaValue::Number(0.0);
    } else {
      aggregate.Add(EvaluateFormula(element.get()).number);
    }
  }
  return FormulaValue::Number(aggregate.Result());
}

}  // namespace pellon
