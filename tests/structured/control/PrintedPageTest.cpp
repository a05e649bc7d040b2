// The print preview's page holds every text the screen shows on that page: plain text, each text element kind,
// each field kind, pictures, tables, rules and the page areas, painted at the printer's resolution and laid
// over the screen's painting of the same page.

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPrintPreviewWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "structured/control/PrintPreview.h"
#include "structured/model/DocPage.h"
#include "structured/model/FieldElement.h"
#include "structured/model/PluginField.h"
#include "tests/structured/control/FrameFixture.h"

namespace structured::test {
namespace {

constexpr int kScreenDpi = 96;
constexpr int kPrinterDpi = 300;
constexpr int kBlock = 4;  // screen pixels per side of a compared block

class PrintedPage : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Editor().SyncDefaultFont();
    Editor().setFocus();
    CPluginField::SetPluginPolicy(true, STRUCTURED_TEST_PLUGIN_DIR);
  }
  void TearDown() override { CPluginField::SetPluginPolicy(false, {}); }

  void Type(const char* text) {
    for (const QChar c : QString::fromUtf8(text)) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(&Editor(), QString(c));
      } else {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(&Editor(), &event);
      }
    }
  }

  // The first page painted as the screen paints it (screen resolution) or as the preview paints it (printer
  // resolution, then brought down to the screen's size).
  QImage Page(bool printing) {
    const int dpi = printing ? kPrinterDpi : kScreenDpi;
    const int width = Body().GetPageWidthPx(false), height = Body().GetPageHeightPx();
    QImage image(width * dpi / kScreenDpi, height * dpi / kScreenDpi, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
      platform::DeviceContext dc(image);
      dc.SetPrinting(printing);
      if (printing) {
        EXPECT_TRUE(Engine().PaintPreviewPage(&dc, 1));
      } else {
        Body().GetPageAt(0)->Paint(&dc, 0, 0);
      }
    }
    return printing ? image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
  }

  // The first page as the print preview window shows it at its actual size, cut out of the window's grey
  // background and brought to the screen page's size.
  QImage PreviewPage() {
    CPreviewHostDlg host(&Editor());
    host.setWindowState(Qt::WindowNoState);
    host.resize(1100, 1400);
    host.show();
    host.SetEngine(&Engine());
    QPrintPreviewWidget* preview = host.GetPreviewFrame()->PreviewWidget();
    preview->setZoomFactor(1.0);
    QCoreApplication::processEvents();
    const QImage shown = preview->grab().toImage();
    QRect page;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == qRgb(255, 255, 255)) page |= QRect(x, y, 1, 1);
      }
    }
    if (page.width() < 300) return {};
    return shown.copy(page).scaled(Body().GetPageWidthPx(false), Body().GetPageHeightPx(), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
  }

  // Blocks that hold dark ink on the screen but no ink near them on the printed page.
  static std::vector<QPoint> MissingInPrint(const QImage& screen, const QImage& print) {
    const int columns = screen.width() / kBlock, rows = screen.height() / kBlock;
    auto inked = [](const QImage& image, int bx, int by, int threshold) {
      for (int y = by * kBlock; y < std::min((by + 1) * kBlock, image.height()); ++y) {
        for (int x = bx * kBlock; x < std::min((bx + 1) * kBlock, image.width()); ++x) {
          if (qGray(image.pixel(x, y)) < threshold) return true;
        }
      }
      return false;
    };
    std::vector<QPoint> missing;
    // The page's outline is the screen's alone: the blocks along the edge are left out.
    for (int by = 2; by < rows - 2; ++by) {
      for (int bx = 2; bx < columns - 2; ++bx) {
        if (!inked(screen, bx, by, 100)) continue;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy) {
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            const int x = bx + dx, y = by + dy;
            found = x >= 0 && y >= 0 && x < columns && y < rows && inked(print, x, y, 200);
          }
        }
        if (!found) missing.emplace_back(bx * kBlock, by * kBlock);
      }
    }
    return missing;
  }

  // The printed page (at the printer's resolution) and the preview window's page hold every inked place of
  // the screen's page.
  void ExpectPrintShowsScreen(const std::string& what) {
    const QImage screen = Page(false);
    const struct {
      const char* name;
      QImage image;
    } outputs[] = {{"print", Page(true)}, {"preview", PreviewPage()}};
    for (const auto& output : outputs) {
      ASSERT_FALSE(output.image.isNull()) << what << ": no " << output.name;
      const std::vector<QPoint> missing = MissingInPrint(screen, output.image);
      EXPECT_TRUE(missing.empty()) << what << ": " << missing.size() << " inked places of the screen are blank in the "
                                   << output.name << ", the first at " << missing.front().x() << ","
                                   << missing.front().y();
    }
  }
};

TEST_F(PrintedPage, EachElementKindPrintsWhatTheScreenShows) {
  struct Case {
    std::string name;
    std::function<void(CEditEngine&)> make;
  };
  const auto field = [](int kind) { return [kind](CEditEngine& engine) { engine.InsertFieldOfKind(kind); }; };
  const auto element = [](int kind) { return [kind](CEditEngine& engine) { engine.InsertTextElement(kind); }; };
  std::vector<Case> cases = {
      {"page-count", field(FET_PAGECOUNT)},
      {"page-number", field(FET_PAGENUMBER)},
      {"date-time", field(FET_DATETIME)},
      {"menses-formula", field(FET_FORMULA_MENSES)},
      {"section-page-number", field(FET_INNER_PAGENUMBER)},
      {"rule", [](CEditEngine& engine) { engine.InsertRuleLine(FET_LINE); }},
      {"picture",
       [](CEditEngine& engine) {
         QImage picture(30, 20, QImage::Format_RGB32);
         picture.fill(Qt::black);
         const std::string path = TempFile("printed-page-picture.bmp");
         picture.save(QString::fromStdString(path), "BMP");
         engine.InsertImageFile(path, true);
       }},
      {"plug-in", [](CEditEngine& engine) { engine.InsertPlugin("TestPlugin.dll", "p"); }},
      {"table",
       [](CEditEngine& engine) {
         engine.InsertTable(3, 2, -1, "t");
         engine.InsertText("36.8");
       }},
  };
  for (int kind = 2; kind <= 10; ++kind) cases.push_back({"text-kind-" + std::to_string(kind), element(kind)});
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Engine().SelectAll();
    Engine().DeleteSelection();
    Type("A体温");
    each.make(Engine());
    Type("B");
    QCoreApplication::processEvents();
    ExpectPrintShowsScreen(each.name);
  }
}

TEST_F(PrintedPage, PlainTextOfBothScriptsPrintsWhatTheScreenShows) {
  Type("Temperature 36.8");
  Engine().OnKeyReturn();
  Type("体温 36.8 度，脉搏 80 次");
  ExpectPrintShowsScreen("plain-text");
}

TEST_F(PrintedPage, ThePageHeaderWithItsNumbersPrintsWhatTheScreenShows) {
  Engine().SetDocMode(DOCMODE_DESIGN);
  Body().GetFixHeader();
  ASSERT_TRUE(Engine().SwitchEditArea(0));
  Type("第");
  Engine().InsertFieldOfKind(FET_PAGENUMBER);
  Type("页 共");
  Engine().InsertFieldOfKind(FET_PAGECOUNT);
  Type("页");
  ASSERT_TRUE(Engine().SwitchEditArea(1));
  Type("content");
  ExpectPrintShowsScreen("page-header");
}

// The painted rows of the page that hold ink, as bands [top, bottom] from the top of the text on.
std::vector<std::pair<int, int>> InkBands(const QImage& page, int left, int right) {
  std::vector<std::pair<int, int>> bands;
  int top = -1;
  for (int y = 8; y < page.height() - 8; ++y) {
    bool ink = false;
    for (int x = left; x < right && !ink; ++x) ink = qGray(page.pixel(x, y)) < 100;
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) {
      bands.emplace_back(top, y - 1);
      top = -1;
    }
  }
  return bands;
}

TEST_F(PrintedPage, AsciiIsDrawnInTheSameFaceAloneAndBeforeChinese) {
  Type("Hello 36.8");
  Engine().OnKeyReturn();
  Type("Hello 36.8中文");
  const QImage page = Page(false);
  const int left = Body().GetLeftMarginPx(false);
  const int asciiWidth = 60;  // inside "Hello 36.8" of either line
  const std::vector<std::pair<int, int>> bands = InkBands(page, left, left + asciiWidth);
  ASSERT_GE(bands.size(), 2u);
  const auto first = bands[bands.size() - 2], second = bands.back();
  ASSERT_EQ(first.second - first.first, second.second - second.first);
  int differing = 0;
  for (int y = 0; y <= first.second - first.first; ++y) {
    for (int x = left; x < left + asciiWidth; ++x) {
      differing += page.pixel(x, first.first + y) != page.pixel(x, second.first + y);
    }
  }
  EXPECT_EQ(differing, 0) << "the same letters are drawn differently when Chinese follows them";
}

}  // namespace
}  // namespace structured::test
