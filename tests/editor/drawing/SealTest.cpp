/*
 * Checks how a CSeal lays out its text, ring and emblem, and that a seal survives storing,
 * cloning, undo and painting. Layout and storage are tested on seals built without a view; undo
 * and painting need a document with a CTableView. Stored bytes go through StoreObject and
 * LoadObject, and pixels come from PaintObject. Password questions are answered by a
 * ScriptedMessageResponder, so an answer has to be queued before the call that asks for it.
 */
#include <gtest/gtest.h>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/RotatedText.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/drawing/ShapeTestSupport.h"

namespace pellon {
namespace {

TEST(Seal, CharactersOfATextAndTheirArc) {
  // Four bytes give three characters: a and b stand alone, while 0xD6 0xD0 is one double-byte
  // character that must not be split.
  const std::vector<std::string> parts = CSeal::SplitCharacters("ab\xD6\xD0");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[2], "\xD6\xD0");

  CSeal seal(nullptr, CRect(0, 0, 390, 390));
  seal.Create(nullptr, "A", 1);
  ASSERT_EQ(seal.TopChars().size(), 1u);
  const CRect one = seal.TopChars()[0]->GetRect();
  // The square's centre is at 195. A single character is centred straight above it, 150 higher at
  // 45, and is not turned.
  EXPECT_EQ((one.left + one.right) / 2, 195);
  EXPECT_EQ((one.top + one.bottom) / 2, 195 - 150);
  EXPECT_EQ(seal.TopChars()[0]->GetAngle(), 0);

  seal.SetTopText(nullptr, "AB");
  ASSERT_EQ(seal.TopChars().size(), 2u);
  // Two characters share the arc evenly about the top, so their angles are equal and opposite, the
  // first one positive.
  EXPECT_EQ(seal.TopChars()[0]->GetAngle(), 100);
  EXPECT_EQ(seal.TopChars()[1]->GetAngle(), -100);
  EXPECT_EQ(seal.GetTopText(), "AB");
  // A COLORREF keeps red in its low byte, so 0x0000FF is red, not blue.
  EXPECT_EQ(seal.TopChars()[0]->GetFontColor(), 0x0000FFu);
  EXPECT_EQ(seal.TopChars()[0]->GetParent(), &seal);
}

TEST(Seal, CreateBuildsRingAndStar) {
  CSeal seal(nullptr, CRect(0, 0, 400, 400));
  seal.Create(nullptr, "", 1);
  EXPECT_EQ(seal.m_mark, 0);  // no text, no mark
  ASSERT_NE(seal.Ring(), nullptr);
  EXPECT_EQ(seal.Ring()->m_kind, CDrawRect::kEllipse);
  EXPECT_EQ(seal.Ring()->GetLineStyle(0), 102);
  auto* star = dynamic_cast<CDrawRect*>(seal.Emblem());
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->m_kind, CDrawRect::kStar5);
  // The star fills the middle half of the seal: a quarter of 400 is left free on each side, giving
  // 100 to 300.
  EXPECT_EQ(star->GetRect(), CRect(100, 100, 300, 300));
  EXPECT_EQ(seal.GetTopFontSize(), -9);
  seal.SetEmblem(nullptr, 0);
  EXPECT_EQ(seal.Emblem(), nullptr);
}

TEST(Seal, RecordRoundTripAndCopies) {
  CSeal seal(nullptr, CRect(0, 0, 390, 390));
  seal.Create(nullptr, "\xB9\xAB\xCB\xBE", 1);
  seal.SetBotText(nullptr, "X");
  seal.SetObjName("seal1");
  seal.SetDesignPassword("d");
  seal.SetAuxText("u");
  const std::string bytes = test::StoreObject(seal);
  auto back = test::LoadObject<CSeal>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTopText(), "\xB9\xAB\xCB\xBE");
  EXPECT_EQ(back->GetBotText(), "X");
  EXPECT_EQ(back->GetObjName(), "seal1");
  EXPECT_EQ(back->GetDesignPassword(), "d");
  EXPECT_EQ(back->GetAuxText(), "u");
  EXPECT_EQ(back->m_mark, seal.m_mark);
  ASSERT_NE(back->Ring(), nullptr);
  // The parent link must point to the loaded seal, not to the one that was stored.
  EXPECT_EQ(back->Ring()->GetParent(), back.get());

  platform::ScriptedMessageResponder responder;
  // Clone asks for the usage password, here the "u" given to SetAuxText. A cancelled question
  // yields null instead of a copy.
  responder.QueueCancel();
  EXPECT_EQ(seal.Clone(), nullptr);
  responder.QueueText("u");
  std::unique_ptr<CBasicObj> copy(seal.Clone());
  ASSERT_NE(copy, nullptr);
  auto* clone = dynamic_cast<CSeal*>(copy.get());
  EXPECT_EQ(clone->GetTopText(), seal.GetTopText());
  // The copy has its own character objects, so the two seals can be destroyed independently. The
  // object name is not carried over, but the mark is.
  EXPECT_NE(clone->TopChars()[0], seal.TopChars()[0]);
  EXPECT_EQ(clone->GetObjName(), "");
  EXPECT_EQ(clone->m_mark, seal.m_mark);
}

// An undo record keeps a copy of a seal's fields without asking anything: the usage password guards a person's
// copy of the seal, not the record of its properties. For each kind of seal, undo brings back the stored bytes
// and nothing was asked.
TEST(Seal, ItsPropertyRecordAsksNoPassword) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CWorkForm* form = doc.GetWorkForm(0);
  view.SetCurWorkForm(form);
  auto* seal = new CSeal(&view, CRect(100, 100, 490, 490));
  seal->Create(&view, "A", 1);
  CBasicObj* const kinds[] = {seal, new CFrameImage(&doc, CRect(600, 100, 900, 400), nullptr),
                              new CRectSeal(&doc, CRect(100, 600, 500, 800), "B")};
  for (CBasicObj* object : kinds) {
    SCOPED_TRACE(typeid(*object).name());
    object->SetAuxText("pw");
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, object, true));
    // Adding the object may not count as the step to undo, so the list is emptied before the
    // property record is made.
    view.UndoManager().ClearUndoList();
    platform::ScriptedMessageResponder responder;
    const std::string before = doc.SaveToBytes();
    view.UndoManager().AddObjPropUndo(2, CObArray{object});
    object->OffsetRect(40, 30);
    // Without this check the test could pass on a move that never reached the stored bytes.
    ASSERT_NE(doc.SaveToBytes(), before);
    ASSERT_TRUE(view.UndoManager().CanUndo());
    view.UndoManager().Undo();
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_TRUE(responder.Messages().empty()) << responder.Last().text.toStdString();
  }
}

TEST(Seal, DrawsItsRing) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CSeal seal(&view, CRect(100, 100, 500, 500));
  seal.Create(&view, "A", 1);
  const QImage image = test::PaintObject(seal, view);
  // The star in the middle is red; the ring passes through the middle of the left edge.
  EXPECT_TRUE(test::IsColor(image, 113, 113, 0x0000FF));
  // The seal's centre, 300, is painted at pixel 113, so its left edge, 100, falls near 100 * 113 /
  // 300 = 38. Scanning 36 to 45 allows for rounding and line width.
  int red = 0;
  for (int x = 36; x < 46; ++x) red += test::IsColor(image, x, 113, 0x0000FF) ? 1 : 0;
  EXPECT_GT(red, 0);
}

// The Euro sign is one byte and one character on the seal's arc; the ASCII and Chinese characters after it stay
// whole.
TEST(Seal, EuroSignIsOneCharacterOnTheArc) {
  CSeal seal(nullptr, CRect(0, 0, 390, 390));
  // The literal is split after \x80 because a hex escape takes every hex digit that follows, and
  // the 5 would become part of it. The seven bytes make five characters.
  const std::string text = "\x80" "5\x80\xD6\xD0\xCE\xC4";  // euro, 5, euro, two Chinese characters
  seal.Create(nullptr, text, 1);
  const std::vector<std::string> expected = {"\x80", "5", "\x80", "\xD6\xD0", "\xCE\xC4"};
  ASSERT_EQ(seal.TopChars().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    auto* character = dynamic_cast<CRotateChar*>(seal.TopChars()[i]);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->Text(), expected[i]) << i;
  }
  EXPECT_EQ(seal.GetTopText(), text);
}

}  // namespace
}  // namespace pellon
