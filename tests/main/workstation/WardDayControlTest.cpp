// A ward day across records, through the workstation's real main window hosting the real document-editor control:
// for several seeds, random steps open records of several patients in turn (a long one scrolled to its end,
// never-written ones without an initial page, one with a table), type western and Chinese text, paste (Chinese,
// western, characters outside the code page, a text of megabytes, control characters), delete (under revision
// tracking also the whole body at once: Delete, Backspace, cut, typing over it), undo, switch revision tracking on
// and off, save, switch records answering the save question each way, and restart the program (a new main window
// over the same database). After every step the shown text, and where it may have changed the stored text, are checked against
// a simple model of what was typed, so every key must have reached the document it was meant for.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <cstdlib>
#include <random>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/main/workstation/WardControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

// A superscript digit, which code page 936 cannot hold, is stored as the digit with the superscript attribute: the
// record's text shows the plain digit.
QString AsStoredText(const QString& text) {
  return platform::Cp936ToQString(platform::JoinCp936Pieces(platform::SplitForCp936(text, nullptr)));
}

// WARD_SEEDS (comma-separated) runs other seeds instead.
constexpr int kSeeds[] = {1, 2, 3, 4};
constexpr int kStepsPerSeed = 50;

struct Record {
  QString patId, patName, medType;
  enum class Tracking { Never, Always, ByMenu } tracking;  // trace modes 2, 4 and 3
  bool longDocument = false;
  bool withTable = false;
  QString stored;        // the text of the stored document; empty while never written
  bool written = false;  // a document is stored in the row
  std::vector<bool> storedOwn = {};  // for each character of it, whether the operator put it in under tracking
};

class WardDayControlTest : public test::WardControlFixture {
 protected:
  void SetUp() override {
    WardControlFixture::SetUp();
    if (IsSkipped()) return;
    AddWardPatients();
    AddRecordType("病程记录", "2");
    AddRecordType("入院记录", "3");
    AddRecordType("手术记录", "4");
  }

  // The records of the day, stored afresh for each seed.
  void StoreRecords() {
    Db().Execute("DELETE FROM KV_MedNote");
    QString lines;
    for (int i = 1; i <= 400; ++i) lines += QString("第%1行 病程记录，体温36.%2℃。\r").arg(i).arg(i % 10);
    lines.chop(1);
    using Tracking = Record::Tracking;
    records_ = {{"0002", "王五", "病程记录", Tracking::Never, true, false, {}, false},
                {"0003", "赵七", "入院记录", Tracking::ByMenu, false, false, {}, false},
                {"0004", "孙八", "手术记录", Tracking::Always, false, true, {}, false},
                {"0004", "孙八", "病程记录", Tracking::Never, false, false, {}, false},
                {"0003", "赵七", "手术记录", Tracking::Always, false, false, {}, false}};
    for (Record& record : records_) {
      const char* traces = record.tracking == Record::Tracking::Never    ? "2"
                           : record.tracking == Record::Tracking::ByMenu ? "3"
                                                                         : "4";
      QString note = "无内容";
      if (record.longDocument) {
        note = NoteOf(lines, false);
        record.stored = lines;
      } else if (record.withTable) {
        note = NoteOf("术前诊断：胆囊结石", true);
        record.stored = "术前诊断：胆囊结石";
      }
      record.written = note != "无内容";
      record.storedOwn.assign(record.stored.size(), false);
      ASSERT_FALSE(note.isEmpty());
      AddPatientRecord(record.patId, record.patName, record.medType, note, traces);
    }
  }

  // A stored document of `text`, with a table of two rows and two columns after it when asked for.
  static QString NoteOf(const QString& text, bool table) {
    QWidget host;
    DocumentEditor writer(&host);
    writer.Command("InsertTextAtTail", {text});
    if (table) {
      const QString name = writer.Command("CreateTableFrame", {2, 2, 80, 250, 250, 600}).toString();
      EXPECT_EQ(name, "Tab1");
      writer.Command("SetTableCellText", {name, 0, 0, QString("体温")});
      writer.Command("SetTableCellText", {name, 1, 1, QString("36.8")});
    }
    return writer.GetMimeFileString();
  }

  // ---- The session: one main window, the open record and the model of its text.

  struct Open {
    int record = -1;
    QString shown;         // what the editor should show
    int typedTail = 0;     // characters at the end typed since the record was opened, still there
    // For each shown character, whether the operator put it in under revision tracking: removing such a
    // character under tracking takes it away, any other is only marked deleted.
    std::vector<bool> own;
    bool tracking = false;
    bool dirty = false;    // edited since opened or saved
    QString beforePaste;   // the text and its marks before the last step, when it was a paste
    int beforePasteTyped = 0;
    std::vector<bool> beforePasteOwn;
    bool pasteUndoable = false;
  };

  TForm_Zck* window_ = nullptr;
  Open open_;
  std::vector<Record> records_;
  std::mt19937 random_;
  QString trace_;  // the steps so far, for a failure's message
  bool bigPasted_ = false;

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  DocumentEditor& Memo() { return window_->Editors().Record(); }
  Record& Current() { return records_[open_.record]; }

  int QuestionsSince(size_t first) const {
    int count = 0;
    const auto& messages = ws_->Messages().Messages();
    for (size_t i = first; i < messages.size(); ++i)
      if (messages[i].text == "保存修改吗？") ++count;
    return count;
  }

  QWidget* PageWidget() {
    QWidget* editor = EditingWindow(*window_);
    auto* area = qobject_cast<QAbstractScrollArea*>(editor);
    return area ? area->viewport() : editor;
  }

  // Whether the screen shows the document as it now is: the page as the window last put it on the screen,
  // against the page drawn afresh. The caret may blink in between, so a few pixels may differ.
  bool ScreenShowsTheDocument() {
    QCoreApplication::processEvents();
    QWidget* page = PageWidget();
    const QImage drawn = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = page->mapTo(page->window(), QPoint(0, 0));
    const QImage shown = page->screen()
                             ->grabWindow(page->window()->winId(), origin.x(), origin.y(), page->width(),
                                          page->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size()) return false;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (drawn.pixel(x, y) != shown.pixel(x, y)) ++differing;
    return differing <= 64;
  }

  void Step(const QString& what) { trace_ += what + "\n"; }

  // The text the editor shows and the stored text, against the model.
  void CheckShown() {
    ASSERT_GE(open_.record, 0);
    ASSERT_EQ(window_->ShownMedType(), Current().medType) << trace_.toStdString();
    ASSERT_EQ(Memo().GetDocText(), open_.shown) << trace_.toStdString();
    if (Current().withTable) {
      EXPECT_EQ(Memo().Command("GetTableCellText", {QString("Tab1"), 0, 0}).toString(), "体温");
      EXPECT_EQ(Memo().Command("GetTableCellText", {QString("Tab1"), 1, 1}).toString(), "36.8");
    }
  }
  void CheckStored(const Record& record) {
    const QString note = StoredNote(record.patId, record.medType);
    if (!record.written) {
      ASSERT_EQ(note, "无内容") << record.medType.toStdString() << "\n" << trace_.toStdString();
      return;
    }
    ASSERT_EQ(TextOfStoredNote(note), record.stored) << record.medType.toStdString() << "\n" << trace_.toStdString();
  }

  // ---- Steps.

  void OpenRecordNumber(int number) {
    Step(QString("open %1 %2").arg(records_[number].patName, records_[number].medType));
    const size_t first = ws_->Messages().Messages().size();
    OpenRecord(*window_, records_[number].patId, records_[number].medType);
    ASSERT_EQ(QuestionsSince(first), 0) << trace_.toStdString();
    Opened(number);
    if (Current().longDocument) {
      // Read to its end, as a doctor goes on writing the course.
      ClickInPage();
      QTest::keyClick(EditingWindow(*window_), Qt::Key_End, Qt::ControlModifier);
      Step("  scrolled to the end");
    }
  }

  void ClickInPage() {
    QWidget* editor = EditingWindow(*window_);
    auto* area = qobject_cast<QAbstractScrollArea*>(editor);
    QWidget* viewport = area ? area->viewport() : editor;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() / 2, 80));
  }

  // Puts the caret at the end of the document, the way a writer does: a click in the page (in an empty one that
  // is all it takes), then Ctrl+End.
  QWidget* ToTheEnd() {
    QWidget* editor = EditingWindow(*window_);
    editor->setFocus();
    ClickInPage();
    if (!open_.shown.isEmpty()) QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    return editor;
  }

  void Typed(const QString& text) {
    open_.shown += text;
    open_.typedTail += static_cast<int>(text.size());
    open_.own.insert(open_.own.end(), text.size(), open_.tracking);
    open_.dirty = true;
    open_.pasteUndoable = false;
  }

  void TypeWestern() {
    static const char* const kTexts[] = {"HOME4", "BP 120/80 mmHg", "Day 3", "T 37.2", "ok", "A"};
    const QString text = QString::fromLatin1(kTexts[Pick(6)]);
    Step("type " + text);
    QWidget* editor = ToTheEnd();
    QTest::keyClicks(editor, text);
    Typed(text);
    CheckShown();
    EXPECT_TRUE(ScreenShowsTheDocument()) << "typing was not shown\n" << trace_.toStdString();
  }

  void TypeChinese() {
    static const char* const kTexts[] = {"主诉：头痛三天", "无发热", "查体：神清", "病情平稳"};
    const QString text = QString::fromUtf8(kTexts[Pick(4)]);
    Step("type " + text);
    QWidget* editor = ToTheEnd();
    test::TypeText(editor, text);
    Typed(text);
    CheckShown();
  }

  // In a record all of whose text was typed here: Ctrl+Home and a word at its start.
  void TypeAtTheStart() {
    if (Current().written || open_.tracking || open_.typedTail != open_.shown.size()) return TypeWestern();
    Step("Ctrl+Home, type HOME4");
    QWidget* editor = EditingWindow(*window_);
    editor->setFocus();
    ClickInPage();
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor, "HOME4");
    // A paragraph mark that begins the text keeps the caret behind it: the first, empty paragraph shows no row.
    const int at = open_.shown.startsWith('\r') ? 1 : 0;
    open_.shown.insert(at, "HOME4");
    open_.own.insert(open_.own.begin() + at, 5, false);
    open_.dirty = true;
    open_.pasteUndoable = false;
    CheckShown();
  }

  void TypeEnter() {
    Step("Enter");
    QWidget* editor = ToTheEnd();
    QTest::keyClick(editor, Qt::Key_Return);
    // In an empty record the break also gives the first paragraph its mark: the empty line stays above the caret.
    Typed(open_.shown.isEmpty() ? "\r\r" : "\r");
    CheckShown();
  }

  void Paste() {
    const std::vector<QString> texts = {"复查血常规", "WBC 12.5", "12.5×10^9/L", "Café 咖啡", "12.5×10⁹/L"};
    const QString text = texts[Pick(static_cast<int>(texts.size()))];
    Step("paste " + text);
    QWidget* editor = ToTheEnd();
    QApplication::clipboard()->setText(text);
    const Open before = open_;
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    Typed(AsStoredText(text));
    open_.beforePaste = before.shown;
    open_.beforePasteTyped = before.typedTail;
    open_.beforePasteOwn = before.own;
    open_.pasteUndoable = true;
    CheckShown();
    if (Pick(2) == 0) UndoPaste();  // the wrong text pasted: taken back at once
  }

  // The characters at the end the operator put in under tracking.
  int OwnTail() const {
    int count = 0;
    for (auto it = open_.own.rbegin(); it != open_.own.rend() && *it; ++it) ++count;
    return count;
  }

  void Delete() {
    const int deletable = open_.tracking ? OwnTail() : open_.typedTail;
    if (deletable == 0) return TypeWestern();
    const int count = 1 + Pick(std::min(deletable, 3));
    Step(QString("Backspace x%1").arg(count));
    QWidget* editor = ToTheEnd();
    for (int i = 0; i < count; ++i) QTest::keyClick(editor, Qt::Key_Backspace);
    open_.shown.chop(count);
    open_.own.resize(open_.own.size() - count);
    open_.typedTail = std::max(0, open_.typedTail - count);
    open_.dirty = true;
    open_.pasteUndoable = false;
    CheckShown();
  }

  // Under revision tracking, the whole body selected and removed (Delete, Backspace, cut) or typed over: what the
  // writer typed under tracking goes, everything else stays, marked deleted; typed text goes in after it.
  void RemoveEverything() {
    if (!open_.tracking || Current().withTable) return Delete();
    static const char* const kWays[] = {"Delete", "Backspace", "cut", "typed over"};
    const int way = Pick(4);
    Step(QString("Ctrl+A, %1").arg(kWays[way]));
    QWidget* editor = EditingWindow(*window_);
    editor->setFocus();
    ClickInPage();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    switch (way) {
      case 0: QTest::keyClick(editor, Qt::Key_Delete); break;
      case 1: QTest::keyClick(editor, Qt::Key_Backspace); break;
      case 2: QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier); break;
      default: QTest::keyClicks(editor, "ok"); break;
    }
    const bool changed = !open_.shown.isEmpty() || way == 3;
    QString left;
    // What others wrote stays, marked deleted, but for a row that held nothing but a paragraph mark (an empty
    // paragraph): it is taken out, as every removal under tracking takes it.
    const auto bareMark = [this](int i) {
      return open_.shown[i] == u'\r' && (i + 1 == open_.shown.size() || open_.shown[i + 1] == u'\r');
    };
    for (int i = 0; i < open_.shown.size(); ++i)
      if (!open_.own[i] && !bareMark(i)) left += open_.shown[i];
    open_.shown = left;
    open_.own.assign(left.size(), false);
    open_.typedTail = 0;  // what is left is marked deleted: nothing of it is the writer's to take back
    open_.dirty = open_.dirty || changed;
    open_.pasteUndoable = false;
    if (way == 3) Typed("ok");
    CheckShown();
    EXPECT_TRUE(ScreenShowsTheDocument()) << "the removal was not shown\n" << trace_.toStdString();
  }

  // Pastes that are taken or refused whole: a text of megabytes, one with control characters.
  void PasteOddText() {
    const int kind = bigPasted_ ? 1 : Pick(2);
    QString text;
    if (kind == 0) {
      bigPasted_ = true;  // once a seed: the text of megabytes is long to lay out
      const QString line = "血常规 WBC 12.5 ";
      while (text.size() < (1 << 20)) text += line;
      Step(QString("paste %1 characters").arg(text.size()));
    } else {
      text = QString("A") + QChar(0x01) + "B" + QChar(0x07) + "C" + QChar(0x1b) + "D";
      Step("paste control characters");
    }
    QWidget* editor = ToTheEnd();
    QApplication::clipboard()->setText(text);
    const QString before = Memo().GetDocText();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const QString after = Memo().GetDocText();
    ASSERT_TRUE(after.startsWith(before)) << trace_.toStdString();
    const QString taken = after.mid(before.size());
    if (!taken.isEmpty()) {
      if (kind == 0) {
        ASSERT_EQ(taken, text) << "a long paste was taken in part\n" << trace_.toStdString();
      } else {
        ASSERT_EQ(taken, "ABCD") << trace_.toStdString();
      }
      Typed(taken);
    }
    CheckShown();
    if (kind == 0 && !taken.isEmpty()) SwitchRecord(platform::IDNO);  // not meant: dropped
  }

  void UndoPaste() {
    if (!open_.pasteUndoable) return Paste();
    const int way = Pick(3);
    if (way == 0) {
      Step("undo (编辑 > 撤销)");
      window_->MenuItem("编辑/撤销")->trigger();
    } else if (way == 1) {
      Step("undo (tool bar 撤销)");
      for (QAction* button : window_->AdvDockPanel2->actions())
        if (button->text() == "撤销") button->trigger();
    } else {
      Step("undo (Ctrl+Z)");
      QTest::keyClick(EditingWindow(*window_), Qt::Key_Z, Qt::ControlModifier);
    }
    open_.shown = open_.beforePaste;
    open_.typedTail = open_.beforePasteTyped;
    open_.own = open_.beforePasteOwn;
    open_.pasteUndoable = false;
    CheckShown();
    EXPECT_TRUE(ScreenShowsTheDocument()) << "the undo was not shown\n" << trace_.toStdString();
  }

  void ToggleTracking() {
    if (Current().tracking != Record::Tracking::ByMenu) return TypeChinese();
    open_.tracking = !open_.tracking;
    Step(open_.tracking ? "revision tracking on" : "revision tracking off");
    if (open_.tracking) {
      // 修订 is a check item that turns tracking on or off as its mark changes: clicked again when it was marked.
      QAction* on = window_->MenuItem("其它/修订状态/修订");
      on->trigger();
      if (!on->isChecked()) on->trigger();
    } else {
      window_->MenuItem("其它/修订状态/非修订")->trigger();
    }
    EXPECT_EQ(Memo().GetEmendState(), open_.tracking);
    open_.pasteUndoable = false;
    CheckShown();
  }

  void Save() {
    Step("save");
    window_->ToolButton("保存")->trigger();
    ASSERT_EQ(Ws().MessageTexts().last(), "档案保存成功！") << trace_.toStdString();
    Saved();
    CheckStored(Current());
  }

  void Saved() {
    Current().stored = open_.shown;
    Current().storedOwn = open_.own;
    Current().written = true;
    open_.dirty = false;
    open_.pasteUndoable = false;
  }

  // Answers the save question, if one is due, the way `answer` says; false when the record stays open.
  bool Leave(int answer, const std::function<void()>& leave) {
    const bool asked = open_.dirty;
    const size_t first = ws_->Messages().Messages().size();
    if (asked) ws_->Messages().QueueAnswer(answer);
    leave();
    EXPECT_EQ(QuestionsSince(first), asked ? 1 : 0) << trace_.toStdString();
    if (!asked) return true;
    if (answer == platform::IDCANCEL) {
      CheckShown();
      return false;
    }
    if (answer == platform::IDYES) Saved();
    CheckStored(Current());
    return true;
  }

  static int AnAnswer(std::mt19937& random) {
    static const int kAnswers[] = {platform::IDYES, platform::IDNO, platform::IDCANCEL};
    return kAnswers[std::uniform_int_distribution<int>(0, 2)(random)];
  }

  void SwitchRecord() { SwitchRecord(AnAnswer(random_)); }
  void SwitchRecord(int answer) {
    int next = Pick(static_cast<int>(records_.size()) - 1);
    if (next >= open_.record) ++next;
    // From the long record, often on to one never written: the road where the last view's state was kept.
    if (Current().longDocument && Pick(2) == 0)
      for (int i = 0; i < static_cast<int>(records_.size()); ++i)
        if (!records_[i].written) next = i;
    Step(QString("leave for %1 %2%3").arg(records_[next].patName, records_[next].medType,
                                          open_.dirty ? QString(", answered %1").arg(answer) : QString()));
    const Record target = records_[next];
    if (!Leave(answer, [&] { OpenRecord(*window_, target.patId, target.medType); })) return;
    Opened(next);
  }

  // The record `number` was opened: the editor shows its stored text; a record whose trace mode leaves tracking
  // to the writer opens with the state its document was saved in.
  void Opened(int number) {
    open_ = Open{};
    open_.record = number;
    open_.shown = Current().stored;
    open_.own = Current().storedOwn;
    open_.tracking = Current().tracking == Record::Tracking::Always ||
                     (Current().tracking == Record::Tracking::ByMenu && Memo().GetEmendState());
    CheckShown();
  }

  // 关闭程序; true when the program ended.
  bool CloseProgram() {
    const int answer = AnAnswer(random_);
    Step(QString("关闭程序%1").arg(open_.dirty ? QString(", answered %1").arg(answer) : QString()));
    const int ends = ws_->ProgramEndRequests();
    const bool left = Leave(answer, [&] { window_->MenuItem("病历/关闭程序")->trigger(); });
    EXPECT_EQ(ws_->ProgramEndRequests() > ends, left) << trace_.toStdString();
    return left;
  }

  // One main window from the login to 关闭程序, or to the end of the steps.
  void Session(int* steps) {
    WithMainWindow([&](TForm_Zck& window) {
      window_ = &window;
      Step("— login");
      OpenRecordNumber(Pick(static_cast<int>(records_.size())));
      while (*steps > 0 && !HasFatalFailure()) {
        --*steps;
        switch (Pick(15)) {
          case 14: PasteOddText(); break;
          case 13: RemoveEverything(); break;
          case 12: TypeAtTheStart(); break;
          case 0: case 1: TypeWestern(); break;
          case 2: case 3: TypeChinese(); break;
          case 4: TypeEnter(); break;
          case 5: Paste(); break;
          case 6: Delete(); break;
          case 7: UndoPaste(); break;
          case 8: ToggleTracking(); break;
          case 9: Save(); break;
          case 10: SwitchRecord(); break;
          case 11:
            if (CloseProgram()) {
              window_ = nullptr;
              return;
            }
            break;
        }
      }
      window_ = nullptr;
    });
  }
};

TEST_P(WardDayControlTest, EveryKeyReachesTheRecordItWasTypedIntoAcrossRecordsAndRestarts) {
  std::vector<int> seeds(std::begin(kSeeds), std::end(kSeeds));
  if (const char* from = std::getenv("WARD_SEEDS")) {
    seeds.clear();
    for (const QString& one : QString(from).split(',')) seeds.push_back(one.toInt());
  }
  for (const int seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random_.seed(seed);
    trace_.clear();
    bigPasted_ = false;
    StoreRecords();
    int steps = kStepsPerSeed;
    while (steps > 0 && !HasFatalFailure()) Session(&steps);
    if (HasFatalFailure()) return;
    // What was saved is what every record holds, read in a fresh control.
    for (const Record& record : records_) CheckStored(record);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, WardDayControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
