// Field and cell-variable values, cell formulas and the host's field-value cache by dispatch identifier.

#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/WorkForm.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Calls the control by the numeric dispatch identifiers below, and by name only for undo, redo and
// the document's stored bytes. The fixture makes one table with two named cells. The tests then
// move values between three holders: the cells, the work form's list of pending names, and the
// field-value cache, which is filled and read by field name. A cell and a cache entry meet only
// through an equal name, so the cell names set up by the fixture carry the two cache transfers.
enum Dispid : int {
  kGetFieldValue = 33,
  kCreateTableFrame = 34,
  kGetCellString = 265,
  kSetCellString = 266,
  kGetCellDouble = 268,
  kAddWaitSelFieldName = 387,
  kAddAllFieldName = 390,
  kSetTableCellName = 410,
  kSetTableCellFormula = 459,
  kGetTableCellFormula = 460,
  kEmptyFieldValueCache = 509,
  kSetFieldValueToCache = 510,
  kGetFieldValueFromCache = 511,
  kCellValueSaveToCache = 512,
  kCacheFillToCellValue = 513,
  kGetCountOfFieldValueCache = 516,
  kGetFieldNameFromFieldValueCache = 517,
  kGetFieldValueFromFieldValueCache = 518,
};

Variant S(const std::string& text) { return Variant(text); }
// The cast picks the Variant made from a short; row, column and entry indexes go this way, while
// the table's last two arguments stay int.
Variant I2(int value) { return Variant(static_cast<short>(value)); }

class ControlFields : public InProcessControlTest {
 protected:
  void SetUp() override {
    InProcessControlTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the calls below would run on a control that failed to start.
    if (HasFatalFailure()) return;
    table = Call(kCreateTableFrame, {I2(1), I2(2), I2(50), I2(200), Variant(100), Variant(100)}).Str();
    ASSERT_FALSE(table.empty());
    Call(kSetTableCellName, {S(table), I2(0), I2(0), S("age")});
    Call(kSetTableCellName, {S(table), I2(0), I2(1), S("ward")});
  }

  // Name returned by the create call; cells are named and given formulas through it, while their
  // values are read and set by cell name alone.
  std::string table;
};

TEST_F(ControlFields, CellValuesAreReadAsTextAndNumber) {
  Call(kSetCellString, {S("age"), S("1,042.5")});
  // The cell was named "age", so the lookup ignores case.
  EXPECT_EQ(Call(kGetCellString, {S("AGE")}).Str(), "1,042.5");
  EXPECT_EQ(Call(kGetFieldValue, {S("age")}).Str(), "1,042.5");
  // The number drops the thousands comma that the text keeps: "1,042.5" reads as 1042.5.
  EXPECT_DOUBLE_EQ(Call(kGetCellDouble, {S("age")}).ToR8(), 1042.5);
  Call(kSetCellString, {S("ward"), S("内科")});
  // Text without a number reads as 0.0, the same as a real zero.
  EXPECT_DOUBLE_EQ(Call(kGetCellDouble, {S("ward")}).ToR8(), 0.0);
  EXPECT_EQ(Call(kGetCellString, {S("nobody")}).Str(), "");
}

TEST_F(ControlFields, FormulaTextIsStoredAsGiven) {
  ASSERT_TRUE(Call(kSetTableCellFormula, {S(table), I2(0), I2(1), S("=A1*2")}).ToBool());
  EXPECT_EQ(Call(kGetTableCellFormula, {S(table), I2(0), I2(1)}).Str(), "=A1*2");
  // Index 3 lies outside the table, and the answer is an empty string.
  EXPECT_EQ(Call(kGetTableCellFormula, {S(table), I2(3), I2(1)}).Str(), "");
}

TEST_F(ControlFields, FieldNamesAreListedOnTheWorkForm) {
  struct Case {
    const char* list;
    std::vector<std::string> expected;
  };
  // A name counts only between two bars: "|a|b|c" gives a and b, and c is dropped for want of a
  // closing bar.
  const std::vector<Case> cases = {
      {"|a|b|c|", {"a", "b", "c"}},
      {"a|b", {}},
      {"|a|b|c", {"a", "b"}},
      {"|姓名|", {"姓名"}},
  };
  // A reference, so each call's change shows here; the names are held in code page 936 and
  // converted before comparing.
  const auto& names = control->WorkForm()->m_pendingFieldNames;
  for (const Case& c : cases) {
    Call(kAddAllFieldName, {S("")});
    ASSERT_TRUE(names.empty());
    Call(kAddAllFieldName, {S(c.list)});
    std::vector<std::string> got;
    for (const std::string& name : names) got.push_back(platform::Cp936ToUtf8(name));
    EXPECT_EQ(got, c.expected) << c.list;
  }
  Call(kAddWaitSelFieldName, {S("d")});
  EXPECT_EQ(names.back(), "d");
  // An empty name clears the whole list instead of adding an entry.
  Call(kAddWaitSelFieldName, {S("")});
  EXPECT_TRUE(names.empty());
}

TEST_F(ControlFields, CacheEntriesByNameAndIndex) {
  Call(kSetFieldValueToCache, {S("体温"), S("36.5")});
  Call(kSetFieldValueToCache, {S("脉搏"), S("80")});
  // A repeated name replaces its value, so the count below is 2, not 3.
  Call(kSetFieldValueToCache, {S("体温"), S("37.0")});
  ASSERT_EQ(Call(kGetCountOfFieldValueCache).ToI4(), 2);
  EXPECT_EQ(Call(kGetFieldValueFromCache, {S("体温")}).Str(), "37.0");
  EXPECT_EQ(Call(kGetFieldValueFromCache, {S("血压")}).Str(), "");

  // A set, because the order of entries by index is not relied on.
  std::set<std::string> names;
  for (int i = 0; i < 2; ++i) {
    const std::string name = Call(kGetFieldNameFromFieldValueCache, {I2(i)}).Str();
    names.insert(name);
    EXPECT_EQ(Call(kGetFieldValueFromFieldValueCache, {I2(i)}).Str(), Call(kGetFieldValueFromCache, {S(name)}).Str());
  }
  EXPECT_EQ(names, (std::set<std::string>{"体温", "脉搏"}));
  // The indexes just outside the valid range 0 to 1.
  for (int index : {-1, 2}) {
    EXPECT_EQ(Call(kGetFieldNameFromFieldValueCache, {I2(index)}).Str(), "") << index;
    EXPECT_EQ(Call(kGetFieldValueFromFieldValueCache, {I2(index)}).Str(), "") << index;
  }
  Call(kEmptyFieldValueCache);
  EXPECT_EQ(Call(kGetCountOfFieldValueCache).ToI4(), 0);
}

TEST_F(ControlFields, CellValuesGoToTheCacheAndBack) {
  Call(kSetCellString, {S("age"), S("42")});
  Call(kSetCellString, {S("ward"), S("外科")});
  Call(kCellValueSaveToCache);
  EXPECT_EQ(Call(kGetFieldValueFromCache, {S("age")}).Str(), "42");
  EXPECT_EQ(Call(kGetFieldValueFromCache, {S("ward")}).Str(), "外科");

  // The cell and the cache now differ both ways: age must return from 7 to the saved 42, and ward
  // must take the newer cache entry.
  Call(kSetCellString, {S("age"), S("7")});
  Call(kSetFieldValueToCache, {S("ward"), S("儿科")});
  Call(kCacheFillToCellValue);
  EXPECT_EQ(Call(kGetCellString, {S("age")}).Str(), "42");
  EXPECT_EQ(Call(kGetCellString, {S("ward")}).Str(), "儿科");
}

// The cache poured into the document is one undo step, back to the stored bytes of before.
TEST_F(ControlFields, TheCachePouredIntoTheCellsIsOneUndoStep) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  Call(kSetFieldValueToCache, {S("age"), S("42")});
  Call(kSetFieldValueToCache, {S("ward"), S("外科")});
  // Taken after the cache is set, so that only the fill lies between the two snapshots.
  const auto before = stored();
  Call(kCacheFillToCellValue);
  ASSERT_EQ(Call(kGetCellString, {S("ward")}).Str(), "外科");
  const auto after = stored();
  CallByName("OnEditUndo");
  EXPECT_EQ(Call(kGetCellString, {S("age")}).Str(), "");
  // Two cells were filled, so equal bytes after a single undo show that both went back together.
  EXPECT_EQ(stored(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), after);
}

}  // namespace
}  // namespace pellon::test
