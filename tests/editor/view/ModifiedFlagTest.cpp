// The control's modified flag, which the host reads to know whether the record shown is saved: every edit sets
// it, and the text form the host stores the record as clears it, as a save does.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

enum Dispid : int {
  kCreateTableFrame = 34,
  kInsertTextAtTail = 58,
  kOnNewFile = 65,
  kOnEditUndo = 68,
  kOnEditRedo = 69,
  kSetModifiedFlag = 155,
  kIsModified = 156,
  kInsertWorkForm = 277,
  kSetMimeFileString = 440,
  kGetMimeFileString = 441,
};

class ModifiedFlag : public test::HostedControlTest {
 public:
  using HostedControlTest::Call;
  using HostedControlTest::frame;
  using HostedControlTest::view;
  QWidget* port() { return frame->viewport(); }
  bool Modified() { return Call(kIsModified).ToBool(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // The window point of a table's cell middle.
  QPoint CellMiddle(const CTableFrame* table, int row, int column) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return PagePoint(CPoint(table->GetLeft() + (r.left + r.right) / 2, table->GetTop() + (r.top + r.bottom) / 2));
  }
};

struct Edit {
  const char* name;
  std::function<void(ModifiedFlag&)> run;
};

TEST_F(ModifiedFlag, EveryEditSetsItAndTheStoredTextFormClearsIt) {
  const std::vector<Edit> edits = {
      {"a typed letter", [](ModifiedFlag& t) { QTest::keyClicks(t.frame, QStringLiteral("x")); }},
      {"Enter", [](ModifiedFlag& t) { t.Key(Qt::Key_Return); }},
      {"Backspace", [](ModifiedFlag& t) { t.Key(Qt::Key_Backspace); }},
      {"Delete", [](ModifiedFlag& t) {
         t.Key(Qt::Key_Home, Qt::ControlModifier);
         t.Key(Qt::Key_Delete);
       }},
      {"bold on a selection", [](ModifiedFlag& t) {
         t.Key(Qt::Key_End, Qt::ShiftModifier);
         t.Key(Qt::Key_B, Qt::ControlModifier);
         t.Key(Qt::Key_End);
       }},
      {"a paste", [](ModifiedFlag& t) {
         QApplication::clipboard()->setText(QStringLiteral("贴"));
         t.Key(Qt::Key_V, Qt::ControlModifier);
       }},
      {"a cut", [](ModifiedFlag& t) {
         t.Key(Qt::Key_Left, Qt::ShiftModifier);
         t.Key(Qt::Key_X, Qt::ControlModifier);
       }},
      {"undo", [](ModifiedFlag& t) { t.Call(kOnEditUndo); }},
      {"redo", [](ModifiedFlag& t) { t.Call(kOnEditRedo); }},
      {"Ctrl+Z", [](ModifiedFlag& t) { t.Key(Qt::Key_Z, Qt::ControlModifier); }},
      {"text at the tail", [](ModifiedFlag& t) { t.Call(kInsertTextAtTail, {Variant(std::string("尾"))}); }},
      {"a new work form", [](ModifiedFlag& t) { t.Call(kInsertWorkForm, {Variant(short{9}), Variant("二")}); }},
  };
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  QTest::keyClicks(frame, QStringLiteral("day one of the stay"));
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Call(kSetModifiedFlag, {Variant(false)});
    ASSERT_FALSE(Modified());
    edit.run(*this);
    EXPECT_TRUE(Modified());
    // The host stores the record as its text form: that is its save, and the record counts as saved.
    EXPECT_FALSE(Call(kGetMimeFileString).Str().empty());
    EXPECT_FALSE(Modified());
  }
}

TEST_F(ModifiedFlag, EditsInATableCellSetIt) {
  const std::string name = Call(kCreateTableFrame, {Variant(short(2)), Variant(short(2)), Variant(short(80)),
                                                    Variant(short(200)), Variant(300), Variant(400)})
                               .Str();
  auto* table = dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  ASSERT_NE(table, nullptr);
  const std::vector<Edit> edits = {
      {"typing", [](ModifiedFlag& t) { QTest::keyClicks(t.frame, QStringLiteral("Day 3")); }},
      {"Backspace", [](ModifiedFlag& t) { t.Key(Qt::Key_Backspace); }},
      {"Ctrl+Z", [](ModifiedFlag& t) { t.Key(Qt::Key_Z, Qt::ControlModifier); }},
  };
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, CellMiddle(table, 0, 0));
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Call(kSetModifiedFlag, {Variant(false)});
    edit.run(*this);
    EXPECT_TRUE(Modified());
  }
}

// The first key into a record never written, Enter among them, makes it modified: its text is no longer empty.
TEST_F(ModifiedFlag, TheFirstKeyIntoAnEmptyRecordSetsIt) {
  const std::vector<Edit> edits = {
      {"Enter", [](ModifiedFlag& t) { t.Key(Qt::Key_Return); }},
      {"a letter", [](ModifiedFlag& t) { QTest::keyClicks(t.frame, QStringLiteral("x")); }},
      {"a paste", [](ModifiedFlag& t) {
         QApplication::clipboard()->setText(QStringLiteral("贴"));
         t.Key(Qt::Key_V, Qt::ControlModifier);
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Call(kOnNewFile);
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 80));
    ASSERT_FALSE(Modified());
    edit.run(*this);
    EXPECT_TRUE(Modified());
  }
}

// A record stored and opened again is not modified; a new record neither.
TEST_F(ModifiedFlag, AnOpenedOrNewRecordIsNotModified) {
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  QTest::keyClicks(frame, QStringLiteral("abc"));
  ASSERT_TRUE(Modified());
  const std::string mime = Call(kGetMimeFileString).Str();
  QTest::keyClicks(frame, QStringLiteral("d"));
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  EXPECT_FALSE(Modified());
  QTest::keyClicks(frame, QStringLiteral("e"));
  EXPECT_TRUE(Modified());
  Call(kOnNewFile);
  EXPECT_FALSE(Modified());
}

// Undo and Redo give the flag of the state they reach: clear at the state last stored, set everywhere else,
// whichever way the state was reached.
TEST_F(ModifiedFlag, UndoAndRedoFollowTheStateLastStored) {
  const std::vector<Edit> edits = {
      {"a typed letter", [](ModifiedFlag& t) { QTest::keyClicks(t.frame, QStringLiteral("x")); }},
      {"a deleted shape", [](ModifiedFlag& t) {
         auto* shape = new CBasicObj(CRect(300, 300, 500, 400), nullptr);
         t.view().GetCurPage()->AddObject(&t.view(), shape, false);
         t.view().SelectObj(shape, false);
         t.Key(Qt::Key_Delete);
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Call(kOnNewFile);
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTest::keyClicks(frame, QStringLiteral("abc"));
    edit.run(*this);
    Call(kGetMimeFileString);  // stored: this state is the saved one
    ASSERT_FALSE(Modified());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Modified()) << "before the edit";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Modified()) << "back at the stored state";
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Modified()) << "two steps before";
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(Modified()) << "back at the stored state again";
  }
}

}  // namespace
}  // namespace pellon
