// Typing as a person meets it: from a real key event to the frame painted, in the control hosted at 1,000 x 800
// pixels (offscreen), in a record of about 300 pages at its start, middle and end, beside the same key in a
// one-page record and in a QTextEdit of the same size holding the long record's text, all three in every
// iteration, taking turns at running first. The long record is made in one of two ways: its text appended to
// the body of a new record (InsertTextAtTail), or the same record saved to a file and opened from it.
//
// A timed key is the key's press and release sent to the window, the event loop run until it is idle, and the
// window grabbed (painted into an image): what the window shows next. Each key is undone untimed (the typed
// character or paragraph mark taken back with Backspace, the deleted character typed again), so every record
// keeps its size. Counters: "vs_1page" is the long record's time over the one-page record's, "vs_qtextedit" its
// time over QTextEdit's, "worst_ms" the slowest key of the long record in the run, "long_key_us" and
// "1page_key_us" the keys' handling alone (the event delivered, before the event loop runs and paints).

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/editor/support/BenchControl.h"
#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Variant;
using pellon::bench::HostedControl;

constexpr int kOnOpenFile = 11;
constexpr int kOnSaveFile = 12;
constexpr int kInsertTextAtTail = 58;
constexpr int kLongParagraphs = 6500;
constexpr int kShortParagraphs = 20;
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

enum Key { kChar, kEnter, kBackspace, kDelete };
enum Where { kStart, kMiddle, kEnd };
enum Made { kAppended, kFromFile };

// Progress notes (Chinese with western words and numbers), about 22 paragraphs a page; 6,500 make 296 pages; paragraphs end with CR LF.
std::string RecordText(int paragraphs) {
  std::string text;
  for (int i = 1; i <= paragraphs; ++i) {
    if (i > 1) text += "\r\n";
    text += "第" + std::to_string(i) + "行 病程记录：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。";
    text += "神志清楚，精神可，饮食睡眠良好，二便正常，未诉特殊不适，继续目前治疗方案观察。";
  }
  return text;
}

void Settle(QWidget& window) {
  QApplication::processEvents();
  benchmark::DoNotOptimize(window.grab());
}

// The key's press and release to a window, as a keyboard sends them.
void SendKey(QWidget* window, Key key) {
  switch (key) {
    case kChar: QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QStringLiteral("字"), Qt::NoModifier); break;
    case kEnter: QTest::keyClick(window, Qt::Key_Return); break;
    case kBackspace: QTest::keyClick(window, Qt::Key_Backspace); break;
    case kDelete: QTest::keyClick(window, Qt::Key_Delete); break;
  }
}

// Puts the record back after a timed key: the typed cell taken back, the deleted character typed again.
void Undo(QWidget* window, Key key) {
  switch (key) {
    case kChar:
    case kEnter: SendKey(window, kBackspace); break;
    case kBackspace: SendKey(window, kChar); break;
    case kDelete:
      SendKey(window, kChar);
      QTest::keyClick(window, Qt::Key_Left);
      break;
  }
}

// One of the three editors a key is timed in.
class Subject {
 public:
  virtual ~Subject() = default;
  // Puts the caret at a place of the text and brings it into sight, untimed.
  virtual void Place(Where where) = 0;
  double TimedKey(Key key) {
    QWidget* window = KeyWindow();
    const auto begin = Clock::now();
    SendKey(window, key);
    const auto handled = Clock::now();
    Settle(Shown());
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    handling += std::chrono::duration<double>(handled - begin).count();
    Undo(window, key);
    Settle(Shown());
    return seconds;
  }
  // The time the timed keys' events took to be handled, before the event loop and the paint.
  double handling = 0;

 protected:
  virtual QWidget* KeyWindow() = 0;
  virtual QWidget& Shown() = 0;
};

// The control in a host widget of 1,000 x 800.
class ControlSubject : public Subject {
 public:
  ControlSubject(int paragraphs, Made made) {
    auto* layout = new QVBoxLayout(&m_hosted.host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hosted.control->ControlWindow());
    m_hosted.host.resize(kWidth, kHeight);
    m_hosted.host.show();
    m_frame = m_hosted.control->Frame();
    if (made == kAppended) {
      m_hosted.Call(kInsertTextAtTail, {Variant(RecordText(paragraphs))});
    } else {
      // The record made by appending, saved to a file and opened from it in this control.
      HostedControl source;
      source.Call(kInsertTextAtTail, {Variant(RecordText(paragraphs))});
      const std::string path = m_files.filePath(QStringLiteral("record.pln")).toStdString();
      source.Call(kOnSaveFile, {Variant(path)});
      m_hosted.Call(kOnOpenFile, {Variant(path)});
    }
    m_frame->setFocus();
    Settle(m_hosted.host);
  }
  void Place(Where where) override {
    pellon::CTableView& view = m_frame->View();
    pellon::CTextTool* tool = pellon::TextToolOf(&view);
    const int end = tool->PosToOffset(&view, tool->GetBodyEndPos(&view));
    const int offset = where == kStart ? 4 : where == kMiddle ? (end / 4) * 2 : end;
    tool->SetCaretOffset(&view, offset);
    // A move of the caret by the keyboard brings it into sight.
    QTest::keyClick(m_frame, Qt::Key_Left);
    QTest::keyClick(m_frame, Qt::Key_Right);
    Settle(m_hosted.host);
  }
  int Pages() { return m_hosted.control->WorkForm()->GetPageCount(); }
  // The caret's page is in the window.
  bool CaretInSight() {
    pellon::CTableView& view = m_frame->View();
    pellon::CTextObj* body = pellon::TextToolOf(&view)->GetCaretTextObj(&view);
    return body != nullptr && view.IsPageInWindow(body->GetOwnerPage());
  }

 protected:
  QWidget* KeyWindow() override { return m_frame; }
  QWidget& Shown() override { return m_hosted.host; }

 private:
  QTemporaryDir m_files;
  HostedControl m_hosted;
  pellon::COFrame* m_frame = nullptr;
};

// A QTextEdit of the same size holding the same text.
class TextEditSubject : public Subject {
 public:
  explicit TextEditSubject(int paragraphs) {
    QString text = QString::fromStdString(RecordText(paragraphs));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit.setPlainText(text);
    m_edit.resize(kWidth, kHeight);
    m_edit.show();
    m_edit.setFocus();
    Settle(m_edit);
  }
  void Place(Where where) override {
    QTextCursor cursor = m_edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    const int end = cursor.position();
    cursor.setPosition(where == kStart ? 2 : where == kMiddle ? end / 2 : end);
    m_edit.setTextCursor(cursor);
    m_edit.ensureCursorVisible();
    Settle(m_edit);
  }

 protected:
  QWidget* KeyWindow() override { return &m_edit; }
  QWidget& Shown() override { return m_edit; }

 private:
  QTextEdit m_edit;
};

// The subjects are made once for each way of making the record and kept for every case.
struct Subjects {
  explicit Subjects(Made made) : longRecord(kLongParagraphs, made), shortRecord(kShortParagraphs, made) {}
  ControlSubject longRecord;
  ControlSubject shortRecord;
};

std::unique_ptr<Subjects> g_subjects[2];
std::unique_ptr<TextEditSubject> g_textEdit;

// The subjects' windows and record folders go while the application closes down (its first step), not after it
// has gone: a window destroyed without its application takes the process down before the folders are removed.
void DestroySubjects() {
  g_subjects[kAppended].reset();
  g_subjects[kFromFile].reset();
  g_textEdit.reset();
}

void DestroySubjectsAtClose() {
  static const bool registered = (qAddPostRoutine(DestroySubjects), true);
  (void)registered;
}

Subjects& SubjectsMade(Made made) {
  DestroySubjectsAtClose();
  if (!g_subjects[made]) g_subjects[made] = std::make_unique<Subjects>(made);
  return *g_subjects[made];
}

TextEditSubject& TextEdit() {
  DestroySubjectsAtClose();
  if (!g_textEdit) g_textEdit = std::make_unique<TextEditSubject>(kLongParagraphs);
  return *g_textEdit;
}

void BM_TypingInTheWindow(benchmark::State& state) {
  const auto made = static_cast<Made>(state.range(0));
  const auto key = static_cast<Key>(state.range(1));
  const auto where = static_cast<Where>(state.range(2));
  Subjects& subjects = SubjectsMade(made);
  Subject* const all[3] = {&subjects.longRecord, &subjects.shortRecord, &TextEdit()};
  for (Subject* subject : all) subject->Place(where);
  if (!subjects.longRecord.CaretInSight()) {
    state.SkipWithError("the caret of the long record is not in the window");
    return;
  }
  for (Subject* subject : all) subject->handling = 0;
  double times[3] = {0, 0, 0};
  double worst = 0;
  long turn = 0;
  for (auto _ : state) {
    double t[3] = {0, 0, 0};
    // The three take turns at running first.
    for (int i = 0; i < 3; ++i) {
      const int which = static_cast<int>((turn + i) % 3);
      t[which] = all[which]->TimedKey(key);
    }
    ++turn;
    for (int i = 0; i < 3; ++i) times[i] += t[i];
    worst = std::max(worst, t[0]);
    state.SetIterationTime(t[0]);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["long_ms"] = times[0] / n * 1e3;
  state.counters["1page_ms"] = times[1] / n * 1e3;
  state.counters["qtextedit_ms"] = times[2] / n * 1e3;
  state.counters["vs_1page"] = times[0] / times[1];
  state.counters["vs_qtextedit"] = times[0] / times[2];
  state.counters["worst_ms"] = worst * 1e3;
  // The key's handling alone (the text tool's step and what the window does around it), before the paint.
  state.counters["long_key_us"] = all[0]->handling / n * 1e6;
  state.counters["1page_key_us"] = all[1]->handling / n * 1e6;
  state.counters["pages"] = subjects.longRecord.Pages();
}

void TypingCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"made", "key", "where"});
  for (int made = kAppended; made <= kFromFile; ++made) {
    for (int key = kChar; key <= kDelete; ++key) {
      for (int where = kStart; where <= kEnd; ++where) {
        if (key == kDelete && where == kEnd) continue;
        b->Args({made, key, where});
      }
    }
  }
}
BENCHMARK(BM_TypingInTheWindow)->Apply(TypingCases)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
