/*
 * Tests CSentence, the text run, from its archive record through XML, HTML and measuring to keys,
 * clicks and macros. Text is held in cells of two bytes, so caret offsets and text sizes move in
 * steps of two. Runs that only store or measure stand alone with a null parent; those that need a
 * caret are built inside a row of an active text object. Macro tests add a document, a view and,
 * where the host's answer matters, a control that records the calls it gets.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/ControlOptions.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/FontColor.h"
#include "editor/text/PopupMenus.h"
#include "platform/archive/Archive.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;
using test::Cells;
using test::Utf8;

// Calls Serialize directly, so the bytes are the bare record without the class header that
// WriteObject puts before an object.
std::string Store(CBasicObj& object) {
  platform::Archive ar = platform::Archive::Storing();
  object.Serialize(ar);
  return ar.TakeBytes();
}

// A run inside a row inside an active text object, so that the run has a caret.
struct RunInObject {
  // The caret is a byte offset into the cells: 2 stands behind the first character. Run, row and
  // object are joined before the caret is set, because the position (0, 0, caret) names a row and
  // a run of the object.
  explicit RunInObject(const std::string& cells, int caret = 0) {
    row = new CTextRow(&obj, CRect(15, 15, 985, 72));
    run = new CSentence(row, CRect(0, 20, 500, 57), cells, SenAttrib());
    row->AppendSentence(run);
    obj.AppendRow(row);
    obj.SetActive(nullptr, true);
    obj.SetCaretPos(0, 0, caret);
  }
  CTextObj obj{nullptr, 0, 0, 1000, 500, nullptr};
  CTextRow* row = nullptr;
  CSentence* run = nullptr;
};

// A control whose host answers the web-function event and records clicked macros.
class HostControl : public CControlOptions {
 public:
  // An empty answer accepts the output the caller proposes; any other answer takes its place,
  // which lets a test turn a change down with "false".
  std::string FireWebFunction(const std::string& name, const std::string& input, const std::string& output) override {
    calls.push_back(name + "|" + input);
    return answer.empty() ? output : answer;
  }
  void FireClickMacro(const std::string& macro) override { clicked.push_back(macro); }
  std::string answer;
  std::vector<std::string> calls;
  std::vector<std::string> clicked;
};

TEST(TextRun, ArchiveRecordAtTheDefaults) {
  CSentence run(nullptr, CRect(1, 2, 3, 4), Cells("a"), SenAttrib());
  // With all attributes at their defaults the record holds a count of 0 and no attribute entries,
  // only the rectangle and the text.
  const std::string expected = ArchiveBytes().Rect(1, 2, 3, 4).Count(0).Str(std::string("a\0", 2)).Bytes();
  EXPECT_EQ(Store(run), expected);
}

TEST(TextRun, ArchiveRecordHoldsTheChangedAttributesHeadFirst) {
  SenAttrib attrib;
  attrib.Weight = 700;
  attrib.SenType = 1;
  CSentence run(nullptr, CRect(0, 0, 10, 20), Cells("甲"), attrib);
  // Weight is set first but SenType, code 11, is written ahead of Weight, code 4. The second entry
  // refers back to the class by number instead of naming it again, so the order also decides which
  // entry carries the class name.
  const std::string expected = ArchiveBytes()
                                   .Rect(0, 0, 10, 20)
                                   .Count(2)
                                   .NewClass("CAttrib_Int", 2000).I16(11).I32(1)
                                   .KnownClass(1).I16(4).I32(700)
                                   .Str(Cells("甲"))
                                   .Bytes();
  EXPECT_EQ(Store(run), expected);
  platform::Archive in = platform::Archive::Loading(expected);
  CSentence read;
  read.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(read.Attrib(), attrib);
  EXPECT_EQ(read.Text(), Cells("甲"));
  EXPECT_EQ(read.GetRect(), CRect(0, 0, 10, 20));
}

TEST(TextRun, EmbeddedObjectAndRevisionsComeBackOwnedByTheRun) {
  // An embedded object is stood for by one cell with the character 0x16. The length is passed
  // explicitly because the string would otherwise end before its zero byte.
  CSentence run(nullptr, CRect(0, 0, 50, 30), std::string("\x16\0", 2), SenAttrib());
  run.SetFollowObj(new CBasicObj(CRect(0, 0, 50, 30), nullptr));
  run.AddEmend("Admin", CEmend::kInserted, 45000.5);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&run);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CSentence> read = in.ReadOwnedObject<CSentence>();
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->GetFollowObj(), nullptr);
  // The parent must be the run that was read, not the one that was stored; the clone below has to
  // repoint its copy in the same way.
  EXPECT_EQ(read->GetFollowObj()->GetParent(), read.get());
  EXPECT_EQ(read->GetFollowObj()->GetRect(), CRect(0, 0, 50, 30));
  ASSERT_NE(read->Attrib().EmendInfo, nullptr);
  EXPECT_EQ(read->Attrib().EmendInfo->GetCount(), 1);
  // A clone carries its own copy of the object.
  std::unique_ptr<CBasicObj> clone(read->Clone());
  auto* copy = static_cast<CSentence*>(clone.get());
  ASSERT_NE(copy->GetFollowObj(), nullptr);
  EXPECT_NE(copy->GetFollowObj(), read->GetFollowObj());
  EXPECT_EQ(copy->GetFollowObj()->GetParent(), copy);
}

TEST(TextRun, RunsReadWithTheSameAttributesShareThemUntilOneChanges) {
  SenAttrib bold;
  bold.Weight = 700;
  CSentence first(nullptr, CRect(0, 0, 50, 30), Cells("ab"), bold);
  CSentence second(nullptr, CRect(50, 0, 90, 30), Cells("cd"), SenAttrib());
  // The first run gets its weight through the constructor and the second through the setter, so
  // sharing after the read must rest on equal values and not on where they came from.
  second.SetWeight(nullptr, 700);
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&first);
  out.WriteObject(&second);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CSentence> a = in.ReadOwnedObject<CSentence>();
  std::unique_ptr<CSentence> b = in.ReadOwnedObject<CSentence>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Addresses are compared on purpose: both runs refer to one attribute object until a setter
  // gives the changed run its own. If the setter wrote in place, the colour 255 would show up in
  // the other run too.
  EXPECT_EQ(&a->Attrib(), &b->Attrib());
  b->SetFontColor(nullptr, 255);
  EXPECT_NE(&a->Attrib(), &b->Attrib());
  EXPECT_EQ(a->Attrib().FontColor, 0u);
  EXPECT_EQ(b->Attrib().FontColor, 255u);
  EXPECT_EQ(b->Attrib().Weight, 700);
  EXPECT_EQ(Store(*a), Store(first));
}

TEST(TextRun, XmlAttributesOnlyForChangedValues) {
  CSentence run(nullptr, CRect(), Cells("a"), SenAttrib());
  EXPECT_EQ(run.GetXmlAttributes(), "");
  run.MutableAttrib().Weight = 700;
  run.MutableAttrib().SenType = 1;
  // The order of the attributes is fixed and does not follow the order of the changes: FontName is
  // set after Weight and SenType below, yet comes out before them.
  EXPECT_EQ(run.GetXmlAttributes(), " Weight=\"700\" SenType=\"1\"");
  run.MutableAttrib().FontName = "A\"B";
  run.MutableAttrib().SenGroundColor = 255;
  run.SetFollowObj(new CBasicObj);
  EXPECT_EQ(run.GetXmlAttributes(),
            " FontName=\"A&quot;B\" Weight=\"700\" SenType=\"1\" SenGroundColor=\"255\" ObjSen=\"1\"");
}

TEST(TextRun, RevisionElementHoldsTheNewestRecordsFirst) {
  CSentence run(nullptr, CRect(), Cells("a"), SenAttrib());
  EXPECT_EQ(run.GetEmendXml(), "");
  run.AddEmend("Ann", CEmend::kInserted, 1.5);
  run.AddEmend("Bob", CEmend::kDeleted, 2.25);
  // The marks are numbers, 1 for deleted and 2 for inserted, and the dates are written with six
  // decimals.
  EXPECT_EQ(run.GetEmendXml(),
            "<EmendArray><Emend><Emender>Bob</Emender><EmendMark>1</EmendMark><EmendDate>2.250000</EmendDate></Emend>"
            "<Emend><Emender>Ann</Emender><EmendMark>2</EmendMark><EmendDate>1.500000</EmendDate></Emend>"
            "</EmendArray>");
}

TEST(TextRun, Html) {
  // A positive size is in points, while -9 is a size code that comes out as 11pt. Colours keep red
  // in the low byte, so 0x0000FF becomes #ff0000 and 0xFF0000 becomes #0000ff.
  const struct {
    int fontNum;
    COLORREF color;
    int weight;
    int senType;
    const char* expected;
  } cases[] = {
      {-9, 0, 400, 0, "<font style=\"font-size:11pt\">a&lt;b</font>"},
      {12, 0x0000FF, 400, 0, "<font style=\"font-size:12pt\" color=\"#ff0000\">a&lt;b</font>"},
      {12, 0xFF0000, 700, 1, "<font style=\"font-size:12pt\" color=\"#0000ff\"><b><sup>a&lt;b</sup></b></font>"},
  };
  for (const auto& c : cases) {
    SenAttrib attrib;
    attrib.FontNum = c.fontNum;
    attrib.FontColor = c.color;
    attrib.Weight = c.weight;
    attrib.SenType = c.senType;
    // The trailing CR and LF must vanish from the HTML, and the "<" must be escaped.
    CSentence run(nullptr, CRect(), Cells("a<b\r\n"), attrib);
    EXPECT_EQ(run.GetHtml("", nullptr), c.expected);
  }
  CSentence deleted(nullptr, CRect(), Cells("a"), SenAttrib());
  deleted.AddEmend("Ann", CEmend::kDeleted, 1.0);
  // A run marked as deleted gives no HTML at all, not even an empty font element.
  EXPECT_EQ(deleted.GetHtml("", nullptr), "");
}

TEST(TextRun, HeightsAndPitch) {
  SenAttrib attrib;
  attrib.FontNum = 12;
  CSentence run(nullptr, CRect(), Cells("a"), attrib);
  // Heights are in hundredths of a millimetre: 12 points are 12 / 72 inch, or 4.233 mm, hence 423.
  // With SenType 1 the height drops to three quarters, 423 * 3 / 4 = 317.
  EXPECT_EQ(FontSizeToHeight(12), 423);
  EXPECT_EQ(run.GetFontHeight(), 423);
  run.MutableAttrib().SenType = 1;
  EXPECT_EQ(run.GetFontHeight(), 317);
  EXPECT_EQ(run.GetLineHeight(), 317);
  run.MutableAttrib().CharMargin = 3;
  // The pitch is in tenths of a millimetre, so 423 counts as 42 before the margin of 3 is added.
  EXPECT_EQ(run.GetCharPitch(), 42 + 3);
  run.SetFollowObj(new CBasicObj(CRect(0, 0, 80, 60), nullptr));
  // The object is 60 tenths of a millimetre high, which makes 600 in the unit of line heights and
  // outweighs the font.
  EXPECT_EQ(run.GetLineHeight(), 600);
}

TEST(TextRun, WhichRunsMayBeJoined) {
  const SenAttrib plain;
  SenAttrib bold;
  bold.Weight = 700;
  CSentence chinese(nullptr, CRect(), Cells("甲"), plain);
  CSentence chinese2(nullptr, CRect(), Cells("乙"), plain);
  CSentence western(nullptr, CRect(), Cells("a"), plain);
  CSentence mark(nullptr, CRect(), Cells("\r"), plain);
  CSentence boldChinese(nullptr, CRect(), Cells("丙"), bold);
  CSentence pageBreak(nullptr, CRect(), Cells("\x0C"), plain);
  CSentence object(nullptr, CRect(), std::string("\x16\0", 2), plain);
  object.SetFollowObj(new CBasicObj);
  // Chinese and western text must stay in separate runs even with equal attributes. A paragraph
  // mark belongs to neither script and joins with both, whereas a page break or an embedded object
  // stays apart from text.
  EXPECT_TRUE(CSentence::IsSameCharAttrib(&chinese, &chinese2));
  EXPECT_FALSE(CSentence::IsSameCharAttrib(&chinese, &western));
  EXPECT_TRUE(CSentence::IsSameCharAttrib(&mark, &western));
  EXPECT_TRUE(CSentence::IsSameCharAttrib(&chinese, &mark));
  EXPECT_FALSE(CSentence::IsSameCharAttrib(&chinese, &boldChinese));
  EXPECT_FALSE(CSentence::IsSameCharAttrib(&pageBreak, &chinese));
  EXPECT_FALSE(CSentence::IsSameCharAttrib(&object, &chinese));
}

TEST(TextRun, SpecialRunsMeasure) {
  CSentence mark(nullptr, CRect(100, 0, 100, 0), Cells("\r"), SenAttrib());
  mark.Measure(nullptr);
  // The run keeps its left edge at 100 and a lone mark takes a width of 15.
  EXPECT_EQ(mark.GetRect(), CRect(100, 0, 115, 37));
  CSentence pageBreak(nullptr, CRect(), Cells("\x0C"), SenAttrib());
  pageBreak.Measure(nullptr);
  EXPECT_EQ(pageBreak.GetRect().Width(), 1);
  CSentence chinese(nullptr, CRect(), Cells("\r中文病历"), SenAttrib());
  chinese.Measure(nullptr);
  // Four characters of 37 make 148: a mark followed by text adds no width.
  EXPECT_EQ(chinese.GetRect().Width(), 148);
  CSentence object(nullptr, CRect(10, 0, 10, 0), std::string("\x16\0", 2), SenAttrib());
  object.SetFollowObj(new CBasicObj(CRect(30, 40, 110, 100), nullptr));
  object.Measure(nullptr);
  // The run keeps its own corner and takes over the object's size, 80 by 60, so it ends at 10 + 80
  // = 90. The object is moved to (0, 0), as its place is relative to the run.
  EXPECT_EQ(object.GetRect(), CRect(10, 0, 90, 60));
  EXPECT_EQ(object.GetFollowObj()->GetRect(), CRect(0, 0, 80, 60));
}

TEST(TextRun, FaceNamesOfChineseRuns) {
  CSentence chinese(nullptr, CRect(), Cells("甲"), SenAttrib());
  chinese.SetFontName(nullptr, "Arial");
  chinese.SetFontName(nullptr, "@Arial");
  chinese.SetFontName(nullptr, "");
  // All three names are turned down for a Chinese run, including the western name behind an "@",
  // and the default face stays.
  EXPECT_EQ(chinese.GetFontName(), DefaultFontName());
  chinese.SetFontName(nullptr, Ansi("黑体"));
  EXPECT_EQ(chinese.GetFontName(), Ansi("黑体"));
  CSentence western(nullptr, CRect(), Cells("a"), SenAttrib());
  western.SetFontName(nullptr, "Arial");
  EXPECT_EQ(western.GetFontName(), "Arial");
  int kind = -1;
  western.GetFontName(&kind);
  EXPECT_EQ(kind, 1);
  chinese.GetFontName(&kind);
  EXPECT_EQ(kind, 0);
}

TEST(TextRun, TypingReplacesFollowingBlanksWhenAsked) {
  // Typed characters use up blanks behind the caret, but the last blank is kept: two typed over
  // four leave two, and five still leave one. A typed blank replaces nothing, so four become five.
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"甲乙", "甲乙  "},
      {"甲乙丙丁戊", "甲乙丙丁戊 "},
      {" ", "     "},
  };
  CPellonData doc;
  doc.NewDocument();
  CControlOptions control;
  control.SetReplaceAfterBlank(true);
  CTableView view(&doc, &control);
  for (const auto& c : cases) {
    RunInObject r(Cells("    "));
    r.run->InsertText(&view, Cells(c.typed), 1, 0);
    EXPECT_EQ(Utf8(r.run->Text()), c.expected) << c.typed;
    // The caret ends behind the typed text whether or not blanks were used up, at two bytes for
    // each character.
    EXPECT_EQ(r.obj.GetCaret().ch, static_cast<int>(Cells(c.typed).size()));
  }
  control.SetReplaceAfterBlank(false);
  RunInObject off(Cells("    "));
  off.run->InsertText(&view, Cells("甲"), 1, 0);
  EXPECT_EQ(Utf8(off.run->Text()), "甲    ");
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST(TextRun, TypingIntoAMarkGoesBehindItAndLockedRunsRefuse) {
  RunInObject mark(Cells("\r"), 0);
  mark.run->InsertText(nullptr, Cells("a"), 1, 0);
  // The caret stood at 0, before the mark, yet the letter lands behind it, so that the mark stays
  // first in its run. The run, until then only a mark, becomes a western one.
  EXPECT_EQ(mark.run->Text(), Cells("\ra"));
  EXPECT_TRUE(mark.run->IsWesternFlag());
  RunInObject locked(Cells("甲"), 2);
  locked.run->MutableAttrib().LockSen = 1;
  locked.run->InsertText(nullptr, Cells("乙"), 1, 0);
  EXPECT_EQ(locked.run->Text(), Cells("甲"));
}

TEST(TextRun, KeysInsideARun) {
  RunInObject r(Cells("\r甲乙"), 4);
  // The key numbers are Windows virtual keys: 37 left, 39 right, 8 backspace, 46 delete. The caret
  // goes from 4 to 2 and stays there, as offset 2 is the first place behind the mark.
  r.run->OnKeyDown(nullptr, 37, 1, 0);
  EXPECT_EQ(r.obj.GetCaret().ch, 2);
  r.run->OnKeyDown(nullptr, 37, 1, 0);
  EXPECT_EQ(r.obj.GetCaret().ch, 2);  // never before the mark
  r.run->OnKeyDown(nullptr, 39, 1, 0);
  r.run->OnKeyDown(nullptr, 39, 1, 0);
  r.run->OnKeyDown(nullptr, 39, 1, 0);
  // Three steps to the right lead from 2 to 4 and 6, and the third has no effect at the end of the
  // run.
  EXPECT_EQ(r.obj.GetCaret().ch, 6);
  r.run->OnKeyDown(nullptr, 8, 1, 0);
  EXPECT_EQ(r.run->Text(), Cells("\r甲"));
  EXPECT_EQ(r.obj.GetCaret().ch, 4);
  r.obj.SetCaretCharIndex(2);
  r.run->OnKeyDown(nullptr, 46, 1, 0);
  EXPECT_EQ(r.run->Text(), Cells("\r"));
  // With only the mark left, Delete has nothing more to take and the mark remains.
  r.run->OnKeyDown(nullptr, 46, 1, 0);
  EXPECT_EQ(r.run->Text(), Cells("\r"));
}

TEST(TextRun, CaretArithmeticOfChineseRuns) {
  RunInObject r(Cells("甲乙丙"));
  // Each character is 37 wide, so offset 4 lies at 2 * 37 = 74. A hit goes to the nearer side of a
  // character: 10 is before the middle of the first and gives 0, 20 is past it and gives 2, and a
  // point far to the right gives the end, 6.
  EXPECT_EQ(r.run->GetCharPos(nullptr, 4).x, 74);
  EXPECT_EQ(r.run->HitTestChar(nullptr, 10, 0), 0);
  EXPECT_EQ(r.run->HitTestChar(nullptr, 20, 0), 2);
  EXPECT_EQ(r.run->HitTestChar(nullptr, 1000, 0), 6);
  RunInObject marked(Cells("\r甲乙"));
  // The mark takes no width here: a hit at 0 already lands behind it at 2, and offset 4 is only
  // one character in, at 37.
  EXPECT_EQ(marked.run->HitTestChar(nullptr, 0, 0), 2);
  EXPECT_EQ(marked.run->GetCharPos(nullptr, 4).x, 37);
}

TEST(TextRun, CheckBoxMacro) {
  CPellonData doc;
  doc.NewDocument();
  HostControl control;
  CTableView view(&doc, &control);
  {
    // The responder receives the message box in place of a user. Its scope ends before the valid
    // case, which expects no message.
    platform::ScriptedMessageResponder responder;
    RunInObject wrong(Cells("甲"));
    wrong.run->SetSenMacro(&view, "CHECKBOX()");
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Last().text, QStringLiteral("只能对单个字符“□”设置自动指令“CHECKBOX()”。"));
    EXPECT_EQ(wrong.run->GetSenMacro(), "");
  }
  RunInObject box(Cells("□"));
  box.run->SetSenMacro(&view, "CHECKBOX()");
  EXPECT_EQ(box.run->GetFontColor(), 0xFF0000u);
  // A click switches between the empty box and the letter R in Wingdings 2, whose glyph is a
  // ticked box. Text and face must change together, or the run would show a plain R.
  box.run->OnLButtonDown(&view, 1, 10, 30);
  EXPECT_EQ(Utf8(box.run->Text()), "R");
  EXPECT_EQ(box.run->GetFontName(), "Wingdings 2");
  EXPECT_EQ(control.calls, (std::vector<std::string>{"CHECKBOX|CHECKBOX()"}));
  box.run->OnLButtonDown(&view, 1, 10, 30);
  EXPECT_EQ(Utf8(box.run->Text()), "□");
  EXPECT_EQ(box.run->GetFontName(), "Times New Roman");
  control.answer = "false";
  // The host's answer "false" keeps the click from changing the box, though the macro is still
  // set.
  box.run->OnLButtonDown(&view, 1, 10, 30);
  EXPECT_EQ(Utf8(box.run->Text()), "□");
  box.run->SetSenMacro(&view, "");
  EXPECT_EQ(box.run->GetFontColor(), 0u);
}

TEST(TextRun, PlainMacrosLockTheRunAndGoToTheHost) {
  CPellonData doc;
  doc.NewDocument();
  HostControl control;
  CTableView view(&doc, &control);
  RunInObject r(Cells("甲乙"));
  r.run->SetSenMacro(&view, "Run(1)");
  r.run->OnLButtonDown(&view, 1, 10, 30);
  EXPECT_EQ(r.run->Attrib().LockSen, 1);
  EXPECT_EQ(control.clicked, (std::vector<std::string>{"Run(1)"}));
  // A click at the right end of the run does nothing.
  r.run->MutableAttrib().LockSen = 0;
  // The lock is lifted first so that a change would be seen. The two characters reach only to 74,
  // so 400 lies behind the text although the run's rectangle extends to 500.
  r.run->OnLButtonDown(&view, 1, 400, 30);
  EXPECT_EQ(r.run->Attrib().LockSen, 0);
}

TEST(TextRun, MenuMacrosOfferTheirItems) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  std::vector<PopupMenuItem> shown;
  // Takes the place of the real menu: it keeps the items and returns 0 instead of a chosen
  // command.
  SetPopupMenuTracker([&shown](const std::vector<PopupMenuItem>& items, CPoint) {
    shown = items;
    return 0;
  });
  RunInObject r(Cells("甲乙"));
  r.run->SetSenMacro(&view, "menu(one|two|three)");
  r.run->OnLButtonDown(&view, 1, 10, 30);
  ASSERT_EQ(shown.size(), 3u);
  // Commands count up from 33190 in the order of the items, so the third is 33192. The item texts
  // arrive in capitals.
  EXPECT_EQ(shown[0].command, 33190);
  EXPECT_EQ(shown[0].text, "ONE");
  EXPECT_EQ(shown[2].command, 33192);
  shown.clear();
  // With this state set to 1 the same click must offer no menu; the list was cleared so that old
  // items cannot hide a failure.
  doc.GetDocInfo()->m_emendState = 1;
  r.run->OnLButtonDown(&view, 1, 10, 30);
  EXPECT_TRUE(shown.empty());
  // The tracker outlives the test and refers to the local list, so it has to be removed before
  // that list goes away.
  SetPopupMenuTracker({});
}

TEST(TextRun, ClicksOnAnEmbeddedObject) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  RunInObject r(std::string("\x16\0", 2));
  auto* object = new CBasicObj(CRect(0, 0, 100, 50), nullptr);
  r.run->SetFollowObj(object);
  // The helper made the run 500 wide; it is set to the object's 100 by 50 so that the click
  // positions fall on the object.
  r.run->SetRectRaw(0, 0, 100, 50);
  r.run->OnLButtonDown(&view, 0, 10, 10);
  // At 10 of 100 the caret goes before the object and at 90 behind it, one cell further. Neither
  // click selects the object; the one in the middle does.
  EXPECT_EQ(r.obj.GetCaret().ch, 0);
  r.run->OnLButtonDown(&view, 0, 90, 10);
  EXPECT_EQ(r.obj.GetCaret().ch, 2);
  EXPECT_TRUE(view.Selection().empty());
  r.run->OnLButtonDown(&view, 1, 50, 10);
  EXPECT_TRUE(view.IsSelected(object));
}

TEST(TextRun, DoubleClickSelectsAWord) {
  RunInObject r(Cells("hello world"), 2);
  r.run->OnLButtonDblClk(nullptr, 1, 0, 0);
  EXPECT_EQ(r.obj.GetSelAnchor(), TextPos(0, 0, 0));
  // The word "hello" has five letters, so the selection ends at 5 * 2 = 10, before the blank.
  EXPECT_EQ(r.obj.GetCaret(), TextPos(0, 0, 10));
  EXPECT_EQ(r.obj.m_wordSelecting, 1);
  RunInObject chinese(Cells("甲乙丙"), 2);
  chinese.run->OnLButtonDblClk(nullptr, 1, 0, 0);
  EXPECT_EQ(chinese.obj.GetSelAnchor(), TextPos(0, 0, 0));
  // Chinese text has no blanks to stop at, so all three characters are taken, up to offset 6.
  EXPECT_EQ(chinese.obj.GetCaret(), TextPos(0, 0, 6));
}

}  // namespace
}  // namespace pellon
