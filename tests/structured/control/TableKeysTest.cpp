// A table inserted anywhere leaves a line below it that real keys reach, and what is typed there stands after
// the table in the stored record.

#include <gtest/gtest.h>

#include <QTest>

#include "FrameFixture.h"
#include "structured/engine/DocWriters.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"

namespace structured::test {
namespace {

std::string Stored(CEditEngine& engine) {
  auto writer = CreateDocWriter(&engine, OUTPUT_NATIVE);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  return buffer.ToString();
}

// Where the caret stands when the table is inserted.
enum class Place { EmptyRecord, LineStart, LineMiddle, LineEnd, EmptyLineBetween };

class TableKeys : public FrameTest, public ::testing::WithParamInterface<Place> {};

}  // namespace

TEST_P(TableKeys, RealKeysReachALineBelowTheTableAndTypingThereStoresTheTextAfterIt) {
  CEditEngine& engine = Engine();
  QWidget& input = Editor();
  input.setFocus();
  switch (GetParam()) {
    case Place::EmptyRecord: break;
    case Place::LineStart:
      QTest::keyClicks(&input, QStringLiteral("above"));
      QTest::keyClick(&input, Qt::Key_Home);
      break;
    case Place::LineMiddle:
      QTest::keyClicks(&input, QStringLiteral("above"));
      QTest::keyClick(&input, Qt::Key_Left);
      QTest::keyClick(&input, Qt::Key_Left);
      break;
    case Place::LineEnd: QTest::keyClicks(&input, QStringLiteral("above")); break;
    case Place::EmptyLineBetween:
      QTest::keyClicks(&input, QStringLiteral("above"));
      QTest::keyClick(&input, Qt::Key_Return);
      QTest::keyClick(&input, Qt::Key_Return);
      QTest::keyClicks(&input, QStringLiteral("below"));
      QTest::keyClick(&input, Qt::Key_Up);
      break;
  }
  QCoreApplication::processEvents();
  ASSERT_TRUE(engine.InsertTable(2, 2, 0, "t"));
  CSectionObj* content = Body().GetContent();
  int tableLine = -1;
  for (int i = 0; i < content->GetLineCount(); ++i) {
    if (content->GetLineAt(i)->GetTable() != nullptr) tableLine = i;
  }
  ASSERT_GE(tableLine, 0);
  ASSERT_LT(tableLine + 1, content->GetLineCount()) << "no line follows the table";
  // From the table's first cell, Down walks out of the table onto the line below it.
  for (int i = 0; i < 4; ++i) QTest::keyClick(&input, Qt::Key_Down);
  QTest::keyClick(&input, Qt::Key_Home);
  QTest::keyClicks(&input, QStringLiteral("after"));
  QCoreApplication::processEvents();
  const std::string stored = Stored(engine);
  const size_t table = stored.find("</table>");
  const size_t after = stored.find(">after");
  ASSERT_NE(table, std::string::npos);
  ASSERT_NE(after, std::string::npos) << stored;
  EXPECT_GT(after, table) << stored;
  EXPECT_EQ(content->GetLineAt(tableLine + 1)->GetTable(), nullptr);
  if (GetParam() != Place::EmptyRecord) {
    // The line that was there keeps its text, above the table.
    const size_t above = stored.find("above");
    ASSERT_NE(above, std::string::npos);
    EXPECT_LT(above, stored.find("<table"));
  }
}

INSTANTIATE_TEST_SUITE_P(Places, TableKeys,
                         ::testing::Values(Place::EmptyRecord, Place::LineStart, Place::LineMiddle, Place::LineEnd,
                                           Place::EmptyLineBetween));

}  // namespace structured::test

namespace structured::test {

// Ctrl does not change what End does: in a cell the caret goes to the end of the cell's line and stays in the
// table, whatever follows the table.
TEST_F(FrameTest, CtrlEndInACellGoesToTheEndOfTheCellsLineLikeEnd) {
  QWidget& input = Editor();
  input.setFocus();
  ASSERT_TRUE(Engine().InsertTable(2, 2, 0, "t"));
  QTest::keyClicks(&input, QStringLiteral("ab"));
  QTest::keyClick(&input, Qt::Key_Home);
  QTest::keyClick(&input, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&input, QStringLiteral("c"));
  QCoreApplication::processEvents();
  const std::string stored = Stored(Engine());
  const size_t typed = stored.find("abc");
  ASSERT_NE(typed, std::string::npos) << stored;
  EXPECT_LT(typed, stored.find("</table>")) << stored;
}

}  // namespace structured::test
