// Printing the structured editor's document to PDF files, the line-range window and the print preview, with a
// real frame and engine.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>

#include "FrameFixture.h"
#include "platform/win/MessageBox.h"
#include "structured/control/PrintPreview.h"
#include "structured/control/PrintRange.h"

namespace structured::test {
namespace {

// Types documents into a real editor and checks three outputs: printing to the PDF named in
// printFile, printing a line range with or without its window, and the preview. The print tests
// set printFile before the call, then count the pages of the written file, mostly against the
// layout's own page count. The preview tests build a host on the editor, hand it the engine and
// only then read the preview frame. The fixture types 120 lines so that its tests start with more
// than one page; tests needing another length use FrameTest directly and type their own.
class PrintTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    TypeLines(120);
    // A fatal failure here skips the test body. With a single page, a job that wrote only the
    // first page could not be told from a complete one.
    ASSERT_GT(Body().GetPageCount(), 1);
  }
};

TEST_F(PrintTest, PrintingToAFileWritesEveryPage) {
  const std::string path = TempFile("all-pages.pdf");
  Editor().printFile = path;
  ASSERT_TRUE(Editor().Print());
  EXPECT_EQ(PdfPageCount(path), Body().GetPageCount());
}

TEST_F(PrintTest, PrintingThePagesOfALineRangeWritesOnlyThosePages) {
  const std::string path = TempFile("first-lines.pdf");
  Editor().printFile = path;
  // The last two arguments are the lines, 0 to 3. They all lie on the first page, so one page is
  // written although the document has more.
  ASSERT_TRUE(Editor().PrintRange(1, -1, -1, 0, 3));
  EXPECT_EQ(PdfPageCount(path), 1);
  const std::string tail = TempFile("to-the-end.pdf");
  Editor().printFile = tail;
  ASSERT_TRUE(Editor().PrintRange(0, -1, -1, 2, 0));
  EXPECT_EQ(PdfPageCount(tail), Body().GetPageCount());
}

TEST_F(PrintTest, AFileNamedForAnEarlierJobIsNotWrittenAgain) {
  const std::string path = TempFile("earlier.pdf");
  Editor().printFile = path;
  ASSERT_TRUE(Editor().PrintRange(3, 1, 1, -1, -1));
  // The first job's file has to go, or the final check would find it even if the second job wrote
  // nothing.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
  Editor().printFile.clear();
  // The result is left unchecked because it can depend on the machine's printers.
  Editor().PrintRange(3, 1, 1, -1, -1);  // the system's printer, when there is one
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(PrintTest, ALineRangeBeyondTheDocumentPrintsNothing) {
  const std::string path = TempFile("beyond.pdf");
  Editor().printFile = path;
  EXPECT_FALSE(Editor().PrintRange(1, -1, -1, 100000, 0));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(PrintTest, LineRangeWindowPrintsWhatItWasGiven) {
  const std::string path = TempFile("dialog-lines.pdf");
  Editor().printFile = path;
  // Queued before the call below, because the window is modal and blocks it. The timer fires
  // inside the window's own event loop, where the window can be found as the active modal widget.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<CPrintRangeDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->FirstEdit()->setText(QStringLiteral("0"));
    dialog->LastEdit()->setText(QStringLiteral("2"));
    dialog->accept();
  });
  ASSERT_TRUE(Editor().PrintLineRange());
  EXPECT_EQ(PdfPageCount(path), 1);
}

struct RangeCase {
  const char* first;
  const char* last;
  bool accepted;
};

TEST(PrintRangeWindow, RefusesALastLineBeforeTheFirst) {
  // A last line of 0 is open-ended, so 5 to 0 passes while 5 to 3 is refused.
  const RangeCase cases[] = {{"5", "0", true}, {"5", "3", false}, {"0", "0", true}, {"3", "7", true}};
  for (const RangeCase& c : cases) {
    // The recorded messages outlive a dialog, so they are emptied for each case; otherwise the
    // refusal of 5 to 3 would still be counted in the cases after it.
    platform::ClearUnattendedMessages();
    CPrintRangeDlg dialog;
    dialog.FirstEdit()->setText(QString::fromLatin1(c.first));
    dialog.LastEdit()->setText(QString::fromLatin1(c.last));
    dialog.accept();
    // The dialog is never shown, so its result is the evidence: a refused accept leaves it at the
    // initial Rejected.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.first << "-" << c.last;
    const auto messages = platform::UnattendedMessages();
    if (c.accepted) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(dialog.FirstLine(), atoi(c.first));
      EXPECT_EQ(dialog.LastLine(), atoi(c.last));
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, QString::fromUtf8("结束行不能小于开始行!"));
      EXPECT_EQ(messages[0].title, QString::fromUtf8("提示信息"));
    }
  }
}

TEST(PrintRangeWindow, TakesDigitsOnly) {
  CPrintRangeDlg dialog;
  QTest::keyClicks(dialog.FirstEdit(), QStringLiteral("1a2-"));
  // The box already holds 0 and the typed digits follow it, giving 012; the letter and the dash
  // are dropped.
  EXPECT_EQ(dialog.FirstEdit()->text(), QStringLiteral("012"));
}

// ---- preview ----

TEST_F(PrintTest, PreviewShowsEveryPageOfTheDocument) {
  CPreviewHostDlg host(&Editor());
  host.SetEngine(&Engine());
  CPrintPreviewFrame* preview = host.GetPreviewFrame();
  EXPECT_EQ(preview->PreviewWidget()->pageCount(), Body().GetPageCount());
  EXPECT_FALSE(preview->PreviousPageAction()->isEnabled());
  EXPECT_TRUE(preview->NextPageAction()->isEnabled());
  EXPECT_EQ(preview->PageText(), QString::fromUtf8("第 1 页"));
  preview->TwoPagesAction()->trigger();
  EXPECT_EQ(preview->PageText(), QString::fromUtf8("第 1 页"));  // the first page stands alone on the right
}

TEST_F(FrameTest, PreviewOfOnePageKeepsNextDisabledAndCloseEndsIt) {
  TypeLines(1);
  CPreviewHostDlg host(&Editor());
  host.SetEngine(&Engine());
  CPrintPreviewFrame* preview = host.GetPreviewFrame();
  ASSERT_EQ(preview->PreviewWidget()->pageCount(), 1);
  EXPECT_FALSE(preview->NextPageAction()->isEnabled());
  preview->Action(CPrintPreviewFrame::kCmdPreviewClose)->trigger();
  // The result is 1, the value of QDialog::Accepted, so closing the preview does not count as a
  // rejection.
  EXPECT_EQ(host.result(), 1);
}

TEST_F(PrintTest, PrintFromThePreviewClosesItAndThenPrints) {
  const std::string path = TempFile("from-preview.pdf");
  Editor().printFile = path;
  {
    CPreviewHostDlg host(&Editor());
    host.SetEngine(&Engine());
    host.GetPreviewFrame()->Action(CPrintPreviewFrame::kCmdPreviewPrint)->trigger();
    EXPECT_EQ(host.result(), 1);
    // Triggering print ends the preview at once but must not have written anything yet. The file
    // is expected only after the host is destroyed at the end of this block and the pending events
    // have run.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(PdfPageCount(path), Body().GetPageCount());
}


// The preview as a person uses it: the buttons clicked on its tool bar, the page painted in the window.
TEST_F(PrintTest, ClickingNextAndTwoPagesStepsThePagesAndThePreviewShowsInk) {
  CPreviewHostDlg host(&Editor());
  host.resize(800, 900);
  host.show();
  host.SetEngine(&Engine());
  QCoreApplication::processEvents();
  CPrintPreviewFrame* preview = host.GetPreviewFrame();
  QToolBar* bar = preview->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  // Clicks the button the tool bar made for the action, then runs the events so that the page and
  // its text are current before the next check.
  auto click = [&](QAction* action) {
    QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  // The page is painted: dark text pixels inside the white sheet of each row (the frame's shadows lie outside).
  const QImage shot = preview->PreviewWidget()->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y) {
    int first = -1, last = -1;
    // The scroll bar at the right is left out.
    for (int x = 0; x < shot.width() - 30; ++x) {
      if (qGray(shot.pixel(x, y)) >= 250) {
        if (first < 0) first = x;
        last = x;
      }
    }
    // Counts dark pixels only between the row's first and last near-white pixel. If white runs
    // from 100 to 500, x goes from 101 to 499; a row without white keeps first at -1 and is
    // skipped.
    for (int x = first + 1; first >= 0 && x < last; ++x) dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 20);
  click(preview->NextPageAction());
  EXPECT_EQ(preview->PreviewWidget()->currentPage(), 2);
  EXPECT_EQ(preview->PageText(), QString::fromUtf8("第 2 页"));
  EXPECT_TRUE(preview->PreviousPageAction()->isEnabled());
  // Back to page 1 first, so the two-page view opens on the page that stands alone.
  click(preview->PreviousPageAction());
  click(preview->TwoPagesAction());
  EXPECT_EQ(preview->PageText(), QString::fromUtf8("第 1 页"));
  click(preview->Action(CPrintPreviewFrame::kCmdPreviewClose));
  EXPECT_EQ(host.result(), 1);
  EXPECT_FALSE(host.isVisible());
}

// The sheets a painted preview shows across the middle of the view: runs of pixels other than the background
// (whose colour the view's left edge shows), as [left, right) pairs.
std::vector<std::pair<int, int>> SheetsAcross(const QImage& shot) {
  std::vector<std::pair<int, int>> sheets;
  const int y = shot.height() / 2;
  const QRgb background = shot.pixel(2, y);
  const int width = shot.width() - 30;  // the scroll bar at the right is left out
  int start = -1;
  // Runs one step past the last column. At x == width sheet is false, which closes a run that
  // reaches the limit.
  for (int x = 0; x <= width; ++x) {
    const bool sheet = x < width && shot.pixel(x, y) != background;
    if (sheet && start < 0) start = x;
    if (!sheet && start >= 0) {
      // Only runs wider than 40 pixels count, so narrow strips are not taken for sheets: 300 to
      // 341 is kept, 300 to 340 is not.
      if (x - start > 40) sheets.emplace_back(start, x);
      start = -1;
    }
  }
  return sheets;
}

// Two pages side by side, stepped with the tool bar's buttons: the page text and the buttons name the pages the
// window shows — the first page alone, then 2 and 3, then 4 and 5 — and stepping back retraces them.
TEST_F(FrameTest, TwoPagesSteppedByTheButtonsNameThePagesTheWindowShows) {
  TypeLines(200);
  // The expected page pairs below hold for exactly five pages, so a layout change that alters the
  // count stops the test here.
  ASSERT_EQ(Body().GetPageCount(), 5);
  CPreviewHostDlg host(&Editor());
  host.resize(1200, 700);
  host.show();
  host.SetEngine(&Engine());
  QCoreApplication::processEvents();
  CPrintPreviewFrame* preview = host.GetPreviewFrame();
  QToolBar* bar = preview->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  auto click = [&](QAction* action) {
    QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  click(preview->TwoPagesAction());
  struct Shown {
    const char* text;
    size_t sheets;
    bool previous, next;
  };
  const Shown forward[] = {{"第 1 页", 1, false, true}, {"第 2-3 页", 2, true, true}, {"第 4-5 页", 2, true, false}};
  auto check = [&](const Shown& shown) {
    SCOPED_TRACE(shown.text);
    EXPECT_EQ(preview->PageText(), QString::fromUtf8(shown.text));
    // Counts the sheets in the painted image, so the page text is held against what is drawn and
    // not only against the widget's state.
    EXPECT_EQ(SheetsAcross(preview->PreviewWidget()->grab().toImage()).size(), shown.sheets);
    EXPECT_EQ(preview->PreviousPageAction()->isEnabled(), shown.previous);
    EXPECT_EQ(preview->NextPageAction()->isEnabled(), shown.next);
  };
  for (const Shown& shown : forward) {
    check(shown);
    // The last entry has no next page, so the loop ends on pages 4 and 5, where the steps back
    // begin.
    if (shown.next) click(preview->NextPageAction());
  }
  click(preview->PreviousPageAction());
  check(forward[1]);
  click(preview->PreviousPageAction());
  check(forward[0]);
}

}  // namespace
}  // namespace structured::test
