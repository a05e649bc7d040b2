// Every object kind of a work form, made through the control's dispatch interface: saved, opened again and
// saved again it gives the same bytes, and its printed page (printed to a file and rasterised) shows what the
// screen's painting of the page shows.

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/drawing/PolyLine.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/model/Dibmap.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Button.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

// Checks a table of object makers in two ways: by comparing the bytes of two saves, and by
// comparing the inked areas of the painted page with those of the printed one. Each maker in
// Kinds() gets the fixture and the control, and puts its object into a freshly started document,
// either by a dispatch id from this enum, by a method name or by direct C++ calls. The round-trip
// test then saves, opens and saves again. The print test feeds ScreenPage() and PrintedPage() to
// MissingInPrint(), first for the document as made and then after reopening it. Starting a new
// document before each maker keeps one kind's objects out of the next kind's result.
enum Dispid : int {
  kOnOpenFile = 11,
  kOnSaveFile = 12,
  kCreateTableFrame = 34,
  kNewTextFrame = 47,
  kNewLine = 48,
  kNewCircle = 49,
  kNewRectangle = 50,
  kNewEllipse = 52,
  kNewImage = 53,
  kInsertTextAtCurCaret = 210,
};

Variant S(const std::string& text) { return Variant(text); }
// The cast picks the Variant's type: a bare int literal would arrive as the wider integer that I4
// makes. Values must fit a short.
Variant I2(int value) { return Variant(static_cast<short>(value)); }
Variant I4(int value) { return Variant(value); }

// A file that can't be opened gives an empty string, just as an empty file does, so callers must
// check for empty before comparing.
std::string Bytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

constexpr int kBlock = 4;

// Blocks that hold dark ink on the screen's page but none near them on the printed page, at the best of the
// small shifts between the two (the printer's sheet may start a pixel or two off).
size_t MissingInPrint(const QImage& screen, const QImage& print, QPoint* first) {
  // Only the area common to both images is compared, and a partial block at the right or bottom is
  // dropped: a width of 794 gives 198 columns.
  const int columns = std::min(screen.width(), print.width()) / kBlock;
  const int rows = std::min(screen.height(), print.height()) / kBlock;
  // Clamping to the image lets callers pass blocks that lie partly or wholly outside it; a block
  // wholly outside counts as blank.
  auto inked = [](const QImage& image, int x0, int y0, int threshold) {
    for (int y = std::max(y0, 0); y < std::min(y0 + kBlock, image.height()); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x0 + kBlock, image.width()); ++x) {
        if (qGray(image.pixel(x, y)) < threshold) return true;
      }
    }
    return false;
  };
  // Starting at the largest value makes the first shift count in full and become the best so far.
  size_t best = SIZE_MAX;
  for (int sy = -8; sy <= 8; sy += 2) {
    for (int sx = -8; sx <= 8; sx += 2) {
      size_t missing = 0;
      QPoint where;
      // Counting stops once this shift can't beat the best one, and after a perfect shift the
      // remaining ones end at once. The outer two blocks, 8 pixels, on each side are left out.
      for (int by = 2; by < rows - 2 && missing < best; ++by) {
        for (int bx = 2; bx < columns - 2 && missing < best; ++bx) {
          const int x = bx * kBlock, y = by * kBlock;
          // The screen needs dark ink, below 100, while print passes at anything below 200, so
          // lines that the rasteriser thins or lightens still match.
          if (!inked(screen, x, y, 100)) continue;
          bool found = false;
          // The block and its eight neighbours are tried. For a screen block at x = 40 with sx =
          // 2, the print is searched from x = 38 to 49.
          for (int dy = -kBlock; dy <= kBlock && !found; dy += kBlock) {
            for (int dx = -kBlock; dx <= kBlock && !found; dx += kBlock) found = inked(print, x + dx + sx, y + dy + sy, 200);
          }
          // The post-increment keeps the position of the first missing block only, in screen
          // pixels.
          if (!found && missing++ == 0) where = QPoint(x, y);
        }
      }
      if (missing < best) {
        best = missing;
        if (first != nullptr) *first = where;
      }
    }
  }
  return best;
}

class ControlObjectKinds : public InProcessControlTest {
 protected:
  std::string Temp(const std::string& name) { return TempPath(name); }

  // The screen's painting of the first page at its own size.
  QImage ScreenPage() {
    // A null bitmap becomes a null image, which the test rejects by its own assertion.
    std::unique_ptr<CDibmap> bitmap = control->WorkForm()->GetPage(0)->RenderToBitmap(control->View(), 100, false, false);
    return bitmap ? bitmap->Image() : QImage();
  }
  // The first page printed to a PDF file, rasterised at the screen's resolution.
  QImage PrintedPage(const std::string& name) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) return {};
    const QString pdf = QString::fromStdString(Temp(name + ".pdf"));
    {
      // The inner scope destroys the printer before the PDF is read, so that the file is complete
      // when the rasteriser opens it.
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      CTableView::PrintRequest request;
      request.toPage = 1;
      EXPECT_GT(control->View()->PrintPages(printer, request), 0);
    }
    const QString stem = QString::fromStdString(Temp(name + "-printed"));
    // With -singlefile the output is exactly the stem plus .png, without a page number, which is
    // the name loaded below. If the tool fails, that load gives a null image.
    QProcess::execute(tool, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                             pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
  }


 public:
  // The makers in Kinds() are outside the class, so they need public ways to the protected
  // helpers.
  Variant CallId(int id, std::vector<Variant> args = {}) { return Call(id, std::move(args)); }
  Variant CallNamed(const std::string& name, std::vector<Variant> args = {}) { return CallByName(name, std::move(args)); }
  std::string TempName(const std::string& name) { return Temp(name); }
  QImage PictureImage() {
    QImage picture(40, 30, QImage::Format_RGB32);
    // Solid black lies below the screen threshold of MissingInPrint(), so the drawn picture counts
    // as ink.
    picture.fill(Qt::black);
    return picture;
  }
};

// The name also goes into the temporary file names, so it must be unique and valid in a file name.
struct Kind {
  std::string name;
  std::function<void(ControlObjectKinds&, CPellonOCX&)> make;
};

// Text passed straight to C++ methods is converted to CP936 first, while text sent through the
// dispatch calls stays UTF-8.
std::vector<Kind> Kinds() {
  return {
      {"text", [](ControlObjectKinds&, CPellonOCX& c) { c.InsertTextAtCurCaret(platform::Utf8ToCp936("体温 36.8 text")); }},
      {"table",
       [](ControlObjectKinds& t, CPellonOCX&) {
         t.CallId(kCreateTableFrame, {I2(2), I2(2), I2(200), I2(80), I4(150), I4(300)});
       }},
      {"rectangle", [](ControlObjectKinds& t, CPellonOCX&) { t.CallId(kNewRectangle, {I4(150), I4(300), I4(600), I4(500)}); }},
      {"ellipse", [](ControlObjectKinds& t, CPellonOCX&) { t.CallId(kNewEllipse, {I4(150), I4(300), I4(600), I4(500)}); }},
      {"circle",
       [](ControlObjectKinds& t, CPellonOCX&) {
         t.CallId(kNewCircle, {I4(500), I4(500), I4(150), I2(0), I2(360), I2(0)});
       }},
      {"line", [](ControlObjectKinds& t, CPellonOCX&) { t.CallId(kNewLine, {I4(150), I4(300), I4(700), I4(450)}); }},
      {"polyline",
       [](ControlObjectKinds&, CPellonOCX& c) {
         auto* line = new CPolyLine(c.Document(), CRect(150, 300, 700, 600), nullptr);
         for (const CPoint& p : {CPoint(150, 300), CPoint(400, 600), CPoint(700, 320)}) line->AddPoint(p, c.View());
         // The bounds are recalculated after the last point and before the page gets the line. The
         // three points span 150 to 700 across and 300 to 600 down, the same as the rectangle
         // given above.
         line->RecalcBounds(c.View());
         c.View()->AddObjToCurPage(line);
       }},
      {"text-frame",
       [](ControlObjectKinds& t, CPellonOCX&) { t.CallId(kNewTextFrame, {I4(150), I4(300), I4(500), I4(120), S("主诉 fever")}); }},
      {"picture",
       [](ControlObjectKinds& t, CPellonOCX&) {
         const std::string path = t.TempName("kinds-picture.bmp");
         // The picture must be on disk before the call below names its path.
         t.PictureImage().save(QString::fromStdString(path), "BMP");
         t.CallId(kNewImage, {I4(150), I4(300), I4(550), I4(600), S(path)});
       }},
      {"round-seal",
       [](ControlObjectKinds&, CPellonOCX& c) {
         auto* seal = new CSeal(c.View(), CRect(150, 300, 540, 690));
         seal->Create(c.View(), platform::Utf8ToCp936("人民医院"), 0);
         c.View()->AddObjToCurPage(seal);
       }},
      {"square-seal",
       [](ControlObjectKinds&, CPellonOCX& c) {
         c.View()->AddObjToCurPage(new CRectSeal(c.Document(), CRect(150, 300, 650, 500), platform::Utf8ToCp936("护理部")));
       }},
      {"button",
       [](ControlObjectKinds&, CPellonOCX& c) { c.View()->AddObjToCurPage(new TButton(c.Document(), 150, 300, 500, 420)); }},
      {"chart",
       [](ControlObjectKinds& t, CPellonOCX&) {
         t.CallNamed("CreateChart", {Variant(15.0), Variant(30.0), S("c1"), S("一|二|10|20|"), I2(2), S("体温"), I2(0), S("")});
       }},
  };
}

TEST_F(ControlObjectKinds, SavedOpenedAndSavedAgainGivesTheSameBytes) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    CallId(65);  // a new file
    kind.make(*this, *control);
    const std::string first = Temp("kinds-" + kind.name + "-1.plq");
    const std::string second = Temp("kinds-" + kind.name + "-2.plq");
    // Counted before saving, as opening the file replaces the page's contents.
    const size_t objects = control->WorkForm()->GetPage(0)->Objects().size();
    ASSERT_TRUE(Call(kOnSaveFile, {S(first)}).ToBool());
    ASSERT_TRUE(Call(kOnOpenFile, {S(first)}).ToBool());
    EXPECT_EQ(control->WorkForm()->GetPage(0)->Objects().size(), objects) << "the reopened page lost an object";
    ASSERT_TRUE(Call(kOnSaveFile, {S(second)}).ToBool());
    const std::string a = Bytes(first), b = Bytes(second);
    // Two unreadable files would both give empty strings and compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    // Ends at the first differing byte, or at the shorter length when one file is a prefix of the
    // other: 100 for sizes 100 and 120.
    size_t at = 0;
    while (at < std::min(a.size(), b.size()) && a[at] == b[at]) ++at;
    EXPECT_TRUE(a == b) << "the second save differs from the first from byte " << at << " of " << a.size();
  }
}

TEST_F(ControlObjectKinds, ThePrintedPageShowsWhatTheScreenShows) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "no PDF rasteriser";
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    CallId(65);
    kind.make(*this, *control);
    // As made, and as opened again from its file.
    for (const bool reopened : {false, true}) {
      SCOPED_TRACE(reopened ? "reopened" : "as made");
      if (reopened) {
        // The unsaved state has been compared by now, so the document can be replaced by its
        // stored form.
        const std::string path = Temp("kinds-print-" + kind.name + ".plq");
        ASSERT_TRUE(Call(kOnSaveFile, {S(path)}).ToBool());
        ASSERT_TRUE(Call(kOnOpenFile, {S(path)}).ToBool());
      }
      control->View()->SelectObj(nullptr, false);
      const QImage screen = ScreenPage();
      // A separate name for the reopened pass keeps it from loading the picture left by the first
      // pass.
      const QImage print = PrintedPage("kinds-" + kind.name + (reopened ? "-reopened" : ""));
      // Null images have no blocks to compare and would give 0 missing, so both are checked first.
      ASSERT_FALSE(screen.isNull());
      ASSERT_FALSE(print.isNull());
      EXPECT_LE(std::abs(screen.width() - print.width()), 2);
      QPoint first;
      const size_t missing = MissingInPrint(screen, print, &first);
      EXPECT_EQ(missing, 0u) << "inked on the screen, blank in print, first at " << first.x() << "," << first.y();
    }
  }
}

}  // namespace
}  // namespace pellon::test
