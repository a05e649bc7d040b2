// Shift moves extend the selection that stands, the record's start anchors the next Shift move, the page keys
// do nothing at the record's first and last rows, a host position on a plain line names that line, and in the page
// header the caret, the clicks and the keys stay in the header's band.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "FrameFixture.h"
#include "structured/engine/DocWriters.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CursorPos.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"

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

namespace structured::test {
namespace {

std::string LineText(const CLineObj* line) {
  std::string text;
  for (int e = 0; e + 1 < line->GetElementCount(); ++e) text += line->GetElementAt(e)->GetText();
  return text;
}

}  // namespace

// In the design mode the page header is edited where it stands: the caret shows in the header band, a click in
// the band places it there, a click outside the band leaves it, and typed keys reach the header.
TEST_F(CaretKeys, InThePageHeaderTheCaretShowsInItsBandAndClicksAndKeysReachIt) {
  TypeTwoLines();
  const std::string content = LineText(Body().GetContent()->GetLineAt(0));
  Engine().SetDocMode(DOCMODE_DESIGN);
  Body().GetFixHeader();
  ASSERT_TRUE(Engine().SwitchEditArea(0));
  QCoreApplication::processEvents();
  QTest::keyClicks(&Input(), QStringLiteral("Q"));
  CSectionObj* header = Body().GetHeader();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(LineText(header->GetLineAt(0)).substr(0, 1), "Q");

  platform::Rect page;
  ASSERT_TRUE(Engine().GetPageRect(page, -1));
  const int bandBottom = page.top + Body().GetTopMarginPx();
  const int bandTop = bandBottom - Body().GetHeaderHeightPx() + Body().GetFixHeader()->GetTotalHeight();
  int x = 0, y = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  EXPECT_GE(y, bandTop);
  EXPECT_LT(y, bandBottom);
  // The caret is painted there.
  Editor().viewport()->update();
  QCoreApplication::processEvents();
  const QImage shown = Editor().viewport()->grab().toImage();
  const QPoint origin(Editor().horizontalScrollBar()->value(), Editor().verticalScrollBar()->value());
  EXPECT_EQ(shown.pixelColor(x - origin.x(), y - origin.y() + 1), QColor(Qt::black));

  // A click at the right end of the header's first line puts the caret at its end.
  const int right = page.right - Body().GetRightMarginPx(false) - 2;
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(right, bandTop + 3) - origin);
  QTest::keyClicks(&Input(), QStringLiteral("Z"));
  const std::string headerText = LineText(header->GetLineAt(0));
  EXPECT_EQ(headerText.substr(headerText.size() - 1), "Z") << headerText;
  // A click in the content while the header is edited changes nothing.
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(right, bandBottom + 40) - origin);
  QTest::keyClicks(&Input(), QStringLiteral("W"));
  EXPECT_EQ(LineText(header->GetLineAt(0)), headerText + "W");
  EXPECT_EQ(LineText(Body().GetContent()->GetLineAt(0)), content);
}

}  // namespace structured::test

namespace structured::test {

// A click at the start of a wrapped line's second row leaves the caret there, at the start of that row, and not
// at the end of the row above, which is the same place in the text.
TEST_F(CaretKeys, AClickAtTheStartOfAWrappedRowShowsTheCaretOnThatRow) {
  Editor().SyncDefaultFont();
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  Engine().InsertText(text);
  QCoreApplication::processEvents();
  CLineObj* line = Body().GetContent()->GetLineAt(0);
  ASSERT_GE(line->GetRowCount(), 2);
  const QPoint origin(Editor().horizontalScrollBar()->value(), Editor().verticalScrollBar()->value());
  platform::Rect page;
  ASSERT_TRUE(Engine().GetPageRect(page, -1));
  const int left = page.left + Body().GetLeftMarginPx(false);
  // The second row's height band, from a click in its middle.
  int x = 0, y = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  const int rowTop = page.top + Body().GetTopMarginPx() + line->GetRowPixelHeight(0);
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(left + 150, rowTop + 5) - origin);
  int middleX = 0, middleY = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(middleX, middleY));
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(left + 1, rowTop + 5) - origin);
  ASSERT_TRUE(Engine().GetCaretPoint(x, y));
  EXPECT_EQ(y, middleY);
  EXPECT_LT(x, left + 5);
  Editor().viewport()->update();
  QCoreApplication::processEvents();
  const QImage shown = Editor().viewport()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(x - origin.x(), y - origin.y() + 1), QColor(Qt::black));
}

}  // namespace structured::test

namespace structured::test {

// A click on a picture takes the picture whole (Delete then removes it); a click just right of it only puts the
// caret after it.
TEST_F(CaretKeys, AClickOnAPictureSelectsItWhole) {
  Editor().SyncDefaultFont();
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  const std::string path = TempFile("caret-keys-picture.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  Engine().InsertText("ab");
  ASSERT_TRUE(Engine().InsertImageFile(path, true));
  Engine().InsertText("cd");
  QCoreApplication::processEvents();
  CLineObj* line = Body().GetContent()->GetLineAt(0);
  CFieldElement* image = nullptr;
  for (int e = 0; e < line->GetElementCount(); ++e) {
    if (line->GetElementAt(e)->GetKind() == FET_IMAGE) image = line->GetElementAt(e);
  }
  ASSERT_NE(image, nullptr);
  // The picture's right edge and its middle height, from the caret put after it.
  Engine().SetCurrentElement(image, 1);
  Engine().UpdateView(1);
  int right = 0, top = 0;
  ASSERT_TRUE(Engine().GetCaretPoint(right, top));
  const int middle = top + image->GetHeight() / 2;
  const QPoint origin(Editor().horizontalScrollBar()->value(), Editor().verticalScrollBar()->value());

  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(right - image->GetWidth() / 2, middle) - origin);
  EXPECT_TRUE(Engine().HasSelection());
  QTest::keyClick(&Input(), Qt::Key_Delete);
  for (int e = 0; e < line->GetElementCount(); ++e) EXPECT_NE(line->GetElementAt(e)->GetKind(), FET_IMAGE);
  EXPECT_EQ(LineText(line), "abcd");
  Engine().Undo();
  QCoreApplication::processEvents();
  image = nullptr;
  for (int e = 0; e < line->GetElementCount(); ++e) {
    if (line->GetElementAt(e)->GetKind() == FET_IMAGE) image = line->GetElementAt(e);
  }
  ASSERT_NE(image, nullptr);
  Engine().SetCurrentElement(image, 1);
  Engine().UpdateView(1);
  ASSERT_TRUE(Engine().GetCaretPoint(right, top));

  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(right + 2, middle) - origin);
  EXPECT_FALSE(Engine().HasSelection());
  QTest::keyClicks(&Input(), QStringLiteral("Z"));
  EXPECT_EQ(LineText(line), "abZcd");
}

}  // namespace structured::test

namespace structured::test {

// Clicks on the real window: Shift+click selects from the caret to the pointer, Ctrl+click takes the element
// under the pointer, and every click starts a new undo step, so Ctrl+Z takes back only the typing after it.
class WindowClicks : public CaretKeys {
 protected:
  void SetUp() override {
    CaretKeys::SetUp();
    Editor().shortcutsAndMenu = 1;  // Ctrl+Z and Ctrl+Y reach the engine
  }
  // A point of the window on the first row of content line `l`, `dx` pixels right of the text's left edge.
  QPoint OnLine(int l, int dx) {
    const QPoint origin(Editor().horizontalScrollBar()->value(), Editor().verticalScrollBar()->value());
    platform::Rect page;
    EXPECT_TRUE(Engine().GetPageRect(page, -1));
    int top = page.top + Body().GetTopMarginPx();
    for (int i = 0; i < l; ++i) top += Body().GetContent()->GetLineAt(i)->GetRowPixelHeight(0);
    return QPoint(page.left + Body().GetLeftMarginPx(false) + dx, top + 5) - origin;
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, modifiers, at);
    QCoreApplication::processEvents();
  }
};

TEST_F(WindowClicks, ShiftAndCtrlClicksSelect) {
  TypeTwoLines();
  Click(OnLine(0, 1));
  ASSERT_EQ(Selected(Engine()), "");
  // From the start of the first line to the second line.
  Click(OnLine(1, 1), Qt::ShiftModifier);
  std::string selected = Selected(Engine());
  EXPECT_NE(selected.find("abcdef"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("ghijkl"), std::string::npos) << selected;
  // Ctrl+click on the second line takes its text element whole, and typing replaces it.
  Click(OnLine(1, 20), Qt::ControlModifier);
  selected = Selected(Engine());
  EXPECT_NE(selected.find("ghijkl"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("abcdef"), std::string::npos) << selected;
  QTest::keyClicks(&Input(), QStringLiteral("Z"));
  EXPECT_EQ(Stored(Engine()).find("ghijkl"), std::string::npos);
  EXPECT_NE(Stored(Engine()).find("Z"), std::string::npos);
}

TEST_F(WindowClicks, AClickStartsANewUndoStep) {
  TypeTwoLines();
  const std::string typed = Stored(Engine());
  Click(OnLine(0, 1));
  QTest::keyClicks(&Input(), QStringLiteral("XY"));
  ASSERT_NE(Stored(Engine()).find("XYabcdef"), std::string::npos) << Stored(Engine());
  QTest::keyClick(&Input(), Qt::Key_Z, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(Stored(Engine()), typed);
  Click(OnLine(1, 1), Qt::ShiftModifier);  // a Shift+click also closes the step
  QTest::keyClick(&Input(), Qt::Key_Y, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_NE(Stored(Engine()).find("XYabcdef"), std::string::npos) << Stored(Engine());
}

}  // namespace structured::test
