/*
 * Turns a formula tree into steps by walking it operands first, then executes those steps over an
 * array of value slots. FormulaCompiler appends steps, texts, range cells and aggregate parts to
 * the program while counting how deep the stack gets, and Run relies on that count instead of
 * checking bounds as it goes. Both halves can decline: Compile returns null when a node has no
 * step for it, and Run returns false when a value met on the way needs the tree walk. The steps
 * hold plain cell pointers taken from the table at compile time.
 */
#include "editor/tables/FormulaProgram.h"

#include <algorithm>
#include <cmath>

#include "editor/model/CellReference.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaAggregate.h"
#include "editor/tables/FormulaFieldValues.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"

namespace pellon {

namespace {

using Code = FormulaProgram::Code;

// Functions whose argument is read only through its number. A function code that is neither here
// nor an aggregate, IF or MOD makes the whole compile fail.
bool IsOneNumberFunction(std::int16_t code) {
  switch (code) {
    case kFnAtan: case kFnAbs: case kFnSin: case kFnCos: case kFnExp: case kFnSqrt: case kFnLog: case kFnTan:
    case kFnCtan: case kFnAsin: case kFnAcos: case kFnInt: case kFnSign: case kFnFactor: case kFnSinh:
    case kFnCosh: case kFnTanh: case kFnFloor: case kFnLn: case kFnDegrees: case kFnRadians: return true;
    default: return false;
  }
}

bool IsAggregate(std::int16_t code) {
  return code == kFnSum || code == kFnAverage || code == kFnMax || code == kFnMin || code == kFnProduct;
}

// The default stands for "==" alone, because Emit asks IsBinaryOperatorKind before it calls this.
Code BinaryCode(std::int16_t kind) {
  switch (kind) {
    case kNodeSum: return Code::kAdd;
    case kNodeDifference: return Code::kSubtract;
    case kNodeProduct: return Code::kMultiply;
    case kNodeQuotient: return Code::kDivide;
    case kNodePower: return Code::kPower;
    case kNodeLess: return Code::kLess;
    case kNodeGreater: return Code::kGreater;
    case kNodeLessEqual: return Code::kLessEqual;
    case kNodeGreaterEqual: return Code::kGreaterEqual;
    default: return Code::kEqual;
  }
}

// One value on the stack: as FormulaValue, with the text pointed at (null: empty).
struct Slot {
  double number;
  const std::string* text;
  int isNumber;
  bool IsText() const { return isNumber == 0; }
  // Sizes are compared first, so a null text equals an empty one, and the pointers are followed
  // only when both sizes are equal and above 0, which means neither is null.
  bool TextEquals(const Slot& other) const {
    const size_t size = text != nullptr ? text->size() : 0;
    const size_t otherSize = other.text != nullptr ? other.text->size() : 0;
    return size == otherSize && (size == 0 || *text == *other.text);
  }
};

}  // namespace

// Emits the steps of a tree in evaluation order, following the stack's depth.
class FormulaCompiler {
 public:
  FormulaCompiler(FormulaProgram& program, const CTableFrame* table) : m_program(program), m_table(table) {}

  // On success the emitted steps leave exactly one more value on the stack. On failure the steps
  // already added stay in the program, so a false must be passed up to Compile, which drops the
  // program.
  bool Emit(const FormulaNode* node) {
    if (node == nullptr) return Push({Code::kCell});  // the empty value
    switch (node->kind) {
      case kNodeNumber: {
        FormulaProgram::Step step{Code::kNumber};
        step.number = node->number;
        return Push(step);
      }
      case kNodeString: {
        // The steps point into m_texts, and appending to a deque leaves its existing elements
        // where they are. A vector could move the earlier texts when it grows and leave their
        // steps dangling.
        m_program.m_texts.push_back(node->text);
        FormulaProgram::Step step{Code::kText};
        step.text = &m_program.m_texts.back();
        return Push(step);
      }
      case kNodeCellName: return EmitCell(node);
      case kNodeEmptyList: return Push({Code::kCell});
      // The operand of "!" hangs on the right of its node, that of |x| on the left.
      case kNodeNot: return Emit(node->right.get()) && Apply({Code::kNot}, 1);
      case kNodeAbsolute: return Emit(node->left.get()) && Apply({Code::kAbsolute}, 1);
      default: break;
    }
    if (IsBinaryOperatorKind(node->kind)) {
      // The left operand goes first, so at run time the right one lies on top. Subtraction,
      // division, power and the comparisons depend on this order.
      return Emit(node->left.get()) && Emit(node->right.get()) && Apply({BinaryCode(node->kind)}, 2);
    }
    if (node->IsFunctionCall()) return EmitFunction(node);
    return false;  // brackets, lists and ranges as values, nodes without a kind
  }

  bool Push(const FormulaProgram::Step& step) { return Apply(step, 0); }

  // Adds a step that takes `taken` values and leaves one.
  bool Apply(const FormulaProgram::Step& step, int taken) {
    m_program.m_steps.push_back(step);
    // For 1+2*3 the three pushes raise the depth to 3, the product takes two and leaves one (2),
    // and the sum brings it to 1. The largest depth, 3, becomes m_stackSize.
    m_depth += 1 - taken;
    m_program.m_stackSize = std::max(m_program.m_stackSize, m_depth);
    return true;
  }

 private:
  bool EmitCell(const FormulaNode* node) {
    if (node->row < 0) return false;
    FormulaProgram::Step step{Code::kCell};
    // A position without a cell is stored as null, which Run reads as the number 0.
    step.cell = m_table->GetCell(node->row, node->column);
    return Push(step);
  }

  static const FormulaNode* Argument(const FormulaNode* list, size_t index) { return list->arguments[index].get(); }
  // Anything but an argument list counts as 0 arguments, so a lone argument to IF or MOD fails
  // their count checks.
  static size_t ArgumentCount(const FormulaNode* argument) {
    return argument != nullptr && argument->kind == kNodeArgumentList ? argument->arguments.size() : 0;
  }

  bool EmitFunction(const FormulaNode* node) {
    const std::int16_t code = node->kind;
    const FormulaNode* argument = node->left.get();
    if (IsAggregate(code)) return EmitAggregate(code, argument);
    if (code == kFnIf) return EmitIf(argument);
    if (code == kFnMod) {
      if (ArgumentCount(argument) != 2) return false;
      return Emit(Argument(argument, 0)) && Emit(Argument(argument, 1)) && Apply({Code::kMod}, 2);
    }
    if (IsOneNumberFunction(code)) {
      // A missing argument is let through: Emit turns null into the empty value, so the function
      // is computed for 0.
      if (argument != nullptr && (argument->kind == kNodeArgumentList || argument->kind == kNodeRange)) return false;
      FormulaProgram::Step step{Code::kFunction};
      step.function = code;
      return Emit(argument) && Apply(step, 1);
    }
    return false;
  }

  // Lays out test, conditional jump, first branch, jump, second branch. IF(1,2,3) gives step 0 the
  // test, 1 the jump to 4, 2 the value 2, 3 the jump to 5 (the end) and 4 the value 3. Both
  // targets are filled in once the steps they skip exist.
  bool EmitIf(const FormulaNode* argument) {
    if (ArgumentCount(argument) != 3) return false;
    if (!Emit(Argument(argument, 0))) return false;
    // Kept as an index, not a pointer, because emitting the branches can reallocate m_steps.
    const size_t test = m_program.m_steps.size();
    Apply({Code::kJumpUnlessPositive}, 1);
    m_depth -= 1;  // the test leaves nothing
    if (!Emit(Argument(argument, 1))) return false;
    const size_t jump = m_program.m_steps.size();
    Apply({Code::kJump}, 0);
    m_depth -= 2;  // the jump leaves nothing, and the other branch starts where this one started
    m_program.m_steps[test].first = static_cast<std::int32_t>(m_program.m_steps.size());
    if (!Emit(Argument(argument, 2))) return false;
    m_program.m_steps[jump].first = static_cast<std::int32_t>(m_program.m_steps.size());
    return true;
  }

  bool EmitAggregate(std::int16_t code, const FormulaNode* argument) {
    if (argument == nullptr || (argument->kind != kNodeRange && argument->kind != kNodeArgumentList)) {
      // A single value, as in SUM(A1), needs no aggregate step: its number is the result, and
      // kToNumber drops any text.
      return Emit(argument) && Apply({Code::kToNumber}, 1);
    }
    // The parts are gathered here and filed after every argument is emitted: an argument that is itself an
    // aggregate files its own parts meanwhile, and this step's parts must stay one unbroken run.
    std::vector<FormulaProgram::AggregatePart> parts;
    int values = 0;
    if (argument->kind == kNodeRange) {
      if (!AddRange(argument->text, parts)) return false;
    } else {
      for (const FormulaNodePtr& element : argument->arguments) {
        if (element->kind == kNodeRange) {
          if (!AddRange(element->text, parts)) return false;
          continue;
        }
        if (!Emit(element.get())) return false;
        parts.push_back({});  // a value from the stack
        ++values;
      }
    }
    FormulaProgram::Step step{Code::kAggregate};
    step.function = code;
    // Read only now, after nested aggregates have filed their parts, so it marks where this step's
    // own run begins.
    step.first = static_cast<std::int32_t>(m_program.m_parts.size());
    step.count = static_cast<std::int32_t>(parts.size());
    step.values = values;
    m_program.m_parts.insert(m_program.m_parts.end(), parts.begin(), parts.end());
    return Apply(step, values);
  }

  // The cells of a range of the own table, row by row, as the tree walk visits them.
  bool AddRange(const std::string& text, std::vector<FormulaProgram::AggregatePart>& parts) {
    CellPosition first, last;
    // A failure here fails the whole formula, not just this argument.
    if (text.find('|') != std::string::npos || !ParseCellRange(text, first, last)) return false;
    FormulaProgram::AggregatePart part;
    part.first = static_cast<std::int32_t>(m_program.m_rangeCells.size());
    const long long rows = static_cast<long long>(last.row) - first.row + 1;
    const long long columns = static_cast<long long>(last.column) - first.column + 1;
    // Starts as the full area and drops by one for each cell found, so positions outside the grid
    // stay counted. A range of 3 rows by 2 columns whose last row lies below the table, with the
    // other four positions filled, ends at 6 - 4 = 2. The wide types keep a huge range from
    // overflowing an int.
    part.missing = static_cast<double>(rows) * static_cast<double>(columns);
    const int rowEnd = std::min(last.row, m_table->GetRowCount() - 1);
    const int columnEnd = std::min(last.column, m_table->GetColumnCount() - 1);
    // Clamped to the grid, so a range far larger than the table costs no more than the table's own
    // cells.
    for (int row = std::max(first.row, 0); row <= rowEnd; ++row) {
      for (int column = std::max(first.column, 0); column <= columnEnd; ++column) {
        if (const CTableCell* cell = m_table->GetCell(row, column)) {
          m_program.m_rangeCells.push_back(cell);
          part.missing -= 1;
        }
      }
    }
    part.count = static_cast<std::int32_t>(m_program.m_rangeCells.size()) - part.first;
    parts.push_back(part);
    return true;
  }

  FormulaProgram& m_program;
  const CTableFrame* m_table;
  int m_depth = 0;
};

// A partly filled program never gets out: if any node is refused, the unique_ptr frees it on
// return.
std::unique_ptr<FormulaProgram> FormulaProgram::Compile(const FormulaNode* root, const CTableFrame* table) {
  if (root == nullptr || table == nullptr) return nullptr;
  auto program = std::make_unique<FormulaProgram>();
  FormulaCompiler compiler(*program, table);
  if (!compiler.Emit(root)) return nullptr;
  return program;
}

// The result is assigned only at the very end, so each early false leaves the caller's value as it
// was. The stack is local and the program is not modified, so it can be run again and again.
bool FormulaProgram::Run(FormulaValue& value) const {
  // Named field values answer before cells do: with any set, a cell name may stand for one of them.
  if (FormulaFieldValues::Instance().Size() != 0) return false;
  // Formulas up to 16 values deep run without a heap allocation for the stack.
  Slot small[16];
  std::vector<Slot> large;
  Slot* stack = small;
  if (m_stackSize > 16) {
    large.resize(static_cast<size_t>(m_stackSize));
    stack = large.data();
  }
  int top = -1;  // the index of the top value
  std::int32_t errorCode = kFormulaOk;  // the domain errors change no result
  const auto number = [](double x) { return Slot{x, nullptr, 1}; };
  const auto truth = [](bool x) { return Slot{x ? 1.0 : 0.0, nullptr, 1}; };
  const size_t end = m_steps.size();
  for (size_t at = 0; at < end; ++at) {
    const Step& step = m_steps[at];
    switch (step.code) {
      case Code::kNumber: stack[++top] = number(step.number); break;
      case Code::kText: stack[++top] = Slot{0.0, step.text, 0}; break;
      case Code::kCell: {
        if (step.cell == nullptr) {
          stack[++top] = number(0.0);
          break;
        }
        const CTableCell::FormulaReadValue& read = step.cell->GetFormulaValue();
        // An empty text counts as a number, so adding or comparing it goes by read.number.
        stack[++top] = Slot{read.number, &read.text, read.isNumber || read.text.empty() ? 1 : 0};
        break;
      }
      case Code::kAdd: {
        const Slot& right = stack[top--];
        Slot& left = stack[top];
        // One text and one number still add as numbers. A literal text carries 0, so "abc"+5 gives
        // 5.
        if (left.IsText() && right.IsText()) return false;  // joins two texts
        left = number(left.number + right.number);
        break;
      }
      // After the decrement the right operand is still intact one slot above the top, which is why
      // it can be read at top + 1 here and in the steps below.
      case Code::kSubtract: --top; stack[top] = number(stack[top].number - stack[top + 1].number); break;
      case Code::kMultiply: --top; stack[top] = number(stack[top].number * stack[top + 1].number); break;
      case Code::kDivide:
        --top;
        if (stack[top + 1].number == 0.0) return false;  // the division by zero is shown
        stack[top] = number(stack[top].number / stack[top + 1].number);
        break;
      case Code::kPower: --top; stack[top] = number(std::pow(stack[top].number, stack[top + 1].number)); break;
      case Code::kLess: --top; stack[top] = truth(stack[top].number < stack[top + 1].number); break;
      case Code::kGreater: --top; stack[top] = truth(stack[top].number > stack[top + 1].number); break;
      case Code::kLessEqual: --top; stack[top] = truth(stack[top].number <= stack[top + 1].number); break;
      case Code::kGreaterEqual: --top; stack[top] = truth(stack[top].number >= stack[top + 1].number); break;
      case Code::kEqual: {
        --top;
        const Slot& left = stack[top];
        const Slot& right = stack[top + 1];
        // Texts are compared only when both sides are texts. Otherwise the numbers decide, so
        // "abc"==0 is true, the literal's number being 0.
        stack[top] = truth(left.IsText() && right.IsText() ? left.TextEquals(right) : left.number == right.number);
        break;
      }
      case Code::kNot: stack[top] = truth(stack[top].number == 0.0); break;
      case Code::kAbsolute: stack[top] = number(std::fabs(stack[top].number)); break;
      case Code::kToNumber: stack[top] = number(stack[top].number); break;
      case Code::kFunction: stack[top] = number(NumberFunctionValue(step.function, stack[top].number, errorCode)); break;
      case Code::kMod: --top; stack[top] = number(ModValue(stack[top].number, stack[top + 1].number, errorCode)); break;
      case Code::kAggregate: {
        // With top at 4 and three values taken, base is 2 and slots 2 to 4 are the arguments. With
        // none taken, base is top + 1, so the result lands in a new slot.
        const int base = top - step.values + 1;  // the first value taken from the stack
        int next = base;
        if (step.function == kFnSum && step.values == 0 && step.count == 1) {  // a SUM over one range: a plain sum
          const AggregatePart& part = m_parts[static_cast<size_t>(step.first)];
          double total = 0.0;
          const CTableCell* const* cell = m_rangeCells.data() + part.first;
          for (const CTableCell* const* last = cell + part.count; cell != last; ++cell) {
            total += (*cell)->GetFormulaValue().number;
          }
          stack[++top] = number(total);
          break;
        }
        FormulaAggregate aggregate(step.function);
        for (std::int32_t i = 0; i < step.count; ++i) {
          const AggregatePart& part = m_parts[static_cast<size_t>(step.first + i)];
          if (part.count < 0) {
            // Taken from the lowest slot upwards, which is the order in which the arguments were
            // emitted.
            aggregate.Add(stack[next++].number);
            continue;
          }
          const CTableCell* const* cell = m_rangeCells.data() + part.first;
          for (const CTableCell* const* last = cell + part.count; cell != last; ++cell) {
            aggregate.Add((*cell)->GetFormulaValue().number);
          }
          aggregate.AddNeutral(part.missing);
        }
        // Drops the values taken, or makes room when there were none, leaving one result in either
        // case.
        top = base;
        stack[top] = number(aggregate.Result());
        break;
      }
      case Code::kJumpUnlessPositive:
        // The target is lowered by one because the loop's ++at follows. Written as a negated
        // "above 0", the test also sends a NaN to the second branch.
        if (!(stack[top--].number > 0.0)) at = static_cast<size_t>(step.first) - 1;
        break;
      case Code::kJump: at = static_cast<size_t>(step.first) - 1; break;
    }
  }
  const Slot& result = stack[top];
  // The text is copied, so the result does not depend on the program or on the cell it came from.
  value = FormulaValue{result.number, result.text != nullptr ? *result.text : std::string(), result.isNumber};
  return true;
}

}  // namespace pellon
