// The paragraph and header/footer dialogs opened by the control's methods, answered by the test.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

// What the dialog showed when it opened. Indents stay as the text of their boxes, so 20 is
// compared as "20". `special` is the list index: the tests expect 0 for no special indent and 2
// for a hanging one, and -1 means nothing was read or chosen.
struct ParagraphView {
  std::string left;
  std::string width;
  int special = -1;
  bool fixedLine = false;
};

// Reads the dialog the next call opens, lets `edit` change it, then accepts it.
void AnswerDialog(ParagraphView* seen, std::function<void(QDialog&)> edit) {
  // Must be queued before the call that opens the dialog, whose event loop runs it. The lambda
  // copies the pointer, so the view has to live until that call returns.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Read before `edit` runs, so the view holds what the control supplied and not what the test
    // typed.
    if (seen != nullptr) {
      seen->left = dialog->findChild<QLineEdit*>(QStringLiteral("leftIndent"))->text().toStdString();
      seen->width = dialog->findChild<QLineEdit*>(QStringLiteral("specialWidth"))->text().toStdString();
      seen->special = dialog->findChild<QComboBox*>(QStringLiteral("specialFormat"))->currentIndex();
      seen->fixedLine = dialog->findChild<QCheckBox*>(QStringLiteral("fixedLine"))->isChecked();
    }
    if (edit) edit(*dialog);
    dialog->accept();
  });
}

// The dialog is accepted, not cancelled, so reopening also writes the shown values back to the
// paragraph. The local view is filled by the time Call returns, since the modal dialog has closed
// by then.
ParagraphView Reopen(HostedControl& control) {
  ParagraphView view;
  AnswerDialog(&view, {});
  control.Call(dovrel::kParagraphFormat);
  return view;
}

TEST(ControlDialogs, AHangingIndentOpensAsHangingAndIsKept) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  // The negative indent is split in the dialog: the sign selects the hanging entry (index 2) and
  // the size appears as "20".
  ASSERT_TRUE(control.Bool(61, {}, {}, -20));
  const ParagraphView first = Reopen(control);
  EXPECT_EQ(first.special, 2);
  EXPECT_EQ(first.width, "20");
  // The first reopening stored its values again through OK, so this one shows that -20 survives
  // the way through list index and width and back.
  const ParagraphView second = Reopen(control);
  EXPECT_EQ(second.special, 2);
  EXPECT_EQ(second.width, "20");
}

TEST(ControlDialogs, NoSpecialFormatClearsTheIndentAndLettersReadAsZero) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.Bool(61, {}, {}, 30));
  // The width box is left alone: choosing index 0 is enough to turn the stored 30 into "0". The
  // letters in the left indent are accepted by OK and come back as "0".
  AnswerDialog(nullptr, [](QDialog& dialog) {
    dialog.findChild<QComboBox*>(QStringLiteral("specialFormat"))->setCurrentIndex(0);
    dialog.findChild<QLineEdit*>(QStringLiteral("leftIndent"))->setText(QStringLiteral("abc"));
    dialog.findChild<QCheckBox*>(QStringLiteral("fixedLine"))->setChecked(true);
  });
  control.Call(dovrel::kParagraphFormat);
  const ParagraphView after = Reopen(control);
  EXPECT_EQ(after.special, 0);
  EXPECT_EQ(after.width, "0");
  EXPECT_EQ(after.left, "0");
  EXPECT_TRUE(after.fixedLine);
}

TEST(ControlDialogs, OkGivesEverySelectedLineAllFourValuesOfTheCaretsLine) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.Bool(61, {}, {}, 30));
  // Starts a second line, so the indents of 30 and 0 belong to different paragraphs.
  ASSERT_TRUE(control.Bool(6));
  ASSERT_TRUE(control.Bool(2, "def"));
  ASSERT_TRUE(control.Bool(61, {}, {}, 0));
  // Both lines selected, the caret on the second (no indent); only the fixed-line box is changed.
  control.Call(dovrel::kEditSelectAll);
  // The untouched boxes are written as well. They show the caret line's values, so the first
  // line's 30 is overwritten by 0 even though only the check box changed.
  AnswerDialog(nullptr, [](QDialog& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("fixedLine"))->setChecked(true);
  });
  control.Call(dovrel::kParagraphFormat);
  ASSERT_TRUE(control.Bool(14, {}, {}, 1));  // Up: the first line
  const ParagraphView first = Reopen(control);
  EXPECT_EQ(first.width, "0");
  EXPECT_EQ(first.special, 0);
  EXPECT_TRUE(first.fixedLine);
}

TEST(ControlDialogs, TheStartPageNumberAndFirstPageHeaderAreStored) {
  HostedControl control;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("startNumber"));
    // Text is inserted, not set, because setText bypasses a line edit's validator while insert
    // obeys it. Clearing first leaves "7" as the whole content, and the refused "x" does not alter
    // it.
    number->clear();
    number->insert(QStringLiteral("7"));
    number->insert(QStringLiteral("x"));  // letters are refused
    dialog->findChild<QCheckBox*>(QStringLiteral("firstPageHeader"))->setChecked(false);
    dialog->accept();
  });
  control.Call(dovrel::kFileSetPageNumber);
  std::string number;
  // Starts as true, so the false expected below can only come from the reopened dialog.
  bool header = true;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    number = dialog->findChild<QLineEdit*>(QStringLiteral("startNumber"))->text().toStdString();
    header = dialog->findChild<QCheckBox*>(QStringLiteral("firstPageHeader"))->isChecked();
    // This opening only reads the stored values; rejecting it writes nothing.
    dialog->reject();
  });
  control.Call(dovrel::kFileSetPageNumber);
  EXPECT_EQ(number, "7");
  EXPECT_FALSE(header);
}

// The first column of the painted window that holds dark ink where the empty page had none; -1 when none.
int TextLeftEdge(HostedControl& control, const QImage& empty) {
  // Pending repaints and input are handled first, so the picture shows the current document.
  QCoreApplication::processEvents();
  const QImage shot = control.Viewport()->grab().toImage();
  // Columns are scanned from left to right, so the first hit is the leftmost ink. A pixel counts
  // only if its grey is below 100 now and was 100 or more on the empty page, which leaves out
  // marks that were there before. The smaller size bounds both loops, keeping the reads inside
  // both images.
  for (int x = 0; x < std::min(shot.width(), empty.width()); ++x) {
    for (int y = 0; y < std::min(shot.height(), empty.height()); ++y) {
      if (qGray(shot.pixel(x, y)) < 100 && qGray(empty.pixel(x, y)) >= 100) return x;
    }
  }
  return -1;
}

TEST(ControlDialogs, OneOkOfTheParagraphDialogIsOneUndoStep) {
  HostedControl control;
  control.InputWindow()->setFocus();
  QCoreApplication::processEvents();
  // Taken before typing, since each later edge is measured against this picture.
  const QImage empty = control.Viewport()->grab().toImage();
  QTest::keyClicks(control.InputWindow(), QStringLiteral("indented text"));
  const int before = TextLeftEdge(control, empty);
  // Also rules out -1, so the later comparisons start from text that was really painted.
  ASSERT_GT(before, 0);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("leftIndent"))->setText(QStringLiteral("60"));
    dialog->findChild<QCheckBox*>(QStringLiteral("fixedLine"))->setChecked(false);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      // OK is found by its label and clicked, so the change goes through the button instead of a
      // direct accept().
      if (button->text() == QString::fromUtf8("确定")) QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  control.Call(dovrel::kParagraphFormat);
  const int indented = TextLeftEdge(control, empty);
  // Asks for a clear shift, not an exact one: if the text began at column 100, it must now begin
  // at 132 or later to exceed 130 with room, and 131 is the least that passes.
  EXPECT_GT(indented, before + 30) << "the indent is not painted";
  control.Call(dovrel::kEditUnDo);
  EXPECT_EQ(TextLeftEdge(control, empty), before) << "one undo does not take the dialog's change back";
  // The typed text is the step before it.
  control.Call(dovrel::kEditUnDo);
  // The thirteen typed characters vanish with one undo, so no new ink is left and the edge is -1.
  EXPECT_EQ(TextLeftEdge(control, empty), -1);
  control.Call(dovrel::kEditReDo);
  // The first redo brings back the text and the second the indent, so the edge must equal the one
  // measured after OK.
  control.Call(dovrel::kEditReDo);
  EXPECT_EQ(TextLeftEdge(control, empty), indented) << "one redo does not bring the dialog's change back";
}

}  // namespace
}  // namespace structured::test
