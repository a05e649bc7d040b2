// Documents opened one after another in the same control window, as a ward opens record after record: whatever
// the last one was left like (scrolled to its end, the caret on a later page, half a character typed), the next
// starts from its head, and clicks, keys, pastes, the wheel and the scroll bar reach it. Driven with real key and
// mouse events; what is stored is read back byte by byte and what is shown from the painted window.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

enum Dispid : int {
  kOnOpenFile = 11,
  kCanEditUndo = 157,
  kIsModified = 156,
  kGetPathName = 154,
  kOpenRTFFile = 271,
  kOpenXMLFile = 412,
  kOnSaveFile = 12,
  kOnNewFile = 65,
  kInsertTextAtCurCaret = 210,
  kOpenTextFile = 403,
  kSetPellonXML = 413,
  kGetDocText = 432,
  kSetDocText = 437,
  kSetMimeFileString = 440,
  kGetMimeFileString = 441,
  kGetPellonXML = 469,
};

class DocumentSwitch : public test::HostedControlTest {
 public:
  using HostedControlTest::Call;

 protected:
  QWidget* port() { return frame->viewport(); }
  QImage Shot() { return port()->grab().toImage(); }
  std::string DocText() { return Call(kGetDocText).Str(); }
  // The stored cells of the first body text object (two bytes a character).
  std::string FirstCells() {
    CTextObj* body = control->BodyTextTool()->FindBodyObj(&view(), 0);
    return body != nullptr ? body->GetAllCells(false) : std::string();
  }
  // A record of many pages, clicked into and left with its end in the window.
  void OpenLongRecordAtItsEnd() {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\r\n";
    Call(kOnNewFile);
    Call(kInsertTextAtCurCaret, {Variant(text)});
    QApplication::processEvents();
    ASSERT_GE(view().GetCurWorkForm()->GetPageCount(), 9);
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::keyClick(frame, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_GT(frame->verticalScrollBar()->value(), frame->verticalScrollBar()->maximum() / 2);
    ASSERT_GT(control->BodyTextTool()->Caret().obj, 0);
  }
  // The first page's rectangle in the window.
  QRect FirstPageInWindow() {
    CRect r = view().GetCurWorkForm()->GetPage(0)->GetRect();
    view().OffsetRectByOrigin(r);
    return r.ToQRect();
  }
};

std::string TempPath(const std::string& name) { return platform::JoinPath(platform::TempFolder(), name); }

// The documents that can take the place of the shown one, each with the text it holds (UTF-8, "" for none).
struct Replacement {
  const char* name;
  std::function<bool(DocumentSwitch&)> open;
  std::string text;
};

// A two-page record, kept as the host keeps it, as a native file, as XML and as a text file.
struct Stored {
  std::string mime;
  std::string xml;
  std::string plq;
  std::string txt;
};

TEST_F(DocumentSwitch, EveryDocumentThatReplacesAnotherStartsAtItsHeadAndTakesClicksKeysAndPastes) {
  std::string two;
  for (int i = 0; i < 70; ++i) two += "row " + std::to_string(i) + "\r\n";
  Call(kInsertTextAtCurCaret, {Variant(two)});
  ASSERT_GE(view().GetCurWorkForm()->GetPageCount(), 2);
  Stored stored;
  stored.mime = Call(kGetMimeFileString).Str();
  stored.xml = Call(kGetPellonXML).Str();
  stored.plq = TempPath("switch-two.plq");
  ASSERT_TRUE(Call(kOnSaveFile, {Variant(stored.plq)}).ToBool());
  stored.txt = TempPath("switch-note.txt");
  {
    QFile file(QString::fromStdString(stored.txt));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("note of the nurse\r\nsecond line\r\n");
  }
  ASSERT_FALSE(stored.mime.empty());
  const std::string twoText = DocText();

  const std::vector<Replacement> replacements = {
      {"OnNewFile", [](DocumentSwitch& t) { return t.Call(kOnNewFile).ToBool(); }, ""},
      {"empty SetMimeFileString", [](DocumentSwitch& t) { return t.Call(kSetMimeFileString, {Variant(std::string())}).ToBool(); }, ""},
      {"SetMimeFileString", [&](DocumentSwitch& t) { return t.Call(kSetMimeFileString, {Variant(stored.mime)}).ToBool(); }, twoText},
      {"OnOpenFile plq", [&](DocumentSwitch& t) { return t.Call(kOnOpenFile, {Variant(stored.plq)}).ToBool(); }, twoText},
      {"SetPellonXML", [&](DocumentSwitch& t) { return t.Call(kSetPellonXML, {Variant(stored.xml)}).ToBool(); }, twoText},
      {"OpenTextFile", [&](DocumentSwitch& t) { return t.Call(kOpenTextFile, {Variant(stored.txt)}).ToBool(); },
       "note of the nurse\rsecond line\r"},
      {"SetDocText", [](DocumentSwitch& t) { return t.Call(kSetDocText, {Variant(std::string("set text"))}).ToBool(); },
       "set text"},
  };
  for (const Replacement& replacement : replacements) {
    SCOPED_TRACE(replacement.name);
    OpenLongRecordAtItsEnd();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(replacement.open(*this));
    QApplication::processEvents();
    // The whole document text arrived with its paragraph marks (a text file is not typed at the last record's caret).
    const std::string& words = replacement.text;
    EXPECT_EQ(DocText().rfind(words, 0), 0u) << DocText();
    // Shown from its head: the scroll bar at the top, the first page's top in the window.
    EXPECT_EQ(frame->verticalScrollBar()->value(), 0);
    const QRect page = FirstPageInWindow();
    EXPECT_GE(page.top(), 0);
    EXPECT_LT(page.top(), 20);
    const QImage shown = Shot();
    EXPECT_EQ(shown.pixel(page.left() + 20, page.top() + 5), qRgb(255, 255, 255));
    EXPECT_EQ(control->BodyTextTool()->Caret().obj, 0);

    // A click on the first page and typing there: the letters are stored as letters, each a cell of its own.
    QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(page.left() + 150, page.top() + 150));
    QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(frame, QStringLiteral("HOME4"));
    EXPECT_EQ(FirstCells().substr(0, 10), std::string("H\0O\0M\0E\0" "4\0", 10));
    EXPECT_EQ(DocText().rfind("HOME4" + words, 0), 0u) << DocText();
    // A paste goes in at the caret too.
    QApplication::clipboard()->setText(QStringLiteral("贴入"));
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(DocText().rfind("HOME4贴入" + words, 0), 0u) << DocText();
    // What was typed is painted where the caret is, left of it.
    const QRect caret = view().CaretClientRect().ToQRect();
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_LT(caret.top() - page.top(), 300);
    EXPECT_GT(DarkIn(Shot(), QRect(caret.left() - 80, caret.top(), 78, caret.height())), 40);
  }
}

TEST_F(DocumentSwitch, TheWheelAndTheScrollBarMoveTheNewDocument) {
  std::string two;
  for (int i = 0; i < 70; ++i) two += "row " + std::to_string(i) + "\r\n";
  Call(kInsertTextAtCurCaret, {Variant(two)});
  const std::string mime = Call(kGetMimeFileString).Str();
  OpenLongRecordAtItsEnd();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  QApplication::processEvents();
  QScrollBar* bar = frame->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  const QRect top = FirstPageInWindow();
  QWheelEvent wheel(QPointF(300, 300), port()->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(port(), &wheel);
  QApplication::processEvents();
  EXPECT_GT(bar->value(), 0);
  EXPECT_LT(FirstPageInWindow().top(), top.top());
  // The thumb dragged to the end shows the end of the second page, back at the top its head.
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  const CRect last = view().GetCurWorkForm()->GetPage(view().GetCurWorkForm()->GetPageCount() - 1)->GetRect();
  EXPECT_LE(last.bottom + view().m_origin.y, port()->height());
  bar->setValue(0);
  QApplication::processEvents();
  EXPECT_EQ(FirstPageInWindow(), top);
}

// The view takes typed characters one byte at a time: a lead byte waits for its trail byte, and only a byte that
// can be one completes it.
TEST_F(DocumentSwitch, TypedBytesMakeCellsAndAnAsciiByteIsNeverALeadByte) {
  struct Case {
    std::string bytes;
    std::string cells;
  };
  const std::vector<Case> cases = {
      {"HO", std::string("H\0O\0", 4)},
      {"\xB0\xA1", "\xB0\xA1"},                    // a whole character
      {"\xB0" "4", std::string("4\0", 2)},        // a digit cannot be a trail byte: the lead byte is dropped
      {"\xB0\x41", "\xB0\x41"},                    // a trail byte in the ASCII range
      {"\x80" "A\xFF" "B", std::string("\x80\0A\0B\0", 6)},  // the Euro sign is one byte; 0xFF is nothing
      {"\xB0\x80", std::string("\xB0\x80", 2)},            // 0x80 can be a trail byte
      {"A\x7F" "B", std::string("A\0B\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Call(kOnNewFile);
    for (char byte : c.bytes) view().OnChar(static_cast<unsigned char>(byte));
    EXPECT_EQ(FirstCells(), c.cells);
  }
}

TEST_F(DocumentSwitch, ALeadByteLeftWaitingStaysWithItsDocument) {
  Call(kInsertTextAtCurCaret, {Variant(std::string("old"))});
  view().OnChar(0xB0);
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(std::string())}).ToBool());
  QTest::keyClicks(frame, QStringLiteral("HOME4"));
  EXPECT_EQ(FirstCells(), std::string("H\0O\0M\0E\0" "4\0", 10));
}

// The text typed into a record stays with it; the next record of the day gets nothing of it, and a third one
// opened after it neither.
TEST_F(DocumentSwitch, NothingOfOneRecordIsWrittenIntoTheNext) {
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  QTest::keyClicks(frame, QStringLiteral("first patient"));
  QTest::keyClick(frame, Qt::Key_B, Qt::ControlModifier);  // bold typing
  const std::string first = Call(kGetMimeFileString).Str();
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(std::string())}).ToBool());
  QTest::keyClicks(frame, QStringLiteral("second"));
  EXPECT_EQ(DocText().find("first"), std::string::npos);
  EXPECT_LT(control->BodyTextTool()->GetSelBold(&view()), 700);  // the typing attributes are the new document's
  const std::string second = Call(kGetMimeFileString).Str();
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(first)}).ToBool());
  EXPECT_EQ(DocText().rfind("first patient", 0), 0u) << DocText();
  EXPECT_EQ(DocText().find("second"), std::string::npos);
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(second)}).ToBool());
  EXPECT_EQ(DocText().rfind("second", 0), 0u) << DocText();
  EXPECT_EQ(DocText().find("first"), std::string::npos);
}

// A drawing tool chosen in one record is not the next one's; the object selection mode stays as it was chosen.
TEST_F(DocumentSwitch, TheNextRecordStartsWithTheTextToolUnlessObjectsAreBeingSelected) {
  view().ChooseTool(1);  // the line tool
  ASSERT_FALSE(view().IsTextToolCur());
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(std::string())}).ToBool());
  EXPECT_TRUE(view().IsTextToolCur());
  QTest::keyClicks(frame, QStringLiteral("typed"));
  EXPECT_EQ(DocText().rfind("typed", 0), 0u) << DocText();
  view().SetSelObjState(true);
  Call(kOnNewFile);
  EXPECT_TRUE(view().GetSelObjState());
  EXPECT_FALSE(view().IsTextToolCur());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A reader that cannot read what it was given leaves the shown document, with the writing not yet saved, its
// path and its undo history, as it was: the person goes on writing where they were.
TEST_F(DocumentSwitch, AReaderThatCannotReadLeavesTheShownDocumentAsItWas) {
  const std::string saved = TempPath("switch-kept.plq");
  Call(kInsertTextAtCurCaret, {Variant(std::string("saved part "))});
  ASSERT_TRUE(Call(kOnSaveFile, {Variant(saved)}).ToBool());
  QTest::mouseClick(port(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
  QTest::keyClick(frame, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(frame, QStringLiteral("unsaved"));
  const std::string text = DocText();
  ASSERT_NE(text.find("saved part unsaved"), std::string::npos) << text;
  ASSERT_TRUE(Call(kIsModified).ToBool());
  const std::string path = Call(kGetPathName).Str();

  const std::string damagedPlq = TempPath("switch-damaged.plq");
  WriteFile(damagedPlq, "\x01\x00not a record at all");
  const std::string damagedXml = TempPath("switch-damaged.xml");
  WriteFile(damagedXml, "<?xml version=\"1.0\" encoding=\"GB2312\"?><Document><WorkFormArray>");
  const std::string damagedRtf = TempPath("switch-damaged.rtf");
  // Text read in, then groups nested deeper than the reader goes.
  WriteFile(damagedRtf, "{\\rtf1\\ansi read text\\par " + std::string(40, '{') + "deep" + std::string(41, '}'));
  const std::string noExtension = TempPath("switch-record");
  WriteFile(noExtension, "text");
  struct Bad {
    const char* name;
    std::function<bool(DocumentSwitch&)> read;
    const char* message;  // the message shown, "" for none
  };
  const std::vector<Bad> readers = {
      {"SetPellonXML", [](DocumentSwitch& t) { return t.Call(kSetPellonXML, {Variant(std::string("<Document><Work"))}).ToBool(); },
       "XML文件格式有误！"},
      {"OpenXMLFile", [&](DocumentSwitch& t) { return t.Call(kOpenXMLFile, {Variant(damagedXml)}).ToBool(); },
       "XML文件格式有误！"},
      {"OnOpenFile plq", [&](DocumentSwitch& t) { return t.Call(kOnOpenFile, {Variant(damagedPlq)}).ToBool(); }, ""},
      {"OpenTextFile missing", [](DocumentSwitch& t) {
         return t.Call(kOpenTextFile, {Variant(TempPath("switch-missing.txt"))}).ToBool();
       }, "打开文件失败！"},
      {"no extension", [&](DocumentSwitch& t) { return t.Call(kOnOpenFile, {Variant(noExtension)}).ToBool(); },
       "错误:文件名称没有扩展名!"},
      {"SetMimeFileString", [](DocumentSwitch& t) {
         return t.Call(kSetMimeFileString, {Variant(std::string("bm90IGEgemlw"))}).ToBool();
       }, "文件格式有误，解压文件失败！"},
      // Last: the RTF reader builds as it reads; the document comes back, its undo history does not.
      {"OpenRTFFile", [&](DocumentSwitch& t) { return t.Call(kOpenRTFFile, {Variant(damagedRtf)}).ToBool(); },
       "没有足够的内存执行操作。"},
  };
  for (const Bad& bad : readers) {
    SCOPED_TRACE(bad.name);
    platform::ScriptedMessageResponder messages;
    EXPECT_FALSE(bad.read(*this));
    if (*bad.message != '\0') {
      ASSERT_FALSE(messages.Messages().empty());
      EXPECT_EQ(messages.Last().text, QString::fromUtf8(bad.message));
    }
    EXPECT_EQ(DocText(), text);
    EXPECT_TRUE(Call(kIsModified).ToBool());
    EXPECT_EQ(Call(kGetPathName).Str(), path);
    if (std::string(bad.name) != "OpenRTFFile") {
      EXPECT_TRUE(Call(kCanEditUndo).ToBool());
    }
  }
  // And the writing goes on at the end of the text.
  QTest::keyClick(frame, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(frame, QStringLiteral(" more"));
  EXPECT_NE(DocText().find("saved part unsaved more"), std::string::npos) << DocText();
}

}  // namespace
}  // namespace pellon
