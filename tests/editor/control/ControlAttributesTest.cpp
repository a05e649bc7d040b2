// Selection shading and indent, the body text's character count and the control's text switches by dispatch
// identifier.

#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// The calls below go by number, so each value has to be the control's own identifier for that
// method; the names serve only this test. The list isn't in numeric order.
enum Dispid : int {
  kCreateTableFrame = 34,
  kSetTableCellText = 37,
  kNewTextFrame = 47,
  kGetTableCellText = 262,
  kSetCurObjName = 294,
  kGetTextFrameString = 408,
  kSetTableCellName = 410,
  kGetDocText = 432,
  kReplaceObjText = 564,
  kReplaceAllText = 575,
  kEmptySelectObject = 299,
  kSelectObject = 298,
  kSetSelBold = 179,
  kGetSelBold = 185,
  kInsertTextAtObjHead = 426,
  kInsertTextAtObjTail = 427,
  kGetBase64DocString = 557,
  kSetBase64DocString = 556,
  kInsertTextAtTail = 58,
  kSetFileProtectType = 64,
  kOnEditSelectAll = 73,
  kSetSelSenGroundColor = 190,
  kGetSelSenGroundColor = 191,
  kSetSelIndent = 195,
  kGetSelIndent = 196,
  kGetDisplayFontnames = 260,
  kGetCharCount = 385,
  kGetCountOfFindString = 526,
  kSetDefaultIndent = 438,
  kGetDefaultIndent = 439,
  kSetReplaceAfterBlank = 501,
  kGetReplaceAfterBlank = 502,
};

// Adds nothing to the base fixture, which supplies Call; the name groups these tests. Each test
// runs on a fixture object of its own, so none may rely on text another one inserted.
class ControlAttributes : public InProcessControlTest {};

// The shading is read from the selection, hence the select-all first. Reading 0 before setting 1
// shows that the 1 comes from the call, and setting 0 takes the shading off again.
TEST_F(ControlAttributes, SelectedTextIsShadedAndUnshaded) {
  Call(kInsertTextAtTail, {Variant(std::string("入院记录"))});
  Call(kOnEditSelectAll);
  EXPECT_EQ(Call(kGetSelSenGroundColor).ToI4(), 0);
  Call(kSetSelSenGroundColor, {Variant(short{1})});
  EXPECT_EQ(Call(kGetSelSenGroundColor).ToI4(), 1);
  Call(kSetSelSenGroundColor, {Variant(short{0})});
  EXPECT_EQ(Call(kGetSelSenGroundColor).ToI4(), 0);
}

// Nothing is selected here, so the indent applies to the paragraph holding the caret. It is
// switched off before protection type 1 is set: the last check then starts from FALSE, and a FALSE
// after asking for TRUE shows that the protected document refused the change.
TEST_F(ControlAttributes, ParagraphIndentAtTheCaret) {
  Call(kInsertTextAtTail, {Variant(std::string("主诉"))});
  Call(kSetSelIndent, {Variant(true)});
  EXPECT_TRUE(Call(kGetSelIndent).ToBool());
  Call(kSetSelIndent, {Variant(false)});
  EXPECT_FALSE(Call(kGetSelIndent).ToBool());
  Call(kSetFileProtectType, {Variant(short{1})});
  Call(kSetSelIndent, {Variant(true)});
  EXPECT_FALSE(Call(kGetSelIndent).ToBool());
}

TEST_F(ControlAttributes, CharactersOfTheBodyTextAreCountedOneEach) {
  // Counted as a difference, so the test doesn't depend on what a new document already reports.
  const int before = Call(kGetCharCount).ToI4();
  Call(kInsertTextAtTail, {Variant(std::string("病人AB"))});
  // Two Chinese characters and two Latin letters make 4. A count of UTF-8 bytes would give 8, as
  // each of the Chinese characters takes three.
  EXPECT_EQ(Call(kGetCharCount).ToI4(), before + 4);
}

// The Boolean argument asks for matching case: "temp" is found once with TRUE and twice with
// FALSE, where "Temp" counts too. A text that doesn't occur answers 0.
TEST_F(ControlAttributes, OccurrencesOfATextAreCounted) {
  Call(kInsertTextAtTail, {Variant(std::string("体温正常，体温稳定，Temp temp"))});
  EXPECT_EQ(Call(kGetCountOfFindString, {Variant(std::string("体温")), Variant(true)}).ToI4(), 2);
  EXPECT_EQ(Call(kGetCountOfFindString, {Variant(std::string("temp")), Variant(true)}).ToI4(), 1);
  EXPECT_EQ(Call(kGetCountOfFindString, {Variant(std::string("temp")), Variant(false)}).ToI4(), 2);
  EXPECT_EQ(Call(kGetCountOfFindString, {Variant(std::string("脉搏")), Variant(false)}).ToI4(), 0);
}

// Object names are matched without regard to case: "note" reaches "Note" and "CC" reaches the cell
// "cc". Each replacement must leave other objects alone, so the same search text is put into the
// body, both frames and the cell.
TEST_F(ControlAttributes, TextIsReplacedInTheObjectsOfAName) {
  auto frame = [&](const std::string& name, int top) {
    // The naming call takes no object, only a name for the current one, so it has to follow the
    // creation directly, before another object becomes current.
    Call(kNewTextFrame, {Variant(100), Variant(top), Variant(600), Variant(100), Variant(std::string("体温高"))});
    Call(kSetCurObjName, {Variant(name)});
  };
  auto text = [&](const std::string& name) { return Call(kGetTextFrameString, {Variant(name)}).Str(); };
  Call(kInsertTextAtTail, {Variant(std::string("体温记录"))});
  frame("Note", 100);
  frame("Other", 300);
  const std::string table =
      Call(kCreateTableFrame, {Variant(short{1}), Variant(short{1}), Variant(short{50}), Variant(short{300}),
                               Variant(100), Variant(600)})
          .Str();
  // The cell's name is what the replacement looks for later; the table's own name serves only to
  // address the cell by row and column.
  Call(kSetTableCellName, {Variant(table), Variant(short{0}), Variant(short{0}), Variant(std::string("cc"))});
  Call(kSetTableCellText, {Variant(table), Variant(short{0}), Variant(short{0}), Variant(std::string("体温"))});

  Call(kReplaceObjText, {Variant(std::string("note")), Variant(std::string("体温")), Variant(std::string("脉搏")),
                         Variant(true)});
  EXPECT_EQ(text("Note"), "脉搏高");
  EXPECT_EQ(text("Other"), "体温高");
  Call(kReplaceObjText, {Variant(std::string("CC")), Variant(std::string("体温")), Variant(std::string("血压")),
                         Variant(true)});
  EXPECT_EQ(Call(kGetTableCellText, {Variant(table), Variant(short{0}), Variant(short{0})}).Str(), "血压");
  // Neither of the two named replacements may have touched the body text, which still holds the
  // search text.
  EXPECT_NE(Call(kGetDocText).Str().find("体温记录"), std::string::npos);

  // "AllTextObj" is no object's name here but reaches the text objects together, the body
  // included. By now "Note" and the cell no longer contain the search text, so "Other" and the
  // body are where the effect shows.
  Call(kReplaceObjText, {Variant(std::string("AllTextObj")), Variant(std::string("体温")),
                         Variant(std::string("呼吸")), Variant(true)});
  EXPECT_EQ(text("Other"), "呼吸高");
  EXPECT_NE(Call(kGetDocText).Str().find("呼吸记录"), std::string::npos);
}

TEST_F(ControlAttributes, TextSwitchesKeepTheirValues) {
  // Both values are set and read back, so a getter that always gave the same answer would fail one
  // of the checks.
  Call(kSetReplaceAfterBlank, {Variant(false)});
  EXPECT_FALSE(Call(kGetReplaceAfterBlank).ToBool());
  Call(kSetReplaceAfterBlank, {Variant(true)});
  EXPECT_TRUE(Call(kGetReplaceAfterBlank).ToBool());
  Call(kSetDefaultIndent, {Variant(short{15})});
  // The indent is limited to 10: 15 is stored as 10, while 3 below is kept as given.
  EXPECT_EQ(Call(kGetDefaultIndent).ToI4(), 10);
  Call(kSetDefaultIndent, {Variant(short{3})});
  EXPECT_EQ(Call(kGetDefaultIndent).ToI4(), 3);
}

TEST_F(ControlAttributes, DisplayFontFamiliesEndWithABar) {
  const std::string names = Call(kGetDisplayFontnames).Str();
  // Has to stop the test when it fails, since back() on an empty string is undefined.
  ASSERT_FALSE(names.empty());
  // The bar closes each name instead of only standing between two, so whoever splits the list gets
  // an empty last piece.
  EXPECT_EQ(names.back(), '|');
  EXPECT_EQ(names.find("711"), std::string::npos);
}

// Every text of the document is replaced once: the body text, text frames and each cell of a table, also after
// the document is stored and read back.
TEST_F(ControlAttributes, ReplacingAllTextReachesTheCellsOfTables) {
  Call(kInsertTextAtTail, {Variant(std::string("a体温a"))});
  Call(kNewTextFrame, {Variant(100), Variant(100), Variant(600), Variant(100), Variant(std::string("a框"))});
  Call(kSetCurObjName, {Variant(std::string("Note"))});
  const std::string table =
      Call(kCreateTableFrame, {Variant(short{1}), Variant(short{2}), Variant(short{50}), Variant(short{300}),
                               Variant(100), Variant(600)})
          .Str();
  // Asks the control anew on each call, so the same helper serves before and after the document is
  // read back.
  auto cell = [&](short column) {
    return Call(kGetTableCellText, {Variant(table), Variant(short{0}), Variant(column)}).Str();
  };
  Call(kSetTableCellText, {Variant(table), Variant(short{0}), Variant(short{0}), Variant(std::string("a格"))});
  // The quotation marks are part of the cell's text; they must come through both the replacement
  // and the storing unchanged.
  Call(kSetTableCellText, {Variant(table), Variant(short{0}), Variant(short{1}), Variant(std::string("\"a\"a"))});

  // The new text contains the old one, so a place visited twice would show: "a" becomes "ab", and
  // a second pass would make it "abb". The exact texts below therefore prove a single pass.
  Call(kReplaceAllText, {Variant(std::string("a")), Variant(std::string("ab")), Variant(true)});
  EXPECT_NE(Call(kGetDocText).Str().find("ab体温ab"), std::string::npos);
  EXPECT_EQ(Call(kGetTextFrameString, {Variant(std::string("Note"))}).Str(), "ab框");
  EXPECT_EQ(cell(0), "ab格");
  EXPECT_EQ(cell(1), "\"ab\"ab");

  const std::string stored = Call(kGetBase64DocString).Str();
  ASSERT_FALSE(stored.empty());
  // Loading replaces the document; the cells are then found under the same table name, so that
  // name has to survive storing as well.
  ASSERT_TRUE(Call(kSetBase64DocString, {Variant(stored)}).ToBool());
  EXPECT_EQ(cell(0), "ab格");
  EXPECT_EQ(cell(1), "\"ab\"ab");
}

// Text goes into the cell of a variable name, an empty name meaning the first cell that has none; a name that no
// cell or text object bears answers FALSE and changes nothing.
TEST_F(ControlAttributes, TextIsInsertedIntoTheCellOfAVariableName) {
  const std::string table =
      Call(kCreateTableFrame, {Variant(short{1}), Variant(short{2}), Variant(short{50}), Variant(short{300}),
                               Variant(100), Variant(600)})
          .Str();
  auto cell = [&](short column) {
    return Call(kGetTableCellText, {Variant(table), Variant(short{0}), Variant(column)}).Str();
  };
  // Only column 0 gets a name. Column 1 stays nameless even after its first insertion, so the head
  // and tail calls that give no name meet in the same cell and build "脉搏次".
  Call(kSetTableCellName, {Variant(table), Variant(short{0}), Variant(short{0}), Variant(std::string("体温"))});
  Call(kSetTableCellText, {Variant(table), Variant(short{0}), Variant(short{0}), Variant(std::string("37"))});
  EXPECT_TRUE(Call(kInsertTextAtObjTail, {Variant(std::string("体温")), Variant(std::string("℃"))}).ToBool());
  EXPECT_TRUE(Call(kInsertTextAtObjHead, {Variant(std::string("")), Variant(std::string("脉搏"))}).ToBool());
  EXPECT_TRUE(Call(kInsertTextAtObjTail, {Variant(std::string("")), Variant(std::string("次"))}).ToBool());
  // Tried before the cells are read, so the two exact texts below also show that the refused call
  // left them alone.
  EXPECT_FALSE(Call(kInsertTextAtObjTail, {Variant(std::string("无此名")), Variant(std::string("x"))}).ToBool());
  EXPECT_EQ(cell(0), "37℃");
  EXPECT_EQ(cell(1), "脉搏次");

  ASSERT_TRUE(Call(kSetBase64DocString, {Variant(Call(kGetBase64DocString).Str())}).ToBool());
  EXPECT_EQ(cell(0), "37℃");
  EXPECT_EQ(cell(1), "脉搏次");
}

// In a form-fill document a table that was let go of and selected again, not being edited, takes no character
// format.
TEST_F(ControlAttributes, FormFillFormatsOnlyATableBeingEdited) {
  const std::string table =
      Call(kCreateTableFrame, {Variant(short{1}), Variant(short{2}), Variant(short{50}), Variant(short{300}),
                               Variant(100), Variant(600)})
          .Str();
  // Letting go and selecting by name leaves the table selected as an object, with no cell being
  // edited; the order matters, as the format call acts on the current selection.
  Call(kEmptySelectObject);
  ASSERT_TRUE(Call(kSelectObject, {Variant(table)}).ToBool());
  Call(kSetFileProtectType, {Variant(short{2})});
  Call(kSetSelBold, {Variant(true)});
  // The bold call reports nothing the test looks at; the refusal shows only in the format read
  // back, which is still 0.
  EXPECT_EQ(Call(kGetSelBold).ToI4(), 0);
}

}  // namespace
}  // namespace pellon::test
