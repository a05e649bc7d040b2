// The formula language against a reference: thousands of seeded random formulas typed into the cells of a table
// in the control's window, as a person types them, and what each cell then shows and which messages came up,
// compared with an independent model of the language written here from its description (grammar, operators,
// names, functions, ranges over merged cells, money and percent cells, errors in every order). The model shares
// no code with the editor's evaluator.

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/model/DateText.h"
#include "editor/tables/Expression.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

// ---------------------------------------------------------------------------------------------------------------
// The model. Texts are UTF-8 here; characters are counted as the editor counts them (a Chinese character as one).

const char* const kDivideByZero = "不能除以零!";
// Added each time a list or a range is evaluated where a single value belongs, so one formula can
// bring this message up more than once.
const char* const kFormulaError = "公式存在错误!";
const char* const kIfArguments = "If函数里的参数数目不为3！";

// Either a number or a text, but a number read from a cell also keeps the text it was written as.
// The cell "1,234" gives number 1234 with text "1,234", and Run shows that text unchanged. A
// default Value is the number 0 without a text; a text has number 0, which is what arithmetic then
// uses.
struct Value {
  double number = 0.0;
  std::string text;
  bool isNumber = true;
  static Value Number(double n) { return Value{n, {}, true}; }
  static Value Text(std::string t) { return Value{0.0, std::move(t), false}; }
};

// The number a cell's value text reads as: blanks trimmed, thousands separators dropped, then a plain decimal.
bool ReadsAsNumber(std::string text, double& value) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Commas are dropped wherever they stand, so "1,234" is checked as "1234". A blank inside the
  // text stays and makes it fail below.
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  if (digits.empty()) return false;
  // One leading minus is accepted. A plus sign, an exponent or a second minus makes the text no
  // number.
  size_t at = digits[0] == '-' ? 1 : 0;
  bool any = false, point = false;
  for (; at < digits.size(); ++at) {
    if (digits[at] >= '0' && digits[at] <= '9') {
      any = true;
    } else if (digits[at] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // At least one digit is needed: "-" and "." fail here, while "5." and ".5" pass.
  if (!any) return false;
  // The result is written on success alone, so callers set their variable to 0 beforehand.
  value = std::strtod(digits.c_str(), nullptr);
  return true;
}

// A value text read the way names read cells: a number keeps its text, another text is a text, empty is 0.
Value ReadText(const std::string& text) {
  double n = 0.0;
  // The text is kept as it was, with its commas and blanks, because LEFT, LEN and the others read
  // the text and not the number.
  if (ReadsAsNumber(text, n)) return Value{n, text, true};
  if (text.empty()) return {};
  return Value::Text(text);
}

// Counting goes through QString because one Chinese character takes three bytes in UTF-8 but one
// unit in UTF-16: "病历ab" has 8 bytes and counts as 4.
size_t CharCount(const std::string& utf8) { return static_cast<size_t>(QString::fromStdString(utf8).size()); }
std::string CharSlice(const std::string& utf8, long long start, long long count) {
  const QString text = QString::fromStdString(utf8);
  // A negative start moves to 0 without shortening the count: start -1 and count 2 on "abcdef"
  // give "ab".
  if (start < 0) start = 0;
  if (count <= 0 || start >= text.size()) return {};
  return text.mid(static_cast<int>(start), static_cast<int>(count)).toStdString();
}

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and large values are caught first
// because converting a double that does not fit in the integer type is undefined. The limit of 2e9
// also lets the result fit the int casts in CharSlice.
long long Trunc(double x) {
  if (std::isnan(x)) return 0;
  if (x > 2e9) return 2000000000;
  if (x < -2e9) return -2000000000;
  return static_cast<long long>(x);
}

// What a cell shows of a number: whole numbers as their digits, others with six decimals less trailing zeros.
std::string Shown(double x) {
  if (x == 0.0) x = 0.0;
  // The largest double has 309 digits before the point; with sign, point, six decimals and the
  // closing zero it still fits.
  char buffer[400];
  // From 1e15 on, a whole number goes through the decimal form below, where its zeros and the
  // point are cut off again. An infinity takes that way too and keeps its word, as it has no point
  // to cut at.
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(x));
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.6f", x);
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative number rounds to "-0.000000", is cut to "-0" and shows as "0".
  return text == "-0" ? "0" : text;
}

// One element of the parsed formula. Binary nodes hold the left operand, then the right; negation
// and absolute value hold one child. A call holds exactly one child too, its argument, which is a
// list node when several arguments were written. The kind starts as a number, so code that makes a
// number node sets just the value.
struct Node {
  enum Kind { kNumber, kString, kBinary, kNot, kAbs, kCell, kBracket, kRange, kList, kEmptyList, kCall } kind = kNumber;
  double number = 0.0;
  std::string text;  // string literal, cell or range name, operator, function name
  std::vector<std::unique_ptr<Node>> children;
};

// The table formulas read: value texts by (row, column); a position that is absent has no cell.
struct Grid {
  // Keys count from 0, so B4 is (3, 1). An empty cell is present with an empty text, which differs
  // from a position without a cell: PRODUCT takes the first as 0 and the second as 1.
  std::map<std::pair<int, int>, std::string> cells;
  const std::string* At(int row, int column) const {
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
  }
};

// "A1" style names: letters then digits; -1 row for anything else.
bool SplitName(const std::string& name, int& row, int& column) {
  size_t at = 0;
  // The letters count in base 26 without a zero: A is 1, Z is 26, AA is 27. Lower-case letters are
  // not accepted, so names must be raised to upper case before they come here.
  int col = 0;
  while (at < name.size() && name[at] >= 'A' && name[at] <= 'Z') col = col * 26 + (name[at++] - 'A' + 1);
  if (at == 0 || at == name.size()) return false;
  int r = 0;
  for (; at < name.size(); ++at) {
    if (name[at] < '0' || name[at] > '9') return false;
    r = r * 10 + (name[at] - '0');
  }
  // Rows are numbered from 1, so "A0" is no cell.
  if (r == 0) return false;
  // The outputs are set after the whole name has been checked. "B4" gives row 3 and column 1.
  row = r - 1;
  column = col - 1;
  return true;
}

// The parser uses this list to tell a function from a cell name, and Model::Call does the
// computing. A name listed here without a branch there ends in a test failure, so a new function
// needs both.
const char* const kFunctions[] = {
    "ATAN", "SUM", "AVERAGE", "MAX", "MIN", "ABS", "SIN", "COS", "EXP", "SQRT", "LOG", "TAN", "CTAN", "ASIN",
    "ACOS", "INT", "PRODUCT", "SIGN", "POWER", "FACTOR", "MOD", "SINH", "COSH", "TANH", "FLOOR", "LN", "DEGREES",
    "RADIANS", "PI", "YEAR", "MONTH", "DAY", "CURDATE", "CHNYEAR", "CHNMONTH", "CHNDAY", "UPPER", "LOWER", "IF",
    "DIGIT", "CHECKMONTH", "CHECKDAY", "TOTALPAGENUM", "CURPAGEINDEX", "LEFT", "RIGHT", "LEN", "MID", "SLN", "SYD",
    "NPER", "PMT"};

bool IsFunction(const std::string& name) {
  for (const char* f : kFunctions) {
    if (name == f) return true;
  }
  return false;
}

// The grammar as the language describes it: sum < term < power < comparison < negation, all left-associative;
// a leading minus reads a whole sum; no blanks in what the generator writes.
class Parser {
 public:
  // Takes the formula without its leading "=" and serves for one parse, since the position moves
  // forward and is not reset. A null node from any level means the text cannot be read, and the
  // levels above pass it on.
  explicit Parser(std::string text) : m_text(std::move(text)) {}
  std::unique_ptr<Node> Parse() {
    auto root = Sum();
    // Text left over after a complete sum makes the whole formula unreadable, as the bracket in
    // "1)" does.
    if (root == nullptr || m_at != m_text.size()) return nullptr;
    return root;
  }

 private:
  // Past the end this gives a zero character, which matches no operator, so the callers can look
  // ahead without checking the length.
  char Peek(size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
  static std::unique_ptr<Node> Binary(std::string op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto node = std::make_unique<Node>();
    node->kind = Node::kBinary;
    node->text = std::move(op);
    node->children.push_back(std::move(l));
    node->children.push_back(std::move(r));
    return node;
  }
  std::unique_ptr<Node> Sum() {
    auto left = Term();
    // The loop joins what has been read so far as the left operand: "7-2-1" is (7-2)-1 = 4.
    // Recursion on the right side would give 6.
    while (left != nullptr && (Peek() == '+' || Peek() == '-')) {
      const std::string op(1, m_text[m_at++]);
      auto right = Term();
      if (right == nullptr) return nullptr;
      left = Binary(op, std::move(left), std::move(right));
    }
    return left;
  }
  std::unique_ptr<Node> Term() {
    auto left = Power();
    while (left != nullptr && (Peek() == '*' || Peek() == '/')) {
      const std::string op(1, m_text[m_at++]);
      auto right = Power();
      if (right == nullptr) return nullptr;
      left = Binary(op, std::move(left), std::move(right));
    }
    return left;
  }
  std::unique_ptr<Node> Power() {
    // The operands are comparisons, which therefore bind tighter than the power, the product and
    // the sum: "1+2<3" is 1+(2<3) = 2. The power groups from the left like the rest, so "2^3^2" is
    // 8^2 = 64.
    auto left = Comparison();
    while (left != nullptr && Peek() == '^') {
      ++m_at;
      auto right = Comparison();
      if (right == nullptr) return nullptr;
      left = Binary("^", std::move(left), std::move(right));
    }
    return left;
  }
  std::unique_ptr<Node> Comparison() {
    auto left = Negation();
    while (left != nullptr) {
      std::string op;
      // The two-character operators must be tried before the single "<" and ">", or "<=" would be
      // read as "<" with a stray "=" after it.
      if ((Peek() == '<' || Peek() == '>') && Peek(1) == '=') {
        op = std::string(1, Peek()) + "=";
      } else if (Peek() == '=' && (Peek(1) == '=' || Peek(1) == '<' || Peek(1) == '>')) {
        // "=<" and "=>" become "<=" and ">=", so Evaluate needs to know one spelling. Both have
        // the same length, which the step forward by the operator's size relies on.
        op = Peek(1) == '=' ? "==" : std::string(1, Peek(1)) + "=";
      } else if (Peek() == '<' || Peek() == '>') {
        op = std::string(1, Peek());
      } else {
        // A single "=" is no operator and ends the loop; Parse then finds it left over.
        break;
      }
      m_at += op.size();
      auto right = Negation();
      if (right == nullptr) return nullptr;
      left = Binary(op, std::move(left), std::move(right));
    }
    return left;
  }
  std::unique_ptr<Node> Negation() {
    // The sign takes the next operand alone: "!0+1" is (!0)+1 = 2. Repeated signs nest through the
    // recursion.
    if (Peek() != '!') return Operand();
    ++m_at;
    auto inner = Negation();
    if (inner == nullptr) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::kNot;
    node->children.push_back(std::move(inner));
    return node;
  }
  void SkipBlanks() {
    while (Peek() == ' ') ++m_at;
  }
  std::unique_ptr<Node> Operand() {
    SkipBlanks();
    const char c = Peek();
    if (c == '"') {
      // A text runs to the next quotation mark; there is no way to write a quotation mark inside
      // it.
      const size_t close = m_text.find('"', m_at + 1);
      if (close == std::string::npos) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::kString;
      node->text = m_text.substr(m_at + 1, close - m_at - 1);
      m_at = close + 1;
      return node;
    }
    if (c == '(') {
      ++m_at;
      if (Peek() == ')') {
        ++m_at;
        auto node = std::make_unique<Node>();
        // "()" is a node of its own with the value 0, so that PI() and SUM() have the operand a
        // function needs.
        node->kind = Node::kEmptyList;
        return node;
      }
      // A single element is returned without a list around it, so "SUM(A1:C1)" and "SUM A1:C1"
      // give the same tree and the range stays visible to Aggregate. A list node has at least two
      // children.
      auto first = Sum();
      if (first == nullptr) return nullptr;
      std::unique_ptr<Node> result = std::move(first);
      if (Peek() == ',') {
        auto list = std::make_unique<Node>();
        list->kind = Node::kList;
        list->children.push_back(std::move(result));
        while (Peek() == ',') {
          ++m_at;
          auto next = Sum();
          if (next == nullptr) return nullptr;
          list->children.push_back(std::move(next));
        }
        result = std::move(list);
      }
      if (Peek() != ')') return nullptr;
      ++m_at;
      return result;
    }
    if (c == '-') {
      ++m_at;
      // The minus covers the whole sum after it: "-2+3" is -(2+3) = -5, and "2*-3+4" is 2*(-7) =
      // -14.
      auto sum = Sum();
      if (sum == nullptr) return nullptr;
      auto minusOne = std::make_unique<Node>();
      minusOne->number = -1.0;
      return Binary("*", std::move(minusOne), std::move(sum));
    }
    if (c == '[') {
      const size_t close = m_text.find(']', m_at);
      if (close == std::string::npos) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::kBracket;
      node->text = m_text.substr(m_at + 1, close - m_at - 1);
      // Upper case makes "[tab1@E1]" match the table name, which the model holds in upper case as
      // well.
      for (char& ch : node->text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      m_at = close + 1;
      return node;
    }
    // A bar opens where an operand is expected and closes where one has ended, so nested bars need
    // no marking: in "|-|3||" the second bar opens and the last two close.
    if (c == '|') {
      ++m_at;
      auto sum = Sum();
      if (sum == nullptr || Peek() != '|') return nullptr;
      ++m_at;
      auto node = std::make_unique<Node>();
      node->kind = Node::kAbs;
      node->children.push_back(std::move(sum));
      return node;
    }
    if (c >= '0' && c <= '9') {
      const size_t start = m_at;
      while ((Peek() >= '0' && Peek() <= '9') || Peek() == '.') ++m_at;
      auto node = std::make_unique<Node>();
      node->number = std::strtod(m_text.substr(start, m_at - start).c_str(), nullptr);
      if (Peek() == '%') {
        // "50%" becomes 0.5 in the parser, so the evaluator knows no percent sign.
        node->number *= 0.01;
        ++m_at;
      }
      SkipBlanks();
      return node;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      const size_t start = m_at;
      while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_' || Peek() == ':') ++m_at;
      // The colon belongs to the name, so "A1:C1" arrives as one piece and is told from a cell by
      // its colon further down.
      std::string name = m_text.substr(start, m_at - start);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      auto node = std::make_unique<Node>();
      node->text = name;
      // The argument is the single operand that follows, with or without brackets. In "SUM(1)+2"
      // the call takes "(1)" and the addition stays outside.
      if (IsFunction(name)) {
        node->kind = Node::kCall;
        auto argument = Operand();
        if (argument == nullptr) return nullptr;  // the generator always writes one
        node->children.push_back(std::move(argument));
        SkipBlanks();
        return node;
      }
      // The name is not checked here. One that fits no cell, such as "Z3" in a smaller table, is
      // read as 0 in Cell.
      node->kind = name.find(':') != std::string::npos ? Node::kRange : Node::kCell;
      SkipBlanks();
      return node;
    }
    return nullptr;
  }

  std::string m_text;
  size_t m_at = 0;
};

// Walks the tree the parser builds, reads cells from the grid and gathers messages in the order in
// which operands are evaluated. That order is part of the result, because the test compares the
// message lists item by item.
class Model {
 public:
  // The table's and its work form's names in upper case, and the date the clock gives.
  Model(const Grid& grid, std::string tableName, std::string formName, int year, int month, int day)
      : m_grid(grid), m_tableName(std::move(tableName)), m_formName(std::move(formName)), m_year(year), m_month(month),
        m_day(day) {}

  // What the cell shows after the formula was typed, and the messages shown on the way.
  std::string Run(const std::string& formula, std::vector<std::string>& messages) {
    // One model runs all the formulas, so what the last one left must be cleared first.
    m_messages.clear();
    m_divided = false;
    auto root = Parser(formula.substr(1)).Parse();
    if (root == nullptr) {
      ADD_FAILURE() << "the generator wrote a formula the model cannot read: " << formula;
      return {};
    }
    const Value value = Evaluate(root.get());
    // The division message comes once, after all others, however many divisions failed:
    // "1/0+[SHEETX@TAB1@A1]" reports the missing work form first and the division second.
    if (m_divided) m_messages.push_back(kDivideByZero);
    messages = m_messages;
    // One division by zero empties the cell, even where its value would not matter, as in
    // "0*(1/0)". A branch that IF does not take is not evaluated and leaves no mark: "IF(1,2,1/0)"
    // shows 2.
    if (m_divided) return {};
    // A number read straight from a cell shows its own text: "=A3" gives "1,234", while "=A3+0" is
    // a computed number and gives "1234".
    return value.isNumber && value.text.empty() ? Shown(value.number) : value.text;
  }

 private:
  Value Cell(const std::string& name) {
    int row = 0, column = 0;
    // A name that is no cell and a position without one both read as the number 0, without a
    // message.
    if (!SplitName(name, row, column)) return {};
    const std::string* text = m_grid.At(row, column);
    return text != nullptr ? ReadText(*text) : Value{};
  }
  // A bracketed name: a cell of this table ("A1"), of a named table ("TAB1@A1") or of a table of a named work
  // form ("SHEET1@TAB1@A1"); a work form that is missing says so, a table that is missing gives 0 silently.
  Value Bracket(const std::string& name) {
    // It starts with one empty part so that there is a last part to add characters to. The parts
    // are then counted from the end, as the cell is the one that is never left out.
    std::vector<std::string> parts{""};
    for (char c : name) {
      if (c == '@') {
        parts.emplace_back();
      } else {
        parts.back() += c;
      }
    }
    const std::string cell = parts.back();
    const std::string table = parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
    const std::string form = parts.size() >= 3 ? parts[parts.size() - 3] : std::string();
    // The work form is checked before the table, so with both unknown the message still appears. A
    // name without a form or table means this one.
    if (!form.empty() && form != m_formName) {
      m_messages.push_back("工作表(" + form + ")不存在!");
      return {};
    }
    if (!table.empty() && table != m_tableName) return {};
    return Cell(cell);
  }
  // A cell with a text such as "abc" is present and counts as 0; a position under a merged cell or
  // past the edge is absent. Aggregate needs the difference for PRODUCT.
  double CellNumber(int row, int column, bool& present) {
    const std::string* text = m_grid.At(row, column);
    present = text != nullptr;
    double n = 0.0;
    return present && ReadsAsNumber(*text, n) ? n : 0.0;
  }

  Value Evaluate(const Node* node) {
    switch (node->kind) {
      case Node::kNumber: return Value::Number(node->number);
      case Node::kString: return Value::Text(node->text);
      // A text has number 0, so its negation is 1.
      case Node::kNot: return Value::Number(Evaluate(node->children[0].get()).number == 0.0 ? 1.0 : 0.0);
      case Node::kAbs: return Value::Number(std::fabs(Evaluate(node->children[0].get()).number));
      case Node::kCell: return Cell(node->text);
      case Node::kBracket: return Bracket(node->text);
      case Node::kEmptyList: return {};
      case Node::kList:
      // The elements are not evaluated, so no message or division inside them comes up; the
      // formula goes on with 0.
      case Node::kRange: m_messages.push_back(kFormulaError); return {};
      case Node::kCall: return Call(node->text, node->children[0].get());
      case Node::kBinary: break;
    }
    const std::string& op = node->text;
    if (op == "/") {
      // Division evaluates its right operand before its left, unlike the other operators, so
      // messages from the right side come first. Swapping these two lines would change the
      // expected list.
      const double right = Evaluate(node->children[1].get()).number;
      const double left = Evaluate(node->children[0].get()).number;
      if (right == 0.0) {
        m_divided = true;
        // The evaluation goes on with this value, and though the cell ends up empty, it can decide
        // which branch an IF takes and so which messages follow. "IF(1/0,2,3)" goes on with -1000,
        // which is not above 0, and takes the third argument.
        return Value::Number(left * -1000.0);
      }
      return Value::Number(left / right);
    }
    const Value l = Evaluate(node->children[0].get());
    const Value r = Evaluate(node->children[1].get());
    // Two texts are joined; with a number on either side the numbers are added. A quoted "12" is a
    // text with number 0, so "12"+1 gives 1, while a cell holding 12 would give 13.
    if (op == "+") return !l.isNumber && !r.isNumber ? Value::Text(l.text + r.text) : Value::Number(l.number + r.number);
    if (op == "-") return Value::Number(l.number - r.number);
    if (op == "*") return Value::Number(l.number * r.number);
    if (op == "^") return Value::Number(std::pow(l.number, r.number));
    const auto truth = [](bool b) { return Value::Number(b ? 1.0 : 0.0); };
    if (op == "<") return truth(l.number < r.number);
    if (op == ">") return truth(l.number > r.number);
    if (op == "<=") return truth(l.number <= r.number);
    if (op == ">=") return truth(l.number >= r.number);
    // Texts are compared as texts when both sides are texts. Otherwise the numbers count, so
    // "ab"==0 is 1. The four order comparisons above use the numbers throughout.
    if (op == "==") return truth(!l.isNumber && !r.isNumber ? l.text == r.text : l.number == r.number);
    ADD_FAILURE() << "operator " << op;
    return {};
  }

  // One argument: a single operand's value, 0 for "()", 0 with the message for a list.
  Value One(const Node* argument) { return Evaluate(argument); }
  // A single argument counts as 0 and not as 1, because the parser makes a list from two elements
  // on. The checks for 2, 3 or more arguments work with this.
  static size_t Count(const Node* argument) {
    return argument->kind == Node::kList ? argument->children.size() : 0;
  }
  // Needs a list longer than the index. Each call evaluates the argument afresh, so asking twice
  // would add its messages twice; callers keep the number.
  double Arg(const Node* argument, size_t i) { return Evaluate(argument->children[i].get()).number; }

  // The positions of a range, in order, each read (or neutral where no cell starts); false when unreadable.
  bool RangePositions(const std::string& range, std::vector<std::pair<double, bool>>& out) {
    const size_t colon = range.find(':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!SplitName(range.substr(0, colon), r1, c1) || !SplitName(range.substr(colon + 1), r2, c2)) return false;
    // The corners may be given in any order: "C4:B3" covers the same cells as "B3:C4", read row by
    // row.
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r) {
      for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
        bool present = false;
        const double n = CellNumber(r, c, present);
        out.emplace_back(n, present);
      }
    }
    return true;
  }

  Value Aggregate(const std::string& name, const Node* argument) {
    std::vector<std::pair<double, bool>> parts;  // a contribution, and whether a cell gave it
    if (argument->kind == Node::kRange) {
      // A range that cannot be read adds nothing, which leaves 0, or 1 for PRODUCT.
      RangePositions(argument->text, parts);
    } else if (argument->kind == Node::kList) {
      for (const auto& element : argument->children) {
        if (element->kind == Node::kRange) {
          RangePositions(element->text, parts);
        } else {
          // Single elements are evaluated in the order written, which sets the order of their
          // messages.
          parts.emplace_back(Evaluate(element.get()).number, true);
        }
      }
    } else {
      // A single argument is returned as its own number by all five functions, so PRODUCT() is 0,
      // not the 1 an empty product would give.
      return Value::Number(Evaluate(argument).number);
    }
    double result = name == "PRODUCT" ? 1.0 : 0.0;
    bool first = true;
    for (const auto& [n, present] : parts) {
      // A missing cell is neutral for PRODUCT and 0 for the rest. With 6 in B4 and C4 covered by
      // it, PRODUCT(B4:C4) is 6, SUM is 6 and MIN is 0.
      const double x = present ? n : (name == "PRODUCT" ? 1.0 : 0.0);
      if (name == "SUM" || name == "AVERAGE") result += x;
      if (name == "PRODUCT") result *= x;
      // The first contribution replaces the starting 0, or the largest of negative numbers would
      // come out as 0.
      if (name == "MAX") result = first ? x : std::max(result, x);
      if (name == "MIN") result = first ? x : std::min(result, x);
      first = false;
    }
    // Missing cells count in the divisor too: AVERAGE(B4:C4) with 6 in B4 is 6/2 = 3.
    if (name == "AVERAGE") result = parts.empty() ? 0.0 : result / static_cast<double>(parts.size());
    return Value::Number(result);
  }

  // The argument arrives unevaluated, and each branch decides what to evaluate and in which order.
  // Taking a value earlier, or one that is not needed, would add messages the cell does not show.
  Value Call(const std::string& name, const Node* a) {
    if (name == "SUM" || name == "AVERAGE" || name == "MAX" || name == "MIN" || name == "PRODUCT") {
      return Aggregate(name, a);
    }
    // The argument is not looked at, so PI(5) is the same as PI().
    if (name == "PI") return Value::Number(3.14159265359);
    if (name == "IF") {
      if (Count(a) != 3) {
        m_messages.push_back(kIfArguments);
        return {};
      }
      // The condition holds above 0, so a negative number counts as false. The chosen branch is
      // returned whole, and a text stays a text.
      return Arg(a, 0) > 0.0 ? Evaluate(a->children[1].get()) : Evaluate(a->children[2].get());
    }
    if (name == "POWER") {
      if (a->kind != Node::kList) return Value::Number(1.0);
      const double x = Arg(a, 0), y = Arg(a, 1);
      // A base of 0 gives 0 whatever the exponent, so POWER(0,0) is 0, while "0^0" goes straight
      // to std::pow and is 1.
      return Value::Number(x == 0.0 ? 0.0 : std::pow(x, y));
    }
    if (name == "YEAR") return Value::Number(m_year);
    if (name == "MONTH") return Value::Number(m_month);
    if (name == "DAY") return Value::Number(m_day);
    // A text without leading zeros, such as "2026/3/5". As a text it has number 0, so CURDATE()+1
    // is 1.
    if (name == "CURDATE") return Value::Text(std::to_string(m_year) + "/" + std::to_string(m_month) + "/" + std::to_string(m_day));
    if (name == "MOD") {
      if (Count(a) != 2) return {};
      const double x = Arg(a, 0), y = Arg(a, 1);
      // Rounding the quotient down gives MOD(-7,3) = -7+9 = 2 and MOD(7,-3) = 7-9 = -2.
      return Value::Number(y == 0.0 ? 0.0 : x - y * std::floor(x / y));  // the remainder with the sign of y
    }
    if (name == "DIGIT") {
      if (Count(a) != 2) {
        m_messages.push_back("DIGIT函数里的参数数目不为2！");
        return {};
      }
      char buffer[64];
      const double x = Arg(a, 0);
      // Minus zero is kept apart here and becomes "-0", so its sign takes up a position of its
      // own; Shown writes the same number as "0".
      if (x == std::trunc(x) && std::fabs(x) < 1e15 && !(x == 0.0 && std::signbit(x))) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(x));
      } else {
        std::snprintf(buffer, sizeof buffer, "%.6f", x);
      }
      std::string text = buffer;
      if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
      }
      const long long p = Trunc(Arg(a, 1));
      const size_t point = text.find('.');
      const std::string whole = text.substr(0, point);
      const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
      const std::string& part = p >= 0 ? whole : fraction;
      // Positions count leftwards from the units at 0, and negative ones go into the fraction from
      // -1. DIGIT(4356,1) has index 4-1-1 = 2 and gives 5; DIGIT(43.56,-2) has index 1 in "56" and
      // gives 6.
      const long long index = p >= 0 ? static_cast<long long>(whole.size()) - p - 1 : -p - 1;
      if (index < 0 || index >= static_cast<long long>(part.size())) return {};
      const char digit = part[static_cast<size_t>(index)];
      // The character found is kept as the text to show. A minus sign counts as a position:
      // DIGIT(-12.5,2) finds "-", shows it and has number 0.
      return Value{digit >= '0' && digit <= '9' ? double(digit - '0') : 0.0, std::string(1, digit), true};
    }
    if (name == "NPER" || name == "PMT") {
      std::vector<double> n;
      // All arguments are evaluated before the count is checked, so their messages appear even
      // when the count is wrong.
      for (size_t i = 0; i < Count(a); ++i) n.push_back(Arg(a, i));
      if (n.size() < 3 || n.size() > 5) return {};
      const double rate = n[0], future = n.size() >= 4 ? n[3] : 0.0;
      // The fifth argument switches to payment at the start of a period, when its whole part is
      // not 0.
      const bool atStart = n.size() == 5 && Trunc(n[4]) != 0;
      double result = 0.0;
      if (name == "NPER") {
        const double d = atStart ? n[1] * (1 + rate) / rate : n[1] / rate;
        // NPER(0.1,-100,500) has d = -1000, so it is log(-1000/-500)/log(1.1), about 7.27.
        result = std::log((d + future) / (d + n[2])) / std::log(1 + rate);
      } else {
        const double c = std::pow(1 + rate, n[1]);
        result = atStart ? rate * std::pow(1 + rate, n[1] - 1) * (n[2] - future / c) / (c - 1)
                         : rate * c * (n[2] - future / c) / (c - 1);
      }
      // Where the formula has no answer the result is 0. NPER(0.1,-100,1000) divides by -1000+1000
      // and ends here, without the division message.
      return Value::Number(std::isfinite(result) ? result : 0.0);
    }
    if (name == "SLN" || name == "SYD") {
      // The numbers of all the arguments are taken, then a wrong count gives 0.
      std::vector<double> n;
      for (size_t i = 0; i < Count(a); ++i) n.push_back(Arg(a, i));
      if (name == "SLN") {
        if (n.size() != 3) return {};
        return Value::Number(n[2] == 0.0 ? 0.0 : (n[0] - n[1]) / n[2]);
      }
      if (n.size() != 4) return {};
      // The sum of the years 1 to n: for 4 years it is 10, so SYD(10,0,4,1) is 4*10/10 = 4.
      const double d = n[2] * (n[2] + 1) * 0.5;
      return Value::Number(d == 0.0 ? 0.0 : (n[2] + 1 - n[3]) * (n[0] - n[1]) / d);
    }
    if (name == "LEFT" || name == "RIGHT") {
      if (Count(a) != 2) return Value::Text({});
      // The text is taken, not the number: a cell with 12.5 gives LEFT(C1,2) = "12", while a
      // computed number carries no text and yields an empty one.
      const std::string text = Evaluate(a->children[0].get()).text;
      const long long n = Trunc(Arg(a, 1));
      const long long length = static_cast<long long>(CharCount(text));
      if (name == "LEFT") return Value::Text(CharSlice(text, 0, n));
      return Value::Text(CharSlice(text, n >= length ? 0 : length - n, n));
    }
    if (name == "MID") {
      if (Count(a) != 3) return Value::Text({});
      const std::string text = Evaluate(a->children[0].get()).text;
      // The start counts from 0: MID("abcdef",1,2) is "bc".
      const long long start = Trunc(Arg(a, 1)), count = Trunc(Arg(a, 2));
      return Value::Text(CharSlice(text, start, count));
    }
    // For the cell "1,234" this is 5, comma included; for a computed number it is 0.
    if (name == "LEN") return Value::Number(static_cast<double>(CharCount(One(a).text)));
    if (name == "UPPER" || name == "LOWER") {
      // Letters from a to z change and the bytes of Chinese characters lie outside that range. The
      // result is a text even when a number went in, so UPPER(A1)+1 is 1.
      std::string text = One(a).text;
      for (char& c : text) {
        if (name == "UPPER" && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (name == "LOWER" && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      return Value::Text(text);
    }
    // The functions below share one number, evaluated once. A list here gives the message and the
    // number 0, to which the function is still applied: COS(1,2) shows 1.
    const double x = One(a).number;
    if (name == "ABS") return Value::Number(std::fabs(x));
    if (name == "SQRT") return Value::Number(x >= 0.0 ? std::sqrt(x) : 0.0);
    if (name == "LOG") return Value::Number(x > 0.0 ? std::log10(x) : 0.0);
    if (name == "LN") return Value::Number(x > 0.0 ? std::log(x) : 0.0);
    // Rounds to the nearest whole number, halves away from zero: INT(2.5) is 3. FLOOR is the one
    // that rounds down.
    if (name == "INT") return Value::Number(std::round(x));
    if (name == "FLOOR") return Value::Number(std::floor(x));
    if (name == "SIGN") return Value::Number(x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0));
    if (name == "SIN") return Value::Number(std::sin(x));
    if (name == "COS") return Value::Number(std::cos(x));
    if (name == "ATAN") return Value::Number(std::atan(x));
    if (name == "TAN") return Value::Number(std::tan(x));
    if (name == "CTAN") return Value::Number(1.0 / std::tan(x));
    if (name == "EXP") return Value::Number(std::exp(x));
    if (name == "ASIN") return Value::Number(std::asin(x));
    if (name == "ACOS") return Value::Number(std::acos(x));
    if (name == "SINH") return Value::Number(std::sinh(x));
    if (name == "COSH") return Value::Number(std::cosh(x));
    if (name == "TANH") return Value::Number(std::tanh(x));
    if (name == "DEGREES") return Value::Number(x * 57.29577951307855);
    if (name == "RADIANS") return Value::Number(x * 0.017453292519944444);
    if (name == "FACTOR") {
      double product = 1.0;
      // The sign is dropped, so FACTOR(-3) is 6, and 0 gives 1. The loop runs up to the number
      // itself, so arguments need to stay small.
      for (long long i = 2; i <= std::llabs(static_cast<long long>(std::round(x))); ++i) product *= static_cast<double>(i);
      return Value::Number(product);
    }
    ADD_FAILURE() << "function " << name << " is not in the model";
    return {};
  }

  // Held by reference, so the grid must outlive the model.
  const Grid& m_grid;
  const std::string m_tableName, m_formName;
  const int m_year, m_month, m_day;
  std::vector<std::string> m_messages;
  bool m_divided = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Random formulas: nesting, ranges forwards and backwards (over the merged cell, the money and percent cells and
// past the table's edge), texts, every operator, and divisions by zero and domain errors in any order.

class Generator {
 public:
  // The seed fixes the sequence of draws. Adding, removing or reordering a draw changes the
  // formulas that come after it, and the numbering in a failure report with them.
  explicit Generator(std::uint32_t seed) : m_random(seed) {}
  std::string Formula() { return "=" + Sum(0); }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  template <size_t N>
  const char* From(const char* const (&list)[N]) {
    return list[Pick(static_cast<int>(N))];
  }

  std::string Cell() {
    // B4 is merged over C4, A9 and Z3 lie outside the table, and F2 is an empty cell. Neither this
    // list nor the ranges name columns G to I, so no formula reads a cell that formulas are typed
    // into.
    static const char* const names[] = {"A1", "B1", "C1", "D1", "E1", "A2", "B2", "C2", "D2", "E2", "A3", "B3",
                                        "C3", "D3", "E3", "A4", "B4", "C4", "D4", "E4", "B5", "C5", "E5", "F2",
                                        "A9", "Z3", "b1", "e2", "c4"};
    return From(names);
  }
  std::string Range() {
    static const char* const ranges[] = {"A1:C1", "A1:A4", "B4:C4", "A4:D4", "C4:B3", "E1:E2", "A1:E5", "D4:A1",
                                         "E5:F9", "B1:B5", "c3:a1", "A2:B3", "F1:F6", "C4:C4"};
    return From(ranges);
  }
  std::string Literal() {
    static const char* const numbers[] = {"0", "1", "2", "3", "7", "10", "0.5", "2.25", "50%", "12.5", "4", "9"};
    return From(numbers);
  }
  std::string Text() {
    static const char* const texts[] = {"\"ab\"", "\"abc\"", "\"\"", "\"12\"", "\"AbC\"", "\"x\""};
    return From(texts);
  }

  std::string Sum(int depth) {
    // Plus, minus and times stand twice to come up more often. "=<" and "=>" are the second
    // spellings the parser turns round.
    static const char* const ops[] = {"+", "-", "*", "/", "^", "<", ">", "<=", ">=", "==", "=<", "=>", "+", "-", "*"};
    std::string text = Operand(depth);
    const int more = depth > 2 ? Pick(2) : Pick(4);
    for (int i = 0; i < more; ++i) {
      const std::string op = From(ops);
      // A power's exponent stays a small whole number: no overflow, no root of a negative number.
      text += op + (op == "^" ? std::string(From({"0", "1", "2", "3"})) : Operand(depth));
    }
    return text;
  }

  std::string Operand(int depth) {
    // Beyond depth 3 just the first four cases can be drawn. They do not nest, and that ends the
    // recursion, so a new case that nests must come after them.
    const int kinds = depth > 3 ? 4 : 12;
    switch (Pick(kinds)) {
      case 0: return Literal();
      case 1: return Cell();
      case 2: return Pick(3) == 0 ? Text() : Literal();
      case 3: return Cell();
      case 4: return "(" + Sum(depth + 1) + ")";
      case 5: return "-" + Operand(depth + 1);
      case 6: return "!" + Operand(depth + 1);
      case 7: return "|" + Sum(depth + 1) + "|";
      // Aggregates and functions have two cases each, which doubles their share.
      case 8: return Aggregate(depth);
      case 9: return Aggregate(depth);
      case 10: return Function(depth);
      default: return Function(depth);
    }
  }

  std::string Aggregate(int depth) {
    static const char* const names[] = {"SUM", "AVERAGE", "MAX", "MIN", "PRODUCT", "sum", "Max"};
    const std::string name = From(names);
    switch (Pick(5)) {
      case 0: return name + "(" + Range() + ")";
      case 1: return name + " " + Range();  // a function takes the operand that follows it
      case 2: return name + "()";
      case 3: return name + "(" + Sum(depth + 1) + ")";
      default: {
        std::string list = name + "(" + (Pick(2) == 0 ? Range() : Sum(depth + 1));
        // The count is drawn once, before the loop, and gives a list of two to four elements.
        for (int i = 0, n = 1 + Pick(3); i < n; ++i) list += "," + (Pick(2) == 0 ? Range() : Sum(depth + 1));
        return list + ")";
      }
    }
  }

  std::string Function(int depth) {
    static const char* const one[] = {"ABS", "SQRT", "LOG", "LN", "INT", "FLOOR", "SIGN", "SIN", "COS", "ATAN",
                                      "DEGREES", "RADIANS", "LEN", "UPPER", "LOWER", "abs", "sqrt", "Int"};
    switch (Pick(16)) {
      case 0:
      case 1: {
        std::string name = From(one);
        // Now and then a list where one argument belongs: the message, and 0.
        if (Pick(12) == 0) return name + "(" + Sum(depth + 1) + "," + Literal() + ")";
        return name + "(" + Sum(depth + 1) + ")";
      }
      case 2: {
        const int n = Pick(8) == 0 ? 2 : 3;  // IF with two arguments shows its message
        std::string text = "IF(" + Sum(depth + 1);
        for (int i = 1; i < n; ++i) text += "," + Sum(depth + 1);
        return text + ")";
      }
      case 3: return "POWER(" + Sum(depth + 1) + "," + From({"0", "1", "2", "3"}) + ")";
      case 4: return std::string(From({"LEFT", "RIGHT"})) + "(" + From({"D1", "B2", "C5", "A3", "\"abcdef\"", "C1"}) + "," +
                     From({"0", "1", "2", "3", "9", "-1"}) + ")";
      case 5: return "MID(" + std::string(From({"D1", "B2", "\"abcdef\"", "D3"})) + "," + From({"0", "1", "2", "5", "-1"}) +
                     "," + From({"0", "1", "2", "4"}) + ")";
      case 6: return std::string("FACTOR(") + From({"1", "2", "3", "4", "5", "-3"}) + ")";
      // The fourth argument is added half the time, so both functions get their right count (three
      // for SLN, four for SYD) and a wrong one.
      case 7: return std::string(From({"SLN(", "SYD("})) + Sum(depth + 1) + "," + Literal() + "," + Literal() +
                     (Pick(2) == 0 ? "," + Literal() : std::string()) + ")";
      // The plain divisions by zero bring up the message and empty the cell; the roots and
      // logarithms outside their domain give 0 in silence.
      case 8: return std::string(From({"PI()", "PI(5)", "1/0", "SQRT(-4)", "LOG(0)", "LN(-1)", "(2/0)", "5/(3-3)"}));
      case 9: return "MOD(" + Sum(depth + 1) + "," + From({"3", "-3", "0", "2.5", "B1", "C2"}) + ")";
      case 10: return "DIGIT(" + std::string(From({"4356", "43.56", "A3", "C1", "-12.5", "0"})) + "," +
                      From({"0", "1", "2", "5", "-1", "-2"}) + (Pick(10) == 0 ? ",1" : "") + ")";
      // No argument here is 0, so the 1/tan of CTAN stays finite.
      case 11: return std::string(From({"TAN", "EXP", "SINH", "COSH", "TANH", "CTAN"})) + "(" +
                      From({"0.5", "1", "2", "C3", "A1", "-1"}) + ")";
      // C3 holds -0.5, so the arguments all lie between -1 and 1, where both functions are
      // defined.
      case 12: return std::string(From({"ASIN", "ACOS"})) + "(" + From({"0.5", "0", "C3", "1", "-1"}) + ")";
      case 13: return std::string(From({"YEAR()", "MONTH()", "DAY()", "CURDATE()", "Year()", "CurDate(7)"}));
      case 14: return std::string(From({"[A1]", "[b2]", "[c4]", "[TAB1@D4]", "[tab1@E1]", "[SHEET1@TAB1@A1]",
                                        "[TABX@A1]", "[SHEETX@TAB1@A1]", "[E2]"}));
      // The rate is never 0, by which NPER divides. The endings give three, four or five
      // arguments.
      default: return std::string(From({"NPER", "PMT"})) + "(" + From({"0.01", "0.05", "0.1"}) + "," +
                      From({"-100", "-101", "12", "24"}) + "," + From({"1000", "500"}) +
                      From({"", ",0", ",200", ",0,1", ",100,1"}) + ")";
    }
  }

  std::mt19937 m_random;
};

// ---------------------------------------------------------------------------------------------------------------
// The table in the window.

constexpr int kCreateTableFrame = 34;

class FormulaReference : public test::HostedControlTest {
 protected:
  CTableFrame* MakeTable(int rows, int columns) {
    const std::string name = Call(kCreateTableFrame, {Variant(short(rows)), Variant(short(columns)), Variant(short(60)),
                                                      Variant(short(140)), Variant(100), Variant(300)})
                                 .Str();
    // Null when no table has that name, so the test checks the result before using it.
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }
  QPoint CellMiddle(const CTableFrame* table, int row, int column) {
    // The cell's rectangle counts from the table's corner, so the table's position is added before
    // the change to window coordinates. A position covered by a merge has no cell and must not be
    // passed.
    const CRect r = table->GetCell(row, column)->GetRect();
    return PagePoint(CPoint((r.left + r.right) / 2 + table->GetLeft(), (r.top + r.bottom) / 2 + table->GetTop()));
  }
  void Click(QPoint at) { QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
  // Text as the input method commits it (how Chinese is typed; one event for the whole text).
  void Commit(const std::string& utf8) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(utf8));
    QApplication::sendEvent(frame, &event);
  }
  // Types into a cell after clicking it, and leaves it with a click on the parking cell.
  void TypeInto(CTableFrame* table, int row, int column, const std::string& utf8, bool withKeys) {
    // The click puts the caret into the cell. The editing is still open on return, and the test
    // ends it by clicking another cell.
    Click(CellMiddle(table, row, column));
    if (withKeys) {
      QTest::keyClicks(frame, QString::fromStdString(utf8));
    } else {
      Commit(utf8);
    }
  }

  // Gathers the messages that come up; the test clears it before each formula so that a list
  // belongs to one formula.
  platform::ScriptedMessageResponder messages;
};

// The order matters: the cells are merged first, then filled, then formatted, and the grid for the
// model is built from the same inputs. After that each formula goes to the control and to the
// model, and the shown text and the messages must agree.
TEST_F(FormulaReference, RandomFormulasTypedIntoCellsShowWhatTheLanguageSays) {
  // Inputs in A1:E5, column F empty, formulas typed into G1:H6 and I6 the cell clicked to leave them; B4 is
  // merged over C4; E1 is a money cell, E2 a percent cell.
  CTableFrame* table = MakeTable(6, 9);
  ASSERT_NE(table, nullptr);
  // Rows 1 to 5 by columns A to E. The empty third entry of row 4 is C4, which the merge covers.
  const std::vector<std::vector<std::string>> inputs = {
      {"3", "-2", "12.5", "abc", "1234.5"},
      {"0", "病历ab", "", "7", "0.25"},
      {"1,234", "2", "-0.5", "x1", ""},
      {"4", "6", "", "10", "-3"},
      {"", "5", "abc", "1", "8"},
  };
  // The merge, by a drag over B4:C4 and the merge command.
  Click(CellMiddle(table, 3, 1));
  QTest::mousePress(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 3, 1));
  {
    // The event has no button of its own but reports the left one as held, which makes the move a
    // drag.
    QMouseEvent move(QEvent::MouseMove, CellMiddle(table, 3, 2), frame->viewport()->mapToGlobal(CellMiddle(table, 3, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame->viewport(), &move);
  }
  QTest::mouseRelease(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 3, 2));
  EXPECT_EQ(table->SelectedCells().size(), 2u);
  view().OnTableCommand(CEditView::kCmdMergeCells);
  ASSERT_EQ(table->GetCell(3, 2), nullptr) << "B4 covers C4";
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      // C4 has no cell after the merge, so there is no rectangle to click.
      if (row == 3 && column == 2) continue;
      if (!inputs[row][column].empty()) TypeInto(table, row, column, inputs[row][column], false);
    }
  }
  // Leaves E5, the last cell typed into, before the formats are applied.
  Click(CellMiddle(table, 5, 8));
  // The formats, on D1:E1 (money) and D2:E2 (percent) selected by dragging: formats apply to cells not being
  // edited.
  for (int row : {0, 1}) {
    QTest::mousePress(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, row, 3));
    QMouseEvent move(QEvent::MouseMove, CellMiddle(table, row, 4), frame->viewport()->mapToGlobal(CellMiddle(table, row, 4)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame->viewport(), &move);
    QTest::mouseRelease(frame->viewport(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, row, 4));
    ASSERT_EQ(table->SelectedCells().size(), 2u);
    view().OnTableCommand(row == 0 ? CEditView::kCmdMoneyFormat : CEditView::kCmdPercentFormat);
  }
  Click(CellMiddle(table, 5, 8));
  Grid grid;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 9; ++column) {
      if (row == 3 && column == 2) continue;
      grid.cells[{row, column}] = row < 5 && column < 5 ? inputs[row][column] : std::string();
    }
  }
  // The formatted cells show their formats and keep the typed value for formulas.
  for (int row : {0, 1}) {
    const CTableCell* formatted = table->GetCell(row, 4);
    ASSERT_NE(formatted->GetNumberFormat(), nullptr) << row;
    EXPECT_EQ(formatted->GetValueText(), inputs[row][4]);
    // The shown text must differ from the typed one, or the format had no effect and the formulas
    // would not be tested against it.
    EXPECT_NE(platform::Cp936ToUtf8(formatted->GetPlainText()), inputs[row][4]);
  }
  ASSERT_EQ(platform::Cp936ToUtf8(table->GetCell(1, 1)->GetPlainText()), "病历ab");
  ASSERT_TRUE(messages.Messages().empty());

  // The bracketed names of the generator and the name given to the model rest on this one.
  ASSERT_EQ(table->GetTableName(), "Tab1");
  // A fixed date makes YEAR, MONTH, DAY and CURDATE predictable. The clock is set on the class,
  // not on this table, so it has to be taken back at the end; an assertion that returns early
  // before that would leave it in place.
  CExpression::SetClock([] {
    DateTimeParts parts;
    parts.year = 2026;
    parts.month = 3;
    parts.day = 5;
    return parts;
  });
  Model model(grid, "TAB1", "SHEET1", 2026, 3, 5);
  Generator generator(20261228);
  constexpr int kFormulas = 6000;
  int differences = 0, divisions = 0, texts = 0;
  // Stops after ten differences, so that one broken rule does not fill the report thousands of
  // times.
  for (int i = 0; i < kFormulas && differences < 10; ++i) {
    const std::string formula = generator.Formula();
    // The formulas go round twelve cells, G1 to G6 and then H1 to H6: formula 7 lands in row 1,
    // column 7, which is H2.
    const int target = i % 12;
    const int row = target % 6, column = 6 + target / 6;
    CTableCell* cell = table->GetCell(row, column);
    messages.Clear();
    // One formula in sixteen, 375 of the 6000, is typed key by key; the rest arrive in one input
    // event.
    TypeInto(table, row, column, formula, i % 16 == 0);
    // Leaving the cell ends the editing, so the shown text and the messages are read after this
    // click.
    Click(CellMiddle(table, 5, 8));
    std::vector<std::string> expected;
    const std::string shown = model.Run(formula, expected);
    std::vector<std::string> got;
    for (const auto& m : messages.Messages()) got.push_back(m.text.toStdString());
    const std::string actual = platform::Cp936ToUtf8(cell->GetPlainText());
    // Text and formula must be copied before the cell is cleared on the next line.
    const std::string stored = cell->GetFormula();
    cell->ClearCell(&view());  // nothing reads it: a fresh cell for a formula to come
    if (actual != shown || got != expected) {
      ++differences;
      std::string list;
      for (const std::string& m : got) list += " [" + m + "]";
      std::string want;
      for (const std::string& m : expected) want += " [" + m + "]";
      ADD_FAILURE() << "formula " << i << ": " << formula << "\n  shows \"" << actual << "\", the model \"" << shown
                    << "\"\n  messages" << list << ", the model" << want;
      // A formula that differs is not counted below, so the totals cover those on which both sides
      // agree.
      continue;
    }
    EXPECT_EQ(stored, formula);
    // Run adds the division message last, so looking at the end of the list is enough.
    if (!expected.empty() && expected.back() == kDivideByZero) ++divisions;
    // A result that starts with neither a digit nor a minus counts as a text. The cast is needed
    // because the bytes of a Chinese character can be negative as char, which isdigit does not
    // accept.
    if (!shown.empty() && !std::isdigit(static_cast<unsigned char>(shown[0])) && shown[0] != '-') ++texts;
  }
  CExpression::SetClock(nullptr);
  // The run reaches what it is meant to reach.
  EXPECT_GT(divisions, kFormulas / 50);
  // With 6000 formulas, more than 120 must end in a division by zero and more than 30 must show a
  // text. A change to the generator that makes either rare fails here instead of quietly testing
  // less.
  EXPECT_GT(texts, kFormulas / 200);
}

}  // namespace
}  // namespace pellon
