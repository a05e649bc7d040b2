/*
 * Checks pictures and plug-in elements from file bytes to screen, record text and undo. Helpers
 * build BMP and JPEG files in memory, so the tests know each pixel and need no picture files of
 * their own. A picture is loaded or rebuilt from Base64 data, measured, then painted, written,
 * edited or cloned. Plug-in tests load a small test library and read back the arguments it
 * received, or use a missing library to show that the element's data is kept. The plug-in policy
 * and the choice of picture editor are settings shared by the whole process, so tests that change
 * them also reset them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <dlfcn.h>

#include <QImage>
#include <fstream>

#include "RecordFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ImageBuffer.h"
#include "structured/model/ImageField.h"
#include "structured/model/PluginField.h"

using namespace structured;
using namespace structured::test;

namespace {

// A 24-bit BMP file of width x height whose pixels the callback colours (x, y from the top).
std::string MakeBmp(int width, int height, const std::function<QRgb(int, int)>& colour) {
  // Rows are padded to a multiple of four bytes: 3 pixels are 9 bytes and take 12, 2 pixels are 6
  // bytes and take 8.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes(54 + static_cast<size_t>(stride) * height, '\0');
  // Numbers in a BMP header have their low byte first. Writing them byte by byte gives the same
  // file whatever the byte order of the machine.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb c = colour(x, y);
      // A positive height means that the bottom row is stored first. In a picture of 3 x 2, the
      // top row, y = 0, starts at 54 + 1 x 12 = 66.
      const size_t at = 54 + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
      bytes[at] = static_cast<char>(qBlue(c));
      bytes[at + 1] = static_cast<char>(qGreen(c));
      bytes[at + 2] = static_cast<char>(qRed(c));
    }
  }
  return bytes;
}

// A JPEG file of one colour.
std::string MakeJpeg(int width, int height, int red, int green, int blue) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error handler has to be in place before the compressor is created, because creating it can
  // already report an error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // Starting with a null buffer and size 0 makes libjpeg allocate the memory itself. It then
  // belongs to the caller, hence the free at the end.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so they come after it. They would also
  // overwrite the quality if it were set first.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // All rows are alike, so this one buffer is handed over for each of them.
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = static_cast<unsigned char>(red);
    row[x * 3 + 1] = static_cast<unsigned char>(green);
    row[x * 3 + 2] = static_cast<unsigned char>(blue);
  }
  // jpeg_write_scanlines advances next_scanline. All rows must be written before the file can be
  // finished.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress, and the bytes have to be
  // copied before the buffer is freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = platform::JoinPath(platform::TempFolder(), name);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before its path is returned. A file of the same name is overwritten.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // 3780 dots per metre is 96 dots per inch, so painting does not depend on the screen of the
  // machine.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// A picture element holding a picture file, on its own line.
CImageField* AddPicture(Record& record, const std::string& name, const std::string& bytes) {
  auto* image = new CImageField();
  record.AddLine({image});
  EXPECT_TRUE(image->LoadImage(WriteFile(name, bytes), true));
  image->Measure(record.engine.GetMeasureDC());
  return image;
}

// An editor window whose annotation dialog writes a given picture.
class AnnotatingWindow : public CEditWndBase {
 public:
  bool EditImage(CImageEditData& data) override {
    // The file the editor handed out is overwritten in place and closed before the answer is
    // given. With no picture set, the answer is false, as if the dialog had been cancelled.
    std::ofstream(data.path, std::ios::binary) << picture;
    return !picture.empty();
  }
  std::string picture;
};

// The library fills this block and the test reads it through a plain pointer, so the order, types
// and array sizes must match the library's own declaration exactly.
struct PluginArgs {
  int draws;
  int top, left, bottom, right;
  int screenX, screenY, printerX, printerY;
  char parameter[64];
  int length;
  char file[64];
  int selected;
  int clicks;
  int clickPos;
};

PluginArgs* LoadedPluginArgs() {
  // RTLD_NOLOAD only finds a library that is already loaded, so a null result means that the
  // element did not load it. The call adds a reference, which dlclose below gives back. The
  // library stays loaded by the element, and the returned pointer is valid only as long as it
  // does.
  void* handle = dlopen(STRUCTURED_TEST_PLUGIN_DIR "/TestPlugin.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  auto get = reinterpret_cast<void* (*)()>(dlsym(handle, "TestPluginGetArgs"));
  auto* args = static_cast<PluginArgs*>(get != nullptr ? get() : nullptr);
  dlclose(handle);
  return args;
}

class PluginPolicy : public ::testing::Test {
 protected:
  // The policy is static and outlives a test. TearDown switches it off again even when the test
  // has failed, so the next test starts without plug-ins.
  void SetUp() override { CPluginField::SetPluginPolicy(true, STRUCTURED_TEST_PLUGIN_DIR); }
  void TearDown() override { CPluginField::SetPluginPolicy(false, ""); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Decoders

TEST(ImageBuffer, ReadsBmpAndJpegByExtensionAndRefusesDamage) {
  CImageBuffer buffer;
  // A single red pixel in the top-left corner on a blue ground shows both the row order and the
  // byte order.
  const std::string bmp = MakeBmp(3, 2, [](int x, int y) { return x == 0 && y == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
  ASSERT_TRUE(buffer.LoadBytes(bmp, "BMP"));
  EXPECT_EQ(buffer.GetWidth(), 3);
  EXPECT_EQ(buffer.GetHeight(), 2);
  EXPECT_EQ(buffer.GetStride(), 12);
  // The top-left pixel is in the last row (rows bottom-up), stored blue, green, red.
  EXPECT_EQ(buffer.GetPixels().substr(12, 3), std::string("\0\0\xFF", 3));
  // The extension chooses the decoder, so good BMP bytes are refused as "png". A failed load also
  // drops the pixels of the previous picture.
  EXPECT_FALSE(buffer.LoadBytes(bmp, "png"));
  EXPECT_FALSE(buffer.HasPixels());
  std::string huge = bmp;
  // The three low bytes of the width are set, which makes it 16777215 pixels, far more than the
  // file has bytes for.
  huge[18] = '\xFF';
  huge[19] = '\xFF';
  huge[20] = '\xFF';
  EXPECT_FALSE(buffer.LoadBytes(huge, "bmp"));
  // 60 bytes hold the whole header but only 6 of the 24 pixel bytes.
  EXPECT_FALSE(buffer.LoadBytes(bmp.substr(0, 60), "bmp"));
  const std::string jpeg = MakeJpeg(16, 8, 200, 30, 40);
  ASSERT_TRUE(buffer.LoadBytes(jpeg, "jpeg"));
  EXPECT_EQ(buffer.GetWidth(), 16);
  // Index 2 is the red byte of the first pixel. The cast is needed because a signed char would
  // read 200 as -56, and the tolerance because JPEG does not keep colours exactly.
  EXPECT_NEAR(static_cast<unsigned char>(buffer.GetPixels()[2]), 200, 8);
  EXPECT_FALSE(buffer.LoadBytes(jpeg.substr(0, 40), "jpg"));
  EXPECT_FALSE(buffer.LoadBytes("not a picture", "jpg"));
}

// ---------------------------------------------------------------------------------------------------------
// Image field

TEST(ImageField, NewPicturesAreFittedToThePage) {
  Record record;
  const int available = record.body->GetContentWidthPx();
  CImageField* wide = AddPicture(record, "wide.bmp", MakeBmp(2000, 100, [](int, int) { return qRgb(0, 0, 0); }));
  // A picture too wide for the page gets five sixths of the content width, and its height follows
  // in proportion, rounded down. With a content width of 582, for example, the width is 485 and
  // the height 100 x 485 / 2000 = 24.
  EXPECT_EQ(wide->GetWidth(), available * 5 / 6);
  EXPECT_EQ(wide->GetHeight(), 100 * (available * 5 / 6) / 2000);
  CImageField* small = AddPicture(record, "small.bmp", MakeBmp(40, 30, [](int, int) { return qRgb(0, 0, 0); }));
  // A picture that fits keeps its own size.
  EXPECT_EQ(small->GetWidth(), 40);
  EXPECT_EQ(small->GetHeight(), 30);
  EXPECT_EQ(small->GetLength(), 1);
  EXPECT_EQ(small->GetTypeName(), "image");
  EXPECT_EQ(small->GetFileName(), "small.bmp");
}

TEST(ImageField, AJpegFileThatCannotBeReadIsReportedInAMessageBox) {
  // While it exists, the responder collects the message boxes, so none waits for a click. The
  // messages add up over the test, which is why the counts below grow.
  platform::ScriptedMessageResponder responder;
  CImageField image;
  const std::string missing = platform::JoinPath(platform::TempFolder(), "no-such-picture.jpg");
  // A file left over from an earlier run would make the load succeed.
  std::remove(missing.c_str());
  EXPECT_FALSE(image.LoadImage(missing, true));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromStdString("JPEG :\nCan't open " + missing + "\n"));
  EXPECT_EQ(responder.Messages()[0].Icon(), 0);
  // A damaged JPEG: the decoder's own words under "JPEG Fatal Error", with the error icon.
  EXPECT_FALSE(image.LoadImage(WriteFile("damaged.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x03garbage", 13)), true));
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[1].title, QStringLiteral("JPEG Fatal Error"));
  EXPECT_FALSE(responder.Messages()[1].text.isEmpty());
  EXPECT_EQ(responder.Messages()[1].Icon(), platform::MB_ICONERROR);
  // After a failed load the element holds no pixels, so nothing half decoded can be painted.
  EXPECT_TRUE(image.pixels.empty());
  // A BMP that cannot be read and a good JPEG say nothing.
  EXPECT_FALSE(image.LoadImage(platform::JoinPath(platform::TempFolder(), "no-such-picture.bmp"), true));
  EXPECT_TRUE(image.LoadImage(WriteFile("good.jpg", MakeJpeg(8, 8, 10, 20, 30)), true));
  EXPECT_EQ(responder.Messages().size(), 2u);
}

TEST(ImageField, APictureFileWithAChineseNameIsReadAndNamedInTheCodePage) {
  Record record;
  CImageField* picture = AddPicture(record, "体征图.bmp", MakeBmp(4, 3, [](int, int) { return qRgb(1, 2, 3); }));
  EXPECT_EQ(picture->GetWidth(), 4);
  // The path is UTF-8, but the element keeps the name in code page 936, the encoding of the texts
  // in a record.
  EXPECT_EQ(picture->GetFileName(), platform::Utf8ToCp936("体征图.bmp"));
}

TEST(ImageField, NativeTagAndReadingBack) {
  Record record;
  const std::string bmp = MakeBmp(4, 3, [](int, int) { return qRgb(9, 9, 9); });
  CImageField* image = AddPicture(record, "p.bmp", bmp);
  const std::string data = platform::Base64Encode(bmp);
  // base64-size counts the encoded characters and file-size the bytes of the original file, here
  // 54 + 3 rows of 12 = 90.
  EXPECT_EQ(record.Write(*image, OUTPUT_NATIVE),
            "<image mime-type=\"image/bmp\" base64=\"yes\" file=\"p.bmp\" base64-size=\"" +
                std::to_string(data.size()) + "\" height=\"3\" width=\"4\" show-height=\"3\" show-width=\"4\" file-size=\"" +
                std::to_string(bmp.size()) + "\"/>\n" + data + "\n");
  // Read back as the reader does: the tag's attributes, the data, the pixels, the size it was shown at.
  StringMap props, attrs;
  SplitTagHead(image->GetPropsText(), props, attrs);
  // The shown size differs from the picture's own 4 x 3, so the checks below can tell which of the
  // two the copy uses.
  attrs["show-width"] = "80";
  attrs["show-height"] = "60";
  CImageField copy;
  copy.ReadAttrs(attrs);
  // The order matters: the rebuild decodes what is in the data buffer at that moment, so the data
  // has to be appended first.
  copy.GetDataBuffer().Append(data);
  copy.RebuildPixelsFromData();
  copy.Measure(record.engine.GetMeasureDC());
  EXPECT_TRUE(copy.HasPixels());
  EXPECT_EQ(copy.GetWidth(), 80);
  EXPECT_EQ(copy.GetHeight(), 60);
  EXPECT_EQ(copy.GetDecodedData(), bmp);
}

TEST(ImageField, LinkedPicturesWriteNoDataButCopyIt) {
  Record record;
  const std::string bmp = MakeBmp(2, 2, [](int, int) { return qRgb(1, 2, 3); });
  std::ofstream(platform::JoinPath(platform::DataFolder(), "linked.bmp"), std::ios::binary) << bmp;
  auto* image = new CImageField();
  record.AddLine({image});
  // The folders in the name are dropped. The picture is found because linked.bmp was put into the
  // data folder above.
  image->ReadAttrs({{"file", "../../linked.bmp"}, {"file-url-only", "true"}});
  EXPECT_EQ(image->GetFileName(), "linked.bmp");
  ASSERT_TRUE(image->HasPixels());
  const std::string text = record.Write(*image, OUTPUT_NATIVE);
  // A linked picture is written by name only: its data size is 0 and the text ends with the tag.
  EXPECT_NE(text.find(" base64-size=\"0\""), std::string::npos);
  EXPECT_NE(text.find(" file-url-only=\"true\"/>\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("/>\n"));
  image->SetSelRange(0, 1);
  CByteBuffer buffer;
  // Type 1 carries the picture's data along even though it is linked, so the copied text does not
  // depend on the file.
  image->WriteSelected(buffer, 1);
  EXPECT_NE(buffer.ToString().find(platform::Base64Encode(bmp)), std::string::npos);
  CByteBuffer none;
  // Type 2 has no form for a picture, so nothing is written.
  image->WriteSelected(none, 2);
  EXPECT_EQ(none.GetLength(), 0);
}

TEST(ImageField, PaintingAPictureAndAnEmptyFrame) {
  Record record;
  // Top left is red, bottom left is green and the right column is blue, so a picture painted
  // upside down or mirrored is noticed.
  CImageField* image = AddPicture(record, "q.bmp", MakeBmp(2, 2, [](int x, int y) {
    return x == 0 ? (y == 0 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) : qRgb(0, 0, 255);
  }));
  // Each pixel of the 2 x 2 picture is stretched to a block of 10 x 10. The points checked below
  // lie well inside the blocks, away from blended edges.
  image->SetWidth(20);
  image->SetHeight(20);
  QImage canvas = WhiteImage(60, 60);
  {
    // The context lives in a block of its own, so painting has ended before the canvas is read.
    platform::DeviceContext dc(canvas);
    int x = 10;
    image->DrawContent(&dc, 10, x, 0, 20, 20, 0, -1);
    // x is passed by reference and moved past the element, from 10 to 10 + 20, where the next
    // element would start.
    EXPECT_EQ(x, 30);
  }
  EXPECT_EQ(canvas.pixel(14, 14), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(14, 25), qRgb(0, 255, 0));
  EXPECT_EQ(canvas.pixel(25, 14), qRgb(0, 0, 255));
  CImageField empty;
  empty.SetWidth(10);
  empty.SetHeight(10);
  QImage frame = WhiteImage(40, 40);
  {
    platform::DeviceContext dc(frame);
    int x = 5;
    empty.DrawContent(&dc, 5, x, 0, 10, 10, 0, -1);
  }
  // Without a picture only the outline is drawn: the point on the top edge is black and the one
  // inside stays white.
  EXPECT_EQ(frame.pixel(10, 5), qRgb(0, 0, 0));
  EXPECT_EQ(frame.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(ImageField, HtmlEmbedsOrSavesTheFileBesideThePage) {
  Record record;
  const std::string bmp = MakeBmp(2, 2, [](int, int) { return qRgb(5, 5, 5); });
  CImageField* image = AddPicture(record, "h.bmp", bmp);
  SinkWriter embedded(OUTPUT_HTML);
  // With the value 1 the picture goes into the page itself as a data address. The second writer
  // does not set it and saves a file beside the page.
  embedded.SetValue(1);
  image->Write(embedded);
  EXPECT_EQ(embedded.Text(),
            "<img src=\"data:image/bmp;base64," + platform::Base64Encode(bmp) + "\" width=\"2\" height=\"2\">");
  const std::string folder = platform::MakeTempSubfolder("html");
  class FileWriter : public CDocWriter {
   public:
    explicit FileWriter(CImageField* image) : CDocWriter(OUTPUT_HTML), image_(image) {}
    // Save calls this once it has a target, and the picture takes the folder for its own file from
    // the writer.
    int WriteContent() override {
      image_->Write(*this);
      return 0;
    }
    CImageField* image_;
  } writer(image);
  ASSERT_EQ(writer.Save(folder + "/page.html", false), 0);
  std::ifstream saved(folder + "/h.bmp", std::ios::binary);
  // The extra parentheses around the first argument keep the line from being read as a function
  // declaration.
  const std::string copy((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_EQ(copy, bmp);
}

TEST(ImageField, EditingIsUndoneAndTheElementComesBackWithItsPicture) {
  AnnotatingWindow window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  CContentSection* content = body->CreateContentSection();
  engine.AddDocument(body);
  auto* line = new CLineObj(body);
  content->AppendLine(line);
  auto* image = new CImageField();
  line->AppendElement(image);
  // The line ends with a break element, so a count of 1 after the removal below means that only
  // the break is left.
  line->AppendElement(new CLineBreakField());
  const std::string before = MakeBmp(2, 2, [](int, int) { return qRgb(10, 10, 10); });
  ASSERT_TRUE(image->LoadImage(WriteFile("e.bmp", before), true));
  image->Measure(engine.GetMeasureDC());
  window.picture = MakeBmp(3, 3, [](int, int) { return qRgb(20, 20, 20); });
  // Activating opens the window's annotation dialog, here the EditImage above. The element then
  // reads the changed file back as one undo step.
  image->Activate(0, 0, 0);
  EXPECT_EQ(image->imageWidth, 3);
  EXPECT_EQ(image->GetDecodedData(), window.picture);
  EXPECT_EQ(image->GetWidth(), 2);  // the display size stays
  engine.Undo();
  EXPECT_EQ(image->GetDecodedData(), before);
  EXPECT_EQ(image->imageWidth, 2);
  engine.Redo();
  EXPECT_EQ(image->imageWidth, 3);
  // A removed picture element comes back with its picture.
  engine.StartUserAction();
  line->RemoveElement(image, true, true);
  EXPECT_EQ(line->GetElementCount(), 1);
  engine.Undo();
  // The element is fetched from the line again because the old pointer must not be relied on after
  // the removal.
  auto* back = dynamic_cast<CImageField*>(line->GetElementAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDecodedData(), window.picture);
  EXPECT_TRUE(back->HasPixels());
  EXPECT_EQ(back->GetWidth(), 2);
  CFieldElement* copy = nullptr;
  ASSERT_TRUE(back->Clone(copy));
  // The clone is on no line, so the test has to delete it.
  std::unique_ptr<CFieldElement> owned(copy);
  EXPECT_EQ(static_cast<CImageField*>(copy)->GetDecodedData(), window.picture);
  EXPECT_EQ(copy->GetWidth(), 2);
}

TEST(ImageField, APictureEditedInTheHeaderIsAnUndoStepOfItsOwn) {
  AnnotatingWindow window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  body->CreateContentSection();
  engine.AddDocument(body);
  CHeaderSection* header = body->GetHeader();
  auto* line = new CLineObj(body);
  header->AppendLine(line);
  auto* text = new CTextElement();
  auto* image = new CImageField();
  line->AppendElement(text);
  line->AppendElement(image);
  line->AppendElement(new CLineBreakField());
  const std::string before = MakeBmp(2, 2, [](int, int) { return qRgb(10, 10, 10); });
  ASSERT_TRUE(image->LoadImage(WriteFile("h.bmp", before), true));
  image->Measure(engine.GetMeasureDC());
  // Undo works on the buffer of the active section. Without this call the engine would look for
  // the steps in the content instead of the header.
  body->SetEditArea(NODE_HEADER);
  engine.StartUserAction();
  int at = 0;
  text->InsertText("ab", at, true, false);
  window.picture = MakeBmp(3, 3, [](int, int) { return qRgb(20, 20, 20); });
  // No StartUserAction comes between the typing and this call, so the edit itself has to open a
  // new step. Otherwise one undo would take back both.
  image->Activate(0, 0, 0);
  ASSERT_EQ(image->GetDecodedData(), window.picture);
  // One undo takes back the picture and leaves the typing; the next one the typing.
  engine.Undo();
  EXPECT_EQ(image->GetDecodedData(), before);
  EXPECT_EQ(text->GetText(), "ab");
  engine.Undo();
  EXPECT_EQ(text->GetText(), "");
  engine.Redo();
  // Redo runs in the original order, the typing first. The picture is still the old one until the
  // second redo.
  EXPECT_EQ(text->GetText(), "ab");
  EXPECT_EQ(image->GetDecodedData(), before);
  engine.Redo();
  EXPECT_EQ(image->GetDecodedData(), window.picture);
}

TEST(ImageField, TheEditorProgramIsRefusedWithoutASetting) {
  Record record;
  CImageField* image = AddPicture(record, "r.bmp", MakeBmp(2, 2, [](int, int) { return qRgb(0, 0, 0); }));
  CImageField::SetUseEditorProgram(true);
  // No program is set yet, so the call is refused.
  EXPECT_FALSE(record.engine.RunImageEditor("/tmp/x.bmp"));
  // A name without a full path is refused too, so the search path never decides which program
  // runs.
  record.engine.imageEditorProgram = "relative-name";
  EXPECT_FALSE(record.engine.RunImageEditor("/tmp/x.bmp"));
  // This program does nothing and reports success, so the picture file need not exist.
  record.engine.imageEditorProgram = "/bin/true";
  EXPECT_TRUE(record.engine.RunImageEditor("/tmp/x.bmp"));
  record.engine.imageEditorProgram.clear();
  const std::string data = image->GetDecodedData();
  image->Activate(0, 0, 0);
  EXPECT_EQ(image->GetDecodedData(), data);  // the unchanged file is read back
  // The switch is static and would carry over into later tests.
  CImageField::SetUseEditorProgram(false);
}

// ---------------------------------------------------------------------------------------------------------
// Plug-in field

TEST(PluginField, LibrariesAreRefusedUnlessThePolicyAllowsThem) {
  CPluginField::SetPluginPolicy(false, STRUCTURED_TEST_PLUGIN_DIR);
  CPluginField refused;
  EXPECT_FALSE(refused.LoadPlugin("TestPlugin.dll", "p"));
  EXPECT_FALSE(refused.IsLoaded());
  // The name is kept although the library was refused, so the element can still be written back
  // under it.
  EXPECT_EQ(refused.pluginName, "TestPlugin.dll");
  CPluginField::SetPluginPolicy(true, STRUCTURED_TEST_PLUGIN_DIR);
  CPluginField pathName;
  // A name that contains a folder is refused even with the policy on. Only libraries directly in
  // the plug-in folder can be loaded.
  EXPECT_FALSE(pathName.LoadPlugin("../plugins/TestPlugin.so", "p"));
  EXPECT_FALSE(pathName.LoadPlugin("/tmp/TestPlugin.so", "p"));
  // This test does not use the fixture, so it has to switch the policy off itself.
  CPluginField::SetPluginPolicy(false, "");
}

TEST_F(PluginPolicy, SizePaintingAndDoubleClicksGoThroughTheLibrary) {
  Record record;
  auto* plugin = new CPluginField();
  record.AddLine({plugin});
  // The name ends in .dll, as records carry it, but the file that gets loaded is TestPlugin.so.
  ASSERT_TRUE(plugin->LoadPlugin("TestPlugin.dll", "templet"));
  plugin->Measure(nullptr);
  EXPECT_EQ(plugin->GetWidth(), 189);
  EXPECT_EQ(plugin->GetHeight(), 94);
  PluginArgs* args = LoadedPluginArgs();
  // The pointer is used throughout the rest of the test, so going on without it would crash.
  ASSERT_NE(args, nullptr);
  QImage canvas = WhiteImage(300, 200);
  {
    platform::DeviceContext dc(canvas);
    int x = 7;
    plugin->DrawContent(&dc, 3, x, 2, 10, 10, 0, -1);
    EXPECT_EQ(x, 7 + 189);
  }
  // The library gets absolute edges: the top is 3 + 2 = 5, the bottom 5 + 94 = 99, the left edge
  // the incoming x of 7, and the right edge 7 + 189 = 196.
  EXPECT_EQ(args->top, 5);
  EXPECT_EQ(args->left, 7);
  EXPECT_EQ(args->right, 196);
  EXPECT_EQ(args->bottom, 99);
  EXPECT_EQ(args->screenX + args->screenY + args->printerX + args->printerY, 4);
  EXPECT_STREQ(args->parameter, "templet");
  // The first pair is the screen resolution and the second the printer's. They reach the library
  // with the next painting.
  record.body->SetPrintScale(96, 96, 600, 600);
  {
    platform::DeviceContext dc(canvas);
    dc.SetPrinting(true);
    int x = 0;
    plugin->DrawContent(&dc, 0, x, 0, 10, 10, 0, -1);
    // In print the width is scaled to the printer: 189 x 600 / 96 is 1181 in whole pixels.
    EXPECT_EQ(x, 1181);
  }
  EXPECT_EQ(args->printerX, 600);
  EXPECT_EQ(args->screenY, 96);
  plugin->Activate(1, 2, 3);
  // The block belongs to the library, so the pointer fetched earlier shows the new count without
  // another lookup.
  EXPECT_EQ(args->clicks, 1);
  CPluginField fallback;
  // A name that already ends in .so loads as well.
  ASSERT_TRUE(fallback.LoadPlugin("TestPlugin.so", "fallback"));
  EXPECT_FLOAT_EQ(fallback.widthMm, 40.0f);
  EXPECT_FLOAT_EQ(fallback.heightMm, 10.0f);
}

TEST_F(PluginPolicy, AMissingLibraryKeepsEverythingAndWritesItBack) {
  Record record;
  auto* plugin = new CPluginField();
  record.AddLine({plugin});
  const std::string data = platform::Base64Encode("plug-in data");
  plugin->GetDataBuffer().Append(data);
  // The library cannot be found, yet the attributes and the data appended before must survive, or
  // saving the record would lose them.
  plugin->ReadAttrs({{"plugin-name", "Missing.dll"}, {"plugin-param", "x=\"1\""}, {"file", "d.bin"},
                     {"file-size", "12"}, {"name", "pulse"}});
  EXPECT_FALSE(plugin->IsLoaded());
  EXPECT_EQ(plugin->GetDecodedData(), "plug-in data");
  const std::string text = record.Write(*plugin, OUTPUT_NATIVE);
  // "pulgin" is the spelling used in the records and the one FieldKindOfFieldType recognises.
  // Correcting it would make existing records unreadable.
  EXPECT_EQ(text, "<field props=\"field-type:pulgin; font-family:\xCB\xCE\xCC\xE5; font-size:14\" file=\"d.bin\" "
                  "file-size=\"12\" base64=\"yes\" base64-size=\"" + std::to_string(data.size()) +
                  "\" name=\"pulse\" code=\"\" codeSystem=\"\" plugin-name=\"Missing.dll\" "
                  "plugin-param=\"x=&quot;1&quot;\"/>" + data);
  for (int type : {OUTPUT_HTML, OUTPUT_PLAIN_TEXT, OUTPUT_XML, OUTPUT_CDR}) EXPECT_EQ(record.Write(*plugin, type), "");
  EXPECT_EQ(FieldKindOfFieldType("pulgin"), FET_PLUGIN);
  const std::string path = WriteFile("payload.bin", "abc");
  ASSERT_TRUE(plugin->LoadDataFile(path));
  // Loading a file replaces the old data and keeps only the last part of the path as the name.
  EXPECT_EQ(plugin->fileName, "payload.bin");
  EXPECT_EQ(plugin->GetDecodedData(), "abc");
}

namespace {

// A plug-in element whose library is not there, carrying a name, a parameter, a data file and its bytes.
CPluginField* AddCarriedPlugin(Record& record) {
  auto* plugin = new CPluginField();
  record.AddLine({plugin});
  plugin->GetDataBuffer().Append(platform::Base64Encode("plug-in data"));
  plugin->ReadAttrs({{"plugin-name", "Missing.dll"}, {"plugin-param", "x=1; y=2"}, {"file", "d.bin"},
                     {"file-size", "12"}, {"name", "pulse"}, {"code", "P1"}});
  return plugin;
}

void ExpectCarried(const CFieldElement* element) {
  const auto* plugin = dynamic_cast<const CPluginField*>(element);
  // ASSERT leaves only this function, so the caller goes on after a failure. A null element also
  // ends here, since the cast of null gives null.
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetName(), "pulse");
  EXPECT_EQ(plugin->GetCode(), "P1");
  EXPECT_EQ(plugin->pluginName, "Missing.dll");
  EXPECT_EQ(plugin->parameter, "x=1; y=2");
  EXPECT_EQ(plugin->fileName, "d.bin");
  EXPECT_EQ(plugin->fileSize, 12);
  EXPECT_EQ(plugin->GetDecodedData(), "plug-in data");
}

}  // namespace

TEST(PluginField, ACopyKeepsNameParameterFileAndData) {
  Record record;
  CPluginField* plugin = AddCarriedPlugin(record);
  CFieldElement* copy = nullptr;
  ASSERT_TRUE(plugin->Clone(copy));
  ExpectCarried(copy);
  // Comparing the written forms also covers properties that ExpectCarried does not look at.
  EXPECT_EQ(record.Write(*copy, OUTPUT_NATIVE), record.Write(*plugin, OUTPUT_NATIVE));
  delete copy;
}

TEST(PluginField, DeletedThenUndoneItComesBackWhole) {
  Record record;
  CPluginField* plugin = AddCarriedPlugin(record);
  CLineObj* line = plugin->GetLine();
  // The text is taken before the removal, because the element may not be used afterwards.
  const std::string written = record.Write(*plugin, OUTPUT_NATIVE);
  record.engine.StartUserAction();
  ASSERT_TRUE(line->RemoveElement(plugin, true, true));
  ASSERT_EQ(line->GetElementCount(), 1);
  record.engine.Undo();
  ASSERT_EQ(line->GetElementCount(), 2);
  // Undo has to restore the element at its old place in front of the line break, with its data and
  // not just its attributes.
  ExpectCarried(line->GetElementAt(0));
  EXPECT_EQ(record.Write(*line->GetElementAt(0), OUTPUT_NATIVE), written);
  record.engine.Redo();
  // Redo removes the restored element again, which shows that the action does not depend on the
  // first one.
  EXPECT_EQ(line->GetElementCount(), 1);
}
