/*
 * Checks the way from a laid out record to pixels on the sheet and back: stacked pages, hit tests,
 * caret points, column borders, paper and margins, and printing. A record is filled, its lines are
 * laid out and its body is paginated, in that order, before a position is asked for. Points are
 * mostly derived from the window's page layout and the body's margins. The tests of page settings
 * write the record and open it again, so that what is shown and what is stored are held against
 * each other.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <limits>

#include "../model/TableFixture.h"
#include "StorageFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "structured/model/DocPage.h"

using namespace structured;
using namespace structured::test;

namespace {

// A record of 81 lines, enough for at least two pages. The first line has two elements, for the
// tests of the border between them.
class PagedRecord : public StoredRecord {
 public:
  PagedRecord() {
    content = body->CreateContentSection();
    AddLine(content, {Text(E_TEXT_NORMAL, "first"), Text(E_TEXT_NORMAL, "second")});
    for (int i = 0; i < 80; ++i) AddLine(content, {Text(E_TEXT_NORMAL, "line " + std::to_string(i))});
    FillTexts();
    // Pagination shares out the rows that the layout makes, so the lines are laid out first.
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    body->Paginate();
  }
  // The top of a page counted from 0: page 0 lies at the origin, and each page after it one page
  // height and one gap lower.
  int PageTop(int page) const {
    const CEditWndBase::PageLayout layout = window.GetPageLayout();
    return layout.topOrigin + page * (layout.pageGap + body->GetPageHeightPx());
  }
  int TextLeft() const { return window.GetPageLayout().leftOrigin + body->GetLeftMarginPx(false); }
  CContentSection* content;
};

}  // namespace

TEST(PageGeometry, TheSheetStacksAllPages) {
  PagedRecord r;
  ASSERT_GE(r.body->GetPageCount(), 2);
  int width = 0, height = 0;
  ASSERT_TRUE(r.engine.GetTotalExtent(width, height));
  EXPECT_EQ(width, r.body->GetPageWidthPx(false) + 40);
  // The gap is counted once per page, so one also follows the last page.
  EXPECT_EQ(height, 20 + r.body->GetPageCount() * (10 + r.body->GetPageHeightPx()));
  platform::Rect rect{1, 2, 3, 4};
  // The refused call must leave the rectangle alone, which the value 1 set above shows.
  EXPECT_FALSE(r.engine.GetPageRect(rect, 0));  // no current page yet
  EXPECT_EQ(rect.left, 1);
  // Placing the caret and updating its page gives the engine a current page, and from then on page
  // rectangles are answered.
  r.engine.SetCurrentElement(r.content->GetLineAt(0)->GetElementAt(0), 0);
  r.engine.UpdateCaretPage(false);
  ASSERT_TRUE(r.engine.GetPageRect(rect, 1));
  EXPECT_EQ(rect.top, r.PageTop(1));
  EXPECT_EQ(rect.bottom - rect.top, r.body->GetPageHeightPx());
}

TEST(PageGeometry, PointsMapToCaretPositions) {
  PagedRecord r;
  // Two pixels below the top margin, which is inside the first line of text.
  const int y = r.PageTop(0) + r.body->GetTopMarginPx() + 2;
  CFieldElement* hit = r.engine.HitTest(r.TextLeft() + 1, y, true);
  EXPECT_EQ(hit, r.content->GetLineAt(0)->GetElementAt(0));
  EXPECT_EQ(r.engine.GetCurrentElement(), hit);
  // Position 0 of the second element shows the caret at the end of the first.
  CDC* dc = r.engine.GetMeasureDC();
  // The width of all five characters of "first", and so the border between the two elements.
  const int firstWidth = r.content->GetLineAt(0)->GetElementAt(0)->GetRangeWidth(dc, 0, 5);
  r.engine.HitTest(r.TextLeft() + firstWidth, y, true);
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(0));
  EXPECT_EQ(r.engine.GetCaretCharPos(), 5);
  // Below everything: the last page's last line.
  r.engine.HitTest(r.TextLeft(), 1000000, true);
  EXPECT_EQ(r.engine.GetCurrentPage(), r.body->GetPageCount() - 1);
  EXPECT_EQ(r.engine.GetCurrentElement()->GetLine(), r.content->GetLastLine());
  // Working the page out again from the caret must agree with the page the hit test set.
  r.engine.UpdateCaretPage(false);
  EXPECT_EQ(r.engine.GetCurrentPage(), r.body->GetPageCount() - 1);
}

TEST(PageGeometry, PaintingFillsTheBackgroundAroundThePages) {
  PagedRecord r;
  QImage image(900, 600, QImage::Format_RGB32);
  // White differs from the colour expected around the page, so the two outer points show that
  // painting reached them.
  image.fill(Qt::white);
  CDC dc(image);
  r.engine.SetCurrentDocumentIndex(0);
  r.engine.PaintPages(&dc, platform::Rect{0, 0, 900, 600}, 0, 0);
  EXPECT_EQ(dc.GetPixel(5, 300), platform::RGB(0, 87, 87));  // left of the page
  EXPECT_EQ(dc.GetPixel(300, 5), platform::RGB(0, 87, 87));  // above the first page
  EXPECT_NE(dc.GetPixel(300, 300), platform::RGB(0, 87, 87));  // on the paper
}

TEST(PageGeometry, ClicksPlaceTheCaretAndExtendOrSelectWholeElements) {
  PagedRecord r;
  const int y = r.PageTop(0) + r.body->GetTopMarginPx() + 2;
  CDC* dc = r.engine.GetMeasureDC();
  // Multiples of this width stand for the later positions, which works as long as the characters
  // used are about equally wide.
  const int oneChar = r.content->GetLineAt(0)->GetElementAt(0)->GetRangeWidth(dc, 0, 1);
  ASSERT_TRUE(r.engine.ClickAt(r.TextLeft() + oneChar, y, false, false));
  EXPECT_EQ(r.engine.GetCaretCharPos(), 1);
  EXPECT_FALSE(r.content->HasSelection());
  // The third argument extends: the selection runs from the caret left at 1 by the click before to
  // position 3.
  ASSERT_TRUE(r.engine.ClickAt(r.TextLeft() + 3 * oneChar, y, true, false));
  CCursorPos start, end;
  r.content->GetSelection(start, end);
  EXPECT_EQ(start.charpos, 1);
  EXPECT_EQ(end.charpos, 3);
  // The fourth argument selects the whole element under the point, 0 to 5 for "first", whatever
  // was selected before.
  ASSERT_TRUE(r.engine.ClickAt(r.TextLeft() + oneChar, y, false, true));
  r.content->GetSelection(start, end);
  EXPECT_EQ(start.charpos, 0);
  EXPECT_EQ(end.charpos, 5);
  // A plain click sets the place from which the drag below selects.
  ASSERT_TRUE(r.engine.ClickAt(r.TextLeft(), y, false, false));
  ASSERT_TRUE(r.engine.DragTo(r.TextLeft() + 2 * oneChar, y));
  r.content->GetSelection(start, end);
  EXPECT_EQ(end.charpos, 2);
}

TEST(PageGeometry, TabAndPageKeysMoveTheCaret) {
  PagedRecord r;
  r.engine.SetCurrentElement(r.content->GetLineAt(0)->GetElementAt(0), 0);
  ASSERT_TRUE(r.engine.OnKeyTab(false));
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(1));
  // Position 1 and not 0, since position 0 of the second element would show the caret at the end
  // of the first.
  EXPECT_EQ(r.engine.GetCaretCharPos(), 1);
  ASSERT_TRUE(r.engine.OnKeyTab(true));
  EXPECT_EQ(r.engine.GetCurrentElement(), r.content->GetLineAt(0)->GetElementAt(0));
  // The page keys start from the current page, so it is brought in line with the caret first.
  r.engine.UpdateCaretPage(false);
  ASSERT_TRUE(r.engine.MovePageDown());
  const CLineObj* line = r.engine.GetCurrentElement()->GetLine();
  // The limit of 5 asks for a clear jump and not for an exact line, which depends on the font's
  // measures.
  EXPECT_GT(r.content->IndexOfLine(line), 5);
  ASSERT_TRUE(r.engine.MovePageUp());
  EXPECT_LT(r.content->IndexOfLine(r.engine.GetCurrentElement()->GetLine()), r.content->IndexOfLine(line));
}

TEST(PageGeometry, ThePointerShowsMarginsTextAndTooltips) {
  PagedRecord r;
  r.content->GetLineAt(0)->GetElementAt(0)->SetName("first");
  r.content->GetLineAt(0)->GetElementAt(0)->SetCode("F1");
  const int y = r.PageTop(0) + r.body->GetTopMarginPx() + 2;
  std::string tip;
  EXPECT_EQ(r.engine.TrackPointer(r.TextLeft() - 5, y, tip), CEditEngine::kCursorMargin);
  EXPECT_EQ(r.engine.TrackPointer(2, y, tip), CEditEngine::kCursorNone);
  EXPECT_EQ(r.engine.TrackPointer(r.TextLeft() + 1, y, tip), CEditEngine::kCursorText);
  // The tooltip is made of the element's name with its code in brackets.
  EXPECT_EQ(tip, "first(F1)");
}

// Puts a two-row table into the record where the page break falls between its rows; the left column is one
// cell over both rows, holding one line with the text. Returns that cell (null when no place does it).
CCellObj* AddTableAcrossTheBreak(PagedRecord& r, const std::string& text) {
  // Tries one place after another: a table is added, moved to the index, merged, filled and laid
  // out, and taken out again when the page break misses it.
  for (int index = 1; index < r.content->GetLineCount(); ++index) {
    CTableObj* table = AddTable(r.body, r.content, 2, 2, 80);
    CLineObj* tableLine = table->GetLine();
    r.content->DetachLine(tableLine);
    r.content->InsertLineAt(index, tableLine);
    r.engine.SetCurrentElement(CellText(table->GetCellAt(0)), 0);
    // In the grid of two columns, cells 0 and 2 are the left column, which the merge turns into
    // one cell over both rows. A refused merge also ends in null.
    table->SelectBlock(0, 2);
    if (!r.engine.MergeCells()) return nullptr;
    CCellObj* merged = table->GetCellAt(0);
    // The merge leaves the undo history first, so that no entry of it outlives the lines and the
    // table removed below.
    if (r.content->GetUndoBuffer() != nullptr) r.content->GetUndoBuffer()->Clear();
    while (merged->GetLineCount() > 1) merged->RemoveLine(merged->GetLineAt(1));
    int pos = 0;
    CellText(merged)->InsertText(text, pos, false, true);
    // The text changes the height of the rows, so the table is laid out again before the pages are
    // divided.
    r.engine.RelayoutTable(table);
    r.body->Paginate();
    const CDocPage* first = r.body->GetPageAt(0);
    // The first page must end in the table's line after its row 0, which puts row 1 at the top of
    // the second page.
    if (first->GetEndLine() == tableLine && first->GetEndRow() == 0) return merged;
    r.content->RemoveLine(tableLine);
  }
  return nullptr;
}

// The caret's screen point lies inside the first page's text area.
void ExpectCaretOnTheFirstPage(PagedRecord& r) {
  EXPECT_EQ(r.engine.GetCurrentPage(), 0);
  int caretX = 0, caretY = 0;
  // A failed assertion leaves this helper only; the calling test goes on.
  ASSERT_TRUE(r.engine.ComputeCaretPoint(caretX, caretY));
  EXPECT_GT(caretY, r.PageTop(0) + r.body->GetTopMarginPx());
  EXPECT_LT(caretY, r.PageTop(0) + r.body->GetPageHeightPx() - r.body->GetBottomMarginPx());
}

TEST(PageGeometry, AClickInACellPutsTheCaretOnThePageThatShowsIt) {
  PagedRecord r;
  CCellObj* merged = AddTableAcrossTheBreak(r, "abcdefghijklmnopqrstuvwxyz");
  ASSERT_NE(merged, nullptr) << "no place puts the break between the rows";
  CLineObj* cellLine = merged->GetLineAt(0);
  // The test means something just when the text wraps and its first two rows fall into different
  // rows of the table, so these conditions are asserted before the click.
  ASSERT_GE(cellLine->GetRowCount(), 2);
  ASSERT_EQ(merged->RowOfPosition(cellLine, 0), 0);
  ASSERT_EQ(merged->RowOfPosition(cellLine, 1), 1);
  // Click at the left of the line's second row, at the top of the second page: the place in the text is the
  // end of the first row, which the first page shows.
  const int x = r.TextLeft() + merged->GetTable()->GetLine()->GetTableOffsetX() + 1;
  const int y = r.PageTop(1) + r.body->GetTopMarginPx() + 2;
  ASSERT_EQ(r.engine.HitTest(x, y, true), CellText(merged));
  EXPECT_EQ(r.engine.GetCaretCharPos(), cellLine->GetRowAt(0)->endPos);
  ExpectCaretOnTheFirstPage(r);
}

TEST(PageGeometry, AClickBelowACellsTextPutsTheCaretAtItsEndOnThePageThatShowsIt) {
  PagedRecord r;
  CCellObj* merged = AddTableAcrossTheBreak(r, "ab");
  ASSERT_NE(merged, nullptr) << "no place puts the break between the rows";
  // The text "ab" fits on the first page, and the second page shows the empty rest of the merged
  // cell.
  const int x = r.TextLeft() + merged->GetTable()->GetLine()->GetTableOffsetX() + 1;
  const int y = r.PageTop(1) + r.body->GetTopMarginPx() + 2;
  // Below the cell's text the cell answers its last row, on the first page.
  ASSERT_EQ(r.engine.HitTest(x, y, true), CellText(merged));
  EXPECT_EQ(r.engine.GetCaretCharPos(), 0);
  ExpectCaretOnTheFirstPage(r);
  // 60 pixels further right lies past both letters, so the caret goes behind them, to position 2.
  r.engine.HitTest(x + 60, y, true);
  EXPECT_EQ(r.engine.GetCaretCharPos(), 2);
  ExpectCaretOnTheFirstPage(r);
}

TEST(PageGeometry, ColumnBordersMoveWithUndo) {
  PagedRecord r;
  auto* tableLine = new CLineObj(r.body);
  r.content->InsertLineAt(0, tableLine);
  auto* table = new CTableObj(r.body);
  tableLine->SetTable(table);
  table->CreateGrid(1, 3, 100);
  tableLine->AppendElement(new CLineBreakField());
  r.engine.RelayoutTable(table);
  r.engine.SetCurrentElement(table->GetCellAt(1)->GetFirstElement(), 0);
  // With true the left border of the caret's column moves: columns 0 and 1 go from 100 and 100 to
  // 120 and 80. With false its right border moves, and -10 gives 70 and 110. The total of 300
  // stays.
  ASSERT_TRUE(r.engine.ResizeColumn(20, true));
  EXPECT_EQ(table->GetColumnWidth(0), 120);
  EXPECT_EQ(table->GetColumnWidth(1), 80);
  ASSERT_TRUE(r.engine.ResizeColumn(-10, false));
  EXPECT_EQ(table->GetColumnWidth(1), 70);
  EXPECT_EQ(table->GetColumnWidth(2), 110);
  // Undo takes back the last move alone: column 1 returns to 80 and not to 100.
  r.engine.Undo();
  EXPECT_EQ(table->GetColumnWidth(1), 80);
  // A move by nothing is refused, as is a real one in read-only mode below.
  EXPECT_FALSE(r.engine.ResizeColumn(0, true));
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.engine.ResizeColumn(5, true));
}

TEST(KeywordQuery, TheListShowsPaddedInitialsAndNothingInReadOnlyModes) {
  class ListWindow : public CEditWndBase {
   public:
    // Keeps the list it is given and answers with a text that is no keyword, so the query fails
    // although the list was confirmed.
    bool RunKeywordList(const std::vector<std::string>& list, std::string& keyword) override {
      entries = list;
      keyword = "none";
      return true;
    }
    std::vector<std::string> entries;
  } window;
  CEditEngine engine(&window);
  EXPECT_FALSE(engine.QueryKeyword());  // an empty list; the chosen text is no keyword
  EXPECT_TRUE(window.entries.empty());
  engine.SetDocMode(DOCMODE_READONLY);
  // Being asked would replace the entries with the list passed in. The marker staying alone shows
  // that the window was not asked in read-only mode.
  window.entries.push_back("marker");
  EXPECT_FALSE(engine.QueryKeyword());
  EXPECT_EQ(window.entries.size(), 1u);
}

TEST(PageSetup, PaperSizesAndMarginsChangeThePages) {
  PagedRecord r;
  r.AddLine(r.body->GetHeader(), {r.Text(E_TEXT_NORMAL, "h")});
  r.FillTexts();
  const int contentHeight = r.body->GetContentHeightPx();
  EXPECT_FALSE(r.engine.SetPaperByName("a4"));
  EXPECT_FALSE(r.engine.SetPaperByName("Nonsense"));
  ASSERT_TRUE(r.engine.SetPaperByName("A3"));
  EXPECT_EQ(r.body->GetPageSetting().GetPaperName(), "A3");
  EXPECT_EQ(r.body->GetPageSetting().height, 420);
  EXPECT_GT(r.body->GetContentHeightPx(), contentHeight);
  EXPECT_EQ(r.body->GetContent()->GetHeight(), r.body->GetContentHeightPx());
  // A side of -1 keeps its value: the height of 420 stays from A3. The margins below follow the
  // same rule, where just the top changes and the left stays 28.
  ASSERT_TRUE(r.engine.SetPaperSize(100, -1));
  EXPECT_EQ(r.body->GetPageSetting().width, 100);
  EXPECT_EQ(r.body->GetPageSetting().height, 420);
  ASSERT_TRUE(r.engine.SetMargins(-1, 20, -1, -1, -1));
  EXPECT_EQ(r.body->GetPageSetting().top, 20);
  EXPECT_EQ(r.body->GetPageSetting().left, 28);
  // The first argument is the value and the second chooses the setting: 7 is the binding, and 8
  // chooses nothing and is refused.
  EXPECT_TRUE(r.engine.SetPageValue(5, 7));
  EXPECT_EQ(r.body->GetPageSetting().binding, 5);
  EXPECT_FALSE(r.engine.SetPageValue(5, 8));
  EXPECT_TRUE(r.engine.SetSectionLine(1, 0));
  EXPECT_EQ(r.body->GetHeader()->headerLineShown, 0);
  // Section 1 is the header and 2 the footer. This record has no footer, so the line cannot be
  // set, and the width asked for below is answered with 1 instead of 3.
  EXPECT_FALSE(r.engine.SetSectionLine(2, 0));  // no footer
  EXPECT_EQ(r.engine.SetHeaderLineWidth(1, 3), 3);
  EXPECT_EQ(r.engine.SetHeaderLineWidth(2, 3), 1);
  r.engine.SetFixedLineHeight(-4);
  EXPECT_EQ(r.engine.GetFixedLineHeight(), 0);
  r.engine.SetFixedLineHeight(30);
  EXPECT_EQ(r.engine.GetFixedLineHeight(), 30);
}

namespace {

// A printer that paints into an image and counts its pages.
class PrinterWindow : public CEditWndBase {
 public:
  PrinterWindow() : image(400, 600, QImage::Format_RGB32), dc(image) {}
  // The attempt is counted even when null reports that the job could not start.
  CDC* BeginPrintJob(const std::string&) override {
    ++jobs;
    return canStart ? &dc : nullptr;
  }
  // Refused pages are counted too, so after a failure the counter gives attempts and not printed
  // pages.
  bool BeginPrintPage() override { return ++pages <= pageLimit; }
  void EndPrintJob() override { ++ended; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Declared before the device context that paints into it, so it is built first and destroyed
  // last.
  QImage image;
  CDC dc;
  bool canStart = true;
  int pageLimit = 100;
  int jobs = 0, pages = 0, ended = 0;
  std::vector<std::string> messages;
};

// 200 short lines on an A4 body, which the printing test needs to fill at least five pages. The
// record is built by hand because the engine must print through a PrinterWindow.
struct PrintRecord {
  PrintRecord() : engine(&window) {
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    engine.AddDocument(body);
    auto* content = body->CreateContentSection();
    for (int i = 0; i < 200; ++i) {
      auto* line = new CLineObj(body);
      content->AppendLine(line);
      auto* text = new CTextElement();
      line->AppendElement(text);
      int at = 0;
      text->InsertText("line", at, false, true);
      line->AppendElement(new CLineBreakField());
      // Laid out once the text and the line break are in place, and before the body is paginated.
      line->CalcLayout(engine.GetMeasureDC());
    }
    body->Paginate();
  }
  // Declared before the engine, which receives its address in the constructor.
  PrinterWindow window;
  CEditEngine engine;
  CDocBody* body;
};

}  // namespace

TEST(Printing, PageRangesParityAndFailures) {
  PrintRecord r;
  ASSERT_GE(r.body->GetPageCount(), 5);
  EXPECT_FALSE(r.engine.PrintRange(3, -1, -1, -1, -1));  // no page header or fixed header
  // Called for its effect: it makes the header that range 3 was refused for above.
  r.body->GetHeader();
  // Pages are counted from 1 and both ends belong to the range: 2 to 5 makes 4 pages.
  ASSERT_TRUE(r.engine.PrintRange(3, 2, 5, -1, -1));
  EXPECT_EQ(r.window.pages, 4);
  // The counter runs on over jobs and is set back before the next count.
  r.window.pages = 0;
  r.window.printParity = 1;
  EXPECT_EQ(r.engine.PrintPages(2, 5), 2);  // pages 3 and 5
  r.window.printParity = 0;
  r.window.pages = 0;
  ASSERT_TRUE(r.engine.PrintRange(1, -1, -1, 0, 0));  // baseline 0 only: the first page
  EXPECT_EQ(r.window.pages, 1);
  EXPECT_EQ(r.body->GetPrintRangeMode(), 1);
  // Baseline 999 lies beyond the record's 200 lines.
  EXPECT_FALSE(r.engine.PrintRange(0, -1, -1, 999, -1));
  EXPECT_FALSE(r.engine.PrintRange(2, -1, -1, -1, -1));  // no selection
  EXPECT_FALSE(r.engine.PrintRange(4, -1, -1, -1, -1));
  const int jobs = r.window.jobs;
  EXPECT_EQ(r.engine.PrintPages(99, 100), 0);  // beyond the last page: an empty job
  EXPECT_EQ(r.window.jobs, jobs + 1);
  // The job starts but its first page does not, which must give 0 printed pages and a message of
  // its own.
  r.window.pageLimit = 0;
  r.window.pages = 0;
  EXPECT_EQ(r.engine.PrintPages(1, 3), 0);
  EXPECT_EQ(r.window.messages.back(), "Could not start page");
  r.window.canStart = false;
  EXPECT_EQ(r.engine.PrintPages(1, 3), 0);
  EXPECT_EQ(r.window.messages.back(), "Printer wouldn't initalize");
  // Without a printer a range prints nothing and answers FALSE.
  r.window.pages = 0;
  EXPECT_FALSE(r.engine.PrintRange(3, 1, 2, -1, -1));
  EXPECT_FALSE(r.engine.PrintRange(0, -1, -1, -1, -1));
  EXPECT_EQ(r.window.pages, 0);
  QImage image(400, 600, QImage::Format_RGB32);
  CDC dc(image);
  // The preview paints into the context it is given, so it works while the printer cannot start.
  // Its pages count from 1, which makes 0 invalid.
  EXPECT_TRUE(r.engine.PaintPreviewPage(&dc, 1));
  EXPECT_FALSE(r.engine.PaintPreviewPage(&dc, 0));
}

// A record of two page-size blocks: the second body gets its pages too, the sheet stacks both, and a click on the
// second body's page puts the caret into it.
TEST(PageGeometry, EveryBodyOfARecordGetsItsPages) {
  // Writes a one-page record holding the words, in an engine of its own.
  auto record = [](const std::string& word) {
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText(word);
    return WriteNativeText(engine);
  };
  const std::string first = record("first body");
  std::string second = record("second body");
  // Keeps the second text from its page size on, closing tags included, while the first gives up
  // its closing root tag below. One root element then encloses both bodies.
  second = second.substr(second.find("<pagesize"));
  const std::string text = first.substr(0, first.rfind("</zav>")) + "\n" + second;
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.OpenNative(text));
  ASSERT_EQ(engine.GetDocumentCount(), 2);
  CDocBody* one = engine.GetDocumentAt(0);
  CDocBody* two = engine.GetDocumentAt(1);
  ASSERT_EQ(one->GetPageCount(), 1);
  ASSERT_EQ(two->GetPageCount(), 1);
  int width = 0, height = 0;
  ASSERT_TRUE(engine.GetTotalExtent(width, height));
  const CEditWndBase::PageLayout layout = window.GetPageLayout();
  EXPECT_EQ(height, layout.topOrigin + 2 * layout.pageGap + one->GetPageHeightPx() + two->GetPageHeightPx());
  // The second body's page starts one page height and one gap below the first, which relies on the
  // first body having the single page asserted above.
  const int top = layout.topOrigin + one->GetPageHeightPx() + layout.pageGap;
  CFieldElement* hit =
      engine.HitTest(layout.leftOrigin + two->GetLeftMarginPx(false) + 1, top + two->GetTopMarginPx() + 2, true);
  ASSERT_NE(hit, nullptr);
  // The hit also makes the second body the current one.
  EXPECT_EQ(engine.GetCurrentDocumentIndex(), 1);
  EXPECT_EQ(hit->GetText(), "second body");
}

// The caret's point is computed when no view update placed it (an engine without a window): the same point an
// engine with a window shows.
TEST(PageGeometry, TheCaretPointIsComputedWhenAsked) {
  CEditWndBase window;
  CEditEngine shown(&window);
  // Without a window no view update can place the caret, so the point must be computed on request.
  CEditEngine hidden(nullptr);
  int x[2] = {0, 0}, y[2] = {0, 0};
  // Both engines take the same steps, so the caret stands behind "ab" in the second paragraph of
  // each.
  for (CEditEngine* engine : {&shown, &hidden}) {
    ASSERT_TRUE(engine->LoadBuiltInTemplate());
    ASSERT_TRUE(engine->InsertText("caret here"));
    engine->OnKeyReturn();
    ASSERT_TRUE(engine->InsertText("ab"));
  }
  ASSERT_TRUE(shown.GetCaretPoint(x[0], y[0]));
  ASSERT_TRUE(hidden.GetCaretPoint(x[1], y[1]));
  EXPECT_EQ(x[1], x[0]);
  EXPECT_EQ(y[1], y[0]);
  // Rules out that the two points agree because both were left at 0.
  EXPECT_GT(y[0], 0);
}

TEST(PageGeometry, ANarrowerColumnWrapsItsCellsTextAndTheRowGrowsAsTheOpenedRecordShowsIt) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.InsertTable(3, 2, 0, "t"));
  engine.InsertText("a long text in the first cell that wraps once its column is narrower");
  CTableObj* table = engine.GetCaretBaselineTable();
  ASSERT_NE(table, nullptr);
  const int rowsBefore = table->GetCellAt(0)->GetLineAt(0)->GetRowCount();
  // Moves the right border of the caret's column to the left by 20 six times, 120 in all, which
  // narrows the first column until its text needs more rows.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(engine.ResizeColumn(-20, false));
  EXPECT_GT(table->GetCellAt(0)->GetLineAt(0)->GetRowCount(), rowsBefore);
  // What is stored is what the record opened from it lays out.
  const std::string text = WriteNativeText(engine);
  CEditWndBase window2;
  CEditEngine reader(&window2);
  ASSERT_TRUE(reader.OpenNative(text));
  // Row heights that still belonged to the old width would show as a difference here.
  EXPECT_EQ(WriteNativeText(reader), text);
  // Undo gives the wide column and its short row back.
  for (int i = 0; i < 6; ++i) engine.Undo();
  EXPECT_EQ(table->GetCellAt(0)->GetLineAt(0)->GetRowCount(), rowsBefore);
}

// A page value the stored record cannot keep (a margin past the sheet, a negative or endless one, a sheet too
// small) is refused and changes nothing; what is taken reopens as it was set, and the fixed line height keeps to
// what a record holds.
TEST(PageSetup, ValuesARecordCannotKeepAreRefused) {
  struct Case {
    const char* name;
    std::function<bool(CEditEngine&)> set;
    bool taken;
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // The second argument of SetPageValue chooses left, right, top, bottom or header, counted from
  // 1. The line height setter gives no answer, so its case returns true itself: the record must
  // change and still read back the same, whatever height is kept for 100000.
  const Case cases[] = {
      {"left 30", [](CEditEngine& e) { return e.SetPageValue(30, 1); }, true},
      {"left past the sheet", [](CEditEngine& e) { return e.SetPageValue(190, 1); }, false},
      {"right negative", [](CEditEngine& e) { return e.SetPageValue(-50, 2); }, false},
      {"top endless", [inf](CEditEngine& e) { return e.SetPageValue(inf, 3); }, false},
      {"bottom not a number", [nan](CEditEngine& e) { return e.SetPageValue(nan, 4); }, false},
      {"header 2000", [](CEditEngine& e) { return e.SetPageValue(2000, 5); }, false},
      {"margins 120", [](CEditEngine& e) { return e.SetMargins(120, -1, -1, -1, -1); }, false},
      {"margins 300 each", [](CEditEngine& e) { return e.SetMargins(300, 300, 300, 300, 300); }, false},
      {"top and bottom 20", [](CEditEngine& e) { return e.SetMargins(-1, 20, 20, -1, -1); }, true},
      {"sheet 10 wide", [](CEditEngine& e) { return e.SetPaperSize(10, -1); }, false},
      {"sheet 80 by 6000", [](CEditEngine& e) { return e.SetPaperSize(80, 6000); }, false},
      {"sheet 150 by 200", [](CEditEngine& e) { return e.SetPaperSize(150, 200); }, true},
      {"line height 100000", [](CEditEngine& e) { e.SetFixedLineHeight(100000); return true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so that a value taken in one cannot affect the next.
    PagedRecord r;
    r.AddLine(r.body->GetHeader(), {r.Text(E_TEXT_NORMAL, "h")});
    r.FillTexts();
    const std::string before = WriteNativeText(r.engine);
    EXPECT_EQ(c.set(r.engine), c.taken);
    const std::string after = WriteNativeText(r.engine);
    // Refused means unchanged to the byte, and taken must show in the stored text.
    if (!c.taken) EXPECT_EQ(after, before);
    if (c.taken) EXPECT_NE(after, before);
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(after));
    EXPECT_EQ(WriteNativeText(reopened), after);
  }
}

// A page setting the record would not read back as it stands is refused and changes nothing: margins that
// leave no room for the text (also after a smaller paper), a negative margin, a paper side too short. What is
// taken opens as it was saved.
TEST(PageSetup, ASettingTheRecordCannotReadBackIsRefused) {
  struct Case {
    const char* name;
    std::function<bool(CEditEngine&)> set;
  };
  const Case refused[] = {
      {"margins wider than the paper", [](CEditEngine& e) { return e.SetMargins(100, -1, -1, -1, -1); }},
      {"a negative margin", [](CEditEngine& e) { return e.SetPageValue(-5, 1); }},
      {"a binding over the text", [](CEditEngine& e) { return e.SetPageValue(160, 7); }},
      {"top and bottom over the height", [](CEditEngine& e) { return e.SetMargins(-1, 150, 150, -1, -1); }},
      {"a paper too narrow", [](CEditEngine& e) { return e.SetPaperSize(10, -1); }},
      {"a paper narrower than its margins", [](CEditEngine& e) {
         // Two steps: the left margin of 45 is meant to be taken on A4, and A6, 105 wide, is then
         // refused because the margins leave too little of it. The refusal does not take the
         // margin back, so the checks below leave out the left margin for this case.
         return e.SetMargins(45, -1, -1, -1, -1) && e.SetPaperByName("A6");
       }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("a");
    // A copy, so the values before the change stay available for comparison; the one taken after
    // it is a reference.
    const CPageSetting kept = engine.GetCurrentDocument()->GetPageSetting();
    EXPECT_FALSE(c.set(engine));
    const CPageSetting& now = engine.GetCurrentDocument()->GetPageSetting();
    EXPECT_EQ(now.GetPaperName(), c.name == std::string("a paper narrower than its margins") ? "A4" : kept.GetPaperName());
    EXPECT_EQ(now.width, kept.width);
    EXPECT_EQ(now.binding, kept.binding);
    if (c.name != std::string("a paper narrower than its margins")) EXPECT_EQ(now.left, kept.left);
    // The record as it stands opens as saved.
    const std::string stored = WriteNativeText(engine);
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(stored));
    EXPECT_EQ(WriteNativeText(reopened), stored);
  }
}

// A paper or margin change breaks the fixed header's lines for the new width too, as the record opened again
// does: the same height, the same HTML.
TEST(PageSetup, TheFixedHeaderFollowsANewPaperWidth) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.SetDocumentMode(DOCMODE_DESIGN);
  // Called for its effect: the fixed header must exist before the edit area can switch to it.
  engine.GetCurrentDocument()->GetFixHeader();
  ASSERT_TRUE(engine.SwitchEditArea(3));
  // Six times 29 characters give one paragraph of 174, long enough to break differently as the
  // width changes.
  for (int i = 0; i < 6; ++i) engine.InsertText("fixed header words that wrap ");
  ASSERT_TRUE(engine.SwitchEditArea(1));
  engine.InsertText("a");
  // The changes add up: a width of 120, then a left margin of 10, then A3, then a right margin of
  // 30. After each, the record in hand is compared with one opened from its text.
  for (const std::function<bool()>& change : std::vector<std::function<bool()>>{
           [&] { return engine.SetPaperSize(120, -1); }, [&] { return engine.SetMargins(10, -1, -1, -1, -1); },
           [&] { return engine.SetPaperByName("A3"); }, [&] { return engine.SetPageValue(30, 2); }}) {
    ASSERT_TRUE(change());
    const std::string stored = WriteNativeText(engine);
    CEditWndBase other;
    CEditEngine reopened(&other);
    ASSERT_TRUE(reopened.OpenNative(stored));
    // Set to the design mode of the first engine, so that both are compared in the same mode.
    reopened.SetDocumentMode(DOCMODE_DESIGN);
    EXPECT_EQ(engine.GetCurrentDocument()->GetFixHeader()->GetTotalHeight(),
              reopened.GetCurrentDocument()->GetFixHeader()->GetTotalHeight());
    EXPECT_EQ(WriteNativeText(engine, OUTPUT_HTML), WriteNativeText(reopened, OUTPUT_HTML));
  }
}
