// Random editing runs in the control's window, from fixed seeds: typing western and Chinese text, Enter,
// Backspace, Delete, caret moves by key and page, selections by key, click and drag, cut, copy and paste, tables
// made and typed into, clicks and double clicks on the page, character and paragraph attributes, undo and redo — the
// keys and clicks a person gives. After each run the steps are undone and redone again, which must give back the
// same text, and the record read back from its saved form holds the same text. The same runs are made again with
// revision tracking on, two users taking turns, and the whole body is then deleted, cut and replaced.

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/model/UndoManager.h"
#include "platform/com/Variant.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kCreateTableFrame = 34;
constexpr int kOnEditUndo = 68;
constexpr int kOnEditRedo = 69;
using namespace test::ids;
constexpr int kSetCurUser = 301;
constexpr int kSetEmendState = 304;
constexpr int kSteps = 160;
constexpr int kTrackedSteps = 1500;
constexpr int kTrackedUndoSteps = 400;

// Where two texts first differ, with a little of each around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at < 12 ? 0 : at - 12;
  return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(at) + ": \"" + a.substr(from, 40) + "\" against \"" + b.substr(from, 40) + "\"";
}

class RandomEditing : public test::HostedControlTest {
 protected:
  QWidget* port() { return frame->viewport(); }
  std::string DocText() { return Call(kGetDocText).Str(); }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // Each character as the key that types it ("€" too, which has no key code of its own).
  void Type(const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(frame, QString(c));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(frame, &press);
      QApplication::sendEvent(frame, &release);
    }
  }
  void TypeChinese(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(frame, &event);
  }
  void ClickOnPage(int x, int y) { QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, PagePoint(CPoint(x, y))); }
  // (The picks are made one statement at a time, so that every compiler takes them in the same order.)
  QPoint SomewhereOnPage() {
    const int x = 200 + Pick(1200);
    const int y = 300 + Pick(1500);
    return PagePoint(CPoint(x, y));
  }
  void DragOnPage() {
    const QPoint from = SomewhereOnPage();
    const QPoint to = SomewhereOnPage();
    QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port(), (from + to) / 2);
    QTest::mouseMove(port(), to);
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, to);
  }
  void MakeTable(int rows, int columns, int x, int y) {
    Call(kCreateTableFrame, {Variant(short(rows)), Variant(short(columns)), Variant(short(60)), Variant(short(150)),
                             Variant(x), Variant(y)});
  }

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
  Qt::Key PickKey(const std::vector<Qt::Key>& keys) { return keys[Pick(static_cast<int>(keys.size()))]; }

  // One step a person might take; the kinds are weighted toward typing.
  void RandomStep() {
    static const QStringList western = {"a", "mmHg", "38.5", "BP 120/80", "x", QStringLiteral("€5"),
                                        QStringLiteral("€")};
    static const QStringList chinese = {QStringLiteral("病"), QStringLiteral("体温"), QStringLiteral("，"),
                                        QStringLiteral("患者自述头痛三天。"), QStringLiteral("价格€中文")};
    switch (Pick(30)) {
      case 0: case 1: case 2: Type(western[Pick(western.size())]); break;
      case 3: case 4: case 5: TypeChinese(chinese[Pick(chinese.size())]); break;
      case 6: case 7: Key(Qt::Key_Return); break;
      case 8: Key(Qt::Key_Backspace); break;
      case 9: Key(Qt::Key_Delete); break;
      case 10: Key(PickKey({Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})); break;
      case 11: Key(PickKey({Qt::Key_Home, Qt::Key_End})); break;
      case 12: Key(PickKey({Qt::Key_Left, Qt::Key_Right, Qt::Key_End, Qt::Key_Home}), Qt::ShiftModifier); break;
      case 13: Key(PickKey({Qt::Key_C, Qt::Key_X, Qt::Key_V}), Qt::ControlModifier); break;
      case 14: Key(Qt::Key_Z, Qt::ControlModifier); break;
      case 15: Key(Qt::Key_Y, Qt::ControlModifier); break;
      case 16: {
        const int x = 200 + Pick(1200);
        ClickOnPage(x, 300 + Pick(1500));
        break;
      }
      case 17: Key(Qt::Key_Tab); break;
      case 18:
        if (Pick(4) == 0) {
          const int rows = 1 + Pick(3);
          const int columns = 1 + Pick(3);
          const int x = 200 + Pick(800);
          MakeTable(rows, columns, x, 300 + Pick(1200));
        }
        break;
      case 19: QTest::mouseDClick(port(), Qt::LeftButton, Qt::NoModifier, SomewhereOnPage()); break;
      case 20: DragOnPage(); break;
      case 21: QTest::mouseClick(port(), Qt::LeftButton, Qt::ShiftModifier, SomewhereOnPage()); break;
      case 22: Key(PickKey({Qt::Key_PageUp, Qt::Key_PageDown})); break;
      case 23: Key(PickKey({Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right}), Qt::ControlModifier); break;
      case 24: Key(PickKey({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown}), Qt::ShiftModifier); break;
      case 25: Key(Qt::Key_A, Qt::ControlModifier); break;
      case 26:
        Key(PickKey({Qt::Key_B, Qt::Key_I, Qt::Key_U, Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_E,
                     Qt::Key_L}),
            Qt::ControlModifier);
        break;
      case 27: Key(PickKey({Qt::Key_T, Qt::Key_B}), Qt::AltModifier); break;
      case 28:
        if (tracking) Call(kSetCurUser, {Variant(std::string(Pick(2) == 0 ? "doctorA" : "doctorB"))});
        break;
      default: Key(Qt::Key_Backtab); break;
    }
  }

  // Starts a seed on the record as it stands, with a fresh undo list, and runs its steps.
  void StartAndEdit(unsigned seed, int steps) {
    random.seed(seed);
    Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())});  // a fresh undo list
    if (tracking) {
      Call(kSetCurUser, {Variant(std::string("doctorA"))});
      Call(kSetEmendState, {Variant(true)});
    }
    view().UndoManager().SetDepth(steps * 4);
    ClickOnPage(300, 400);
    for (int step = 0; step < steps; ++step) RandomStep();
    QApplication::processEvents();
  }
  int RedoAll(int most) {
    int redone = 0;
    while (view().UndoManager().CanRedo() && redone < most) {
      Call(kOnEditRedo);
      ++redone;
    }
    return redone;
  }
  int UndoAll(int most) {
    int undone = 0;
    while (view().UndoManager().CanUndo() && undone < most) {
      Call(kOnEditUndo);
      ++undone;
    }
    return undone;
  }
  void CheckSavedFormReadsBack(const std::string& text) {
    const std::string saved = Call(kGetMimeFileString).Str();
    ASSERT_FALSE(saved.empty());
    Call(kSetMimeFileString, {Variant(saved)});
    EXPECT_TRUE(DocText() == text) << FirstDifference(DocText(), text);
  }

  std::mt19937 random;
  bool tracking = false;
  platform::ScriptedMessageResponder messages;
};

TEST_F(RandomEditing, UndoingAndRedoingEveryStepGivesBackTheTextAndTheSavedFormReadsBack) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StartAndEdit(seed, kSteps);
    const std::string edited = DocText();
    const int undone = UndoAll(kSteps * 4);
    for (int i = 0; i < undone; ++i) Call(kOnEditRedo);
    EXPECT_TRUE(DocText() == edited) << "after " << undone << " undo and redo steps: "
                                     << FirstDifference(DocText(), edited);
    CheckSavedFormReadsBack(edited);
  }
}

// Under revision tracking, two users taking turns on a stored record: undoing every step gives back the record
// as it was opened, redoing every step the edited text, and each reads back from its saved form.
TEST_F(RandomEditing, UnderRevisionTrackingUndoAllGivesTheStoredRecordAndRedoAllTheEditedOne) {
  tracking = true;
  Call(65);  // OnNewFile
  ClickOnPage(300, 400);
  TypeChinese(QStringLiteral("主诉：头痛三天，€5 mg。"));
  Key(Qt::Key_Return);
  Type("BP 120/80 mmHg");
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string stored = DocText();
    StartAndEdit(200 + seed, kTrackedUndoSteps);
    const std::string edited = DocText();
    const int undone = UndoAll(kTrackedUndoSteps * 4);
    EXPECT_FALSE(view().UndoManager().CanUndo());
    EXPECT_TRUE(DocText() == stored) << "after " << undone << " undo steps: " << FirstDifference(DocText(), stored);
    const int redone = RedoAll(undone);
    EXPECT_EQ(redone, undone);
    EXPECT_TRUE(DocText() == edited) << "after " << redone << " redo steps: " << FirstDifference(DocText(), edited);
    CheckSavedFormReadsBack(edited);
  }
}

// Under revision tracking the whole body is deleted with Delete and with Backspace, cut, typed and pasted over,
// from whatever state the steps left; one undo gives back what was there, and the saved form reads back. Each seed
// goes on from the record the one before left, so deleted and inserted runs of two users pile up.
TEST_F(RandomEditing, UnderRevisionTrackingTheWholeBodyIsDeletedCutAndReplaced) {
  tracking = true;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    StartAndEdit(100 + seed, kTrackedSteps);
    const std::string edited = DocText();
    const struct {
      const char* name;
      std::function<void()> remove;
    } removals[] = {
        {"Delete", [&] { Key(Qt::Key_Delete); }},
        {"Backspace", [&] { Key(Qt::Key_Backspace); }},
        {"cut", [&] { Key(Qt::Key_X, Qt::ControlModifier); }},
        {"typing over", [&] { Type("x"); }},
        {"pasting over", [&] { Key(Qt::Key_V, Qt::ControlModifier); }},
    };
    for (const auto& removal : removals) {
      SCOPED_TRACE(removal.name);
      ClickOnPage(300, 400);
      Key(Qt::Key_A, Qt::ControlModifier);
      removal.remove();
      QApplication::processEvents();
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_TRUE(DocText() == edited) << FirstDifference(DocText(), edited);
    }
    CheckSavedFormReadsBack(edited);
  }
}

}  // namespace
}  // namespace pellon
