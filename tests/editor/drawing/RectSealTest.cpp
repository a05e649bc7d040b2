/*
 * Checks that a rectangular seal keeps its passwords and mark through storing and loading, and
 * that copying it depends on a password. Records are made by storing a real seal and then
 * inspecting or editing the bytes. Password prompts are answered by a scripted responder, so no
 * dialog waits for a user.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "editor/drawing/RectSeal.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/drawing/ShapeTestSupport.h"

namespace pellon {
namespace {

TEST(RectSeal, RecordKeepsPasswordsAndMark) {
  CPellonData doc;
  doc.NewDocument();
  CRectSeal seal(&doc, CRect(0, 0, 200, 230), "seal");
  seal.SetAuxText("pw1");
  seal.m_usePassword = "pw2";
  const std::string bytes = test::StoreObject(seal);
  // The schema number sits in bytes 2 and 3, low byte first.
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]) | (static_cast<unsigned char>(bytes[3]) << 8), 2002);
  EXPECT_NE(bytes.find("\x03" "pw1"), std::string::npos);  // plain strings, as earlier documents have them
  auto back = test::LoadObject<CRectSeal>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAuxText(), "pw1");
  EXPECT_EQ(back->m_usePassword, "pw2");
  EXPECT_EQ(back->m_mark, seal.m_mark);
  EXPECT_EQ(back->GetRect(), CRect(0, 0, 200, 230));
}

TEST(RectSeal, Schema2001HasNoUsagePassword) {
  CPellonData doc;
  doc.NewDocument();
  CRectSeal seal(&doc, CRect(0, 0, 200, 230), "seal");
  std::string bytes = test::StoreObject(seal);  // the usage password is empty: its last byte is the length 0
  // Guards the edit below: only if the last byte is the empty string's length does removing it
  // leave a whole schema 2001 record.
  ASSERT_EQ(bytes.back(), '\0');
  bytes.pop_back();
  bytes[2] = static_cast<char>(2001 & 0xFF);
  bytes[3] = static_cast<char>(2001 >> 8);
  auto back = test::LoadObject<CRectSeal>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_usePassword, "");
  EXPECT_EQ(back->m_mark, seal.m_mark);
}

TEST(RectSeal, InactiveSealIsNotHitAndCopiesAskThePassword) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CRectSeal seal(&doc, CRect(0, 0, 200, 230), "seal");
  seal.SetActive(&view, true);  // a seal is never activated this way
  EXPECT_FALSE(seal.IsActive());
  // The point lies inside the seal's rectangle, so the 0 comes from its inactive state.
  EXPECT_EQ(seal.HitTest(&view, 100, 100, true), 0);

  seal.SetAuxText("pw");
  platform::ScriptedMessageResponder responder;
  // Answers must be queued before the call that asks for them. A cancelled prompt makes Clone
  // return null, and the right password yields a copy that the caller owns.
  responder.QueueCancel();
  EXPECT_EQ(seal.Clone(), nullptr);
  responder.QueueText("pw");
  std::unique_ptr<CBasicObj> copy(seal.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(dynamic_cast<CRectSeal*>(copy.get())->m_mark, seal.m_mark);

  QMenu menu;
  seal.AppendContextMenu(&view, &menu);
  ASSERT_FALSE(menu.actions().isEmpty());
  EXPECT_EQ(menu.actions().back()->data().toInt(), CRectSeal::kSetSealPasswordCommand);
}

}  // namespace
}  // namespace pellon
