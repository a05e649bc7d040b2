// Printing the current work form into PDF files: pages, ranges, copies, paper and scale.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sstream>

#include "editor/model/Ansi.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextObj.h"
#include "editor/view/FormulaInputDlg.h"
#include "editor/view/PrinterList.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// Prints a work form into PDF files and checks the sheets by reading those files back. PrintToPdf
// hands a path to one of three readers: ReadPdf counts pages, RenderFirstSheet with InkedColumns
// finds where the ink lies, and PdfContents unpacks the drawing commands. The dialog test queues
// its clicks with OnNextDialog before the call that opens the dialog, since that call returns only
// when the dialog closes. The preview is driven through the frame, while the oversize grid and the
// printer list are checked without a view.
struct PdfFacts {
  int pages = 0;
  QSizeF firstMediaBox;  // points
};

// Searches the raw bytes instead of parsing the file. Latin-1 turns each byte into one character,
// so binary streams pass through harmlessly. A file that cannot be opened gives 0 pages and an
// empty size, which then fails the caller's expectations.
PdfFacts ReadPdf(const std::string& path) {
  QFile file(QString::fromStdString(path));
  PdfFacts facts;
  if (!file.open(QIODevice::ReadOnly)) return facts;
  const QByteArray bytes = file.readAll();
  // The page tree's own node reads /Type /Pages. Asking for one more character that is not an s
  // keeps it out of the count, so three pages count as 3 and not 4.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  facts.pages = static_cast<int>(QString::fromLatin1(bytes).count(page));
  // Only boxes that start at 0 0 match, and the first one in file order is taken, whichever object
  // holds it.
  static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
  const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
  if (m.hasMatch()) facts.firstMediaBox = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
  return facts;
}

class Printing : public ::testing::Test, public test::FrameFixture {
 protected:
  // The counter gives each call a file of its own, so one test can print twice and compare the two
  // results. The printer is a local and is gone before the caller opens the file.
  std::string PrintToPdf(const CTableView::PrintRequest& request, int* printed = nullptr) {
    static int counter = 0;
    const std::string path = platform::TempFolder() + "/print" + std::to_string(++counter) + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    const int sheets = view().PrintPages(printer, request);
    if (printed != nullptr) *printed = sheets;
    return path;
  }
};

TEST_F(Printing, EveryPageOfTheWorkFormBecomesASheet) {
  view().AppendPage();
  view().AppendPage();
  int sheets = 0;
  const PdfFacts pdf = ReadPdf(PrintToPdf({}, &sheets));
  EXPECT_EQ(sheets, 3);
  EXPECT_EQ(pdf.pages, 3);
  // 210 mm / 25.4 × 72 is 595.3 points, and 297 mm gives 841.9. The tolerance of one point allows
  // for sizes rounded to whole points.
  EXPECT_NEAR(pdf.firstMediaBox.width(), 595.3, 1.0) << "A4 in points";
  EXPECT_NEAR(pdf.firstMediaBox.height(), 841.9, 1.0);
  EXPECT_FALSE(view().m_printing);
  EXPECT_EQ(view().m_dpiY, 96) << "the screen resolution comes back";
}

// A printer whose sheets after the first `allowed` new ones cannot be started.
class RefusingPrinter : public QPrinter {
 public:
  explicit RefusingPrinter(int allowed) : QPrinter(QPrinter::HighResolution), allowed_(allowed) {}
  // The first sheet needs no newPage call, so `allowed` counts the sheets after it. With 1, the
  // first call passes 1 > 0 and starts sheet two; the next finds 0 and refuses without reaching
  // QPrinter. The count keeps falling, so later calls are refused too.
  bool newPage() override { return allowed_-- > 0 && QPrinter::newPage(); }

 private:
  int allowed_;
};

TEST_F(Printing, ASheetThatCannotStartFailsTheWholeJob) {
  view().AppendPage();
  view().AppendPage();
  RefusingPrinter printer(1);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(platform::TempFolder() + "/refused.pdf"));
  EXPECT_EQ(view().PrintPages(printer, {}), 0) << "two of three sheets is no printed job";
  EXPECT_FALSE(view().m_printing);
  EXPECT_EQ(view().m_dpiX, 96) << "the screen resolution comes back";
  EXPECT_EQ(view().m_zoom, 100);
}

// The first sheet of a PDF file as an image at the given resolution (null when it cannot be rendered).
QImage RenderFirstSheet(const std::string& pdf, int dpi) {
  // With -singlefile the tool adds only .png to the prefix and no page number, which is why the
  // name read back below is known beforehand.
  const QString prefix = QString::fromStdString(pdf) + QStringLiteral(".sheet");
  QProcess tool;
  tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                          QString::fromStdString(pdf), prefix});
  // waitForFinished is false when the tool could not be started as well as when it runs past 60
  // seconds. Both give a null image, which callers must test before measuring it.
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  QImage image(prefix + QStringLiteral(".png"));
  QFile::remove(prefix + QStringLiteral(".png"));
  return image;
}

// The columns in which a sheet has ink, as fractions of its width.
std::pair<double, double> InkedColumns(const QImage& image) {
  // The bounds start crossed over, so a sheet without ink comes out as {1.0, 0.0}, left beyond
  // right. Greys of 200 and lighter count as paper. The right edge is one past the last inked
  // column, which makes a fully inked row 0.0 to 1.0.
  int left = image.width();
  int right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) >= 200) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {double(left) / image.width(), double(right + 1) / image.width()};
}

TEST_F(Printing, AMirroredPageFillsThePrintedPageTurnedLeftToRight) {
  CTextObj* body = form()->FindTextObjByIndex(0);
  ASSERT_NE(body, nullptr);
  body->AppendText(&view(), Ansi("病历病历病历病历病历病历病历病历"), nullptr, nullptr);
  body->Relayout(&view(), 0, false);
  const QImage plain = RenderFirstSheet(PrintToPdf({}), 50);
  ASSERT_FALSE(plain.isNull());
  const auto [plainLeft, plainRight] = InkedColumns(plain);
  // A blank sheet would give 1.0 here, so this also proves that the text was printed. The line
  // must not fill the sheet evenly either, or turning it round would change nothing to measure.
  ASSERT_LT(plainLeft, 0.5) << "the text starts at the left margin";

  view().m_mirrorPrinting = true;
  const QImage mirrored = RenderFirstSheet(PrintToPdf({}), 50);
  view().m_mirrorPrinting = false;
  ASSERT_FALSE(mirrored.isNull());
  const auto [left, right] = InkedColumns(mirrored);
  // The same text, as far from the right edge as it was from the left, at the page's printed size.
  EXPECT_NEAR(left, 1.0 - plainRight, 0.03);
  // Each edge is compared with the opposite one: ink from 0.15 to 0.60 would run from 0.40 to 0.85
  // once mirrored. At 50 dpi an A4 sheet is about 413 pixels wide, so 0.03 allows some 12 pixels.
  EXPECT_NEAR(right, 1.0 - plainLeft, 0.03);
}

struct CopiesCase {
  int from, to, copies;
  bool collate;
  int sheets;
};

TEST_F(Printing, RangesAndCopiesDecideTheSheets) {
  view().AppendPage();
  view().AppendPage();
  // The form has three pages. An end of 0 means up to the last page, so three copies make 9
  // sheets, collated or not. The reversed range 3..1 still yields 3 sheets, and 5..9, wholly past
  // the end, yields one page per copy, hence 2.
  const CopiesCase cases[] = {
      {1, 0, 3, true, 9}, {1, 0, 3, false, 9}, {2, 3, 1, false, 2}, {3, 1, 1, false, 3}, {5, 9, 2, false, 2},
  };
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " x" << c.copies);
    int sheets = 0;
    CTableView::PrintRequest request;
    request.fromPage = c.from;
    request.toPage = c.to;
    request.copies = c.copies;
    request.collate = c.collate;
    const PdfFacts pdf = ReadPdf(PrintToPdf(request, &sheets));
    EXPECT_EQ(sheets, c.sheets);
    EXPECT_EQ(pdf.pages, c.sheets);
  }
}

TEST_F(Printing, ALandscapeWorkFormPrintsOnALandscapeSheet) {
  form()->m_pageWidth = 2970;
  form()->m_pageHeight = 2100;
  form()->m_pageOrient = 2;
  // The -1 leaves the orientation to the form. The paper size comes back upright, 2100 by 2970,
  // although the form is 2970 by 2100; the turn is carried by the orientation alone.
  const CTableView::PrinterPaper paper = CTableView::PaperOfWorkForm(form(), -1);
  EXPECT_EQ(paper.code, 9);
  EXPECT_EQ(paper.width, 2100);
  EXPECT_EQ(paper.length, 2970);
  EXPECT_EQ(paper.orientation, 2);
  EXPECT_EQ(CTableView::PaperOfWorkForm(form(), 1).orientation, 1) << "the one-shot override wins";
  const PdfFacts pdf = ReadPdf(PrintToPdf({}));
  EXPECT_GT(pdf.firstMediaBox.width(), pdf.firstMediaBox.height());
}

TEST_F(Printing, ThePrintScaleFitsThePageToAPaperOfTheTable) {
  struct ScaleCase {
    int width, height, printScale, scale;
  };
  // A positive print scale is taken as the percentage itself. -1 and 0 fit the page to a paper:
  // 2100 / 2970 is 0.707 and gives 71, 2970 / 2100 is 1.414 and gives 141, both rounded to the
  // nearest. -9 gives plain 100.
  const ScaleCase cases[] = {
      {2100, 2970, -1, 100},  // A4 on A4
      {2970, 4200, -1, 71},   // A3 on A4
      {2100, 2970, 150, 150},
      {2100, 2970, -9, 100},
      {2100, 2970, 0, 141},   // A4 on A3
  };
  for (const ScaleCase& c : cases) {
    form()->m_pageWidth = c.width;
    form()->m_pageHeight = c.height;
    EXPECT_EQ(CTableView::PrintScaleFor(c.printScale, form()), c.scale) << c.printScale;
  }
}

// The page contents of a PDF file, their compressed streams unpacked.
std::string PdfContents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::string contents;
  // The word endstream contains stream as well, so a hit with "end" just before it is passed over.
  // The `continue` still runs the loop's own search, which starts 6 bytes on, and so the loop
  // moves forward each time.
  for (qsizetype at = bytes.indexOf("stream"); at >= 0; at = bytes.indexOf("stream", at + 6)) {
    if (at >= 3 && bytes.mid(at - 3, 3) == "end") continue;
    qsizetype begin = at + 6;
    while (begin < bytes.size() && (bytes[begin] == '\r' || bytes[begin] == '\n')) ++begin;
    const qsizetype end = bytes.indexOf("endstream", begin);
    if (end < 0) break;
    const QByteArray packed = bytes.mid(begin, end - begin);
    // qUncompress expects the unpacked size as four bytes, highest first, ahead of the zlib data.
    // PDF streams carry no such prefix, so an estimate of 16 MB is put there: 1 << 24 gives the
    // bytes 1, 0, 0, 0.
    QByteArray sized(4, '\0');
    const quint32 room = 1u << 24;
    sized[0] = char(room >> 24); sized[1] = char(room >> 16); sized[2] = char(room >> 8); sized[3] = char(room);
    const QByteArray unpacked = qUncompress(sized + packed);
    // A stream that is not zlib data unpacks to nothing and is kept as it stands. The line break
    // added after each stream keeps the last word of one from joining the first of the next.
    contents += unpacked.isEmpty() ? packed.toStdString() : unpacked.toStdString();
    contents += "\n";
  }
  return contents;
}

// Runs `step` on the modal dialog that opens next, once the event loop has shown it.
void OnNextDialog(std::function<void(QDialog&)> step) {
  // The timer fires in the event loop that the modal dialog runs, so this must be called before
  // the code that opens the dialog. The step has to close the dialog, or the opening call never
  // returns. A step may call this again for a dialog opened from its own.
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no dialog came up";
      return;
    }
    step(*dialog);
  });
}

// Finds a control by its object name, which for most controls here is a number in text form.
// EXPECT is used because googletest's ASSERT macros cannot stand in a function that returns a
// value; a missing control is reported and null returned.
template <typename T>
T* Box(QDialog& dialog, const char* name) {
  T* box = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(box, nullptr) << name;
  return box;
}

// A click on a check box's square, as a person aims at it.
void Tick(QCheckBox* box) {
  // mouseClick aims at the widget's centre by default, which on a wide box can miss both the
  // square and its label and change nothing.
  if (box != nullptr) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The whole caption must match, and the first button that has it is taken.
QPushButton* Button(QDialog& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

// The print parameter dialog worked with keys and clicks: the scale typed in, a paper to fit, the options
// kept for the next job, tiled printing with its gaps, oversize printing over sheets, and 取消.
TEST_F(Printing, TheParameterDialogsSetWhatTheJobPrints) {
  // The five jobs share one view, and each dialog opens on the options the job before it left. The
  // steps therefore depend on their order: mirroring, switched on in the first, is still expected
  // at the very end.
  CTableView& v = view();
  form()->m_pageWidth = 2970;
  form()->m_pageHeight = 4200;  // A3
  OnNextDialog([](QDialog& dialog) {
    QSpinBox* scale = Box<QSpinBox>(dialog, "1018");
    scale->setFocus();
    scale->selectAll();
    QTest::keyClicks(scale, QStringLiteral("150"));
    Tick(Box<QCheckBox>(dialog, "1278"));  // 反片打印
    Tick(Box<QCheckBox>(dialog, "1284"));  // 单色打印
    // Return in the scale box accepts the dialog, which lets PreparePrinting below return true.
    QTest::keyClick(scale, Qt::Key_Return);
  });
  ASSERT_TRUE(v.PreparePrinting(100, true, {}));
  EXPECT_EQ(v.m_printScale, 150);
  EXPECT_TRUE(v.m_mirrorPrinting);
  EXPECT_TRUE(v.m_monochromePrinting);
  EXPECT_FALSE(v.m_printBackgrounds);

  // The next job offers them again; a paper chosen in the list fits the A3 page to A4.
  OnNextDialog([](QDialog& dialog) {
    EXPECT_TRUE(Box<QCheckBox>(dialog, "1278")->isChecked());
    EXPECT_TRUE(Box<QCheckBox>(dialog, "1284")->isChecked());
    QComboBox* paper = Box<QComboBox>(dialog, "1335");
    paper->setFocus();
    QTest::keyClick(paper, Qt::Key_Down);  // A3
    QTest::keyClick(paper, Qt::Key_Down);  // A4
    // No step clicked this button: choosing a paper has to switch the dialog to fitting by itself.
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("FitMode"))->isChecked());
    QTest::mouseClick(Button(dialog, QStringLiteral("确定")), Qt::LeftButton);
  });
  ASSERT_TRUE(v.PreparePrinting(100, true, {}));
  // A4 width over A3 width is 2100 / 2970, or 0.707, which replaces the 150 typed for the first
  // job.
  EXPECT_EQ(v.m_printScale, 71);

  // Tiled printing asks its gaps at once and shuts the oversize button.
  OnNextDialog([](QDialog& dialog) {
    QPushButton* oversize = Button(dialog, QStringLiteral("特大页面打印"));
    // Queued before the tick on 1358 because that tick is what opens the gaps dialog. The outer
    // step goes on to check the oversize button after the gaps have been accepted.
    OnNextDialog([](QDialog& gaps) {
      QSpinBox* across = Box<QSpinBox>(gaps, "1018");
      across->setFocus();
      across->selectAll();
      QTest::keyClicks(across, QStringLiteral("5"));
      QSpinBox* down = Box<QSpinBox>(gaps, "1019");
      down->setFocus();
      down->selectAll();
      QTest::keyClicks(down, QStringLiteral("7"));
      Tick(Box<QCheckBox>(gaps, "1359"));  // no gap marks
      QTest::mouseClick(Button(gaps, QStringLiteral("确定")), Qt::LeftButton);
    });
    Tick(Box<QCheckBox>(dialog, "1358"));  // 平铺打印
    EXPECT_FALSE(oversize->isEnabled());
    QTest::mouseClick(Button(dialog, QStringLiteral("确定")), Qt::LeftButton);
  });
  ASSERT_TRUE(v.PreparePrinting(100, true, {}));
  EXPECT_TRUE(v.m_tiledPrinting);
  EXPECT_EQ(v.m_tileGapX, 5);
  EXPECT_EQ(v.m_tileGapY, 7);
  EXPECT_FALSE(v.m_cropMarks);

  // Oversize: the page spread across two sheets.
  OnNextDialog([](QDialog& dialog) {
    // This has to come first, since tiled printing keeps the oversize button disabled and a
    // disabled button ignores the click below.
    Tick(Box<QCheckBox>(dialog, "1358"));  // tiled printing off again
    OnNextDialog([](QDialog& oversize) {
      QSpinBox* across = Box<QSpinBox>(oversize, "1018");
      EXPECT_TRUE(Box<QRadioButton>(oversize, "1333")->isChecked()) << "the dialog opens on a given scale";
      // Typing the number of sheets across chooses that way.
      across->selectAll();
      QTest::keyClicks(across, QStringLiteral("2"));
      QTest::mouseClick(Button(oversize, QStringLiteral("确定")), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dialog, QStringLiteral("特大页面打印")), Qt::LeftButton);
  });
  ASSERT_TRUE(v.PreparePrinting(100, true, {}));
  EXPECT_FALSE(v.m_tiledPrinting);
  EXPECT_TRUE(v.m_oversizePrint);
  // Mode 0 lays the page out by the number of sheets across, as in the grid cases further down. It
  // was chosen by typing in the box, not by clicking its radio button.
  EXPECT_EQ(v.m_oversizeMode, 0);
  EXPECT_EQ(v.m_sheetCols, 2);

  // 取消: nothing is printed; the options stay as they were.
  OnNextDialog([](QDialog& dialog) {
    Tick(Box<QCheckBox>(dialog, "1278"));
    QTest::mouseClick(Button(dialog, QStringLiteral("取消")), Qt::LeftButton);
  });
  EXPECT_FALSE(v.PreparePrinting(100, true, {}));
  // The tick had cleared mirroring in the dialog, but the view takes over the dialog's values only
  // when it is accepted.
  EXPECT_TRUE(v.m_mirrorPrinting);
}

TEST_F(Printing, TheFormulaWindowsCellIsOutlinedInRedOnTheSheet) {
  platform::ScriptedMessageResponder messages;
  CTableFrame* table = view().InsertTableFrame(2, 2, 80, 300);
  ASSERT_NE(table, nullptr);
  const CTableView::PrintRequest request;
  const std::string without = PdfContents(PrintToPdf(request));
  // Cell (1, 1) is made current before the command is sent, because it is the cell whose outline
  // is measured below.
  view().SelectObj(table, false);
  table->SetActive(&view(), true);
  table->SetCurCell(&view(), table->GetCell(1, 1));
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdFormulaInput, 0);
  ASSERT_NE(view().GetAuxWnd(), nullptr);
  const std::string with = PdfContents(PrintToPdf(request));
  ASSERT_FALSE(with.empty());
  // A red stroke colour is set for the outline, and only with the window open.
  EXPECT_EQ(without.find("1 0 0 SCN"), std::string::npos);
  EXPECT_NE(with.find("1 0 0 SCN"), std::string::npos);
  // Its path starts at the cell's top-left corner on the sheet (1200 dots per inch) and ends at the opposite one.
  CTableCell* cell = table->GetCell(1, 1);
  // The cell's rectangle is relative to its parent, so the offset of each owner is added on the
  // way up. The walk stops before the page, whose corner is the origin of the sheet.
  CRect r = cell->GetBoundRect();
  for (CBasicObj* owner = cell->GetParent(); owner != nullptr && owner != view().GetCurPage(); owner = owner->GetParent())
    r.OffsetRect(owner->GetRect().left, owner->GetRect().top);
  std::istringstream path(with.substr(with.find("1 0 0 SCN")));
  std::string word;
  std::vector<double> numbers;
  // Reads as far as h, the PDF operator that closes a path. A word counts as a number only if
  // strtod uses all of it, so operators in between drop out and only the operands are collected,
  // in order.
  while (path >> word && word != "h") {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() && *end == '\0') numbers.push_back(value);
  }
  ASSERT_GE(numbers.size(), 12u);
  // After the colour (3) and the pen (width, cap, mitre, join: 4): the corners.
  EXPECT_NEAR(numbers[7], r.left * 1200.0 / 254, 2);
  EXPECT_NEAR(numbers[8], r.top * 1200.0 / 254, 2);
  // The path goes round the rectangle, so the third corner lies opposite the first. Coordinates
  // are tenths of a millimetre, 254 to the inch: a cell edge at 508 lies at 2400 dots.
  EXPECT_NEAR(numbers[11], r.right * 1200.0 / 254, 2);
  EXPECT_NEAR(numbers[12], r.bottom * 1200.0 / 254, 2);
  frame.View().DestroyAuxWnd();
  EXPECT_EQ(PdfContents(PrintToPdf(request)).find("1 0 0 SCN"), std::string::npos) << "closed: no outline";
}

TEST_F(Printing, TheWindowShowsNoPagesWhileAPrintPassHasTheView) {
  CTablePage* page = view().GetCurPage();
  ASSERT_NE(page, nullptr);
  const QPoint middle = WindowPoint(page, CPoint(form()->m_pageWidth / 2, form()->m_pageHeight / 2));
  ASSERT_TRUE(port()->rect().contains(middle));
  EXPECT_EQ(port()->grab().toImage().pixelColor(middle), QColor(Qt::white)) << "the paper";
  // Set by hand in place of a real print pass. Each grab paints the window afresh and so shows the
  // flag as it is at that moment; it is cleared again before the last grab, which must show paper.
  view().m_printing = true;
  const QImage during = port()->grab().toImage();
  view().m_printing = false;
  EXPECT_EQ(during.pixelColor(middle), QColor(128, 128, 128)) << "only the grey around the pages";
  EXPECT_EQ(port()->grab().toImage().pixelColor(middle), QColor(Qt::white));
}

TEST_F(Printing, ThePreviewShowsThePagesInAWindowOfItsOwnAndResetsTheOptions) {
  view().AppendPage();
  view().m_mirrorPrinting = true;
  view().m_printScale = 80;
  frame.OpenPrintPreview();
  QWidget* preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->windowTitle(), QStringLiteral("预览窗口"));
  EXPECT_FALSE(frame.isVisible()) << "the frame hides behind its preview";
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pages, nullptr);
  // Builds the preview pages now, so that the count does not hang on when the event loop gets
  // round to it.
  pages->updatePreview();
  EXPECT_EQ(pages->pageCount(), 2);
  frame.OpenPrintPreview();
  EXPECT_EQ(frame.PreviewWindow(), preview) << "a second preview only brings the first forward";
  frame.ClosePrintPreview();
  EXPECT_EQ(frame.PreviewWindow(), nullptr);
  EXPECT_TRUE(frame.isVisible());
  // Both options were given other values before the preview opened, so these checks show that
  // closing it puts back the defaults.
  EXPECT_FALSE(view().m_mirrorPrinting);
  EXPECT_EQ(view().m_printScale, 100);
}

TEST_F(Printing, PageUpAndPageDownInThePreviewTurnWholePages) {
  view().AppendPage();
  view().AppendPage();
  frame.OpenPrintPreview();
  QWidget* preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(pages, nullptr);
  pages->updatePreview();
  QApplication::processEvents();
  ASSERT_EQ(pages->pageCount(), 3);
  pages->setCurrentPage(1);
  // The keys reach whatever has the focus in the preview window: the page view, as a person finds it.
  auto press = [&](Qt::Key key) {
    // Without an active window Qt reports no focus widget, and the focus could also lie outside
    // the preview. The page view gets the key in both cases.
    QWidget* target = QApplication::focusWidget() != nullptr && preview->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : pages;
    QTest::keyClick(target, key);
    QApplication::processEvents();
    return pages->currentPage();
  };
  // Each step goes on from the page the last one reached. The repeated keys check both ends: Page
  // Down stays on 3 and Page Up stays on 1.
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 3},
                                           {Qt::Key_PageUp, 2},   {Qt::Key_PageUp, 1},   {Qt::Key_PageUp, 1}};
  for (const auto& [key, page] : steps) EXPECT_EQ(press(key), page) << (key == Qt::Key_PageUp ? "up" : "down");
  frame.ClosePrintPreview();
}

TEST(OversizeGrid, TheSheetsFollowFromTheModeAndTheBasis) {
  struct GridCase {
    const char* name;
    int mode;
    bool byPaper;
    int scale, rows, cols;
    CTableView::OversizeGrid grid;
  };
  // An A4 page (2100 × 2970) on sheets printing 2000 × 2800 pixels at 254 dpi (200 × 280 mm).
  const CSize sheet(2000, 2800);
  const CSize page(2100, 2970);
  // At 254 dpi one pixel is a tenth of a millimetre, the page's own unit. Two sheets across give
  // 4000 / 2100, so 190 percent; the page is then 5643 high and needs three rows of 2800. Three
  // down give 8400 / 2970, so 283 percent; the 5943 width takes three columns, and the rows stay
  // at the three asked for.
  const GridCase cases[] = {
      {"two across on the paper: the page is two sheets wide", 0, true, 100, 0, 2, {190, 3, 2}},
      {"three down on the paper", 1, true, 100, 3, 0, {283, 3, 3}},
      {"two across on the screen page: twice the size", 0, false, 200, 0, 2, {200, 3, 3}},
      {"at a given scale", 2, true, 150, 0, 0, {150, 2, 2}},
      {"full size still takes two sheets down", 2, true, 100, 0, 0, {100, 2, 2}},
  };
  // In the other cases the sheets follow from the scale, and a part sheet counts as a whole one.
  // At 200 percent 4200 × 5940 takes 3 by 3, at 150 percent 3150 × 4455 takes 2 by 2, and at 100
  // percent the page is just over one sheet each way.
  for (const GridCase& c : cases) {
    const CTableView::OversizeGrid grid =
        CTableView::LayOutOversize(c.mode, c.byPaper, c.scale, c.rows, c.cols, sheet, 254, 254, page);
    EXPECT_EQ(grid.scale, c.grid.scale) << c.name;
    EXPECT_EQ(grid.rows, c.grid.rows) << c.name;
    EXPECT_EQ(grid.cols, c.grid.cols) << c.name;
  }
}

// ---- the printer list ----

CPrinterList TwoPrinters() {
  return CPrinterList({{"Ward Laser", "ward", "", "lp0"}, {"Office", "", "", "lp1"}});
}

TEST(PrinterList, NamesArePickedExactlyAndJoinedWithCommas) {
  const CPrinterList list = TwoPrinters();
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.JoinedNames(), "Ward Laser,Office");
  EXPECT_EQ(list.FindPrinter("Office"), 1);
  EXPECT_EQ(list.FindPrinter("office"), -1) << "letter case matters";
  // Indexes one past the end and below zero give the text "Error" instead of failing.
  EXPECT_EQ(list.GetName(2), "Error");
  EXPECT_EQ(list.GetPort(-1), "Error");
  EXPECT_EQ(CPrinterList(std::vector<CPrinterList::Printer>{}).JoinedNames(), "");
}

TEST(PrinterList, AnUnknownNameIsRefusedWithAMessage) {
  platform::ScriptedMessageResponder messages;
  const CPrinterList list = TwoPrinters();
  ChosenPrinter printer;
  // A refused name leaves the printer unchosen and puts up one message with the name in it.
  // Matching is exact, as in FindPrinter.
  EXPECT_FALSE(SelectPrinterByName(list, printer, "Lab"));
  EXPECT_FALSE(printer.chosen);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("错误:不存在名称为 Lab 的打印机!"));
  EXPECT_TRUE(SelectPrinterByName(list, printer, "Office"));
  EXPECT_EQ(printer.device, "Office");
  EXPECT_EQ(printer.driver, "winspool");
  EXPECT_EQ(printer.port, "lp1");
}

TEST(PrinterList, TheChosenPrinterIsRememberedAndRestored) {
  platform::ScriptedMessageResponder messages;
  const CPrinterList list = TwoPrinters();
  ChosenPrinter none;
  // Leaving out key and value removes the whole section. Without that, a name saved by an earlier
  // run could be read below, and the default "-" would not show that nothing was written.
  platform::ApplicationProfile().WriteProfileString("PrinterConfig", std::nullopt, std::nullopt);
  EXPECT_FALSE(SavePrinter(none)) << "nothing chosen, nothing written";
  EXPECT_EQ(platform::ApplicationProfile().GetProfileString("PrinterConfig", "PrinterName", "-"), "-");

  ChosenPrinter chosen;
  ASSERT_TRUE(SelectPrinterByName(list, chosen, "Ward Laser"));
  ASSERT_TRUE(SetPrinterOrientation(chosen, 2));
  // An orientation of 3 is refused and leaves the 2 set before it in place, as the restored
  // printer shows.
  EXPECT_FALSE(SetPrinterOrientation(chosen, 3));
  ASSERT_TRUE(SavePrinter(chosen));
  ChosenPrinter restored;
  ASSERT_TRUE(RestorePrinter(list, restored));
  EXPECT_EQ(restored.device, "Ward Laser");
  EXPECT_EQ(restored.port, "lp0");
  EXPECT_EQ(restored.orientation, 2);
  EXPECT_TRUE(messages.Messages().empty());

  ChosenPrinter elsewhere;
  // The saved name is looked up in the list passed in. With "Ward Laser" missing from it, nothing
  // is chosen, not even the one printer there is, and a single warning appears.
  EXPECT_FALSE(RestorePrinter(CPrinterList({{"Other", "", "", "lp9"}}), elsewhere)) << "the saved printer is gone";
  EXPECT_FALSE(elsewhere.chosen);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Last().text.startsWith(QStringLiteral("Warning : Unable to re-select")));
}

}  // namespace
}  // namespace pellon
