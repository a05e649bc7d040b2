#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FeedbackOverlay.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace platform {
namespace {

using gdi_test::IsInk;
using gdi_test::IsWhite;
using gdi_test::PixelAt;

// A view that paints a white page with a black block and its feedback overlay last.
class SampleView : public QWidget {
 public:
  SampleView() : overlay(this) { resize(100, 80); }
  FeedbackOverlay overlay;
  int dpiSeen = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    DeviceContext dc(*this);
    dpiSeen = dc.GetDeviceCaps(LOGPIXELSY);
    dc.FillSolidRect(0, 0, width(), height(), RGB(255, 255, 255));
    dc.FillSolidRect(50, 0, 50, 80, RGB(0, 0, 0));
    overlay.Paint(*dc.Painter());
  }
};

QImage Snapshot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A dotted black outline mixed by XOR shows through its gaps, which an opaque background draws in white: on
// white paper the gaps turn black, on black the gaps turn white; drawing it again removes it.
TEST(GdiOverlay, DottedXorOutlineShowsOnWhiteAndOnBlack) {
  SampleView view;
  auto outline = [&view] {
    DeviceContext dc(view.overlay);
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(Pen(PS_DOT, 1, RGB(0, 0, 0)));
    dc.SelectObject(Brush::Null());
    dc.Rectangle(10, 10, 90, 70);
  };
  outline();
  const QImage shown = Snapshot(view);
  int darkOnWhite = 0;
  int lightOnBlack = 0;
  for (int x = 12; x < 48; ++x) darkOnWhite += IsInk(shown, x, 10) ? 1 : 0;
  for (int x = 52; x < 88; ++x) lightOnBlack += IsWhite(shown, x, 10) ? 1 : 0;
  EXPECT_GE(darkOnWhite, 12);
  EXPECT_LE(darkOnWhite, 24);
  EXPECT_GE(lightOnBlack, 12);
  outline();
  EXPECT_TRUE(view.overlay.IsEmpty());
  const QImage hidden = Snapshot(view);
  for (int x = 12; x < 48; ++x) EXPECT_TRUE(IsWhite(hidden, x, 10)) << x;
}

TEST(GdiOverlay, InvertedRubberBandTogglesOnAndOff) {
  SampleView view;
  {
    DeviceContext dc(view.overlay);
    dc.SetROP2(R2_NOT);
    dc.SelectObject(Brush::Null());
    dc.Rectangle(20, 10, 80, 60);
  }
  EXPECT_EQ(view.overlay.Count(), 1);
  QImage shown = Snapshot(view);
  EXPECT_EQ(view.dpiSeen, kScreenDpi);
  EXPECT_TRUE(IsInk(shown, 30, 10));    // white under the band turns black
  EXPECT_TRUE(IsWhite(shown, 70, 10));  // black under the band turns white
  EXPECT_TRUE(IsWhite(shown, 30, 30));  // inside the band nothing changes
  EXPECT_TRUE(IsInk(shown, 70, 30));
  {
    DeviceContext dc(view.overlay);
    dc.SetROP2(R2_NOT);
    dc.SelectObject(Brush::Null());
    dc.Rectangle(20, 10, 80, 60);  // the same band again removes it
  }
  EXPECT_TRUE(view.overlay.IsEmpty());
  QImage cleared = Snapshot(view);
  EXPECT_TRUE(IsWhite(cleared, 30, 10));
  EXPECT_TRUE(IsInk(cleared, 70, 10));
}

TEST(GdiOverlay, XorPenAndInvertedBlocks) {
  SampleView view;
  {
    DeviceContext dc(view.overlay);
    dc.SetROP2(R2_XORPEN);
    dc.SelectObject(Pen(PS_SOLID, 1, RGB(255, 255, 255)));
    dc.MoveTo(0, 40);
    dc.LineTo(100, 40);
    dc.PatBlt(10, 60, 20, 10, DSTINVERT);
  }
  QImage shown = Snapshot(view);
  EXPECT_EQ(PixelAt(shown, 20, 40), RGB(0, 0, 0));        // white xor white
  EXPECT_EQ(PixelAt(shown, 70, 40), RGB(255, 255, 255));  // black xor white
  EXPECT_EQ(PixelAt(shown, 15, 65), RGB(0, 0, 0));        // inverted block
  view.overlay.Clear();
  EXPECT_TRUE(IsWhite(Snapshot(view), 15, 65));
}

TEST(GdiOverlay, FocusRectangleDrawnTwiceLeavesNothing) {
  SampleView view;
  {
    DeviceContext dc(view.overlay);
    dc.DrawFocusRect(Rect(5, 5, 40, 30));
  }
  EXPECT_TRUE(IsInk(Snapshot(view), 5, 5));
  {
    DeviceContext dc(view.overlay);
    dc.DrawFocusRect(Rect(5, 5, 40, 30));
  }
  EXPECT_TRUE(view.overlay.IsEmpty());
}

// A view that notes the clip box of its paint events.
class ClipBoxView : public QWidget {
 public:
  ClipBoxView() { resize(100, 80); }
  Rect clipBox;

 protected:
  void paintEvent(QPaintEvent* event) override {
    DeviceContext dc(*this, event->region());
    dc.GetClipBox(&clipBox);
    dc.FillSolidRect(0, 0, width(), height(), RGB(0, 0, 0));
  }
};

TEST(GdiOverlay, WidgetContextClipsToThePaintRegion) {
  ClipBoxView view;
  QImage target(100, 80, QImage::Format_RGB32);
  target.fill(Qt::white);
  view.render(&target, QPoint(), QRegion(10, 20, 30, 40));
  EXPECT_EQ(view.clipBox, Rect(10, 20, 40, 60));
  EXPECT_TRUE(IsInk(target, 10, 20));
  EXPECT_TRUE(IsWhite(target, 45, 20));
}

TEST(GdiRasterOps, InvertingTwiceRestoresAnImage) {
  QImage image = gdi_test::MakeImage(40, 40);
  {
    DeviceContext dc(image);
    dc.FillSolidRect(0, 0, 20, 40, RGB(10, 20, 30));
    dc.InvertRect(Rect(10, 10, 30, 30));
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(245, 235, 225));
    EXPECT_EQ(dc.GetPixel(25, 15), RGB(0, 0, 0));
    dc.InvertRect(Rect(10, 10, 30, 30));
    EXPECT_EQ(dc.GetPixel(15, 15), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(25, 15), RGB(255, 255, 255));
  }
}

TEST(GdiRasterOps, NotPenOnAnImage) {
  QImage image = gdi_test::MakeImage(40, 40);
  {
    DeviceContext dc(image);
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 5);
    dc.LineTo(40, 5);
    dc.MoveTo(0, 5);
    dc.LineTo(20, 5);
  }
  EXPECT_TRUE(IsWhite(image, 10, 5));
  EXPECT_TRUE(IsInk(image, 30, 5));
}

}  // namespace
}  // namespace platform
