#include <gtest/gtest.h>

#include <memory>

#include "editor/model/Dibmap.h"
#include "editor/text/TextTool.h"
#include "platform/win/Folders.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::RowTexts;

class BodyText : public ::testing::Test, public test::DocumentFixture {
 protected:
  void Type(const char* utf8) {
    Body(0)->AppendText(&view, Ansi(utf8), nullptr, nullptr);
    Body(0)->Relayout(&view, 0, false);
  }
};

TEST_F(BodyText, DocumentsWithTextRowsAreSavedAndOpened) {
  std::string text = "入院记录";
  for (int i = 0; i < 70; ++i) text += "\r第" + std::to_string(i) + "段病程记录";
  Type(text.c_str());
  ASSERT_EQ(form->GetPageCount(), 2);
  const std::string path = platform::TempFolder() + "/body.plq";
  ASSERT_TRUE(doc.SaveFile(path));
  CPellonData loaded;
  ASSERT_TRUE(loaded.LoadFile(path));
  CWorkForm* loadedForm = loaded.GetWorkForm(0);
  ASSERT_EQ(loadedForm->GetPageCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CTextObj* original = Body(i);
    const CTextObj* read = loadedForm->FindTextObjByIndex(i);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RowTexts(*read), RowTexts(*original));
    ASSERT_EQ(read->GetRowCount(), original->GetRowCount());
    for (int r = 0; r < read->GetRowCount(); ++r) EXPECT_EQ(read->Rows()[r]->GetRect(), original->Rows()[r]->GetRect());
  }
}

TEST_F(BodyText, AnObjectThatWrapsTextMakesThePageLayItsTextOutAgain) {
  Type("一二三四五六七八九十一二三四五六七八九十");
  ASSERT_EQ(Body(0)->GetRowCount(), 1);
  auto* shape = new CBasicObj(CRect(200, 200, 2000, 600), nullptr);
  shape->SetWrapType(2);
  form->GetPage(0)->AddObject(&view, shape, false);
  // The body text starts below the object (plus its wrap margins).
  const CTextRow* row = Body(0)->GetRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_GE(row->GetTop() + Body(0)->GetTop(), 600);
  form->GetPage(0)->RemoveObject(&view, shape, true);
  EXPECT_EQ(Body(0)->GetRow(0)->GetTop(), Body(0)->m_attrib.TopInMargin);
}

// Two objects that text may not stand beside, the lower listed first: the rows go below both, in either order of
// the page's list (an opened document lists each layer apart).
TEST_F(BodyText, RowsGoBelowEveryObjectTheyMayNotStandBeside) {
  Type("一二三四五六七八九十");
  for (const bool lowerFirst : {true, false}) {
    SCOPED_TRACE(lowerFirst);
    auto* upper = new CBasicObj(CRect(200, 200, 2000, 500), nullptr);
    auto* lower = new CBasicObj(CRect(800, 450, 1200, 700), nullptr);  // narrower: the row is not cut away
    upper->SetWrapType(2);
    lower->SetWrapType(2);
    form->GetPage(0)->AddObject(&view, lowerFirst ? lower : upper, false);
    form->GetPage(0)->AddObject(&view, lowerFirst ? upper : lower, false);
    Body(0)->Relayout(&view, 0, false);
    EXPECT_EQ(Body(0)->GetRow(0)->GetTop() + Body(0)->GetTop(), 700);
    form->GetPage(0)->RemoveObject(&view, upper, true);
    form->GetPage(0)->RemoveObject(&view, lower, true);
  }
}

// Text deleted from the last page of the body text: its emptied body text goes with its page, and the layout
// that found it empty touches nothing of it afterwards (the sanitizer run sees any use of it).
TEST_F(BodyText, ABodyTextEmptiedOnTheLastPageGoesWithItsPage) {
  CTextTool* tool = TextToolOf(&view);
  ASSERT_NE(tool, nullptr);
  view.SetCurTool(tool);
  tool->OnChar(&view, test::Cells("甲"), 1, 0);
  ASSERT_TRUE(tool->InsertPageBreak(&view));
  tool->OnChar(&view, test::Cells("乙"), 1, 0);
  ASSERT_EQ(form->GetPageCount(), 2);
  // All of the second page's text selected from its head, then replaced by a paragraph mark.
  const BodyPos end = tool->GetBodyEndPos(&view);
  ASSERT_EQ(end.obj, 1);
  tool->SetSelection(BodyPos{1, TextPos(0, 0, 0)}, end);
  tool->SetCaret(end);
  tool->OnKeyDown(&view, 13, 1, 0);
  tool->EnsureBodyLaidOut(&view);
  EXPECT_EQ(form->GetPageCount(), 1);
  EXPECT_EQ(Body(0)->GetAllCells(false), test::Cells("甲") + std::string("\r", 2));
}

TEST_F(BodyText, PageSetupChangesLayTheBodyTextOutAgain) {
  Type("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  const int rowsBefore = Body(0)->GetRowCount();
  form->SetMargins(600, 200, 600, 200);
  form->RelayoutPages(&view);
  EXPECT_FALSE(Body(0)->NeedsLayout());
  EXPECT_GT(Body(0)->GetRowCount(), rowsBefore);
  for (const CTextRow* row : Body(0)->Rows()) EXPECT_LE(row->GetRight(), Body(0)->GetRect().Width());
}

TEST_F(BodyText, RefreshLaysOutObjectsMarkedForLayout) {
  Type("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
  const int rowsBefore = Body(0)->GetRowCount();
  CTextObj* body = Body(0);
  body->SetRectRaw(body->GetLeft(), body->GetTop(), body->GetLeft() + 800, body->GetBottom());
  body->SetNeedsLayout(true);
  form->m_boundView = &view;
  form->RefreshLayout();
  EXPECT_FALSE(body->NeedsLayout());
  EXPECT_GT(body->GetRowCount(), rowsBefore);
}

TEST_F(BodyText, RowMarginBand) {
  Type("甲\r乙");
  const CTextObj* body = Body(0);
  const CTextRow* second = body->GetRow(1);
  const int x = body->GetLeft() + second->GetLeft() - 45;
  const int y = body->GetTop() + second->GetTop() + second->GetRect().Height() / 2;
  EXPECT_EQ(form->GetPage(0)->RowAtMargin(&view, x, y), second);
  EXPECT_FALSE(form->GetPage(0)->IsInRowMargin(&view, x + 40, y));
  EXPECT_FALSE(form->GetPage(0)->IsInRowMargin(&view, x, y - 20));
}

TEST_F(BodyText, PagesPaintTheirText) {
  Type("中中中中中中中中中中");
  const std::unique_ptr<CDibmap> bitmap = form->GetPage(0)->RenderToBitmap(&view, 100, false, false);
  ASSERT_NE(bitmap, nullptr);
  const QImage& image = bitmap->Image();
  // The first characters stand in the body's top left corner: the text area holds dark pixels, the paper
  // beside the text none.
  CRect text(Body(0)->GetLeft() + 15, Body(0)->GetTop() + 15, Body(0)->GetLeft() + 15 + 370, Body(0)->GetTop() + 52);
  view.MMToPixelRect(text);
  auto darkIn = [&image](const CRect& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (qGray(image.pixel(x, y)) < 128) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(darkIn(text), 50);
  CRect below = text;
  below.OffsetRect(0, text.Height() * 3);
  EXPECT_EQ(darkIn(below), 0);
}

}  // namespace
}  // namespace pellon
