// Functions that read the control's report settings or ask the host for data through its web-function event.
#include <cmath>

#include "editor/model/XmlDoc.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaFunctions.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/FormulaStrings.h"

namespace pellon {

namespace {

// A text inserted into the request XML, with &, < and > escaped so that a name cannot add elements of its own.
std::string XmlText(std::string text) {
  // The parameter is a by-value copy, so both calls edit it in place and the caller's string stays
  // as it was.
  DropXmlControlChars(text);
  EscapeXml(text);
  return text;
}

// Builds the input text that FV and GETSUBFIELDVALUE send with GetFieldValue. The three names pass
// through XmlText, but recordIndex is inserted as it stands, so it must be plain number text. An
// empty recordIndex leaves its element out altogether.
std::string FieldRequest(const std::string& table, const std::string& field, const std::string& condition,
                         const std::string& recordIndex) {
  std::string input = "<Input><TableName>" + XmlText(table) + "</TableName><FieldName>" + XmlText(field) +
                      "</FieldName><SQLWhere>" + XmlText(condition) + "</SQLWhere>";
  if (!recordIndex.empty()) input += "<RecordIndex>" + recordIndex + "</RecordIndex>";
  return input + "</Input>";
}

// A query value with the characters that would end it or change the query escaped.
std::string QueryValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (const char c : text) {
    // Plain char may be signed; without the cast a byte above 0x7F would shift to a negative index
    // into kHex.
    const auto byte = static_cast<unsigned char>(c);
    // A space (0x20) becomes %20 and & becomes %26. Bytes above 0x7F pass unchanged. The second
    // byte of a code page 936 character is at least 0x40 and is not 0x7F, so this test cannot
    // split a double-byte character.
    if (c == '&' || c == '#' || c == '%' || c == '+' || c == '=' || c == '?' || byte <= 0x20 || byte == 0x7F) {
      result += '%';
      result += kHex[byte >> 4];
      result += kHex[byte & 15];
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

// Reading the condition also changes it: the trimmed text is stored back in the host. m_host must
// not be null, which EvaluateHostFunction checks before it calls this.
std::string CExpression::TrimmedCondition() {
  const std::string condition(TrimWhite(m_host->GetCurReportSQLWhere()));
  m_host->SetCurReportSQLWhere(condition);
  return condition;
}

// Only an Error element with text in it counts as a failure and gives 0; an absent or empty one
// lets the whole reply be read as a value.
FormulaValue CExpression::ReadReply(const std::string& reply) {
  if (!GetXmlElementValue(reply, "Error").empty()) return FormulaValue::Number(0.0);
  return ReadValueText(reply);
}

// Failures come back as the number 0, so a formula cannot tell them from a real zero. Arguments
// are checked before the host is asked for anything.
FormulaValue CExpression::EvaluateHostFunction(std::int16_t code, const FormulaNode* argument) {
  if (m_host == nullptr) return FormulaValue::Number(0.0);
  switch (code) {
    case kFnFv:
    case kFnWebImage: {
      const std::string field(TrimWhite(TextOf(argument)));
      if (field.empty()) return FormulaValue::Number(0.0);
      const std::string condition = TrimmedCondition();
      const std::string table = m_host->GetReportTableName();
      if (table.empty()) return FormulaValue::Number(0.0);
      // When the checkout yields no file, the text is just "Image:" with no path after it.
      if (code == kFnWebImage) return FormulaValue::Text("Image:" + m_host->CheckOutFile(table, field, condition));
      return ReadReply(m_host->FireWebFunction("GetFieldValue", FieldRequest(table, field, condition, {}), {}));
    }
    case kFnGetSubFieldValue: {
      // The count is checked before argument is dereferenced, so the three indexes below exist.
      if (ArgumentCount(argument) != 3) return FormulaValue::Number(0.0);
      const std::string table = TextOf(argument->arguments[0].get());
      const std::string field = TextOf(argument->arguments[1].get());
      // Truncation goes toward zero: 2.9 asks for record 2 and -2.9 for -2.
      const double index = std::trunc(NumberOf(argument->arguments[2].get()));
      if (table.empty() || field.empty()) return FormulaValue::Number(0.0);
      const std::string condition = TrimmedCondition();
      const std::string input = FieldRequest(table, field, condition, DoubleToString(index, -1));
      return ReadReply(m_host->FireWebFunction("GetFieldValue", input, {}));
    }
    case kFnWebFunction: {
      if (ArgumentCount(argument) != 3) return FormulaValue::Number(0.0);
      const std::string name = TextOf(argument->arguments[0].get());
      const std::string input = TextOf(argument->arguments[1].get());
      const std::string output = TextOf(argument->arguments[2].get());
      // The three texts go to the host exactly as the formula gives them, without XML escaping, so
      // the formula itself must supply well-formed XML where the host expects it.
      return ReadReply(m_host->FireWebFunction(name, input, output));
    }
    case kFnGetCurSqlWhere: return FormulaValue::Text(TrimmedCondition());
    case kFnServerDirImage: {
      // The parser makes an argument list only after it has met a comma, so a list holds at least
      // two elements and indexes 0 and 1 exist.
      if (argument == nullptr || argument->kind != kNodeArgumentList) return FormulaValue::Number(0.0);
      const std::string folder = TextOf(argument->arguments[0].get());
      const std::string name = TextOf(argument->arguments[1].get());
      const std::string location = m_host->GetHttpLocationDir();
      if (location.empty()) {
        ShowFormulaMessage(NoHttpLocationDirMessage());
        return FormulaValue::Number(0.0);
      }
      // Folder and name are joined without a separator and then escaped as one value, so the
      // folder text must bring its own trailing separator.
      const std::string address =
          location + "WebFun.aspx?FileName=" + QueryValue(folder + name) + "&FunName=GetBase64TextFromFile";
      const std::string error = GetXmlElementValue(m_host->HttpGetText(address, {}), "Error");
      if (!error.empty()) ShowFormulaMessage(error);
      return FormulaValue::Number(0.0);
    }
    default: return FormulaValue::Number(0.0);  // HTTPIMAGE asks for nothing
  }
}

}  // namespace pellon
