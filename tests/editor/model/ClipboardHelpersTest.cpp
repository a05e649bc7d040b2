/*
 * Checks how text and objects travel over the clipboard, through the real application clipboard,
 * so a QGuiApplication must exist. A copy starts with EmptyClipboard, after which SetClipboardText
 * and AddClipboardData add formats side by side until another owner takes over. The tests share
 * this one clipboard, and those that need a clean start empty it first.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/ClipboardHelpers.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/Clipboard.h"

namespace pellon {
namespace {

// Builds the expected cells for single-byte text only: each character is followed by a zero byte.
// A double-byte character fills its cell by itself and must be written out by hand.
std::string Cells(std::string_view text) {
  std::string cells;
  for (char c : text) {
    cells += c;
    cells += '\0';
  }
  return cells;
}

TEST(ClipboardHelpers, ReadsTextInTheCellForm) {
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardText("a\tb\r\nc"));
  std::string text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "a\tb\r\nc");

  std::string cells = "x";
  ASSERT_TRUE(GetClipboardCellText(cells, true));
  EXPECT_EQ(cells, std::string("x") + Cells("a\tb\rc"));  // appended; the line feed is gone
  cells.clear();
  // With false, a tab turns into four spaces instead of staying a tab cell.
  ASSERT_TRUE(GetClipboardCellText(cells, false));
  EXPECT_EQ(cells, Cells("a    b\rc"));

  ASSERT_TRUE(SetClipboardText("\xD6\xD0\x01z"));  // a double-byte character stays whole; control bytes go
  cells.clear();
  ASSERT_TRUE(GetClipboardCellText(cells, true));
  EXPECT_EQ(cells, std::string("\xD6\xD0") + Cells("z"));

  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(GetClipboardText(text));
  EXPECT_FALSE(GetClipboardCellText(cells, true));
}

TEST(ClipboardHelpers, PlainTextTravelsAsUtf8) {
  ASSERT_TRUE(SetClipboardText("\xD6\xD0\xCE\xC4"));  // 中文 in code page 936
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("中文"));
  // The other direction: Unicode text set by another program arrives in code page 936.
  QGuiApplication::clipboard()->setText(QStringLiteral("病历"));
  std::string text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "\xB2\xA1\xC0\xFA");
}

TEST(ClipboardHelpers, TextJoinsTheFormatsOfTheSameCopy) {
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(AddClipboardData(PellonObjectFormat(), std::string("\x01\x02", 2)));
  ASSERT_TRUE(SetClipboardText("copied"));
  EXPECT_TRUE(platform::IsClipboardFormatAvailable(PellonObjectFormat()));
  EXPECT_EQ(platform::GetClipboardData(PellonObjectFormat()), std::string("\x01\x02", 2));
  EXPECT_EQ(platform::GetClipboardData(platform::CF_TEXT), "copied");

  // Another owner's data is replaced, not joined.
  QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
  // The text set directly through Qt ends the earlier copy, so this call starts a new set of
  // formats and CF_TEXT is gone.
  ASSERT_TRUE(AddClipboardData(PellonFormatTextFormat(), "rows"));
  EXPECT_FALSE(platform::IsClipboardFormatAvailable(platform::CF_TEXT));
  EXPECT_EQ(platform::GetClipboardData(PellonFormatTextFormat()), "rows");
  // A new copy operation starts empty.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(platform::IsClipboardFormatAvailable(PellonFormatTextFormat()));
}

TEST(ClipboardHelpers, CarriesObjects) {
  CBasicObj first(CRect{10, 20, 300, 400}, nullptr);
  CBasicObj second(CRect{1, 2, 3, 4}, nullptr);
  const std::string bytes = WriteObjectsForClipboard({&first, &second});
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(AddClipboardData(PellonObjectFormat(), bytes));

  std::vector<CBasicObj*> objects;
  // A null list is refused even though objects are available.
  EXPECT_FALSE(ReadObjectsFromClipboard(nullptr));
  ASSERT_TRUE(ReadObjectsFromClipboard(&objects));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->GetRect(), (CRect{10, 20, 300, 400}));
  EXPECT_EQ(objects[1]->GetRect(), (CRect{1, 2, 3, 4}));
  // The caller owns the objects it was given and has to delete them.
  for (CBasicObj* object : objects) delete object;

  // Plain text beside the objects wins: the caller pastes text.
  ASSERT_TRUE(SetClipboardText("text"));
  // The null entry is a marker: a refused read must leave the list as it was, so its size stays 1.
  objects.assign(1, nullptr);
  EXPECT_FALSE(ReadObjectsFromClipboard(&objects));
  EXPECT_EQ(objects.size(), 1u);

  // A damaged stream raises after deleting what it read.
  QMimeData damaged;
  damaged.setData(platform::ClipboardMimeType(PellonObjectFormat()),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size() - 3)));
  EXPECT_THROW(ReadObjectsFromMimeData(&objects, &damaged), platform::ArchiveError);
  QMimeData none;
  EXPECT_FALSE(ReadObjectsFromMimeData(&objects, &none));
  // The marker entry is gone too, so no pointer to a deleted object is left in the list.
  EXPECT_TRUE(objects.empty());
}

}  // namespace
}  // namespace pellon
