// Documents through the control's dispatch interface: files, the MIME text, work forms, revision settings,
// page values and page images.

#include <QFile>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

#include "editor/model/TextForm.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/support/TestEnvironment.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Drives a hosted control by numeric dispatch ids and checks what a host can observe: return
// values, fired events and state read back through other ids. A change made with one id is
// confirmed with another, so the tests rely on pairs of calls rather than on the control's
// internals. Documents pass between two separate controls as a file, as MIME text or as a copied
// work form, so that the receiver can hold only what was carried over. Recorded events pile up, so
// ClearEvents has to come just before the step whose events are compared.
enum Dispid : int {
  kOnSaveFile = 12,
  kGetPageWidth = 17,
  kGetPageHeight = 18,
  kSetDisplayScale = 56,
  kInsertTextAtTail = 58,
  kSetFileProtectType = 64,
  kOnNewFile = 65,
  kOnNewWorkFormAfter = 82,
  kOnCopyWorkForm = 83,
  kOnPasteWorkFormAfter = 86,
  kSetWatermarkString = 349,
  kGetWatermarkString = 354,
  kGetPathName = 154,
  kIsModified = 156,
  kCanEditUndo = 157,
  kGetWorkFormCount = 193,
  kGetDisplayScale = 257,
  kGetWorkFormName = 275,
  kSetCurWorkForm = 276,
  kInsertWorkForm = 277,
  kRenameWorkForm = 278,
  kGetWorkFormIndex = 279,
  kDeleteWorkForm = 280,
  kExportPageImage = 283,
  kGetCurUser = 300,
  kSetCurUser = 301,
  kSetEmendState = 304,
  kGetEmendState = 305,
  kSetInsertEmendColor = 328,
  kSetDeleteEmendColor = 330,
  kSetWatermarkFontSize = 351,
  kGetWatermarkFontSize = 356,
  kGetInsertEmendColor = 365,
  kGetDeleteEmendColor = 367,
  kGetCurWorkFormName = 396,
  kOpenDocFile = 429,
  kGetPageCount = 430,
  kGetDocText = 432,
  kSetMimeFileString = 440,
  kGetMimeFileString = 441,
  kGetWorkFormIndexByWorkFormName = 455,
  kGetFileProtectType = 548,
};

// Reads the names in index order, counting from 0. The index is a short so that the Variant built
// from it holds the same type as the short{n} indexes passed elsewhere. Comparing the whole list
// checks count, order and spelling at once.
std::vector<std::string> WorkFormNames(HostedControl& control) {
  std::vector<std::string> names;
  const int count = control.CallInt(kGetWorkFormCount);
  for (short i = 0; i < count; ++i) names.push_back(control.CallText(kGetWorkFormName, {Variant(i)}));
  return names;
}

TEST(ControlDocument, ANewControlHoldsOneWorkFormSheet1) {
  HostedControl control;
  EXPECT_EQ(WorkFormNames(control), std::vector<std::string>{"sheet1"});
  EXPECT_EQ(control.CallText(kGetCurWorkFormName), "sheet1");
  EXPECT_EQ(control.CallInt(kGetPageCount), 1);
  EXPECT_GT(control.CallInt(kGetPageWidth), 0);
  // The default page is portrait: higher than it is wide.
  EXPECT_GT(control.CallInt(kGetPageHeight), control.CallInt(kGetPageWidth));
}

TEST(ControlDocument, SaveAndOpenANativeFileWithItsEvents) {
  HostedControl writer;
  // Index 5 lies beyond the single existing work form. The insert still succeeds and puts the new
  // one last, as the order read back from the second control shows.
  ASSERT_TRUE(writer.CallBool(kInsertWorkForm, {Variant(short{5}), Variant("病程记录")}));
  const std::string path = TempPath("saved.plq");
  // Drops whatever the insert recorded, because the next check compares the complete event list of
  // the save.
  writer.ClearEvents();
  ASSERT_TRUE(writer.CallBool(kOnSaveFile, {Variant(path)}));
  EXPECT_EQ(writer.Events(), (std::vector<int>{ocx::kEventBeforeSaveFile, ocx::kEventAfterSaveFile}));
  EXPECT_EQ(writer.CallText(kGetPathName), path);
  EXPECT_FALSE(writer.CallBool(kIsModified));

  HostedControl reader;
  ASSERT_TRUE(reader.CallBool(kOpenDocFile, {Variant(path)}));
  // No ClearEvents is needed here: the control is new, and the exact comparison also shows that
  // nothing was recorded before the open.
  EXPECT_EQ(reader.Events(), (std::vector<int>{ocx::kEventBeforeOpenFile, ocx::kEventAfterOpenFile}));
  EXPECT_EQ(WorkFormNames(reader), (std::vector<std::string>{"sheet1", "病程记录"}));
  EXPECT_EQ(reader.CallText(kGetPathName), path);
}

TEST(ControlDocument, ADamagedFileIsRefusedAndLeavesTheShownDocumentAsItWas) {
  const std::string path = TempPath("damaged.plq");
  {
    // The inner scope destroys the QFile, which flushes and closes it, before the control tries to
    // open the same path.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no document at all");
  }
  HostedControl control;
  // A second work form sets this document apart from a new one. If the failed open reset the
  // control, a lone sheet1 would be left and the comparison below would fail.
  ASSERT_TRUE(control.CallBool(kInsertWorkForm, {Variant(short{0}), Variant("extra")}));
  const std::vector<std::string> shown = WorkFormNames(control);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(control.CallBool(kOpenDocFile, {Variant(path)}));
  EXPECT_EQ(control.CountOf(ocx::kEventAfterOpenFile), 0);
  EXPECT_EQ(WorkFormNames(control), shown);
  EXPECT_EQ(control.CallText(kGetPathName), "");
}

TEST(ControlDocument, MimeTextCarriesAllWorkFormsToAnotherControl) {
  HostedControl source;
  ASSERT_TRUE(source.CallBool(kInsertWorkForm, {Variant(short{0}), Variant("首次病程")}));
  ASSERT_TRUE(source.CallBool(kInsertWorkForm, {Variant(short{9}), Variant("出院记录")}));
  // Revision marking is off in a new control, so finding it on in the target proves that the
  // setting travelled inside the text.
  source.Call(kSetEmendState, {Variant(true)});
  source.ClearEvents();
  const std::string mime = source.CallText(kGetMimeFileString);
  ASSERT_FALSE(mime.empty());
  // The text comes as a single line, with no breaks of the kind MIME encoders often insert.
  EXPECT_EQ(mime.find_first_of("\r\n"), std::string::npos);
  // Reading the MIME text fires the same pair of events as saving to a file, although no path is
  // involved.
  EXPECT_EQ(source.Events(), (std::vector<int>{ocx::kEventBeforeSaveFile, ocx::kEventAfterSaveFile}));

  HostedControl target;
  // The added blank checks that trailing white space does not make the text invalid.
  ASSERT_TRUE(target.CallBool(kSetMimeFileString, {Variant(mime + " ")}));
  EXPECT_EQ(WorkFormNames(target), WorkFormNames(source));
  EXPECT_TRUE(target.CallBool(kGetEmendState));
  // The text form names no file: the document keeps no path.
  EXPECT_EQ(target.CallText(kGetPathName), "");
}

TEST(ControlDocument, ADocumentWithTextTravelsAsMimeText) {
  HostedControl source;
  source.Call(kInsertTextAtTail, {Variant("主诉：头痛三天\r\n现病史：")});
  const std::string mime = source.CallText(kGetMimeFileString);
  HostedControl target;
  ASSERT_TRUE(target.CallBool(kSetMimeFileString, {Variant(mime)}));
  // Exporting the loaded document must give the identical string. Anything that differs between
  // two exports of the same content, such as a time stamp, would break this.
  EXPECT_EQ(target.CallText(kGetMimeFileString), mime);
}

TEST(ControlDocument, ADamagedMimeTextLeavesTheShownDocumentAsItWas) {
  std::string damagedDocument;
  {
    QFile file(QString::fromStdString(velmora::test::SourceRoot() + "/tests/fixtures/damaged/null-row-band-in-table.plq"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    damagedDocument = file.readAll().toStdString();
  }
  // The inputs fail at different depths: the first is not base64, the second decodes but holds no
  // archive, and the third is a proper text form around damaged document bytes. The last one
  // matters most, since the fault shows up late in loading. The what text names the case in a
  // failure message.
  struct Case {
    const char* what;
    std::string mime;
  } cases[] = {
      {"no base64 text", "@@@ no base64 here @@@"},
      {"base64 of no zip archive", QByteArray("no zip archive at all").toBase64().toStdString()},
      {"a text form of a damaged document", NativeBytesToTextForm(damagedDocument)},
  };
  for (const Case& c : cases) {
    // A new control for every case keeps one input's effects out of the next.
    HostedControl control;
    ASSERT_TRUE(control.CallBool(kInsertWorkForm, {Variant(short{1}), Variant("病程")}));
    control.Call(kInsertTextAtTail, {Variant("主诉：头痛三天")});
    ASSERT_TRUE(control.CallBool(kSetCurWorkForm, {Variant("病程")}));
    const std::vector<std::string> names = WorkFormNames(control);
    const std::string text = control.CallText(kGetDocText);
    // Modified state and undo must hold before the refused call; otherwise the same checks after
    // it would say nothing about what the refusal preserved.
    ASSERT_TRUE(control.CallBool(kIsModified));
    ASSERT_TRUE(control.CallBool(kCanEditUndo));
    control.ClearEvents();
    EXPECT_FALSE(control.CallBool(kSetMimeFileString, {Variant(c.mime)})) << c.what;
    EXPECT_TRUE(control.CallBool(kCanEditUndo)) << c.what;  // the typing can still be undone
    EXPECT_EQ(WorkFormNames(control), names) << c.what;
    EXPECT_EQ(control.CallText(kGetDocText), text) << c.what;
    EXPECT_EQ(control.CallText(kGetCurWorkFormName), "病程") << c.what;
    EXPECT_TRUE(control.CallBool(kIsModified)) << c.what;
    EXPECT_EQ(control.CountOf(ocx::kEventAfterOpenFile), 0) << c.what;
  }
}

TEST(ControlDocument, EmptyMimeTextStartsANewDocument) {
  HostedControl control;
  // The extra work form makes the reset visible; without it, a call that did nothing would leave
  // the same lone sheet1.
  ASSERT_TRUE(control.CallBool(kInsertWorkForm, {Variant(short{0}), Variant("x")}));
  EXPECT_TRUE(control.CallBool(kSetMimeFileString, {Variant("")}));
  EXPECT_EQ(WorkFormNames(control), std::vector<std::string>{"sheet1"});
}

TEST(ControlWorkForms, RenameDeleteAndFindFollowTheirRules) {
  HostedControl control;
  EXPECT_FALSE(control.CallBool(kDeleteWorkForm, {Variant("sheet1")}));  // the only one
  // Index 0 means after the work form at 0: the new one lands at index 1, as the lookups below
  // show. It also becomes the current one.
  ASSERT_TRUE(control.CallBool(kInsertWorkForm, {Variant(short{0}), Variant("Second")}));
  EXPECT_EQ(control.CallText(kGetCurWorkFormName), "Second");
  // The two lookups differ. This one ignores case and surrounding blanks, so "  second " finds
  // index 1; the lookup by work form name ignores case but not blanks, so the same text gives -1
  // while "SECOND" gives 1.
  EXPECT_EQ(control.CallInt(kGetWorkFormIndex, {Variant("  second ")}), 1);
  EXPECT_EQ(control.CallInt(kGetWorkFormIndexByWorkFormName, {Variant("  second ")}), -1);
  EXPECT_EQ(control.CallInt(kGetWorkFormIndexByWorkFormName, {Variant("SECOND")}), 1);
  EXPECT_TRUE(control.CallBool(kRenameWorkForm, {Variant("second"), Variant("")}));
  EXPECT_EQ(control.CallText(kGetWorkFormName, {Variant(short{1})}), "Second");
  EXPECT_FALSE(control.CallBool(kRenameWorkForm, {Variant("none"), Variant("x")}));
  // Rename trims the name it searches for, and the delete further down matches "third" to "Third".
  EXPECT_TRUE(control.CallBool(kRenameWorkForm, {Variant(" Second "), Variant("Third")}));
  EXPECT_FALSE(control.CallBool(kDeleteWorkForm, {Variant("")}));
  EXPECT_FALSE(control.CallBool(kDeleteWorkForm, {Variant("missing")}));
  EXPECT_TRUE(control.CallBool(kDeleteWorkForm, {Variant("third")}));
  EXPECT_EQ(WorkFormNames(control), std::vector<std::string>{"sheet1"});
  // The deleted work form was the current one, so the control has to fall back to one that
  // remains.
  EXPECT_EQ(control.CallText(kGetCurWorkFormName), "sheet1");
  EXPECT_TRUE(control.CallBool(kIsModified));
}

TEST(ControlWorkForms, NewWorkFormsAreRefusedWhileProtected) {
  HostedControl control;
  control.Call(kSetFileProtectType, {Variant(short{1})});
  EXPECT_EQ(control.CallInt(kGetFileProtectType), 1);
  // This call returns nothing to check, so the refusal is read from the unchanged count.
  control.Call(kOnNewWorkFormAfter);
  EXPECT_EQ(control.CallInt(kGetWorkFormCount), 1);
  control.Call(kSetFileProtectType, {Variant(short{0})});
  control.Call(kOnNewWorkFormAfter);
  // With protection lifted the same call works, and the new work form gets the next free default
  // name.
  EXPECT_EQ(WorkFormNames(control), (std::vector<std::string>{"sheet1", "sheet2"}));
  EXPECT_TRUE(control.CallBool(kSetCurWorkForm, {Variant("SHEET1")}));
  // The match ignores case, but the name read back keeps its stored spelling.
  EXPECT_EQ(control.CallText(kGetCurWorkFormName), "sheet1");
  EXPECT_FALSE(control.CallBool(kSetCurWorkForm, {Variant("sheet9")}));
}

TEST(ControlWorkForms, AWorkFormCopiedInOneControlIsPastedInAnother) {
  HostedControl source;
  ASSERT_TRUE(source.CallBool(kRenameWorkForm, {Variant("sheet1"), Variant("体温单")}));
  source.Call(kSetWatermarkString, {Variant("样本")});
  source.Call(kOnCopyWorkForm);

  HostedControl target;
  target.Call(kOnPasteWorkFormAfter);
  // The pasted work form takes a default name instead of the source's name; the watermark shows
  // that its content did come across.
  EXPECT_EQ(WorkFormNames(target), (std::vector<std::string>{"sheet1", "sheet2"}));
  EXPECT_EQ(target.CallText(kGetCurWorkFormName), "sheet2");
  EXPECT_EQ(target.CallText(kGetWatermarkString), "样本");
  ASSERT_TRUE(target.CallBool(kRenameWorkForm, {Variant("sheet2"), Variant("体温单")}));

  // A protected document takes no pasted work form.
  target.Call(kSetFileProtectType, {Variant(short{1})});
  target.Call(kOnPasteWorkFormAfter);
  EXPECT_EQ(target.CallInt(kGetWorkFormCount), 2);
}

TEST(ControlRevisions, UsersAndTheirColours) {
  HostedControl control;
  EXPECT_FALSE(control.CallBool(kGetEmendState));
  control.Call(kSetEmendState, {Variant(true)});
  EXPECT_TRUE(control.CallBool(kGetEmendState));
  control.Call(kSetCurUser, {Variant("张医生")});
  EXPECT_EQ(control.CallText(kGetCurUser), "张医生");
  // A user without a colour of their own gets 255.
  EXPECT_EQ(control.CallInt(kGetInsertEmendColor, {Variant("李护士")}), 255);
  EXPECT_TRUE(control.CallBool(kSetInsertEmendColor, {Variant("张医生"), Variant(0x00FF00)}));
  EXPECT_TRUE(control.CallBool(kSetDeleteEmendColor, {Variant("张医生"), Variant(0x0000FF)}));
  EXPECT_EQ(control.CallInt(kGetInsertEmendColor, {Variant("张医生")}), 0x00FF00);
  EXPECT_EQ(control.CallInt(kGetDeleteEmendColor, {Variant("张医生")}), 0x0000FF);

  // The colours travel with the document; the current user does not.
  HostedControl other;
  ASSERT_TRUE(other.CallBool(kSetMimeFileString, {Variant(control.CallText(kGetMimeFileString))}));
  EXPECT_EQ(other.CallInt(kGetInsertEmendColor, {Variant("张医生")}), 0x00FF00);
  EXPECT_TRUE(other.CallBool(kGetEmendState));
}

TEST(ControlView, DisplayScaleAndWatermarkSize) {
  HostedControl control;
  // Pairs of the given scale and the one read back. Values out of range are clamped to 10 to 400:
  // 3 becomes 10 and 1000 becomes 400, while 150 stays as it is.
  const std::vector<std::pair<short, short>> scales = {{150, 150}, {3, 10}, {1000, 400}, {100, 100}};
  for (const auto& [given, zoom] : scales) {
    control.Call(kSetDisplayScale, {Variant(given)});
    EXPECT_EQ(control.CallInt(kGetDisplayScale), zoom) << given;
  }
  control.Call(kSetWatermarkFontSize, {Variant(36)});
  EXPECT_EQ(control.CallInt(kGetWatermarkFontSize), 36);
  // Unlike the display scale, a bad size is ignored rather than clamped, so the earlier 36
  // remains.
  control.Call(kSetWatermarkFontSize, {Variant(4)});  // out of range: unchanged
  EXPECT_EQ(control.CallInt(kGetWatermarkFontSize), 36);
}

TEST(ControlView, ExportPageImageWritesABitmapOfThePage) {
  HostedControl control;
  const std::string path = TempPath("page.bmp");
  // Pages count from 0, so index 1 is past the end of a one-page document: the call fails and must
  // leave no file behind.
  EXPECT_FALSE(control.CallBool(kExportPageImage, {Variant(path), Variant(short{1}), Variant(short{100}),
                                                   Variant(false)}));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(control.CallBool(kExportPageImage, {Variant(path), Variant(short{0}), Variant(short{50}),
                                                  Variant(false)}));
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  // 210 mm / 25.4 * 96 gives about 793.7 pixels, and 50 percent of that about 396.9. The tolerance
  // of 2 absorbs rounding.
  EXPECT_NEAR(image.width(), 397, 2);  // A4 width at half of 96 DPI
  // The middle of an empty page must be painted white, not left black or unfilled.
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace pellon::test
