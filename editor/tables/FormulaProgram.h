#pragma once
// FormulaProgram: a parsed cell formula compiled once into a flat list of steps for a stack machine, with the
// cells it names resolved to the cells of its table (and each range to the list of its cells), so that computing
// it again walks no tree, looks up no name and builds no text.
//
// Only formulas made of numbers, texts, the cells of the formula's own table and ranges over them, the
// operators, IF, MOD, the aggregates and the one-number functions compile; any other formula (references to other
// tables, bracketed names, the host's functions, wrong argument counts) stays with the tree walk. A program is
// valid for the table's grid it was compiled against (CTableRC::GridGeneration) and the parsed formula it was
// compiled from. Its result is exactly what the tree walk computes; where the tree walk would show a message or
// build a text (a divisor of 0, two texts joined with "+", named field values that may stand for cell names), Run
// declines and the caller walks the tree instead: reading cells has no other effect, so nothing is lost.
//
//   auto program = FormulaProgram::Compile(expression.GetRoot(), table);
//   FormulaValue value;
//   if (program == nullptr || !program->Run(value)) ...  // walk the tree

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/tables/FormulaNode.h"
#include "editor/tables/FormulaValue.h"

namespace pellon {

class CTableCell;
class CTableFrame;

class FormulaProgram {
 public:
  // Null when the tree holds a node the program does not compute.
  static std::unique_ptr<FormulaProgram> Compile(const FormulaNode* root, const CTableFrame* table);

  // Computes the formula; false (value untouched) when the tree walk must compute it.
  bool Run(FormulaValue& value) const;

  // The step codes (public for the compiler's helpers).
  enum class Code : std::uint8_t {
    kNumber,      // push `number`
    kText,        // push the text `text`
    kCell,        // push the value of `cell` (the empty value for no cell)
    kAdd, kSubtract, kMultiply, kDivide, kPower,
    kLess, kGreater, kLessEqual, kGreaterEqual, kEqual,
    kNot, kAbsolute,
    kToNumber,    // the top value as a number
    kFunction,    // a one-number function `function` of the top value
    kMod,         // MOD of the two top values
    kAggregate,   // the aggregate `function` over aggregate parts [first, first + count)
    kJumpUnlessPositive,  // pop; go to `target` unless the number is above 0
    kJump,        // go to `target`
  };
  struct Step {
    Code code;
    std::int16_t function = 0;
    std::int32_t first = 0;   // first aggregate part, or the jump target
    std::int32_t count = 0;   // aggregate parts
    std::int32_t values = 0;  // aggregate parts taken from the stack
    double number = 0.0;
    const CTableCell* cell = nullptr;
    const std::string* text = nullptr;
  };
  // One argument of an aggregate: a range (cells [first, first + count) of m_rangeCells and the positions of the
  // range that hold no cell), or a value taken from the stack (count < 0).
  struct AggregatePart {
    std::int32_t first = 0;
    std::int32_t count = -1;
    double missing = 0.0;
  };

 private:
  friend class FormulaCompiler;

  std::vector<Step> m_steps;
  std::vector<AggregatePart> m_parts;
  std::vector<const CTableCell*> m_rangeCells;
  std::deque<std::string> m_texts;  // the texts of the formula's literals, owned here (steps point at them)
  int m_stackSize = 0;
};

}  // namespace pellon
