/*
 * Runs the cell number formats against a small in-memory cell and checks the text, font colour and
 * alignment they leave in it. ApplyFormat takes the cell's text, or the format's own value text
 * when the cell has a formula, and writes back through the NumberFormatCell interface, so the
 * tests preset the public fields of TestCell and read them afterwards. Later tests send formats
 * through Store and Load to pin the archive bytes, then check Clone and IsDifferent. Expected
 * texts are written in UTF-8 and pass through Ansi before the comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/CellNumberFormat.h"
#include "editor/model/ChineseNumerals.h"
#include "platform/archive/Archive.h"

namespace pellon {
namespace {

// A table cell as the formats see it: its text, formula, font colour and alignment, and how many rows the text
// takes (the table lays the cell out; here the test says how wide the cell is).
class TestCell : public NumberFormatCell {
 public:
  explicit TestCell(std::string text, std::size_t charactersPerRow = 40)
      : text_(std::move(text)), perRow_(charactersPerRow) {}
  std::string GetText() const override { return text_; }
  std::string GetFormula() const override { return formula_; }
  // The view argument is ignored by this class, which is why the tests can pass nullptr for it.
  void SetCellText(CEditView*, const std::string& text) override { text_ = text; }
  COLORREF GetFontColor() const override { return color_; }
  void SetFontColor(CEditView*, COLORREF color) override { color_ = color; }
  // Rounds up: 14 bytes at 4 per row give (14 + 3) / 4 = 4 rows, and an empty text gives 0. It
  // counts bytes, so a double-byte character counts as two, and perRow_ must not be 0.
  int GetTextRowCount() const override { return static_cast<int>((text_.size() + perRow_ - 1) / perRow_); }
  void SetAlignment(CEditView*, int alignment) override { alignment_ = alignment; }
  void InsertTextAtHead(CEditView*, const std::string& text) override { text_ = text + text_; }
  void InsertTextAtTail(CEditView*, const std::string& text) override { text_ += text; }

  std::string text_;
  std::string formula_;
  COLORREF color_ = 0;
  // No format in these tests sets -1, so finding it afterwards means SetAlignment was not called.
  int alignment_ = -1;
  std::size_t perRow_;
};

struct Case {
  std::shared_ptr<CCell_Attrib> format;
  std::string input;
  // Often chosen to differ from colorAfter, so that a format which forgets to set the colour
  // fails. As a COLORREF, 255 is pure red and 0 is black.
  COLORREF colorBefore;
  bool applied;
  std::string shown;  // UTF-8
  COLORREF colorAfter;
  int alignment;
};

// The amount cases cover negative styles 0 to 3: minus sign, minus sign in red, parentheses,
// parentheses in red. Styles 0 and 2 also reset a red cell to black, while style 6 leaves the
// colour alone. A precision of -1 keeps the decimals the value has. Currency 0 is refused by the
// money format, but the accountant format accepts it, shows no symbol and aligns with 2 instead of
// 4. A refused input must leave text, colour and alignment untouched.
TEST(CellNumberFormat, FormatsATableOfValues) {
  const Case cases[] = {
      {std::make_shared<CAttrib_Amount>(true, 2, 3), "-1234.5", 0, true, "(-1,234.50)", 255, 2},
      {std::make_shared<CAttrib_Amount>(true, 2, 3), "1234.5", 255, true, "1,234.50", 0, 2},
      {std::make_shared<CAttrib_Amount>(true, -1, 0), "1234.5678", 0, true, "1,234.5678", 0, 2},
      {std::make_shared<CAttrib_Amount>(false, 0, 0), "-5", 255, true, "-5", 0, 2},
      {std::make_shared<CAttrib_Amount>(false, 0, 1), "-5", 0, true, "-5", 255, 2},
      {std::make_shared<CAttrib_Amount>(false, 0, 2), "-5", 255, true, "(-5)", 0, 2},
      {std::make_shared<CAttrib_Amount>(false, 0, 3), "-5", 0, true, "(-5)", 255, 2},
      {std::make_shared<CAttrib_Amount>(false, 0, 6), "-5", 255, true, "-5", 255, 2},  // other styles: as formatted
      {std::make_shared<CAttrib_Amount>(false, 1, 0), "abc", 255, false, "abc", 255, -1},
      {std::make_shared<CAttrib_Amount>(false, 1, 0), "", 0, false, "", 0, -1},
      {std::make_shared<CAttrib_Money>(1, 2, 0), "8", 0, true, "￥8.00", 0, 2},
      {std::make_shared<CAttrib_Money>(2, 0, 1), "-1234", 0, true, "＄-1,234", 255, 2},
      {std::make_shared<CAttrib_Money>(0, 2, 0), "8", 0, false, "8", 0, -1},
      {std::make_shared<CAttrib_Money>(6, 2, 0), "8", 0, false, "8", 0, -1},
      {std::make_shared<CAttrib_Accountant>(3, 2), "8", 0, true, "US＄8.00", 0, 4},
      {std::make_shared<CAttrib_Accountant>(0, 2), "8", 0, true, "8.00", 0, 2},
      {std::make_shared<CAttrib_Accountant>(4, 0), "-12345", 255, true, "\\-12,345", 255, 4},
      {std::make_shared<CAttrib_Accountant>(6, 2), "8", 0, false, "8", 0, -1},
      {std::make_shared<CAttrib_Percent>(1), "0.125", 0, true, "12.5%", 0, 2},
      {std::make_shared<CAttrib_Percent>(-1), "0.125", 0, true, "12.5%", 0, 2},
      {std::make_shared<CAttrib_Percent>(0), "-0.5", 255, true, "-50%", 255, 2},
      {std::make_shared<CAttrib_Special>(0), "1005", 0, true, "壹仟零伍", 0, 0},
      {std::make_shared<CAttrib_Special>(1), "10", 0, true, "一十", 0, 0},
      {std::make_shared<CAttrib_Special>(2), "-10.5", 0, true, "负壹拾元零伍角整", 0, 0},
      {std::make_shared<CAttrib_Special>(2), "5.05", 0, true, "伍元零伍分", 0, 0},
      {std::make_shared<CAttrib_Special>(9), "-10.5", 0, true, "-10.5", 0, 0},
      {std::make_shared<CAttrib_Text>(), "12", 255, true, "12", 255, -1},
  };
  for (const Case& c : cases) {
    TestCell cell(c.input);
    cell.color_ = c.colorBefore;
    const std::string label = std::string(c.format->GetRuntimeClass()->name) + " " + c.input;
    EXPECT_EQ(c.format->ApplyFormat(nullptr, &cell), c.applied) << label;
    EXPECT_EQ(cell.text_, Ansi(c.shown)) << label;
    EXPECT_EQ(cell.color_, c.colorAfter) << label;
    EXPECT_EQ(cell.alignment_, c.alignment) << label;
    // The text format reports success without changing the cell, and its applied flag is not
    // checked here.
    if (c.format->m_kind != kFormatText) {
      EXPECT_EQ(c.format->m_applied, c.applied ? 1 : 0) << label;
    }
  }
}

TEST(CellNumberFormat, AlignsLeftWhenTheTextWraps) {
  // The elements are converted to the base pointer by hand because a braced list in a range-for
  // needs one common element type.
  for (std::shared_ptr<CCell_Attrib> format : {std::shared_ptr<CCell_Attrib>(std::make_shared<CAttrib_Amount>(true, 2, 0)),
                                               std::shared_ptr<CCell_Attrib>(std::make_shared<CAttrib_Money>(1, 2, 0)),
                                               std::shared_ptr<CCell_Attrib>(std::make_shared<CAttrib_Percent>(2))}) {
    // As an amount this becomes 123,456,789.00, which is 14 bytes and so 4 rows of 4; more than
    // one row calls for alignment 0 instead of 2.
    TestCell narrow("123456789", 4);
    ASSERT_TRUE(format->ApplyFormat(nullptr, &narrow));
    EXPECT_EQ(narrow.alignment_, 0) << format->GetRuntimeClass()->name;
    TestCell wide("1", 40);
    ASSERT_TRUE(format->ApplyFormat(nullptr, &wide));
    EXPECT_EQ(wide.alignment_, 2) << format->GetRuntimeClass()->name;
  }
}

TEST(CellNumberFormat, RestoresAndChangesPrecision) {
  CAttrib_Amount amount(false, 2, 0);
  TestCell cell("1.5");
  // Without an earlier ApplyFormat there is no original to put back, so the call fails and the
  // text stays.
  EXPECT_FALSE(amount.RestoreValue(nullptr, &cell));  // never applied
  EXPECT_EQ(cell.text_, "1.5");
  EXPECT_FALSE(amount.RestoreValue(nullptr, nullptr));
  ASSERT_TRUE(amount.ApplyFormat(nullptr, &cell));
  EXPECT_EQ(cell.text_, "1.50");
  ASSERT_TRUE(amount.SetPrecision(nullptr, &cell, 3));
  EXPECT_EQ(cell.text_, "1.500");
  EXPECT_EQ(amount.GetPrecision(), 3);
  // The result is 1.5 and not 1.50, so SetPrecision kept the original value instead of saving the
  // text on display as the new one.
  ASSERT_TRUE(amount.RestoreValue(nullptr, &cell));
  EXPECT_EQ(cell.text_, "1.5");

  // A formula cell formats the value the formula last produced.
  TestCell formula("ignored");
  formula.formula_ = "A1*2";
  CAttrib_Percent percent(0);
  // Must come before ApplyFormat. The cell's own text is no number, so 25% can only come from this
  // value.
  percent.SetValueText("0.25");
  ASSERT_TRUE(percent.ApplyFormat(nullptr, &formula));
  EXPECT_EQ(formula.text_, "25%");

  CAttrib_Text text;
  TestCell plain("x");
  // The text format needs no earlier ApplyFormat here: restoring succeeds and changes nothing. It
  // has no precision either, so it reports -1 and refuses a new one.
  EXPECT_TRUE(text.RestoreValue(nullptr, &plain));
  EXPECT_EQ(plain.text_, "x");
  EXPECT_EQ(text.GetPrecision(), -1);
  EXPECT_FALSE(text.SetPrecision(nullptr, &plain, 2));
  EXPECT_EQ(CAttrib_Money(1, 3, 2).GetNegativeStyle(), 2);
  EXPECT_EQ(CAttrib_Accountant(1, 3).GetNegativeStyle(), 0);
}

// Uses a new archive for each call, so the class name is written out in full every time and the
// expected bytes can begin with the same head.
std::string Store(const CCell_Attrib& format) {
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObject(&format);
  return ar.TakeBytes();
}

std::unique_ptr<CCell_Attrib> Load(const std::string& bytes) {
  platform::Archive ar = platform::Archive::Loading(bytes);
  return ar.ReadOwnedObject<CCell_Attrib>();
}

// Low byte first: 2000 is 0x07D0 and becomes D0 07. Le32 puts the low half before the high half in
// the same way.
std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

TEST(CellNumberFormat, StoresEachKindByteExact) {
  CAttrib_Amount amount(true, 2, 3);
  TestCell cell("-7");
  ASSERT_TRUE(amount.ApplyFormat(nullptr, &cell));
  const std::string head = Le16(0xFFFF) + Le16(2000);
  // After the head come the length of the class name, the name, a number of 16 bits that differs
  // by class, and the applied flag in 32 bits. An applied format then adds its value text behind a
  // length byte, here 2 for "-7". The format's own settings come last: separators, precision and
  // negative style.
  EXPECT_EQ(Store(amount), head + Le16(14) + "CAttrib_Amount" + Le16(101) + Le32(1) + "\x02-7" + Le32(1) + Le32(2) +
                               Le16(3));
  CAttrib_Money money(5, 1, 2);  // never applied: no value text
  // With the applied flag at 0 the value text is left out of the bytes, so this string must not
  // show up below.
  money.SetValueText("kept only in memory");
  EXPECT_EQ(Store(money), head + Le16(13) + "CAttrib_Money" + Le16(102) + Le32(0) + Le16(5) + Le32(1) + Le16(2));
  EXPECT_EQ(Store(CAttrib_Accountant(3, 4)), head + Le16(18) + "CAttrib_Accountant" + Le16(103) + Le32(0) + Le16(3) +
                                                 Le32(4));
  EXPECT_EQ(Store(CAttrib_Special(2)), head + Le16(15) + "CAttrib_Special" + Le16(105) + Le32(0) + Le16(2));
  EXPECT_EQ(Store(CAttrib_Text()), head + Le16(12) + "CAttrib_Text" + Le16(106) + Le32(0));
  // The 3 decimals are not written: the record ends after the applied flag.
  EXPECT_EQ(Store(CAttrib_Percent(3)), head + Le16(15) + "CAttrib_Percent" + Le16(104) + Le32(0));

  for (const CCell_Attrib* format : std::initializer_list<const CCell_Attrib*>{&amount, &money}) {
    auto back = Load(Store(*format));
    ASSERT_TRUE(back);
    // The money format read back has lost its value text and still counts as equal, so that text
    // plays no part in the comparison.
    EXPECT_FALSE(back->IsDifferent(format)) << format->GetRuntimeClass()->name;
  }
  auto amountBack = Load(Store(amount));
  EXPECT_EQ(amountBack->GetValueText(), "-7");
  EXPECT_EQ(amountBack->m_applied, 1);
  EXPECT_EQ(Load(Store(money))->GetValueText(), "");
}

TEST(CellNumberFormat, PercentKeepsDecimalsWhenCopiedButNotInTheArchive) {
  CAttrib_Percent percent(1);
  TestCell cell("0.125");
  ASSERT_TRUE(percent.ApplyFormat(nullptr, &cell));
  EXPECT_EQ(cell.text_, "12.5%");
  std::unique_ptr<CCell_Attrib> copy(percent.Clone());
  EXPECT_EQ(copy->GetPrecision(), 1);
  EXPECT_FALSE(copy->IsDifferent(&percent));
  auto back = Load(Store(percent));
  // The archive holds no decimals for this class, so a loaded format falls back to -1, while the
  // clone above keeps 1.
  EXPECT_EQ(back->GetPrecision(), -1);
  TestCell again("0.125");
  ASSERT_TRUE(back->ApplyFormat(nullptr, &again));
  EXPECT_EQ(again.text_, "12.5%");  // the shortest form
  // Tells the shortest form from a fixed single decimal, which would give 10.0%.
  TestCell third("0.1");
  ASSERT_TRUE(back->ApplyFormat(nullptr, &third));
  EXPECT_EQ(third.text_, "10%");
}

TEST(CellNumberFormat, ClonesAndCompares) {
  CAttrib_Special special(1);
  special.SetValueText("5");
  special.m_applied = 1;
  std::unique_ptr<CCell_Attrib> copy(special.Clone());
  // Clone returns a base pointer; the cast proves that the copy has the derived class and was not
  // cut down to the base.
  auto* clone = dynamic_cast<CAttrib_Special*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_specialKind, 1);
  EXPECT_EQ(clone->GetValueText(), "5");
  EXPECT_EQ(clone->m_applied, 1);
  EXPECT_FALSE(special.IsDifferent(clone));
  EXPECT_TRUE(special.IsDifferent(nullptr));
  CAttrib_Special other(2);
  // Same class but another special kind. The amount checks below go both ways, since each class
  // has to reject an object of the other.
  EXPECT_TRUE(special.IsDifferent(&other));
  CAttrib_Amount amount(true, 2, 0);
  EXPECT_TRUE(special.IsDifferent(&amount));
  EXPECT_TRUE(amount.IsDifferent(&special));
  EXPECT_EQ(CurrencySymbol(3), Ansi("US＄"));
  EXPECT_EQ(CurrencySymbol(6), "");
}

}  // namespace
}  // namespace pellon
