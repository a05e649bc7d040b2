/*
 * Checks the storage side of the edit engine by writing real files to the temp folder and reading
 * them back: packing, saving with a backup, loading by type, and bringing a file into an open
 * record. The packer tests feed CLzssPacker and CLzssCoder directly, while the others build or
 * open a record, save it through CEditEngine and compare native texts, element texts or raw file
 * bytes. A saved record is reopened in a second engine, so nothing held in memory by the first can
 * hide a loss. Records built element by element get their lines first and their texts afterwards,
 * through FillTexts. The tests share one folder and leave their files in it, so a new test needs
 * file names of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/inotify.h>
#include <unistd.h>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "structured/engine/LzssPacker.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

// Answers "" for a file that cannot be opened, so a missing file and an empty one look alike here;
// where the difference matters, ask fs::exists.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes when the function returns, so the bytes are on
// disk before the caller opens the path again.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Reads four bytes, lowest first, by starting at the highest: 2A 00 00 00 gives 42. The caller
// must make sure that at + 3 lies inside the string, since nothing is checked here.
uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string TempPath(const std::string& name) { return (fs::path(platform::TempFolder()) / name).string(); }

// The unpacked text of a packed file, and its kind code.
std::string Unpacked(const std::string& path, int* kind) {
  CLzssMemUnpacker unpacker;
  unpacker.Input().Append(ReadBytes(path));
  // A failed unpack is recorded but does not stop the test, so the caller then compares whatever
  // output there is. kind may be nullptr when the caller has no use for the code.
  EXPECT_TRUE(unpacker.Unpack(kind)) << path;
  return unpacker.Output().ToString();
}

// What happens to the files of one folder while it is watched: "created", "written" or "renamed in" with the
// file's name, in order.
class FolderEvents {
 public:
  // Non-blocking, because Take must return once the queue is empty instead of waiting for a
  // further event.
  explicit FolderEvents(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // A rename inside the folder is reported here under its new name only, and IN_CLOSE_WRITE
    // tells of a file that was closed after being open for writing.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
  }
  ~FolderEvents() {
    if (fd_ >= 0) close(fd_);
  }
  // The destructor closes the descriptor, so a copy would close the same number a second time.
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;
  bool Watching() const { return fd_ >= 0; }
  std::vector<std::string> Take() {
    std::vector<std::string> events;
    // The kernel puts whole event structures into the buffer, and they are read in place through a
    // cast, hence the alignment.
    alignas(inotify_event) char buffer[65536];
    // One read can bring many events. With nothing left to report the non-blocking read answers
    // -1, which ends the loop.
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // The name is padded with zeros up to len, so it is taken as a zero-terminated string and
        // not by its length.
        const std::string name = event->len > 0 ? event->name : "";
        if (event->mask & IN_CREATE) events.push_back("created " + name);
        if (event->mask & IN_CLOSE_WRITE) events.push_back("written " + name);
        if (event->mask & IN_MOVED_TO) events.push_back("renamed in " + name);
        // Events differ in size: the name's padded length has to be added, or the next event would
        // be read from the middle of this one.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return events;
  }

 private:
  int fd_;
};

// The events that name exactly `name` (not a temporary file beside it).
std::vector<std::string> EventsOf(const std::vector<std::string>& events, const std::string& name) {
  std::vector<std::string> of;
  for (const std::string& event : events) {
    // The label itself may hold a blank, so the last one is the divider: "renamed in record.zuz"
    // splits at position 10 and leaves "record.zuz". A file name with a blank in it would not be
    // found.
    const size_t space = event.rfind(' ');
    if (space != std::string::npos && event.substr(space + 1) == name) of.push_back(event);
  }
  return of;
}

}  // namespace

TEST(DocumentStorage, ARecordAndItsBackupAreEachWrittenOnceWholeByARename) {
  StoredRecord record;
  record.BuildFull();
  const std::string folder = TempPath("once");
  fs::create_directories(folder);
  const std::string path = folder + "/record.zuz";
  // Without an earlier version there would be nothing to back up, so one save is made before the
  // folder is watched.
  ASSERT_TRUE(record.engine.SaveDocument(path, 0, 0));
  // The second pass appends text to the file that the first pass left, so the rename rule is tried
  // on a replacing save and on an appending one.
  for (int type : {0, 13}) {
    const std::string before = ReadBytes(path);
    // Watching starts after the old bytes are read and ends with the pass, so the events of one
    // save do not mix with those of another.
    FolderEvents events(folder);
    ASSERT_TRUE(events.Watching());
    ASSERT_TRUE(record.engine.SaveDocument(path, type, 0)) << type;
    const std::vector<std::string> seen = events.Take();
    // Nothing is ever written under either name: each appears by one rename of a whole temporary file.
    EXPECT_EQ(EventsOf(seen, "record.zuz"), (std::vector<std::string>{"renamed in record.zuz"})) << type;
    EXPECT_EQ(EventsOf(seen, "record.zuz.bak"), (std::vector<std::string>{"renamed in record.zuz.bak"})) << type;
    EXPECT_EQ(ReadBytes(path + ".bak"), before) << type;
    int kind = -1;
    EXPECT_TRUE(IsPackedImage(ReadBytes(path), &kind)) << type;
  }
}

TEST(LzssPacker, AnEmptyFilePacksIntoTheBareHeader) {
  const std::string source = TempPath("empty.txt"), packed = TempPath("empty.pk"), back = TempPath("empty.back");
  WriteBytes(source, "");
  CLzssPacker packer;
  // When packing, kind is an input stored in the header; when unpacking, the same argument
  // receives the stored code. It is reset to -1 below to show that the 7 comes from the file.
  int kind = 7;
  ASSERT_TRUE(packer.PackFile(source, packed, &kind, true));
  const std::string bytes = ReadBytes(packed);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 2), "MR");
  // Both length fields count 24 bytes extra: the one at 4 is the source size plus 24 (0 + 24), the
  // one at 8 the packed file's size plus 24 (24 + 24).
  EXPECT_EQ(U32(bytes, 4), 24u);
  EXPECT_EQ(U32(bytes, 8), 48u);
  kind = -1;
  ASSERT_TRUE(packer.PackFile(packed, back, &kind, false));
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(ReadBytes(back), "");
}

TEST(LzssPacker, EighteenComplementedBlanksPackIntoOneMatch) {
  const std::string source = TempPath("blanks.txt"), packed = TempPath("blanks.pk");
  // 0xDF is a blank (0x20) with its bits turned over, and 18 bytes is the longest run that one
  // match can cover.
  WriteBytes(source, std::string(18, '\xDF'));
  CLzssPacker packer;
  int kind = 0;
  ASSERT_TRUE(packer.PackFile(source, packed, &kind, true));
  const std::string bytes = ReadBytes(packed);
  ASSERT_EQ(bytes.size(), 27u);
  // The same sums as for the empty file: 18 + 24 = 42 for the source, and 27 + 24 = 51 for the
  // packed file of a 24-byte header and a 3-byte body.
  EXPECT_EQ(U32(bytes, 4), 42u);
  EXPECT_EQ(U32(bytes, 8), 51u);
  // One flag byte and one two-byte match. The match can point at blanks before a single byte has
  // been coded because the ring starts out filled with them. The length 3 is needed, since the
  // first byte is zero and would end the string at once.
  EXPECT_EQ(bytes.substr(24), std::string("\x00\xDC\xFF", 3));
}

TEST(LzssPacker, ContentsRoundTripAndRepackIdentically) {
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise;
  // About one byte in seven may be anything and the rest are a, b or c, which mixes short matches
  // with bytes that have to stand as they are.
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>(random() % 7 == 0 ? random() : 'a' + random() % 3);
  // A lone byte, a run far longer than one match can cover, two-byte characters before repeated
  // words, and noise longer than the other three together.
  const std::string contents[] = {"a", std::string(5000, 'x'), "\xD6\xD0\xCE\xC4 text text text text", noise};
  CLzssPacker packer;
  for (const std::string& content : contents) {
    const std::string source = TempPath("c.txt"), packed = TempPath("c.pk"), back = TempPath("c.back"),
                      again = TempPath("c2.pk");
    WriteBytes(source, content);
    int kind = 12;
    ASSERT_TRUE(packer.PackFile(source, packed, &kind, true));
    int found = 0;
    EXPECT_TRUE(packer.CheckPackedFile(packed, &found));
    EXPECT_EQ(found, 12);
    ASSERT_TRUE(packer.PackFile(packed, back, &kind, false));
    EXPECT_EQ(ReadBytes(back), content);
    // kind now holds what the unpacking read from the header, so equal bytes show that the kind
    // code survived as well as the content.
    ASSERT_TRUE(packer.PackFile(back, again, &kind, true));
    EXPECT_EQ(ReadBytes(again), ReadBytes(packed));
  }
}

TEST(LzssPacker, HeadersAndOldTextStartsAreRecognisedExactly) {
  const std::string path = TempPath("probe");
  CLzssPacker packer;
  struct Case {
    std::string bytes;
    bool packed;
    int kind;
    bool old;
  };
  // A readable file that is not packed answers -2 as its kind. The second case is 32 bytes long,
  // so its length field would have to hold 32 + 24 = 56 and holds 0. The old text mark must be
  // complete and in capitals: "zav" and "ZA" both fail.
  const Case cases[] = {
      {PackBytes("abc", 3), true, 3, false},
      {"MR" + std::string(30, '\0'), false, -2, false},  // the length at offset 8 does not fit
      {"ZAV rest", false, -2, true},
      {"zav rest", false, -2, false},
      {"ZA", false, -2, false},
  };
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    int kind = 99;
    EXPECT_EQ(packer.CheckPackedFile(path, &kind), c.packed) << c.bytes;
    EXPECT_EQ(kind, c.kind) << c.bytes;
    EXPECT_EQ(packer.IsOldTextFile(path), c.old) << c.bytes;
  }
  // A file that cannot be read leaves the caller's kind as it was, which tells it apart from the
  // -2 of a readable one.
  int untouched = 99;
  EXPECT_FALSE(packer.CheckPackedFile(TempPath("missing"), &untouched));
  EXPECT_EQ(untouched, 99);
}

TEST(LzssPacker, DamagedBodiesDecodeWithinBounds) {
  std::mt19937 random(11);
  const std::string packed = PackBytes(std::string(3000, 'q') + "tail", 0);
  for (int round = 0; round < 200; ++round) {
    // The header is cut off, so the damage reaches the decoder itself and is not turned away by
    // the header check.
    std::string body = packed.substr(kPackedHeaderSize);
    for (int e = 0; e < 5; ++e) body[random() % body.size()] = static_cast<char>(random());
    // The cut may fall anywhere, from an empty body to the full length, and so also between the
    // two bytes of a match.
    body.resize(random() % (body.size() + 1));
    const std::string out = CLzssCoder::Decode(body);
    // The content of a damaged body is not judged, only its size. A match takes two bytes and
    // yields at most 18, so 18 for each body byte is a roomy ceiling.
    EXPECT_LE(out.size(), body.size() * 18);
  }
}

TEST(DocumentStorage, SavingPacksTheNativeTypesWithTheirKindCode) {
  StoredRecord record;
  record.BuildFull();
  const std::string native = WriteNativeText(record.engine);
  // Each pair is a type to save as and whether the file must come out packed. A packed file
  // carries its own type as kind code here; types 16 and 7 are written unpacked.
  const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, true}, {12, true}, {16, false}, {7, false}};
  for (const auto& [type, packed] : cases) {
    const std::string path = TempPath("record" + std::to_string(type));
    ASSERT_TRUE(record.engine.SaveDocument(path, type, 0)) << type;
    EXPECT_EQ(record.engine.fileName, path);
    const std::string bytes = ReadBytes(path);
    int kind = -1;
    EXPECT_EQ(IsPackedImage(bytes, &kind), packed) << type;
    if (packed) {
      EXPECT_EQ(kind, type);
    }
    if (type == 0) {
      // WriteNativeText drops a terminating zero, so equality also shows that the packed text does
      // not end in one.
      EXPECT_EQ(Unpacked(path, nullptr), native);
    }
  }
  // This type is refused as an output, so the answer is false instead of a file in some other
  // form.
  EXPECT_FALSE(record.engine.SaveDocument(TempPath("record6"), 6, 0));
}

TEST(DocumentStorage, ASavedRecordLoadsBackToTheSameText) {
  StoredRecord record;
  record.BuildFull();
  const std::string path = TempPath("whole.zuz");
  ASSERT_TRUE(record.engine.SaveDocument(path, 0, 0));
  CEditWndBase window;
  CEditEngine engine(&window);
  // The packed header's kind code wins over the type asked for.
  ASSERT_TRUE(engine.LoadDocument(path, 4));
  EXPECT_EQ(engine.GetDocumentCount(), 1);
  EXPECT_EQ(engine.fileName, path);
  // Loading must leave the record ready for use: pages are counted and a current element is set
  // without a further call.
  EXPECT_GT(engine.GetDocumentAt(0)->GetPageCount(), 0);
  EXPECT_NE(engine.GetCurrentElement(), nullptr);
  EXPECT_EQ(WriteNativeText(engine), WriteNativeText(record.engine));
}

TEST(DocumentStorage, BackupsKeepOnlyThePreviousVersion) {
  StoredRecord record;
  record.BuildFull();
  const std::string path = TempPath("backup.zuz");
  fs::remove(path + ".bak");
  ASSERT_TRUE(record.engine.SaveDocument(path, 0, 0));
  EXPECT_FALSE(fs::exists(path + ".bak"));
  const std::string first = ReadBytes(path);
  // The new code makes the bytes differ between saves, so the comparison can tell which version
  // the backup holds.
  record.engine.SetDocCode("SECOND");
  ASSERT_TRUE(record.engine.SaveDocument(path, 0, 0));
  EXPECT_EQ(ReadBytes(path + ".bak"), first);
  const std::string second = ReadBytes(path);
  record.engine.SetDocCode("THIRD");
  ASSERT_TRUE(record.engine.SaveDocument(path, 0, 0));
  // The third save overwrites the backup of the first, so one step back is all that can be
  // recovered.
  EXPECT_EQ(ReadBytes(path + ".bak"), second);
}

TEST(DocumentStorage, SavesAreRefusedForMergedDocumentsAndBodiesWithoutHeader) {
  StoredRecord record;
  record.body->CreateContentSection();
  EXPECT_FALSE(record.engine.SaveDocument(TempPath("noheader"), 0, 0));
  EXPECT_FALSE(fs::exists(TempPath("noheader")));
  // Called for its effect: asking for the header creates it. That removes the first reason for
  // refusal, so the next save can fail only because of the second document.
  record.body->GetHeader();
  record.engine.AddDocument(new CDocBody(&record.engine, &record.window, CPageSetting("A4")));
  EXPECT_FALSE(record.engine.SaveDocument(TempPath("merged"), 0, 0));
}

TEST(DocumentStorage, AppendingPlainTextGoesIntoThePackedFile) {
  StoredRecord record;
  record.BuildFull();
  const std::string path = TempPath("append.txt");
  // A file left from before would turn the first save into an append, and the text would then not
  // be a single copy.
  fs::remove(path);
  ASSERT_TRUE(record.engine.SaveDocument(path, 13, 0));
  int kind = -1;
  const std::string once = Unpacked(path, &kind);
  // Type 13 tells the save to append, but the file is marked with kind 12, the plain text's own
  // code.
  EXPECT_EQ(kind, 12);
  EXPECT_EQ(once.substr(0, 2), "\r\n");
  ASSERT_TRUE(record.engine.SaveDocument(path, 13, 0));
  // The old text is joined with the new one inside a single packed image; two images set one after
  // the other would not unpack to this.
  EXPECT_EQ(Unpacked(path, nullptr), once + once);
  // An existing file that is not packed is left alone.
  const std::string plain = TempPath("plain.txt");
  WriteBytes(plain, "not packed");
  EXPECT_FALSE(record.engine.SaveDocument(plain, 13, 0));
  EXPECT_EQ(ReadBytes(plain), "not packed");
}

TEST(DocumentStorage, LoadingByTypeAlwaysLeavesADocument) {
  StoredRecord record;
  record.BuildFull();
  const std::string header = TempPath("header.tpl");
  ASSERT_TRUE(record.engine.SaveDocument(header, 18, 0));
  const std::string text = TempPath("notes.txt");
  // Mixed line ends on purpose: CR LF, a bare LF, and a last line without an end make three lines.
  // The backslash must come through as an ordinary character, and the last two bytes are a code
  // page character that is not valid UTF-8.
  WriteBytes(text, "first\r\nsecond \\ back\n\xD6\xD0");

  CEditWndBase window;
  CEditEngine engine(&window);
  // Opens a document first, so the refused load below has something it could lose.
  ASSERT_TRUE(engine.LoadBuiltInTemplate());
  EXPECT_FALSE(engine.LoadDocument(header, 0));  // header-only templates do not open
  EXPECT_EQ(engine.GetDocumentCount(), 1);

  ASSERT_TRUE(engine.LoadDocument(text, 5));
  ASSERT_EQ(engine.GetDocumentCount(), 1);
  const CSectionObj* content = engine.GetDocumentAt(0)->GetContent();
  ASSERT_EQ(content->GetLineCount(), 3);
  EXPECT_EQ(content->GetLineAt(0)->GetElementAt(0)->GetText(), "first");
  EXPECT_EQ(content->GetLineAt(1)->GetElementAt(0)->GetText(), "second \\ back");
  EXPECT_EQ(content->GetLineAt(2)->GetElementAt(0)->GetText(), "\xD6\xD0");

  // A failed load answers false but still leaves one document open. Its name is empty, so it is
  // not taken for the missing file.
  EXPECT_FALSE(engine.LoadDocument(TempPath("does-not-exist"), 0));
  EXPECT_EQ(engine.GetDocumentCount(), 1);
  EXPECT_TRUE(engine.fileName.empty());
}

TEST(DocumentStorage, TheBuiltInDocumentOpensOnceWithAHeader) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.SetDocName("old");
  ASSERT_TRUE(engine.LoadBuiltInTemplate());
  // The second call must replace the document, not add one; two documents in an engine would make
  // saving impossible.
  ASSERT_TRUE(engine.LoadBuiltInTemplate());
  EXPECT_EQ(engine.GetDocumentCount(), 1);
  EXPECT_TRUE(engine.docName.empty());
  EXPECT_EQ(engine.docType, 0);
  CDocBody* body = engine.GetCurrentDocument();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->HasHeader());
  EXPECT_GE(body->GetContent()->GetLineCount(), 1);
  // The caret starts at the first element of the content, not in the header.
  EXPECT_EQ(engine.GetCurrentElement(), body->GetContent()->GetLineAt(0)->GetElementAt(0));
  EXPECT_TRUE(engine.SaveDocument(TempPath("new.zuz"), -1, 0));
}

TEST(InsertFiles, PackedDocumentsBringTheirContentLinesAndTextMerges) {
  StoredRecord source;
  source.BuildFull();
  const std::string document = TempPath("insert.zuz");
  ASSERT_TRUE(source.engine.SaveDocument(document, 0, 0));

  StoredRecord target;
  target.AddLine(target.body->GetHeader(), {target.Text(E_TEXT_NORMAL, "h")});
  CLineObj* line = target.AddLine(target.body->CreateContentSection(), {target.Text(E_TEXT_NORMAL, "abcd")});
  // Text() only queues its string. Without this call the elements would stay empty, and the caret
  // position 2 below would lie beyond the text.
  target.FillTexts();
  line->CalcLayout(target.engine.GetMeasureDC());
  // The caret stands between "ab" and "cd", yet the packed document must not split that element.
  target.engine.SetCurrentElement(line->GetElementAt(0), 2);
  const int before = target.body->GetContent()->GetLineCount();
  ASSERT_TRUE(target.engine.InsertFile(document));
  // Only the content paragraphs come, as whole lines after the caret's line; the header stays.
  EXPECT_EQ(target.body->GetContent()->GetLineCount(), before + source.body->GetContent()->GetLineCount());
  EXPECT_EQ(target.body->GetHeader()->GetLineCount(), 1);
  EXPECT_EQ(target.body->GetContent()->GetLineAt(0)->GetElementAt(0)->GetText(), "abcd");

  const std::string text = TempPath("insert.txt");
  WriteBytes(text, "xy");
  // Same caret place as before, but plain text is merged at it: "ab" + "xy" + "cd" gives "abxycd".
  target.engine.SetCurrentElement(target.body->GetContent()->GetLineAt(0)->GetElementAt(0), 2);
  ASSERT_TRUE(target.engine.InsertFile(text));
  EXPECT_EQ(target.body->GetContent()->GetLineAt(0)->GetElementAt(0)->GetText(), "abxycd");
  EXPECT_FALSE(target.engine.InsertFile(TempPath("no-such-file")));
  // The same file went in a moment ago, so the refusal can come only from the mode.
  target.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(target.engine.InsertFile(text));
}

// A text file brings the characters it holds, whatever encoding wrote it; they are stored in the record as the
// code page's characters and come back so after saving and reopening.
TEST(InsertFiles, TextFilesBringTheirCharactersInAnyEncoding) {
  const std::string chinese = "\xD6\xD0\xCE\xC4";  // the two characters in the code page
  // The UTF-16 rows hold zero bytes and need their length of 8: a two-byte mark and three
  // characters of two bytes. The literal of the marked UTF-8 row is split because "a" is a hex
  // digit and would be read as part of the escape before it.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"utf8", "a\xE4\xB8\xAD\xE6\x96\x87"},
      {"utf8-marked", "\xEF\xBB\xBF" "a\xE4\xB8\xAD\xE6\x96\x87"},
      {"utf16le-marked", std::string("\xFF\xFE" "a\0\x2D\x4E\x87\x65", 8)},
      {"utf16be-marked", std::string("\xFE\xFF\0a\x4E\x2D\x65\x87", 8)},
      {"code-page", "a" + chinese},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    StoredRecord target;
    target.AddLine(target.body->GetHeader(), {target.Text(E_TEXT_NORMAL, "h")});
    CLineObj* line = target.AddLine(target.body->CreateContentSection(), {target.Text(E_TEXT_NORMAL, "xy")});
    target.FillTexts();
    line->CalcLayout(target.engine.GetMeasureDC());
    target.engine.SetCurrentElement(line->GetElementAt(0), 1);
    const std::string path = TempPath(std::string("insert-") + file.name + ".txt");
    WriteBytes(path, file.bytes);
    ASSERT_TRUE(target.engine.InsertFile(path));
    // The caret stands after "x", so the same result is expected in all five cases: a mark at the
    // start of the file must not appear in the text.
    EXPECT_EQ(target.body->GetContent()->GetLineAt(0)->GetElementAt(0)->GetText(), "xa" + chinese + "y");

    const std::string saved = TempPath(std::string("inserted-") + file.name + ".zuz");
    ASSERT_TRUE(target.engine.SaveDocument(saved, 0, 0));
    CEditWndBase window;
    CEditEngine reopened(&window);
    ASSERT_TRUE(reopened.LoadDocument(saved, 0));
    EXPECT_EQ(reopened.GetCurrentDocument()->GetContent()->GetLineAt(0)->GetElementAt(0)->GetText(),
              "xa" + chinese + "y");
  }
}

namespace {

// Keeps the messages instead of showing them, so a test can count and read them. They arrive in
// the code page, while the literals here are UTF-8, so one side has to be converted before
// comparing.
class MessageWindow : public CEditWndBase {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

}  // namespace

TEST(DocumentStorage, AFailedSaveAnswersFalseKeepsTheNameAndTheFileAndSaysWhy) {
  MessageWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("abc");
  const std::string path = TempPath("kept.zuz");
  ASSERT_TRUE(engine.SaveDocument(path, 0, 0));
  const std::string saved = ReadBytes(path);
  // The record now differs from the saved file, so a refused save that touched the file would show
  // in its bytes.
  engine.InsertText("def");
  const std::string folder = TempPath("a folder.zuz");
  // A folder under the target's own name makes the write fail although the parent folder exists.
  fs::create_directories(folder);
  struct Case {
    std::string target;
    const char* message;
  };
  for (const Case& each : {Case{TempPath("no such folder/record.zuz"), "保存的文件夹不存在，文件不能保存!"},
                           Case{folder, "文件不能写入，文件不能保存!"}}) {
    SCOPED_TRACE(each.target);
    // Emptied for each case, so the count of one below belongs to this save alone.
    window.messages.clear();
    EXPECT_FALSE(engine.SaveDocument(each.target, 0, 0));
    // The engine stays tied to the last path that was really written, not to the refused target.
    EXPECT_EQ(engine.fileName, path);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0], platform::Utf8ToCp936(each.message));
    EXPECT_EQ(ReadBytes(path), saved);
  }
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DocumentStorage, AKeywordDocumentOpensAsANewDocumentThatSavesAgain) {
  CEditWndBase window;
  CEditEngine source(&window);
  source.LoadBuiltInTemplate();
  source.InsertText("keyword text");
  const std::string keywords = TempPath("words.zuz");
  ASSERT_TRUE(source.SaveDocument(keywords, OUTPUT_KEYWORD, 0));

  CEditEngine engine(&window);
  // The type asked for is the native one, but the file's own kind code decides, as docType shows
  // below.
  ASSERT_TRUE(engine.LoadDocument(keywords, OUTPUT_NATIVE));
  EXPECT_EQ(engine.docType, OUTPUT_KEYWORD);
  // A body without a header cannot be saved, so the opened document must have one for the later
  // save to work.
  EXPECT_TRUE(engine.GetCurrentDocument()->HasHeader());
  EXPECT_NE(WriteNativeText(engine).find("keyword text"), std::string::npos);
  // Bringing in the text while opening must not count as an edit, or undo could take the file's
  // content away.
  EXPECT_FALSE(engine.CanUndo());
  const std::string again = TempPath("words-again.zuz");
  ASSERT_TRUE(engine.SaveDocument(again, -1, 0));
  CEditEngine reader(&window);
  ASSERT_TRUE(reader.LoadDocument(again, OUTPUT_NATIVE));
  EXPECT_NE(WriteNativeText(reader).find("keyword text"), std::string::npos);
}
TEST(DocumentStorage, ElementsOfEveryKindInsertedFreshSaveAndLoadBackTheSame) {
  for (int kind = 1; kind <= 10; ++kind) {
    SCOPED_TRACE(kind);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("x");
    ASSERT_TRUE(engine.InsertTextElement(kind));
    const std::string path = TempPath("kind" + std::to_string(kind) + ".zuz");
    // Taken before the save, so the reloaded record is held against the document as it was edited.
    const std::string written = WriteNativeText(engine);
    ASSERT_TRUE(engine.SaveDocument(path, 0, 0));
    CEditEngine reader(&window);
    ASSERT_TRUE(reader.LoadDocument(path, 0));
    EXPECT_EQ(WriteNativeText(reader), written);
  }
}

TEST(InsertFiles, TitlesBroughtIntoABlockMoveDownByItsLevel) {
  // The file: a title of level 1 with its end, between them a level 2 title.
  StoredRecord source;
  source.AddLine(source.body->GetHeader(), {source.Text(E_TEXT_NORMAL, "h")});
  CContentSection* sourceContent = source.body->CreateContentSection();
  CFieldElement* start = source.Text(E_TEXT_FIX, "start");
  start->SetLayerNo("1");
  CFieldElement* inner = source.Text(E_TEXT_BLOCK, "inner");
  inner->SetLayerNo("2");
  CFieldElement* end = source.Text(E_TEXT_FIX, "end");
  end->SetLayerNo("-1");
  CFieldElement* plain = source.Text(E_TEXT_NORMAL, "plain");
  // The order is start, inner, plain, end, and the expected list at the end of the test follows
  // it.
  source.AddLine(sourceContent, {start, inner, plain, end});
  source.FillTexts();
  const std::string file = TempPath("titles.kwd");
  ASSERT_TRUE(source.engine.SaveDocument(file, OUTPUT_KEYWORD, 0));

  // The record: the caret inside a block of level 2 (an inner block of level 3 closed before the caret).
  StoredRecord target;
  target.AddLine(target.body->GetHeader(), {target.Text(E_TEXT_NORMAL, "h")});
  CContentSection* content = target.body->CreateContentSection();
  CFieldElement* outer = target.Text(E_TEXT_FIX, "outer");
  outer->SetLayerNo("2");
  CFieldElement* nested = target.Text(E_TEXT_FIX, "nested");
  nested->SetLayerNo("3");
  CFieldElement* nestedEnd = target.Text(E_TEXT_FIX, "nested end");
  nestedEnd->SetLayerNo("-3");
  target.AddLine(content, {outer});
  target.AddLine(content, {nested, nestedEnd});
  CLineObj* caretLine = target.AddLine(content, {target.Text(E_TEXT_NORMAL, "here")});
  target.FillTexts();
  for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(target.engine.GetMeasureDC());
  CFieldElement* caret = caretLine->GetElementAt(0);
  // Found by looking back from the caret: "nested end" (-3) closes "nested" (3), so the nearest
  // block still open is "outer" with level 2.
  EXPECT_EQ(target.engine.GetBlockLevel(caret), 2);
  EXPECT_EQ(target.engine.GetBlockLevel(nestedEnd), 2);  // an end counts from itself: the block before it
  // A title counts as inside the block it opens, so its own level is the answer although nothing
  // stands before it.
  EXPECT_EQ(target.engine.GetBlockLevel(outer), 2);
  target.engine.SetCurrentElement(caret, caret->GetLength());
  ASSERT_TRUE(target.engine.InsertFile(file));
  std::vector<std::string> layers;
  for (int l = 0; l < content->GetLineCount(); ++l) {
    CLineObj* line = content->GetLineAt(l);
    for (int i = 0; i < line->GetElementCount(); ++i) {
      CFieldElement* each = line->GetElementAt(i);
      // Whole texts are compared, so the record's own "nested end" is not mistaken for the "end"
      // that was brought in.
      if (each->GetText() == "start" || each->GetText() == "inner" || each->GetText() == "end" ||
          each->GetText() == "plain") {
        layers.push_back(each->GetText() + ":" + each->GetLayerNo());
      }
    }
  }
  // The caret's level 2 is added to the size of each level and the sign stays: 1 becomes 3, 2
  // becomes 4, -1 becomes -3. Text without a level stays without one.
  EXPECT_EQ(layers, (std::vector<std::string>{"start:3", "inner:4", "plain:", "end:-3"}));
}

TEST(DocumentStorage, ATextFileWithCharactersTheCodePageCannotHoldNamesThemAndKeepsTheRest) {
  const std::string path = TempPath("unheld.txt");
  // UTF-8: 体温 37℃, a snowman and a musical sign the code page has no place for, then more text.
  WriteBytes(path, "\xE4\xBD\x93\xE6\xB8\xA9 37\xE2\x84\x83 \xE2\x98\x83\xF0\x9D\x84\x9E end\r\nsecond line\r\n");
  MessageWindow window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.LoadDocument(path, OUTPUT_PLAIN_TEXT));
  const std::string text = WriteNativeText(engine, OUTPUT_PLAIN_TEXT);
  // Each character that cannot be held becomes one question mark, however many bytes it took in
  // the file; the second one took four.
  EXPECT_NE(text.find(platform::Utf8ToCp936("体温 37℃ ?? end")), std::string::npos) << text;
  EXPECT_NE(text.find("second line"), std::string::npos);
  // One message for the whole file, not one for each character; it lists both code points, joined
  // by an ideographic comma.
  ASSERT_EQ(window.messages.size(), 1u);
  const std::string message = platform::Cp936ToUtf8(window.messages[0]);
  EXPECT_NE(message.find("U+2603\xE3\x80\x81U+1D11E"), std::string::npos) << message;
}

// A fixed row keeps the number of lines the record gives it, as well as its height, through save and reopen:
// a record made where a line is higher or lower than here keeps "20mm+1.5" rather than turning it into lines of
// this document's height.
TEST(DocumentStorage, AFixedRowKeepsItsHeightAndLinesThroughSaveAndReopen) {
  // Written by hand as native text, so the row heights come from the record and not from a layout
  // made here.
  const std::string record =
      "<zav props=\"doc-type:normal\" name=\"r\" default-font-name=\"SimSun\" default-font-size=\"12\">\n"
      "<pagesize pagetype=\"A4\"/>\n<section name=\"s\">\n<header>\n<p><c>h</c></p>\n</header>\n<content>\n"
      "<p><c>a</c></p>\n"
      "<table props=\"table-column-widths:60mm/60mm; table-row-heights:21mm/20mm+1.5/40mm+1.0; cell-counts:6; "
      "border-width:1; cell-span:8; table-border:1\" name=\"\" code=\"\" codeSystem=\"\">\n" +
      [] {
        std::string cells;
        // Two cells to a row, numbered from zero: cell 3 gets top 1, bottom 2, left 1, right 2,
        // the second cell of the middle row.
        for (int c = 0; c < 6; ++c) {
          cells += "<cell props=\"top-attach:" + std::to_string(c / 2) + "; bot-attach:" + std::to_string(c / 2 + 1) +
                   "; left-attach:" + std::to_string(c % 2) + "; right-attach:" + std::to_string(c % 2 + 1) +
                   "\">\n<p><c>cell " + std::to_string(c) + "</c></p>\n</cell>\n";
        }
        return cells;
      }() +
      "</table>\n<p><c>b</c></p>\n</content>\n<footer>\n<p><c>f</c></p>\n</footer>\n</section>\n</zav>";
  CEditWndBase window;
  CEditEngine engine(&window);
  ASSERT_TRUE(engine.OpenNative(record));
  const std::string written = WriteNativeText(engine);
  EXPECT_NE(written.find("table-row-heights:21mm/20mm+1.5/40mm+1.0;"), std::string::npos) << written;
  const std::string path = TempPath("fixed-rows.zuz");
  ASSERT_TRUE(engine.SaveDocument(path, 0, 0));
  CEditEngine reopened(&window);
  ASSERT_TRUE(reopened.LoadDocument(path, 0));
  EXPECT_EQ(WriteNativeText(reopened), written);
  // The rows keep the heights they were given: a fixed row does not follow its content.
  CTableObj* table = reopened.GetCurrentDocument()->GetContent()->GetLineAt(1)->GetTable();
  ASSERT_NE(table, nullptr);
  // Rows count from zero: this is the row given as 20mm+1.5, and its height is 20 without the line
  // part.
  EXPECT_EQ(table->GetRow(1)->height, 20);
  EXPECT_EQ(table->GetRow(2)->height, 40);
}

// The lines a text file brings as whole lines are the record's own paragraphs: saved, opened and saved again
// they are the same bytes, and undo takes them back whole.
TEST(InsertFiles, TextFileLinesSaveAndReopenAsTheyWereInserted) {
  const std::string text = TempPath("insert-lines.txt");
  WriteBytes(text, "first \\x\r\nsecond\r\n");
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.InsertText("abcd"));
  const std::string before = WriteNativeText(engine);
  ASSERT_TRUE(engine.InsertFileLines(text));
  const std::string path = TempPath("insert-lines.zuz");
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  // Must be read before the reopened record is saved, because that save goes to the same path.
  const std::string saved = ReadFileBytes(path);
  CEditEngine reopened(&window);
  ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
  // The lines come in after the caret's line, so "abcd" keeps index 0 and the first inserted line
  // has index 1.
  EXPECT_EQ(reopened.GetCurrentDocument()->GetContent()->GetLineAt(1)->GetElementAt(0)->GetText(), "first \\x");
  ASSERT_TRUE(reopened.SaveDocument(path, OUTPUT_NATIVE, 0));
  EXPECT_EQ(ReadFileBytes(path), saved);
  // A single undo in the first engine takes back both lines, and the save in between has not
  // cleared the undo history.
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), before);
}

// A packed body of match items unpacks to about eight times its size: one that would unpack beyond what a
// record may hold is refused, not unpacked until memory runs out.
TEST(LzssPacker, ABodyThatUnpacksBeyondTheLimitIsRefused) {
  // One group: a flag byte of eight match items, each the longest (18 bytes) taken from the blank ring.
  std::string group(1, '\0');
  // The length 2 keeps the leading zero byte, which would otherwise end the literal.
  for (int i = 0; i < 8; ++i) group += std::string("\x00\xFF", 2);
  std::string body;
  for (int i = 0; i < 100; ++i) body += group;
  std::string out;
  // The limit itself is still allowed: 100 groups of 8 matches of 18 bytes give 14400, from a body
  // of only 1700 bytes.
  ASSERT_TRUE(CLzssCoder::Decode(body, out, 100 * 8 * 18));
  EXPECT_EQ(out, std::string(100 * 8 * 18, static_cast<char>(' ' ^ 0xFF)));
  EXPECT_FALSE(CLzssCoder::Decode(body, out, 100 * 8 * 18 - 1));
  // A refused body leaves no partial output, not even the bytes that the successful call before
  // had put there.
  EXPECT_TRUE(out.empty());
  // The added flag byte announces a plain byte, so the "x" brings the output to 14401, one more
  // than allowed; the limit holds for plain bytes as well as for matches.
  EXPECT_FALSE(CLzssCoder::Decode(body + std::string(1, '\xFF') + "x", out, 100 * 8 * 18));
}
