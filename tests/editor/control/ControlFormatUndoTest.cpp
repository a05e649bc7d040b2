// Character and paragraph formats set through the control's selection methods and through the view's own
// commands: each change is one undo step that gives the text back exactly as it was, and redo makes it again.

#include <QApplication>
#include <QColorDialog>
#include <QInputMethodEvent>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/CellText.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/ParagraphDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/InProcessControl.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon::test {
namespace {

using platform::Variant;

class FormatUndo : public InProcessControlTest {
 public:
  using InProcessControlTest::CallByName;
  using InProcessControlTest::control;
  std::string Bytes() { return control->Document()->SaveToBytes(); }
  std::string DocText() { return CallByName("GetDocText").Str(); }
  bool CanUndo() { return CallByName("CanEditUndo").ToBool(); }
  bool CanRedo() { return CallByName("CanEditRedo").ToBool(); }
  CTextTool* Tool() { return TextToolOf(control->View()); }
  // The body text as the reader sees it: each stretch of one look with its character attributes, each row's
  // paragraph attributes (runs split differently but looking the same read the same).
  std::string Styled() {
    std::string out;
    std::string last;
    CWorkForm* form = control->WorkForm();
    for (int i = 0; i <= form->GetMaxObjIndex(); ++i) {
      CTextObj* body = form->FindTextObjByIndex(i);
      if (body == nullptr) continue;
      for (int r = 0; r < body->GetRowCount(); ++r) {
        const RowAttrib& row = body->GetRow(r)->GetRowAttrib();
        out += "\n{" + std::to_string(row.LineSpace) + "," + std::to_string(row.Alignment) + "," +
               std::to_string(row.VerAlignment) + "," + std::to_string(row.FirstLineIndent) + "}";
        last.clear();
        for (int k = 0; k < body->GetRow(r)->GetSentenceCount(); ++k) {
          const CSentence* run = body->GetRow(r)->GetSentence(k);
          const SenAttrib& a = run->Attrib();
          const std::string look = "[" + platform::Cp936ToUtf8(a.FontName) + " " + std::to_string(a.FontNum) + " " +
                                   std::to_string(a.Weight) + " " + std::to_string(a.Italic) + " " +
                                   std::to_string(a.UnderLine) + " " + std::to_string(a.FontColor) + " " +
                                   std::to_string(a.SenType) + " " + std::to_string(a.SenGroundColor) + "]";
          if (look != last) out += look;
          last = look;
          std::string text(run->Text());
          FromCharCellText(text, false);
          out += platform::Cp936ToUtf8(text);
        }
      }
    }
    return out;
  }
  // Selects the body text between two character offsets (two bytes a character).
  void SelectChars(int from, int to) {
    CTableView* view = control->View();
    Tool()->OffsetToSelStart(view, from * 2);
    Tool()->OffsetToSelEnd(view, to * 2);
    Tool()->SetCaretOffset(view, to * 2);
  }
};

struct SetterCase {
  const char* setter;
  Variant value;
  const char* getter;
  int expected;
};

// Every selection setter the tool bar and the format menu call: the change undoes as one step (the typed text
// stays), the stored document is the same as before, and redo brings the change back.
TEST_F(FormatUndo, EachSelectionSetterIsOneUndoStep) {
  const std::vector<SetterCase> cases = {
      {"SetSelBold", Variant(true), "GetSelBold", 1},
      {"SetSelItalic", Variant(true), "GetSelItalic", 1},
      {"SetSelUnderLine", Variant(true), "GetSelUnderLine", 1},
      {"SetSelTextColor", Variant(0x0000FF), "GetSelTextColor", 0x0000FF},
      {"SetSelSentenceType", Variant(short{1}), "GetSelSentenceType", 1},
      {"SetSelFontNum", Variant(-3), "GetSelFontNum", -3},
      {"SetSelSenGroundColor", Variant(short{1}), "GetSelSenGroundColor", 1},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.setter);
    CallByName("OnNewFile");
    CallByName("InsertTextAtCurCaret", {Variant("病人主诉头痛")});
    CallByName("DiscardUndo");
    SelectChars(2, 4);
    const std::string before = Styled();
    const int plain = CallByName(c.getter).ToI4();
    ASSERT_NE(plain, c.expected);
    CallByName(c.setter, {c.value});
    ASSERT_EQ(CallByName(c.getter).ToI4(), c.expected);
    const std::string formatted = Styled();
    ASSERT_NE(formatted, before);
    ASSERT_TRUE(CanUndo());

    CallByName("OnEditUndo");
    EXPECT_EQ(DocText().rfind("病人主诉头痛", 0), 0u) << DocText();
    EXPECT_EQ(CallByName(c.getter).ToI4(), plain);
    EXPECT_EQ(Styled(), before);
    EXPECT_FALSE(CanUndo());  // one step: nothing of the typing is left to undo
    ASSERT_TRUE(CanRedo());
    CallByName("OnEditRedo");
    EXPECT_EQ(CallByName(c.getter).ToI4(), c.expected);
    EXPECT_EQ(Styled(), formatted);
  }
}

TEST_F(FormatUndo, AFontNameIsUndoneToTheOneBefore) {
  CallByName("InsertTextAtCurCaret", {Variant("病人主诉")});
  CallByName("DiscardUndo");
  SelectChars(0, 2);
  const std::string before = Styled();
  CallByName("SetSelFontName", {Variant("黑体")});
  ASSERT_EQ(CallByName("GetSelFontName").Str(), "黑体");
  CallByName("OnEditUndo");
  EXPECT_EQ(CallByName("GetSelFontName").Str(), "宋体");
  EXPECT_EQ(Styled(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(CallByName("GetSelFontName").Str(), "黑体");
}

// Bold on a sentence just typed: the first undo takes the bold away and leaves the sentence, the second takes
// the sentence.
TEST_F(FormatUndo, UndoAfterBoldKeepsTheTypedSentence) {
  CallByName("InsertTextAtCurCaret", {Variant("体温正常")});
  const std::string typed = Styled();
  CallByName("OnEditSelectAll");
  CallByName("SetSelBold", {Variant(true)});
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText().rfind("体温正常", 0), 0u) << DocText();
  EXPECT_EQ(Styled(), typed);
  ASSERT_TRUE(CanUndo());
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText().find("体温"), std::string::npos);
}

struct ParagraphCase {
  const char* name;
  std::function<void(FormatUndo*)> apply;
  std::function<int(FormatUndo*)> read;
};

// Alignment and first-line indent of the paragraph at the caret, through the control and through the view's
// commands: one undo step each, the caret where it was.
TEST_F(FormatUndo, AlignmentAndIndentAreOneUndoStepEach) {
  auto alignment = [](FormatUndo* t) { return static_cast<int>(t->CallByName("GetSelParagraphLocateType").ToI2()); };
  auto indent = [](FormatUndo* t) {
    return t->Tool()->GetSelParagraphValue(t->control->View(), &RowAttrib::FirstLineIndent);
  };
  auto command = [](int id) {
    return [id](FormatUndo* t) { ASSERT_TRUE(t->control->Frame()->OnCommand(id)); };
  };
  const std::vector<ParagraphCase> cases = {
      {"SetSelParagraphLocateType(2)",
       [](FormatUndo* t) { t->CallByName("SetSelParagraphLocateType", {Variant(short{2})}); }, alignment},
      {"SetSelIndent(TRUE)", [](FormatUndo* t) { t->CallByName("SetSelIndent", {Variant(true)}); }, indent},
      {"right alignment command", command(CTableView::kCmdAlignParaRight), alignment},
      {"centre command", command(CTableView::kCmdAlignParaCenter), alignment},
      {"first-line indent command", command(CTableView::kCmdFirstIndent), indent},
  };
  for (const ParagraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallByName("OnNewFile");
    CallByName("InsertTextAtCurCaret", {Variant("第一段\r\n第二段")});
    CallByName("DiscardUndo");
    const int caret = Tool()->GetCaretOffset(control->View());
    const std::string before = Styled();
    const int was = c.read(this);
    c.apply(this);
    const int changed = c.read(this);
    ASSERT_NE(changed, was);
    const std::string after = Styled();
    ASSERT_TRUE(CanUndo());

    CallByName("OnEditUndo");
    EXPECT_EQ(c.read(this), was);
    EXPECT_EQ(Styled(), before);
    EXPECT_EQ(Tool()->GetCaretOffset(control->View()), caret);
    EXPECT_FALSE(CanUndo());
    CallByName("OnEditRedo");
    EXPECT_EQ(c.read(this), changed);
    EXPECT_EQ(Styled(), after);
  }
}

// The paragraph dialog's OK changes indent, alignment and line spacing together: one undo step gives all back.
TEST_F(FormatUndo, TheParagraphDialogIsOneUndoStep) {
  CallByName("InsertTextAtCurCaret", {Variant("第一段\r\n第二段")});
  CallByName("DiscardUndo");
  const std::string before = Styled();
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CTextParagraphDlg>(CFormDialog::kOk, [](CTextParagraphDlg& dialog) {
    dialog.m_alignment = 2;
    dialog.m_lineSpace = 30;
    dialog.m_indent = IndentEntry{2, 1};
  });
  CallByName("OnParagraphSetting");
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const std::string after = Styled();
  ASSERT_NE(after, before);
  EXPECT_EQ(CallByName("GetSelParagraphLocateType").ToI2(), 2);
  CallByName("OnEditUndo");
  EXPECT_EQ(Styled(), before);
  EXPECT_FALSE(CanUndo());
  CallByName("OnEditRedo");
  EXPECT_EQ(Styled(), after);
}

// The paragraph at the caret runs over several rows and the one above it is aligned otherwise: undo and redo of a
// change to the caret's paragraph leave the one above as it is, wherever in its paragraph the caret stands (a row
// is not taken for the row above it, whose end is at the same offset as its start).
TEST_F(FormatUndo, UndoOfAWrappedParagraphLeavesTheParagraphAboveAsItIs) {
  CTableView* view = control->View();
  std::string text = "第一段\r\n";
  for (int i = 0; i < 120; ++i) text += "长";
  const struct {
    const char* name;
    std::function<void(FormatUndo*)> apply;
  } cases[] = {
      {"alignment", [](FormatUndo* t) { t->CallByName("SetSelParagraphLocateType", {Variant(short{2})}); }},
      {"first-line indent", [](FormatUndo* t) { t->CallByName("SetSelIndent", {Variant(true)}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallByName("OnNewFile");
    CallByName("InsertTextAtCurCaret", {Variant(text)});
    Tool()->SetCaretOffset(view, 2);
    CallByName("SetSelParagraphLocateType", {Variant(short{1})});
    CallByName("DiscardUndo");
    CTextObj* body = control->WorkForm()->FindTextObjByIndex(0);
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->GetRowCount(), 2);  // the second paragraph wraps
    Tool()->SetCaretOffset(view, body->GetEndOffset());
    ASSERT_EQ(Tool()->Caret().pos.row, body->GetRowCount() - 1);
    const std::string before = Styled();
    c.apply(this);
    const std::string after = Styled();
    ASSERT_NE(after, before);
    ASSERT_EQ(after.substr(0, after.find("第一段")), before.substr(0, before.find("第一段")));
    CallByName("OnEditUndo");
    EXPECT_EQ(Styled(), before);
    CallByName("OnEditRedo");
    EXPECT_EQ(Styled(), after);
  }
}

// With a text frame selected (another tool current) the setters change the frame as a whole, one undo step.
TEST_F(FormatUndo, ASelectedTextFrameIsFormattedAndUndoneAsAWhole) {
  CTableView* view = control->View();
  auto* frame = new CTextFrame(control->Document(), CRect(100, 100, 900, 300));
  frame->AppendText(nullptr, platform::Utf8ToCp936("框内文字"), nullptr, nullptr);
  ASSERT_TRUE(control->WorkForm()->GetPage(0)->AddObject(view, frame, false));
  CallByName("DiscardUndo");
  ASSERT_TRUE(control->Frame()->OnCommand(CTableView::kCmdToolSelect));
  view->SelectObj(frame, false);
  ASSERT_FALSE(view->IsTextToolCur());
  const std::string before = Styled();
  CallByName("SetSelBold", {Variant(true)});
  EXPECT_EQ(frame->GetWeight(), 700);
  EXPECT_EQ(CallByName("GetSelBold").ToI2(), 1);
  CallByName("SetSelParagraphLocateType", {Variant(short{1})});
  EXPECT_EQ(frame->GetAlignment(), 1);
  CallByName("OnEditUndo");
  EXPECT_NE(frame->GetAlignment(), 1);
  CallByName("OnEditUndo");
  EXPECT_EQ(frame->GetWeight(), 400);
  EXPECT_EQ(Styled(), before);
}

// The colour value 1 asks the person: cancelled, nothing changes and nothing is recorded; confirmed, the chosen
// colour is set as one undo step.
TEST_F(FormatUndo, TheColourDialogChoosesTheTextColour) {
  CallByName("InsertTextAtCurCaret", {Variant("病人主诉")});
  CallByName("DiscardUndo");
  SelectChars(0, 2);
  const std::string before = Styled();
  int asked = 0;
  QColor answer;
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    ++asked;
    auto& colours = static_cast<QColorDialog&>(dialog);
    if (!answer.isValid()) return platform::IDCANCEL;
    colours.setCurrentColor(answer);
    return platform::IDOK;
  });
  CallByName("SetSelTextColor", {Variant(1)});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Styled(), before);
  EXPECT_FALSE(CanUndo());
  answer = QColor(0, 0x80, 0xFF);
  CallByName("SetSelTextColor", {Variant(1)});
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(CallByName("GetSelTextColor").ToI4(), 0xFF8000);
  CallByName("OnEditUndo");
  EXPECT_EQ(Styled(), before);
  SetModalResponder(previous);
}

TEST_F(FormatUndo, ProtectionAndBadValuesChangeNothingAndRecordNothing) {
  CallByName("InsertTextAtCurCaret", {Variant("病人主诉")});
  CallByName("DiscardUndo");
  SelectChars(0, 2);
  CallByName("SetSelParagraphLocateType", {Variant(short{6})});
  EXPECT_FALSE(CanUndo());
  CallByName("SetFileProtectType", {Variant(short{1})});
  const std::string before = Styled();
  CallByName("SetSelBold", {Variant(true)});
  CallByName("SetSelParagraphLocateType", {Variant(short{2})});
  CallByName("SetSelIndent", {Variant(false)});
  EXPECT_EQ(Styled(), before);
  EXPECT_FALSE(CanUndo());
  // The getters still answer.
  EXPECT_EQ(CallByName("GetSelBold").ToI2(), 0);
}

}  // namespace
}  // namespace pellon::test

namespace pellon::test {
namespace {

bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

int DarkIn(const QImage& image, const QRect& area) {
  int dark = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) dark += IsDark(image.pixel(x, y)) ? 1 : 0;
  return dark;
}

// The control in a shown host window, driven by real keys; the painted viewport grabbed.
class FormatScreen : public FormatUndo {
 protected:
  void SetUp() override {
    FormatUndo::SetUp();
    if (HasFatalFailure()) return;
    frame = control->Frame();
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 700);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    frame->setFocus();
    QApplication::processEvents();
  }
  QImage Shot() {
    QApplication::processEvents();
    return frame->viewport()->grab().toImage();
  }
  QRect CaretRect() { return frame->View().CaretClientRect().ToQRect(); }
  COFrame* frame = nullptr;
};

// Undo and redo of a format select the changed text again: the highlight shows and no caret bar stands at
// its end, wherever the caret was before.
TEST_F(FormatScreen, UndoAndRedoOfAFormatLeaveNoCaretBarAtTheSelection) {
  QTest::keyClicks(frame, QStringLiteral("abcdefgh"));
  const QRect end = CaretRect();
  QTest::keyClick(frame, Qt::Key_Home);
  const QRect start = CaretRect();
  ASSERT_LT(start.left(), end.left());
  const QRect band(start.left(), end.top(), end.left() - start.left(), end.height());
  QTest::keyClick(frame, Qt::Key_End, Qt::ShiftModifier);
  CallByName("SetSelBold", {Variant(true)});
  for (const char* step : {"OnEditUndo", "OnEditRedo", "OnEditUndo"}) {
    SCOPED_TRACE(step);
    QTest::keyClick(frame, Qt::Key_End);  // the caret shown at the end of the text
    ASSERT_FALSE(CaretRect().isEmpty());
    CallByName(step);
    EXPECT_TRUE(CaretRect().isEmpty());
    const QImage image = Shot();
    EXPECT_GT(DarkIn(image, band), band.width() * band.height() / 2);  // the text selected again
    EXPECT_LE(DarkIn(image, end), end.height() / 2);                  // and no bar after it
  }
}

// As a person works: a pasted sentence selected with the keys, made bold from the host's tool bar, then Ctrl+Z
// and Ctrl+Y: the bold goes and comes back, the sentence stays.
TEST_F(FormatScreen, CtrlZAfterBoldOnAPastedSentenceKeepsTheSentence) {
  QTest::keyClicks(frame, QStringLiteral("abc"));
  QTest::keyClick(frame, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(frame, Qt::Key_End);
  QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(DocText().rfind("abcabc", 0), 0u) << DocText();
  for (int i = 0; i < 3; ++i) QTest::keyClick(frame, Qt::Key_Left, Qt::ShiftModifier);
  CallByName("SetSelBold", {Variant(true)});
  ASSERT_EQ(CallByName("GetSelBold").ToI2(), 1);
  const std::string bold = Styled();
  QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(DocText().rfind("abcabc", 0), 0u) << DocText();
  EXPECT_EQ(CallByName("GetSelBold").ToI2(), 0);
  QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Styled(), bold);
}

}  // namespace
}  // namespace pellon::test
