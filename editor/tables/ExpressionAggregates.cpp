// SUM, AVERAGE, MAX, MIN and PRODUCT over ranges and single values.
#include <algorithm>
#include <optional>

#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/FormulaSources.h"

namespace pellon {

namespace {

// Collects the contributions of one aggregate function.
class Aggregate {
 public:
  explicit Aggregate(std::int16_t code) : m_code(code), m_total(code == kFnProduct ? 1.0 : 0.0) {}

  void Add(double value) {
    ++m_count;
    KeepExtreme(value);
    m_total = m_code == kFnProduct ? m_total * value : m_total + value;
  }

  // `count` positions without a cell, each contributing the neutral value.
  void AddNeutral(double count) {
    if (count <= 0) return;
    m_count += count;
    KeepExtreme(0.0);  // the neutral value leaves sums and products as they are
  }

  double Result() const {
    switch (m_code) {
      case kFnAverage: return m_count > 0 ? m_total / m_count : 0.0;
      case kFnMax:
      case kFnMin: return m_extreme.value_or(0.0);
      default: return m_total;
    }
  }

 private:
  void KeepExtreme(double value) {
    if (!m_extreme) m_extreme = value;
    else m_extreme = m_code == kFnMax ? std::max(*m_extreme, value) : std::min(*m_extreme, value);
  }

  std::int16_t m_code;
  double m_total;
  double m_count = 0;
  std::optional<double> m_extreme;
};

}  // namespace

FormulaValue CExpression::EvaluateAggregate(std::int16_t code, const FormulaNode* argument) {
  if (argument == nullptr || (argument->kind != kNodeRange && argument->kind != kNodeArgumentList)) {
    return FormulaValue::Number(EvaluateFormula(argument).number);
  }
  Aggregate aggregate(code);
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
