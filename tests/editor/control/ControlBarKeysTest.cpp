// Keys typed into the boxes of the control's bars belong to those boxes: Enter applies what the box says and
// Escape leaves it, and neither reaches the document. The control is hosted in a shown widget offscreen and
// driven with real key events to the real boxes.

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/ControlWindow.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/model/PellonData.h"
#include "editor/ui/EditorBars.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/ToolBars.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

constexpr int kInsertTextAtTail = 58;
constexpr int kOnNewFile = 65;
constexpr int kOnEditUndo = 68;
constexpr int kOnEditRedo = 69;
constexpr int kGetSelFontNum = 184;
constexpr int kGetDocText = 432;

class BarKeys : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    if (HasFatalFailure()) return;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 700);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_EQ(control->Invoke(ocx::kShowBar, platform::DISPATCH_PROPERTYPUT, {Variant(true)}, nullptr, nullptr),
              platform::S_OK);
    frame = control->Frame();
    ASSERT_NE(frame, nullptr);
    bars = dynamic_cast<CControlWindow*>(control->ControlWindow())->Bars();
    ASSERT_NE(bars, nullptr);
  }
  // A new document "abcdef" with "abc" selected, as a person selects it.
  void NewSelectedText() {
    Call(kOnNewFile);
    Call(kInsertTextAtTail, {Variant(std::string("abcdef"))});
    frame->setFocus();
    QApplication::processEvents();
    QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(frame, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();
  }
  CTableView& View() { return frame->View(); }
  // The view back at 100 per cent (the zoom is kept with the work form).
  void RestoreZoom() {
    View().SetZoomMode(1, 100);
    frame->RefreshLayout();
  }
  std::string Stored() { return frame->Document().SaveToBytes(); }
  // Keys as a person types them: to the widget that has the focus; what a keyboard cannot give as one key
  // (Chinese) comes as the input method's committed text.
  static void TypeText(const QString& text) {
    for (QChar ch : text) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      if (ch.unicode() < 0x80) {
        QTest::keyClicks(target, QString(ch));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(target, &commit);
      }
    }
  }
  static void Press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
    QApplication::processEvents();
  }
  // Types into a box's edit field as a person does: a click into it, all its text selected, then the text and
  // the key.
  static void TypeInto(QComboBox* box, const QString& text, Qt::Key key) {
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    edit->selectAll();
    TypeText(text);
    Press(key);
  }
  // Opens a box's list with a click on its arrow, types into it and presses Enter.
  static void TypeIntoOpenList(QComboBox* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 5, box->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(box->view()->isVisible());
    TypeText(text);
    Press(Qt::Key_Return);
  }

  COFrame* frame = nullptr;
  CEditorBars* bars = nullptr;
};

// A size typed into the format bar's size box and confirmed with Enter is applied to the selected text as
// typed, as one undo step, whether the box's list was open or not; a text that is not a size changes nothing.
// The selected text itself is never replaced.
TEST_F(BarKeys, ASizeTypedIntoTheSizeBoxIsAppliedAsTyped) {
  struct Case {
    const char* typed;
    bool listOpen;
    int size;  // 1: refused (a typed number is truncated; a reserved code is taken one larger)
  };
  const Case cases[] = {{"15", false, 15}, {"15", true, 15},     {"13", false, 13}, {"30", true, 30},
                        {"7", false, 7},     {"7", true, 7},
                        {"小四号", false, -8}, {"初号", true, 0}, {"abc", false, 1}, {"0", false, 1},
                        {"-3", true, 1},     {"12.7", false, 12}, {"185", false, 186}, {"184", true, 184},
                        {"748", true, 748}};
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(std::string(c.typed) + (c.listOpen ? " (list open)" : ""));
    NewSelectedText();
    platform::ScriptedMessageResponder messages;
    const std::string before = Stored();
    const int undo = View().UndoManager().GetUndoCount();
    CFontSizeComboBox* box = bars->FormatBar()->FontSizeBox();
    if (c.listOpen) {
      TypeIntoOpenList(box, typed);
    } else {
      TypeInto(box, typed, Qt::Key_Return);
    }
    EXPECT_EQ(Call(kGetDocText).Str(), "abcdef");
    EXPECT_TRUE(messages.Messages().empty());
    if (c.size == 1) {
      EXPECT_EQ(Stored(), before);
      EXPECT_EQ(View().UndoManager().GetUndoCount(), undo);
      EXPECT_EQ(Call(kGetSelFontNum).ToI4(), -9);
      continue;
    }
    EXPECT_EQ(Call(kGetSelFontNum).ToI4(), c.size);
    EXPECT_NE(Stored(), before);
    EXPECT_EQ(View().UndoManager().GetUndoCount(), undo + 1);
    const std::string after = Stored();
    Call(kOnEditUndo);
    EXPECT_EQ(Stored(), before);
    Call(kOnEditRedo);
    EXPECT_EQ(Stored(), after);
  }
}

// A zoom typed into the main bar's zoom box is the view's zoom, with its list open or not; the document and
// its text stay as they were. A text that is not a zoom is refused.
TEST_F(BarKeys, AZoomTypedIntoTheZoomBoxChangesOnlyTheView) {
  struct Case {
    const char* typed;
    bool listOpen;
    int zoom;
  };
  const Case cases[] = {{"50", false, 50},   {"30", false, 30}, {"30", true, 30},
                        {"150%", false, 150}, {"abc", false, 100}, {"5", true, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.listOpen ? " (list open)" : ""));
    NewSelectedText();
    RestoreZoom();
    const std::string before = Stored();
    const int undo = View().UndoManager().GetUndoCount();
    CFlatComboBox* box = bars->MainBar()->ZoomBox();
    if (c.listOpen) {
      TypeIntoOpenList(box, QString::fromUtf8(c.typed));
    } else {
      TypeInto(box, QString::fromUtf8(c.typed), Qt::Key_Return);
    }
    EXPECT_EQ(View().GetZoom(), c.zoom);
    EXPECT_EQ(Call(kGetDocText).Str(), "abcdef");
    EXPECT_EQ(View().UndoManager().GetUndoCount(), undo);
    RestoreZoom();
    EXPECT_EQ(Stored(), before);
  }
}

// Every box of the bars, given text, Enter and Escape: the selected text is never replaced, and where the box's
// command changes the document it does so as one undo step that undo takes back to the same stored bytes.
TEST_F(BarKeys, EnterAndEscapeInEveryBoxOfTheBarsNeverReachTheDocument) {
  int boxes = 0;
  for (QComboBox* box : bars->findChildren<QComboBox*>()) {
    if (!box->isVisible() || !box->isEnabled()) continue;
    for (const char* typed : {"12", "abc", "宋"}) {
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(box->objectName().toStdString() + " " + typed + " " + std::to_string(key));
        NewSelectedText();
        const std::string before = Stored();
        const int undo = View().UndoManager().GetUndoCount();
        if (box->isEditable()) {
          TypeInto(box, QString::fromUtf8(typed), key);
        } else {
          QTest::mouseClick(box, Qt::LeftButton);  // the list opens and takes the keys
          TypeText(QString::fromUtf8(typed));
          Press(key);
        }
        EXPECT_EQ(Call(kGetDocText).Str(), "abcdef");
        // The zoom the zoom box sets is kept with the work form; the rest of the document is compared.
        RestoreZoom();
        const int filed = View().UndoManager().GetUndoCount() - undo;
        EXPECT_TRUE(filed == 0 || filed == 1) << filed;
        if (filed == 0) {
          EXPECT_EQ(Stored(), before);
        } else {
          Call(kOnEditUndo);
          RestoreZoom();
          EXPECT_EQ(Stored(), before);
        }
      }
    }
    ++boxes;
  }
  EXPECT_GE(boxes, 3) << "the font name, size and zoom boxes";
}

}  // namespace
}  // namespace pellon::test
