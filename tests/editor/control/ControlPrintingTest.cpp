// Printing through the control's dispatch interface by name, with its dialogs driven as a user drives them: the
// printer setup, the print parameters (mirror, tiled printing, oversize over a grid of sheets) and the print
// dialog's file output, checked in the PDF and PostScript files written.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include <memory>
#include <vector>

#include "editor/control/PellonOCX.h"
#include "editor/view/PrinterList.h"
#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"
#include "editor/control/PellonOCXIds.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Steps that wait for a modal dialog and act on it once, as a person at the screen would.
class DialogScript {
 public:
  using Match = std::function<bool(QDialog&)>;
  using Step = std::function<void(QDialog&)>;
  // The responder is installed outside this object and would outlast it, together with the test's
  // variables its step refers to, so it is cleared here.
  ~DialogScript() {
    SetModalResponder({});
    for (auto& timer : timers_) timer->stop();
  }
  // Registers a step before the call that opens the dialog. That call blocks in the dialog's own
  // event loop, where the timer still fires every 10 ms, so the step runs from inside the blocked
  // call. Steps for different dialogs can wait side by side.
  void When(Match match, Step step) {
    auto timer = std::make_unique<QTimer>();
    // The lambda needs a pointer that stays valid after the owner is moved into the list; moving
    // the unique_ptr does not move the timer itself.
    QTimer* raw = timer.get();
    raw->setInterval(10);
    QObject::connect(raw, &QTimer::timeout, [raw, match, step] {
      // The active modal widget is the innermost one, so a step waiting for a nested dialog acts
      // on that and not on the dialog beneath it.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || !match(*dialog)) return;
      // Stopped before the step runs, because the step may open a further dialog whose event loop
      // would let this timer fire again and repeat the step.
      raw->stop();
      step(*dialog);
    });
    raw->start();
    timers_.push_back(std::move(timer));
  }
  void WhenNamed(const QString& name, Step step) {
    When([name](QDialog& d) { return d.objectName() == name; }, std::move(step));
  }
  // The print dialog runs as the control's other dialogs do: the installed responder answers it.
  void WhenPrintDialog(Step step) {
    // Installing a step replaces the one before, so a test sets a new one for the next job. Other
    // dialogs that reach this responder are answered with cancel.
    SetModalResponder([step](QDialog& d) {
      if (qobject_cast<QPrintDialog*>(&d) == nullptr) return platform::IDCANCEL;
      step(d);
      // The step has to close the dialog itself. One that returns without accepting it leaves the
      // result at rejected, which counts as cancel.
      return d.result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    });
  }

 private:
  std::vector<std::unique_ptr<QTimer>> timers_;
};

// Looks through the whole tree below the parent. A missing child fails the test but does not stop
// it, and null comes back; Click and TypeInto accept that null and do nothing.
template <typename T>
T* Child(QWidget& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

// A click on a button; check boxes and radio buttons are clicked on their box.
void Click(QWidget& parent, const QString& name) {
  auto* button = Child<QAbstractButton>(parent, name);
  if (button == nullptr) return;
  const bool boxed = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
  // A check box may be wider than its sensitive part, so the click goes 6 pixels in from the left
  // at half height: (6, 10) for a box 20 high. For other buttons the null point makes QTest click
  // the centre.
  QTest::mouseClick(button, Qt::LeftButton, {}, boxed ? QPoint(6, button->height() / 2) : QPoint());
}

void TypeInto(QSpinBox* box, const QString& text) {
  if (box == nullptr) return;
  box->setFocus();
  // The typed digits replace the selected value; without this they would be inserted into the
  // number already there.
  box->selectAll();
  QTest::keyClicks(box, text);
}

// The print dialog writes to the given file: the file name typed into its field, then its accept button.
void PrintToFile(QDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  // A failed assertion leaves just this helper. The dialog is then still unaccepted, and the
  // responder reports cancel to the control.
  ASSERT_NE(name, nullptr);
  name->selectAll();
  QTest::keyClicks(name, path);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The defaults double as the answer for a file that cannot be opened: no pages and an invalid
// size. Tests therefore check the page count before they compare width and height.
struct PdfFacts {
  int pages = 0;
  QSizeF mediaBox;
};

PdfFacts ReadPdf(const QString& path) {
  QFile file(path);
  PdfFacts facts;
  if (!file.open(QIODevice::ReadOnly)) return facts;
  // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset the
  // search.
  const QString bytes = QString::fromLatin1(file.readAll());
  // The character after "Page" must not be an s, which leaves out the "/Type /Pages" nodes of the
  // page tree and counts single pages.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  facts.pages = static_cast<int>(bytes.count(page));
  // Takes the first media box that starts at 0 0, in points: an upright A4 sheet gives about 595
  // by 842. Boxes further on in the file are not looked at.
  static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
  const QRegularExpressionMatch m = box.match(bytes);
  if (m.hasMatch()) facts.mediaBox = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
  return facts;
}

// Extracts text with the pdftotext program, which must be installed; if it cannot start, the
// result is empty. Page 0 means the whole file, while page 4 passes "-f 4 -l 4" to read that page
// alone. The final "-" sends the text to standard output.
QString PdfText(const QString& path, int page = 0) {
  QProcess tool;
  QStringList args;
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  tool.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
  tool.waitForFinished(30000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// In process, so that the print dialog goes to the test's responder as the control's other dialogs do.
class ControlPrinting : public InProcessControlTest {
 protected:
  void SetUp() override {
    // Skipping returns before the base class has set up a control, which is why TearDown below
    // checks for one: googletest calls TearDown after a skipped SetUp too.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    InProcessControlTest::SetUp();
  }
  void TearDown() override {
    if (control) InProcessControlTest::TearDown();
  }
  platform::Variant CallNamed(const char* name, const std::vector<Variant>& args = {}) {
    return CallByName(name, args);
  }
  void Put(int id, const Variant& value) {
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_PROPERTYPUT, {value}, nullptr, nullptr), platform::S_OK) << id;
  }
  void ShowSettingsDialog(bool on) { Put(ocx::kShowPrintSettingDlg, Variant(on)); }
  // A file name not used before (the print dialog would ask before replacing a file).
  QString Temp(const char* name) {
    // Static, so the number goes on rising across the tests of one process and two tests asking
    // for the same name still get different files.
    static int counter = 0;
    return QString::fromStdString(TempPath(std::to_string(++counter) + "-" + name));
  }

  // Steps often capture variables of the test body by reference, while this member lives on until
  // the fixture is destroyed. A step should have run by the time the body ends.
  DialogScript script;
};

TEST_F(ControlPrinting, MethodsAnswerUnderTheirIdentifiers) {
  EXPECT_EQ(IdOf("OnPrintSetup"), 189);
  EXPECT_EQ(IdOf("SetUseDefaultPrintSetup"), 527);
  EXPECT_EQ(IdOf("GetUseDefaultPrintSetup"), 528);
  // The default is off: a job takes its paper from the work form unless the host asks for the
  // printer's setup.
  EXPECT_FALSE(CallNamed("GetUseDefaultPrintSetup").ToBool());
  CallNamed("SetUseDefaultPrintSetup", {Variant(true)});
  EXPECT_TRUE(CallNamed("GetUseDefaultPrintSetup").ToBool());
  CallNamed("SetUseDefaultPrintSetup", {Variant(false)});
  EXPECT_FALSE(CallNamed("GetUseDefaultPrintSetup").ToBool());
}

// A host may call the printing methods before the control's window exists (it is made when the control is
// shown): they have no effect, and no dialog waits for an answer nobody can give.
TEST(ControlPrintingWithoutWindow, PrintingMethodsOfAControlWithoutItsWindowHaveNoEffect) {
  platform::ComPtr<CPellonOCX> control = platform::MakeComObject<CPellonOCX>();
  ASSERT_EQ(control->Frame(), nullptr);
  DialogScript script;
  std::vector<QString> shown;
  // Matches whatever dialog appears and rejects it, so an unexpected one is recorded by its title
  // instead of blocking the test.
  script.When([](QDialog&) { return true; }, [&shown](QDialog& dialog) {
    shown.push_back(dialog.windowTitle());
    dialog.reject();
  });
  for (const char* name : {"OnPrintSetup", "OnPrint", "OnDirectPrint", "OnPrintPreview"}) {
    SCOPED_TRACE(name);
    std::vector<platform::DISPID> ids;
    ASSERT_EQ(control->GetIDsOfNames({name}, &ids), platform::S_OK);
    platform::Variant result;
    EXPECT_EQ(control->Invoke(ids.front(), platform::DISPATCH_METHOD, {}, &result, nullptr), platform::S_OK);
    // Lets a dialog that was merely queued appear, and gives the script's timer a chance to see
    // it.
    QApplication::processEvents();
  }
  // The message reads the first title only when the expectation fails, that is, when the list has
  // one.
  EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
}

TEST_F(ControlPrinting, ThePrinterSetupsPaperServesJobsThatKeepTheDefaultSetup) {
  bool sawSetup = false;
  script.WhenPrintDialog([&](QDialog& dialog) {
    sawSetup = true;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("设置打印机"));
    EXPECT_TRUE(dialog.isModal());
    // Its properties: the page turned to landscape.
    script.When([](QDialog& d) { return d.findChild<QRadioButton*>(QStringLiteral("landscape")) != nullptr; },
                [](QDialog& properties) {
                  Click(properties, QStringLiteral("landscape"));
                  auto* buttons = properties.findChild<QDialogButtonBox*>();
                  ASSERT_NE(buttons, nullptr);
                  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
    // The step for the properties dialog has to be waiting before this click, which opens that
    // dialog on top of the setup.
    Click(dialog, QStringLiteral("properties"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    // A fresh file: the dialog would ask before replacing one left in the home folder.
    PrintToFile(dialog, Temp("setup.pdf"));
  });
  CallNamed("OnPrintSetup");
  ASSERT_TRUE(sawSetup);
  // The editor's own command 57606 opens the same setup.
  bool sawCommand = false;
  script.WhenPrintDialog([&](QDialog& dialog) {
    sawCommand = dialog.windowTitle() == QStringLiteral("设置打印机");
    // Rejecting leaves the setup accepted above in place, and the landscape job below depends on
    // it.
    dialog.reject();
  });
  COFrame* frame = control->Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->GetCommandState(COFrame::kCmdPrintSetup).enabled);
  frame->OnCommand(COFrame::kCmdPrintSetup);
  EXPECT_TRUE(sawCommand);

  // With the default setup in use, the sheet comes from the landscape choice made in OnPrintSetup.
  // Switched off further down, the same document prints on the work form's upright page although
  // that choice still stands.
  CallNamed("SetUseDefaultPrintSetup", {Variant(true)});
  const QString kept = Temp("kept-setup.pdf");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, kept); });
  CallNamed("OnPrint");
  const PdfFacts landscape = ReadPdf(kept);
  ASSERT_EQ(landscape.pages, 1);
  EXPECT_GT(landscape.mediaBox.width(), landscape.mediaBox.height()) << "the setup's landscape sheet";

  CallNamed("SetUseDefaultPrintSetup", {Variant(false)});
  const QString own = Temp("own-paper.pdf");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, own); });
  CallNamed("OnPrint");
  const PdfFacts portrait = ReadPdf(own);
  ASSERT_EQ(portrait.pages, 1);
  EXPECT_LT(portrait.mediaBox.width(), portrait.mediaBox.height()) << "the work form's upright A4";
}

TEST_F(ControlPrinting, TheEditorsOwnPrintItemAsksForTheOptionsAndPrintsLikeThePrintMethod) {
  CallNamed("InsertTextAtTail", {Variant("菜单打印")});
  // The bar is shown first so that its print item can be found among the host window's actions.
  Put(ocx::kShowBar, Variant(true));
  ShowSettingsDialog(true);
  QAction* print = nullptr;
  for (QAction* action : host.findChildren<QAction*>())
    if (action->text() == QStringLiteral("打印(&P)...")) print = action;
  // The item is found by its visible text, mnemonic and dots included, so a changed caption ends
  // the test here.
  ASSERT_NE(print, nullptr);
  ASSERT_TRUE(print->isEnabled());
  bool options = false;
  script.WhenNamed(QStringLiteral("308"), [&](QDialog& params) {
    options = true;
    Click(params, QStringLiteral("1"));
  });
  const QString path = Temp("menu.pdf");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, path); });
  // The checks right after this rely on the trigger returning once both dialogs are answered and
  // the file is written.
  print->trigger();
  EXPECT_TRUE(options);
  EXPECT_TRUE(PdfText(path).contains(QStringLiteral("菜单打印"))) << PdfText(path).toStdString();
}

TEST_F(ControlPrinting, OversizeSpreadsThePageOverAGridOfSheets) {
  CallNamed("InsertTextAtTail", {Variant("左上角的字")});
  ShowSettingsDialog(true);
  script.WhenNamed(QStringLiteral("308"), [&](QDialog& params) {
    EXPECT_EQ(params.windowTitle(), QStringLiteral("打印参数设置"));
    // Registered from within the outer step, because the oversize dialog opens over the parameter
    // dialog when button 3 is clicked below.
    script.WhenNamed(QStringLiteral("360"), [](QDialog& oversize) {
      EXPECT_EQ(oversize.windowTitle(), QStringLiteral("特大页面打印"));
      Click(oversize, QStringLiteral("1347"));
      // Two sheets across make the page 420 mm wide, twice its 210; the height grows in step to
      // 594 mm, which takes two A4 sheets of 297.
      TypeInto(Child<QSpinBox>(oversize, QStringLiteral("1018")), QStringLiteral("2"));
      Click(oversize, QStringLiteral("1"));
    });
    Click(params, QStringLiteral("3"));  // 特大页面打印
  });
  const QString path = Temp("oversize.pdf");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, path); });
  CallNamed("OnPrint");
  // An A4 page at twice its width on A4 sheets: two across and two down.
  const PdfFacts pdf = ReadPdf(path);
  EXPECT_EQ(pdf.pages, 4);
  // The text sits at the page's top left, so it belongs on the first sheet of the grid and must be
  // missing from the fourth, the bottom right one.
  EXPECT_TRUE(PdfText(path, 1).contains(QStringLiteral("左上角"))) << PdfText(path).toStdString();
  EXPECT_FALSE(PdfText(path, 4).contains(QStringLiteral("左上角")));
}

TEST_F(ControlPrinting, TiledPrintingPutsCopiesOfASmallPageOnOneSheet) {
  CallNamed("SetUseDefaultPrintSetup", {Variant(true)});  // the printer's A4 sheet, not the card
  CallNamed("SetPageSize", {Variant(900), Variant(550)});
  // Margins of 5 mm leave 80 by 45 mm of the card for text; the default 20 mm would leave a height
  // of just 15.
  CallNamed("SetPageMargin", {Variant(50), Variant(50), Variant(50), Variant(50)});
  CallNamed("InsertTextAtTail", {Variant("名片")});
  ShowSettingsDialog(true);
  script.WhenNamed(QStringLiteral("308"), [&](QDialog& params) {
    script.WhenNamed(QStringLiteral("373"), [](QDialog& gaps) {
      EXPECT_EQ(gaps.windowTitle(), QStringLiteral("平铺打印设置"));
      // The name 1018 also occurs in the oversize dialog. The search is confined to the dialog
      // passed in, so the two do not clash.
      TypeInto(Child<QSpinBox>(gaps, QStringLiteral("1018")), QStringLiteral("5"));
      TypeInto(Child<QSpinBox>(gaps, QStringLiteral("1019")), QStringLiteral("5"));
      Click(gaps, QStringLiteral("1"));
    });
    Click(params, QStringLiteral("1358"));  // 平铺打印
    // Checked after the tile box is clicked and before the dialog is accepted, since the two modes
    // exclude each other while the choice is being made.
    EXPECT_FALSE(Child<QAbstractButton>(params, QStringLiteral("3"))->isEnabled()) << "no oversize with tiles";
    Click(params, QStringLiteral("1"));
  });
  const QString path = Temp("tiles.pdf");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, path); });
  CallNamed("OnPrint");
  const PdfFacts pdf = ReadPdf(path);
  ASSERT_EQ(pdf.pages, 1);
  // 90 × 55 mm cards with 5 mm gaps on A4: two across, five down.
  EXPECT_EQ(PdfText(path).count(QStringLiteral("名片")), 10);
}

TEST_F(ControlPrinting, ThePreviewShowsTheSheetTheJobWouldPrintOn) {
  struct PreviewCase {
    const char* name;
    bool useDefaultSetup;
    int orientOverride;  // SetPrintPageOrient before the preview, 0 none
    QPageLayout::Orientation shown;
  };
  // The work form is upright A4; the printer's own setup is landscape.
  const ChosenPrinter saved = ModulePrinter();
  // Each row changes one source of the orientation. The value 2 means landscape both for the
  // override and for the printer's own setting.
  const PreviewCase cases[] = {
      {"the work form's upright page", false, 0, QPageLayout::Portrait},
      {"the one-shot landscape override", false, 2, QPageLayout::Landscape},
      {"the printer's own landscape setup", true, 0, QPageLayout::Landscape},
  };
  COFrame* frame = control->Frame();
  ASSERT_NE(frame, nullptr);
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    CallNamed("SetUseDefaultPrintSetup", {Variant(c.useDefaultSetup)});
    // Written straight into the shared printer choice, which spares this test the setup dialog.
    if (c.useDefaultSetup) ModulePrinter().orientation = 2;
    if (c.orientOverride != 0) CallNamed("SetPrintPageOrient", {Variant(static_cast<short>(c.orientOverride))});
    CallNamed("OnPrintPreview");
    QWidget* preview = frame->PreviewWindow();
    ASSERT_NE(preview, nullptr);
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    // Has the preview laid out again, so that the orientation read below is that of the current
    // case.
    pages->updatePreview();
    QApplication::processEvents();
    EXPECT_EQ(pages->orientation(), c.shown);
    frame->ClosePrintPreview();
  }
  CallNamed("SetUseDefaultPrintSetup", {Variant(false)});
  // The printer choice is shared by the whole process; putting it back keeps the landscape setting
  // out of later tests.
  ModulePrinter() = saved;
}

TEST_F(ControlPrinting, MirrorIsOfferedAgainAndACancelledDialogPrintsNothing) {
  ShowSettingsDialog(true);
  script.WhenNamed(QStringLiteral("308"), [](QDialog& params) {
    // The box must start unchecked, because the click that follows toggles it and would otherwise
    // switch mirroring off.
    EXPECT_FALSE(Child<QCheckBox>(params, QStringLiteral("1278"))->isChecked());
    Click(params, QStringLiteral("1278"));  // 反片打印
    Click(params, QStringLiteral("1"));
  });
  const QString ps = Temp("mirror.ps");
  script.WhenPrintDialog([&](QDialog& dialog) { PrintToFile(dialog, ps); });
  CallNamed("OnPrint");
  QFile file(ps);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a .ps name gets PostScript";
  // PostScript files begin with these four characters, so this shows that the format followed the
  // .ps ending and that the file is not a PDF.
  EXPECT_TRUE(file.read(4).startsWith("%!PS"));

  bool offered = false;
  bool printDialog = false;
  // The second job only reads the box and then cancels with Escape, so the state it sees can come
  // only from the first job.
  script.WhenNamed(QStringLiteral("308"), [&](QDialog& params) {
    offered = Child<QCheckBox>(params, QStringLiteral("1278"))->isChecked();
    QTest::keyClick(&params, Qt::Key_Escape);
  });
  // Replaces the responder of the first job. It should not be reached; if it is, it records the
  // fact and rejects the dialog so that the test can go on to fail properly.
  script.WhenPrintDialog([&](QDialog& dialog) {
    printDialog = true;
    dialog.reject();
  });
  CallNamed("OnPrint");
  QApplication::processEvents();
  EXPECT_TRUE(offered) << "mirror printing stays chosen for the next job";
  EXPECT_FALSE(printDialog) << "a cancelled parameter dialog ends the command";
}

}  // namespace
}  // namespace pellon::test
