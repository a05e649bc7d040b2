/*
 * Runs the page setup and page number dialogs against the first work form of a fresh document.
 * Values travel in one circle: a Fill function copies them from the form into the dialog,
 * OnInitDialog comes next, the test changes controls and presses OK, and an Apply function writes
 * the result back to the form. The dialog works in whole millimetres while the form stores tenths,
 * so 20 in an edit field is 200 in the form. The later tests go through DoModal instead, where an
 * installed responder plays the user and returns the button that was pressed.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/drawing/Image.h"
#include "editor/model/Dibmap.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/PaperSetupDlg.h"
#include "editor/ui/PaperSetupWorkForm.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// A missing button box ends this helper but not the calling test, because a failed ASSERT returns
// from its own function alone.
void PressOk(QDialog& dialog) {
  QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class PageSetupTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so Form() is not reached without a
  // document.
  void SetUp() override { ASSERT_TRUE(document.NewDocument()); }
  CWorkForm& Form() { return *document.GetWorkForm(0); }
  // The form is read at this moment. A test that needs another paper must change the form before
  // it calls Open.
  void Open(CPageSetupDlg& dialog) {
    FillPageSetupDlg(dialog, Form());
    dialog.OnInitDialog();
    dialog.show();
  }
  CPellonData document;
  // Records the message boxes raised during a test, so a refusal can be checked by its count and
  // text.
  platform::ScriptedMessageResponder messages;
};

TEST_F(PageSetupTest, OpensWithThePaperOfTheWorkForm) {
  CPageSetupDlg dialog;
  Open(dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("页面设置"));
  EXPECT_EQ(dialog.m_paperBox->count(), 15);
  EXPECT_EQ(dialog.m_paperBox->currentText(), QStringLiteral("A4 210x297 毫米"));
  EXPECT_TRUE(dialog.m_upright->isChecked());
  EXPECT_TRUE(dialog.m_colourRadio->isChecked());
  EXPECT_EQ(dialog.m_modeBox->currentText(), QStringLiteral("无"));
  EXPECT_EQ(dialog.m_leftEdit->value(), 20);
  EXPECT_EQ(dialog.m_headEdit->value(), 15);
  EXPECT_EQ(CPageSetupDlg::PaperIndexOf(176, 110), 8);  // the first of two equal entries
  // One millimetre more than A4 matches no entry, which gives 14, the last of the 15 positions.
  EXPECT_EQ(CPageSetupDlg::PaperIndexOf(211, 297), 14);
}

// The form keeps a turned sheet as it lies, 2970 wide and 2100 high, while the dialog shows the
// upright 210 by 297. Applying the unchanged dialog has to swap the sides back, or each visit to
// the dialog would turn the paper.
TEST_F(PageSetupTest, ATurnedSheetShowsItsUprightSize) {
  Form().m_pageOrient = 2;
  Form().m_pageWidth = 2970;
  Form().m_pageHeight = 2100;
  CPageSetupDlg dialog;
  Open(dialog);
  EXPECT_EQ(dialog.m_widthEdit->value(), 210);
  EXPECT_EQ(dialog.m_heightEdit->value(), 297);
  EXPECT_TRUE(dialog.m_turned->isChecked());
  PressOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ApplyPageSetupDlg(dialog, Form(), nullptr);
  EXPECT_EQ(Form().m_pageWidth, 2970);
  EXPECT_EQ(Form().m_pageHeight, 2100);
}

TEST_F(PageSetupTest, ChoosingAPaperSetsItsSizeAndASpinStepMakesItCustom) {
  CPageSetupDlg dialog;
  Open(dialog);
  dialog.m_paperBox->setCurrentIndex(8);
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends the
  // signal itself.
  emit dialog.m_paperBox->activated(8);
  EXPECT_EQ(dialog.m_widthEdit->value(), 176);
  EXPECT_EQ(dialog.m_heightEdit->value(), 110);
  EXPECT_EQ(dialog.m_paperBox->currentIndex(), 8);
  // The step makes the width 177, and 177 by 110 is no listed paper.
  dialog.m_widthEdit->stepUp();
  EXPECT_EQ(dialog.m_paperBox->currentText(), QStringLiteral("自定义"));
  QTest::mouseClick(dialog.m_turned, Qt::LeftButton);
  EXPECT_EQ(dialog.m_orientation, 2);
}

TEST_F(PageSetupTest, AMarginOf51IsRefusedAndTheDialogStaysOpen) {
  CPageSetupDlg dialog;
  Open(dialog);
  dialog.m_topEdit->setValue(50);
  // The spin box itself lets 51 through. The limit of 50 is enforced when OK is pressed, which is
  // why the wrong value can stand in the field until then.
  dialog.m_topEdit->stepUp();
  EXPECT_EQ(dialog.m_topEdit->value(), 51);
  PressOk(dialog);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 0 和 50 之间的整数。"));
  EXPECT_EQ(Form().m_topMargin, 200);  // nothing written before OK
}

TEST_F(PageSetupTest, OkWritesMarginsColumnsAndMovesThePageContents) {
  CPageSetupDlg dialog;
  Open(dialog);
  dialog.m_leftEdit->setValue(25);
  dialog.m_topEdit->setValue(30);
  dialog.m_columnsEdit->setValue(2);
  dialog.m_gapEdit->setValue(8);
  dialog.m_groundButton->Choose(0xFF000000);  // no colour becomes white
  // Taken before the dialog is applied, since ApplyPageSetupDlg moves the body. The left margin
  // grows from 20 to 25 mm and the top margin from 20 to 30 mm, so the body must move by 50 and
  // 100 tenths.
  const CRect bodyBefore = Form().GetPage(0)->GetBodyObj(0)->GetRect();
  PressOk(dialog);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ApplyPageSetupDlg(dialog, Form(), nullptr);
  EXPECT_EQ(Form().m_leftMargin, 250);
  EXPECT_EQ(Form().m_topMargin, 300);
  EXPECT_EQ(Form().m_columnCount, 2);
  EXPECT_EQ(Form().m_columnGap, 80);
  EXPECT_EQ(Form().m_groundColor, 0xFFFFFFu);
  const CRect bodyAfter = Form().GetPage(0)->GetBodyObj(0)->GetRect();
  EXPECT_EQ(bodyAfter.left - bodyBefore.left, 50);
  EXPECT_EQ(bodyAfter.top - bodyBefore.top, 100);
}

// Margins of 10 mm on both sides leave 70 mm of the 90 mm paper, but five columns have four gaps
// of 50 mm, 200 mm in all. The gap is then stored as 1, a tenth of a millimetre.
TEST_F(PageSetupTest, ColumnGapLeavingNoWidthBecomesOneTenth) {
  CPageSetupDlg dialog;
  Form().m_pageWidth = 900;  // 90 mm
  Form().m_pageHeight = 1300;
  Open(dialog);
  dialog.m_leftEdit->setValue(10);
  dialog.m_rightEdit->setValue(10);
  dialog.m_columnsEdit->setValue(5);
  dialog.m_gapEdit->setValue(50);
  PressOk(dialog);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ApplyPageSetupDlg(dialog, Form(), nullptr);
  EXPECT_EQ(Form().m_columnGap, 1);
}

TEST_F(PageSetupTest, PictureBackgroundFromAFileAndNoneTakesItAway) {
  const std::string path = platform::TempFolder() + "/ground.bmp";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  int asked = 0;
  // Stands in for the file dialog and counts how often it is asked. The lambda refers to asked and
  // path, so it must not be called after this test has ended.
  PictureFileChooser previous = SetPictureFileChooser([&](const QString& filter, std::string& chosen) {
    ++asked;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("BMP文件(*.bmp)|*.bmp|")));
    chosen = path;
    return true;
  });
  CPageSetupDlg dialog;
  Open(dialog);
  // The stored mode is one less than the list index, because index 0 means no picture: index 3
  // gives mode 2, and index 2 below gives mode 1.
  dialog.OnModeChosen(3);  // "拉伸"
  EXPECT_EQ(asked, 1);
  ASSERT_NE(dialog.m_picture, nullptr);
  EXPECT_EQ(dialog.m_picture->Width(), 8);
  EXPECT_EQ(dialog.m_pictureMode, 2);
  EXPECT_TRUE(dialog.m_pictureRadio->isChecked());
  dialog.OnModeChosen(2);  // another mode keeps the picture: no new question
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialog.m_pictureMode, 1);
  PressOk(dialog);
  ApplyPageSetupDlg(dialog, Form(), nullptr);
  ASSERT_NE(Form().GetBackgroundObj(), nullptr);
  ASSERT_NE(BackgroundImageOf(Form()), nullptr);
  EXPECT_EQ(BackgroundImageOf(Form())->m_drawMode, 1);
  EXPECT_EQ(BackgroundImageOf(Form())->Dib().Width(), 8);

  // A second dialog filled from the same form shows that the picture and its mode survive the way
  // through the form.
  CPageSetupDlg again;
  Open(again);
  EXPECT_TRUE(again.m_pictureRadio->isChecked());
  EXPECT_EQ(again.m_modeBox->currentIndex(), 2);
  again.OnModeChosen(0);  // "无"
  EXPECT_EQ(again.m_picture, nullptr);
  EXPECT_TRUE(again.m_colourRadio->isChecked());
  PressOk(again);
  ApplyPageSetupDlg(again, Form(), nullptr);
  EXPECT_EQ(Form().GetBackgroundObj(), nullptr);
  SetPictureFileChooser(previous);
}

TEST_F(PageSetupTest, CancelledFileChoiceReturnsToTheColour) {
  PictureFileChooser previous = SetPictureFileChooser([](const QString&, std::string&) { return false; });
  CPageSetupDlg dialog;
  Open(dialog);
  // Index 1 would give mode 0, so a mode that is still 1 afterwards shows that the refused choice
  // was not taken over.
  dialog.OnModeChosen(1);
  SetPictureFileChooser(previous);
  EXPECT_EQ(dialog.m_picture, nullptr);
  EXPECT_TRUE(dialog.m_colourRadio->isChecked());
  EXPECT_EQ(dialog.m_colourBackground, 1);
  EXPECT_EQ(dialog.m_pictureMode, 1);  // unchanged
}

// One side fills the preview and the other is scaled from the preview's own length in that
// direction. Upright, 140 / 1.414 is cut to 98, and the left edge is 70 - 49 = 21. Turned, the
// width is 140 and 200 * 0.707 is cut to 141.
TEST_F(PageSetupTest, PreviewKeepsThePapersProportions) {
  CPageSetupDlg dialog;
  Open(dialog);
  const QRect preview(0, 0, 140, 200);
  const QRect upright = dialog.PreviewPaperRect(preview);
  EXPECT_EQ(upright.height(), 200);
  EXPECT_EQ(upright.width(), static_cast<int>(140 / (297.0 / 210.0)));
  EXPECT_EQ(upright.left(), 70 - upright.width() / 2);
  dialog.OnOrientation(2);
  const QRect turned = dialog.PreviewPaperRect(preview);
  EXPECT_EQ(turned.width(), 140);
  EXPECT_EQ(turned.height(), static_cast<int>(210.0 / 297.0 * 200));
}

TEST_F(PageSetupTest, PageNumberDialogWritesItsFiveValues) {
  CPageNumDlg dialog;
  FillPageNumDlg(dialog, Form());
  dialog.OnInitDialog();
  dialog.show();
  EXPECT_EQ(dialog.m_styleList->count(), 7);
  EXPECT_EQ(dialog.m_styleList->item(6)->text(), QStringLiteral("·1·"));
  EXPECT_EQ(dialog.m_placeBox->count(), 10);
  EXPECT_TRUE(dialog.m_firstCheck->isChecked());
  dialog.m_styleList->setCurrentRow(5);
  dialog.m_placeBox->setCurrentIndex(8);
  emit dialog.m_placeBox->activated(8);
  dialog.m_startEdit->setValue(3);
  // This box works the other way round from its field: ticked means the first page has a number,
  // and clearing it stores 1 in m_firstPageNoNum.
  dialog.m_firstCheck->click();
  dialog.m_totalCheck->click();
  PressOk(dialog);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ApplyPageNumDlg(dialog, Form(), nullptr);
  EXPECT_EQ(Form().m_pageNumStyle, 5);
  EXPECT_EQ(Form().m_pageNumLocate, 8);
  EXPECT_EQ(Form().m_startPageNum, 3);
  EXPECT_EQ(Form().m_firstPageNoNum, 1);
  EXPECT_EQ(Form().m_showTotalPageNum, 1);
}

}  // namespace
}  // namespace pellon

#include "editor/ui/ModalRun.h"
#include "editor/ui/SymbolPicker.h"

namespace pellon {
namespace {

// Installs a modal responder for the lifetime of the object.
class ScopedResponder {
 public:
  // The destructor puts the former responder back, so a test that leaves early through a failed
  // ASSERT does not pass its responder on to the next one.
  explicit ScopedResponder(ModalResponder responder) : m_previous(SetModalResponder(std::move(responder))) {}
  ~ScopedResponder() { SetModalResponder(std::move(m_previous)); }

 private:
  ModalResponder m_previous;
};

TEST_F(PageSetupTest, ModalRunWithoutAResponderIsCancelledAtOnce) {
  CPageSetupDlg dialog;
  FillPageSetupDlg(dialog, Form());
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
}

// The first round enters 60, which is refused with one message, and the second enters 30, which is
// accepted. The responder must therefore change its answer between rounds.
TEST_F(PageSetupTest, ModalRunAsksTheResponderAgainAfterARefusal) {
  int rounds = 0;
  ScopedResponder responder([&rounds](QDialog& shown) {
    auto& dialog = dynamic_cast<CPageSetupDlg&>(shown);
    dialog.m_leftEdit->setValue(++rounds == 1 ? 60 : 30);
    return platform::IDOK;
  });
  CPageSetupDlg dialog;
  FillPageSetupDlg(dialog, Form());
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(dialog.m_left, 30);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 0 和 50 之间的整数。"));
}

// With 70 in every round no answer can be accepted. DoModal has to give up and report a cancel
// rather than ask for ever, and the refused value must not reach m_left.
TEST_F(PageSetupTest, ModalRunStopsAResponderThatNeverGivesAnAcceptedValue) {
  ScopedResponder responder([](QDialog& shown) {
    dynamic_cast<CPageSetupDlg&>(shown).m_leftEdit->setValue(70);
    return platform::IDOK;
  });
  CPageSetupDlg dialog;
  FillPageSetupDlg(dialog, Form());
  EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
  EXPECT_EQ(dialog.m_left, 20);  // the value it was opened with
}

TEST(SymbolDialogModal, TheResponderClicksASymbol) {
  ScopedResponder responder([](QDialog& shown) {
    auto& dialog = dynamic_cast<CSymbolDlg&>(shown);
    // The click goes to the dialog itself, so the cell is computed within GridClient(), the grid's
    // area in the dialog.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.Grid().CellRect(1, dialog.GridClient()).center());
    return platform::IDOK;
  });
  CSymbolDlg dialog;
  EXPECT_EQ(dialog.DoModal(), platform::IDOK);
  EXPECT_EQ(dialog.ChosenSymbol(), std::string("\xA1\xA3"));  // "。"
}

}  // namespace
}  // namespace pellon
