// The element property dialogs opened from the record's elements: what they show, what they refuse and what
// the element holds afterwards.

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "structured/control/ElementPropDlgs.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/PromptElements.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TitleElements.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

using ElementPropDialogs = EditorFixture;

// Opens the property dialogs and checks what they show, what they refuse and what the element
// holds afterwards. The element cases insert an element through the fixture's engine, queue the
// answer with AnswerNextDialog and then run the dialog, in most of them with EditValue; the answer
// has to be queued first because the modal call blocks. Closing with kReject serves to look at a
// dialog or to show that a cancelled change is dropped. The two parameterised suites do without
// the engine and work on a dialog object directly.
TEST_F(ElementPropDialogs, AFixedElementShowsItsStyleAndTakesTheNewValues) {
  auto* fixed = dynamic_cast<CFixElement*>(InsertText(E_TEXT_FIX));
  ASSERT_NE(fixed, nullptr);
  QString title;
  bool styleEnabled = false;
  AnswerNextDialog([&](QDialog& dialog) {
    title = dialog.windowTitle();
    auto* style = Child<QComboBox>(dialog, "style");
    styleEnabled = style->isEnabled();
    // Entry 1 is the button style, which IsButton confirms after the dialog has closed.
    style->setCurrentIndex(1);
    Child<QLineEdit>(dialog, "name")->setText(QStringLiteral("title1"));
    Child<QLineEdit>(dialog, "content")->setText(QStringLiteral("History"));
    Child<QLineEdit>(dialog, "layerNumber")->setText(QStringLiteral("2"));
  });
  // Returns after the queued answer has accepted the dialog, so the values captured by reference
  // are filled from here on.
  fixed->EditValue();
  EXPECT_EQ(title, U("固定元素元素属性"));
  EXPECT_TRUE(styleEnabled);
  EXPECT_EQ(fixed->GetName(), "title1");
  EXPECT_TRUE(fixed->IsButton());
  EXPECT_EQ(fixed->layerNo, "2");
  EXPECT_NE(fixed->GetText().find("History"), std::string::npos);
}

TEST_F(ElementPropDialogs, TheEnginesPropertyCommandOpensTheCurrentElementsDialogOutsideTheReadOnlyModes) {
  CFieldElement* fixed = InsertText(E_TEXT_FIX);
  ASSERT_NE(fixed, nullptr);
  int seen = 0;
  AnswerNextDialog([](QDialog& dialog) { Child<QLineEdit>(dialog, "name")->setText(QStringLiteral("chief")); },
                   Close::kAccept, &seen);
  // The command answers 0 when the dialog was opened, and seen proves that it really was.
  EXPECT_EQ(engine->EditElementProperties(), 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(fixed->GetName(), "chief");
  engine->SetDocMode(DOCMODE_READONLY);
  // In the read-only mode the command answers with that mode itself.
  EXPECT_EQ(engine->EditElementProperties(), DOCMODE_READONLY);  // no dialog is waiting here
}

TEST_F(ElementPropDialogs, ATitleLocatorOpensWithTheStyleBoxDisabled) {
  CFieldElement* block = InsertText(E_TEXT_BLOCK);
  ASSERT_NE(block, nullptr);
  // Both variables start with values opposite to the expected ones, so the checks fail if the
  // dialog never opened.
  int index = 0;
  bool enabled = true;
  AnswerNextDialog(
      [&](QDialog& dialog) {
        auto* style = Child<QComboBox>(dialog, "style");
        index = style->currentIndex();
        enabled = style->isEnabled();
      },
      Close::kReject);
  block->EditValue();
  // -1 is Qt's index for a combo box with nothing chosen.
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(enabled);
}

TEST_F(ElementPropDialogs, AMicroFieldPresetsTheLinkFlagAndEntersItsNameAsAnItem) {
  CFieldElement* micro = InsertText(E_TEXT_MICRO_FIELD);
  ASSERT_NE(micro, nullptr);
  // The item must be absent before the dialog, so that finding it later proves the dialog entered
  // it.
  ASSERT_EQ(engine->GetCurrentDocument()->WriteMicroFields().find("bed"), std::string::npos);
  bool link = false;
  AnswerNextDialog([&](QDialog& dialog) {
    link = Child<QCheckBox>(dialog, "linkFlag")->isChecked();
    Child<QLineEdit>(dialog, "name")->setText(QStringLiteral("bed"));
  });
  micro->EditValue();
  EXPECT_TRUE(link);
  EXPECT_EQ(micro->GetName(), "bed");
  // The new item is entered with an empty value.
  EXPECT_NE(engine->GetCurrentDocument()->WriteMicroFields().find("bed=\"\""), std::string::npos);
}

TEST_F(ElementPropDialogs, APromptTypedOverSeveralLinesIsStoredOnOneLineAndCompileMarksIt) {
  auto* prompt = dynamic_cast<CCommentElement*>(InsertText(E_TEXT_COMMENT));
  ASSERT_NE(prompt, nullptr);
  AnswerNextDialog([&](QDialog& dialog) {
    // The text mixes both kinds of line break, and both have to disappear when it is stored.
    Child<QPlainTextEdit>(dialog, "prompt")->setPlainText(QStringLiteral("first\r\nsecond\nthird"));
    Child<QComboBox>(dialog, "dataType")->setCurrentIndex(2);
  });
  prompt->EditValue();
  // The lines are joined with nothing between them, not even a space.
  EXPECT_EQ(prompt->prompt, "firstsecondthird");
  EXPECT_EQ(prompt->dataType, 2);

  QString compiled;
  AnswerNextDialog(
      [&](QDialog& dialog) {
        // The click runs the button's handler before it returns, so the changed text can be read
        // on the next line.
        Child<QPushButton>(dialog, "compile")->click();
        compiled = Child<QPlainTextEdit>(dialog, "prompt")->toPlainText();
      },
      Close::kReject);
  prompt->EditValue();
  // Compiling puts a mark before and after the whole prompt; the space after the second mark is
  // part of the result.
  EXPECT_EQ(compiled, QStringLiteral("\\mark1 firstsecondthird\\mark0 "));
  EXPECT_EQ(prompt->prompt, "firstsecondthird");  // cancelled: unchanged
}

// One attempt to press OK: the kind of format, the two numbers as typed and the message expected.
struct FormatCase {
  int kind;
  const char* length;
  const char* decimals;
  const char* message;  // empty: accepted
};

class FormatPropChecks : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatPropChecks, OkRefusesTooShortLengths) {
  const FormatCase& c = GetParam();
  // Created before the click, so that it can record the message that a refusal brings up.
  platform::ScriptedMessageResponder responder;
  CFormatPropDlg dialog;
  // The kind is set before LoadControls, which fills the controls from the dialog's members; the
  // two texts are set after it, so it cannot overwrite them.
  dialog.kind = c.kind;
  dialog.LoadControls();
  Child<QLineEdit>(dialog, "length")->setText(QString::fromLatin1(c.length));
  Child<QLineEdit>(dialog, "decimals")->setText(QString::fromLatin1(c.decimals));
  // Shown without a modal loop, so the click below can come straight from the test and isVisible
  // tells whether OK closed the dialog.
  dialog.show();
  Child<QPushButton>(dialog, "ok")->click();
  if (QString::fromUtf8(c.message).isEmpty()) {
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(responder.Messages().empty());
  } else {
    // A refusal leaves the dialog open for another try.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(responder.Last().title, U("提示信息"));
  }
}

// For kind 0 the length must be at least the decimals plus 2: with 4 decimals, 5 is refused and 6
// passes. Kind 1 needs a length of 1 or more, and kind 2 accepts 0. Decimals of "x" are no whole
// number and bring their own message.
INSTANTIATE_TEST_SUITE_P(Lengths, FormatPropChecks,
                         ::testing::Values(FormatCase{0, "5", "4", "长度不能小于小数位数+2"},
                                           FormatCase{0, "6", "4", ""}, FormatCase{1, "1", "0", ""},
                                           FormatCase{1, "0", "0", "长度不能小于1"}, FormatCase{2, "0", "0", ""},
                                           FormatCase{0, "4", "x", "请输入一个整数。"}));

TEST_F(ElementPropDialogs, AFormatElementTakesTheDialogsValuesAsItsNewValue) {
  CFieldElement* format = InsertText(E_TEXT_FORMAT);
  ASSERT_NE(format, nullptr);
  AnswerNextDialog([&](QDialog& dialog) {
    Child<QRadioButton>(dialog, "kind1")->setChecked(true);
    Child<QLineEdit>(dialog, "length")->setText(QStringLiteral("6"));
    Child<QLineEdit>(dialog, "decimals")->setText(QStringLiteral("2"));
    Child<QLineEdit>(dialog, "content")->setText(QStringLiteral("36.50"));
    Child<QLineEdit>(dialog, "upperBound")->setText(QStringLiteral("42"));
  });
  format->EditValue();
  // The kind is read back by opening the dialog a second time, so it has to have been stored in
  // the element and not just in the first dialog.
  QString shownKind;
  AnswerNextDialog(
      [&](QDialog& dialog) {
        shownKind = Child<QRadioButton>(dialog, "kind1")->isChecked() ? QStringLiteral("number") : QString();
      },
      Close::kReject);
  format->EditValue();
  EXPECT_EQ(shownKind, QStringLiteral("number"));
  EXPECT_NE(format->GetText().find("36.50"), std::string::npos);
}

// A format and the row of the list that has to be current when the dialog loads it.
struct DateCase {
  const char* format;
  int row;
};

class DateTimeFormatLookup : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeFormatLookup, TheFormatChoosesTheShownEntry) {
  CDateTimeFormatDlg dialog;
  // The dialog holds its format in code page 936, so the UTF-8 literal is converted first; the row
  // with Chinese characters depends on it.
  dialog.format = platform::QStringToCp936(QString::fromUtf8(GetParam().format));
  dialog.LoadControls();
  EXPECT_EQ(Child<QListWidget>(dialog, "forms")->currentRow(), GetParam().row);
}

// An empty format falls back to row 0, the same row as the full date and time.
INSTANTIATE_TEST_SUITE_P(Formats, DateTimeFormatLookup,
                         ::testing::Values(DateCase{"%Y-%m-%d %H:%M:%S", 0}, DateCase{"%Y-%m-%d", 1},
                                           DateCase{"%y.%M.%D", 2}, DateCase{"%Y年%m月%d日 %H", 3},
                                           DateCase{"", 0}));

TEST_F(ElementPropDialogs, ADateTimeFieldTakesTheChosenFormat) {
  // Kind 9 has to produce a date and time field; for another class the cast gives null and the
  // case stops.
  auto* field = dynamic_cast<CDateTimeField*>(InsertField(9));
  ASSERT_NE(field, nullptr);
  AnswerNextDialog([](QDialog& dialog) { Child<QListWidget>(dialog, "forms")->setCurrentRow(4); });
  field->EditValue();
  EXPECT_EQ(field->GetFormat(), "%Y-%m-%d %H:%M");
  // Row 1 is the plain date "%Y-%m-%d". The dialog is rejected, so the field has to keep the
  // format of row 4.
  AnswerNextDialog([](QDialog& dialog) { Child<QListWidget>(dialog, "forms")->setCurrentRow(1); }, Close::kReject);
  field->EditValue();
  EXPECT_EQ(field->GetFormat(), "%Y-%m-%d %H:%M");
}

}  // namespace
}  // namespace structured::test
