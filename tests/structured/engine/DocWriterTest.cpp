#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "structured/model/ByteBuffer.h"
#include "structured/model/DocWriter.h"

using namespace structured;

namespace {

// A writer whose content is a fixed list of texts.
class ListWriter : public CDocWriter {
 public:
  ListWriter(int type, bool utf8, std::vector<std::string> texts)
      : CDocWriter(type, utf8), texts_(std::move(texts)) {}
  int WriteContent() override {
    for (const auto& text : texts_) WriteText(text);
    return 0;
  }

 private:
  std::vector<std::string> texts_;
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// What a writer of a type puts into a buffer for one text, without the terminating zero.
std::string WrittenText(int type, bool utf8, const std::string& text) {
  ListWriter writer(type, utf8, {text});
  CByteBuffer buffer;
  if (writer.WriteToBuffer(buffer) != 0) return "(failed)";
  writer.RemoveLastByte();
  return buffer.ToString();
}

}  // namespace

TEST(DocWriter, WritesIntoABufferWithATerminatingZero) {
  ListWriter writer(OUTPUT_UTF8_XML, true, {"<a>", "\xD6\xD0", "</a>"});
  CByteBuffer buffer;
  EXPECT_EQ(writer.WriteToBuffer(buffer), 0);
  // the buffer keeps the code page text even for a UTF-8 writer
  EXPECT_EQ(buffer.ToString(), std::string("<a>\xD6\xD0</a>\0", 10));
  EXPECT_EQ(writer.RemoveLastByte(), '\0');
  EXPECT_EQ(buffer.ToString(), "<a>\xD6\xD0</a>");
}

TEST(DocWriter, ConvertsFileTextToUtf8WhenAsked) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.xml");
  ListWriter utf8(OUTPUT_UTF8_XML, true, {"\xD6\xD0\xCE\xC4"});
  ASSERT_EQ(utf8.Save(path.toStdString(), false), 0);
  EXPECT_EQ(ReadAll(path), QByteArray("\xE4\xB8\xAD\xE6\x96\x87"));
  EXPECT_EQ(utf8.GetPath(), path.toStdString());

  ListWriter native(OUTPUT_NATIVE, false, {"\xD6\xD0"});
  ASSERT_EQ(native.Save(path.toStdString(), true), 0);
  EXPECT_EQ(ReadAll(path), QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n\xD6\xD0"));
}

TEST(DocWriter, AFileThatCannotBeWrittenKeepsNothingAndFails) {
  QTemporaryDir dir;
  ListWriter writer(OUTPUT_NATIVE, false, {"x"});
  EXPECT_EQ(writer.Save(dir.filePath("missing/folder/out.txt").toStdString(), false), -1);
}

TEST(DocWriter, RawBytesAndEmptyTextsAreHandled) {
  ListWriter writer(OUTPUT_HTML, false, {});
  CByteBuffer buffer;
  writer.SetSink(&buffer);
  writer.WriteRaw("ab", 2);
  writer.WriteRaw(nullptr, 3);
  writer.WriteRaw("cd", 0);
  writer.WriteText(static_cast<const char*>(nullptr));
  EXPECT_EQ(buffer.ToString(), "ab");
  EXPECT_FALSE(writer.HasError());
}

// What a GB2312 form keeps of a text: control characters taken out (tab and line ends kept), characters the
// code page has and GB2312 lacks as references, whatever stands before or after them and however long the text.
TEST(DocWriter, NativeFormsDropControlsAndReferenceCharactersOutsideGb2312) {
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"plain ascii text, longer than a word", "plain ascii text, longer than a word"},
      {"abcdefgh\x01ijklmnop\x1F", "abcdefghijklmnop"},
      {"tab\tline\nreturn\r kept", "tab\tline\nreturn\r kept"},
      {"\xD6\xD0\x01\xCE\xC4", "\xD6\xD0\xCE\xC4"},
      {"ab\x81\x40" "cd", "ab&#x4E02;cd"},
      {"0123456789abcdef\x81\x40", "0123456789abcdef&#x4E02;"},
      {"ab\x81\x40" "cd\x02", "ab&#x4E02;cd"},
      // a control after a lead byte goes, and the lead byte then pairs with the byte after it
      {"\xD6\x01\xD0", "\xD6\xD0"},
      // a lead byte at the end is no character
      {"ab\xD6", "ab?"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrittenText(OUTPUT_NATIVE, false, c.text), c.written) << c.text;
}

TEST(DocWriter, OtherFormsKeepWhatTheirOwnRulesKeep) {
  // the UTF-8 outline XML drops controls and references nothing (the buffer keeps the code page)
  EXPECT_EQ(WrittenText(OUTPUT_UTF8_XML, true, "a\x01" "b\x81\x40"), "ab\x81\x40");
  // HTML is neither XML nor declared GB2312: the text goes as it is
  EXPECT_EQ(WrittenText(OUTPUT_HTML, false, "a\x01" "b\x81\x40"), "a\x01" "b\x81\x40");
}
