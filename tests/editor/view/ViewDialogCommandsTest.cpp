// The view's commands that ask through a dialog: page setup, page numbers, watermark, date and time.

#include <QBuffer>
#include <QMenu>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <gtest/gtest.h>

#include "editor/drawing/Circle.h"
#include "editor/drawing/WmfFrame.h"
#include "tests/editor/ui/MouseMoves.h"
#include <cmath>
#include "editor/model/DrawTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PaperSetupDlg.h"
#include "editor/ui/ProtectDialogs.h"
#include "editor/ui/SmallDialogs.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/view/FrameFixture.h"
#include "tests/support/OfficeDrawing.h"

namespace pellon {
namespace {

// Runs the view's dialog commands without a person at the screen. A responder set by the test
// receives the dialog, may change its fields or widgets, and returns the button that closes it.
// Form dialogs are answered from a queue, which must be filled before the command runs. The tests
// then compare the work form's fields, the stored bytes and the undo count with those from before
// the command.
class ViewDialogCommands : public ::testing::Test, public test::FrameFixture {
 protected:
  // The responders refer to local variables of the tests, so they are removed before a later test
  // can open a dialog and reach variables that no longer exist.
  ~ViewDialogCommands() override { SetModalResponder({}); }
};

// The dialog shows whole millimetres. Confirmed as it was opened, it stores the bytes of before: margins, the
// paper, the header distance and the column gap keep their tenths. What the person types is stored as typed.
TEST_F(ViewDialogCommands, AConfirmedPageSetupKeepsWhatWasNotTypedAndStoresWhatWas) {
  form()->m_pageWidth = 2159;  // a letter sheet, 215.9 by 279.4 mm
  form()->m_pageHeight = 2794;
  // These fields count tenths of a millimetre. None of the values set here from the margins to the
  // gap is a whole number of millimetres, so writing back the rounded value shown in the dialog
  // would be noticed.
  form()->m_leftMargin = 254;
  form()->m_rightMargin = 191;
  form()->m_headMargin = 125;
  form()->m_columnCount = 2;
  form()->m_columnGap = 65;
  std::function<void(CPageSetupDlg&)> typing;
  int asked = 0;
  // The responder refers to typing, so filling typing later changes what the same responder does.
  // While typing is empty it just confirms.
  SetModalResponder([&](QDialog& dialog) {
    ++asked;
    auto* setup = dynamic_cast<CPageSetupDlg*>(&dialog);
    // An ASSERT cannot be used here because it returns without a value, and this function has to
    // return a button. The pointer is therefore tested once more before use.
    EXPECT_NE(setup, nullptr);
    if (setup != nullptr && typing) typing(*setup);
    return platform::IDOK;
  });
  const int records = view().UndoManager().GetUndoCount();
  ASSERT_TRUE(view().OnCommand(CTableView::kCmdPageSetup));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form()->m_leftMargin, 254);
  EXPECT_EQ(form()->m_columnGap, 65);
  EXPECT_EQ(form()->m_pageWidth, 2159);
  EXPECT_EQ(form()->m_headMargin, 125);
  // Confirming adds an undo step even when no value has changed.
  EXPECT_EQ(view().UndoManager().GetUndoCount(), records + 1);
  // Confirmed again as shown: the same stored bytes.
  const std::string before = doc().SaveToBytes();
  ASSERT_TRUE(view().OnCommand(CTableView::kCmdPageSetup));
  EXPECT_EQ(doc().SaveToBytes(), before);
  view().OnEditUndo();
  EXPECT_EQ(doc().SaveToBytes(), before);

  // Typed with the keys into the boxes: the left margin and the gap are what was typed.
  typing = [](CPageSetupDlg& setup) {
    // Selecting the old text first makes the typed digits replace it instead of joining it.
    setup.m_leftEdit->selectAll();
    QTest::keyClicks(setup.m_leftEdit, QStringLiteral("30"));
    setup.m_gapEdit->selectAll();
    QTest::keyClicks(setup.m_gapEdit, QStringLiteral("7"));
  };
  ASSERT_TRUE(view().OnCommand(CTableView::kCmdPageSetup));
  // 30 typed in millimetres is stored as 300 tenths, and 7 as 70. The boxes that were not touched
  // keep their tenths, such as 191 for the right margin.
  EXPECT_EQ(form()->m_leftMargin, 300);
  EXPECT_EQ(form()->m_columnGap, 70);
  EXPECT_EQ(form()->m_rightMargin, 191);
  EXPECT_EQ(form()->m_headMargin, 125);
  EXPECT_EQ(form()->m_pageHeight, 2794);
  // The first undo takes back the typed setup, the second the very first confirmation. As that one
  // changed no stored value, the bytes still equal those noted after it.
  view().OnEditUndo();
  view().OnEditUndo();
  EXPECT_EQ(doc().SaveToBytes(), before);
}

TEST_F(ViewDialogCommands, TheRulersMenuOpensThePageSetupWithNothingSelected) {
  if (frame.HorRuler()->isHidden()) frame.OnCommand(COFrame::kCmdHorRuler);
  ASSERT_FALSE(frame.HorRuler()->isHidden());
  QApplication::processEvents();
  form()->m_leftMargin = 254;
  int asked = 0;
  SetModalResponder([&](QDialog&) {
    ++asked;
    return platform::IDOK;
  });
  view().SelectObj(nullptr, false);
  QTest::mouseClick(frame.HorRuler(), Qt::RightButton, Qt::NoModifier, frame.HorRuler()->rect().center());
  // The ruler's menu is a popup of its own, so it is fetched from the application. This has to
  // happen while it is still open.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* setup = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("页面设置(&U)...")) setup = action;
  ASSERT_NE(setup, nullptr);
  ASSERT_TRUE(setup->isEnabled());
  setup->trigger();
  // Triggering an action from code does not close its menu, so the test closes it.
  menu->close();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form()->m_leftMargin, 254) << "confirmed as shown, the margin keeps its tenths";
  // The date and time are offered as well with nothing selected.
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdDateTime).enabled);
}

TEST_F(ViewDialogCommands, ACancelledOrProtectedPageSetupChangesNothing) {
  form()->m_leftMargin = 254;
  SetModalResponder([](QDialog&) { return platform::IDCANCEL; });
  EXPECT_FALSE(view().OnPageSetup());
  EXPECT_EQ(form()->m_leftMargin, 254);
  int asked = 0;
  SetModalResponder([&](QDialog&) {
    ++asked;
    return platform::IDOK;
  });
  // Protection type 2 is tried here, where the neighbouring tests use 1. It must refuse before a
  // dialog appears.
  doc().SetProtectionType(2);
  EXPECT_FALSE(view().OnPageSetup());
  EXPECT_EQ(asked, 0) << "no dialog while protected";
}

TEST_F(ViewDialogCommands, TheWatermarkTakesTheDialogsValues) {
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CWatermarkDlg>(CFormDialog::kOk, [](CWatermarkDlg& d) {
    d.m_text = Ansi("副本");
    d.m_horizontal = 1;
  });
  ASSERT_TRUE(view().OnWatermark());
  EXPECT_EQ(form()->m_watermark, Ansi("副本"));
  EXPECT_EQ(form()->m_watermarkHorizontal, 1);
  EXPECT_TRUE(doc().IsModified());
  // The field is changed and the dialog then cancelled, so a value taken over in spite of the
  // cancel would show as "x".
  dialogs.Queue<CWatermarkDlg>(CFormDialog::kCancel, [](CWatermarkDlg& d) { d.m_text = "x"; });
  EXPECT_FALSE(view().OnWatermark());
  EXPECT_EQ(form()->m_watermark, Ansi("副本"));
}

TEST_F(ViewDialogCommands, TheChosenDateIsTypedAtTheCaret) {
  test::ScriptedDialogs dialogs;
  std::string chosen;
  dialogs.Queue<CDateTimeDlg>(CFormDialog::kOk, [&](CDateTimeDlg& d) {
    d.m_row = 1;
    // The text is read while the dialog exists, since it is built there from the date and the
    // chosen row.
    chosen = d.ChosenText();
  });
  const std::string before = BodyText();
  // The second half of the condition makes sure that the dialog was really asked, as chosen is
  // filled nowhere else.
  ASSERT_TRUE(view().OnCommand(CTableView::kCmdDateTime) && !chosen.empty());
  // The dialog works in code page 936 and BodyText in UTF-8. The caret stands at the start, so the
  // date comes before the text already there.
  EXPECT_EQ(BodyText(), platform::Cp936ToUtf8(chosen) + before);
}

TEST_F(ViewDialogCommands, TheWorkFormPasswordIsSetOrClearedButNotOnTheFirstWorkForm) {
  test::ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  // The first work form takes no password: the command is disabled, and calling the method
  // directly is refused as well.
  EXPECT_FALSE(view().GetCommandState(CTableView::kCmdWorkFormPassword).enabled);
  EXPECT_FALSE(view().OnWorkFormPassword());
  // Makes a second work form, for which the command becomes available.
  frame.InsertWorkForm(2, nullptr);
  ASSERT_TRUE(view().GetCommandState(CTableView::kCmdWorkFormPassword).enabled);
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "ward"; });
  // Two answers are needed for one password: the dialog gets it first, then a text question must
  // be given the same word.
  messages.QueueText(QStringLiteral("ward"));  // the confirmation
  ASSERT_TRUE(view().OnWorkFormPassword());
  EXPECT_EQ(form()->m_password, "ward");
  // The dialog opens empty: the stored password is never shown, and cancelling keeps it.
  std::string shown = "unseen";
  // shown starts as "unseen", so finding it empty proves both that the dialog opened and that it
  // did not hold the stored password.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel, [&](CPasswordSetDlg& d) { shown = d.m_password; });
  EXPECT_FALSE(view().OnWorkFormPassword());
  EXPECT_EQ(shown, "");
  EXPECT_EQ(form()->m_password, "ward");
  // The dialog's extra button clears the password, where cancelling kept it.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton);
  ASSERT_TRUE(view().OnWorkFormPassword());
  EXPECT_EQ(form()->m_password, "");
}

TEST_F(ViewDialogCommands, APictureFileBecomesThePageBackground) {
  QImage picture(32, 32, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const std::string path = platform::TempFolder() + "/ground.bmp";
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  ASSERT_TRUE(view().SetPageBackgroundFile(path));
  ASSERT_NE(form()->GetBackgroundObj(), nullptr);
  EXPECT_TRUE(doc().IsModified());
  // A file that does not exist is reported by a false result.
  EXPECT_FALSE(view().SetPageBackgroundFile(platform::TempFolder() + "/none.bmp"));
}

TEST_F(ViewDialogCommands, APictureFileIsPlacedAtItsOwnSizeAndUndone) {
  // 96 by 48 pixels at 96 dots per inch are 1 by 0.5 inch, which gives 254 by 127 tenths of a
  // millimetre.
  QImage picture(96, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string path = platform::TempFolder() + "/photo.bmp";
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  const size_t before = view().GetCurPage()->Objects().size();
  CTableView::SetLastClickPoint(CPoint(0, 0));  // where a click of the current tool would put it
  CBasicObj* placed = view().InsertPictureFile(path);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetRect(), CRect(0, 0, 254, 127)) << "one inch by half an inch, at the corner";
  EXPECT_EQ(view().GetFirstSelObj(), placed);
  view().OnEditUndo();
  EXPECT_EQ(view().GetCurPage()->Objects().size(), before);
  // A missing file gives a null pointer, so callers have to test the result before using it.
  EXPECT_EQ(view().InsertPictureFile(platform::TempFolder() + "/missing.bmp"), nullptr);
  // A metafile of either kind becomes a metafile picture of 10 by 10 mm at the same place.
  for (const char* name : {"drawing.wmf", "drawing.emf"}) {
    auto* metafile = dynamic_cast<CWMFFrame*>(view().InsertPictureFile(velmora::test::OfficeFixture(name)));
    ASSERT_NE(metafile, nullptr) << name;
    EXPECT_TRUE(metafile->Picture()->HasPicture()) << name;
    EXPECT_EQ(metafile->GetRect(), CRect(0, 0, 100, 100)) << name;
  }
  // The file placed above is used again, so this refusal comes from the protection and not from
  // the file.
  doc().SetProtectionType(1);
  EXPECT_EQ(view().InsertPictureFile(path), nullptr);
}

std::string metafileBytes(const std::string& path) {
  std::string bytes;
  platform::ReadFileBytes(path, &bytes);
  return bytes;
}

TEST_F(ViewDialogCommands, ADamagedPictureIsNotPlaced) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  // The metafile is read whole and then shortened by its last 8 bytes below.
  std::string whole = metafileBytes(velmora::test::OfficeFixture("drawing.wmf"));
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"cut.bmp", std::string(bmp.constData(), static_cast<size_t>(bmp.size()) - 200)},  // rows missing
      {"cut.wmf", whole.substr(0, whole.size() - 8)},                                     // shorter than it says
  };
  const size_t before = view().GetCurPage()->Objects().size();
  // Noted so that a picture refused after reading is seen to leave neither an object nor an undo
  // step.
  const int undo = view().UndoManager().GetUndoCount();
  for (const auto& d : damaged) {
    const std::string path = platform::TempFolder() + "/" + d.name;
    // The file itself is written correctly. It can be opened and read, and the damage lies in its
    // contents alone.
    ASSERT_TRUE(platform::SaveFileAtomically(path, d.bytes));
    EXPECT_EQ(view().InsertPictureFile(path), nullptr) << d.name;
  }
  EXPECT_EQ(view().GetCurPage()->Objects().size(), before);
  EXPECT_EQ(view().UndoManager().GetUndoCount(), undo);
  // The whole bitmap is placed.
  const std::string path = platform::TempFolder() + "/whole.bmp";
  ASSERT_TRUE(platform::SaveFileAtomically(path, std::string(bmp.constData(), static_cast<size_t>(bmp.size()))));
  // The same bitmap without the cut is accepted, which ties the refusal above to the missing
  // bytes.
  EXPECT_NE(view().InsertPictureFile(path), nullptr);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// Covers the regular polygon from the question about its sides to turning it with the mouse. The
// number of sides and the current tool are reached through free functions and outlast a single
// command, so the tests set them back. The drag test works on a polygon it adds itself, and checks
// both the object's values and the painted pixels.
class PolygonCommand : public ::testing::Test, public test::FrameFixture {
 protected:
  // Sets the number of sides back to 5, the number the dialog offers, so that a later test does
  // not inherit 6 or 7.
  ~PolygonCommand() override { SetPolygonSides(5); }
};

TEST_F(PolygonCommand, TheSidesAreAskedAndTheToolIsChosenEvenWhenCancelled) {
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CPolygonDlg>(CFormDialog::kOk, [](CPolygonDlg& d) { d.m_sides = 7; });
  view().OnCommand(CTableView::kCmdRegularPolygon);
  EXPECT_EQ(GetPolygonSides(), 7);
  EXPECT_EQ(GetCurrentShape(), 16);
  // Another tool is made current in between, so that the second command has to choose tool 16
  // anew.
  SetCurrentShape(0);
  dialogs.Queue<CPolygonDlg>(CFormDialog::kCancel, [](CPolygonDlg& d) { d.m_sides = 9; });
  view().OnCommand(CTableView::kCmdRegularPolygon);
  // Cancelling drops the 9 and keeps the 7 confirmed before, although the tool is chosen all the
  // same.
  EXPECT_EQ(GetPolygonSides(), 7);
  EXPECT_EQ(GetCurrentShape(), 16);
  SetCurrentShape(0);
}

TEST_F(PolygonCommand, TheDialogAlwaysOffersFiveSides) {
  test::ScriptedDialogs dialogs;
  std::vector<int> offered;
  // Both answers are queued before the first command and used in this order, 8 and then 6. Each
  // function keeps its own copy of sides, as the loop variable changes.
  for (int sides : {8, 6})
    dialogs.Queue<CPolygonDlg>(CFormDialog::kOk, [&offered, sides](CPolygonDlg& d) {
      // The number on offer is noted before it is overwritten.
      offered.push_back(d.m_sides);
      d.m_sides = sides;
    });
  view().OnCommand(CTableView::kCmdRegularPolygon);
  view().OnCommand(CTableView::kCmdRegularPolygon);
  // The second dialog offers 5 again although 8 had just been confirmed: the last choice is not
  // what it starts from.
  EXPECT_EQ(offered, (std::vector<int>{5, 5}));
  EXPECT_EQ(GetPolygonSides(), 6);
  SetCurrentShape(0);
}

// The angle of a polygon's first corner seen from its centre, in degrees from 0 to 360.
double FirstCornerAngle(const COutCirPoly& polygon) {
  const CPoint corner = polygon.Corners().front();
  // Page y grows downwards, so the corner's y is taken from the centre's to make angles grow
  // anticlockwise. With the centre at (1000, 1000), a corner at (1000, 700) gives atan2(300, 0),
  // or 90 degrees, and one at (1400, 1000) gives 0.
  double degrees = std::atan2(polygon.m_cy - corner.y, corner.x - polygon.m_cx) * 180.0 / 3.14159265358979;
  // atan2 answers from -180 to 180, so a full turn is added to the negative half: -90 becomes 270.
  return degrees < 0 ? degrees + 360.0 : degrees;
}

TEST_F(PolygonCommand, DraggingTheRotationHandleTurnsThePolygonAndUndoTurnsItBack) {
  // Centre (1000, 1000), radius 300, five sides and the first corner at 90 degrees, straight above
  // the centre.
  auto* polygon = new COutCirPoly(&doc(), 1000, 1000, 300, 5, 90.0f, nullptr);
  view().GetCurPage()->AddObject(&view(), polygon, false);
  view().SelectObj(polygon, false);
  frame.viewport()->update();
  QApplication::processEvents();
  CTablePage* page = view().GetCurPage();
  bool exists = false;
  // Handle 10 is the one that rotates. exists tells whether the polygon offers it, and the
  // position is of use only then.
  const CPoint handle = polygon->GetHandle(&view(), 10, &exists);
  ASSERT_TRUE(exists);
  const QPoint from = WindowPoint(page, handle);
  const QPoint to = WindowPoint(page, CPoint(1400, 1000));  // to the right of the centre, 40 mm away
  QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, from);
  // The pointer passes a point halfway before it reaches the target, so the drag consists of real
  // movement with the button held.
  test::MoveMouse(port(), (from + to) / 2, Qt::LeftButton);
  test::MoveMouse(port(), to, Qt::LeftButton);
  QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_NEAR(FirstCornerAngle(*polygon), 0.0, 2.0) << "the first corner follows the pointer";
  // The target lies 400 units to the right of the centre, so the drag turns the corner to 0
  // degrees and also stretches the radius from 300 to 400.
  EXPECT_NEAR(polygon->m_radius, 400, 10) << "the radius follows the pointer's distance";
  EXPECT_EQ(polygon->m_cx, 1000);
  QImage shown = frame.viewport()->grab().toImage();
  // The painted polygon has its corner at the pointer, and nothing is painted between two corners outside it.
  auto inked = [&shown](QPoint at) {
    // Searches a square of 7 by 7 pixels around the point for a dark one, so the line need not be
    // hit exactly.
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        if (qGray(shown.pixel(at.x() + dx, at.y() + dy)) < 128) return true;
    return false;
  };
  // This point lies at about 36 degrees, halfway between the corners at 0 and 72, and about 389
  // from the centre. The side between them is only 400 * cos(36), about 324, away there, so the
  // point is clear of the side yet inside the circle through the corners.
  const QPoint top = WindowPoint(page, CPoint(1315, 771));
  EXPECT_TRUE(inked(WindowPoint(page, CPoint(1395, 1000))));
  EXPECT_FALSE(inked(top));
  // A single undo must bring back both angle and radius. The pointer stays usable, as the object
  // itself is turned back.
  frame.OnCommand(CEditView::kCmdEditUndo);
  EXPECT_NEAR(FirstCornerAngle(*polygon), 90.0, 2.0);
  EXPECT_NEAR(polygon->m_radius, 300, 10);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// Runs each dialog command through a full round of change, undo and redo, comparing the complete
// stored bytes at each stage. Text and a shape are put on the page first, so that a changed margin
// has contents to move. The cases share one document, and each takes its own starting state before
// its command.
class PageSetupUndo : public ::testing::Test, public test::FrameFixture {};

// The page setup and the page numbers, each changed through its dialog and OK: the document is marked changed,
// one undo step takes the stored bytes back to those of before (margins with the page contents they moved, the
// row lines, the page numbers) and redo to those of after.
TEST_F(PageSetupUndo, UndoOfThePageSetupAndThePageNumbersGivesTheStoredBytesBack) {
  QTest::keyClicks(&frame, QStringLiteral("progress note"));
  AddObject(CRect(500, 600, 900, 900));
  struct Case {
    const char* name;
    int command;
    std::function<void(QDialog&)> change;
  };
  const Case cases[] = {
      {"page setup", CEditView::kCmdPageSetup,
       [](QDialog& dialog) {
         auto* setup = dynamic_cast<CPageSetupDlg*>(&dialog);
         // ASSERT is allowed here because the function returns nothing. It ends this function
         // alone, and the responder still answers OK.
         ASSERT_NE(setup, nullptr);
         // The box counts millimetres, so 10 more moves the stored margin by 100 tenths.
         setup->m_leftEdit->setValue(setup->m_leftEdit->value() + 10);
         setup->m_rowLinesCheck->setChecked(true);
       }},
      {"page numbers", CEditView::kCmdPageNumbers,
       [](QDialog& dialog) {
         auto* numbers = dynamic_cast<CPageNumDlg*>(&dialog);
         ASSERT_NE(numbers, nullptr);
         numbers->m_styleList->setCurrentRow(3);
         numbers->m_placeBox->setCurrentIndex(1);
         numbers->m_totalCheck->setChecked(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The changed mark is cleared for each case, so finding it set afterwards is the work of this
    // command.
    doc().SetModified(0);
    const std::string before = doc().SaveToBytes();
    const int undo = view().UndoManager().GetUndoCount();
    // The responder refers to the current case, so the earlier one is kept and put back as soon as
    // the command has finished.
    const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
      c.change(dialog);
      return platform::IDOK;
    });
    frame.OnCommand(c.command);
    SetModalResponder(previous);
    const std::string after = doc().SaveToBytes();
    // Without a real change the comparisons after undo and redo would prove nothing, so the test
    // stops here if the bytes are equal.
    ASSERT_NE(after, before);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(view().UndoManager().GetUndoCount(), undo + 1);
    frame.OnCommand(CEditView::kCmdEditUndo);
    EXPECT_EQ(doc().SaveToBytes(), before);
    // The redo leaves the change in place, so the page numbers are tried on a document that
    // already has the new page setup.
    frame.OnCommand(CEditView::kCmdEditRedo);
    EXPECT_EQ(doc().SaveToBytes(), after);
  }
}

}  // namespace
}  // namespace pellon
