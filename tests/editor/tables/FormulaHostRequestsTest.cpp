/*
 * Checks what formula functions ask of the host program and how they read its replies.
 * ScriptedHost supplies the report settings and a prepared reply, and records each request or
 * address, so a test can compare the exact text sent and the resulting value. Recorded requests
 * add up over a test, which is why some tests check the count again after a call that should send
 * nothing.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "tests/editor/tables/FormulaTestGrid.h"

namespace pellon::test {
namespace {

class FormulaHostRequests : public ::testing::Test {
 protected:
  void SetUp() override { table = &document.AddWorkForm("sheet").AddTable("T1", 3, 3); }

  Outcome Run(const std::string& formula) { return ComputeFormula(formula, table, &document, &host); }

  GridDocument document;
  GridTable* table = nullptr;
  ScriptedHost host;
};

// Field name and condition are both trimmed before they go into the request, and a reply of digits
// becomes a number.
TEST_F(FormulaHostRequests, FieldValueAsksTheHostWithTheReportSettings) {
  host.reportTable = Ansi("病人信息");
  host.condition = " ID=5 ";
  host.reply = "36.5";
  const Outcome outcome = Run("FV(\" 姓名 \")");
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.value.number, 36.5);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].function, "GetFieldValue");
  EXPECT_EQ(host.requests[0].input,
            Ansi("<Input><TableName>病人信息</TableName><FieldName>姓名</FieldName>"
                 "<SQLWhere>ID=5</SQLWhere></Input>"));
  EXPECT_EQ(host.requests[0].output, "");
  // The trimmed condition is also written back to the host, not just used in the request.
  EXPECT_EQ(host.condition, "ID=5");
}

// A reply holding an Error element counts as the number 0 and its text isn't passed on, while
// other XML is returned as plain text.
TEST_F(FormulaHostRequests, RepliesAreReadAsValues) {
  host.reportTable = "P";
  const struct {
    const char* reply;
    double number;
    const char* text;  // null: a number value
  } cases[] = {
      {"36.5", 36.5, nullptr},
      {"张三", 0, "张三"},
      {"", 0, nullptr},
      {"<R><Error>no such field</Error></R>", 0, nullptr},
      {"<R><Value>1</Value></R>", 0, "<R><Value>1</Value></R>"},
  };
  for (const auto& c : cases) {
    host.reply = Ansi(c.reply);
    const Outcome outcome = Run("FV(\"NAME\")");
    ASSERT_TRUE(outcome.ok) << c.reply;
    EXPECT_EQ(outcome.value.number, c.number) << c.reply;
    EXPECT_EQ(outcome.value.isNumber, c.text == nullptr ? 1 : 0) << c.reply;
    if (c.text != nullptr) {
      EXPECT_EQ(outcome.TextUtf8(), c.text) << c.reply;
    }
  }
}

TEST_F(FormulaHostRequests, NothingIsAskedWithoutTableFieldOrHost) {
  // Were a request sent after all, its value would be 5 and not 0.
  host.reply = "5";
  EXPECT_EQ(Run("FV(\"NAME\")").value.number, 0);  // no report table
  // From here on the table is set, so each call stops for its own reason: a blank name or too few
  // arguments.
  host.reportTable = "P";
  EXPECT_EQ(Run("FV(\"  \")").value.number, 0);    // no field
  EXPECT_EQ(Run("GETSUBFIELDVALUE(\"\", \"F\", 1)").value.number, 0);
  EXPECT_EQ(Run("GETSUBFIELDVALUE(\"T\", \"F\")").value.number, 0);
  EXPECT_EQ(Run("WEBFUNCTION(\"a\", \"b\")").value.number, 0);
  EXPECT_EQ(Run("HTTPIMAGE(\"x\")").value.number, 0);
  EXPECT_TRUE(host.requests.empty());
  // A null host is allowed and gives 0.
  EXPECT_EQ(ComputeFormula("FV(\"NAME\")", table, &document, nullptr).value.number, 0);
}

// Field name and condition are escaped, so a name that contains </FieldName> stays text inside its
// element and the request keeps one SQLWhere.
TEST_F(FormulaHostRequests, NamesCannotAddElementsToTheRequest) {
  host.reportTable = "P";
  host.condition = "A<5";
  Run("FV(\"X</FieldName><SQLWhere>1=1\")");
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].input,
            "<Input><TableName>P</TableName><FieldName>X&lt;/FieldName&gt;&lt;SQLWhere&gt;1=1</FieldName>"
            "<SQLWhere>A&lt;5</SQLWhere></Input>");
}

// The index is sent as a whole number with the fraction dropped: 2.7 becomes 2. The table comes
// from the formula, so no report table is set here.
TEST_F(FormulaHostRequests, SubFieldValueSendsTheRecordIndex) {
  host.condition = "K=1";
  host.reply = "x";
  const Outcome outcome = Run("GETSUBFIELDVALUE(\"医嘱\", \"名称\", 2.7)");
  EXPECT_EQ(outcome.TextUtf8(), "x");
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].input, Ansi("<Input><TableName>医嘱</TableName><FieldName>名称</FieldName>"
                                         "<SQLWhere>K=1</SQLWhere><RecordIndex>2</RecordIndex></Input>"));
}

// Unlike the field functions, this one neither trims nor escapes: the input may itself be XML.
TEST_F(FormulaHostRequests, WebFunctionPassesItsTextsUnchanged) {
  host.reply = "42";
  const Outcome outcome = Run("WEBFUNCTION(\" Fun \", \" <a>in</a> \", \" out \")");
  EXPECT_EQ(outcome.value.number, 42);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].function, " Fun ");
  EXPECT_EQ(host.requests[0].input, " <a>in</a> ");
  EXPECT_EQ(host.requests[0].output, " out ");
}

// Tabs and line ends are trimmed as well as blanks, and the host keeps the trimmed text
// afterwards.
TEST_F(FormulaHostRequests, CurrentConditionIsTrimmedAndKept) {
  EXPECT_EQ(Run("GETCURSQLWHERE()").TextUtf8(), "");
  host.condition = "\t a=1 \n";
  const Outcome outcome = Run("GETCURSQLWHERE()");
  EXPECT_EQ(outcome.value.isNumber, 0);
  EXPECT_EQ(outcome.TextUtf8(), "a=1");
  EXPECT_EQ(host.condition, "a=1");
}

TEST_F(FormulaHostRequests, WebImageChecksOutTheFieldsFile) {
  host.reportTable = "P";
  host.condition = " ID=1";
  host.checkedOutPath = "/tmp/x/photo.jpg";
  EXPECT_EQ(Run("WEBIMAGE(\"PHOTO\")").TextUtf8(), "Image:/tmp/x/photo.jpg");
  ASSERT_EQ(host.requests.size(), 1u);
  // Here the table, field and trimmed condition are joined with bars instead of being wrapped in
  // XML.
  EXPECT_EQ(host.requests[0].input, "P|PHOTO|ID=1");
  // When no file is checked out the bare prefix remains as a text, whereas a missing report table
  // gives the number 0.
  host.checkedOutPath.clear();
  EXPECT_EQ(Run("WEBIMAGE(\"PHOTO\")").TextUtf8(), "Image:");
  host.reportTable.clear();
  EXPECT_EQ(Run("WEBIMAGE(\"PHOTO\")").value.number, 0);
}

TEST_F(FormulaHostRequests, ServerDirectoryImage) {
  // Without a location the user is told to set one, and no address is requested.
  Outcome outcome = Run("SERVERDIRIMAGE(\"dir/\", \"a.png\")");
  EXPECT_EQ(outcome.value.number, 0);
  ASSERT_EQ(outcome.messages.size(), 1u);
  EXPECT_EQ(outcome.messages[0], QStringLiteral("请通过接口SetHttpLocationDir设置远程链接。"));
  EXPECT_TRUE(host.addresses.empty());

  host.httpLocation = "http://reports/";
  host.httpReply = "<R><Error>missing</Error></R>";
  outcome = Run("SERVERDIRIMAGE(\"dir/\", \"a b&c.png\")");
  EXPECT_EQ(outcome.value.number, 0);
  ASSERT_EQ(host.addresses.size(), 1u);
  // The file name is encoded, blank to %20 and & to %26, so that it can't start a new parameter;
  // the slash stays as it is.
  EXPECT_EQ(host.addresses[0], "http://reports/WebFun.aspx?FileName=dir/a%20b%26c.png&FunName=GetBase64TextFromFile");
  ASSERT_EQ(outcome.messages.size(), 1u);
  // The text of the Error element is shown as the message.
  EXPECT_EQ(outcome.messages[0], QStringLiteral("missing"));
  EXPECT_EQ(Run("SERVERDIRIMAGE(\"x\")").value.number, 0);
  // Still one address: with a single argument nothing is requested.
  EXPECT_EQ(host.addresses.size(), 1u);
}

}  // namespace
}  // namespace pellon::test
