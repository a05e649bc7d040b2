#pragma once
// One node of a parsed cell formula and the node kinds.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pellon {

// Node kinds. Operators carry their character code; function calls are kFunctionBase + the function's index.
enum FormulaNodeKind : std::int16_t {
  kNodeNone = 0,
  kNodeNot = 33,             // "!"
  kNodeString = 34,          // "text"
  kNodeProduct = 42,         // "*"
  kNodeSum = 43,             // "+"
  kNodeDifference = 45,      // "-"
  kNodeQuotient = 47,        // "/"
  kNodeLess = 60,            // "<"
  kNodeGreater = 62,         // ">"
  kNodeNumber = 64,
  kNodePower = 94,           // "^"
  kNodeAbsolute = 124,       // |x|
  kNodeEqual = 1000,         // "=="
  kNodeGreaterEqual = 1001,  // ">=" "=>"
  kNodeLessEqual = 1002,     // "<=" "=<"
  kNodeBracketName = 1003,   // [name]
  kNodeArgumentList = 1004,  // (a, b, ...)
  kNodeRange = 1005,         // A1:B3 or [x]:[y]
  kNodeEmptyList = 1006,     // ()
  kNodeCellName = 1999,
  kNodeFunctionBase = 2000,
};

struct FormulaNode {
  std::unique_ptr<FormulaNode> left;
  std::unique_ptr<FormulaNode> right;
  std::int16_t kind = kNodeNone;
  double number = 0.0;
  std::string text;
  std::vector<std::unique_ptr<FormulaNode>> arguments;
  int depth = 1;  // levels of the subtree below and including this node
  // A cell name's position, read once when parsed (-1 for other nodes).
  int row = -1;
  int column = -1;

  bool IsFunctionCall() const { return kind >= kNodeFunctionBase; }
};

using FormulaNodePtr = std::unique_ptr<FormulaNode>;

// The operators with two operands: arithmetic and comparisons.
inline bool IsBinaryOperatorKind(std::int16_t kind) {
  switch (kind) {
    case kNodeSum: case kNodeDifference: case kNodeProduct: case kNodeQuotient: case kNodePower:
    case kNodeLess: case kNodeGreater: case kNodeGreaterEqual: case kNodeLessEqual: case kNodeEqual: return true;
    default: return false;
  }
}

}  // namespace pellon
