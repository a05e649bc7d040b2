// What a person sees of the editing: the control in a host widget offscreen, real key and mouse events to its
// window, and the painted window checked for the caret and the highlight of selections.

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/drawing/ChildTracker.h"
#include "editor/drawing/Circle.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/model/Geometry.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/ui/EditorBars.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/ToolBars.h"
#include "editor/view/TableView.h"
#include "platform/com/EventSink.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

constexpr int kSetFileProtectType = 64;
constexpr int kGetDocText = 432;

bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

// How many pixels of an area of the image are dark (ink, the caret, inverted paper).
int DarkIn(const QImage& image, const QRect& area) {
  int dark = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) dark += IsDark(image.pixel(x, y)) ? 1 : 0;
  }
  return dark;
}

class Screen : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    if (HasFatalFailure()) return;
    QApplication::setCursorFlashTime(400);
    auto* layout = new QVBoxLayout(&host);
    other = new QLineEdit(&host);
    layout->addWidget(other);
    frame = control->Frame();
    ASSERT_NE(frame, nullptr);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 760);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    frame->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(frame->hasFocus());
  }

  QImage Shot() { return frame->viewport()->grab().toImage(); }
  CTableView& View() { return frame->View(); }
  QRect CaretRect() { return View().CaretClientRect().ToQRect(); }
  std::string DocText() { return Call(kGetDocText).Str(); }
  // The band of the first text row: from the page's left to the caret's right, as high as the caret.
  QRect RowBand() {
    const QRect caret = CaretRect();
    return QRect(caret.left() - 200, caret.top(), 200 + caret.width() + 20, caret.height());
  }
  // Waits (at most two seconds) until the caret's ink is as asked.
  bool WaitForCaretInk(const QRect& caret, bool shown) {
    for (int i = 0; i < 100; ++i) {
      const int dark = DarkIn(Shot(), caret);
      if (shown ? dark * 10 >= caret.width() * caret.height() * 8 : dark * 10 <= caret.width() * caret.height() * 2)
        return true;
      QTest::qWait(20);
    }
    return false;
  }

  QLineEdit* other = nullptr;
  COFrame* frame = nullptr;
};

TEST_F(Screen, TheCaretBlinksWhereTypingGoesAndLeavesWithTheFocus) {
  QTest::keyClicks(frame, QStringLiteral("ab"));
  const QRect caret = CaretRect();
  ASSERT_FALSE(caret.isEmpty());
  EXPECT_EQ(caret.width(), 2);
  EXPECT_GE(caret.height(), 12);
  EXPECT_TRUE(WaitForCaretInk(caret, true));
  // It blinks: the ink goes and comes back.
  EXPECT_TRUE(WaitForCaretInk(caret, false));
  EXPECT_TRUE(WaitForCaretInk(caret, true));
  // The input method is told where the caret is (in the frame's own coordinates).
  const QRect imRect = frame->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  EXPECT_EQ(imRect, caret.translated(frame->viewport()->geometry().topLeft()));

  other->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(CaretRect().isEmpty());
  EXPECT_LE(DarkIn(Shot(), caret), caret.height() / 2);

  frame->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(CaretRect(), caret);
  EXPECT_TRUE(WaitForCaretInk(caret, true));
}

TEST_F(Screen, TheCaretFollowsArrowsClicksScrollingAndZoom) {
  QTest::keyClicks(frame, QStringLiteral("abcd"));
  const QRect end = CaretRect();
  ASSERT_FALSE(end.isEmpty());
  QTest::keyClick(frame, Qt::Key_Left);
  QTest::keyClick(frame, Qt::Key_Left);
  const QRect moved = CaretRect();
  EXPECT_LT(moved.left(), end.left());
  EXPECT_EQ(moved.top(), end.top());
  EXPECT_TRUE(WaitForCaretInk(moved, true));

  // A click at the end of the text puts the caret back there.
  QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, end.center() + QPoint(1, 0));
  EXPECT_EQ(CaretRect(), end);

  // Scrolling moves the caret with the text.
  QScrollBar* bar = frame->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 20);
  bar->setValue(bar->value() + 10);
  QApplication::processEvents();
  const QRect scrolled = CaretRect();
  EXPECT_EQ(scrolled.left(), end.left());
  EXPECT_LT(scrolled.top(), end.top());
  EXPECT_TRUE(WaitForCaretInk(scrolled, true));

  // A larger zoom makes a taller caret, again behind the text.
  View().SetZoomMode(1, 200);
  frame->RefreshLayout();
  const QRect zoomed = CaretRect();
  ASSERT_FALSE(zoomed.isEmpty());
  EXPECT_GE(zoomed.height(), end.height() * 2 - 2);
  EXPECT_TRUE(WaitForCaretInk(zoomed, true));
  const QImage image = Shot();
  EXPECT_GT(DarkIn(image, QRect(zoomed.left() - 60, zoomed.top(), 58, zoomed.height())), 30);  // the "d" and "c"
}

// In a record of several pages the view brings the caret into sight when keys move it to another page.
TEST_F(Screen, CtrlHomeAndCtrlEndShowTheCaretOnItsPage) {
  for (int i = 0; i < 120; ++i) {
    QTest::keyClicks(frame, QStringLiteral("line %1").arg(i));
    QTest::keyClick(frame, Qt::Key_Return);
  }
  QApplication::processEvents();
  ASSERT_GE(View().GetCurWorkForm()->GetPageCount(), 3);
  const QRect window = frame->viewport()->rect();
  QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(window.contains(CaretRect())) << "caret at the head off screen";
  EXPECT_TRUE(WaitForCaretInk(CaretRect(), true));
  QTest::keyClick(frame, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(window.contains(CaretRect())) << "caret at the end off screen";
  EXPECT_TRUE(WaitForCaretInk(CaretRect(), true));
  // Arrows that walk the caret out of the window take the window along.
  QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 60; ++i) QTest::keyClick(frame, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(window.contains(CaretRect())) << "caret sixty rows down off screen";
  // A scroll bar moved by hand leaves the caret where it is, out of sight.
  QScrollBar* bar = frame->verticalScrollBar();
  bar->setValue(bar->value() + window.height() * 3);
  const int scrolledTo = bar->value();
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), scrolledTo);
  EXPECT_FALSE(window.intersects(CaretRect()));
}

struct SelectionCase {
  const char* name;
  std::function<void(COFrame*, const QRect& end, const QRect& start)> select;
};

TEST_F(Screen, SelectionsAreShownInvertedAlsoAfterScrolling) {
  const std::vector<SelectionCase> cases = {
      {"Shift+Home", [](COFrame* f, const QRect&, const QRect&) { QTest::keyClick(f, Qt::Key_Home, Qt::ShiftModifier); }},
      {"Shift+Left", [](COFrame* f, const QRect&, const QRect&) {
         for (int i = 0; i < 6; ++i) QTest::keyClick(f, Qt::Key_Left, Qt::ShiftModifier);
       }},
      {"Shift+End", [](COFrame* f, const QRect&, const QRect&) {
         QTest::keyClick(f, Qt::Key_Home);
         QTest::keyClick(f, Qt::Key_End, Qt::ShiftModifier);
       }},
      {"mouse drag", [](COFrame* f, const QRect& end, const QRect& start) {
         QWidget* port = f->viewport();
         QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start.center());
         QTest::mouseMove(port, start.center() + QPoint(10, 0));
         QTest::mouseMove(port, end.center() + QPoint(2, 0));
         QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end.center() + QPoint(2, 0));
       }},
      // A quick drag whose moves the window system joined into one: the release point ends it.
      {"quick mouse drag", [](COFrame* f, const QRect& end, const QRect& start) {
         QWidget* port = f->viewport();
         QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start.center());
         QTest::mouseMove(port, start.center() + QPoint(10, 0));
         QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, end.center() + QPoint(2, 0));
       }},
  };
  QTest::keyClicks(frame, QStringLiteral("abcdef"));
  const QRect end = CaretRect();
  QTest::keyClick(frame, Qt::Key_Home);
  const QRect start = CaretRect();
  QTest::keyClick(frame, Qt::Key_End);
  ASSERT_LT(start.left(), end.left());
  const QRect band(start.left(), end.top(), end.left() - start.left(), end.height());
  const int plain = DarkIn(Shot(), band);
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.select(frame, end, start);
    QApplication::processEvents();
    // The text's band is inverted: white paper turns dark, far more than the ink of six letters.
    const int selected = DarkIn(Shot(), band);
    EXPECT_GT(selected, band.width() * band.height() / 2);
    EXPECT_GT(selected, plain * 3);
    // Scrolled, the highlight moves with the text.
    QScrollBar* bar = frame->verticalScrollBar();
    bar->setValue(bar->value() + 10);
    QApplication::processEvents();
    const QRect moved = band.translated(0, -10);
    EXPECT_GT(DarkIn(Shot(), moved), band.width() * band.height() / 2);
    bar->setValue(bar->value() - 10);
    QApplication::processEvents();
    // A plain arrow ends the selection and the highlight goes.
    QTest::keyClick(frame, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_LE(DarkIn(Shot(), band), plain + band.height() * 3);
  }
}

TEST_F(Screen, TheCaretShowsInThePageHeader) {
  QTest::keyClicks(frame, QStringLiteral("body"));
  const QRect body = CaretRect();
  const int bodyScroll = frame->verticalScrollBar()->value();
  ASSERT_TRUE(frame->OnCommand(CTableView::kCmdPageHeader));
  QApplication::processEvents();
  QTest::keyClicks(frame, QStringLiteral("head"));
  frame->verticalScrollBar()->setValue(0);  // the top of the page in sight
  QApplication::processEvents();
  const QRect header = CaretRect();
  ASSERT_FALSE(header.isEmpty());
  EXPECT_LT(header.bottom(), body.top() + bodyScroll);
  EXPECT_GE(header.top(), 0);
  EXPECT_TRUE(WaitForCaretInk(header, true));
}

// Left of a body-text row, where a click can take the row away, the pointer is an arrow pointing at the row;
// over the text it is the text cursor again.
TEST_F(Screen, ThePointerBesideABodyTextRowPointsAtTheRow) {
  QTest::keyClicks(frame, QStringLiteral("first"));
  QTest::keyClick(frame, Qt::Key_Return);
  QTest::keyClicks(frame, QStringLiteral("second"));
  QApplication::processEvents();
  CTextObj* body = View().GetCurPage()->GetBodyObj(0);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->GetRowCount(), 2);
  const CTextRow* row = body->GetRow(1);
  // The margin band runs from 6 mm to 3 mm left of the row, around its half height.
  CPoint margin(body->GetLeft() + row->GetLeft() - 45, body->GetTop() + row->GetTop() + row->GetRect().Height() / 2);
  CPoint inText(body->GetLeft() + row->GetLeft() + 20, margin.y);
  LocalToClientPoint(&View(), nullptr, margin);
  LocalToClientPoint(&View(), nullptr, inText);
  QWidget* port = frame->viewport();
  QTest::mouseMove(port, QPoint(inText.x, inText.y));
  EXPECT_EQ(port->cursor().shape(), Qt::IBeamCursor);
  QTest::mouseMove(port, QPoint(margin.x, margin.y));
  ASSERT_EQ(port->cursor().shape(), Qt::BitmapCursor);
  const QImage arrow = port->cursor().pixmap().toImage();
  EXPECT_EQ(port->cursor().hotSpot(), QPoint(27, 16));
  EXPECT_LT(qGray(arrow.pixel(20, 16)), 100);  // the arrow's shaft is ink
  QTest::mouseMove(port, QPoint(inText.x, inText.y));
  EXPECT_EQ(port->cursor().shape(), Qt::IBeamCursor);
}

// With the history-delete type 1 a click beside a body-text row takes the row away, and Ctrl+Z brings it back;
// with another type the click only puts the caret.
TEST_F(Screen, AClickBesideARowTakesItAwayWhenTheHostAsks) {
  QTest::keyClicks(frame, QStringLiteral("first"));
  QTest::keyClick(frame, Qt::Key_Return);
  QTest::keyClicks(frame, QStringLiteral("second"));
  QApplication::processEvents();
  const std::string typed = DocText();
  CTextObj* body = View().GetCurPage()->GetBodyObj(0);
  ASSERT_EQ(body->GetRowCount(), 2);
  const CTextRow* row = body->GetRow(1);
  CPoint margin(body->GetLeft() + row->GetLeft() - 45, body->GetTop() + row->GetTop() + row->GetRect().Height() / 2);
  LocalToClientPoint(&View(), nullptr, margin);
  QWidget* port = frame->viewport();
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(margin.x, margin.y));
  EXPECT_EQ(DocText(), typed);  // type 0: nothing is taken
  View().SetHisDeleteType(1);
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(margin.x, margin.y));
  QApplication::processEvents();
  EXPECT_EQ(DocText().find("second"), std::string::npos) << DocText();
  EXPECT_NE(DocText().find("first"), std::string::npos) << DocText();
  QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(DocText(), typed);
}

TEST_F(Screen, ATextFrameShowsItsCaretAndItsSelection) {
  QWidget* port = frame->viewport();
  ASSERT_TRUE(frame->OnCommand(CTableView::kCmdToolTextFrame));
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(250, 250));
  QTest::mouseMove(port, QPoint(300, 280));
  QTest::mouseMove(port, QPoint(500, 330));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(500, 330));
  ASSERT_EQ(View().Selection().size(), 1u);
  QTest::keyClicks(frame, QStringLiteral("frame"));
  const QRect end = CaretRect();
  ASSERT_FALSE(end.isEmpty());
  EXPECT_TRUE(QRect(250, 250, 250, 80).contains(end));
  EXPECT_TRUE(WaitForCaretInk(end, true));
  QTest::keyClick(frame, Qt::Key_Home, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(CaretRect().isEmpty());  // hidden while text is selected
  const QRect band(end.left() - 20, end.top() + 2, 18, end.height() - 4);
  EXPECT_GT(DarkIn(Shot(), band), band.width() * band.height() / 2);
}

TEST_F(Screen, SelectedCellsAreShownInverted) {
  CTableFrame* table = View().OnTableSizePicked(2, 3);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->SelectAllCells(&View()), 2);
  frame->verticalScrollBar()->setValue(0);  // the table in sight
  frame->viewport()->update();
  QApplication::processEvents();
  const QImage image = Shot();
  for (CTableCell* cell : table->GetAllCells()) {
    CRect r = cell->GetRect();
    LocalToClientRect(&View(), table, r);
    const QRect inside = r.ToQRect().adjusted(3, 3, -3, -3);
    EXPECT_GT(DarkIn(image, inside), inside.width() * inside.height() * 9 / 10);
  }
  // One cell alone is framed, not inverted.
  table->ClearSelCells(&View());
  table->AddSelCell(&View(), table->GetAllCells().front(), true);
  frame->viewport()->update();
  QApplication::processEvents();
  CRect first = table->GetAllCells().front()->GetRect();
  LocalToClientRect(&View(), table, first);
  const QRect inside = first.ToQRect().adjusted(4, 4, -4, -4);
  EXPECT_LT(DarkIn(Shot(), inside), inside.width() * inside.height() / 10);
}

// The whole first page exported as an image (the page-image export), and its ink.
int PageImageInk(COFrame* frame, const std::string& name) {
  QTemporaryDir folder;
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  if (!frame->ExportPageBitmaps(path)) return -1;
  const QImage image(QString::fromStdString(path));
  return DarkIn(image, image.rect());
}

TEST_F(Screen, BoldChineseShowsMoreInkOnScreenAndInThePageImage) {
  QInputMethodEvent typed;
  typed.setCommitString(QStringLiteral("体温体温正常"));
  QApplication::sendEvent(frame, &typed);
  const QRect end = CaretRect();
  QTest::keyClick(frame, Qt::Key_Home);
  const QRect start = CaretRect();
  QTest::keyClick(frame, Qt::Key_End);
  ASSERT_LT(start.left(), end.left());
  const QRect band(start.left(), end.top() - 4, end.left() - start.left(), end.height() + 8);
  const int regular = DarkIn(Shot(), band);
  const int regularPage = PageImageInk(frame, "regular.bmp");
  ASSERT_GT(regular, 50);
  ASSERT_GT(regularPage, 50);

  QTest::keyClick(frame, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(frame, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(frame, Qt::Key_End);
  EXPECT_EQ(CaretRect(), end);  // measuring is unchanged: the text takes the same room
  EXPECT_GT(DarkIn(Shot(), band), regular * 115 / 100);
  EXPECT_GT(PageImageInk(frame, "bold.bmp"), regularPage * 115 / 100);
}

int PixelsOf(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour ? 1 : 0;
  return count;
}

// The page colour shows at the next repaint; the row lines under the body text's lines show at once in their
// colour and go again when switched off.
TEST_F(Screen, ThePageColourAndTheRowLinesArePainted) {
  constexpr int kSetPageColor = 317, kShowPageRowLine = 373, kSetPageRowLineColor = 375;
  const QRgb yellow = qRgb(0xFF, 0xE0, 0x00), red = qRgb(0xFF, 0, 0);
  ASSERT_EQ(PixelsOf(Shot(), yellow), 0);
  Call(kSetPageColor, {Variant(0x0000E0FF)});
  frame->viewport()->update();
  QApplication::processEvents();
  const QImage coloured = Shot();
  EXPECT_GT(PixelsOf(coloured, yellow), coloured.width() * coloured.height() / 4);

  ASSERT_EQ(PixelsOf(coloured, red), 0);
  Call(kSetPageRowLineColor, {Variant(0x000000FF)});
  Call(kShowPageRowLine, {Variant(true)});
  QApplication::processEvents();
  const QImage lined = Shot();
  EXPECT_GT(PixelsOf(lined, red), 5 * 300) << "several row lines across the page";
  Call(kShowPageRowLine, {Variant(false)});
  QApplication::processEvents();
  EXPECT_EQ(PixelsOf(Shot(), red), 0);
}

// Clicks in the boxes of a check cell and of a radio cell tell the host the table, the cell's variable, its
// group and its ticked state before and after the toggle; the radio cell first clears its group.
TEST_F(Screen, ClicksOnCheckAndRadioCellsAreReportedBeforeAndAfterTheToggle) {
  auto sink = platform::MakeComObject<platform::EventSink>();
  std::vector<std::string> heard;
  for (int id : {ocx::kEventBeforeClickCheckRadioCell, ocx::kEventAfterClickCheckRadioCell}) {
    sink->SetHandler(id, [&heard, id](const std::vector<Variant>& args) {
      std::string line = id == ocx::kEventBeforeClickCheckRadioCell ? "before" : "after";
      for (const Variant& arg : args)
        line += " " + (arg.Type() == platform::VT_BSTR ? arg.Str() : std::to_string(arg.ToI4()));
      heard.push_back(line);
    });
  }
  platform::EventConnection connection;
  ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);
  const std::string table = Call(34, {Variant(short{2}), Variant(short{2}), Variant(short{80}), Variant(short{300}),
                                      Variant(100), Variant(100)}).Str();  // CreateTableFrame
  ASSERT_FALSE(table.empty());
  CTableCell* box = control->FindTableCell(table, 0, 0);
  CTableCell* first = control->FindTableCell(table, 1, 0);
  CTableCell* second = control->FindTableCell(table, 1, 1);
  ASSERT_TRUE(box && first && second);
  box->m_cellKind = CTableCell::kKindCheckBox;
  box->SetObjName("Fever");
  for (CTableCell* radio : {first, second}) {
    radio->m_cellKind = CTableCell::kKindRadio;
    radio->m_radioGroup = 3;
  }
  first->m_checked = 1;
  second->SetObjName("Cough");
  auto clickAt = [this](CPoint point) {
    View().MMToPixelPt(point);
    const CPoint origin = View().PageOrigin();
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, {}, QPoint(point.x + origin.x, point.y + origin.y));
    QApplication::processEvents();
  };
  // The centres of the cells' boxes: the table's corner at (100, 100), cells 300 wide and 80 high.
  clickAt(CPoint(250, 140));
  clickAt(CPoint(550, 220));
  EXPECT_EQ(box->m_checked, 1);
  EXPECT_EQ(first->m_checked, 0);
  EXPECT_EQ(second->m_checked, 1);
  ASSERT_GE(heard.size(), 2u);
  const std::string head = heard.front().substr(0, heard.front().find(" Fever"));
  const std::string name = head.substr(head.find(' ') + 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"before " + name + " Fever 0 0 0 0", "after " + name + " Fever 0 1 0 0",
                                             "before " + name + " Cough 3 0 1 1", "after " + name + " Cough 3 1 1 1"}));
  EXPECT_EQ(name, table);
}

TEST_F(Screen, TheHostShowsTheBarsWithTheZoomBoxAndItsWholePageEntry) {
  QWidget* window = control->ControlWindow();
  auto* bars = dynamic_cast<CEditorBars*>(window->findChild<QWidget*>(QStringLiteral("EditorBars")));
  ASSERT_NE(bars, nullptr);
  EXPECT_FALSE(bars->isVisible());
  EXPECT_EQ(frame->geometry().top(), 0);

  auto showBars = [this](bool show) {
    ASSERT_EQ(control->Invoke(ocx::kShowBar, platform::DISPATCH_PROPERTYPUT, {Variant(show)}, nullptr, nullptr),
              platform::S_OK);
    QApplication::processEvents();
  };
  showBars(true);
  ASSERT_TRUE(bars->isVisible());
  EXPECT_TRUE(bars->MenuBar()->isVisible());
  EXPECT_TRUE(bars->MainBar()->isVisible());
  EXPECT_TRUE(bars->FormatBar()->isVisible());
  EXPECT_EQ(frame->geometry().top(), bars->height() + 1);
  EXPECT_EQ(frame->geometry().bottom(), window->height() - 1);
  CFlatComboBox* zoom = bars->MainBar()->ZoomBox();
  ASSERT_TRUE(zoom->isVisible());
  // The bars are painted above the document: the window's top band is not the grey ground of the pages.
  const QImage shot = window->grab().toImage();
  EXPECT_NE(shot.pixel(zoom->mapTo(window, zoom->rect().center())), qRgb(128, 128, 128));

  // A zoom typed into the box.
  zoom->lineEdit()->selectAll();
  QTest::keyClicks(zoom->lineEdit(), QStringLiteral("50"));
  QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(View().GetZoom(), 50);
  EXPECT_EQ(zoom->currentText(), QStringLiteral("50%"));

  // The whole-page entry: the page fits the window.
  const int wholePage = zoom->findText(QStringLiteral("整页"));
  ASSERT_EQ(wholePage, 9);
  zoom->setCurrentIndex(wholePage);
  emit zoom->activated(wholePage);
  QApplication::processEvents();
  EXPECT_EQ(View().m_zoomMode, 4);
  ASSERT_NE(View().GetCurPage(), nullptr);
  CRect page = View().GetCurPage()->GetRect();
  View().OffsetRectByOrigin(page);
  EXPECT_GE(page.top, 0);
  EXPECT_LE(page.bottom, frame->viewport()->height());
  EXPECT_TRUE(frame->hasFocus());  // the focus goes back to the document

  showBars(false);
  EXPECT_FALSE(bars->isVisible());
  EXPECT_EQ(frame->geometry(), window->rect());
}

TEST_F(Screen, TheRubberBandAndTheHandlesOfADrawnRectangleArePainted) {
  QWidget* port = frame->viewport();
  const QPoint from(250, 250);
  const QPoint to(400, 350);
  // The rectangle tool: while dragging its outline follows the mouse; the rectangle is then selected.
  ASSERT_TRUE(frame->OnCommand(CTableView::kCmdToolRect));
  const QImage blank = Shot();
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(port, from + QPoint(20, 20));
  QTest::mouseMove(port, to);
  const QImage dragging = Shot();
  const QRect topEdge(from.x() + 10, from.y() - 1, to.x() - from.x() - 20, 3);
  EXPECT_EQ(DarkIn(blank, topEdge), 0);
  EXPECT_GT(DarkIn(dragging, topEdge), topEdge.width() / 3);
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
  ASSERT_EQ(View().Selection().size(), 1u);
  // The handles: inverted squares at the corners of the selected rectangle.
  const QImage selected = Shot();
  for (const QPoint corner : {from, to, QPoint(from.x(), to.y()), QPoint(to.x(), from.y())}) {
    SCOPED_TRACE(corner.x() * 1000 + corner.y());
    EXPECT_GE(DarkIn(selected, QRect(corner - QPoint(3, 3), QSize(7, 7))), 20);
  }
  // Scrolled, the handles move with the page.
  QScrollBar* bar = frame->verticalScrollBar();
  bar->setValue(bar->value() + 10);
  QApplication::processEvents();
  EXPECT_GE(DarkIn(Shot(), QRect(from - QPoint(3, 13), QSize(7, 7))), 20);
  bar->setValue(bar->value() - 10);
  QApplication::processEvents();

  // The select tool's rubber band over the empty margin of the page, gone when the button is released.
  ASSERT_TRUE(frame->OnCommand(CTableView::kCmdObjSelectMode));  // the "select objects" mode
  const QPoint bandFrom(35, 300);
  const QPoint bandTo(95, 420);
  const QRect bandTop(bandFrom.x() + 10, bandFrom.y() - 1, bandTo.x() - bandFrom.x() - 20, 3);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, bandFrom);
  QTest::mouseMove(port, bandFrom + QPoint(20, 20));
  QTest::mouseMove(port, bandTo);
  EXPECT_GT(DarkIn(Shot(), bandTop), bandTop.width() / 4);
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, bandTo);
  EXPECT_EQ(DarkIn(Shot(), bandTop), 0);
  // The rectangle is no longer selected: its handles are gone.
  EXPECT_TRUE(View().Selection().empty());
  EXPECT_LT(DarkIn(Shot(), QRect(to + QPoint(1, 1), QSize(3, 3))), 3);
}

TEST_F(Screen, KeysInAProtectedDocumentChangeNothing) {
  QTest::keyClicks(frame, QStringLiteral("abc"));
  const std::string before = DocText();
  Call(kSetFileProtectType, {Variant(short{1})});
  QTest::keyClicks(frame, QStringLiteral("xyz"));
  QTest::keyClick(frame, Qt::Key_Backspace);
  QTest::keyClick(frame, Qt::Key_Return);
  EXPECT_EQ(DocText(), before);
}


// A container that, while active, hands its mouse input to a child tracker in page coordinates: the children it
// owns stand on the page, and the handles of those riding in its text are reckoned through their run, row and
// the frame, as every inline object's are.
class TrackingFrame : public CTextFrame {
 public:
  using CTextFrame::CTextFrame;
  bool IsActive() const override { return true; }
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override { tracker.OnLButtonDown(view, flags, x, y); }
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override { tracker.OnMouseMove(view, flags, x, y); }
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override { tracker.OnLButtonUp(view, flags, x, y); }
  CChildTracker tracker{this};
};

// A child riding in its container's text moves with the text: a drag from its move grip leaves it where it is and
// records nothing; the same drag on a child of the container's own moves it, and undo moves it back.
TEST_F(Screen, AChildRidingInItsContainersTextIsNotMovedByItsGrip) {
  auto* frame = new TrackingFrame(control->Document(), CRect(600, 600, 2600, 1800));
  frame->AppendText(&View(), "ab", nullptr, nullptr);
  auto* inText = new CCircle(control->Document(), 80, 80, 60, nullptr);
  ASSERT_EQ(frame->InsertFollowObj(&View(), inText, 0, 0, 1), 1);
  ASSERT_NE(inText->GetParent(), frame);  // its parent is the run that carries it
  auto* own = new CCircle(control->Document(), 1800, 1300, 150, frame);
  frame->AddChild(own);
  ASSERT_TRUE(View().GetCurPage()->AddObject(&View(), frame, false));
  View().SetSelObjState(true);
  View().SelectObj(frame, false);
  QWidget* port = this->frame->viewport();

  struct Case {
    CCircle* child;
    bool moves;
  };
  for (const Case& c : {Case{inText, false}, Case{own, true}}) {
    SCOPED_TRACE(c.moves);
    Call(281);  // DiscardUndo
    frame->SelectChild(&View(), c.child, false);
    const CPoint onPage = c.child->GetHandleRect(&View(), 11).CenterPoint();
    ASSERT_EQ(c.child->HitTest(&View(), onPage.x, onPage.y, true), 11);  // the move grip
    CPoint grip = onPage;
    LocalToClientPoint(&View(), nullptr, grip);
    const QPoint from(grip.x, grip.y);
    const CRect before = c.child->GetRect();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, from + QPoint(20, 15));
    QTest::mouseMove(port, from + QPoint(40, 30));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(frame->tracker.GetMode(), CChildTracker::kBand);
    if (!c.moves) {
      EXPECT_EQ(c.child->GetRect(), before);
      EXPECT_FALSE(View().UndoManager().CanUndo());
      continue;
    }
    EXPECT_EQ(c.child->GetRect().Width(), before.Width());
    EXPECT_GT(c.child->GetRect().left, before.left + 50);
    EXPECT_GT(c.child->GetRect().top, before.top + 40);
    QTest::keyClick(this->frame, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(c.child->GetRect(), before);
  }
}


// A page header that holds a picture: a double click opens it, a press on the picture selects it, a drag moves
// it inside the header and undo moves it back.
TEST_F(Screen, APageHeadersChildIsSelectedAndMovedWithTheMouse) {
  CallByName("SetPageHeader", {Variant("页眉"), Variant(static_cast<short>(0))});
  auto* header = dynamic_cast<CPageHeadFoot*>(control->WorkForm()->GetPageHead());
  ASSERT_NE(header, nullptr);
  View().SelectObj(nullptr, false);
  header->SetActive(&View(), false);
  auto* child = new CCircle(control->Document(), 300, header->GetRect().Height() / 2, 40, header);
  ASSERT_TRUE(header->AddChild(child));
  const CRect before = child->GetRect();
  frame->verticalScrollBar()->setValue(frame->verticalScrollBar()->minimum());
  QApplication::processEvents();
  CPoint centre = before.CenterPoint();
  LocalToClientPoint(&View(), header, centre);
  const QPoint at(centre.x, centre.y);
  QWidget* port = frame->viewport();
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at);  // selects the header
  QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at);  // opens it
  QApplication::processEvents();
  ASSERT_TRUE(header->IsActive());
  Call(281);  // DiscardUndo
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseMove(port, at + QPoint(10, 2));
  QTest::mouseMove(port, at + QPoint(30, 4));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 4));
  QApplication::processEvents();
  EXPECT_EQ(header->SubSelection(), (CObArray{child}));
  EXPECT_GT(child->GetRect().left, before.left + 40);
  EXPECT_EQ(child->GetRect().Width(), before.Width());
  ASSERT_TRUE(View().UndoManager().CanUndo());
  QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(child->GetRect(), before);
}

}  // namespace
}  // namespace pellon::test
