/*
 * Checks that moving a text frame lays its text out again at the frame's present width, and that a
 * lock stops both the move and the new layout. The fixture places a frame with wrapped text; the
 * tests then narrow it without a layout, so the row count tells whether MoveBy did that work.
 */
#include <gtest/gtest.h>

#include "editor/text/TextFrame.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

class MoveTextFrame : public ::testing::Test, public test::DocumentFixture {
 protected:
  CTextFrame* PlaceFrame() {
    auto* frame = new CTextFrame(&doc, CRect(200, 300, 1800, 800));
    form->GetPage(0)->AddObject(&view, frame, false);
    frame->AppendText(&view, Ansi("病人主诉头痛三天，伴恶心呕吐，无发热。既往体健，否认高血压病史。"), nullptr, nullptr);
    frame->Relayout(&view, 0, false);
    return frame;
  }
};

TEST_F(MoveTextFrame, MovingAFrameLaysItsTextOutAgain) {
  CTextFrame* frame = PlaceFrame();
  const int wideRows = frame->GetRowCount();
  // Narrowed without a layout, the frame still holds the rows of its old width until it is moved.
  frame->SetRectRaw(200, 300, 500, 800);
  EXPECT_EQ(frame->GetRowCount(), wideRows);
  doc.SetModified(0);
  frame->MoveBy(&view, 100, 50);
  EXPECT_EQ(frame->GetRect(), CRect(300, 350, 600, 850));
  // The width fell from 1600 to 300, so the same text needs more rows.
  EXPECT_GT(frame->GetRowCount(), wideRows);
  EXPECT_EQ(doc.IsModified(), 1);
}

TEST_F(MoveTextFrame, ALockedFrameStaysWithItsRows) {
  CTextFrame* frame = PlaceFrame();
  const int wideRows = frame->GetRowCount();
  frame->SetRectRaw(200, 300, 500, 800);
  frame->SetLock(2);
  frame->MoveBy(&view, 100, 50);
  EXPECT_EQ(frame->GetRect(), CRect(200, 300, 500, 800));
  EXPECT_EQ(frame->GetRowCount(), wideRows);
}

}  // namespace
}  // namespace pellon
