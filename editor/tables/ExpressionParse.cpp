// Parsing of cell formulas into a tree.
#include <algorithm>
#include <charconv>

#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/FormulaStrings.h"
#include "platform/archive/Archive.h"
#include "platform/text/ByteString.h"

namespace pellon {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The colon counts as a name character so that A1:B2 is taken as one word and can be recognised as
// a range.
bool IsNameChar(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == ':'; }

// Counts one level of nesting for as long as it lives.
class NestingGuard {
 public:
  // The level is counted on construction, so EnterNesting must be called after the guard exists.
  // The destructor takes the level off again on each return path, including the failing ones.
  explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
  ~NestingGuard() { --m_nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& m_nesting;
};

}  // namespace

PLATFORM_IMPLEMENT_SERIAL(CExpression, platform::ArchiveObject, 2000)

CExpression::CExpression(FormulaDocument* document, FormulaHost* host, FormulaTable* table)
    : m_document(document), m_host(host), m_table(table) {}

// Only the text and the position change here; m_root and m_length still belong to the earlier text
// until Parse runs.
void CExpression::SetText(const std::string& text) {
  m_text = text;
  m_position = 0;
}

// A position outside the text reads as '\0', which matches no operator or operand, so callers can
// look one or two characters ahead without a bounds check.
char CExpression::At(int position) const {
  return position >= 0 && position < static_cast<int>(m_text.size()) ? m_text[static_cast<size_t>(position)] : '\0';
}

// Measured against m_length, which leaves out trailing NULs, and not against the size of m_text.
bool CExpression::AtEnd(int position) const { return position >= m_length; }

void CExpression::SkipBlanks() {
  while (At(m_position) == ' ') ++m_position;
}

// The first message wins. Inner readers fail first and know the exact cause; the general error
// that outer levels add on the way out is then ignored. The text must therefore be cleared before
// a new parse.
void CExpression::SetError(std::uint32_t id) {
  if (m_errorText.empty()) m_errorText = FormulaString(id);
}

FormulaNodePtr CExpression::MakeNode(std::int16_t kind) {
  auto node = std::make_unique<FormulaNode>();
  node->kind = kind;
  return node;
}

// Either side may be null: NOT uses just the right one and the absolute value just the left. The
// depth limit is needed besides the nesting limit, because a long chain such as 1+1+1+1 deepens
// the tree on its left side without any nested reading. On failure both subtrees are freed with
// the parameters.
FormulaNodePtr CExpression::MakeBinary(std::int16_t kind, FormulaNodePtr left, FormulaNodePtr right) {
  const int depth = 1 + std::max(left ? left->depth : 0, right ? right->depth : 0);
  if (depth > kMaxFormulaTreeDepth) {
    SetError(IDS_FORMULA_ERROR);
    return nullptr;
  }
  FormulaNodePtr node = MakeNode(kind);
  node->left = std::move(left);
  node->right = std::move(right);
  node->depth = depth;
  return node;
}

bool CExpression::EnterNesting() {
  // m_nesting already includes the current level, so exactly kMaxFormulaNesting levels are
  // allowed.
  if (m_nesting <= kMaxFormulaNesting) return true;
  SetError(IDS_FORMULA_ERROR);
  return false;
}

// Returns -1 when a tree was built, 0 for empty text, and otherwise the position where reading
// stopped. For "1 2" the number and the blank are consumed, the 2 is left over, and the result is
// 2. m_errorText is not cleared here; the callers do that.
int CExpression::Parse() {
  m_root.reset();
  m_position = 0;
  m_nesting = 0;
  // The cap stays a little below the largest int, so look-ahead sums such as close + 3 cannot
  // overflow.
  m_length = static_cast<int>(std::min<size_t>(m_text.size(), 0x7FFFFFF0));
  while (m_length > 0 && m_text[static_cast<size_t>(m_length - 1)] == '\0') --m_length;
  if (m_length == 0) return 0;
  m_root = ReadSum();
  // The grammar may stop early at a character it does not know; a tree that covers just part of
  // the text is discarded.
  if (m_root && !AtEnd(m_position)) {
    SetError(IDS_FORMULA_ERROR);
    m_root.reset();
  }
  return m_root ? -1 : m_position;
}

int CExpression::CheckSyntax(const std::string& text) {
  // The two NULs become part of m_text. Parse keeps them out of m_length, and Serialize strips
  // them before storing.
  SetText(text + std::string(2, '\0'));
  m_errorText.clear();
  const int result = Parse();
  if (!m_errorText.empty()) ShowFormulaMessage(m_errorText);
  return result;
}

// Only the text is stored; loading rebuilds the tree by parsing again. A formula that fails then
// leaves its message in m_errorText without showing it.
void CExpression::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    std::string text = m_text;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    ar << text;
    return;
  }
  std::string text;
  ar >> text;
  SetText(text);
  m_errorText.clear();
  Parse();
}

// ---- operator levels ----

int CExpression::ReadSumOperator() {
  const char c = At(m_position);
  if (c != '+' && c != '-') return 0;
  ++m_position;
  return c == '+' ? kNodeSum : kNodeDifference;
}

// Like the other operator readers, returns 0 and leaves the position alone when no operator of its
// level is there, so the next level up can try the same character.
int CExpression::ReadTermOperator() {
  const char c = At(m_position);
  if (c != '*' && c != '/') return 0;
  ++m_position;
  return c == '*' ? kNodeProduct : kNodeQuotient;
}

int CExpression::ReadPowerOperator() {
  if (At(m_position) != '^') return 0;
  ++m_position;
  return kNodePower;
}

// The two-character forms are tried with one character of look-ahead. =< means the same as <=, and
// => the same as >=. A single = gives 0 and consumes nothing.
int CExpression::ReadComparisonOperator() {
  const char c = At(m_position);
  const char next = At(m_position + 1);
  int kind = 0;
  int length = 1;
  if (c == '<') {
    kind = next == '=' ? kNodeLessEqual : kNodeLess;
    length = next == '=' ? 2 : 1;
  } else if (c == '>') {
    kind = next == '=' ? kNodeGreaterEqual : kNodeGreater;
    length = next == '=' ? 2 : 1;
  } else if (c == '=') {
    length = 2;
    if (next == '=') kind = kNodeEqual;
    if (next == '<') kind = kNodeLessEqual;
    if (next == '>') kind = kNodeGreaterEqual;
  }
  if (kind != 0) m_position += length;
  return kind;
}

// Reads one precedence level as a loop, which makes its operators group to the left: 8-3-2 becomes
// (8-3)-2, and 2^3^2 becomes (2^3)^2, which is 64. A missing first operand returns null without a
// message, since the caller knows whether one was required; a missing operand after an operator is
// reported here.
FormulaNodePtr CExpression::ReadLevel(FormulaNodePtr (CExpression::*next)(), int (CExpression::*op)()) {
  FormulaNodePtr left = (this->*next)();
  if (!left) return nullptr;
  for (;;) {
    const int kind = (this->*op)();
    if (kind == 0) return left;
    FormulaNodePtr right = (this->*next)();
    if (!right) {
      SetError(IDS_FORMULA_ERROR);
      return nullptr;
    }
    left = MakeBinary(static_cast<std::int16_t>(kind), std::move(left), std::move(right));
    if (!left) return nullptr;
  }
}

// Levels run from loosest to tightest: sum, term, power, comparison, negation. Comparison thus
// binds tighter than arithmetic, and 1+2<3 is read as 1+(2<3).
FormulaNodePtr CExpression::ReadSum() { return ReadLevel(&CExpression::ReadTerm, &CExpression::ReadSumOperator); }
FormulaNodePtr CExpression::ReadTerm() {
  return ReadLevel(&CExpression::ReadPower, &CExpression::ReadTermOperator);
}
FormulaNodePtr CExpression::ReadPower() {
  return ReadLevel(&CExpression::ReadComparison, &CExpression::ReadPowerOperator);
}
FormulaNodePtr CExpression::ReadComparison() {
  return ReadLevel(&CExpression::ReadNegation, &CExpression::ReadComparisonOperator);
}

// The operand goes to the right side of the node and the left stays null. ! binds tighter than a
// comparison, so !A1<2 is (!A1)<2. A run of ! recurses once per character, hence the nesting
// check.
FormulaNodePtr CExpression::ReadNegation() {
  if (At(m_position) != '!') return ReadOperand();
  NestingGuard guard(m_nesting);
  if (!EnterNesting()) return nullptr;
  ++m_position;
  FormulaNodePtr operand = ReadNegation();
  if (!operand) return nullptr;
  return MakeBinary(kNodeNot, nullptr, std::move(operand));
}

// ---- operands ----

FormulaNodePtr CExpression::ReadOperand() {
  // Parentheses, bars, minus signs and function arguments recurse through this method, so counting
  // here bounds the stack for all of them.
  NestingGuard guard(m_nesting);
  if (!EnterNesting()) return nullptr;
  SkipBlanks();
  return ReadOperandBody();
}

FormulaNodePtr CExpression::ReadOperandBody() {
  switch (At(m_position)) {
    case '"': return ReadStringLiteral();
    case '(': return ReadParenthesised();
    case '-': return ReadNegative();
    case '[': return ReadBracketName();
    case '|': return ReadAbsolute();
    default: return ReadNumberOrName();
  }
}

// There is no escape for a quote inside the text. For "ab" at position 0, end becomes 3, two
// characters are copied from position 1, and reading goes on at 4. Stepping by bytes is enough, as
// the second byte of a code page 936 character cannot equal a quote.
FormulaNodePtr CExpression::ReadStringLiteral() {
  int end = m_position + 1;
  while (!AtEnd(end) && At(end) != '"') ++end;
  if (AtEnd(end)) return nullptr;
  FormulaNodePtr node = MakeNode(kNodeString);
  node->text = m_text.substr(static_cast<size_t>(m_position + 1), static_cast<size_t>(end - m_position - 1));
  m_position = end + 1;
  return node;
}

// Yields one of three shapes: () gives an empty list node, a single expression is returned without
// a wrapper, and commas gather the expressions into one argument list. Function calls take their
// arguments through this.
FormulaNodePtr CExpression::ReadParenthesised() {
  if (At(m_position + 1) == ')') {
    m_position += 2;
    return MakeNode(kNodeEmptyList);
  }
  ++m_position;
  FormulaNodePtr sum = ReadSum();
  if (!sum) {
    SetError(IDS_FORMULA_ERROR);
    return nullptr;
  }
  if (At(m_position) == ',') {
    FormulaNodePtr list = MakeNode(kNodeArgumentList);
    list->depth = sum->depth + 1;
    list->arguments.push_back(std::move(sum));
    while (At(m_position) == ',') {
      ++m_position;
      FormulaNodePtr element = ReadSum();
      if (!element) {
        SetError(IDS_FORMULA_ERROR);
        return nullptr;
      }
      // A list is one level deeper than its deepest element.
      list->depth = std::max(list->depth, element->depth + 1);
      list->arguments.push_back(std::move(element));
    }
    sum = std::move(list);
  }
  if (At(m_position) != ')') {
    SetError(IDS_FORMULA_NO_PARENTHESIS);
    return nullptr;
  }
  ++m_position;
  return sum;
}

FormulaNodePtr CExpression::ReadNegative() {
  ++m_position;
  FormulaNodePtr sum = ReadSum();
  if (!sum) {
    SetError(IDS_FORMULA_ERROR);
    return nullptr;
  }
  FormulaNodePtr minusOne = MakeNode(kNodeNumber);
  minusOne->number = -1.0;
  return MakeBinary(kNodeProduct, std::move(minusOne), std::move(sum));
}

// A bar where an operand is expected opens an absolute value, and a bar after a complete
// expression closes it, so |1-|2|| nests correctly.
FormulaNodePtr CExpression::ReadAbsolute() {
  ++m_position;
  FormulaNodePtr sum = ReadSum();
  if (!sum) {
    SetError(IDS_FORMULA_ERROR);
    return nullptr;
  }
  if (At(m_position) != '|') {
    SetError(IDS_FORMULA_NO_BAR);
    return nullptr;
  }
  ++m_position;
  return MakeBinary(kNodeAbsolute, std::move(sum), nullptr);
}

FormulaNodePtr CExpression::ReadBracketName() {
  // A double-byte character is stepped over whole: its second byte may equal ']'.
  const auto findClose = [this](int from) {
    while (!AtEnd(from) && At(from) != ']') {
      from += static_cast<int>(platform::CharLengthAt(m_text, static_cast<size_t>(from)));
    }
    // A double-byte step at the very end may jump past m_length; the result is pulled back so that
    // AtEnd reports a missing bracket.
    return std::min(from, m_length);
  };
  const int close = findClose(m_position + 1);
  if (AtEnd(close) || close == m_position + 1) {
    SetError(IDS_FORMULA_NO_BRACKET);
    return nullptr;
  }
  const std::string name =
      m_text.substr(static_cast<size_t>(m_position + 1), static_cast<size_t>(close - m_position - 1));
  // [a1]:[b2] becomes a range node with the text A1|B2. Ranges written without brackets keep their
  // colon instead, so code reading a range node meets both forms.
  if (At(close + 1) == ':') {
    if (At(close + 2) != '[') {
      SetError(IDS_FORMULA_NO_BRACKET);
      return nullptr;
    }
    const int secondClose = findClose(close + 3);
    if (AtEnd(secondClose)) {
      SetError(IDS_FORMULA_NO_BRACKET);
      return nullptr;
    }
    if (secondClose == close + 3) {
      SetError(IDS_FORMULA_ERROR);
      return nullptr;
    }
    const std::string second =
        m_text.substr(static_cast<size_t>(close + 3), static_cast<size_t>(secondClose - close - 3));
    FormulaNodePtr range = MakeNode(kNodeRange);
    range->text = platform::MakeUpper(name + "|" + second);
    m_position = secondClose + 1;
    return range;
  }
  if (name.find(':') != std::string::npos) {
    SetError(IDS_FORMULA_RANGE_IN_BRACKET);
    return nullptr;
  }
  FormulaNodePtr node = MakeNode(kNodeBracketName);
  node->text = platform::MakeUpper(name);
  m_position = close + 1;
  return node;
}

FormulaNodePtr CExpression::ReadNumberOrName() {
  const int start = m_position;
  if (IsAsciiLetter(At(start))) return ReadName(start);
  if (!IsDigit(At(start))) return nullptr;
  int end = start;
  while (IsDigit(At(end)) || At(end) == '.') ++end;
  // Digits followed by a letter are read again from the start as a name. An exponent is therefore
  // not part of a number: 1E5 goes to ReadName.
  if (IsAsciiLetter(At(end))) return ReadName(start);
  FormulaNodePtr node = MakeNode(kNodeNumber);
  const char* first = m_text.data() + start;
  std::from_chars(first, m_text.data() + end, node->number);  // reads the longest decimal prefix (1.2.3 is 1.2)
  m_position = end;
  if (At(m_position) == '%') {
    node->number *= 0.01;
    ++m_position;
  }
  SkipBlanks();
  return node;
}

// Function names are tried before cell names. An unknown word returns null with the position still
// at its first character, which Parse can then report.
FormulaNodePtr CExpression::ReadName(int start) {
  int end = start;
  while (IsNameChar(At(end))) ++end;
  const std::string_view written =
      std::string_view(m_text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  // The function table is compared byte for byte in upper case, so sum must become SUM first.
  const std::string name = platform::MakeUpper(written);
  const std::int16_t code = LookupFormulaFunction(name);
  if (code >= kNodeFunctionBase) {
    m_position = end;
    FormulaNodePtr call = MakeNode(code);
    // The argument is a single operand, so SIN(1)^2 squares the result of SIN(1), and the
    // parentheses may be left out, as in SIN 1.
    FormulaNodePtr argument = ReadOperand();
    if (argument) {
      call->depth = argument->depth + 1;
      call->left = std::move(argument);
    } else {
      SetError(IDS_FORMULA_ERROR);
    }
    SkipBlanks();
    return call;
  }
  const CellNameKind kind = IsCellName(name);
  if (kind == CellNameKind::kNone) return nullptr;
  FormulaNodePtr node = MakeNode(kind == CellNameKind::kCell ? kNodeCellName : kNodeRange);
  node->text = name;
  // Just a single cell gets its row and column here; a range carries its text alone.
  if (kind == CellNameKind::kCell) {
    const CellPosition position = SplitCellName(name);
    node->row = position.row;
    node->column = position.column;
  }
  m_position = end;
  SkipBlanks();
  return node;
}

}  // namespace pellon
