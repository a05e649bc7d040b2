// The control's methods on whole objects, checked by what they do to the document: the page's object list, the
// body text that carries an object, the stored document.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/PrinterList.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

class ObjectMethods : public InProcessControlTest {
 protected:
  CTablePage* Page() { return control->WorkForm()->GetPage(0); }
  bool OnPage(const CBasicObj* object) { return Page()->ContainsObj(object); }
  // A small text frame on the first page, named.
  CTextFrame* AddFrame(const std::string& name, const CRect& rect) {
    auto* frame = new CTextFrame(control->Document(), rect);
    frame->AppendText(nullptr, platform::Utf8ToCp936("框"), nullptr, nullptr);
    frame->SetObjName(platform::Utf8ToCp936(name));
    EXPECT_TRUE(Page()->AddObject(control->View(), frame, false));
    return frame;
  }
  // The body text offset of the run that carries the object; -1 when no run carries it.
  int OffsetCarrying(const CBasicObj* object) {
    CTextTool* tool = TextToolOf(control->View());
    CWorkForm* form = control->WorkForm();
    for (int i = 0; i <= form->GetMaxObjIndex(); ++i) {
      CTextObj* body = form->FindTextObjByIndex(i);
      if (body == nullptr) continue;
      for (int r = 0; r < body->GetRowCount(); ++r)
        for (int s = 0; s < body->GetRow(r)->GetSentenceCount(); ++s)
          if (body->GetRow(r)->GetSentence(s)->GetFollowObj() == object)
            return tool->PosToOffset(control->View(), BodyPos{i, TextPos(r, s, 0)});
    }
    return -1;
  }
  std::string DocText() { return CallByName("GetDocText").Str(); }
};

TEST_F(ObjectMethods, FollowCurObjPutsTheSelectedObjectIntoTheTextAtTheCaret) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙丙丁")});
  CTextFrame* frame = AddFrame("Box", CRect(900, 1200, 1100, 1250));
  const CRect before = frame->GetRect();
  CallByName("DiscardUndo");
  ASSERT_TRUE(CallByName("SelectObject", {Variant("Box")}).ToBool());
  EXPECT_TRUE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 8);  // at the end, where the caret was
  EXPECT_EQ(frame->GetRect().TopLeft(), CPoint(0, 0));
  EXPECT_EQ(frame->GetLock(), 0);
  EXPECT_EQ(DocText().rfind("甲乙丙丁", 0), 0u);
  EXPECT_EQ(TextToolOf(control->View())->GetCaretOffset(control->View()), 10);
  EXPECT_TRUE(control->Document()->IsModified());

  // Kept in the stored document as part of the text.
  const std::string mime = CallByName("GetMimeFileString").Str();

  CallByName("OnEditUndo");
  EXPECT_TRUE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), -1);
  EXPECT_EQ(frame->GetRect(), before);
  CallByName("OnEditRedo");
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 8);

  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("SetMimeFileString", {Variant(mime)}).ToBool());
  CBasicObj* read = control->FindObjByName("Box", nullptr);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(OnPage(read));
  EXPECT_EQ(OffsetCarrying(read), 8);
}

TEST_F(ObjectMethods, FollowCurObjWithoutTheCaretFlagGoesWhereTheObjectStands) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙丙丁")});
  CTextObj* body = control->WorkForm()->FindTextObjByIndex(0);
  ASSERT_NE(body, nullptr);
  // The point of the third character on the page: the frame's corner just right of it.
  const CPoint third = body->GetCharPoint(control->View(), 0, 0, 4);
  const CRect bodyRect = body->GetRect();
  CTextFrame* frame = AddFrame("Box", CRect(bodyRect.left + third.x + 3, bodyRect.top + third.y + 5,
                                            bodyRect.left + third.x + 203, bodyRect.top + third.y + 35));
  ASSERT_TRUE(CallByName("SelectObject", {Variant("Box")}).ToBool());
  EXPECT_TRUE(CallByName("FollowCurObj", {Variant(false)}).ToBool());
  EXPECT_FALSE(OnPage(frame));
  EXPECT_EQ(OffsetCarrying(frame), 4);
}

TEST_F(ObjectMethods, FollowCurObjRefusesWithoutASelectionAndInAProtectedDocument) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙")});
  CTextFrame* frame = AddFrame("Box", CRect(900, 1200, 1100, 1250));
  control->View()->SelectObj(nullptr, false);
  EXPECT_FALSE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
  EXPECT_TRUE(OnPage(frame));
  for (const short protection : {short{1}, short{2}}) {
    SCOPED_TRACE(protection);
    CallByName("SetFileProtectType", {Variant(protection)});
    control->View()->SelectObj(frame, false);
    EXPECT_FALSE(CallByName("FollowCurObj", {Variant(true)}).ToBool());
    EXPECT_TRUE(OnPage(frame));
    EXPECT_EQ(OffsetCarrying(frame), -1);
  }
}

// ---- XML fragments and object texts ----

class Fragments : public ObjectMethods {
 protected:
  std::vector<CTableFrame*> Tables() {
    std::vector<CTableFrame*> tables;
    for (CBasicObj* object : Page()->Objects())
      if (auto* table = dynamic_cast<CTableFrame*>(object)) tables.push_back(table);
    return tables;
  }
  static std::string CellTexts(CTableFrame* table) {
    std::string texts;
    for (CTableCell* cell : table->GetAllCells()) texts += platform::Cp936ToUtf8(cell->GetPlainText()) + "|";
    return texts;
  }
  std::string Bytes() { return control->Document()->SaveToBytes(); }
  platform::ScriptedMessageResponder messages;
};

TEST_F(Fragments, AnObjectsXmlGoesBackInAsTheSameTable) {
  CTableFrame* table = control->View()->OnTableSizePicked(2, 3);
  ASSERT_NE(table, nullptr);
  table->SetObjName("T1");
  const char* texts[] = {"体温", "脉搏", "呼吸", "36.8", "80", "20"};
  int i = 0;
  for (CTableCell* cell : table->GetAllCells())
    cell->AppendText(control->View(), platform::Utf8ToCp936(texts[i++]), nullptr, nullptr);
  const std::string xml = CallByName("GetObjectXml", {Variant("T1")}).Str();
  ASSERT_NE(xml.find("TableFrame"), std::string::npos);
  ASSERT_TRUE(CallByName("XML_InsertTableFrame", {Variant(xml)}).ToBool());
  ASSERT_EQ(Tables().size(), 2u);
  CTableFrame* copy = Tables().back();
  EXPECT_EQ(copy->GetRowCount(), 2);
  EXPECT_EQ(copy->GetColCount(), 3);
  EXPECT_EQ(CellTexts(copy), "体温|脉搏|呼吸|36.8|80|20|");
  EXPECT_TRUE(control->Document()->IsModified());

  // Stored so.
  const std::string mime = CallByName("GetMimeFileString").Str();
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("SetMimeFileString", {Variant(mime)}).ToBool());
  ASSERT_EQ(Tables().size(), 2u);
  EXPECT_EQ(Tables().back()->GetRowCount(), 2);
  EXPECT_EQ(CellTexts(Tables().back()), "体温|脉搏|呼吸|36.8|80|20|");
}

// A cell's paragraph that names no alignment takes its table's default cell alignment; one that names its
// alignment keeps it.
TEST_F(Fragments, ACellParagraphWithoutAnAlignmentTakesTheTablesDefault) {
  CTableFrame* table = control->View()->OnTableSizePicked(1, 2);
  ASSERT_NE(table, nullptr);
  table->SetObjName("T1");
  table->m_defaultCellAlignment = 2;
  std::vector<CTableCell*> cells = table->GetAllCells();
  ASSERT_EQ(cells.size(), 2u);
  RowAttrib own;
  own.LineSpace = 10;
  own.Alignment = 0;
  cells[0]->AppendText(control->View(), platform::Utf8ToCp936("左"), &own, nullptr);
  cells[1]->AppendText(control->View(), platform::Utf8ToCp936("右"), &own, nullptr);
  std::string xml = CallByName("GetObjectXml", {Variant("T1")}).Str();
  // Each cell writes its alignment, so that it reads back as it was.
  const std::string named = "<Paragraph Alignment=\"0\"";
  const auto first = xml.find(named);
  ASSERT_NE(first, std::string::npos) << xml;
  ASSERT_NE(xml.find(named, first + 1), std::string::npos) << xml;
  ASSERT_TRUE(CallByName("XML_InsertTableFrame", {Variant(xml)}).ToBool());
  ASSERT_EQ(Tables().size(), 2u);
  std::vector<CTableCell*> copies = Tables().back()->GetAllCells();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->GetFirstRow()->GetRowAttrib().Alignment, 0);
  EXPECT_EQ(copies[1]->GetFirstRow()->GetRowAttrib().Alignment, 0);
  // A cell paragraph that names none takes the table's default, at the cells' line spacing.
  xml.replace(first, named.size(), "<Paragraph");
  ASSERT_TRUE(CallByName("XML_InsertTableFrame", {Variant(xml)}).ToBool());
  ASSERT_EQ(Tables().size(), 3u);
  copies = Tables().back()->GetAllCells();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(CellTexts(Tables().back()), "左|右|");
  EXPECT_EQ(copies[0]->GetFirstRow()->GetRowAttrib().Alignment, 2);
  EXPECT_EQ(copies[0]->GetFirstRow()->GetRowAttrib().LineSpace, 10);
  EXPECT_EQ(copies[1]->GetFirstRow()->GetRowAttrib().Alignment, 0);
}

TEST_F(Fragments, ATextFramesXmlGoesBackInWithItsText) {
  CallByName("NewTextFrame", {Variant(100), Variant(100), Variant(600), Variant(150), Variant("肺炎")});
  CallByName("SetCurObjName", {Variant("诊断")});
  const std::string xml = CallByName("GetObjectXml", {Variant("诊断")}).Str();
  ASSERT_TRUE(CallByName("XML_InsertTextFrame", {Variant(xml)}).ToBool());
  auto* copy = dynamic_cast<CTextFrame*>(Page()->Objects().back());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(platform::Cp936ToUtf8(copy->GetPlainText()), "肺炎");
}

// XML that does not parse, or lacks its element, changes nothing in the document.
TEST_F(Fragments, BadXmlLeavesTheDocumentUnchanged) {
  CallByName("InsertTextAtCurCaret", {Variant("病程")});
  CallByName("NewTextFrame", {Variant(100), Variant(900), Variant(600), Variant(150), Variant("一")});
  CallByName("SetCurObjName", {Variant("框")});
  const std::string before = Bytes();
  const std::string text = DocText();
  const std::vector<std::pair<const char*, std::vector<Variant>>> calls = {
      {"XML_InsertTableFrame", {Variant("<TableFrame")}},
      {"XML_InsertTableFrame", {Variant("<Other/>")}},
      {"XML_InsertTextFrame", {Variant("<TextFrame><x>")}},
      {"XML_InsertTextFrame", {Variant("<Other/>")}},
      {"XML_AddParagraph", {Variant(""), Variant("<Paragraph><SentenceArray>")}},
      {"XML_AddParagraph", {Variant(""), Variant("<Other/>")}},
      {"XML_AddParagraph", {Variant("框"), Variant("<Paragraph")}},
      {"AddXmlOfPageText", {Variant("<ParagraphArray>"), Variant(short{0})}},
      {"ImportMimeObject", {Variant("!!!!"), Variant(false), Variant(0), Variant(0)}},
      {"ImportMimeObject", {Variant("AAECAwQF"), Variant(false), Variant(0), Variant(0)}},
  };
  for (const auto& [method, args] : calls) {
    SCOPED_TRACE(method);
    EXPECT_FALSE(CallByName(method, args).ToBool());
    EXPECT_TRUE(Bytes() == before) << "the document changed";
    EXPECT_EQ(DocText(), text);
  }
  // A good paragraph for the body text is taken.
  EXPECT_TRUE(CallByName("XML_AddParagraph", {Variant(""), Variant("<Paragraph><SentenceArray><Sentence><SenText>"
                                                                    "记录</SenText></Sentence></SentenceArray>"
                                                                    "</Paragraph>")})
                  .ToBool());
  EXPECT_NE(DocText().find("记录"), std::string::npos) << DocText();
}

// A paragraph for the body text goes in at the caret, as a paragraph of its own;
// one undo takes it out again.
TEST_F(Fragments, ABodyParagraphGoesInAtTheCaret) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙")});
  CTableView* view = control->View();
  CTextTool* tool = TextToolOf(view);
  view->SelectObj(nullptr, false);
  view->SetCurTool(tool);
  tool->SetCaretOffset(view, 2);  // after 甲
  const std::string before = DocText();
  const std::string paragraph =
      "<Paragraph><SentenceArray><Sentence><Weight>700</Weight><SenText>记录</SenText></Sentence></SentenceArray>"
      "</Paragraph>";
  ASSERT_TRUE(CallByName("XML_AddParagraph", {Variant(""), Variant(paragraph)}).ToBool());
  const std::string text = DocText();
  EXPECT_EQ(text.rfind("甲记录\r乙", 0), 0u) << text;
  EXPECT_TRUE(control->Document()->IsModified());
  // The caret stands after what went in: a second paragraph follows the first.
  ASSERT_TRUE(CallByName("XML_AddParagraph", {Variant(""), Variant(paragraph)}).ToBool());
  EXPECT_EQ(DocText().rfind("甲记录\r记录\r乙", 0), 0u) << DocText();
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText(), text);
  CallByName("OnEditUndo");
  EXPECT_EQ(DocText(), before);
}

// With the text tool current, objects imported "at the current position" go to the caret's character.
TEST_F(Fragments, ObjectsImportedAtTheCurrentPositionGoToTheCaret) {
  CallByName("InsertTextAtCurCaret", {Variant("甲乙\r\n丙丁")});
  CallByName("NewRectangle", {Variant(300), Variant(400), Variant(500), Variant(600)});
  const std::string object = CallByName("ExportMimeObject").Str();
  ASSERT_FALSE(object.empty());
  CTableView* view = control->View();
  CTextTool* tool = TextToolOf(view);
  view->SelectObj(nullptr, false);
  view->SetCurTool(tool);
  tool->SetCaretOffset(view, 2);  // after 甲
  CTextObj* body = tool->GetCaretTextObj(view);
  ASSERT_NE(body, nullptr);
  const TextPos at = tool->Caret().pos;
  const CPoint point = body->GetCharPoint(view, at.row, at.sen, at.ch);
  const CPoint expected(body->GetLeft() + point.x, body->GetTop() + point.y);
  ASSERT_NE(expected, CTableView::LastClickPoint());
  ASSERT_TRUE(CallByName("ImportMimeObject", {Variant(object), Variant(true), Variant(0), Variant(0)}).ToBool());
  ASSERT_EQ(view->Selection().size(), 1u);
  EXPECT_EQ(view->GetFirstSelObj()->GetRect().TopLeft(), expected);
}

TEST_F(Fragments, DelectObjectRemovesAPageObjectAndFindsANestedOneWithoutRemovingIt) {
  CTableFrame* table = control->View()->OnTableSizePicked(1, 2);
  ASSERT_NE(table, nullptr);
  table->GetAllCells().front()->SetObjName(platform::Utf8ToCp936("体温值"));
  const std::size_t objects = Page()->Objects().size();
  EXPECT_TRUE(CallByName("DelectObject", {Variant("体温值")}).ToBool());
  EXPECT_EQ(Page()->Objects().size(), objects);
  EXPECT_EQ(table->GetAllCells().size(), 2u);
  table->SetObjName(platform::Utf8ToCp936("表"));
  EXPECT_TRUE(CallByName("DelectObject", {Variant("表")}).ToBool());
  EXPECT_EQ(Page()->Objects().size(), objects - 1);
  EXPECT_FALSE(CallByName("DelectObject", {Variant("表")}).ToBool());
}

TEST_F(Fragments, NewImageTakesNoNoticeOfProtection) {
  const std::string path = QDir::temp().filePath(QStringLiteral("newimage-protected.bmp")).toStdString();
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  CallByName("SetFileProtectType", {Variant(short{1})});
  const std::size_t objects = Page()->Objects().size();
  CallByName("NewImage", {Variant(100), Variant(200), Variant(600), Variant(400), Variant(path)});
  EXPECT_EQ(Page()->Objects().size(), objects + 1);
  QFile::remove(QString::fromStdString(path));
}

// A bound text frame takes a field value given under its name in any letter case, as one undo step; a value
// "Image:" and a picture's path becomes its centred fill picture and empties its text, while the same value in
// lower case is written as text; an empty name changes nothing.
TEST_F(Fragments, ABoundTextFrameTakesItsFieldValue) {
  CallByName("NewTextFrame", {Variant(100), Variant(900), Variant(600), Variant(150), Variant("旧")});
  CallByName("SetCurObjName", {Variant("Name")});
  auto* frame = dynamic_cast<CTextFrame*>(Page()->Objects().back());
  ASSERT_NE(frame, nullptr);
  auto text = [frame] { return platform::Cp936ToUtf8(frame->GetPlainText()); };
  control->Document()->SetModified(0);
  CallByName("SetFieldValue", {Variant(""), Variant("空名")});
  EXPECT_EQ(text(), "旧");
  EXPECT_FALSE(control->Document()->IsModified());

  CallByName("SetFieldValue", {Variant("name"), Variant("张三")});
  EXPECT_EQ(text(), "张三");
  EXPECT_TRUE(control->Document()->IsModified());
  CallByName("OnEditUndo");
  EXPECT_EQ(text(), "旧");

  const std::string path = QDir::temp().filePath(QStringLiteral("field-value-picture.bmp")).toStdString();
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  CallByName("SetFieldValue", {Variant("NAME"), Variant("image:" + path)});
  EXPECT_EQ(text(), "image:" + path);
  EXPECT_EQ(frame->GetFillPicture(), nullptr);
  CallByName("SetFieldValue", {Variant("Name"), Variant("Image:" + path)});
  EXPECT_EQ(text(), "");
  EXPECT_NE(frame->GetFillPicture(), nullptr);
  // The clearing keyword empties the text and the picture of every bound text object.
  CallByName("SetFieldValue", {Variant("ClearCellValue"), Variant("")});
  EXPECT_EQ(frame->GetFillPicture(), nullptr);
  EXPECT_EQ(text(), "");
  QFile::remove(QString::fromStdString(path));
}

// ---- opening and saving ----

class Files : public ObjectMethods {
 protected:
  void TearDown() override {
    SetModalResponder(previous);
    ObjectMethods::TearDown();
  }
  // Answers every file dialog: the path to pick, or "" to cancel; the dialogs shown are kept.
  void AnswerFileDialogs(const std::string& pick) {
    previous = SetModalResponder([this, pick](QDialog& dialog) {
      auto& files = static_cast<QFileDialog&>(dialog);
      shown.push_back({files.acceptMode(), files.nameFilters()});
      if (pick.empty()) return platform::IDCANCEL;
      files.selectFile(QString::fromStdString(pick));
      return platform::IDOK;
    });
  }
  std::vector<std::pair<QFileDialog::AcceptMode, QStringList>> shown;
  ModalResponder previous;
};

TEST_F(Files, OnOpenFileWithoutANameLetsThePersonPickTheFile) {
  CallByName("InsertTextAtCurCaret", {Variant("病历正文")});
  const std::string path = TempPath("open-picked.plq");
  ASSERT_TRUE(CallByName("OnSaveFile", {Variant(path)}).ToBool());
  CallByName("OnNewFile");
  CallByName("InsertTextAtCurCaret", {Variant("未存")});

  AnswerFileDialogs("");  // cancelled: nothing opens, the shown document stays
  EXPECT_FALSE(CallByName("OnOpenFile", {Variant("")}).ToBool());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, QFileDialog::AcceptOpen);
  EXPECT_EQ(shown[0].second, (QStringList{QStringLiteral("墨岚文件(*.plq)"), QStringLiteral("素笺文件(*.sjx)"),
                                          QStringLiteral("Word文件(*.doc)"), QStringLiteral("RTF文件(*.rtf)"),
                                          QStringLiteral("文本文件(*.txt)")}));
  EXPECT_EQ(DocText().rfind("未存", 0), 0u);

  SetModalResponder(previous);
  AnswerFileDialogs(path);
  EXPECT_TRUE(CallByName("OnOpenFile", {Variant("")}).ToBool());
  EXPECT_EQ(DocText().rfind("病历正文", 0), 0u);
  EXPECT_EQ(CallByName("GetPathName").Str(), path);
}

// A native document stored under another extension is still a native document: it saves where it was read.
TEST_F(Files, ANativeFileUnderAnotherExtensionSavesWithoutAsking) {
  CallByName("InsertTextAtCurCaret", {Variant("体温")});
  const std::string path = TempPath("native-under-other.dat");
  ASSERT_TRUE(CallByName("OnSaveFile", {Variant(path)}).ToBool());
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("OnOpenFile", {Variant(path)}).ToBool());
  CallByName("InsertTextAtTail", {Variant("正常")});
  AnswerFileDialogs("");
  EXPECT_TRUE(CallByName("OnSaveFile", {Variant("")}).ToBool());
  EXPECT_TRUE(shown.empty());
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("OnOpenFile", {Variant(path)}).ToBool());
  EXPECT_EQ(DocText().rfind("体温正常", 0), 0u) << DocText();
  // A text file is an import: its first save asks where to.
  const std::string text = TempPath("imported.txt");
  QFile file(QString::fromStdString(text));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("abc\r\n");
  file.close();
  ASSERT_TRUE(CallByName("OnOpenFile", {Variant(text)}).ToBool());
  EXPECT_FALSE(CallByName("OnSaveFile", {Variant("")}).ToBool());  // the dialog cancelled
  EXPECT_EQ(shown.size(), 1u);
}

// ---- the module's printer ----

// The chosen printer goes to the profile when the module ends and comes back when it starts; a printer that is
// gone is not chosen again, with a warning.
TEST(ModulePrinterChoice, IsWrittenAtTheEndAndTakenBackAtTheStart) {
  const ChosenPrinter kept = ModulePrinter();
  const platform::AppProfile& profile = platform::ApplicationProfile();
  ChosenPrinter& printer = ModulePrinter();
  printer = ChosenPrinter{};
  printer.chosen = true;
  printer.device = "病区打印机";
  printer.driver = "winspool";
  printer.port = "LPT1";
  printer.orientation = 2;
  ControlModuleEnd();
  EXPECT_EQ(profile.GetProfileString("PrinterConfig", "PrinterName", ""), "病区打印机");
  EXPECT_EQ(profile.GetProfileString("PrinterConfig", "Port", ""), "LPT1");
  EXPECT_EQ(profile.GetProfileInt("PrinterConfig", "Landscape", 0), 2);

  // Gone from the machine: a warning, the choice left alone.
  printer = ChosenPrinter{};
  {
    platform::ScriptedMessageResponder messages;
    ControlModuleStart();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(QStringLiteral("Warning : Unable to re-select")));
  }
  EXPECT_FALSE(printer.chosen);

  // Still there: chosen again with its orientation.
  if (ModulePrinterList().GetCount() > 0) {
    profile.WriteProfileString("PrinterConfig", "PrinterName", ModulePrinterList().GetName(0));
    ControlModuleStart();
    EXPECT_TRUE(printer.chosen);
    EXPECT_EQ(printer.device, ModulePrinterList().GetName(0));
    EXPECT_EQ(printer.orientation, 2);
  }
  profile.WriteProfileString("PrinterConfig", std::nullopt, std::nullopt);
  printer = kept;
}

}  // namespace
}  // namespace pellon::test
