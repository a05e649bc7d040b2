/*
 * Exercises chart frames and pie charts through storage, painting, property sheets and editing, on
 * the document, form and view of the shared fixture. Cell values reach a pie slice or an axis by a
 * "sheet1@Data@A1" style reference, and the tests follow a changed cell through to the value
 * shown. Storage tests compare whole byte strings, and older layouts are made by patching and
 * cutting those bytes. Painting tests read single pixels, which relies on the view scale set in
 * SetUp.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QImage>
#include <QRadioButton>
#include <memory>
#include <string>

#include "editor/drawing/Rectangle.h"
#include "editor/tables/ChartAxis.h"
#include "editor/tables/PieChart.h"
#include "editor/ui/PropertySheets.h"
#include "editor/tables/TableChart.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableCharts : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    view.m_zoom = 100;
    view.m_dpiX = view.m_dpiY = 254;  // one pixel per 0.1 mm
  }
  // Round trips are judged by storing the loaded object again and comparing bytes, so a stored
  // field that fails to load shows up without being named in the test.
  template <class T>
  static std::string Store(T& object) {
    platform::Archive ar = platform::Archive::Storing();
    ar.WriteObject(&object);
    return ar.TakeBytes();
  }
  template <class T>
  static std::unique_ptr<T> Load(const std::string& bytes) {
    platform::Archive ar = platform::Archive::Loading(bytes);
    return ar.ReadOwnedObject<T>();
  }
  // The stored schema of the first class in the bytes replaced.
  static std::string WithSchema(std::string bytes, int schema) {
    // The schema sits in bytes 2 and 3, low byte first: 2000 is 0x07D0, stored as D0 07. Callers
    // must also cut off the parts the older schema lacks, as the bytes themselves are not
    // rearranged here.
    bytes[2] = static_cast<char>(schema & 0xFF);
    bytes[3] = static_cast<char>(schema >> 8);
    return bytes;
  }
  static std::string RowText(const CTextFrame& frame, int row) {
    std::string text;
    const CTextRow* r = frame.GetRow(row);
    // A row may be split into several sentences, so their texts are joined before the conversion,
    // which works on the string in place.
    for (int i = 0; i < r->GetSentenceCount(); ++i) text += r->GetSentence(i)->Text();
    FromCharCellText(text, false);
    if (!text.empty() && text[0] == '\r') text.erase(0, 1);  // the paragraph mark that begins the row
    return platform::Cp936ToUtf8(text);
  }
  QImage Paint(CBasicObj& object, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The white ground lets a test tell unpainted pixels from painted ones.
    image.fill(qRgb(255, 255, 255));
    platform::DeviceContext dc(image);
    object.Draw(&view, &dc);
    return image;
  }
  // COLORREF keeps red in its low byte while QRgb keeps it in the high one, so the channels are
  // taken apart: 0x00FFFF gives red 255, green 255, blue 0.
  static QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
};

TEST_F(TableCharts, ChartStoresItsPartsAndReadsOlderSchemas) {
  CTableChart chart(&view, 100, 100, 1100, 700, nullptr);
  chart.CreateTitle(&view, platform::Utf8ToCp936("标题"));
  chart.m_lineStyle = 2;
  chart.m_lineColor = 0x0000FF;
  chart.SetObjName("chart1");
  chart.SetWrapType(1);
  const std::string bytes = Store(chart);
  auto loaded = Load<CTableChart>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Store(*loaded), bytes);
  ASSERT_EQ(loaded->GetChildCount(), 1);
  // The parent link has to be set again on loading, and to the loaded chart.
  EXPECT_EQ(loaded->Children()[0]->GetParent(), loaded.get());
  EXPECT_EQ(chart.GetFillColor(), static_cast<COLORREF>(0xFFFFFF));

  // Equal bytes show that the clone carries the title part as well as the chart's own fields.
  std::unique_ptr<CBasicObj> copy(chart.Clone());
  EXPECT_EQ(Store(*static_cast<CTableChart*>(copy.get())), bytes);

  // Schema 2000: no wrap part and no name (the 18 + 7 bytes at the end).
  const std::string old = WithSchema(bytes, 2000).substr(0, bytes.size() - 25);
  auto oldChart = Load<CTableChart>(old);
  ASSERT_NE(oldChart, nullptr);
  EXPECT_EQ(oldChart->GetObjName(), "");
  // The chart was stored with wrap type 1, so 0 shows that the value is a default and was not
  // read. The line style lies before the cut and must survive. The name "chart1" counts towards
  // the bytes removed, so a longer name needs a longer cut.
  EXPECT_EQ(oldChart->GetWrapType(), 0);
  EXPECT_EQ(oldChart->m_lineStyle, 2);
}

TEST_F(TableCharts, TitleIsCentredBoldAndPlaced) {
  CTableChart chart(&view, 0, 0, 1000, 600, nullptr);
  CTextFrame* title = chart.CreateTitle(&view, platform::Utf8ToCp936("标题"));
  // The frame spans 225 to 625, so its middle is 425 and not the chart's 500; what is centred is
  // the text inside it, checked by the alignment below.
  EXPECT_EQ(title->GetRect(), CRect(225, 20, 625, 120));
  EXPECT_EQ(RowText(*title, 0), "标题");
  EXPECT_EQ(title->GetWeight(), 700);
  EXPECT_EQ(title->GetAlignment(), 1);
  EXPECT_EQ(title->GetParent(), &chart);
}

TEST_F(TableCharts, LegendLinesForNumberedSeries) {
  CTableChart chart(&view, 0, 0, 1000, 600, nullptr);
  CTextFrame* legend = chart.CreateLegend(&view, 2, platform::Utf8ToCp936("系列"));
  // The argument 2 yields lines numbered 0, 1 and 2, and an empty row follows them, which makes
  // four.
  ASSERT_EQ(legend->GetRowCount(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RowText(*legend, i), "■系列" + std::to_string(i));
    EXPECT_EQ(legend->GetRow(i)->GetFirstSentence()->GetFontColor(), SeriesColor(i));
  }
  EXPECT_EQ(RowText(*legend, 3), "");
  EXPECT_EQ(legend->GetLeft(), 780);
  EXPECT_EQ(legend->GetTop(), 150);
}

TEST_F(TableCharts, LegendLinesForNamedSeries) {
  struct Case {
    const char* names;
    std::vector<std::string> lines;
    // How many leading lines must have their series colour; the last line is left out in both
    // cases.
    int coloured;
  };
  // Passing -1 makes the text a list split at the bars. A leading bar adds no line of its own.
  // Text after the last bar gets none either, so "A|B|C" stops at B, while a list with bars at
  // both ends finishes with a line holding just the square.
  const Case cases[] = {
      {"|A|B|C|", {"■A", "■B", "■C", "■"}, 3},
      {"A|B|C", {"■A", "■B"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    CTableChart chart(&view, 0, 0, 1000, 600, nullptr);
    CTextFrame* legend = chart.CreateLegend(&view, -1, c.names);
    ASSERT_EQ(legend->GetRowCount(), static_cast<int>(c.lines.size()) + 1);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(RowText(*legend, static_cast<int>(i)), c.lines[i]);
    for (int i = 0; i < c.coloured; ++i) {
      EXPECT_EQ(legend->GetRow(i)->GetFirstSentence()->GetFontColor(), SeriesColor(i));
    }
  }
}

TEST_F(TableCharts, BorderIsDrawnUnlessTheLineStyleIsNone) {
  for (int style : {0, 5}) {
    CTableChart chart(&view, 10, 10, 410, 310, nullptr);
    chart.m_lineStyle = style;
    chart.m_lineWidth = 4;
    chart.SetNoFill(nullptr, false);
    chart.SetFillColor(nullptr, 0x00FFFF);  // yellow
    const QImage image = Paint(chart, 500, 400);
    EXPECT_EQ(image.pixel(200, 150), Rgb(0x00FFFF)) << style;
    // The left edge is at 10 and the line is 4 wide, so pixel 11 lies on the border. Yellow has a
    // grey value of about 215, far above 100, so a low value can come from the dark line but not
    // from the fill.
    const bool bordered = qGray(image.pixel(11, 150)) < 100;
    EXPECT_EQ(bordered, style != 5) << style;
  }
}

TEST_F(TableCharts, FourEqualSlicesStartAtTheQuarters) {
  const CRect square(0, 0, 1000, 1000);
  // Angles are tenths of a degree, clockwise from straight up; a negative one counts backwards, so
  // -900 lands where 2700 does. The last argument moves the point outwards: 30 gives 20 units,
  // hence y = -20.
  EXPECT_EQ(CPieChart::PointOnEllipse(square, 0, 0), CPoint(500, 0));
  // The label point is the editor's point at a clock angle; its factor for a tenth of a degree is a hair above
  // pi / 1800, so at 180 and 270 degrees the truncation takes a unit off.
  EXPECT_EQ(CPieChart::PointOnEllipse(square, 900, 0), CPoint(1000, 500));
  EXPECT_EQ(CPieChart::PointOnEllipse(square, 1800, 0), CPoint(499, 1000));
  EXPECT_EQ(CPieChart::PointOnEllipse(square, 2700, 0), CPoint(0, 499));
  EXPECT_EQ(CPieChart::PointOnEllipse(square, -900, 0), CPoint(0, 499));
  EXPECT_EQ(CPieChart::PointOnEllipse(square, 0, 30), CPoint(500, -20));  // two thirds of the distance outside

  CPieChart pie(&view, 0, 0, 1000, 1000, nullptr);
  for (int i = 0; i < 4; ++i) pie.AddSlice(&view, "#")->m_value = 5;
  // Each value is 5 of 20, so each sweep is 3600 * 5 / 20 = 900. That sweep is what LabelText
  // receives next, and 900 of 3600 is the 25% it prints.
  EXPECT_EQ(pie.Sweeps(), (std::vector<int>{900, 900, 900, 900}));
  pie.m_labelMode = CPieChart::kPercent;
  EXPECT_EQ(pie.LabelText(pie.m_slices[0], 900), "25%");
  pie.m_labelMode = CPieChart::kValueAndPercent;
  EXPECT_EQ(pie.LabelText(pie.m_slices[0], 900), "5(25%)");
  pie.m_labelMode = CPieChart::kValue;
  EXPECT_EQ(pie.LabelText(pie.m_slices[0], 900), "5");
}

TEST_F(TableCharts, PieKeepsItselfSquareAndSizesItsLabels) {
  CPieChart pie(&view, 0, 0, 1200, 800, nullptr);
  pie.OnRectChanged(&view, 0, 0, 100, 100);
  // The width decides: a frame of 1200 by 800 becomes 1200 by 1200.
  EXPECT_EQ(pie.GetRect(), CRect(0, 0, 1200, 1200));
  EXPECT_EQ(pie.LabelHeight(), 37);
  CPieChart small(&view, 0, 0, 240, 240, nullptr);
  // Label height does not shrink in proportion. A fifth of the size would give about 7, yet the
  // small pie still gets 30.
  EXPECT_EQ(small.LabelHeight(), 30);
  CPieChart empty(&view, 0, 0, 100, 100, nullptr);
  empty.AddSlice(&view, "#");
  EXPECT_EQ(empty.Sweeps(), std::vector<int>{0});  // values summing to 0 give no wedge
}

TEST_F(TableCharts, SlicesFollowTheirCellsAndStartTheColoursAgain) {
  auto grid = Grid(1, 2);
  CTableFrame* table = grid.get();
  table->SetObjName("Data");
  // The page takes over the table here; the plain pointer saved above stays usable because the
  // object itself does not move.
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  table->GetCell(0, 0)->SetTextKeepAttrib(&view, test::CellForm("30"));
  CPieChart pie(&view, 0, 0, 500, 500, nullptr);
  CPieCell* slice = pie.AddSlice(&view, "sheet1@Data@A1");
  EXPECT_DOUBLE_EQ(slice->m_value, 30.0);
  table->GetCell(0, 0)->SetTextKeepAttrib(&view, test::CellForm("45"));
  // A refresh acts on the cell it is told about. A1 already holds 45, but naming its neighbour
  // returns false and leaves the slice at 30. This pie is not on a page, so the test has to call
  // the refresh itself.
  EXPECT_FALSE(pie.RefreshData(&view, table->GetCell(0, 1)));
  EXPECT_DOUBLE_EQ(slice->m_value, 30.0);
  EXPECT_TRUE(pie.RefreshData(&view, table->GetCell(0, 0)));
  EXPECT_DOUBLE_EQ(slice->m_value, 45.0);
  for (int i = 1; i < 24; ++i) pie.AddSlice(&view, "#");
  // The loop brings the pie to 24 slices. Index 22 has the last colour and index 23 starts again
  // with the first, so the cycle is 23 long.
  EXPECT_EQ(pie.m_slices[23]->m_color, SeriesColor(0));
  EXPECT_EQ(pie.m_slices[22]->m_color, static_cast<COLORREF>(0xC0C0C0));
}

TEST_F(TableCharts, PieStorageKeepsTheSecondStartAngle) {
  CPieChart pie(&view, 0, 0, 500, 500, nullptr);
  pie.AddSlice(&view, "#")->m_value = 2.5;
  pie.m_startAngle = 450;
  const std::string bytes = Store(pie);
  auto loaded = Load<CPieChart>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Store(*loaded), bytes);
  EXPECT_EQ(loaded->m_slices[0]->GetParent(), loaded.get());
  EXPECT_DOUBLE_EQ(loaded->m_slices[0]->m_value, 2.5);
  // Schema 2000, the first copy of the start angle changed: the second is kept; no wrap part.
  std::string old = WithSchema(bytes, 2000).substr(0, bytes.size() - 18);
  // 6 + 9 + 24 = 39: six bytes before the class name, its nine letters, then 24 bytes ahead of the
  // first angle. A field added before the angle shifts this offset.
  const size_t angles = 6 + std::string("CPieChart").size() + 24;
  // 450 is 0x01C2, so replacing its low byte turns the first copy into 0x0110, or 272. A reader
  // that used that copy would fail the check for 450.
  old[angles] = 0x10;
  auto oldPie = Load<CPieChart>(old);
  ASSERT_NE(oldPie, nullptr);
  EXPECT_EQ(oldPie->m_startAngle, 450);
  EXPECT_EQ(oldPie->m_labelMode, 3);
  // Forty bytes end just after the low byte of the first angle, so loading runs out in the middle
  // of a field and must throw.
  EXPECT_THROW(Load<CPieChart>(bytes.substr(0, 40)), platform::ArchiveError);
}

TEST_F(TableCharts, PiePaintsEachSliceInItsColour) {
  CPieChart pie(&view, 100, 100, 500, 500, nullptr);
  pie.m_labelMode = CPieChart::kNoLabels;
  pie.AddSlice(&view, "#")->m_value = 1;
  pie.AddSlice(&view, "#")->m_value = 3;
  const QImage image = Paint(pie, 600, 600);
  // The first slice covers the first quarter clockwise from straight up, the second the other three.
  EXPECT_EQ(image.pixel(380, 220), Rgb(SeriesColor(0)));
  EXPECT_EQ(image.pixel(220, 220), Rgb(SeriesColor(1)));
  EXPECT_EQ(image.pixel(380, 380), Rgb(SeriesColor(1)));
  EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
}

// Values whose total overflows, and any stored start angle, give a pie that draws without an undefined angle.
TEST_F(TableCharts, PieWithExtremeValuesAndAnglesStillDraws) {
  CPieChart pie(&view, 100, 100, 500, 500, nullptr);
  pie.m_labelMode = CPieChart::kNoLabels;
  pie.AddSlice(&view, "#")->m_value = 1e308;
  pie.AddSlice(&view, "#")->m_value = 1e308;
  // The sum of two 1e308 values is infinite, as a double ends near 1.8e308. With the second
  // negated the sum is 0 instead. Both totals must give empty sweeps, since neither can be divided
  // by.
  EXPECT_EQ(pie.Sweeps(), (std::vector<int>{0, 0}));
  pie.m_slices[1]->m_value = -1e308;
  EXPECT_EQ(pie.Sweeps(), (std::vector<int>{0, 0}));
  const CRect rect(0, 0, 200, 200);
  // The smallest int cannot be negated as an int, so the expected angle is worked out in 64 bits:
  // 2147483648 % 3600 is 848, giving -848.
  EXPECT_EQ(CPieChart::PointOnEllipse(rect, std::numeric_limits<int>::min(), 0),
            CPieChart::PointOnEllipse(rect, static_cast<int>(-(2147483648LL % 3600)), 0));
  // Adding a sweep of 1800 to the largest int would overflow, so painting has to bring the start
  // angle into range first.
  pie.m_startAngle = std::numeric_limits<int>::max();
  pie.m_slices[1]->m_value = 1;
  pie.m_slices[0]->m_value = 1;
  const QImage image = Paint(pie, 600, 600);
  EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
}

TEST_F(TableCharts, PieSheetChoosesTheLabels) {
  CPieChart pie(&view, 0, 0, 500, 500, nullptr);
  // The responder stands in for the user: it gets the sheet, picks the button for no labels and
  // answers OK, which is what makes the choice reach the pie.
  SheetResponder previous = SetSheetResponder([](CCellProSheet& sheet) {
    auto* none = sheet.PageWidget(0)->findChild<QRadioButton*>("mode0");
    EXPECT_FALSE(none->isChecked());
    none->setChecked(true);
    return CCellProSheet::kOk;
  });
  pie.ShowPropertySheet(&view);
  // Put back the earlier responder, as this setting outlasts the test.
  SetSheetResponder(previous);
  EXPECT_EQ(pie.m_labelMode, CPieChart::kNoLabels);
}

TEST_F(TableCharts, ChartOnAPageFollowsTheCellItShows) {
  auto grid = Grid(1, 2);
  CTableFrame* table = grid.get();
  table->SetObjName("Data");
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  table->GetCell(0, 0)->SetTextKeepAttrib(&view, test::CellForm("10"));
  auto* chart = new CTableChart(&view, 0, 400, 1000, 950, nullptr);
  auto* axis = new CAxis(nullptr, CRect(50, 150, 750, 500), chart);
  axis->SetValue(&view, 0, "sheet1@Data@A1", 0);
  chart->AddPart(axis);
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, chart, false));
  ASSERT_DOUBLE_EQ(axis->GetValue(0, 0)->GetNumberValue(), 10.0);
  table->GetCell(0, 0)->SetTextKeepAttrib(&view, test::CellForm("25"));
  // No refresh is called here: changing the cell's text is enough to update a chart that is on the
  // page.
  EXPECT_DOUBLE_EQ(axis->GetValue(0, 0)->GetNumberValue(), 25.0);
}

TEST_F(TableCharts, TypingIntoAnActiveChartMakesATextPartAndKeysMoveOrRemoveParts) {
  auto* chart = new CTableChart(&view, 100, 100, 1100, 650, nullptr);
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, chart, false));
  view.SelectObj(chart, false);
  chart->InsertText(&view, test::CellForm("x"), 1, 0);  // inactive: nothing
  EXPECT_EQ(chart->GetChildCount(), 0);
  chart->OnLButtonDblClk(&view, 0, 200, 200);
  ASSERT_TRUE(chart->IsActive());
  chart->InsertText(&view, test::CellForm("note"), 1, 0);
  ASSERT_EQ(chart->GetChildCount(), 1);
  auto* frame = dynamic_cast<CTextFrame*>(chart->Children()[0]);
  ASSERT_NE(frame, nullptr);
  // Part rectangles are relative to the chart, so the new text part starts at (0, 0) although the
  // chart is at (100, 100).
  EXPECT_EQ(frame->GetRect(), CRect(0, 0, 300, 80));
  EXPECT_EQ(RowText(*frame, 0), "note");
  // End editing inside the part, so that the keys below act on the part as a whole.
  frame->SetActive(&view, false);
  // Arrows move the chosen part by the move step, one undo step each.
  chart->OnKeyDown(&view, 39, 1, 0);
  EXPECT_EQ(frame->GetLeft(), 2);
  view.UndoManager().Undo();
  EXPECT_EQ(frame->GetLeft(), 0);
  // A press chooses the part; Delete removes it and undo brings it back.
  chart->OnLButtonDown(&view, 0, 100 + 50, 100 + 40);
  ASSERT_EQ(chart->SubSelection().size(), 1u);
  chart->OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(chart->GetChildCount(), 0);
  view.UndoManager().Undo();
  ASSERT_EQ(chart->GetChildCount(), 1);
  // Undo must restore the same object and not a copy, because frame is used for the rest of the
  // test.
  EXPECT_EQ(chart->Children()[0], frame);
  // Character attributes reach the chosen part, one undo step each.
  EXPECT_EQ(chart->GetWeight(), 400);
  chart->OnLButtonDown(&view, 0, 100 + 50, 100 + 40);
  chart->SetWeight(&view, 700);
  EXPECT_EQ(frame->GetWeight(), 700);
  EXPECT_EQ(chart->GetWeight(), 700);
  view.UndoManager().Undo();
  EXPECT_EQ(frame->GetWeight(), 400);
  // So do strike-through, raise, effect, shading, spacing, scaling and the paragraph's indent.
  chart->OnLButtonDown(&view, 0, 100 + 50, 100 + 40);
  // Kept so that the undo check does not depend on what indent a new part starts with.
  const int indent = frame->GetFirstLineIndent();
  chart->SetDeleteLine(&view, 1);
  chart->SetSenType(&view, 1);
  chart->SetTextEffect(&view, 4);
  chart->SetSenGroundColor(&view, 0xC0C0C0);
  chart->SetCharMargin(&view, 12);
  chart->SetAspectX(&view, 150);
  chart->SetFirstLineIndent(&view, 40);
  EXPECT_EQ(frame->GetDeleteLine(), 1);
  EXPECT_EQ(frame->GetSenType(), 1);
  EXPECT_EQ(frame->GetTextEffect(), 4);
  EXPECT_EQ(frame->GetSenGroundColor(), 0xC0C0C0u);
  EXPECT_EQ(frame->GetCharMargin(), 12);
  EXPECT_EQ(frame->GetAspectX(), 150);
  EXPECT_EQ(frame->GetFirstLineIndent(), 40);
  EXPECT_EQ(chart->GetDeleteLine(), 1);
  EXPECT_EQ(chart->GetAspectX(), 150);
  // One undo for each of the seven setters above; adding a setter means raising this count.
  for (int i = 0; i < 7; ++i) view.UndoManager().Undo();
  EXPECT_EQ(frame->GetDeleteLine(), 0);
  EXPECT_EQ(frame->GetAspectX(), 100);
  EXPECT_EQ(frame->GetFirstLineIndent(), indent);
  // With nothing chosen the chart answers as any object does.
  chart->UpdateSelection(&view);
  EXPECT_EQ(chart->GetAspectX(), 100);
  EXPECT_EQ(chart->GetSenGroundColor(), 0xFFFFFFu);
}

TEST_F(TableCharts, ChartSheetIsTheObjectSheetUnlessProtected) {
  auto* chart = new CTableChart(&view, 100, 100, 1100, 650, nullptr);
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, chart, false));
  std::vector<std::string> captions;
  SheetResponder previous = SetSheetResponder([&captions](CCellProSheet& sheet) {
    captions.push_back(sheet.Caption());
    // Cancel closes the sheet without applying anything, so just the caption matters.
    return CCellProSheet::kCancel;
  });
  chart->ShowPropertySheet(&view);
  doc.SetProtectionType(2);
  chart->ShowPropertySheet(&view);
  // The responder refers to the local captions list, so it must be replaced before the test
  // returns.
  SetSheetResponder(previous);
  // Two calls but one caption: under protection type 2 the second call opens no sheet.
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(platform::Cp936ToUtf8(captions[0]), "图表框属性");
}

}  // namespace
}  // namespace pellon
