#pragma once
// The running result of one aggregate function (SUM, AVERAGE, MAX, MIN, PRODUCT) over the values it is given,
// in the order given: the tree walk and the compiled formulas add in the same order and get the same result.

#include <algorithm>
#include <cstdint>

#include "editor/tables/FormulaFunctions.h"

namespace pellon {

class FormulaAggregate {
 public:
  explicit FormulaAggregate(std::int16_t code) : m_code(code), m_total(code == kFnProduct ? 1.0 : 0.0) {}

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
      case kFnMin: return m_hasExtreme ? m_extreme : 0.0;
      default: return m_total;
    }
  }

 private:
  void KeepExtreme(double value) {
    m_extreme = !m_hasExtreme ? value : m_code == kFnMax ? std::max(m_extreme, value) : std::min(m_extreme, value);
    m_hasExtreme = true;
  }

  std::int16_t m_code;
  double m_total;
  double m_count = 0;
  double m_extreme = 0.0;
  bool m_hasExtreme = false;
};

}  // namespace pellon
