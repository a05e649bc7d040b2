/*
 * Drives the editor's property pages and checks what ends up in their public members. Some tests
 * put pages into a CCellProSheet and run DoModal, with a ScriptedSheets object alive beforehand to
 * supply one queued answer for each time the sheet asks. Others call CreateWidget directly, find
 * controls by object name and act on them, since many pages write a change to their members at
 * once, without waiting for OK. File choosers and the preview text are process-wide settings, so a
 * test that replaces one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include "editor/ui/ArrowPicker.h"

#include <functional>
#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "editor/drawing/Image.h"
#include "editor/model/Ansi.h"
#include "editor/model/BasicObj.h"
#include "editor/model/Dibmap.h"
#include "editor/model/DocInfo.h"
#include "editor/model/PellonData.h"
#include "editor/view/TableView.h"

#include <QDoubleSpinBox>
#include "editor/ui/CellPages.h"
#include "editor/ui/StyleComboBoxes.h"
#include "editor/ui/ImageSealPage.h"
#include "editor/ui/ObjectPages.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

using test::Find;
using test::ScriptedSheets;
using test::Type;

// IsActive after OK names the page that was showing when OK was pressed, not the pages visited or
// edited on the way. Page 0 receives a text here and is still reported as inactive.
TEST(PropertySheet, OnlyTheShowingPageIsReportedAfterOk) {
  ScriptedSheets sheets;
  // Captions and model texts are byte strings built with Ansi, while widget texts are QStrings.
  // Comparisons in these tests must stay on one side of that border.
  CCellProSheet sheet(Ansi("对象属性"));
  CObjPositionPage position;
  COtherAttriPage other;
  sheet.AddPage(&position);
  sheet.AddPage(&other);
  sheets.Queue([](CCellProSheet& s) {
    test::Type(s.PageWidget(0), "left", QStringLiteral("5.0"));
    // Leaving page 0 succeeds because "5.0" is an acceptable entry. A page with a refused value
    // would hold the sheet back, as ARefusedPageCannotBeLeft shows.
    EXPECT_TRUE(s.SelectPage(1));
    Find<QCheckBox>(s.PageWidget(1), "protect")->setChecked(true);
    return CCellProSheet::kOk;
  });
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_TRUE(sheet.IsActive(other));
  EXPECT_FALSE(sheet.IsActive(position));
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(other.m_lock, 1);
}

// No ScriptedSheets exists here, so nobody can answer. DoModal must then return kCancel by itself
// instead of blocking the run, and the first page still counts as the active one.
TEST(PropertySheet, WithoutAResponderOffscreenTheSheetIsCancelledAndTheFirstPageIsActive) {
  CCellProSheet sheet(Ansi("对象属性"));
  COtherAttriPage other;
  sheet.AddPage(&other);
  EXPECT_EQ(sheet.DoModal(), CCellProSheet::kCancel);
  EXPECT_EQ(sheet.GetActivePage(), &other);
}

// The same object goes through two runs. The first ticks the box and cancels, and the lock staying
// 0 shows that the page edits its own members, which reach the object after OK and not before.
TEST(PropertySheet, ObjectSheetWritesLockAndNoPrintOnOkOnly) {
  CBasicObj object(CRect(0, 0, 100, 100), nullptr);
  {
    // The inner scope ends this responder before the second one is created, so the two scripts
    // never overlap.
    ScriptedSheets sheets;
    sheets.OnPage(0, [](QWidget* page) { Find<QCheckBox>(page, "protect")->setChecked(true); }, CCellProSheet::kCancel);
    object.ShowPropertySheet(nullptr);
    EXPECT_EQ(object.GetLock(), 0);
  }
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    Find<QCheckBox>(page, "protect")->setChecked(true);
    Find<QCheckBox>(page, "noPrint")->setChecked(true);
  });
  object.ShowPropertySheet(nullptr);
  EXPECT_EQ(object.GetLock(), 1);
  EXPECT_TRUE(object.IsNoPrint());
}

// A lock of 2 is a state the tick box cannot express, because ticking it stores 1. The page must
// therefore leave m_lock alone when the box was not touched; writing the box back regardless would
// turn 2 into another value.
TEST(PropertySheet, PermanentLockSurvivesAnUnchangedPage) {
  ScriptedSheets sheets;
  // A null action changes nothing on the page and goes straight to OK.
  sheets.OnPage(0, nullptr);
  CCellProSheet sheet(Ansi("对象属性"));
  COtherAttriPage other;
  other.m_lock = 2;
  sheet.AddPage(&other);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(other.m_lock, 2);
}

TEST(OtherAttributesPage, ShowsOnlyProtectAndNoPrintWithoutSwitches) {
  // The page is declared before its widget so that it is destroyed after it. Controls write into
  // the page's members, so the page has to outlive them.
  COtherAttriPage page;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  // isHidden is asked instead of isVisible because the widget is never shown. isVisible would be
  // false for every child here, while isHidden still tells which controls the page has hidden
  // itself.
  EXPECT_FALSE(Find<QCheckBox>(widget.get(), "protect")->isHidden());
  EXPECT_FALSE(Find<QCheckBox>(widget.get(), "noPrint")->isHidden());
  for (const char* hidden : {"tableName", "objName"}) EXPECT_TRUE(Find<QLineEdit>(widget.get(), hidden)->isHidden()) << hidden;
  EXPECT_TRUE(Find<QCheckBox>(widget.get(), "enterNext")->isHidden());
  EXPECT_TRUE(Find<QRadioButton>(widget.get(), "replaceInput")->isHidden());
}

// Setting m_showQuickInput to kShow brings out the controls that stay hidden by default. The page
// opens in replace mode, and choosing append stores 0 in m_inputMode.
TEST(OtherAttributesPage, QuickInputControlsTakeTheMenuTextAndTheInputMode) {
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    EXPECT_FALSE(Find<QRadioButton>(page, "appendInput")->isHidden());
    EXPECT_TRUE(Find<QRadioButton>(page, "replaceInput")->isChecked());
    Find<QPlainTextEdit>(page, "menuText")->setPlainText(QStringLiteral("|内科|外科|"));
    Find<QRadioButton>(page, "appendInput")->setChecked(true);
  });
  CCellProSheet sheet(Ansi("文字框属性"));
  COtherAttriPage page;
  page.m_showQuickInput = COtherAttriPage::kShow;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(page.m_menuText, Ansi("|内科|外科|"));
  EXPECT_EQ(page.m_inputMode, 0);
}

// Selecting a category row works live: m_kind changes and the controls are shown or hidden without
// OK. Row 2 is currency, which has decimals, negative styles and a symbol but no thousands box;
// row 5 shows the special list and empties the description.
TEST(ValuePage, GeneralShowsOnlyItsDescriptionAndCurrencyShowsItsControls) {
  CCellValuePage page;
  page.m_kind = kValueGeneral;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_TRUE(Find<QLineEdit>(widget.get(), "decimals")->isHidden());
  EXPECT_TRUE(Find<QComboBox>(widget.get(), "currency")->isHidden());
  EXPECT_EQ(Find<QLabel>(widget.get(), "description")->text(), QStringLiteral("说明：常规表元不包含任何数字格式。"));
  Find<QListWidget>(widget.get(), "category")->setCurrentRow(2);
  EXPECT_EQ(page.m_kind, kValueCurrency);
  EXPECT_FALSE(Find<QLineEdit>(widget.get(), "decimals")->isHidden());
  EXPECT_FALSE(Find<QListWidget>(widget.get(), "negative")->isHidden());
  EXPECT_FALSE(Find<QComboBox>(widget.get(), "currency")->isHidden());
  EXPECT_TRUE(Find<QCheckBox>(widget.get(), "thousands")->isHidden());
  Find<QListWidget>(widget.get(), "category")->setCurrentRow(5);
  EXPECT_FALSE(Find<QListWidget>(widget.get(), "special")->isHidden());
  EXPECT_TRUE(Find<QLabel>(widget.get(), "description")->text().isEmpty());
}

// The list paints its own rows, so item data would say nothing about the colours. The test looks
// at the pixels of the painted viewport instead.
TEST(ValuePage, NegativeStylesAreTheOwnerDrawnListWithTheRedStylesInRed) {
  CCellValuePage page;
  page.m_kind = kValueNumber;
  page.m_negative = 1;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* list = dynamic_cast<CNegNumListBox*>(Find<QListWidget>(widget.get(), "negative"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4);
  // The widget needs a size and must be shown before the grab, so that the rows are laid out and
  // visualItemRect gives real rectangles.
  widget->resize(400, 300);
  widget->show();
  const QImage shot = list->viewport()->grab().toImage();
  // Scans the row's rectangle and stops at the first matching pixel. It reads the picture taken
  // above, so the later click cannot change its results.
  auto colourIn = [&](int row, auto test) {
    const QRect rect = list->visualItemRect(list->item(row));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (test(shot.pixelColor(x, y))) return true;
    return false;
  };
  // The limits leave room for blended edge pixels. Pure red (255, 0, 0) passes, while white fails
  // on green and blue, and black fails on red.
  auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
  auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; };
  EXPECT_TRUE(colourIn(1, red));
  EXPECT_TRUE(colourIn(3, red));
  EXPECT_FALSE(colourIn(0, red));
  EXPECT_TRUE(colourIn(1, blue));   // the selected style is outlined blue
  EXPECT_FALSE(colourIn(2, blue));
  // The click goes to the viewport because item views take their mouse events there, and
  // visualItemRect is given in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(page.m_negative, 3);
}

// Two answers are queued for one DoModal call. The first enters 16, above the limit of 15, so OK
// is refused with a message and the sheet asks again; the second enters -1, the lowest value
// allowed, and closes it.
TEST(ValuePage, DecimalsOutOfRangeAreRefusedAndTheSheetStaysOpen) {
  ScriptedSheets sheets;
  platform::ScriptedMessageResponder messages;
  sheets.OnPage(0, [](QWidget* page) { Type(page, "decimals", QStringLiteral("16")); });
  sheets.OnPage(0, [](QWidget* page) { Type(page, "decimals", QStringLiteral("-1")); });
  CCellProSheet sheet(Ansi("表元属性"));
  CCellValuePage page;
  page.m_kind = kValueNumber;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  // Asked counts both presses of OK, which shows that the refusal kept the same sheet running.
  EXPECT_EQ(sheets.Asked(), 2);
  EXPECT_EQ(page.m_decimals, -1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 -1 和 15 之间的整数。"));
}

// Changing pages checks the page being left, just as OK does. With 99 in the decimals box
// SelectPage returns false and the index stays 0, yet Cancel still closes the sheet in spite of
// the bad value.
TEST(ValuePage, ARefusedPageCannotBeLeft) {
  ScriptedSheets sheets;
  platform::ScriptedMessageResponder messages;
  sheets.Queue([](CCellProSheet& s) {
    Type(s.PageWidget(0), "decimals", QStringLiteral("99"));
    EXPECT_FALSE(s.SelectPage(1));
    EXPECT_EQ(s.CurrentIndex(), 0);
    return CCellProSheet::kCancel;
  });
  CCellProSheet sheet(Ansi("表元属性"));
  CCellValuePage value;
  COtherAttriPage other;
  sheet.AddPage(&value);
  sheet.AddPage(&other);
  EXPECT_EQ(sheet.DoModal(), CCellProSheet::kCancel);
  EXPECT_EQ(sheet.GetActivePage(), &value);
}

// One row of the length table: the text typed in millimetres and the tenths of a millimetre
// expected in the page.
struct LengthCase {
  const char* typed;
  int tenths;
};

// Carries no state of its own; it exists to hand a LengthCase to the test below through GetParam.
class LengthBox : public ::testing::TestWithParam<LengthCase> {};

// The length is multiplied by ten and cut, not rounded: 12.34 mm is 123.4 tenths and becomes 123,
// and 0.05 mm is half a tenth and becomes 0.
TEST_P(LengthBox, MillimetresBecomeTruncatedTenths) {
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) { Type(page, "width", QString::fromLatin1(GetParam().typed)); });
  CCellProSheet sheet(Ansi("对象属性"));
  CObjPositionPage page;
  // The start value shows whether a bad entry is stored or ignored. An empty text and "abc" both
  // end as 0 and not as the old 777, so unreadable text counts as zero and is not refused.
  page.m_width = 777;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(page.m_width, GetParam().tenths);
}

INSTANTIATE_TEST_SUITE_P(Cases, LengthBox,
                         ::testing::Values(LengthCase{"12.34", 123}, LengthCase{"0.05", 0}, LengthCase{"77.7", 777},
                                           LengthCase{"", 0}, LengthCase{"abc", 0}));

// The stored 123 tenths appear as "12.3". Clearing m_sizeEnabled greys width, height and the
// aspect lock, which make no sense without a size to edit, and leaves the position boxes usable.
TEST(PositionPage, ShowsLengthsInMillimetresAndDisablesTheSizeBoxesOnly) {
  CObjPositionPage page;
  page.m_left = 123;
  page.m_sizeEnabled = 0;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_EQ(Find<QLineEdit>(widget.get(), "left")->text(), QStringLiteral("12.3"));
  EXPECT_FALSE(Find<QLineEdit>(widget.get(), "width")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(widget.get(), "height")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>(widget.get(), "left")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>(widget.get(), "lockAspect")->isEnabled());
}

// The first round types 361 and is refused with one message. The chord choice made in that round
// is not repeated in the second one, so the final m_arcKind of 2 shows that a refusal does not
// reset the other controls. 360 itself is allowed.
TEST(CirclePositionPage, AnglesOutsideZeroTo360AreRefused) {
  ScriptedSheets sheets;
  platform::ScriptedMessageResponder messages;
  sheets.OnPage(0, [](QWidget* page) {
    Type(page, "startAngle", QStringLiteral("361"));
    Find<QRadioButton>(page, "chord")->click();
  });
  sheets.OnPage(0, [](QWidget* page) { Type(page, "startAngle", QStringLiteral("360")); });
  CCellProSheet sheet(Ansi("圆属性"));
  CCirclePosPage page;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(page.m_startAngle, 360u);
  EXPECT_EQ(page.m_arcKind, 2);
  EXPECT_EQ(messages.Messages().size(), 1u);
}

// m_size holds one code for two kinds of size. Positive codes are point sizes, while the named
// Chinese sizes use zero and negative codes, so sizes must not be compared as plain numbers.
TEST(FontPage, SizeCodesShowTheirRows) {
  CCellFontPage points;
  points.m_size = 12;
  std::unique_ptr<QWidget> a(points.CreateWidget());
  auto* size = Find<QComboBox>(a.get(), "size");
  EXPECT_EQ(size->currentText(), QStringLiteral("12"));
  // The row is 22 of 41. Adding or removing an entry ahead of "12" shifts it and has to be matched
  // here.
  EXPECT_EQ(size->currentIndex(), 15 + 7);
  EXPECT_EQ(size->count(), 41);
  // m_size is left untouched, so this shows which named size a new page starts with.
  CCellFontPage chinese;
  std::unique_ptr<QWidget> b(chinese.CreateWidget());
  EXPECT_EQ(Find<QComboBox>(b.get(), "size")->currentText(), QStringLiteral("五号"));
}

// One field, m_raise, stands behind both boxes: 0 for neither, 1 for superscript, 2 for subscript.
// Ticking one must clear the other, and unticking superscript gives 0 without bringing the earlier
// subscript back.
TEST(FontPage, SuperscriptAndSubscriptExcludeEachOther) {
  CCellFontPage page;
  page.m_raise = 2;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* super = Find<QCheckBox>(widget.get(), "superscript");
  auto* sub = Find<QCheckBox>(widget.get(), "subscript");
  EXPECT_TRUE(sub->isChecked());
  super->setChecked(true);
  EXPECT_FALSE(sub->isChecked());
  EXPECT_EQ(page.m_raise, 1);
  super->setChecked(false);
  EXPECT_EQ(page.m_raise, 0);
}

TEST(FontPage, TakesSizeStyleAspectAndColour) {
  ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    auto* size = Find<QComboBox>(page, "size");
    // The size is typed as text, so the page has to translate the name into its code; "小四号"
    // becomes -8.
    size->setEditText(QStringLiteral("小四号"));
    // One style row sets two members: row 3 turns on both bold and italic.
    Find<QComboBox>(page, "style")->setCurrentIndex(3);
    // The button is fetched by its group id, and that id is the same number the page stores in
    // m_aspect.
    Find<QButtonGroup>(page, "aspectKind")->button(133)->click();
    // Colours keep red in the lowest byte, as a Windows COLORREF does, so 0x0000FF is red and not
    // blue.
    FindColourButton(page, "colour")->Choose(0x0000FF);
  });
  CCellProSheet sheet(Ansi("字体"));
  CCellFontPage page;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(page.m_size, -8);
  EXPECT_EQ(page.m_bold, 1);
  EXPECT_EQ(page.m_italic, 1);
  EXPECT_EQ(page.m_aspect, 133);
  EXPECT_EQ(page.m_colour, 0x0000FFu);
}

// The second argument is the current code, returned when the text gives no usable size. "0" is no
// valid point size and keeps 12, "10.5" is cut to 10, and "初号" really yields 0, so a result of 0
// must not be read as failure.
TEST(FontPage, SizeTextThatIsNoNumberKeepsTheSize) {
  EXPECT_EQ(SizeCodeOfText(QStringLiteral("abc"), -9), -9);
  EXPECT_EQ(SizeCodeOfText(QStringLiteral("0"), 12), 12);
  EXPECT_EQ(SizeCodeOfText(QStringLiteral("10.5"), -9), 10);
  EXPECT_EQ(SizeCodeOfText(QStringLiteral("初号"), -9), 0);
  // A code outside the named sizes falls back to the same height as -9.
  EXPECT_EQ(FontSizeHeight(-20), FontSizeHeight(-9));
  // Heights are in hundredths of a millimetre: 72 points are one inch, 25.4 mm, which gives 2540.
  EXPECT_EQ(FontSizeHeight(72), 2540);
}

TEST(FontPage, PreviewTilesTheBackgroundPictureOverTheBackgroundColour) {
  QImage green(4, 4, QImage::Format_RGB32);
  green.fill(QColor(0, 255, 0));
  CDibmap dib(green, 24);
  // The test never deletes this image; the page's picture member holds it from Reset on.
  auto* picture = new CImage;
  picture->SetDib(nullptr, &dib);
  CCellFontPage page;
  page.m_previewColour = 0xFFFFFF;
  page.m_previewPicture.Reset(picture);
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* preview = widget->findChild<QWidget*>(QStringLiteral("preview"));
  ASSERT_NE(preview, nullptr);
  preview->resize(200, 100);
  const QImage shot = preview->grab().toImage();
  // The picture is 4 by 4 pixels, so a single copy in the corner would not reach pixel (13, 13).
  // Green there means the picture covers the area beyond its own size.
  EXPECT_EQ(shot.pixelColor(13, 13), QColor(0, 255, 0));
  // The widget is not told about this change. The next grab paints it anew and shows the
  // background colour, so the preview reads the page's members each time it paints.
  page.m_previewPicture.Reset(nullptr);
  const QImage plain = preview->grab().toImage();
  EXPECT_EQ(plain.pixelColor(13, 13), QColor(255, 255, 255));
}

// The same preview is painted with and without sample text, and the red pixels are counted. The
// difference can come only from the text, since the font colour is the one red thing in the
// picture.
TEST(FontPage, PreviewShowsTheHostsSampleTextInTheFontColour) {
  auto redPixels = [](const QImage& shot) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++count;
      }
    return count;
  };
  CCellFontPage page;
  page.m_colour = 0x0000FF;  // red
  page.m_size = 24;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* preview = widget->findChild<QWidget*>(QStringLiteral("preview"));
  ASSERT_NE(preview, nullptr);
  preview->resize(240, 100);
  SetFontPreviewText(QStringLiteral("中文ABC"));
  const int withText = redPixels(preview->grab().toImage());
  // The sample text is shared by the whole process. Emptying it gives the second measurement and
  // also leaves no text behind for later tests.
  SetFontPreviewText(QString());
  const int withoutText = redPixels(preview->grab().toImage());
  // A loose lower limit, because the exact number of red pixels depends on how the font is drawn.
  EXPECT_GT(withText, 20);
  EXPECT_EQ(withoutText, 0);  // no sample given: only the frame and the middle line
}

TEST(FontPage, ListsNoFaceContaining711) {
  for (const QString& family : CCellFontPage::ListedFonts()) EXPECT_FALSE(family.contains(QStringLiteral("711")));
}

// The names used in documents lead the list in a fixed order, and each is tied to the face that
// really draws it. The tooltip and the label below the list both give the pair as "name → face".
TEST(FontPage, ListsTheDocumentNamesInOrderAndShowsTheFaceOfTheChosenOne) {
  CCellFontPage page;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  widget->show();
  auto* fonts = Find<QListWidget>(widget.get(), "fonts");
  const QStringList first = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
                             QStringLiteral("仿宋"), QStringLiteral("隶书")};
  // The list may go on after these five. The check must stop the test when there are fewer,
  // because item(i) returns null past the end.
  ASSERT_GE(fonts->count(), first.size());
  for (int i = 0; i < first.size(); ++i) EXPECT_EQ(fonts->item(i)->text(), first[i]);
  EXPECT_EQ(fonts->currentItem()->text(), QStringLiteral("宋体"));
  EXPECT_EQ(fonts->item(2)->toolTip(), QStringLiteral("楷体 → AR PL UKai CN"));
  auto* face = widget->findChild<QLabel*>(QStringLiteral("fontFace"));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->text(), QStringLiteral("宋体 → AR PL UMing CN"));
  // A click on 黑体 names its face below the list.
  QTest::mouseClick(fonts->viewport(), Qt::LeftButton, Qt::NoModifier, fonts->visualItemRect(fonts->item(1)).center());
  EXPECT_EQ(face->text(), QStringLiteral("黑体 → WenQuanYi Micro Hei"));
}

// A caption shows its "&" only as a doubled "&&"; a single "&" marks a mnemonic, which needs a control to go to.
bool HasMnemonic(const QString& text) {
  // The loop ends one short of the last character, so text[i + 1] is always valid; a lone "&" at
  // the very end and an empty text count as no mnemonic.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return true;
    // Steps over the second half of a doubled "&&", which would otherwise be read as a new mark.
    // In "a&&b&c" the pair at 1 and 2 is skipped and the "&" at 4, followed by "c", gives true;
    // "R&&D" gives false.
    ++i;
  }
  return false;
}

// Each entry is a factory, so every page is built new and dropped after its turn. The list is kept
// by hand: a page type is covered only once it is added here.
TEST(PropertyPages, EveryCaptionWithAMnemonicHasItsControl) {
  const std::vector<std::function<std::unique_ptr<CPropertyPage>()>> pages = {
      [] { return std::make_unique<CCellValuePage>(); },    [] { return std::make_unique<CCellFontPage>(); },
      [] { return std::make_unique<CCellTxtStylePage>(); }, [] { return std::make_unique<CCellFillPage>(); },
      [] { return std::make_unique<CCellOutLookPage>(); },  [] { return std::make_unique<CObjOutLookPage>(); },
      [] { return std::make_unique<CTblOutLookPage>(); },   [] { return std::make_unique<CObjPositionPage>(); },
      [] { return std::make_unique<CCirclePosPage>(); },    [] { return std::make_unique<CLinePosPage>(); },
      [] { return std::make_unique<COtherTblAttribPage>(); }, [] { return std::make_unique<CChartPage>(); }};
  int mnemonics = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::unique_ptr<CPropertyPage> page = pages[i]();
    std::unique_ptr<QWidget> widget(page->CreateWidget());
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      if (!HasMnemonic(label->text())) continue;
      ++mnemonics;
      // QLabel treats "&" as a mnemonic mark only when a buddy is set. Without one the user would
      // see the bare "&" and the key would do nothing.
      EXPECT_NE(label->buddy(), nullptr) << "page " << i << ": " << label->text().toStdString();
    }
  }
  // Guards the loop itself: if no labels were found, the checks above would pass without having
  // looked at anything.
  EXPECT_GT(mnemonics, 10);
}

TEST(FontPage, TheSpacingCaptionsMnemonicMovesToItsBox) {
  CCellFontPage page;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  widget->show();
  // Shortcuts and hasFocus depend on the active window, so the page has to be shown and activated
  // before the key is sent.
  QApplication::setActiveWindow(widget.get());
  QLabel* caption = nullptr;
  for (QLabel* label : widget->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("&G.字间距:")) caption = label;
  ASSERT_NE(caption, nullptr);
  QWidget* spacing = Find<QLineEdit>(widget.get(), "charMargin");
  EXPECT_EQ(caption->buddy(), spacing);  // shown as "G.字间距:" with G marked, not with its "&"
  // Focus starts on another control so that the key press has to move it.
  Find<QListWidget>(widget.get(), "fonts")->setFocus();
  QTest::keyClick(widget.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(spacing->hasFocus());
}

// m_single starts out set, and inner lines need at least two cells to lie between. Clearing it
// stands for a selection of several cells and enables the button.
TEST(CellBordersPage, InnerLinesButtonOnlyForSeveralCells) {
  CCellOutLookPage single;
  std::unique_ptr<QWidget> a(single.CreateWidget());
  EXPECT_FALSE(Find<QPushButton>(a.get(), "inner")->isEnabled());
  CCellOutLookPage several;
  several.m_single = 0;
  std::unique_ptr<QWidget> b(several.CreateWidget());
  EXPECT_TRUE(Find<QPushButton>(b.get(), "inner")->isEnabled());
}

TEST(CellBordersPage, ButtonsToggleLinesInTheCurrentStyleAndColour) {
  CCellOutLookPage page;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* style = Find<QComboBox>(widget.get(), "lineStyle");
  EXPECT_EQ(style->currentIndex(), 1);  // PS_SOLID
  // The row is found through its stored style value, so the test does not depend on where style 2
  // stands in the list.
  style->setCurrentIndex(style->findData(2));
  // A combo box sends activated for a user's choice and not for setCurrentIndex, so the signal is
  // sent by hand to make the page take the style.
  emit style->activated(style->currentIndex());
  FindColourButton(widget.get(), "lineColour")->Choose(0x00FF00);
  Find<QPushButton>(widget.get(), "left")->click();
  EXPECT_EQ(page.m_lineStyles[CCellOutLookPage::kLeft], 2);
  EXPECT_EQ(page.m_lineColours[CCellOutLookPage::kLeft], 0x00FF00u);
  // A second click on a line that already has the current style removes it. Style 5 means no line,
  // the value of PS_NULL in Windows.
  Find<QPushButton>(widget.get(), "left")->click();
  EXPECT_EQ(page.m_lineStyles[CCellOutLookPage::kLeft], 5);
  // The outer button sets all four edges at once, including the left one just removed. The none
  // button then clears these four and the inner lines too.
  Find<QPushButton>(widget.get(), "outer")->click();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(page.m_lineStyles[line], 2);
  Find<QPushButton>(widget.get(), "none")->click();
  for (int line = 0; line < 4; ++line) EXPECT_EQ(page.m_lineStyles[line], 5);
  EXPECT_EQ(page.m_innerStyle, 5);
}

// Picture and colour share one fill, so choosing "no colour" has to drop the picture as well, set
// m_noFill and move the picture list back to row 0. Otherwise the controls would disagree about
// what is filled.
TEST(FillPage, NoColourAfterAPictureLeavesNoPictureAndNoFill) {
  CCellFillPage page;
  page.m_noFill = 0;
  page.m_picture.Reset(new CImage);
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_EQ(Find<QComboBox>(widget.get(), "picture")->currentIndex(), 3);  // stretched
  FindColourButton(widget.get(), "fillColour")->Choose(kNoColour);
  EXPECT_EQ(page.m_picture.Get(), nullptr);
  EXPECT_EQ(page.m_noFill, 1);
  EXPECT_EQ(Find<QComboBox>(widget.get(), "picture")->currentIndex(), 0);
}

TEST(ObjectOutlookPage, ChoosingTiledTwiceKeepsOnePictureAndChangesItsMode) {
  int asked = 0;
  // This chooser counts its calls and returns false, as if the user had closed the file dialog. It
  // refers to a local variable, so it must be replaced again before the test returns.
  PictureFileChooser previous = SetPictureFileChooser([&](const QString&, std::string&) {
    ++asked;
    return false;
  });
  CObjOutLookPage page;
  auto* image = new CImage;
  page.m_picture.Reset(image);
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  auto* picture = Find<QComboBox>(widget.get(), "picture");
  // Row 2 is chosen twice while a picture is held. The page keeps the same image and sets its
  // m_drawMode to 1; it neither asks for a file nor creates another picture.
  for (int i = 0; i < 2; ++i) emit picture->activated(2);
  EXPECT_EQ(page.m_picture.Get(), image);
  EXPECT_EQ(image->m_drawMode, 1);
  EXPECT_EQ(page.m_noFill, 0);
  EXPECT_EQ(asked, 0);
  emit picture->activated(0);
  EXPECT_EQ(page.m_picture.Get(), nullptr);
  EXPECT_EQ(page.m_noFill, 1);
  emit picture->activated(1);  // no picture held: the file is asked for
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(page.m_picture.Get(), nullptr);
  SetPictureFileChooser(std::move(previous));
}

TEST(ObjectOutlookPage, AChosenPictureFileBecomesTheFillPicture) {
  const QString file = qEnvironmentVariable("VELMORA_TEMP_DIR") + QStringLiteral("/底纹.bmp");
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(file, "BMP"));
  PictureFileChooser previous = SetPictureFileChooser([&](const QString& filter, std::string& path) {
    EXPECT_TRUE(filter.startsWith(QStringLiteral("BMP文件(*.bmp)|*.bmp|")));
    // toStdString gives UTF-8, so a path with Chinese characters has to survive the way from the
    // chooser to the loader.
    path = file.toStdString();
    return true;
  });
  CPellonData doc;
  doc.NewDocument();
  // Document, view and page are declared in this order because each refers to the one before it,
  // and they are destroyed in reverse.
  CTableView view(&doc);
  CObjOutLookPage page;
  page.m_owner = &view;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  emit Find<QComboBox>(widget.get(), "picture")->activated(2);  // "平铺"
  // Put back before the ASSERT below. A failed ASSERT leaves the function at once and would
  // otherwise keep a chooser alive that refers to locals already gone.
  SetPictureFileChooser(std::move(previous));
  auto* picture = dynamic_cast<CImage*>(page.m_picture.Get());
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->HasBitmap());
  EXPECT_EQ(picture->m_drawMode, 1);
  EXPECT_EQ(page.m_noFill, 0);
}

// Each switch greys only its own group: arrows and picture are disabled, while pattern and line
// style stay usable.
TEST(ObjectOutlookPage, SwitchesDisableTheirControls) {
  CObjOutLookPage page;
  page.m_disableArrows = 1;
  page.m_disablePicture = 1;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_FALSE(Find<CArrowPicker>(widget.get(), "startArrow")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(widget.get(), "picture")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(widget.get(), "pattern")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(widget.get(), "lineStyle")->isEnabled());
}

// The switch removes the double styles from the list instead of greying them: 13 rows with it and
// 9 without, so there are four.
TEST(TableOutlookPage, DoubleLineStylesAreListedOnlyWithTheirSwitch) {
  CTblOutLookPage with;
  std::unique_ptr<QWidget> a(with.CreateWidget());
  EXPECT_EQ(Find<QComboBox>(a.get(), "lineStyle")->count(), 13);
  CTblOutLookPage without;
  without.m_doubleStyles = 0;
  without.m_disableBorders = 1;
  std::unique_ptr<QWidget> b(without.CreateWidget());
  EXPECT_EQ(Find<QComboBox>(b.get(), "lineStyle")->count(), 9);
  EXPECT_FALSE(Find<QCheckBox>(b.get(), "leftBorder")->isEnabled());
  // On this page the control does not exist at all, so Find returns null; the text object's page
  // does create it.
  EXPECT_EQ(Find<QCheckBox>(b.get(), "drawRowLines"), nullptr);
  CTextObjOutLookPage frame;
  std::unique_ptr<QWidget> c(frame.CreateWidget());
  EXPECT_NE(Find<QCheckBox>(c.get(), "drawRowLines"), nullptr);
}

// The radio buttons map to print modes, 2 for form printing and 1 for no printing, and a click
// stores the mode at once without a sheet.
TEST(TableAttributesPage, PrintModeTwoOpensWithFormPrintingChecked) {
  COtherTblAttribPage page;
  page.m_printMode = 2;
  std::unique_ptr<QWidget> widget(page.CreateWidget());
  EXPECT_TRUE(Find<QRadioButton>(widget.get(), "formPrint")->isChecked());
  Find<QRadioButton>(widget.get(), "noPrint")->click();
  EXPECT_EQ(page.m_printMode, 1);
}

// A bar closes each entry. "1月|2月" gains the missing last one, a text already closed is not given
// a second, and an empty text stays empty instead of turning into a single bar.
TEST(ChartPage, AxisTextsEndWithABar) {
  const std::pair<const char*, const char*> cases[] = {{"1月|2月", "1月|2月|"}, {"1月|2月|", "1月|2月|"}, {"", ""}};
  for (const auto& [given, stored] : cases) EXPECT_EQ(CChartPage::AxisListText(Ansi(given)), Ansi(stored)) << given;
}

// The answers are used up in the order they were queued, so the buttons must be clicked in the
// same order: the design password takes the clear button, the use password takes OK, and the
// queued text then confirms it. Clearing asks for no confirmation, which is why one text is
// enough.
TEST(ImageSealPage, ClearingTheDesignPasswordAndSettingTheUsePassword) {
  ScriptedSheets sheets;
  test::ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton);
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "use"; });
  messages.QueueText(QStringLiteral("use"));
  sheets.OnPage(0, [](QWidget* page) {
    EXPECT_EQ(Find<QLineEdit>(page, "mark")->text(), QStringLiteral("1234"));
    Find<QPushButton>(page, "designPassword")->click();
    Find<QPushButton>(page, "usePassword")->click();
  });
  CCellProSheet sheet(Ansi("图片属性"));
  CImageSealPage page;
  page.m_designPassword = "design";
  page.m_mark = 1234;
  sheet.AddPage(&page);
  ASSERT_EQ(sheet.DoModal(), CCellProSheet::kOk);
  EXPECT_EQ(page.m_designPassword, "");
  EXPECT_EQ(page.m_usePassword, "use");
  EXPECT_EQ(page.Caption(), Ansi("图片印章"));
}

// The handler is called directly, with no sheet or widget. The start value "unseen" differs from
// the password, so finding "keep" shows that the dialog was opened and was already filled in.
TEST(ImageSealPage, CancelledPasswordDialogChangesNothing) {
  test::ScriptedDialogs dialogs;
  std::string shown = "unseen";
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel, [&](CPasswordSetDlg& d) { shown = d.m_password; });
  CImageSealPage page;
  page.m_usePassword = "keep";
  page.OnUsePassword();
  EXPECT_EQ(page.m_usePassword, "keep");
  EXPECT_EQ(shown, "keep") << "the dialog opens with the current password (masked)";
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// ShowDocInfo builds and runs its own sheet, so the queued page action is the way in. The
// document's version acts as the lower limit of the spin box: 1.0 is raised to 2.0, while 3.5 is
// above it and is written back with the texts.
TEST(DocumentInformation, TheSheetWritesTheTextsBackAndCannotLowerTheVersion) {
  CPellonData doc;
  doc.NewDocument();
  doc.GetDocInfo()->m_fileVersion = 2.0f;
  test::ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) {
    auto* version = test::Find<QDoubleSpinBox>(page, "version");
    version->setValue(1.0);  // below the current version: kept at 2.0
    EXPECT_DOUBLE_EQ(version->value(), 2.0);
    version->setValue(3.5);
    test::Type(page, "title", QStringLiteral("入院记录"));
    test::Find<QComboBox>(page, "category")->setEditText(QStringLiteral("病历"));
  });
  doc.ShowDocInfo();
  EXPECT_EQ(doc.GetDocInfo()->m_title, Ansi("入院记录"));
  EXPECT_EQ(doc.GetDocInfo()->m_category, Ansi("病历"));
  EXPECT_FLOAT_EQ(doc.GetDocInfo()->m_fileVersion, 3.5f);
}

}  // namespace
}  // namespace pellon
