/*
 * Exercises a chart axis from its data to its painted pixels. Values are added to series, either
 * as fixed numbers or bound to a table cell; CalcScale then works out the scale, the labels and
 * the bar rectangles, and Draw paints them. That order matters, because the layout checks read
 * positions that CalcScale has set. Other tests compare the stored bytes, load and clone the axis,
 * and change it through its property sheet with a scripted answer in place of the dialog.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <cstring>
#include <memory>
#include <string>

#include "editor/drawing/Rectangle.h"
#include "editor/tables/ChartAxis.h"
#include "platform/archive/Archive.h"
#include "editor/ui/PropertySheets.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

// An axis 100 mm wide and 50 mm high, beside a named table of numbers on the first page.
class ChartAxis : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(2, 3);
    table = grid.get();
    table->SetObjName("Data");
    // The page receives the released grid, so the table pointer kept above is only borrowed.
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    // The nesting state belongs to the cell class, not to one object, so it is set again before
    // each test to keep an earlier test from affecting this one.
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  void Type(int row, int column, const std::string& text) {
    table->GetCell(row, column)->SetTextKeepAttrib(&view, test::CellForm(text));
  }
  static std::string Store(CAxis& axis) {
    platform::Archive ar = platform::Archive::Storing();
    ar.WriteObject(&axis);
    return ar.TakeBytes();
  }
  static std::unique_ptr<CAxis> Load(const std::string& bytes) {
    platform::Archive ar = platform::Archive::Loading(bytes);
    return ar.ReadOwnedObject<CAxis>();
  }

  CTableFrame* table = nullptr;
  CAxis axis{nullptr, CRect(0, 0, 1000, 500), nullptr};
};

TEST_F(ChartAxis, ValuesKeepTheirNumberOrFollowTheirCell) {
  Type(0, 0, "42");
  // The "#" reference marks a value bound to no cell, which keeps the number passed in. With a
  // real reference the number passed is replaced by the cell's: below, 0.0 becomes 42.
  axis.SetValue(&view, 0, "#", 7.5);
  axis.SetValue(&view, 0, "sheet1@Data@A1", 0.0);
  ASSERT_EQ(axis.GetSeriesCount(), 1);
  EXPECT_DOUBLE_EQ(axis.GetValue(0, 0)->GetNumberValue(), 7.5);
  EXPECT_DOUBLE_EQ(axis.GetValue(0, 1)->GetNumberValue(), 42.0);
  EXPECT_EQ(axis.GetValue(0, 1)->GetParent(), &axis);

  Type(0, 0, "50");
  // The result tells whether some value is bound to the changed cell.
  EXPECT_TRUE(axis.RefreshData(&view, table->GetCell(0, 0)));
  EXPECT_DOUBLE_EQ(axis.GetValue(0, 1)->GetNumberValue(), 50.0);
  EXPECT_DOUBLE_EQ(axis.GetValue(0, 0)->GetNumberValue(), 7.5);
  EXPECT_FALSE(axis.RefreshData(&view, table->GetCell(1, 1)));  // no value comes from that cell
}

TEST_F(ChartAxis, AFarSeriesIndexAppendsOneNewSeriesColouredByTheIndex) {
  axis.SetValue(&view, 0, "#", 1);
  axis.SetValue(&view, 1, "#", 2);
  // Only two series exist, so index 5 creates the series at position 2, yet its colour is still
  // taken from index 5.
  axis.SetValue(&view, 5, "#", 3);
  ASSERT_EQ(axis.GetSeriesCount(), 3);
  EXPECT_EQ(axis.GetValue(2, 0)->GetFillColor(), static_cast<COLORREF>(0xC080FF));
  EXPECT_EQ(axis.GetValue(2, 0)->GetFillColor(), SeriesColor(5));
  EXPECT_EQ(axis.GetValue(0, 0)->GetFillColor(), static_cast<COLORREF>(0xFF8000));
  // The colours repeat: index 23 comes back to the colour of index 0.
  EXPECT_EQ(SeriesColor(23), SeriesColor(0));
  EXPECT_EQ(axis.CreateValue(&view, 7, 0, "#", 1), nullptr);
  axis.m_chartType = 9;
  // With an unknown chart type CreateValue returns null, and the series must stay as it was rather
  // than gain a null entry.
  axis.SetValue(&view, 0, "#", 4);
  EXPECT_EQ(axis.GetCategoryCount(), 1);  // no value made for an unknown chart type
}

TEST_F(ChartAxis, LineAndScatterSeriesTakeMarkStylesInTurn) {
  for (int type : {5, 6}) {
    for (int series = 0; series < 10; ++series) {
      // The caller owns what CreateValue returns; it is not added to the axis.
      std::unique_ptr<CDataRectangle> value(axis.CreateValue(&view, type, series, "#", 1));
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->m_markerKind, series % 5) << type << " " << series;
    }
  }
}

TEST_F(ChartAxis, ScaleOfZeroFiftyAndHundred) {
  for (double v : {0.0, 50.0, 100.0}) axis.SetValue(&view, 0, "#", v);
  axis.m_categoryLabels = "a|b|c|";
  // Every label ends with '|', the last one included, so this text holds three labels.
  axis.CalcScale(&view);
  EXPECT_DOUBLE_EQ(axis.m_scaleMin, 0.0);
  EXPECT_DOUBLE_EQ(axis.m_scaleMax, 100.0);
  EXPECT_DOUBLE_EQ(axis.m_scaleStep, 20.0);
  // From 0 to 100 in steps of 20 gives five intervals, and one label more than that, six.
  EXPECT_EQ(axis.ScaleIntervals(), 5);
  EXPECT_EQ(axis.m_scaleLabels, "0|20|40|60|80|100|");
  const int y = axis.m_plotY;
  ASSERT_GT(y, 300);
  ASSERT_LT(y, 480);
  EXPECT_EQ(axis.GetValue(0, 2)->GetTop(), 0);
  // Half the scale is half the plot height, in whole units: with m_plotY at 401 the top would be
  // 401 - 200 = 201. Writing it as y - y / 2 keeps the rounding the same for odd heights.
  EXPECT_EQ(axis.GetValue(0, 1)->GetTop(), y - y / 2);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(axis.GetValue(0, j)->GetBottom(), y - 1);
  // Bars of one series stand one bar width into their slots.
  const int slot = (1000 - axis.m_plotX) / 3;
  // A slot is shared by the bars of one category plus a gap of one bar on either side, hence
  // thirds for a single series. Were m_plotX 100, the slot would be 300 and the bar 100, and the
  // second bar would start at 300 + 100 + 100 = 500.
  const int bar = slot / 3;
  EXPECT_EQ(axis.GetValue(0, 1)->GetLeft(), slot + axis.m_plotX + bar);
  EXPECT_EQ(axis.GetValue(0, 1)->GetRect().Width(), bar);
}

// A flat series (every value the same) gets a scale that ends at the first step past its values: the steps are
// counted from the scale's ends, not from the rounding error their sums carry.
TEST_F(ChartAxis, AFlatSeriesGetsNoExtraScaleStep) {
  const struct {
    double value;
    const char* labels;
  } cases[] = {
      {5.0, "4.8|5|5.2|5.4|5.6|5.8|6|"},
      {100.0, "99.8|100|100.2|100.4|100.6|100.8|101|"},
      {-4.0, "-4|-3.8|-3.6|-3.4|-3.2|-3|-2.8|"},
      {36.5, "36.4|36.6|36.8|37|37.2|37.4|37.6|"},
      {1.0, "0.8|1|1.2|1.4|1.6|1.8|2|"},
  };
  for (const auto& c : cases) {
    // SetValue appends, so each case needs an axis of its own; values from the case before would
    // make the series no longer flat.
    CAxis flat(nullptr, CRect(0, 0, 1000, 500), nullptr);
    for (int j = 0; j < 3; ++j) flat.SetValue(&view, 0, "#", c.value);
    flat.CalcScale(&view);
    EXPECT_EQ(flat.m_scaleLabels, c.labels) << c.value;
    // Six steps carry seven labels. Fractions such as 0.2 have no exact binary form, so adding the
    // step until the end is reached could give one label too many.
    EXPECT_EQ(flat.ScaleIntervals(), 6) << c.value;
  }
}

TEST_F(ChartAxis, NegativeValuesHangFromTheZeroLine) {
  for (double v : {-50.0, 100.0}) axis.SetValue(&view, 0, "#", v);
  axis.CalcScale(&view);
  ASSERT_LT(axis.m_scaleMin, 0.0);
  // Bar rectangles are not normalized: the bottom edge stays on the zero line and the top edge
  // marks the value, so for a negative value the top is the larger number. Code that reads a bar's
  // height must allow for this.
  const CDataRectangle* negative = axis.GetValue(0, 0);
  const CDataRectangle* positive = axis.GetValue(0, 1);
  EXPECT_EQ(negative->GetBottom(), positive->GetBottom());  // the zero line
  EXPECT_GT(negative->GetTop(), negative->GetBottom());      // below that line
  EXPECT_LT(positive->GetTop(), positive->GetBottom());
}

// Values at the ends of what a number holds, or a stored value that is no number, give a scale and bars that
// stay inside the axis.
TEST_F(ChartAxis, ExtremeValuesKeepTheirBarsInsideTheAxis) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The span from -1e308 to 1e308 is too large for a double and overflows to infinity, and
  // comparisons with NaN are false. Converting either to an int coordinate is undefined in C++, so
  // such values must be caught before the bars are placed.
  const std::vector<std::vector<double>> cases = {{1e308, -1e308}, {nan, 5.0}, {1e308, 1e308, -1e308}, {-1e308, nan}};
  for (const auto& values : cases) {
    CAxis extreme{nullptr, CRect(0, 0, 1000, 500), nullptr};
    for (double v : values) extreme.SetValue(&view, 0, "#", v);
    extreme.CalcScale(&view);
    for (size_t j = 0; j < values.size(); ++j) {
      const CDataRectangle* bar = extreme.GetValue(0, static_cast<int>(j));
      ASSERT_NE(bar, nullptr);
      // Both edges are checked against both limits because a negative bar has its edges swapped.
      for (int edge : {bar->GetTop(), bar->GetBottom()}) {
        EXPECT_GE(edge, 0) << values[j];
        EXPECT_LE(edge, 500) << values[j];
      }
    }
  }
}

TEST_F(ChartAxis, WideCategoryLabelsTurnAndWideningTheAxisTurnsThemBack) {
  for (int j = 0; j < 4; ++j) axis.SetValue(&view, 0, "#", j + 1);
  axis.m_categoryLabels = "January total|February total|March total|April total|";
  // Four labels on an axis 500 wide have at most 125 units each, too little for these texts; at
  // 6000 they have up to 1500.
  axis.SetRectRaw(0, 0, 500, 500);
  axis.CalcScale(&view);
  // The angle is in tenths of a degree, as in a LOGFONT, so -200 is a tilt of 20 degrees.
  EXPECT_EQ(axis.m_categoryAngle, -200);
  axis.SetRectRaw(0, 0, 6000, 500);
  axis.CalcScale(&view);
  EXPECT_EQ(axis.m_categoryAngle, 0);
}

TEST_F(ChartAxis, LabelFontsShrinkOnSmallAxes) {
  view.m_zoom = 100;
  view.m_dpiX = view.m_dpiY = 254;  // one pixel per 0.1 mm
  // Below the reference size of 350 the font shrinks with the axis: 200 * 375 / 350 is 214, and a
  // tenth of that is 21 pixels. From 350 upward the height stays at the full 37.
  EXPECT_EQ(axis.LabelFontHeight(&view, 370, 200, 350), 200 * 375 / 350 / 10);
  EXPECT_EQ(axis.LabelFontHeight(&view, 370, 350, 350), 37);
  EXPECT_EQ(axis.LabelFontHeight(&view, 370, 900, 350), 37);
  const platform::LogFont font = CAxis::MakeLabelFont(20, "Arial", -200);
  // In a LOGFONT a negative height means the height of the characters themselves, without the
  // internal leading.
  EXPECT_EQ(font.height, -20);
  EXPECT_EQ(font.width, 10);
  EXPECT_EQ(font.escapement, -200);
  EXPECT_EQ(font.charSet, 1);
  // The character set follows the face name: Arial gets the default set, 1, while the axis's own
  // default face gets 134, the GB2312 set.
  EXPECT_EQ(CAxis::MakeLabelFont(20, axis.m_scaleFontFace, 0).charSet, 134);
}

TEST_F(ChartAxis, StoredBytesOfAnEmptyAxis) {
  std::string expected;
  // Integers are stored low byte first, so 2001, which is 0x07D1, becomes D1 07.
  auto i16 = [&](int v) { expected.append({static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}); };
  auto i32 = [&](std::int64_t v) {
    for (int k = 0; k < 4; ++k) expected.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  };
  auto f64 = [&](double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);
    expected.append(raw, 8);
  };
  // A single length byte comes before the characters, which is enough for the short texts used
  // here.
  auto text = [&](const std::string& s) {
    expected.push_back(static_cast<char>(s.size()));
    expected += s;
  };
  // A class seen for the first time is written as the tag 0xFFFF, its schema number, the length of
  // its name and the name.
  i16(0xFFFF), i16(2001), i16(5), expected += "CAxis";
  i32(0), i32(0), i32(1000), i32(500), i32(0), i32(0);  // rectangle, lock, no-print
  i16(0), i16(0);                                        // children, series
  i32(1), text(""), text("");                            // chart type, labels
  f64(0.0), f64(0.0), f64(1.0);                          // scale
  i32(0), i32(0);                                        // label angles
  i32(0xC0C0C0), i32(0x808080), i32(0x808080);
  i32(0), i32(0), i32(1);                    // plot origin, grid mode
  i32(370), i32(370), i32(370);
  for (int k = 0; k < 3; ++k) text("\xCB\xCE\xCC\xE5");  // 宋体
  i32(0), i32(0), i32(0);
  // These 2 + 4 * 4 = 18 bytes close the record and are what schema 2000 lacks. A new field or a
  // changed order alters the stored format and must come with a new schema number.
  i16(0), i32(25), i32(0), i32(25), i32(0);  // wrap type and margins
  EXPECT_EQ(Store(axis), expected);
}

TEST_F(ChartAxis, StoredAndLoadedAxisKeepsEverythingAndParentsItsValues) {
  axis.SetValue(&view, 0, "#", 3);
  axis.SetValue(&view, 0, "sheet1@Data@B1", 0);
  axis.SetValue(&view, 1, "#", 9);
  axis.m_categoryLabels = "x|y|";
  axis.m_gridMode = 3;
  axis.m_wallColor = 0x123456;
  axis.m_valueFontFace = "Arial";
  axis.m_reserved[1] = 77;
  axis.SetWrapType(2);
  // Gives the scale, labels and plot origin values other than their defaults, so a field dropped
  // while storing or loading shows up in the comparison.
  axis.CalcScale(&view);
  const std::string bytes = Store(axis);
  std::unique_ptr<CAxis> loaded = Load(bytes);
  ASSERT_NE(loaded, nullptr);
  // Storing the loaded axis again compares the whole record at once, including fields with no
  // check of their own, such as the reserved one.
  EXPECT_EQ(Store(*loaded), bytes);
  ASSERT_EQ(loaded->GetSeriesCount(), 2);
  EXPECT_EQ(loaded->GetValue(0, 1)->m_cellRef, "sheet1@Data@B1");
  EXPECT_EQ(loaded->GetValue(1, 0)->GetParent(), loaded.get());
  EXPECT_EQ(loaded->m_scaleLabels, axis.m_scaleLabels);

  std::unique_ptr<CBasicObj> copy(axis.Clone());
  EXPECT_EQ(Store(*static_cast<CAxis*>(copy.get())), bytes);
  // The copied values must point to the copy. If they kept the source as parent, they would be
  // left with a dangling pointer once it is destroyed.
  EXPECT_EQ(static_cast<CAxis*>(copy.get())->GetValue(0, 0)->GetParent(), copy.get());
}

TEST_F(ChartAxis, SchemaTwoThousandHasNoWrapPartAndOtherSchemasReadNothing) {
  axis.SetValue(&view, 0, "#", 3);
  std::string bytes = Store(axis);
  // Schema 2000: the same record without the 18 bytes of the wrap part.
  bytes[2] = static_cast<char>(2000 & 0xFF);
  // The schema follows the two tag bytes, low byte first: 2000 is 0x07D0, so D0 goes to byte 2 and
  // 07 to byte 3.
  bytes[3] = static_cast<char>(2000 >> 8);
  std::string old = bytes.substr(0, bytes.size() - 18);
  std::unique_ptr<CAxis> loaded = Load(old);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetSeriesCount(), 1);
  // With no wrap part to read, the wrap type keeps its default of 0.
  EXPECT_EQ(loaded->GetWrapType(), 0);
  // A damaged record (cut in the middle) is refused with an archive error, not a crash.
  EXPECT_THROW(Load(bytes.substr(0, bytes.size() / 2)), platform::ArchiveError);
}

TEST_F(ChartAxis, FlatChartPaintsItsWallAndBarsAtTheirPlaces) {
  view.m_zoom = 100;
  view.m_dpiX = view.m_dpiY = 254;  // one pixel per 0.1 mm
  for (double v : {40.0, 100.0}) axis.SetValue(&view, 0, "#", v);
  axis.m_categoryLabels = "a|b|";
  // The grid is off so that no grid line can cross the pixels sampled below.
  axis.m_gridMode = 0;
  axis.CalcScale(&view);
  QImage image(1100, 600, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  {
    platform::DeviceContext dc(image);
    axis.Draw(&view, &dc);
  }
  const CRect bar = axis.GetValue(0, 1)->GetRect();
  const QRgb barColor = image.pixel((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  EXPECT_EQ(barColor, qRgb(0x00, 0x80, 0xFF));  // series colour 0xFF8000 is blue 0xFF, green 0x80, red 0
  // Between the bars, inside the plot area: the wall colour.
  const CRect first = axis.GetValue(0, 0)->GetRect();
  // Five pixels right of the first bar and ten above the base line, a point that lies in the gap
  // between the two bars.
  EXPECT_EQ(image.pixel(first.right + 5, axis.m_plotY - 10), qRgb(0xC0, 0xC0, 0xC0));
}

TEST_F(ChartAxis, PropertySheetSetsLabelsGridAndValueLabels) {
  axis.SetValue(&view, 0, "#", 1);
  axis.SetValue(&view, 0, "#", 2);
  axis.CalcScale(&view);
  const std::string scale = axis.m_scaleLabels;
  // The responder plays the user: it fills in the page and returns OK, so no window waits for
  // input.
  SheetResponder previous = SetSheetResponder([](CCellProSheet& sheet) {
    QWidget* page = sheet.PageWidget(0);
    page->findChild<QLineEdit*>("xScale")->setText("Mon|Tue");
    page->findChild<QLineEdit*>("yScale")->setText("");
    page->findChild<QCheckBox*>("showGrid")->setChecked(false);
    page->findChild<QCheckBox*>("showLabels")->setChecked(false);
    return CCellProSheet::kOk;
  });
  axis.ShowPropertySheet(&view);
  // The sheet's text had no closing '|', so one is added to keep the label format; an empty text
  // stays empty.
  EXPECT_EQ(axis.m_categoryLabels, "Mon|Tue|");
  EXPECT_EQ(axis.m_scaleLabels, "");
  EXPECT_EQ(axis.m_gridMode, 0);
  EXPECT_EQ(axis.GetShowValueLabels(), 0);
  // A protected document shows no sheet.
  doc.SetProtectionType(1);
  axis.m_gridMode = 1;
  // If the sheet did open, the responder would clear the grid box and the mode would fall to 0, so
  // a mode still at 1 shows it was not run.
  axis.ShowPropertySheet(&view);
  EXPECT_EQ(axis.m_gridMode, 1);
  // The responder is shared beyond this test, so the previous one is put back for later tests.
  SetSheetResponder(previous);
  // Shows that the scale had labels before the sheet, so the empty text found above came from the
  // sheet.
  EXPECT_NE(scale, "");
}

}  // namespace
}  // namespace pellon
