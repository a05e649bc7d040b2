// Parts of a document through the control's dispatch interface by name: selected objects and named objects as
// base64 texts, XML fragments, body paragraphs as XML and field values as XML.

#include <QFile>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// A literal handed to S becomes a std::string first, so the Variant is built from text and not
// from a raw pointer. Arguments that are neither text nor int are spelled out at the call, as
// Variant(false) or Variant(short{1}), because the C++ type picks the Variant's type.
Variant S(const std::string& text) { return Variant(text); }
Variant I4(int value) { return Variant(value); }

// Calls go through the control by method name, as a script host would make them. Results are then
// checked through the dispatch interface again, in the page's object list, or in the message boxes
// that the responder recorded.
class ControlFragments : public InProcessControlTest {
 protected:
  // SetCurObjName is given no object, so it names whatever is current. It must follow NewTextFrame
  // directly, while the new frame is still the current one. Just the top differs between frames,
  // so callers keep them apart with it, for example 100 and 400.
  void NamedFrame(const std::string& name, int top, const std::string& text) {
    CallByName("NewTextFrame", {I4(100), I4(top), I4(600), I4(150), S(text)});
    CallByName("SetCurObjName", {S(name)});
  }
  // Counts page 0 only, read from the model and not through dispatch. An object that landed on
  // another page would not show up here.
  size_t PageObjects() { return control->WorkForm()->GetPage(0)->Objects().size(); }
  // Records the message boxes raised during a test. gtest builds a new fixture for each test, so
  // the record does not carry over from one test to the next.
  platform::ScriptedMessageResponder messages;
};

TEST_F(ControlFragments, SelectedObjectsTravelAsBase64AndComeBackAsOneUndoStep) {
  // With nothing selected the export returns an empty string and raises exactly one message box.
  EXPECT_EQ(CallByName("ExportMimeObject").Str(), "");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请选中对象后再导出。"));

  CallByName("NewRectangle", {I4(300), I4(400), I4(500), I4(600)});
  CallByName("SelectObject", {S("")});
  CallByName("NewEllipse", {I4(700), I4(500), I4(900), I4(800)});
  // Adds the page's first object to the selection that is already there. The count of 2 on the
  // next line shows that it was added and did not take the ellipse's place.
  control->View()->SelectObj(control->WorkForm()->GetPage(0)->Objects().front(), true);
  ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 2);
  const std::string text = CallByName("ExportMimeObject").Str();
  ASSERT_FALSE(text.empty());

  ASSERT_TRUE(CallByName("ImportMimeObject", {S(text), Variant(false), I4(0), I4(0)}).ToBool());
  // Two originals and two copies make 4.
  ASSERT_EQ(PageObjects(), 4u);
  // Left and top start at INT_MAX so that the first object always lowers them. Right and bottom
  // are never folded in, since only the top left corner of the group is compared.
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (CBasicObj* object : control->View()->Selection()) {
    box.left = std::min(box.left, object->GetRect().left);
    box.top = std::min(box.top, object->GetRect().top);
  }
  // The import point applies to the group as a whole: the smallest left and the smallest top of
  // the selected objects must both be 0. This also needs the selection to have moved to the
  // imported objects, because the originals were drawn away from the origin.
  EXPECT_EQ(CPoint(box.left, box.top), CPoint(0, 0));
  // One undo has to remove both copies, from 4 objects to 2. With a step for each object the count
  // would be 3.
  CallByName("OnEditUndo");
  EXPECT_EQ(PageObjects(), 2u);

  // Text that is not base64 imports nothing.
  for (const char* bad : {"@@@@@@@@", "!!!!"}) {
    EXPECT_FALSE(CallByName("ImportMimeObject", {S(bad), Variant(false), I4(0), I4(0)}).ToBool()) << bad;
    EXPECT_EQ(PageObjects(), 2u);
  }
  // This text consists of base64 letters only, so unlike the two above it has to be refused for
  // what it holds. Again the page must stay as it was.
  EXPECT_FALSE(CallByName("ImportMimeObject", {S("AAECAwQF"), Variant(false), I4(0), I4(0)}).ToBool());
  EXPECT_EQ(PageObjects(), 2u);
}

TEST_F(ControlFragments, ObjectFilesAreWrittenAndReadByNameOrThroughTheFileDialogs) {
  CallByName("NewRectangle", {I4(300), I4(400), I4(500), I4(600)});
  CallByName("SelectObject", {S("")});
  ASSERT_EQ(CallByName("GetSelObjCount").ToI4(), 1);
  const std::string named = TempPath("fragments-named.sbj");
  ASSERT_TRUE(CallByName("ExportObject", {S(named)}).ToBool());
  ASSERT_TRUE(CallByName("ImportObject", {S(named), Variant(false), I4(1000), I4(1000)}).ToBool());
  EXPECT_EQ(PageObjects(), 2u);

  // No name: the save and then the open dialog ask for the file (cancelled when no one answers).
  EXPECT_FALSE(CallByName("ExportObject", {S("")}).ToBool());
  const std::string picked = TempPath("fragments-picked");  // the dialog adds ".sbj"
  std::vector<QFileDialog::AcceptMode> modes;
  // Runs once for each dialog the control opens. The cast relies on those dialogs being
  // QFileDialog objects, and returning IDOK stands for the user accepting.
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    modes.push_back(files.acceptMode());
    // modes already includes the current dialog, so size() is 1 for the save and 2 for the open.
    // The save gets the bare name, to show that the suffix is added, while the open must name the
    // file that really exists.
    files.selectFile(QString::fromStdString(picked + (modes.size() == 2 ? ".sbj" : "")));
    return platform::IDOK;
  });
  EXPECT_TRUE(CallByName("ExportObject", {S("")}).ToBool());
  EXPECT_TRUE(CallByName("ImportObject", {S(""), Variant(false), I4(1500), I4(1500)}).ToBool());
  // The lambda refers to locals of this test, so it has to be taken out before the test returns.
  // The checks since it was installed are EXPECT and not ASSERT, so none of them can leave the
  // function early and skip this line.
  SetModalResponder(previous);
  EXPECT_EQ(modes, (std::vector<QFileDialog::AcceptMode>{QFileDialog::AcceptSave, QFileDialog::AcceptOpen}));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(picked + ".sbj")));
  // The rectangle, the import by name and the import through the dialog make 3.
  EXPECT_EQ(PageObjects(), 3u);
  const std::string missing = TempPath("fragments-missing.sbj");
  EXPECT_FALSE(CallByName("ImportObject", {S(missing), Variant(false), I4(0), I4(0)}).ToBool());
}

TEST_F(ControlFragments, ANamedObjectsContentCopiesIntoAnother) {
  NamedFrame("来源", 100, "主诉内容");
  NamedFrame("目标", 400, "旧");
  const std::string text = CallByName("GetCellString_Base64", {S("来源")}).Str();
  ASSERT_FALSE(text.empty());
  // The content replaces what the target held: the old text must be gone, not followed by the new
  // one.
  ASSERT_TRUE(CallByName("SetCellString_Base64", {S("目标"), S(text)}).ToBool());
  EXPECT_EQ(CallByName("GetTextFrameString", {S("目标")}).Str(), "主诉内容");
  // An unknown name gives an empty string.
  EXPECT_EQ(CallByName("GetCellString_Base64", {S("无此")}).Str(), "");
  EXPECT_FALSE(CallByName("SetCellString_Base64", {S("目标"), S("AAECAwQF")}).ToBool());  // a damaged list
  // The refused text must leave the earlier content in place, so a bad list may not clear the
  // target first.
  EXPECT_EQ(CallByName("GetTextFrameString", {S("目标")}).Str(), "主诉内容");
}

TEST_F(ControlFragments, TextFramesFromXmlAndElementTexts) {
  NamedFrame("诊断", 100, "肺炎");
  const std::string xml = CallByName("GetObjectXml", {S("诊断")}).Str();
  ASSERT_NE(xml.find("肺炎"), std::string::npos) << xml;
  const size_t before = PageObjects();
  ASSERT_TRUE(CallByName("XML_InsertTextFrame", {S(xml)}).ToBool());
  // The XML written for a frame is accepted as it is by the insert method and adds exactly one
  // object.
  EXPECT_EQ(PageObjects(), before + 1);
  // The element is found by its name alone, without a path. Text that does not parse, as on the
  // next line where both tags stay open, gives an empty string.
  EXPECT_EQ(CallByName("GetElemData", {S(xml), S("SenText")}).Str(), "肺炎");
  EXPECT_EQ(CallByName("GetElemData", {S("<a><b>"), S("b")}).Str(), "");

  struct Bad {
    const char* method;
    const char* text;
    const char* message;
  };
  // Each method gets one text that does not parse and one that parses but has the wrong root. The
  // messages differ between the two, so the expected text shows which of the checks refused the
  // input.
  const Bad cases[] = {
      {"XML_InsertTextFrame", "<TextFrame>", "XML格式字符串有误！"},
      {"XML_InsertTextFrame", "<Other/>", "XML格式字符串有误！找不到TextFrame节点。"},
      {"XML_InsertTableFrame", "<TableFrame", "XML文件格式有误！"},
      {"XML_InsertTableFrame", "<Other/>", "XML文件格式有误！找不到TableFrame节点。"},
      {"AddXmlOfPageText", "<ParagraphArray>", "XML格式字符串有误！"},
      {"AddXmlOfPageText", "<Other/>", "找不到ParagraphArray节点！"},
  };
  for (const Bad& c : cases) {
    // Without this the messages of earlier cases would add up and the count of 1 below would fail
    // from the second case on.
    messages.Clear();
    // AddXmlOfPageText takes a mode as its second argument, where 1 appends. The insert methods
    // take the XML alone.
    const std::vector<Variant> args = std::string(c.method) == "AddXmlOfPageText"
                                          ? std::vector<Variant>{S(c.text), Variant(short{1})}
                                          : std::vector<Variant>{S(c.text)};
    EXPECT_FALSE(CallByName(c.method, args).ToBool()) << c.method << c.text;
    ASSERT_EQ(messages.Messages().size(), 1u) << c.method << c.text;
    EXPECT_EQ(messages.Last().text, QString::fromUtf8(c.message));
  }
  // None of the refused texts may leave a partly built object on the page.
  EXPECT_EQ(PageObjects(), before + 1);
}

TEST_F(ControlFragments, BodyParagraphsReplaceOrAppend) {
  CallByName("InsertTextAtTail", {S("甲段\r\n乙段")});
  const std::string xml = CallByName("GetXmlOfPageText", {Variant(false)}).Str();
  // Other text goes into the body first, so that what is read after the next call can only have
  // come from the XML.
  CallByName("SetDocText", {S("别的")});
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(xml), Variant(short{0})}).ToBool());
  // Mode 0 replaces the whole body. The paragraphs went in separated by "\r\n" but are read back
  // with a single "\r" between them.
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲段\r乙段");
  // Mode 1 keeps the body and adds the same two paragraphs behind it, which makes four.
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(xml), Variant(short{1})}).ToBool());
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲段\r乙段\r甲段\r乙段");
  NamedFrame("框", 900, "一");
  const std::string paragraph = "<Paragraph><SentenceArray><Sentence><SenText>二</SenText></Sentence>"
                                "</SentenceArray></Paragraph>";
  EXPECT_TRUE(CallByName("XML_AddParagraph", {S("框"), S(paragraph)}).ToBool());
  // The added text follows the old one directly, with no break in the string that is read back.
  EXPECT_EQ(CallByName("GetTextFrameString", {S("框")}).Str(), "一二");
  EXPECT_FALSE(CallByName("XML_AddParagraph", {S("框"), S("<Other/>")}).ToBool());
  EXPECT_EQ(CallByName("GetTextFrameString", {S("框")}).Str(), "一二");
}

// What paragraph XML adds to the body, or puts in its place, is one undo step: undo gives back the stored bytes
// of before, redo those of after.
TEST_F(ControlFragments, BodyParagraphsAddedFromXmlUndoToTheStoredBytes) {
  // Takes the whole document in its saved form, which also shows changes that GetDocText cannot,
  // such as a paragraph's alignment. The comparisons rely on the same document state giving the
  // same bytes each time, so anything that varies between two saves would break them.
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  CallByName("InsertTextAtTail", {S("甲段\r\n乙段")});
  const std::string xml = CallByName("GetXmlOfPageText", {Variant(false)}).Str();
  const auto before = stored();
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(xml), Variant(short{1})}).ToBool());
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲段\r乙段\r甲段\r乙段");
  const auto appended = stored();
  CallByName("OnEditUndo");
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲段\r乙段");
  EXPECT_EQ(stored(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), appended);

  // The Alignment attribute is there because the plain text cannot show it. It is looked for again
  // in the XML written after the replacement.
  const std::string one = "<ParagraphArray><Paragraph Alignment=\"2\"><SentenceArray><Sentence><SenText>丙</SenText>"
                          "</Sentence></SentenceArray></Paragraph></ParagraphArray>";
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(one), Variant(short{0})}).ToBool());
  EXPECT_EQ(CallByName("GetDocText").Str(), "丙");
  EXPECT_NE(CallByName("GetXmlOfPageText", {Variant(false)}).Str().find("Alignment=\"2\""), std::string::npos);
  const auto replaced = stored();
  // Replacing removes four paragraphs and adds one, yet a single undo must return to the appended
  // state, and not to a body that is empty or half restored.
  CallByName("OnEditUndo");
  EXPECT_EQ(stored(), appended);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), replaced);
  // Appending after an undo appends, whatever the undo left selected.
  CallByName("OnEditUndo");
  ASSERT_TRUE(CallByName("AddXmlOfPageText", {S(one), Variant(short{1})}).ToBool());
  // The undo brought back the four paragraphs, so the appended one must come fifth. Had the call
  // replaced a selection left by the undo, some of the four would be missing.
  EXPECT_EQ(CallByName("GetDocText").Str(), "甲段\r乙段\r甲段\r乙段\r丙");
}

// A table or text frame made from an XML element goes away again with one undo, and comes back with redo.
TEST_F(ControlFragments, ObjectsInsertedFromXmlAreOneUndoStep) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  NamedFrame("框", 900, "框内");
  // The call returns the name of the new table, and the later calls address the table by it.
  const std::string table = CallByName("CreateTableFrame", {Variant(short{2}), Variant(short{2}), Variant(short{80}),
                                                            Variant(short{300}), I4(200), I4(1500)}).Str();
  CallByName("SetTableCellText", {S(table), Variant(short{0}), Variant(short{1}), S("甲")});
  for (const std::string& name : {std::string("框"), table}) {
    const std::string xml = CallByName("GetObjectXml", {S(name)}).Str();
    // The method has to fit the root element of the XML, since each one looks for its own node,
    // TextFrame or TableFrame.
    const char* method = name == table ? "XML_InsertTableFrame" : "XML_InsertTextFrame";
    // Taken anew in each pass, because the first pass ends with a redo and so leaves its inserted
    // frame in the document.
    const auto before = stored();
    const size_t objects = PageObjects();
    ASSERT_TRUE(CallByName(method, {S(xml)}).ToBool()) << method;
    ASSERT_EQ(PageObjects(), objects + 1) << method;
    const auto after = stored();
    CallByName("OnEditUndo");
    EXPECT_EQ(PageObjects(), objects) << method;
    EXPECT_EQ(stored(), before) << method;
    CallByName("OnEditRedo");
    EXPECT_EQ(stored(), after) << method;
  }
}

// A paragraph added to a named text object is one undo step: back to the stored bytes of before, forward to
// those of after.
TEST_F(ControlFragments, AParagraphAddedToATextObjectIsOneUndoStep) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  NamedFrame("框", 900, "一");
  // Taken after the frame was made and named, so that the single undo below has to stop here and
  // leave the frame with its first text.
  const auto before = stored();
  const std::string paragraph = "<Paragraph><SentenceArray><Sentence><SenText>二</SenText></Sentence>"
                                "</SentenceArray></Paragraph>";
  ASSERT_TRUE(CallByName("XML_AddParagraph", {S("框"), S(paragraph)}).ToBool());
  ASSERT_EQ(CallByName("GetTextFrameString", {S("框")}).Str(), "一二");
  const auto after = stored();
  CallByName("OnEditUndo");
  EXPECT_EQ(CallByName("GetTextFrameString", {S("框")}).Str(), "一");
  EXPECT_EQ(stored(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), after);
}

// The content of an object text copied into a named text frame is one undo step.
TEST_F(ControlFragments, ContentCopiedIntoANamedFrameIsOneUndoStep) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  NamedFrame("源", 900, "源文");
  NamedFrame("目标", 1300, "旧文");
  const std::string text = CallByName("GetCellString_Base64", {S("源")}).Str();
  ASSERT_FALSE(text.empty());
  const auto before = stored();
  ASSERT_TRUE(CallByName("SetCellString_Base64", {S("目标"), S(text)}).ToBool());
  ASSERT_EQ(CallByName("GetTextFrameString", {S("目标")}).Str(), "源文");
  const auto after = stored();
  CallByName("OnEditUndo");
  // Dropping the old content and putting in the new one count as one step, so one undo must show
  // the old text again and not an empty frame.
  EXPECT_EQ(CallByName("GetTextFrameString", {S("目标")}).Str(), "旧文");
  EXPECT_EQ(stored(), before);
  CallByName("OnEditRedo");
  EXPECT_EQ(stored(), after);
}

TEST_F(ControlFragments, FieldValuesAsXml) {
  NamedFrame("姓名", 100, "");
  NamedFrame("性别", 400, "");
  // Each element inside FieldValue is matched to the object that bears the element's name, and the
  // element's text becomes the object's content.
  ASSERT_TRUE(CallByName("SetXMLFieldValue",
                         {S("<UpdateRecord><FieldValue><姓名>王五</姓名><性别>男</性别></FieldValue></UpdateRecord>")})
                  .ToBool());
  EXPECT_EQ(CallByName("GetTextFrameString", {S("姓名")}).Str(), "王五");
  EXPECT_EQ(CallByName("GetTextFrameString", {S("性别")}).Str(), "男");
  // The second form carries the values in a Row of a Table. The call succeeds although the row has
  // no element for one of the two frames and no object here is named after the primary key.
  ASSERT_TRUE(CallByName("SetXMLFieldValue",
                         {S("<Table><TableInfo><PrimaryKey>id</PrimaryKey></TableInfo><Rows><Row><姓名>赵六</姓名>"
                            "</Row></Rows></Table>")})
                  .ToBool());
  EXPECT_EQ(CallByName("GetTextFrameString", {S("姓名")}).Str(), "赵六");
  EXPECT_FALSE(CallByName("SetXMLFieldValue", {S("<UpdateRecord>")}).ToBool());

  const std::string values = CallByName("GetXMLFieldValue").Str();
  // rfind with position 0 can match only at the very start, so this checks that the text begins
  // with the XML declaration.
  EXPECT_EQ(values.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u) << values;
  EXPECT_NE(values.find("<UpdateRecord>"), std::string::npos) << values;
}

// The values written go back in: the named frames and every table cell with a variable sit inside FieldValue.
// The field values of one XML text are one undo step, in both of its forms.
TEST_F(ControlFragments, FieldValuesFromXmlAreOneUndoStep) {
  auto stored = [this] {
    const Variant bytes = CallByName("GetFileBinary");
    return bytes.IsArray() ? bytes.Array()->Bytes() : std::vector<uint8_t>{};
  };
  NamedFrame("姓名", 100, "王五");
  const std::string table = CallByName("CreateTableFrame", {Variant(short{1}), Variant(short{2}), Variant(short{50}),
                                                            Variant(short{300}), I4(100), I4(600)}).Str();
  // The names given here are what the elements a and b in the XML below refer to. Row and column
  // count from 0.
  CallByName("SetTableCellName", {S(table), Variant(short{0}), Variant(short{0}), S("a")});
  CallByName("SetTableCellName", {S(table), Variant(short{0}), Variant(short{1}), S("b")});
  // The second text sets different values from the first for the frame and both cells, so the
  // second pass really changes the document too.
  for (const std::string xml :
       {std::string("<UpdateRecord><FieldValue><姓名>赵六</姓名><a>1</a><b>2</b></FieldValue></UpdateRecord>"),
        std::string("<Table><TableInfo><PrimaryKey>a</PrimaryKey></TableInfo><Rows><Row><姓名>钱七</姓名><a>3</a>"
                    "<b>4</b></Row></Rows></Table>")}) {
    const auto before = stored();
    ASSERT_TRUE(CallByName("SetXMLFieldValue", {S(xml)}).ToBool());
    const auto after = stored();
    // Makes sure the call changed something. Otherwise the undo below would take back some earlier
    // step and the comparison would say nothing about this one.
    ASSERT_NE(after, before);
    // One text sets three values, a frame and two cells, and one undo must take back all three.
    CallByName("OnEditUndo");
    EXPECT_EQ(stored(), before) << xml;
    CallByName("OnEditRedo");
    EXPECT_EQ(stored(), after) << xml;
  }
}

TEST_F(ControlFragments, FieldValuesWrittenAsXmlReadBackIn) {
  NamedFrame("姓名", 100, "王五");
  const std::string table =
      CallByName("CreateTableFrame", {Variant(short{1}), Variant(short{3}), Variant(short{50}), Variant(short{100}),
                                      I4(100), I4(600)})
          .Str();
  ASSERT_FALSE(table.empty());
  // The last value consists of characters that XML reserves, so it tests escaping on the way out
  // and unescaping on the way in.
  const std::pair<const char*, const char*> cells[] = {{"a", "1"}, {"b", "x"}, {"c", "<&>"}};
  for (short column = 0; column < 3; ++column) {
    ASSERT_TRUE(CallByName("SetTableCellName", {S(table), Variant(short{0}), Variant(column), S(cells[column].first)})
                    .ToBool());
    // Cells are addressed by name here, so the name has to be set before the value.
    CallByName("SetCellString", {S(cells[column].first), S(cells[column].second)});
    ASSERT_EQ(CallByName("GetCellString", {S(cells[column].first)}).Str(), cells[column].second);
  }
  const std::string values = CallByName("GetXMLFieldValue").Str();
  const size_t open = values.find("<FieldValue>");
  const size_t close = values.find("</FieldValue>");
  ASSERT_NE(open, std::string::npos) << values;
  ASSERT_NE(close, std::string::npos) << values;
  // A self-closed FieldValue would mean that the values were written outside it or not at all.
  EXPECT_EQ(values.find("<FieldValue/>"), std::string::npos) << values;
  for (const char* element : {"<姓名>王五</姓名>", "<a>1</a>", "<b>x</b>", "<c>&lt;&amp;&gt;</c>"}) {
    const size_t at = values.find(element);
    // An element that is not found gives npos, the largest size_t, which fails at < close. One
    // comparison therefore covers both a missing element and one in the wrong place.
    EXPECT_TRUE(at > open && at < close) << element << "\n" << values;
  }

  // The frame and the cells are emptied first, so the values checked after the import can only
  // come from the XML.
  CallByName("SetCellString", {S("姓名"), S("")});
  for (const auto& [name, value] : cells) CallByName("SetCellString", {S(name), S("")});
  ASSERT_EQ(CallByName("GetCellString", {S("a")}).Str(), "");
  ASSERT_TRUE(CallByName("SetXMLFieldValue", {S(values)}).ToBool());
  EXPECT_EQ(CallByName("GetTextFrameString", {S("姓名")}).Str(), "王五");
  for (const auto& [name, value] : cells) EXPECT_EQ(CallByName("GetCellString", {S(name)}).Str(), value) << name;
  // Writing again must give the identical text. If "<&>" were unescaped too little or too often on
  // the way in, the cell would differ and so would this second text.
  EXPECT_EQ(CallByName("GetXMLFieldValue").Str(), values);
}

}  // namespace
}  // namespace pellon::test
