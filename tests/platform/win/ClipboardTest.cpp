/*
 * Checks a clipboard addressed by numeric formats but backed by Qt's own, so text set here can be
 * read through QClipboard too. A format registered by name gets a number and a MIME type of its
 * own. Text goes in as code page 936 bytes and comes back as those bytes or, under CF_UNICODETEXT,
 * as UTF-8. The clipboard tests share one clipboard, so each sets its contents before reading.
 */
#include "platform/win/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

TEST(ClipboardFormats, NamesGiveStableNumbersInAnyCase) {
  const uint32_t object = RegisterClipboardFormat("Pellon Object");
  const uint32_t text = RegisterClipboardFormat("Pellon FormatText");
  EXPECT_GE(object, 0xC000u);
  EXPECT_NE(object, text);
  // The lookup ignores case, while the name handed back keeps the spelling first registered.
  EXPECT_EQ(RegisterClipboardFormat("PELLON OBJECT"), object);
  EXPECT_EQ(ClipboardFormatName(object), "Pellon Object");
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_TRUE(ClipboardFormatName(CF_TEXT).empty());
  EXPECT_EQ(ClipboardMimeType(object), u"application/x-velmora-pellon-object"_qs);
  EXPECT_EQ(ClipboardMimeType(CF_TEXT), u"text/plain"_qs);
  EXPECT_TRUE(ClipboardMimeType(0x1234).isEmpty());
}

TEST(Clipboard, CopiesTextAndAPrivateFormatTogether) {
  const uint32_t fragment = RegisterClipboardFormat("Pellon FormatText");
  // The length is given because the second byte is NUL; without it the string would end after one
  // byte.
  const std::string archive("\x01\x00\xff\x80 rows", 9);
  const std::string text = Utf8ToCp936("主诉：头痛三天");
  ASSERT_TRUE(SetClipboardData({{fragment, archive}, {CF_TEXT, text}}));
  EXPECT_TRUE(IsClipboardFormatAvailable(fragment));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(fragment), archive);
  EXPECT_EQ(GetClipboardText(), text);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"主诉：头痛三天"_qs);  // other programs see the text
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), "主诉：头痛三天");
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("ZAV Text Format")));
}

TEST(Clipboard, TextOnlyClipboardHasNoPrivateFormat) {
  ASSERT_TRUE(SetClipboardText("plain"));
  EXPECT_EQ(GetClipboardText(), "plain");
  EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("Pellon Object")), std::nullopt);
  EXPECT_FALSE(SetClipboardData({{0x1234, "x"}}));  // an unknown format
  // An emptied clipboard gives nullopt, which callers can tell from an empty text.
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(GetClipboardText(), std::nullopt);
}

}  // namespace
}  // namespace platform
