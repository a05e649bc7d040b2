// The control's exchange of whole documents through its dispatch interface by name, as a host calls it: the XML
// document (text and files, placed objects on their own pages), report results, plain text files, HTML, base64
// texts, and the protection and open-password dialogs.

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/view/TableView.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

namespace pellon::test {
namespace {

using platform::Variant;

Variant S(const std::string& text) { return Variant(text); }

std::string ReadAll(const std::string& path) {
  std::string bytes;
  platform::ReadFileBytes(path, &bytes);
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(platform::SaveFileAtomically(path, bytes));
}

class ControlExchange : public InProcessControlTest {
 protected:
  CPellonData* Doc() { return control->Document(); }
  CWorkForm* Form() { return control->WorkForm(); }
  std::string DocText() { return CallByName("GetDocText").Str(); }

  // A text frame with a name and a text on a page of the current work form.
  CTextFrame* AddFrame(int pageIndex, const std::string& name, const std::string& text, const CRect& rect) {
    auto* frame = new CTextFrame(Doc(), rect);
    frame->SetObjName(platform::Utf8ToCp936(name));
    EXPECT_TRUE(Form()->GetPage(pageIndex)->AddObject(control->View(), frame, false));
    EXPECT_TRUE(CallByName("SetTextFrameString", {S(name), S(text)}).ToBool());
    return frame;
  }

  // Two paragraphs of body text, a second page, and a named frame on each page.
  void MakeTwoPageDocument() {
    CallByName("InsertTextAtTail", {S("入院记录\r\n患者因发热三天入院。")});
    CallByName("AddNewPage");
    ASSERT_EQ(CallByName("GetPageCount").ToI4(), 2);
    AddFrame(0, "主诉", "发热 & 咳嗽 <3天>", CRect(300, 400, 1300, 700));
    AddFrame(1, "签名", "李医生", CRect(500, 800, 1200, 1000));
    CallByName("SetPageMargin", {Variant(250), Variant(220), Variant(180), Variant(260)});
  }

  void ExpectTwoPageDocument(const char* what) {
    EXPECT_EQ(DocText(), "入院记录\r患者因发热三天入院。") << what;
    EXPECT_EQ(CallByName("GetTextFrameString", {S("主诉")}).Str(), "发热 & 咳嗽 <3天>") << what;
    EXPECT_EQ(CallByName("GetTextFrameString", {S("签名")}).Str(), "李医生") << what;
    EXPECT_EQ(CallByName("GetBelongPageIndex", {S("主诉")}).ToI4(), 0) << what;
    EXPECT_EQ(CallByName("GetBelongPageIndex", {S("签名")}).ToI4(), 1) << what;
    // The margins moved the objects with the text area: 50 to the right and 20 down.
    EXPECT_EQ(CallByName("GetObjectLeft", {S("签名")}).ToI4(), 550) << what;
    EXPECT_EQ(CallByName("GetObjectTop", {S("签名")}).ToI4(), 820) << what;
    EXPECT_EQ(CallByName("GetPageLeftMargin").ToI4(), 250) << what;
    EXPECT_EQ(CallByName("GetPageBottomMargin").ToI4(), 260) << what;
  }

  platform::ScriptedMessageResponder messages;
};

TEST_F(ControlExchange, XmlTextRoundTripsTheDocumentWithObjectsOnTheirPages) {
  MakeTwoPageDocument();
  const std::string xml = CallByName("GetPellonXML").Str();
  ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Document>", 0), 0u) << xml;
  EXPECT_NE(xml.find("&amp; 咳嗽 &lt;3天&gt;"), std::string::npos);  // texts are escaped
  ASSERT_TRUE(CallByName("OnNewFile").ToBool());
  ASSERT_EQ(CallByName("GetTextFrameString", {S("签名")}).Str(), "");

  ASSERT_TRUE(CallByName("SetPellonXML", {S(xml)}).ToBool());
  ExpectTwoPageDocument("after SetPellonXML");
  EXPECT_EQ(CallByName("GetPellonXML").Str(), xml);  // writing again gives the same text
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ControlExchange, XmlTextCarriesEveryParagraphToAnotherControl) {
  // Enough paragraphs for the body to run on to a second page: the paragraph at the page's end keeps its mark.
  std::string rows;
  std::string text;
  for (int i = 0; i < 70; ++i) {
    rows += "row " + std::to_string(i) + "\r\n";
    text += "row " + std::to_string(i) + "\r";
  }
  CallByName("InsertTextAtTail", {S(rows)});
  ASSERT_EQ(DocText(), text);
  ASSERT_GE(Form()->GetPageCount(), 2);
  const std::string xml = CallByName("GetPellonXML").Str();

  platform::ComPtr<CPellonOCX> other = platform::MakeComObject<CPellonOCX>();
  QWidget otherHost;
  QWidget* window = nullptr;
  ASSERT_EQ(other->CreateControlWindow(&otherHost, &window), platform::S_OK);
  const auto callOther = [&](const std::string& name, std::vector<Variant> args = {}) {
    std::vector<platform::DISPID> ids;
    EXPECT_EQ(other->GetIDsOfNames({name}, &ids), platform::S_OK) << name;
    Variant result;
    if (ids.empty()) return result;
    EXPECT_EQ(other->Invoke(ids.front(), platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK) << name;
    return result;
  };
  ASSERT_TRUE(callOther("SetPellonXML", {S(xml)}).ToBool());
  EXPECT_EQ(callOther("GetDocText").Str(), text);
  EXPECT_EQ(callOther("GetPellonXML").Str(), xml);  // and it writes the same paragraphs again
  other->DestroyControlWindow();
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ControlExchange, SecondWorkFormsAndTheirNamesRoundTrip) {
  CallByName("InsertTextAtTail", {S("第一张")});
  ASSERT_TRUE(CallByName("InsertWorkForm", {Variant(short{0}), S("护理记录")}).ToBool());
  CallByName("InsertTextAtTail", {S("第二张")});
  const std::string xml = CallByName("GetPellonXML").Str();
  ASSERT_TRUE(CallByName("SetPellonXML", {S(xml)}).ToBool());
  ASSERT_EQ(CallByName("GetWorkFormCount").ToI4(), 2);
  EXPECT_EQ(CallByName("GetWorkFormName", {Variant(short{1})}).Str(), "护理记录");
  EXPECT_EQ(DocText(), "第一张");
  ASSERT_TRUE(CallByName("SetCurWorkForm", {S("护理记录")}).ToBool());
  EXPECT_EQ(DocText(), "第二张");
}

// A document's protection may stand before its work forms in the XML: each work form still gets a sheet of its
// own, and the document is protected once it is read.
TEST_F(ControlExchange, AProtectionBeforeTheWorkFormsStillGivesEachWorkFormItsSheet) {
  const auto workForm = [](const std::string& name, const std::string& text) {
    return "<WorkForm WorkFormName=\"" + name + "\"><ParagraphArray><Paragraph><SentenceArray><Sentence><SenText>" +
           text + "</SenText></Sentence></SentenceArray></Paragraph></ParagraphArray></WorkForm>";
  };
  const std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\" ?><Document><ProtectType>1</ProtectType>"
                          "<ModifyPassword>pw</ModifyPassword><WorkFormArray>" +
                          workForm("甲", "第一张") + workForm("乙", "第二张") + "</WorkFormArray></Document>";
  ASSERT_TRUE(CallByName("SetPellonXML", {S(xml)}).ToBool());
  ASSERT_EQ(CallByName("GetWorkFormCount").ToI4(), 2);
  EXPECT_EQ(CallByName("GetWorkFormName", {Variant(short{0})}).Str(), "甲");
  EXPECT_EQ(CallByName("GetWorkFormName", {Variant(short{1})}).Str(), "乙");
  EXPECT_EQ(DocText(), "第一张");
  EXPECT_EQ(Doc()->GetProtectionType(), 1);
  EXPECT_EQ(Doc()->GetProtectionPassword(), "pw");
  ASSERT_TRUE(CallByName("SetCurWorkForm", {S("乙")}).ToBool());
  EXPECT_EQ(DocText(), "第二张");
}

// A page size or margins no page can have are refused: the document keeps its page setup, and its text form,
// stored by the host, opens again.
TEST_F(ControlExchange, APageSetupNoPageCanHaveIsRefusedAndTheRecordOpensAgain) {
  CallByName("InsertTextAtTail", {S("病程")});
  struct Call {
    const char* method;
    std::vector<Variant> arguments;
  };
  const Call calls[] = {
      {"SetPageSize", {Variant(200000), Variant(2970)}},
      {"SetPageSize", {Variant(2100), Variant(2147483647)}},
      {"SetPageMargin", {Variant(-200000), Variant(200), Variant(200), Variant(200)}},
      {"SetPageMargin", {Variant(200), Variant(200), Variant(200), Variant(-2147483647)}},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.method);
    CallByName(call.method, call.arguments);
    EXPECT_EQ(Form()->GetPageSize(), CSize(2100, 2970));
    EXPECT_EQ(Form()->GetMargins(), CRect(200, 200, 200, 200));
    const std::string text = CallByName("GetMimeFileString").Str();
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(CallByName("SetMimeFileString", {S(text)}).ToBool());
    EXPECT_EQ(DocText(), "病程");
  }
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ControlExchange, XmlFilesOpenAndDamagedOrMissingOnesSayWhy) {
  MakeTwoPageDocument();
  const std::string path = TempPath("exchange-doc.xml");
  ASSERT_TRUE(CallByName("SaveToXmlFile", {S(path)}).ToBool());
  EXPECT_EQ(ReadAll(path), platform::Utf8ToCp936(CallByName("GetPellonXML").Str()));
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("OpenXMLFile", {S(path)}).ToBool());
  ExpectTwoPageDocument("OpenXMLFile");

  struct Bad {
    const char* file;
    const char* bytes;  // nullptr: the file does not exist
    const char* message;
  };
  const Bad cases[] = {
      {"exchange-damaged.xml", "<Document><WorkFormArray><WorkForm>", "XML文件格式有误！"},
      {"exchange-missing.xst", nullptr, "打开文件失败！"},
      {"exchange-missing.txt", nullptr, "打开文件失败！"},
  };
  for (const Bad& c : cases) {
    const std::string file = TempPath(c.file);
    QFile::remove(QString::fromStdString(file));
    if (c.bytes != nullptr) WriteAll(file, c.bytes);
    messages.Clear();
    EXPECT_FALSE(CallByName("OnOpenFile", {S(file)}).ToBool()) << c.file;
    ASSERT_FALSE(messages.Messages().empty()) << c.file;
    EXPECT_EQ(messages.Last().text, QString::fromUtf8(c.message)) << c.file;
  }
}

TEST_F(ControlExchange, TextFilesOpenInEveryEncodingTheyComeIn) {
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0b\0\r\0\n\0c\0", 10);
  struct Case {
    const char* file;
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"exchange-utf8.txt", "主诉：发热\r\n现病史：三天", "主诉：发热\r现病史：三天"},
      {"exchange-ansi.txt", platform::Utf8ToCp936("病程记录\n第二行"), "病程记录\r第二行"},
      {"exchange-utf16.txt", utf16, "ab\rc"},
  };
  for (const Case& c : cases) {
    const std::string file = TempPath(c.file);
    WriteAll(file, c.bytes);
    ASSERT_TRUE(CallByName("OpenTextFile", {S(file)}).ToBool()) << c.file;
    EXPECT_EQ(DocText(), c.text) << c.file;
  }
  EXPECT_TRUE(messages.Messages().empty());
}

// Files as other programs write them; characters the code page cannot hold become what the editor's one
// conversion into the code page makes of them, and one message per file names them.
TEST_F(ControlExchange, TextFilesOfOtherProgramsOpenWithTheirText) {
  const std::string original = "住院病历 Ward 3\r堃 € 䶮 𠀀\r";
  const std::string both = platform::Cp936ToUtf8(platform::Utf8ToCp936(original));
  const QString unheld = platform::UnheldByCp936(QString::fromUtf8(original));
  ASSERT_TRUE(unheld.contains(QString::fromUtf8("𠀀")));
  const std::pair<const char*, std::string> cases[] = {
      {"utf8-bom.txt", both},    {"utf8.txt", both},    {"utf16le-bom.txt", both}, {"utf16le.txt", both},
      {"utf16be-bom.txt", both}, {"utf16be.txt", both}, {"gb18030.txt", both},
      {"cp936.txt", "住院病历 Ward 3\r堃 € 病历\r"},
  };
  for (const auto& [name, text] : cases) {
    messages.Clear();
    const std::string file = velmora::test::SourceRoot() + "/tests/fixtures/text/" + name;
    ASSERT_TRUE(CallByName("OpenTextFile", {S(file)}).ToBool()) << name;
    EXPECT_EQ(DocText(), text) << name;
    if (text != both) {
      EXPECT_TRUE(messages.Messages().empty()) << name;
      continue;
    }
    ASSERT_EQ(messages.Messages().size(), 1u) << name;
    EXPECT_TRUE(messages.Last().text.contains("\n" + unheld + "\n")) << name;
  }
  // Bytes of no encoding that can be told: read as GB18030, never an empty document.
  messages.Clear();
  const std::string binary = TempPath("exchange-binary.txt");
  WriteAll(binary, std::string("\x01\0\0\x02\xFF\x80PK\0\0", 10));
  ASSERT_TRUE(CallByName("OpenTextFile", {S(binary)}).ToBool());
  EXPECT_NE(DocText().find("€PK"), std::string::npos) << DocText();
  // The bytes that read as no character are named as the replacement character they became.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(QString::fromUtf8("\n\uFFFD\n")));
}

// Text a host hands over with characters the code page cannot hold (four-byte characters of rare names): the
// rest is kept, each of them is stored as "?", and one message for the call names each once.
TEST_F(ControlExchange, HostTextWithCharactersTheRecordCannotHoldNamesThem) {
  const std::string text = "张𠀀\r\n李𪚥丽𠀀";
  const QString named = QString::fromUtf8("\n𠀀𪚥\n");
  CallByName("InsertTextAtTail", {S(text)});
  EXPECT_EQ(DocText(), "张?\r李?丽?");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(named)) << messages.Last().text.toStdString();
  EXPECT_EQ(messages.Last().Buttons(), platform::MB_OK);  // a message, not a question: nothing waits on an answer
  messages.Clear();
  CallByName("InsertTextAtHead", {S("𪚥")});
  EXPECT_EQ(DocText(), "?张?\r李?丽?");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(QString::fromUtf8("\n𪚥\n")));
  messages.Clear();
  CallByName("InsertTextAtTail", {S("王五")});
  EXPECT_TRUE(messages.Messages().empty());
  AddFrame(0, "姓名框", "旧", CRect(1000, 1000, 3000, 1600));
  messages.Clear();
  EXPECT_TRUE(CallByName("InsertTextAtObjTail", {S("姓名框"), S(text)}).ToBool());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(named));
  messages.Clear();
  EXPECT_TRUE(CallByName("SetTextFrameString", {S("姓名框"), S("𪚥𪚥")}).ToBool());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.contains(QString::fromUtf8("\n𪚥\n")));
}

TEST_F(ControlExchange, AnImportedTextFileAsksWhereItsFirstSaveGoes) {
  const std::string file = TempPath("exchange-imported.txt");
  WriteAll(file, "入院记录");
  ASSERT_TRUE(CallByName("OpenTextFile", {S(file)}).ToBool());
  EXPECT_FALSE(CallByName("OnSaveFile", {S("")}).ToBool());  // the save dialog, cancelled
  const std::string chosen = TempPath("exchange-imported-saved");  // the dialog adds ".plq"
  int asked = 0;
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    ++asked;
    static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(chosen));
    return platform::IDOK;
  });
  EXPECT_TRUE(CallByName("OnSaveFile", {S("")}).ToBool());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CallByName("GetPathName").Str(), chosen + ".plq");
  // Saved once, the document has a file of its own: the next save goes there without asking.
  EXPECT_TRUE(CallByName("OnSaveFile", {S("")}).ToBool());
  EXPECT_EQ(asked, 1);
  SetModalResponder(previous);
  ASSERT_TRUE(CallByName("OnOpenFile", {S(chosen + ".plq")}).ToBool());
  EXPECT_EQ(DocText(), "入院记录");
}

// A name given with the save of an imported text does not skip the question: it is offered in the dialog, and
// only the file the person confirms is written.
TEST_F(ControlExchange, AnImportedTextAsksEvenWhenTheSaveNamesAFile) {
  const std::string file = TempPath("exchange-named-import.txt");
  WriteAll(file, "出院小结");
  ASSERT_TRUE(CallByName("OpenTextFile", {S(file)}).ToBool());
  const std::string named = TempPath("exchange-named-import-given.plq");
  const std::string chosen = TempPath("exchange-named-import-chosen.plq");
  std::remove(named.c_str());
  std::remove(chosen.c_str());
  std::vector<QString> offered;
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    offered.push_back(files.selectedFiles().value(0));
    if (offered.size() == 1) return platform::IDCANCEL;
    files.selectFile(QString::fromStdString(chosen));
    return platform::IDOK;
  });
  EXPECT_FALSE(CallByName("OnSaveFile", {S(named)}).ToBool());  // cancelled: nothing written
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_TRUE(offered[0].endsWith(QStringLiteral("exchange-named-import-given.plq"))) << offered[0].toStdString();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(named)));
  EXPECT_TRUE(CallByName("OnSaveFile", {S(named)}).ToBool());
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(named)));
  EXPECT_EQ(CallByName("GetPathName").Str(), chosen);
  SetModalResponder(previous);
  // The document now has a file of its own: a save under another name writes there without asking.
  EXPECT_TRUE(CallByName("OnSaveFile", {S(named)}).ToBool());
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(named)));
}

// A copy in the temporary folder is written without asking and leaves the imported text asking where its save
// goes; the text form handed to the host is its save, after which the document saves where it is.
TEST_F(ControlExchange, CopiesOfAnImportedTextGoWithoutAsking) {
  const std::string file = TempPath("exchange-copied-import.txt");
  WriteAll(file, "护理记录");
  ASSERT_TRUE(CallByName("OpenTextFile", {S(file)}).ToBool());
  int asked = 0;
  const ModalResponder previous = SetModalResponder([&](QDialog&) {
    ++asked;
    return platform::IDCANCEL;
  });
  const std::string copy = CallByName("SaveToTempFile", {S("exchange-copied-import.plq")}).Str();
  EXPECT_EQ(asked, 0);
  ASSERT_FALSE(copy.empty());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(copy)));
  std::remove(copy.c_str());
  EXPECT_FALSE(CallByName("OnSaveFile", {S("")}).ToBool());  // still asks: cancelled
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
  ASSERT_FALSE(CallByName("GetMimeFileString").Str().empty());
  EXPECT_TRUE(CallByName("OnSaveFile", {S("")}).ToBool());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(copy)));
  SetModalResponder(previous);
  std::remove(copy.c_str());
}

TEST_F(ControlExchange, BodyParagraphXmlHoldsEachParagraph) {
  CallByName("InsertTextAtTail", {S("第一段\r\n第二段")});
  const std::string xml = CallByName("GetXmlOfPageText", {Variant(false)}).Str();
  ASSERT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<ParagraphArray>\r\n", 0), 0u) << xml;
  EXPECT_NE(xml.find("<SenText>第一段</SenText>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<SenText>第二段</SenText>"), std::string::npos) << xml;
  EXPECT_EQ(xml.substr(xml.size() - 19), "</ParagraphArray>\r\n");
}

TEST_F(ControlExchange, ReportResultsBuildPagesAndBadTextChangesNothing) {
  const std::string report =
      "<ReportResultData><ReportName>化验单</ReportName><PageWidth>1480</PageWidth><ReportPage/><ReportPage/>"
      "</ReportResultData>";
  ASSERT_TRUE(CallByName("SetReportXML", {S(report)}).ToBool());
  EXPECT_EQ(CallByName("GetCurWorkFormName").Str(), "化验单");
  EXPECT_EQ(CallByName("GetPageWidth").ToI4(), 1480);
  EXPECT_EQ(CallByName("GetPageCount").ToI4(), 2);

  const std::string path = TempPath("exchange-report.xml");
  WriteAll(path, platform::Utf8ToCp936(report));
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("OpenMarletXMLFile", {S(path)}).ToBool());
  EXPECT_EQ(CallByName("GetCurWorkFormName").Str(), "化验单");

  EXPECT_FALSE(CallByName("SetReportXML", {S("<ReportResultData><ReportName>")}).ToBool());
  EXPECT_EQ(CallByName("GetCurWorkFormName").Str(), "化验单");
  EXPECT_FALSE(CallByName("OpenMarletXMLFile", {S(TempPath("exchange-none.xml"))}).ToBool());
}

TEST_F(ControlExchange, PlainTextInAndOut) {
  ASSERT_TRUE(CallByName("SetDocText", {S("出院小结\r\n好转出院")}).ToBool());
  EXPECT_EQ(DocText(), "出院小结\r好转出院");
  const std::string path = TempPath("exchange-export.txt");
  ASSERT_TRUE(CallByName("ExportTextFile", {S(path)}).ToBool());
  EXPECT_EQ(ReadAll(path), platform::Utf8ToCp936("出院小结\r\n好转出院"));
  EXPECT_EQ(CallByName("GetTextFromFile", {S(path)}).Str(), "出院小结\r\n好转出院");

  const std::string utf16 = TempPath("exchange-read16.txt");
  WriteAll(utf16, std::string("\xFF\xFE\x53\x4F\x29\x6E", 6));  // 体温
  EXPECT_EQ(CallByName("GetTextFromFile", {S(utf16)}).Str(), "体温");
  const std::string binary = TempPath("exchange-binary.bin");
  WriteAll(binary, std::string(200, '\0') + "x");
  EXPECT_EQ(CallByName("GetTextFromFile", {S(binary)}).Str(), "");
  EXPECT_EQ(CallByName("GetTextFromFile", {S(TempPath("exchange-none.txt"))}).Str(), "");
}

TEST_F(ControlExchange, HtmlPageOfTheCurrentWorkForm) {
  CallByName("InsertTextAtTail", {S("查房记录")});
  const std::string page = CallByName("GetPellonHtml", {S("病历 <草稿>")}).Str();
  ASSERT_EQ(page.rfind("<HTML>\n<HEAD>\n", 0), 0u) << page;
  EXPECT_NE(page.find("<title>病历 &lt;草稿&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find(CallByName("GetHtmlString").Str()), std::string::npos);
  EXPECT_NE(page.find("查房记录"), std::string::npos);
  const std::string path = TempPath("exchange-page.htm");
  ASSERT_TRUE(CallByName("ExportHtmlFile", {S(path), S("病历 <草稿>")}).ToBool());
  EXPECT_EQ(ReadAll(path), platform::Utf8ToCp936(page));
  EXPECT_FALSE(CallByName("ExportHtmlFile", {S(""), S("t")}).ToBool());  // the save dialog cancelled

  // Without a name the save dialog asks, offering the work form's name; the file picked there is written.
  const std::string chosen = TempPath("exchange-chosen.htm");
  QString offered;
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
    offered = files.selectedFiles().value(0);
    files.selectFile(QString::fromStdString(chosen));
    return platform::IDOK;
  });
  EXPECT_TRUE(CallByName("ExportHtmlFile", {S(""), S("病历 <草稿>")}).ToBool());
  SetModalResponder(previous);
  EXPECT_TRUE(offered.endsWith(QStringLiteral("sheet1.htm")) || offered.endsWith(QStringLiteral("sheet1")))
      << offered.toStdString();
  EXPECT_EQ(ReadAll(chosen), platform::Utf8ToCp936(page));
}

TEST_F(ControlExchange, Base64FormsRoundTripAndDamagedTextsChangeNothing) {
  CallByName("InsertTextAtTail", {S("原文")});
  const std::string doc64 = CallByName("GetBase64DocString").Str();
  const std::string file64 = CallByName("GetBase64FileString").Str();
  ASSERT_FALSE(doc64.empty());
  ASSERT_FALSE(file64.empty());

  CallByName("SetDocText", {S("别的")});
  ASSERT_TRUE(CallByName("SetBase64DocString", {S(doc64)}).ToBool());
  EXPECT_EQ(DocText(), "原文");
  CallByName("SetDocText", {S("别的")});
  ASSERT_TRUE(CallByName("SetBase64FileString", {S(file64)}).ToBool());
  EXPECT_EQ(DocText(), "原文");

  EXPECT_FALSE(CallByName("SetBase64DocString", {S("!!!!not base64 at all")}).ToBool());
  EXPECT_EQ(DocText(), "原文");
  messages.Clear();
  EXPECT_FALSE(CallByName("SetBase64FileString", {S("")}).ToBool());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("文件格式有误，解压文件失败！"));
  EXPECT_EQ(DocText(), "原文");
  EXPECT_TRUE(CallByName("SetBase64DocString", {S("")}).ToBool());  // a new document
  EXPECT_EQ(DocText(), "");
}

// Text a host puts in is one undo step, back to the stored bytes of before and forward to those of after; a
// document read from XML text has nothing to undo.
TEST_F(ControlExchange, HostTextIsOneUndoStepAndReadXmlNone) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  ASSERT_TRUE(CallByName("SetDocText", {S("甲\r\n乙\r\n丙")}).ToBool());
  const auto typed = stored();
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText(), "");
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), typed);
  const auto before = stored();
  CallByName("InsertTextAtTail", {S("\r\n丁\r\n戊")});
  const auto after = stored();
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText(), "甲\r乙\r丙");
  EXPECT_EQ(stored(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), after);

  const std::string xml = CallByName("GetPellonXML").Str();
  ASSERT_TRUE(CallByName("SetPellonXML", {S(xml)}).ToBool());
  const auto read = stored();
  EXPECT_FALSE(CallByName("CanEditUndo").ToBool());
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText(), "甲\r乙\r丙\r丁\r戊");
  EXPECT_EQ(stored(), read);
}

TEST_F(ControlExchange, FilesAndBase64) {
  const std::string source = TempPath("exchange-bytes.bin");
  const std::string bytes = std::string("\x00\x01\xFE\xFF", 4) + "abc\r\n";
  WriteAll(source, bytes);
  const std::string text = CallByName("FileToBase64", {S(source)}).Str();
  EXPECT_EQ(text, "AAH+/2FiYw0K");
  const std::string copy = TempPath("exchange-copy.bin");
  ASSERT_TRUE(CallByName("Base64ToFile", {S(text), S(copy)}).ToBool());
  EXPECT_EQ(ReadAll(copy), bytes);
  EXPECT_FALSE(CallByName("Base64ToFile", {S(""), S(copy)}).ToBool());
  EXPECT_FALSE(CallByName("Base64ToFile", {S(text), S("")}).ToBool());
  EXPECT_EQ(CallByName("FileToBase64", {S(TempPath("exchange-none.bin"))}).Str(), "");
}

TEST_F(ControlExchange, ProtectionAndOpenPasswordGoThroughTheirDialogs) {
  ScriptedDialogs dialogs;
  dialogs.Queue<CProtectDocDlg>(CFormDialog::kOk, [](CProtectDocDlg& d) {
    d.m_type = 2;
    d.m_password = "k1";
    d.m_confirmation = "k1";
  });
  CallByName("OnProtectDocument");
  EXPECT_EQ(CallByName("GetFileProtectType").ToI4(), 2);
  EXPECT_EQ(Doc()->GetProtectionPassword(), "k1");

  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "open"; });
  messages.QueueText(QStringLiteral("open"));  // typed again to confirm
  CallByName("OnSetFilePassword");
  EXPECT_EQ(Doc()->GetOpenPassword(), "open");
  EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace
}  // namespace pellon::test
