// Text typed around fields, pictures and tables lands where it was typed: in the record's lines, in what is
// written out, and on the painted page, whatever the field and wherever it stands on the line.

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/text/Cp936.h"
#include "structured/model/CellObj.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/PluginField.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "tests/structured/control/FrameFixture.h"

namespace structured::test {
namespace {

// The elements of a section in order: texts as they read, every other element but line ends as "[kind]",
// lines joined by "|", a table's cells in braces.
std::string Walk(const CSectionObj& section) {
  std::string text;
  for (int l = 0; l < section.GetLineCount(); ++l) {
    const CLineObj* line = section.GetLineAt(l);
    if (l > 0) text += '|';
    if (const CTableObj* table = line->GetTable()) {
      for (int c = 0; c < table->GetCellCount(); ++c) text += "{" + Walk(*table->GetCellAt(c)) + "}";
      continue;
    }
    for (int e = 0; e < line->GetElementCount(); ++e) {
      const CFieldElement* element = line->GetElementAt(e);
      if (element->GetKind() == FET_LINEBREAK) continue;
      if (const auto* typed = dynamic_cast<const CTextElement*>(element)) {
        text += platform::Cp936ToUtf8(typed->Display());
      } else {
        text += "[" + std::to_string(element->GetKind()) + "]";
      }
    }
  }
  return text;
}

bool IsInk(QRgb pixel) { return qGray(pixel) < 100; }

class TypedOrder : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Editor().SyncDefaultFont();
    Editor().setFocus();
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picturePath = TempFile("typed-order-picture.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(picturePath), "BMP"));
    CPluginField::SetPluginPolicy(true, STRUCTURED_TEST_PLUGIN_DIR);
  }
  void TearDown() override {
    CPluginField::SetPluginPolicy(false, {});
    FrameTest::TearDown();
  }

  // ASCII goes in as key presses, Chinese as the input method's committed text.
  void Type(const char* text) {
    const QString typed = QString::fromUtf8(text);
    for (const QChar c : typed) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(&Editor(), QString(c));
      } else {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(&Editor(), &event);
      }
    }
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Editor(), key, modifiers);
  }
  void Insert(int kind) {
    if (kind == FET_IMAGE) {
      ASSERT_TRUE(Engine().InsertImageFile(picturePath, true));
    } else if (kind == FET_PLUGIN) {
      ASSERT_TRUE(Engine().InsertPlugin("TestPlugin.dll", "p"));
    } else {
      ASSERT_TRUE(Engine().InsertFieldOfKind(kind));
    }
  }
  std::string Content() { return Walk(*Body().GetContent()); }

  // The painted page: on the caret's row nothing stands right of the caret, and something stands left of it.
  void ExpectCaretEndsItsRow() {
    QCoreApplication::processEvents();
    int x = 0, y = 0;
    ASSERT_TRUE(Engine().ComputeCaretPoint(x, y));
    x -= Editor().horizontalScrollBar()->value();
    y -= Editor().verticalScrollBar()->value();
    const int height = std::max(Engine().GetCaretHeight(), 8);
    const QImage shot = Editor().viewport()->grab().toImage();
    const int right = std::min(shot.width(), x + 40);  // a field or a letter, not a cell's border
    int inkRight = 0, inkLeft = 0;
    for (int row = y + 2; row < std::min(y + height - 1, shot.height()); ++row) {
      for (int col = x + 3; col < right; ++col) inkRight += IsInk(shot.pixel(col, row));
      for (int col = std::max(x - 60, 0); col < x - 1; ++col) inkLeft += IsInk(shot.pixel(col, row));
    }
    EXPECT_EQ(inkRight, 0) << "something is painted after the caret on its row";
    EXPECT_GT(inkLeft, 0) << "nothing is painted before the caret";
  }

  std::string picturePath;
};

constexpr int kKinds[] = {FET_PAGECOUNT, FET_PAGENUMBER, FET_DATETIME, FET_FORMULA_MENSES, FET_INNER_PAGENUMBER,
                          FET_IMAGE, FET_PLUGIN};

TEST_F(TypedOrder, TextTypedAfterEachKindOfFieldFollowsIt) {
  for (const int kind : kKinds) {
    SCOPED_TRACE(kind);
    Engine().SelectAll();
    Engine().DeleteSelection();
    const std::string mark = "[" + std::to_string(kind) + "]";
    Type("A");
    Insert(kind);
    Type("B");
    Insert(FET_PAGENUMBER);
    Type("C");
    EXPECT_EQ(Content(), "A" + mark + "B[8]C");
    ExpectCaretEndsItsRow();
    // The stored record reads back in the same order.
    const std::string path = TempFile("typed-order-" + std::to_string(kind) + ".zuz");
    ASSERT_TRUE(Engine().SaveDocument(path, 0, 0));
    ASSERT_TRUE(Engine().LoadDocument(path, 0));
    EXPECT_EQ(Content(), "A" + mark + "B[8]C") << "after reopening";
  }
}

TEST_F(TypedOrder, WhatIsWrittenOutReadsInTheTypedOrder) {
  Type("入院日期：");
  Insert(FET_DATETIME);
  Type("，体温正常");
  const std::string path = TempFile("typed-order.html");
  ASSERT_TRUE(Engine().SaveDocument(path, 7, 0));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string html = platform::Cp936ToUtf8(file.readAll().toStdString());
  const size_t label = html.find("入院日期：");
  const size_t year = html.find("年", label == std::string::npos ? 0 : label);
  const size_t rest = html.find("，体温正常");
  ASSERT_NE(label, std::string::npos);
  ASSERT_NE(rest, std::string::npos);
  EXPECT_LT(label, year);
  EXPECT_LT(year, rest) << html;
}

TEST_F(TypedOrder, AFieldFirstLastOrAloneOnALineKeepsTheTextAroundIt) {
  for (const int kind : kKinds) {
    SCOPED_TRACE(kind);
    Engine().SelectAll();
    Engine().DeleteSelection();
    const std::string mark = "[" + std::to_string(kind) + "]";
    // First on the line, then text after it; End and Enter after a field that ends a line.
    Insert(kind);
    Type("x");
    Key(Qt::Key_Return);
    Type("y");
    Insert(kind);
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    // Alone on a line.
    Insert(kind);
    Key(Qt::Key_Return);
    Type("z");
    EXPECT_EQ(Content(), mark + "x|y" + mark + "|" + mark + "|z");
  }
}

TEST_F(TypedOrder, AFieldInATableCellKeepsTheTextAroundIt) {
  Type("top");
  ASSERT_TRUE(Engine().InsertTable(2, 2, -1, "t"));
  Type("a");
  Insert(FET_DATETIME);
  Type("b");
  EXPECT_EQ(Content(), "top|{a[9]b}{}{}{}|");
  ExpectCaretEndsItsRow();
}

TEST_F(TypedOrder, AFieldInThePageHeaderKeepsTheTextAroundIt) {
  Engine().SetDocMode(DOCMODE_DESIGN);
  Body().GetFixHeader();
  ASSERT_TRUE(Engine().SwitchEditArea(0));
  Type("h");
  Insert(FET_PAGENUMBER);
  Type("/");
  Insert(FET_PAGECOUNT);
  Type("p");
  const std::string header = Walk(*Body().GetHeader());
  EXPECT_NE(header.find("h[8]/[7]p"), std::string::npos) << header;
}

// The rows of the painted window that hold a dark run longer than `length` pixels (a table's borders).
std::vector<int> RuledRows(const QImage& shot, int length) {
  std::vector<int> rows;
  for (int y = 0; y < shot.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < shot.width(); ++x) {
      run = IsInk(shot.pixel(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > length) rows.push_back(y);
  }
  return rows;
}

TEST_F(TypedOrder, AClickBelowATablePutsTheCaretOnTheLineBelowIt) {
  for (const auto& [before, lines, wide, fixed] :
       {std::tuple{0, 0, false, false}, {0, 1, false, false}, {0, 3, false, false}, {30, 2, false, false},
        {45, 2, false, false}, {0, 1, true, false}, {30, 0, true, false}, {0, 1, false, true}, {3, 0, true, true}}) {
    SCOPED_TRACE(::testing::Message() << before << " lines before, " << lines << " after, wide " << wide
                                      << ", fixed header " << fixed);
    if (fixed) {
      Body().GetFixHeader();
      Body().Paginate();
    }
    const std::string middle = wide ? std::string(60, 'w') + " 36.8Click" : "36.8Click";
    Engine().SelectAll();
    Engine().DeleteSelection();
    for (int i = 0; i < before; ++i) {
      Type("line");
      Key(Qt::Key_Return);
    }
    Type("before");
    ASSERT_TRUE(Engine().InsertTable(3, 3, -1, "t"));
    Type("r1");
    Key(Qt::Key_Down);
    if (fixed) {
      // A cell that grew and shrank again.
      const std::string wrapped(120, 'w');
      Type(wrapped.c_str());
      for (size_t i = 0; i < wrapped.size(); ++i) Key(Qt::Key_Backspace);
    }
    Type(middle.c_str());
    Key(Qt::Key_Down);
    Type("r3");
    Key(Qt::Key_Down);
    for (int i = 0; i < lines; ++i) {
      Type("below");
      Key(Qt::Key_Return);
    }
    Key(Qt::Key_Up);
    QCoreApplication::processEvents();
    const QImage shot = Editor().viewport()->grab().toImage();
    const std::vector<int> borders = RuledRows(shot, 300);
    ASSERT_GE(borders.size(), 4u) << "no table painted";
    const int bottom = borders.back();
    // Left of the table's text, a few pixels below its bottom border.
    int left = 0;
    while (left < shot.width() && !IsInk(shot.pixel(left, bottom))) ++left;
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 6, bottom + 2 + 4 * lines));
    Type("Q");
    std::string expected = "before|{r1}{}{}{" + middle + "}{}{}{r3}{}{}|Q" + (lines == 0 ? "" : "below");
    for (int i = 0; i < before; ++i) expected = "line|" + expected;
    EXPECT_EQ(Content().substr(0, expected.size()), expected);
  }
}

TEST_F(TypedOrder, AClickInATableRowPutsTheCaretInThatRow) {
  Type("before");
  ASSERT_TRUE(Engine().InsertTable(2, 3, -1, "t"));
  Type("r1");
  Key(Qt::Key_Down);
  Type("36.8Click");
  Key(Qt::Key_Down);
  Type("r3");
  Key(Qt::Key_Down);
  Type("after");
  QCoreApplication::processEvents();
  const QImage shot = Editor().viewport()->grab().toImage();
  const std::vector<int> ruled = RuledRows(shot, 300);
  // The borders: runs of adjacent ruled rows count once.
  std::vector<int> borders;
  for (const int y : ruled) {
    if (borders.empty() || y > borders.back() + 1) borders.push_back(y);
  }
  ASSERT_GE(borders.size(), 4u);
  const int top = borders[borders.size() - 4];
  int left = 0;
  while (left < shot.width() && !IsInk(shot.pixel(left, top))) ++left;
  const char* expected[] = {"before|{Xr1}{}{36.8Click}{}{r3}{}|after", "before|{r1}{}{X36.8Click}{}{r3}{}|after",
                            "before|{r1}{}{36.8Click}{}{Xr3}{}|after"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const int middle = (borders[borders.size() - 4 + row] + borders[borders.size() - 3 + row]) / 2;
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 3, middle));
    Key(Qt::Key_Home);
    Type("X");
    EXPECT_EQ(Content(), expected[row]);
    Key(Qt::Key_Backspace);
  }
}

}  // namespace
}  // namespace structured::test
