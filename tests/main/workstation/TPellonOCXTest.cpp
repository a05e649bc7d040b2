// The workstation's host of the document-editor control: typed calls by DISPID, properties, events, and the
// DocumentEditor connection, against the registered control library.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "main/workstation/TPellonOCX.h"
#include "platform/win/Folders.h"
#include "tests/support/ComponentRegistration.h"

namespace velmora {
namespace {

void RegisterControlLibrary() { test::RegisterComponentLibrary(PELLONOCX2_LIBRARY); }

class PellonHost : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControlLibrary();
    form.resize(800, 600);
    memo = new TPellonOCX(&form);
    memo->resize(800, 600);
    ASSERT_TRUE(memo->Created()) << memo->LastError();
    form.show();
  }
  QWidget form;
  TPellonOCX* memo = nullptr;
};

TEST_F(PellonHost, PropertiesKeepWhatTheHostSets) {
  EXPECT_EQ(memo->GetContextMenuType(), 1);
  memo->SetContextMenuType(0);
  EXPECT_EQ(memo->GetContextMenuType(), 0);
  EXPECT_FALSE(memo->GetbShowBar());
  memo->SetbShowBar(true);
  EXPECT_TRUE(memo->GetbShowBar());
  EXPECT_TRUE(memo->GetbShowWorkFormMenu());
  memo->SetbShowWorkFormMenu(false);
  EXPECT_FALSE(memo->GetbShowWorkFormMenu());
}

TEST_F(PellonHost, DocumentsTravelAsMimeTextBetweenTwoInstances) {
  memo->SetEmendState(true);
  memo->OnNewWorkFormAfter();
  ASSERT_TRUE(memo->RenameWorkForm(memo->GetCurWorkFormName(), QStringLiteral("出院小结")));
  const QString mime = memo->GetMimeFileString();
  ASSERT_FALSE(mime.isEmpty());

  TPellonOCX consu(&form);
  ASSERT_TRUE(consu.Created());
  ASSERT_TRUE(consu.SetMimeFileString(mime));
  EXPECT_EQ(consu.GetCurWorkFormName(), QStringLiteral("sheet1"));
  EXPECT_TRUE(consu.GetEmendState());
  EXPECT_TRUE(consu.DeleteWorkForm(QStringLiteral("出院小结")));
  EXPECT_FALSE(consu.DeleteWorkForm(QStringLiteral("出院小结")));
  EXPECT_FALSE(consu.DeleteWorkForm(QStringLiteral("sheet1")));
  EXPECT_EQ(consu.GetPageCount(), 1);
}

TEST_F(PellonHost, SavingTellsTheHostFirst) {
  int beforeSave = 0;
  memo->OnEventBeforeSaveFile([&] { ++beforeSave; });
  const QString path = QString::fromStdString(platform::JoinPath(platform::TempFolder(), "host.plq"));
  EXPECT_TRUE(memo->OnSaveFile(path));
  EXPECT_FALSE(memo->GetMimeFileString().isEmpty());
  EXPECT_EQ(beforeSave, 2);
  EXPECT_TRUE(memo->OnNewFile());
  EXPECT_TRUE(memo->OpenDocFile(path));
}

TEST_F(PellonHost, KeyAndMouseEventsReachTheHandlers) {
  std::vector<std::pair<short, short>> keys;
  int leftDown = 0;
  int beforeMenu = 0;
  memo->OnEventKeyDown([&](short code, short flags) { keys.emplace_back(code, flags); });
  memo->OnEventLButtonDown([&] { ++leftDown; });
  memo->OnEventBeforeShowContextMenu([&] {
    ++beforeMenu;
    memo->SetContextMenuType(0);
  });
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(memo->ControlWidget(), &key);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].first, 13);

  QWidget* target = memo->ControlWidget()->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
  ASSERT_NE(target, nullptr);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 200), target->mapToGlobal(QPointF(200, 200)), button,
                      button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  EXPECT_EQ(leftDown, 1);
  EXPECT_EQ(beforeMenu, 1);
  EXPECT_EQ(memo->GetContextMenuType(), 0);
}

TEST_F(PellonHost, MembersTheControlDoesNotAnswerReturnTheirFailureValues) {
  EXPECT_FALSE(memo->SelectObject(QStringLiteral("姓名")));
  EXPECT_EQ(memo->GetCurObjName(), QString());
  memo->OnEditUndo();
  EXPECT_EQ(memo->GetCurWorkFormName(), QStringLiteral("sheet1"));
}

TEST(PellonHostWithoutControl, CallsDoNothing) {
  TPellonOCX memo;
  memo.DestroyControl();
  EXPECT_FALSE(memo.Created());
  EXPECT_FALSE(memo.OnNewFile());
  EXPECT_EQ(memo.GetCurWorkFormName(), QString());
  EXPECT_EQ(memo.GetPageCount(), 0);
}

TEST(PellonEditorFactory, DocumentEditorsReachTheControlByName) {
  RegisterControlLibrary();
  const EditorControlFactory previous = SetEditorControlFactory(PellonEditorControlFactory());
  {
    QWidget host;
    host.resize(600, 400);
    DocumentEditor editor(&host);
    ASSERT_TRUE(editor.Connected());
    host.show();
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("sheet1"));
    EXPECT_TRUE(editor.RenameWorkForm(QStringLiteral("sheet1"), QStringLiteral("病程")));
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("病程"));
    int saves = 0;
    editor.OnEvent(QStringLiteral("EventBeforeSaveFile"), [&] { ++saves; });
    const QString mime = editor.GetMimeFileString();
    EXPECT_FALSE(mime.isEmpty());
    EXPECT_EQ(saves, 1);
    editor.SetContextMenuType(0);
    EXPECT_TRUE(editor.OnNewFile());
    EXPECT_TRUE(editor.SetMimeFileString(mime));
    EXPECT_EQ(editor.GetCurWorkFormName(), QStringLiteral("病程"));
  }
  SetEditorControlFactory(previous);
}

}  // namespace
}  // namespace velmora
