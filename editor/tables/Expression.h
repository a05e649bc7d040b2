#pragma once
// CExpression: one cell formula — its text, the parsed tree, and its evaluation against the cell's table.
//
// The text is the formula without its leading "=". Parse turns it into a tree of FormulaNode; EvaluateFormula
// walks the tree. A formula object is short-lived: a cell makes one per computation or syntax check.
//
//   CExpression formula(&document, &host, &table);
//   FormulaValue value;
//   if (formula.Compute("SUM(A1:A3)*2", value)) ...   // FALSE: a message box has been shown

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/model/CellReference.h"
#include "editor/model/DateText.h"
#include "editor/tables/FormulaNode.h"
#include "editor/tables/FormulaValue.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class FormulaDocument;
class FormulaHost;
class FormulaTable;

// Evaluation error codes.
enum FormulaErrorCode : std::int32_t {
  kFormulaOk = 0,
  kFormulaDivideByZero = 1,
  kFormulaOutOfDomain = 4,
  kFormulaNodeWithoutKind = 10,
};

// Notes an error of the evaluation in its code. The first error set stays: a later one never hides it, except
// that a division by zero, the one error that fails the computation, always stands.
inline void RaiseFormulaError(std::int32_t& code, std::int32_t error) {
  if (code == kFormulaOk || error == kFormulaDivideByZero) code = error;
}

// Limits that keep a hostile or damaged formula from exhausting the stack: nesting of parentheses, bars,
// prefix operators and function arguments, and the depth of the tree (long operator chains).
inline constexpr int kMaxFormulaNesting = 100;
inline constexpr int kMaxFormulaTreeDepth = 1000;

// Archive form (schema 2000): the formula text only; loading parses it again.
class CExpression : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CExpression)

 public:
  CExpression() = default;
  CExpression(FormulaDocument* document, FormulaHost* host, FormulaTable* table);
  CExpression(const CExpression&) = delete;
  CExpression& operator=(const CExpression&) = delete;

  // Parses the held text from position 0. -1 on success (a tree is held), else the position where parsing
  // stopped. Messages of the parse are collected in the error text (the first one holds).
  int Parse();
  // Parses a formula text (without "="); shows the error text in a message box when one was set. Returns what
  // Parse returns.
  int CheckSyntax(const std::string& text);
  // Parses and evaluates. FALSE after a message box: a parse message, a syntax error at a position, or a
  // division by zero.
  bool Compute(const std::string& text, FormulaValue& value);
  // The two halves of Compute, for a formula that is kept and evaluated many times: Prepare parses the text
  // (without messages) and keeps the tree or the parse failure; ComputePrepared evaluates the kept tree, or shows
  // the kept failure's message, exactly as Compute would.
  void Prepare(const std::string& text);
  bool ComputePrepared(FormulaValue& value);
  // Whether the prepared text parsed without a message (ComputePrepared then evaluates the tree).
  bool IsPrepared() const { return m_errorText.empty() && m_parseResult < 0; }
  // Points the formula at other surroundings (a kept formula is evaluated against the surroundings of the day).
  void Rebind(FormulaDocument* document, FormulaHost* host, FormulaTable* table) {
    m_document = document;
    m_host = host;
    m_table = table;
  }

  // The value of a node; may set the error code. Built-in functions call it for their arguments.
  FormulaValue EvaluateFormula(const FormulaNode* node);
  FormulaValue EvaluateCellName(const FormulaNode* node);
  FormulaValue EvaluateBracketName(const FormulaNode* node);

  // Resolves a range text: a bare range (A1:B3) in the formula's own table, or two references joined by "|"
  // (table@A1|table@B3, work form and prefix parts allowed) which must name the same table. Shows 41463 / 41464
  // where those apply. The table, or null; first and last are put in order.
  FormulaTable* ResolveRange(std::string_view range, CellPosition& first, CellPosition& last);

  void Serialize(platform::Archive& ar) override;

  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  const std::string& GetErrorText() const { return m_errorText; }
  std::int32_t GetErrorCode() const { return m_errorCode; }
  const FormulaNode* GetRoot() const { return m_root.get(); }

  // The clock of the date functions (the local time by default); tests set a fixed one. Process-wide.
  using Clock = DateTimeParts (*)();
  static void SetClock(Clock clock);

 private:
  // ---- parsing ----
  char At(int position) const;
  bool AtEnd(int position) const;
  void SkipBlanks();
  void SetError(std::uint32_t id);
  FormulaNodePtr MakeNode(std::int16_t kind);
  // Joins two operands; null (message set) when the tree would grow too deep.
  FormulaNodePtr MakeBinary(std::int16_t kind, FormulaNodePtr left, FormulaNodePtr right);
  int ReadSumOperator();
  int ReadTermOperator();
  int ReadPowerOperator();
  int ReadComparisonOperator();
  FormulaNodePtr ReadLevel(FormulaNodePtr (CExpression::*next)(), int (CExpression::*op)());
  FormulaNodePtr ReadSum();
  FormulaNodePtr ReadTerm();
  FormulaNodePtr ReadPower();
  FormulaNodePtr ReadComparison();
  FormulaNodePtr ReadNegation();
  FormulaNodePtr ReadOperand();
  FormulaNodePtr ReadOperandBody();
  FormulaNodePtr ReadStringLiteral();
  FormulaNodePtr ReadParenthesised();
  FormulaNodePtr ReadNegative();
  FormulaNodePtr ReadAbsolute();
  FormulaNodePtr ReadBracketName();
  FormulaNodePtr ReadNumberOrName();
  FormulaNodePtr ReadName(int start);
  bool EnterNesting();

  // ---- evaluation ----
  FormulaValue EvaluateBinary(const FormulaNode* node);
  FormulaValue EvaluateFunction(const FormulaNode* node);
  FormulaValue ReadCell(FormulaTable* table, std::string_view cellName);
  FormulaValue EvaluateReference(const std::string& reference);
  // Functions (their argument node).
  FormulaValue EvaluateNumberFunction(std::int16_t code, const FormulaNode* argument);
  FormulaValue EvaluateDateFunction(std::int16_t code);
  FormulaValue EvaluatePageFunction(std::int16_t code);
  FormulaValue EvaluateTextFunction(std::int16_t code, const FormulaNode* argument);
  FormulaValue EvaluateAggregate(std::int16_t code, const FormulaNode* argument);
  FormulaValue EvaluateIf(const FormulaNode* argument);
  FormulaValue EvaluateDigit(const FormulaNode* argument);
  FormulaValue EvaluatePower(const FormulaNode* argument);
  FormulaValue EvaluateMod(const FormulaNode* argument);
  FormulaValue EvaluateFinance(std::int16_t code, const FormulaNode* argument);
  FormulaValue EvaluateHostFunction(std::int16_t code, const FormulaNode* argument);
  FormulaValue ReadReply(const std::string& reply);
  std::string TrimmedCondition();
  // The elements of an argument list (empty for any other node).
  static size_t ArgumentCount(const FormulaNode* argument);
  double NumberOf(const FormulaNode* node) { return EvaluateFormula(node).number; }
  std::string TextOf(const FormulaNode* node) { return EvaluateFormula(node).text; }

  FormulaDocument* m_document = nullptr;
  FormulaHost* m_host = nullptr;
  FormulaTable* m_table = nullptr;
  std::string m_errorText;
  std::int32_t m_errorCode = kFormulaOk;
  std::string m_text;
  int m_position = 0;
  int m_length = 0;   // the text's length without the two end characters Compute appends
  int m_nesting = 0;
  FormulaNodePtr m_root;
  int m_parseResult = 0;  // what Parse answered for the prepared text
};

}  // namespace pellon
