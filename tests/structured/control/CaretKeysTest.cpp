// Shift moves extend the selection that stands, the record's start anchors the next Shift move, the page keys
// do nothing at the record's first and last rows, and a host position on a plain line names that line.

#include <gtest/gtest.h>

#include <QTest>

#include "FrameFixture.h"
#include "structured/engine/DocWriters.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CursorPos.h"

namespace structured::test {
namespace {

std::string Selected(CEditEngine& engine) {
  CByteBuffer buffer;
  engine.WriteSelection(buffer, 2);
  return buffer.ToString();
}

std::string Stored(CEditEngine& engine) {
  auto writer = CreateDocWriter(&engine, OUTPUT_NATIVE);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  return buffer.ToString();
}

class CaretKeys : public FrameTest {
 protected:
  QWidget& Input() {
    QWidget& input = Editor();
    input.setFocus();
    return input;
  }
  // Two lines, "abcdef" above "ghijkl", the caret at the end of the second.
  void TypeTwoLines() {
    Editor().SyncDefaultFont();
    QTest::keyClicks(&Input(), QStringLiteral("abcdef"));
    QTest::keyClick(&Input(), Qt::Key_Return);
    QTest::keyClicks(&Input(), QStringLiteral("ghijkl"));
    QCoreApplication::processEvents();
  }
};

TEST_F(CaretKeys, ShiftRightAfterSelectAllKeepsTheSelectionsStart) {
  TypeTwoLines();
  QTest::keyClick(&Input(), Qt::Key_Up);
  ASSERT_TRUE(Engine().SelectAll());  // the host's Select All
  ASSERT_NE(Selected(Engine()).find("abcdef"), std::string::npos);
  QTest::keyClick(&Input(), Qt::Key_Right, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  const std::string selected = Selected(Engine());
  EXPECT_NE(selected.find("abcdef"), std::string::npos) << selected;
  // The selection's start is now the anchor: Shift+Left walks the moving end back, the start stays.
  QTest::keyClick(&Input(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_NE(Selected(Engine()).find("abcdef"), std::string::npos) << Selected(Engine());
}

TEST_F(CaretKeys, AShiftMoveAfterGoingToTheRecordsStartExtendsFromThere) {
  TypeTwoLines();
  ASSERT_TRUE(Engine().MoveToDocStart());
  EXPECT_FALSE(Engine().HasSelection());
  QTest::keyClick(&Input(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&Input(), Qt::Key_Right, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  const std::string selected = Selected(Engine());
  EXPECT_NE(selected.find("ab"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("c"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("ghijkl"), std::string::npos) << selected;
}

struct PageCase {
  Qt::Key key;
  bool firstLine;  // the caret on the record's first line, else its last
  Qt::Key select;  // the Shift move that makes the selection before the page key
};

class PageKeyAtEdge : public CaretKeys, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageKeyAtEdge, DoesNothingAndKeepsTheSelection) {
  TypeTwoLines();
  if (GetParam().firstLine) QTest::keyClick(&Input(), Qt::Key_Up);
  QTest::keyClick(&Input(), GetParam().select, Qt::ShiftModifier);
  const std::string before = Selected(Engine());
  ASSERT_FALSE(before.empty());
  QTest::keyClick(&Input(), GetParam().key);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Engine().HasSelection());
  EXPECT_EQ(Selected(Engine()), before);
  // The caret has not moved: what is typed replaces the selection on that same line.
  QTest::keyClicks(&Input(), QStringLiteral("Z"));
  const std::string stored = Stored(Engine());
  const size_t typed = stored.find('Z');
  ASSERT_NE(typed, std::string::npos) << stored;
  if (GetParam().firstLine) EXPECT_LT(typed, stored.find("ghijkl")) << stored;
  else EXPECT_GT(typed, stored.find("abcdef")) << stored;
}

INSTANTIATE_TEST_SUITE_P(Edges, PageKeyAtEdge,
                         ::testing::Values(PageCase{Qt::Key_PageUp, true, Qt::Key_Home},
                                           PageCase{Qt::Key_PageUp, true, Qt::Key_Left},
                                           PageCase{Qt::Key_PageDown, false, Qt::Key_Home},
                                           PageCase{Qt::Key_PageDown, false, Qt::Key_Left}));

TEST_F(CaretKeys, AHostPositionOnAPlainLineIsFoundByItsBaseline) {
  TypeTwoLines();
  // The second baseline, its line index given as 0: the baseline names the line.
  ASSERT_TRUE(Engine().SetSel(CCursorPos(1, -1, 0, 0, 2, -1), CCursorPos(1, -1, 0, 0, 2, -1), false));
  QTest::keyClicks(&Input(), QStringLiteral("Z"));
  QCoreApplication::processEvents();
  const std::string stored = Stored(Engine());
  EXPECT_NE(stored.find("abcdef"), std::string::npos) << stored;
  EXPECT_NE(stored.find("ghZijkl"), std::string::npos) << stored;
}

}  // namespace
}  // namespace structured::test
