// Continuation printing on a recording editor: the markers and covers it places, moves, locks and removes, in
// the editor's order and with the positions the operator set.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/TForm_Wjxd.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/FakeEditor.h"

namespace velmora {
namespace {

const QString kMarker = "NewImage(0|%1|2500|%2|C:\\KVData\\CaiSe.bmp)";
const QString kBlank = "NewImage(0|%1|2500|%2|C:\\KVData\\kb.bmp)";

class ContinuationPrintTest : public ::testing::Test {
 protected:
  // The calls made since the last look.
  QStringList TakeCalls() {
    test::FakeEditor* fake = fakes_.Of("MyMemo");
    QStringList calls = fake->calls.mid(seen_);
    seen_ = int(fake->calls.size());
    return calls;
  }

  // The record editor's host, named before the editor is created in it.
  struct RecordHost : QWidget {
    RecordHost() { setObjectName("MyMemo"); }
  };

  test::InstalledFakeEditors fakes_;
  RecordHost host_;
  DocumentEditor memo_{&host_};
  int seen_ = 0;
};

TEST_F(ContinuationPrintTest, OpeningRemovesEarlierCoversAndPlacesBothMarkers) {
  TForm_Wjxd form(memo_);
  EXPECT_EQ(TakeCalls(), QStringList({"DelectObject(Plov)", "DelectObject(xPlov)", kMarker.arg(0).arg(200),
                                      "SetCurObjName(mirv)", kMarker.arg(400).arg(3000), "SetCurObjName(xmirv)"}));
  EXPECT_EQ(form.Edit1->text(), "200");
  EXPECT_EQ(form.Edit2->text(), "400");
  // The two pictures are in the data folder, readable as bitmaps.
  for (const QString& picture : {TForm_Wjxd::MarkerPicture(), TForm_Wjxd::BlankPicture()})
    EXPECT_FALSE(QImage(QString::fromStdString(platform::MapWindowsPath(picture.toStdString()))).isNull());
}

TEST_F(ContinuationPrintTest, TheLowerMarkerAlwaysFollows200BelowTheUpperArea) {
  TForm_Wjxd form(memo_);
  TakeCalls();
  form.UpDown2->setValue(1000);  // the lower position by its own arrow
  EXPECT_EQ(TakeCalls(), QStringList({"SetObjectTop(xmirv|1000)"}));
  form.UpDown1->setValue(1200);  // the upper one moves the lower back to U + 200
  EXPECT_EQ(TakeCalls(), QStringList({"SetObjectHeight(mirv|1200)", "SetObjectTop(xmirv|1400)"}));
  EXPECT_EQ(form.Edit1->text(), "1,200");  // shown with a thousands separator, used without it
  EXPECT_EQ(form.Edit2->text(), "1,400");
  EXPECT_EQ(form.UpDown2->value(), 1400);
}

// Enter in a position box presses no button of the form: no further marker goes into the record (one that the
// confirmation would not remove and the page would print).
TEST_F(ContinuationPrintTest, EnterInThePositionBoxesPlacesNoPicture) {
  TForm_Wjxd form(memo_);
  form.show();
  QApplication::setActiveWindow(&form);
  TakeCalls();
  for (QSpinBox* box : {form.UpDown1, form.UpDown2}) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
  }
  const QStringList calls = TakeCalls();
  EXPECT_FALSE(calls.join(" ").contains("NewImage")) << calls.join(" ").toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Edit1->text(), "220");
  EXPECT_EQ(form.Edit2->text(), "440");
}

TEST_F(ContinuationPrintTest, ConfirmingReplacesTheMarkersByLockedBlankCovers) {
  TForm_Wjxd form(memo_);
  form.UpDown1->setValue(600);
  TakeCalls();
  form.BtnOk->click();
  EXPECT_EQ(TakeCalls(),
            QStringList({"DelectObject(mirv)", "DelectObject(xmirv)", kBlank.arg(0).arg(600), "SetCurObjName(Plov)",
                         kBlank.arg(800).arg(3000), "SetCurObjName(xPlov)", "LockObject(Plov|1)",
                         "LockObject(xPlov|1)", "DelectObject(mirv)", "DelectObject(xmirv)"}));
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ContinuationPrintTest, ButtonsActAsTheirCaptionsSay) {
  TForm_Wjxd form(memo_);
  form.UpDown1->setValue(300);
  TakeCalls();
  struct Case {
    QPushButton* button;
    QStringList calls;
  } cases[] = {
      {form.BtnLowerMarker, {kMarker.arg(500).arg(3000), "SetCurObjName(xmirv)"}},
      {form.BtnDeleteMarkers, {"DelectObject(mirv)", "DelectObject(xmirv)"}},  // one object per name
      {form.Button3, {kBlank.arg(0).arg(300), "SetCurObjName(Plov)"}},
      {form.BtnDeleteCover, {"DelectObject(xPlov)"}},
      {form.BtnPreview, {"DelectObject(xPlov)", kBlank.arg(0).arg(300), "SetCurObjName(Plov)", "OnPrintPreview()"}},
      {form.BtnExit, {"DelectObject(mirv)", "DelectObject(xmirv)"}},
  };
  for (const Case& c : cases) {
    c.button->click();
    EXPECT_EQ(TakeCalls(), c.calls) << c.button->text().toStdString();
  }
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace velmora
