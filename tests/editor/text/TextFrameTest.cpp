/*
 * Checks text frames, page headers and footers, and single-row texts from stored bytes to painted
 * pixels. Edits pass through the view, which holds the control options and the undo manager;
 * several tests compare the whole document's bytes before and after an edit, so undo and redo must
 * restore it exactly. Frames are activated before text is typed or keys are sent. Objects given to
 * a page, a form or a header are allocated on the heap and belong to it, while frames on the stack
 * stay with their test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <climits>
#include <memory>

#include "editor/model/ControlOptions.h"
#include "editor/model/UndoManager.h"
#include "editor/model/XmlDoc.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/UndoText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;
using test::Cells;
using test::RowTexts;

class TextFrames : public ::testing::Test, public test::DocumentFixture {
 protected:
  // The view reads the options through this pointer, so a test can switch one in mid-run and the
  // next key press already follows it.
  TextFrames() { view.SetOcxCtrl(&control); }
  CControlOptions control;
};

TEST_F(TextFrames, StoredRecordOfTheNewestSchema) {
  CTextFrame frame(nullptr, CRect(0, 0, 100, 50));
  // Resets the attributes to their defaults, so the expected bytes below depend only on the
  // setters called here.
  frame.m_attrib = TextObjAttrib();
  frame.SetSides(true, false, true, false);
  frame.SetLineStyle(nullptr, 103, 0);
  platform::Archive out = platform::Archive::Storing();
  frame.Serialize(out);
  // Written out by hand in storing order, which pins both the sequence and the width of each
  // value: the wrap kind takes 16 bits, its neighbours 32. A changed order would make stored
  // documents unreadable.
  const std::string expected = ArchiveBytes()
                                   .Rect(0, 0, 100, 50).I32(0).I32(0).I32(1).Count(0).Count(0)  // text object
                                   .I32(1).I32(0).I32(1).I32(0)                                  // sides
                                   .I32(103).I32(0).I32(2).I32(0).I32(0)  // style, colour, width, shape, alignment
                                   .I16(0).Rect(25, 0, 25, 0)             // wrap kind and margins
                                   .I32(3).I32(20)                        // alignment and line space for new text
                                   .Str(Ansi("宋体")).I32(0).I32(400).I32(0).I32(0).I32(0).I32(0).I32(100)
                                   .I32(0xFFFFFF).I32(0).I32(-9)
                                   .Bytes();
  EXPECT_EQ(out.Bytes(), expected);
}

TEST_F(TextFrames, OlderSchemasKeepTheDefaultsForNewText) {
  const std::string textObject = ArchiveBytes().Rect(0, 0, 100, 50).I32(0).I32(0).I32(1).Count(0).Count(0).Bytes();
  // Nine numbers: four sides, then style, colour, width, shape and alignment. The record ends
  // there, so wrap margins and the attributes for new text must keep what the constructor gave
  // them.
  const std::string frame2000 = ArchiveBytes().I32(0).I32(1).I32(0).I32(1).I32(2).I32(255).I32(4).I32(2).I32(1).Bytes();
  const std::string document = ArchiveBytes().NewClass("CTextFrame", 2000).Raw(textObject).Raw(frame2000).Bytes();
  platform::Archive in = platform::Archive::Loading(document);
  std::unique_ptr<CTextFrame> read = in.ReadOwnedObject<CTextFrame>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Sides(), (std::array<int, 4>{0, 1, 0, 1}));
  EXPECT_EQ(read->GetLineStyle(0), 2);
  EXPECT_EQ(read->GetLineColor(0), 255u);
  EXPECT_EQ(read->GetLineWidth(0), 4);
  EXPECT_EQ(read->GetShape(), 2);
  EXPECT_EQ(read->GetFrameVerAlignment(), 1);
  EXPECT_EQ(read->m_defaultRowAttrib, RowAttrib());
  EXPECT_EQ(read->m_typingAttrib, SenAttrib());
  EXPECT_EQ(read->GetWrapMargins(), CRect(25, 0, 25, 0));

  // The same body under schema 1999 has to be refused with an exception, not read as if it were
  // 2000.
  const std::string wrong = ArchiveBytes().NewClass("CTextFrame", 1999).Raw(textObject).Raw(frame2000).Bytes();
  platform::Archive bad = platform::Archive::Loading(wrong);
  EXPECT_THROW(bad.ReadOwnedObject<CTextFrame>(), platform::ArchiveError);
}

TEST_F(TextFrames, RowsArePlacedByTheFrameAlignment) {
  const struct {
    int alignment;
    // The frame is 500 high and 57 is allowed for the row. Middle gives (500 - 57) / 2 - 2 = 219
    // and bottom gives 500 - 15 - 57 = 428, where 15 is the margin set below. The top case stays
    // at 0 in spite of that margin.
    int firstTop;
  } cases[] = {{0, 0}, {1, (500 - 57) / 2 - 2}, {2, 500 - 15 - 57}};
  for (const auto& c : cases) {
    CTextFrame frame(&doc, CRect(0, 0, 600, 500));
    frame.SetShape(&view, 2);
    frame.SetVerAlignment(&view, c.alignment);
    EXPECT_EQ(frame.GetVerAlignment(), c.alignment);
    frame.m_attrib.TopInMargin = 15;
    frame.AppendText(nullptr, Ansi("甲"), nullptr, nullptr);
    RowAttrib paragraph;
    // Plain paragraph defaults on the row keep the expected tops independent of the frame's own
    // attributes for new text. The layout must come after this, since it is what places the row.
    frame.GetFirstRow()->SetRowAttrib(paragraph);
    frame.Relayout(&view, 0, false);
    ASSERT_EQ(frame.GetRowCount(), 1);
    EXPECT_EQ(frame.GetRow(0)->GetTop(), c.firstTop) << c.alignment;
  }
}

// An empty frame keeps the paragraph and character attributes its first text will get; an undo of a change to
// them brings them back into the stored frame, and a redo takes them again.
TEST_F(TextFrames, UndoBringsBackTheAttributesForNewText) {
  auto* frame = new CTextFrame(&doc, CRect(100, 100, 900, 400));
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, frame, false));
  const std::string before = doc.SaveToBytes();
  // Filed before the changes, because the step has to hold the state to go back to. One step
  // covers all three setters: a single Undo takes back alignment, line space and weight together.
  AddTextObjUndo(view.UndoManager(), 2, frame);
  frame->SetAlignment(&view, 2);
  frame->SetLineSpace(&view, 45);
  frame->SetWeight(&view, 700);
  const std::string after = doc.SaveToBytes();
  ASSERT_NE(before, after);
  // The second round shows that undo and redo leave the step usable: each must hand over the state
  // the other one needs.
  for (int round = 0; round < 2; ++round) {
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before) << round;
    EXPECT_EQ(frame->GetAlignment(), RowAttrib().Alignment);
    EXPECT_EQ(frame->GetWeight(), 400);
    view.UndoManager().Redo();
    EXPECT_EQ(doc.SaveToBytes(), after) << round;
    EXPECT_EQ(frame->GetLineSpace(), 45);
  }
  // A copy carries them too.
  std::unique_ptr<CBasicObj> copy(frame->Clone());
  // Clone returns the base type, so the cast also proves that the copy is a real text frame.
  auto* copied = dynamic_cast<CTextFrame*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_defaultRowAttrib, frame->m_defaultRowAttrib);
  EXPECT_EQ(copied->m_typingAttrib, frame->m_typingAttrib);
}

TEST_F(TextFrames, RoundFrames) {
  CTextFrame frame(&doc, CRect(100, 100, 300, 300));
  // Turning the frame round also changes other settings: the left inner margin and the line style
  // become 0, and new text gets alignment 1.
  frame.SetShape(&view, 1);
  EXPECT_EQ(frame.m_attrib.LeftInMargin, 0);
  EXPECT_EQ(frame.GetLineStyle(0), 0);
  EXPECT_EQ(frame.m_defaultRowAttrib.Alignment, 1);
  // Coordinates are tenths of a millimetre: the rectangle from 100 to 300 has its centre at 200,
  // shown as 20.0, and a radius of 100, shown as 10.0.
  EXPECT_EQ(frame.GetPosSizeText(), Ansi("圆心:(20.0, 20.0), 半径:10.0 毫米"));
  // The longer side wins: a width of 300 makes the height 300 too, so the bottom goes to 400
  // although the pointer is at 300.
  frame.MoveHandleTo(5, 400, 300, &view);  // 300 x 200 by the corner: kept round
  EXPECT_EQ(frame.GetRect(), CRect(100, 100, 400, 400));
  // Only the right edge follows a side handle. The y value of 300 is ignored and the bottom stays
  // at 400.
  frame.MoveHandleTo(6, 500, 300, &view);  // by a side: oval
  EXPECT_EQ(frame.GetRect(), CRect(100, 100, 500, 400));
  // A locked frame ignores its handles, so the rectangle stays as the previous drag left it.
  frame.SetLock(1);
  frame.MoveHandleTo(5, 900, 900, &view);
  EXPECT_EQ(frame.GetRect(), CRect(100, 100, 500, 400));
}

TEST_F(TextFrames, TheBorderBandIsHit) {
  CTextFrame frame(&doc, CRect(100, 100, 500, 400));
  EXPECT_EQ(frame.HitTest(&view, 200, 200, false), 1);
  // Two units outside the left edge at 100 still count as the border; fifty units outside hit
  // nothing.
  EXPECT_EQ(frame.HitTest(&view, 98, 200, false), CTextFrame::kBorderBand);
  EXPECT_EQ(frame.HitTest(&view, 50, 200, false), 0);
}

TEST_F(TextFrames, EnterInAFullFrameMovesDownWithoutAutomaticHeight) {
  // A height of 130 has room for two rows but not for a third.
  CTextFrame frame(&doc, CRect(0, 0, 600, 130));
  frame.SetActive(&view, true);
  frame.InsertText(&view, Cells("甲"), 1, 0);
  ASSERT_EQ(frame.GetRowCount(), 1);
  frame.SetCaretPos(frame.GetEndPos());
  frame.OnKeyDown(&view, 13, 1, 0);
  frame.OnKeyDown(&view, 13, 1, 0);
  EXPECT_EQ(frame.GetRowCount(), 2);  // the second Enter found the frame full
  EXPECT_EQ(frame.GetRect().Height(), 130);

  // With the option on, the same key adds the third row, and the frame takes the height of its
  // rows plus the last row's line space.
  control.m_bAutoIncreTextFrameHeight = true;
  frame.OnKeyDown(&view, 13, 1, 0);
  EXPECT_EQ(frame.GetRowCount(), 3);
  EXPECT_EQ(frame.GetRect().Height(), frame.GetRowsHeight() + frame.GetLastRow()->GetLineSpace());
  const int grown = frame.GetRect().Height();
  frame.OnKeyDown(&view, 8, 1, 0);  // deleting shrinks it to fit
  EXPECT_LT(frame.GetRect().Height(), grown);
}

// Enter at the start of a frame's text leaves an empty line above the caret, in the stored bytes, through the XML
// form, and undo gives the bytes of before back.
TEST_F(TextFrames, EnterAtTheStartLeavesAnEmptyLineAbove) {
  // The empty text covers a frame that has no characters when Enter arrives; the other has text to
  // push down.
  for (const char* text : {"", "病历"}) {
    SCOPED_TRACE(text);
    auto* frame = new CTextFrame(&doc, CRect(100, 100, 900, 400));
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, frame, false));
    frame->SetActive(&view, true);
    if (*text != '\0') frame->InsertText(&view, Cells(text), 1, 0);
    frame->SetCaretPos(TextPos(0, 0, 0));
    const std::string before = doc.SaveToBytes();
    frame->OnKeyDown(&view, 13, 1, 0);
    // A later paragraph begins with its own mark. The first one normally has none and gets one
    // here only because it is empty.
    const std::vector<std::string> rows{"¶", "¶" + std::string(text)};
    EXPECT_EQ(RowTexts(*frame), rows);
    // The mark takes two offsets like any other character, so offset 2 is just behind it, in front
    // of the text that moved down.
    EXPECT_TRUE(frame->GetCaret() == TextPos(1, 0, 2));
    const std::string after = doc.SaveToBytes();

    std::string xml;
    frame->WriteXml(xml, 0);
    CXmlDoc reading;
    ASSERT_TRUE(reading.SetDocText(xml));
    ASSERT_TRUE(reading.FindElement("TextFrame"));
    CTextFrame read(&doc, CRect(100, 100, 900, 400));
    read.ReadTextFrameXml(&view, &reading);
    EXPECT_EQ(RowTexts(read), rows);

    // Reading files no undo step of its own: the next undo takes back the Enter.
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before);
    view.UndoManager().Redo();
    EXPECT_EQ(doc.SaveToBytes(), after);
    // The view is shared by both rounds, so the frame stops being edited before the next one is
    // activated.
    frame->SetActive(&view, false);
  }
}

// A report rectangle of a damaged report: its edges are held within reach of the page's sums (the width no longer
// overflows into one character per row); the rest of the rectangle reads as usual.
TEST_F(TextFrames, DamagedReportRectanglesAreHeldWithinRange) {
  struct Case {
    const char* children;
    CRect rect;
    int fontSize;
  };
  // Four thousand million units of width would not fit in an int, whose limit is 2147483647, so
  // each edge is held to the constant on its own side. Without a FontSize the text gets -9. Edges
  // within range pass unchanged, and 12.7 is cut to 12.
  const Case cases[] = {
      {"<Left>-2000000000</Left><Top>-2000000000</Top><Right>2000000000</Right><Bottom>2000000000</Bottom>",
       CRect(-CBasicObj::kMaxXmlCoordinate, -CBasicObj::kMaxXmlCoordinate, CBasicObj::kMaxXmlCoordinate,
             CBasicObj::kMaxXmlCoordinate),
       -9},
      {"<Left>100</Left><Top>100</Top><Right>900</Right><Bottom>600</Bottom><FontSize>12.7</FontSize>",
       CRect(100, 100, 900, 600), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    CXmlDoc xml;
    ASSERT_TRUE(xml.SetDocText(std::string("<Page><ReportRect>") + c.children +
                               "<Content>abc def</Content></ReportRect></Page>"));
    ASSERT_TRUE(xml.FindElement("Page"));
    ASSERT_TRUE(xml.FindChildElement("ReportRect"));
    CTextFrame frame(&doc, CRect());
    frame.ReadReportRectXml(&view, &xml);
    EXPECT_EQ(frame.GetRect(), c.rect);
    ASSERT_GE(frame.GetRowCount(), 1);
    EXPECT_EQ(RowTexts(frame).front(), "abc def");
    EXPECT_EQ(frame.GetRow(0)->GetFirstSentence()->GetFontSize(), c.fontSize);
  }
}

// Deleting the characters of a frame's first paragraph (not its break) leaves an empty first line, the caret on it.
TEST_F(TextFrames, DeletingTheFirstLinesTextLeavesItEmpty) {
  // Both keys must give the same result: Backspace (8) works from behind the character at offset
  // 2, Delete (46) from in front of it at offset 0.
  for (const int key : {8, 46}) {
    SCOPED_TRACE(key);
    auto* frame = new CTextFrame(&doc, CRect(100, 100, 900, 400));
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, frame, false));
    frame->SetActive(&view, true);
    frame->InsertText(&view, Cells("病"), 1, 0);
    frame->OnKeyDown(&view, 13, 1, 0);
    frame->InsertText(&view, Cells("历"), 1, 0);
    ASSERT_EQ(RowTexts(*frame), (std::vector<std::string>{"病", "¶历"}));
    frame->SetCaretPos(TextPos(0, 0, key == 8 ? 2 : 0));
    const std::string before = doc.SaveToBytes();
    frame->OnKeyDown(&view, key, 1, 0);
    EXPECT_EQ(RowTexts(*frame), (std::vector<std::string>{"¶", "¶历"}));
    // Typing shows where the caret really is: the x lands behind the mark on the first line.
    frame->InsertText(&view, Cells("x"), 1, 0);
    EXPECT_EQ(RowTexts(*frame), (std::vector<std::string>{"¶x", "¶历"}));
    // Two steps to take back: the typed x, then the deletion.
    view.UndoManager().Undo();
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before);
    frame->SetActive(&view, false);
  }
}

TEST_F(TextFrames, ContextMenuItems) {
  CTextFrame frame(&doc, CRect(0, 0, 600, 300));
  frame.SetActive(&view, true);
  QMenu editing;
  frame.AppendContextMenu(&view, &editing);
  QMenu border;
  // The flag is the only difference between the two calls. It adds three actions, and the last one
  // carries its command number in the action's data.
  frame.SetBorderHit(true);
  frame.AppendContextMenu(&view, &border);
  EXPECT_EQ(border.actions().size(), editing.actions().size() + 3);
  EXPECT_EQ(border.actions().back()->data().toInt(), 33063);
}

TEST_F(TextFrames, FieldMenusFromTheMenuData) {
  // Must be stored before the menu is shown, because the frame holds only the name "Blood" and
  // gets the items by that key. They follow the bar form of PopMenu, counted from 0.
  ASSERT_TRUE(platform::WritePrivateProfileString("MenuData", "Blood", Ansi("|A型|B型|"), "MenuData.ini"));
  CTextFrame frame(&doc, CRect(0, 0, 600, 300));
  frame.m_attrib.MenuFieldName = "Blood";
  frame.ShowFieldMenu(&view, 1);
  EXPECT_EQ(frame.GetPlainText(), Ansi("B型"));
  // Style 0 adds the chosen item behind the present text, so item 0 lands after the B item.
  frame.m_attrib.MenuFieldNameStyle = 0;
  frame.ShowFieldMenu(&view, 0);
  EXPECT_EQ(frame.GetPlainText(), Ansi("B型A型"));
  frame.ShowFieldMenu(&view, 5);  // no such item
  EXPECT_EQ(frame.GetPlainText(), Ansi("B型A型"));
}

TEST_F(TextFrames, XmlKeepsTextAndNameButNotTheBorder) {
  CTextFrame frame(&doc, CRect(0, 0, 600, 300));
  frame.SetObjName("name");
  // Border style and shape are set to values that differ from those expected after reading, so the
  // last two checks would notice if either were written.
  frame.SetLineStyle(nullptr, 1, 0);
  frame.SetShape(&view, 2);
  frame.AppendText(nullptr, Ansi("病历"), nullptr, nullptr);
  std::string xml;
  frame.WriteXml(xml, 0);
  // The first line ends at the CR LF pair and holds the name as its only attribute.
  EXPECT_EQ(xml.substr(0, xml.find("\r\n")), "<TextFrame ObjName=\"name\">");
  CXmlDoc doc2;
  ASSERT_TRUE(doc2.SetDocText(xml));
  ASSERT_TRUE(doc2.FindElement("TextFrame"));
  CTextFrame read(&doc, CRect(0, 0, 600, 300));
  read.ReadTextFrameXml(&view, &doc2);
  EXPECT_EQ(read.GetObjName(), "name");
  EXPECT_EQ(RowTexts(read), (std::vector<std::string>{"病历"}));
  EXPECT_EQ(read.GetShape(), 0);
  EXPECT_EQ(read.GetLineStyle(0), 5);
}

TEST_F(TextFrames, ReportRectangles) {
  CXmlDoc xml;
  // PrintLocate 8 comes out as alignment 2 both for the frame and for its row. A font size of 3 is
  // raised to the minimum of 5. The colour name gives 0x0000FF, because Windows colour values keep
  // red in the lowest byte.
  ASSERT_TRUE(xml.SetDocText("<Page><ReportRect><Left>100</Left><Top>200</Top><Right>700</Right>"
                             "<Bottom>600</Bottom><PrintLocate>8</PrintLocate><FontSize>3</FontSize>"
                             "<LineColor>red</LineColor><Content>a</Content></ReportRect></Page>"));
  // The page reader stands on the element as its child.
  ASSERT_TRUE(xml.FindElement("Page"));
  ASSERT_TRUE(xml.FindChildElement("ReportRect"));
  CTextFrame frame(&doc, CRect());
  frame.ReadReportRectXml(&view, &xml);
  EXPECT_EQ(frame.GetRect(), CRect(100, 200, 700, 600));
  EXPECT_EQ(frame.GetFrameVerAlignment(), 2);
  EXPECT_EQ(frame.GetLineColor(0), 0x0000FFu);
  ASSERT_EQ(frame.GetRowCount(), 1);
  EXPECT_EQ(frame.GetRow(0)->GetAlignment(), 2);
  EXPECT_EQ(frame.GetRow(0)->GetLineSpace(), 10);
  EXPECT_EQ(frame.GetRow(0)->GetFirstSentence()->GetFontSize(), 5);
  EXPECT_EQ(frame.GetTextMargin(), CRect(0, 0, 0, 0));
}

TEST_F(TextFrames, AReportsFontSizeIsAtLeastFiveAndWithinTheIntRange) {
  // The limits have to be applied to the floating-point value, since converting one that does not
  // fit into an int is undefined in C++. Huge and infinite sizes become INT_MAX; negative ones,
  // nan and text without a number become 5. Values in range lose only their fraction.
  const std::pair<const char*, int> cases[] = {{"12.7", 12},      {"1e300", INT_MAX}, {"-1e300", 5}, {"nan", 5},
                                               {"inf", INT_MAX}, {"abc", 5},         {"2000", 2000}};
  for (const auto& [text, size] : cases) {
    CXmlDoc xml;
    ASSERT_TRUE(xml.SetDocText(std::string("<Page><ReportRect><Left>0</Left><Top>0</Top><Right>700</Right>"
                                           "<Bottom>600</Bottom><FontSize>") +
                               text + "</FontSize><Content>a</Content></ReportRect></Page>"));
    ASSERT_TRUE(xml.FindElement("Page"));
    ASSERT_TRUE(xml.FindChildElement("ReportRect"));
    CTextFrame frame(&doc, CRect());
    frame.ReadReportRectXml(&view, &xml);
    ASSERT_EQ(frame.GetRowCount(), 1) << text;
    EXPECT_EQ(frame.GetRow(0)->GetFirstSentence()->GetFontSize(), size) << text;
  }
}

// Drawing on an image at chosen pixels.
class FramePainting : public TextFrames {
 protected:
  // A new QImage has undefined contents, so it is filled with white first; other colours then come
  // from the drawing. The printing flag must be set before Draw, which decides by it what to show.
  QImage Paint(CTextFrame& frame, bool printing) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    platform::DeviceContext dc(image);
    dc.SetPrinting(printing);
    frame.Draw(&view, &dc);
    return image;
  }
  // Counts exact matches only. Blended edge pixels are left out, which is why the tests ask for a
  // minimum and not for an exact number.
  static int Count(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == color ? 1 : 0;
    }
    return n;
  }
};

TEST_F(FramePainting, DropDownMarkOnlyOnTheScreen) {
  CTextFrame frame(&doc, CRect(0, 0, 800, 400));
  // A menu list is enough to bring up the grey mark. In print the same frame must leave no pixel
  // of that colour.
  frame.m_attrib.PopMenu = "|a|b|";
  const QRgb grey = qRgb(0xD2, 0xD2, 0xD2);
  EXPECT_GT(Count(Paint(frame, false), grey), 50);
  EXPECT_EQ(Count(Paint(frame, true), grey), 0);
}

TEST_F(FramePainting, MonochromePrintingAndNoPrint) {
  CTextFrame frame(&doc, CRect(50, 50, 800, 400));
  frame.SetLineStyle(nullptr, 0, 0);
  // Red is 0x0000FF here but qRgb(255, 0, 0) in Qt, which keeps its bytes in the opposite order.
  frame.SetLineColor(nullptr, 0x0000FF, 0);
  // The flag affects printing only: on the screen the border stays red although it is set, while
  // in print red turns to black.
  view.m_monochromePrinting = true;
  EXPECT_GT(Count(Paint(frame, false), qRgb(255, 0, 0)), 100);
  const QImage printed = Paint(frame, true);
  EXPECT_EQ(Count(printed, qRgb(255, 0, 0)), 0);
  EXPECT_GT(Count(printed, qRgb(0, 0, 0)), 100);
  frame.SetNoPrint(true);
  EXPECT_EQ(Count(Paint(frame, true), qRgb(0, 0, 0)), 0);
}

// ---- headers and footers ----

TEST_F(TextFrames, EmptyHeadersAndFootersSitInTheirBands) {
  auto* head = new CPageHeadFoot(&doc, CRect());
  // Being attached here makes it a header; one that is merely constructed writes itself as a
  // footer.
  form->SetPageHead(head);
  EXPECT_EQ(head->GetKind(), CPageHeadFoot::kHeader);
  EXPECT_EQ(head->Sides(), (std::array<int, 4>{0, 0, 0, 1}));
  // The empty rectangle is replaced by the band's: 70 units high for the header, 60 for the
  // footer, both from 200 to 1900.
  head->UpdateRect(&view);
  EXPECT_EQ(head->GetRect(), CRect(200, 90, 1900, 160));
  auto* foot = new CPageHeadFoot(&doc, CRect());
  form->SetPageFoot(foot);
  EXPECT_EQ(foot->Sides(), (std::array<int, 4>{0, 1, 0, 0}));
  foot->UpdateRect(&view);
  EXPECT_EQ(foot->GetRect(), CRect(200, 2800, 1900, 2860));
}

TEST_F(TextFrames, HeadersGrowUpwardsWithTheirText) {
  auto* head = new CPageHeadFoot(&doc, CRect(200, 90, 1900, 160));
  form->SetPageHead(head);
  head->SetActive(&view, true);
  head->InsertText(&view, Cells("甲"), 1, 0);
  head->UpdateRect(&view);
  const int rowBottom = head->GetLastRow()->GetBottom();
  // The bottom stays at 160 and the top moves. Ten units remain free below the text, so a last row
  // ending at 60 would put the top at 150 - 60 = 90.
  EXPECT_EQ(head->GetRect(), CRect(200, 150 - rowBottom, 1900, 160));
  head->SetCaretPos(head->GetEndPos());
  // No UpdateRect follows this time: handling the key must itself move the top up for the new row.
  head->OnKeyDown(&view, 13, 1, 0);
  EXPECT_EQ(head->GetRowCount(), 2);
  EXPECT_EQ(head->GetRect().top, 150 - head->GetLastRow()->GetBottom());
  EXPECT_LT(head->GetRect().top, 150 - rowBottom);
}

TEST_F(TextFrames, HeadersWithChildren) {
  CPageHeadFoot head(&doc, CRect(200, 90, 1900, 160));
  head.SetActive(&view, true);
  auto* picture = new CBasicObj(CRect(10, 10, 50, 50), nullptr);
  // While it has children a header takes no typed text of its own; removing the last child makes
  // typing work again.
  ASSERT_TRUE(head.AddChild(picture));
  EXPECT_TRUE(head.HasChildren());
  head.InsertText(&view, Cells("甲"), 1, 0);  // nothing: no child is being edited
  EXPECT_EQ(head.GetRowCount(), 0);
  // The point is in the header's own coordinates: 20, 20 lies within the child's 10 to 50,
  // although the header starts at 200, 90.
  EXPECT_EQ(head.GetRowAtPoint(&view, CPoint(20, 20)), picture);
  EXPECT_EQ(head.RemoveChild(&view, picture, true), 0);
  EXPECT_FALSE(head.HasChildren());
  head.InsertText(&view, Cells("甲"), 1, 0);
  EXPECT_EQ(RowTexts(head), (std::vector<std::string>{"甲"}));
}

// A click on a child of a header being edited selects it (the header hands the click on in its own
// coordinates); Delete then removes it, and undo brings it back.
TEST_F(TextFrames, AHeadersChildIsSelectedByAClickAndDeleted) {
  auto* head = new CPageHeadFoot(&doc, CRect(200, 90, 1900, 160));
  form->SetPageHead(head);
  ASSERT_TRUE(head->AddChild(new CBasicObj(CRect(10, 10, 50, 50), nullptr)));
  head->SetActive(&view, true);
  // Page coordinates, thirty units in from the header's corner. Less that corner, the point falls
  // inside the child.
  const CPoint at(head->GetLeft() + 30, head->GetTop() + 30);
  head->OnLButtonDown(&view, 1, at.x, at.y);
  // The click needs both halves, press and release, before the selection is read.
  head->OnLButtonUp(&view, 0, at.x, at.y);
  ASSERT_EQ(head->SubSelection().size(), 1u);
  EXPECT_EQ(head->SubSelection().front(), head->GetChild(0));
  head->OnKeyDown(&view, 46, 1, 0);
  EXPECT_EQ(head->GetChildCount(), 0);
  EXPECT_FALSE(head->HasChildren());
  view.UndoManager().Undo();
  EXPECT_EQ(head->GetChildCount(), 1);
}

TEST_F(TextFrames, HeadersAreStoredWithKindAndChildren) {
  CPageHeadFoot head(&doc, CRect(200, 90, 1900, 160));
  // Set by hand because no form is involved that would make it a header.
  head.SetKind(CPageHeadFoot::kHeader);
  head.AddChild(new CBasicObj(CRect(1, 2, 3, 4), nullptr));
  head.AppendText(nullptr, Ansi("页眉"), nullptr, nullptr);
  platform::Archive out = platform::Archive::Storing();
  // WriteObject stores the class along with the data, which lets ReadOwnedObject build the right
  // type. The caller owns the result.
  out.WriteObject(&head);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CPageHeadFoot> read = in.ReadOwnedObject<CPageHeadFoot>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetKind(), CPageHeadFoot::kHeader);
  EXPECT_TRUE(read->HasChildren());
  ASSERT_EQ(read->GetChildCount(), 1);
  // The parent link must name the newly read header, not the one that was stored.
  EXPECT_EQ(read->GetChild(0)->GetParent(), read.get());
  EXPECT_EQ(RowTexts(*read), (std::vector<std::string>{"页眉"}));
  std::unique_ptr<CBasicObj> clone(read->Clone());
  EXPECT_EQ(static_cast<CPageHeadFoot*>(clone.get())->GetKind(), CPageHeadFoot::kHeader);
  EXPECT_EQ(clone->GetChildCount(), 1);
  std::string xml;
  // Without SetKind or a form it is a footer, as the element name shows.
  CPageHeadFoot foot(&doc, CRect());
  foot.WriteXml(xml, 0);
  EXPECT_EQ(xml.substr(0, 10), "<PageFoot>");
}

TEST_F(TextFrames, DocumentsKeepTheirHeaders) {
  auto* head = new CPageHeadFoot(&doc, CRect());
  head->AppendText(nullptr, Ansi("页眉"), nullptr, nullptr);
  form->SetPageHead(head);
  const std::string path = platform::TempFolder() + "/header.plq";
  ASSERT_TRUE(doc.SaveFile(path));
  // Loading into a second document makes sure that the header comes from the saved file and not
  // from memory.
  CPellonData loaded;
  ASSERT_TRUE(loaded.LoadFile(path));
  const auto* read = dynamic_cast<const CPageHeadFoot*>(loaded.GetWorkForm(0)->GetPageHead());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetKind(), CPageHeadFoot::kHeader);
  EXPECT_EQ(RowTexts(*read), (std::vector<std::string>{"页眉"}));
}

TEST_F(TextFrames, ThePageNumberIsATextFrame) {
  // Both settings have to be in place before UpdatePageNumbers, which builds the frame from them.
  form->m_pageNumStyle = 1;
  form->m_pageNumLocate = 4;
  form->UpdatePageNumbers(&view);
  const auto* number = dynamic_cast<const CTextFrame*>(form->GetPage(0)->GetPageNumberFrame());
  ASSERT_NE(number, nullptr);
  // The frame runs from 600 to 1500, centred on 1050 like the header band from 200 to 1900. Page
  // index 0 shows the number 1.
  EXPECT_EQ(number->GetRect(), CRect(1050 - 450, 2800, 1050 + 450, 3100));
  EXPECT_EQ(RowTexts(*number), (std::vector<std::string>{"1"}));
  EXPECT_EQ(number->GetRow(0)->GetAlignment(), 1);
}

}  // namespace
}  // namespace pellon

#include "editor/text/SingleRowText.h"

namespace pellon {
namespace {

// Uses a document and view of its own in place of the fixture. The frame starts 100 wide and must
// widen to hold its row.
TEST(SingleRowText, EverythingGoesIntoOneRowThatTheFrameGrowsFor) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CSingleRowText single(&doc, CRect(100, 100, 200, 150));
  EXPECT_EQ(single.GetTextMargin(), CRect(0, 0, 0, 0));
  // The break stays in the row as a character instead of starting a second one.
  single.AppendText(&view, Ansi("一二三\r四五"), nullptr, nullptr);
  single.Relayout(&view, 0, false);
  ASSERT_EQ(single.GetRowCount(), 1);
  EXPECT_EQ(test::RowTexts(single), (std::vector<std::string>{"一二三¶四五"}));
  const CTextRow* row = single.GetRow(0);
  EXPECT_GE(single.GetRect().Width(), row->GetRect().Width());
  EXPECT_EQ(row->GetLineSpace(), 0);
  // The row is centred in the height by integer division, so an odd remainder leaves the extra
  // unit below it.
  EXPECT_EQ(row->GetTop(), (single.GetRect().Height() - row->GetRect().Height()) / 2);
  single.SetActive(&view, true);
  single.SetCaretPos(single.GetEndPos());
  // Enter at the end must not add a row either.
  single.OnKeyDown(&view, 13, 1, 0);
  EXPECT_EQ(single.GetRowCount(), 1);
  // Stored by class name and read back.
  platform::Archive out = platform::Archive::Storing();
  out.WriteObject(&single);
  platform::Archive in = platform::Archive::Loading(out.TakeBytes());
  std::unique_ptr<CSingleRowText> read = in.ReadOwnedObject<CSingleRowText>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(test::RowTexts(*read), test::RowTexts(single));
}

}  // namespace
}  // namespace pellon
