/*
 * Compares a scroll bar that keeps its painted image with a plain QScrollBar, pixel by pixel.
 * BarPair holds one of each in like windows; a test changes both through Both() and compares them
 * with ExpectSame(). RenderCount() tells how the kept bar came by its picture: it must stand still
 * when nothing changed and grow when the bar changed or may not be kept, as while pressed, under a
 * style sheet or when partly transparent. The tests need a QApplication, since they show real
 * windows and process events.
 */
#include "platform/win/CachedScrollBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace platform {
namespace {

// The bar's offset inside its window; tests that look at single pixels add it to reach the bar.
constexpr int kLeft = 37;
constexpr int kTop = 11;

// A kept bar beside a plain one, each alone in a window of the same size with a background of its own colour
// (so that anything the bar left unpainted would show), set up alike.
struct BarPair {
  explicit BarPair(Qt::Orientation orientation, QSize size, QColor background = QColor(200, 40, 40)) {
    for (QWidget* window : {&keptWindow, &plainWindow}) {
      QPalette colours = window->palette();
      colours.setColor(QPalette::Window, background);
      window->setPalette(colours);
      window->setAutoFillBackground(true);
      auto* layout = new QHBoxLayout(window);
      // The bar away from the window's corner, as a frame's bars stand in their window.
      layout->setContentsMargins(kLeft, kTop, 5, 3);
    }
    // Each bar belongs to its window as a Qt child, so it goes with the pair and must not be
    // deleted by hand.
    kept = new CachedScrollBar(orientation, &keptWindow);
    plain = new QScrollBar(orientation, &plainWindow);
    keptWindow.layout()->addWidget(kept);
    plainWindow.layout()->addWidget(plain);
    // Away from the pointer (which the offscreen screen keeps at its corner): nothing is hovered.
    int left = 100;
    for (QWidget* window : {&keptWindow, &plainWindow}) {
      window->resize(size + QSize(kLeft + 5, kTop + 3));
      window->move(left, 100);
      window->show();
      // Keeps the windows apart: each is 42 wider than the bar and the step is 50, so bars 14 wide
      // give windows 56 wide at 100 and 164, with 8 pixels between them.
      left += size.width() + 50;
    }
    QApplication::processEvents();
  }
  // The same change goes to both bars, and the events it causes (layout, style, repaint) are
  // handled before the next comparison, so neither is compared halfway.
  void Both(const std::function<void(QScrollBar*)>& change) {
    change(kept);
    change(plain);
    QApplication::processEvents();
  }
  // Both windows as they paint now: the window's own repaint, then grabbed.
  void ExpectSame(const char* what) {
    SCOPED_TRACE(what);
    // repaint() paints at once, and grab() below paints the window again into an image, so one
    // call of ExpectSame() asks the bar to paint more than once. That is why a directly painted
    // bar raises RenderCount() within a single call.
    keptWindow.repaint();
    plainWindow.repaint();
    const QImage a = keptWindow.grab().toImage();
    const QImage b = plainWindow.grab().toImage();
    // A failed ASSERT here leaves only this method; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
  }
  QWidget keptWindow;
  QWidget plainWindow;
  CachedScrollBar* kept = nullptr;
  QScrollBar* plain = nullptr;
};

void SetRange(QScrollBar* bar, int maximum, int page, int value) {
  // The range comes before the value, because a QScrollBar clamps its value to the range it has at
  // that moment: 3500 set on a new bar with a maximum of 99 would become 99.
  bar->setRange(0, maximum);
  bar->setPageStep(page);
  // Never below 1: a page of 5 would otherwise give a step of 0.
  bar->setSingleStep(std::max(1, page / 10));
  bar->setValue(value);
}

TEST(CachedScrollBar, PaintsWhatAPlainBarPaintsInEveryState) {
  struct Case {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int maximum, page, value;
    // Only the last row sets this; the others leave it out and get an enabled bar.
    bool enabled = true;
  };
  const Case cases[] = {
      {"tall, at the top", Qt::Vertical, {14, 784}, 7000, 760, 0},
      {"tall, in the middle", Qt::Vertical, {14, 784}, 7000, 760, 3500},
      {"tall, at the end", Qt::Vertical, {14, 784}, 7000, 760, 7000},
      {"tall, long record", Qt::Vertical, {14, 784}, 300000, 760, 150000},
      {"no range", Qt::Vertical, {14, 300}, 0, 760, 0},
      {"wide", Qt::Horizontal, {634, 14}, 200, 960, 100},
      {"wide, no range", Qt::Horizontal, {634, 14}, 0, 960, 0},
      {"disabled", Qt::Vertical, {16, 400}, 1000, 100, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarPair pair(c.orientation, c.size);
    pair.Both([&](QScrollBar* bar) {
      SetRange(bar, c.maximum, c.page, c.value);
      bar->setEnabled(c.enabled);
    });
    pair.ExpectSame("first paint");
    const int renders = pair.kept->RenderCount();
    // Only a lower bound, since showing the window may already have painted the bar. What counts
    // is that the second comparison adds nothing.
    EXPECT_GE(renders, 1);
    pair.ExpectSame("painted again");
    // Nothing changed: the second window paint and grab copied what was kept.
    EXPECT_EQ(pair.kept->RenderCount(), renders);
  }
}

TEST(CachedScrollBar, TheHandleAtEveryPlaceAlongATallBar) {
  // A tall bar is kept in bands of rows: the handle's ends fall on every row of a band and across its edges.
  BarPair pair(Qt::Vertical, {14, 784});
  pair.Both([](QScrollBar* bar) { SetRange(bar, 7000, 760, 0); });
  // A step of 37 in 7000 moves the handle by at most about 4 of the bar's 784 pixels, so the 190
  // values bring its ends to many different rows.
  for (int value = 0; value <= 7000; value += 37) {
    pair.Both([&](QScrollBar* bar) { bar->setValue(value); });
    pair.ExpectSame(std::to_string(value).c_str());
    // One wrong place is enough; otherwise the same fault could be reported for every later value.
    if (HasFailure()) break;
  }
}

TEST(CachedScrollBar, ShowsEachChangeAtTheNextPaint) {
  BarPair pair(Qt::Vertical, {14, 784});
  pair.Both([](QScrollBar* bar) { SetRange(bar, 7000, 760, 0); });
  pair.ExpectSame("start");
  const QImage before = pair.keptWindow.grab().toImage();
  struct Change {
    const char* name;
    std::function<void(QScrollBar*)> apply;
  };
  // The changes add up: each works on the bar as the earlier ones left it. The page step of 60000,
  // for example, fits the maximum of 300000 set just before, and "enabled again" needs the row
  // before it to be a change at all.
  const Change changes[] = {
      {"value", [](QScrollBar* bar) { bar->setValue(2000); }},
      {"range", [](QScrollBar* bar) { bar->setMaximum(300000); }},
      {"page step", [](QScrollBar* bar) { bar->setPageStep(60000); }},
      {"value at the end", [](QScrollBar* bar) { bar->setValue(bar->maximum()); }},
      {"size", [](QScrollBar* bar) { bar->window()->resize(14, 500); }},
      {"palette", [](QScrollBar* bar) {
         QPalette colours = bar->palette();
         colours.setColor(QPalette::Button, QColor(90, 160, 90));
         bar->setPalette(colours);
       }},
      {"disabled", [](QScrollBar* bar) { bar->setEnabled(false); }},
      {"enabled again", [](QScrollBar* bar) { bar->setEnabled(true); }},
      {"right to left", [](QScrollBar* bar) { bar->setLayoutDirection(Qt::RightToLeft); }},
      {"inverted", [](QScrollBar* bar) { bar->setInvertedAppearance(true); }},
  };
  for (const Change& change : changes) {
    const int renders = pair.kept->RenderCount();
    pair.Both(change.apply);
    pair.ExpectSame(change.name);
    // Equal pictures alone would not show that the kept image was made anew for this change; the
    // count does.
    EXPECT_GT(pair.kept->RenderCount(), renders) << change.name;
  }
  EXPECT_FALSE(pair.keptWindow.grab().toImage() == before);
}

TEST(CachedScrollBar, PaintsDirectlyWhilePressedAndKeepsAgainAfterTheRelease) {
  BarPair pair(Qt::Vertical, {14, 784});
  pair.Both([](QScrollBar* bar) { SetRange(bar, 7000, 760, 3000); });
  pair.ExpectSame("idle");
  // A press on the handle shows it sunken; the handle follows a drag.
  QStyleOptionSlider option;
  // QScrollBar's own initStyleOption() is protected, so the option is filled by hand. Its numbers
  // must match those given to SetRange() above, or the style would place the handle elsewhere and
  // the press would miss it.
  option.initFrom(pair.plain);
  option.orientation = Qt::Vertical;
  option.minimum = 0;
  option.maximum = 7000;
  option.pageStep = 760;
  option.sliderPosition = option.sliderValue = 3000;
  const QRect handle =
      pair.plain->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, pair.plain);
  ASSERT_TRUE(handle.isValid());
  const QPoint at = handle.center();
  // The buttons are those held after the event: the left one for a press, none for a release. Both
  // bars have the same size and state, so one point hits the handle in each.
  const auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    for (QScrollBar* bar : {static_cast<QScrollBar*>(pair.kept), pair.plain}) {
      QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(bar, &event);
    }
  };
  mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  QApplication::processEvents();
  // Makes sure that the press hit the handle; on the groove the slider would not be down and the
  // rest would test nothing.
  ASSERT_TRUE(pair.kept->isSliderDown());
  const QImage pressed = pair.keptWindow.grab().toImage();
  pair.ExpectSame("pressed");
  const int renders = pair.kept->RenderCount();
  pair.ExpectSame("still pressed");
  EXPECT_GT(pair.kept->RenderCount(), renders);  // painted directly while pressed
  mouse(QEvent::MouseButtonRelease, Qt::NoButton);
  QApplication::processEvents();
  pair.ExpectSame("released");
  // The pressed picture must not outlive the release.
  EXPECT_FALSE(pair.keptWindow.grab().toImage() == pressed);
  // Events sent straight to the bar do not move the pointer. The check rules out hovering as a
  // reason for a change in the count below.
  ASSERT_FALSE(pair.kept->underMouse());
  const int afterRelease = pair.kept->RenderCount();
  pair.ExpectSame("released, painted again");
  EXPECT_EQ(pair.kept->RenderCount(), afterRelease);
}

TEST(CachedScrollBar, UnderAStyleSheetPaintsDirectly) {
  BarPair pair(Qt::Vertical, {14, 400});
  for (QWidget* window : {&pair.keptWindow, &pair.plainWindow}) {
    window->setStyleSheet(
        QStringLiteral("QScrollBar { background: #3060a0; } QScrollBar::handle { background: #e0c020; }"));
  }
  pair.Both([](QScrollBar* bar) { SetRange(bar, 1000, 100, 500); });
  pair.ExpectSame("first");
  const int renders = pair.kept->RenderCount();
  pair.ExpectSame("again");
  EXPECT_GT(pair.kept->RenderCount(), renders);
  const QImage shown = pair.keptWindow.grab().toImage();
  // The middle of the bar, 14 by 400: the value 500 of 1000 centres the handle there, so its
  // colour shows that the style sheet was really used and not merely ignored alike by both bars.
  EXPECT_EQ(shown.pixelColor(kLeft + 7, kTop + 200), QColor(0xe0, 0xc0, 0x20));
}

// A style that paints the bar's handle only: the rest of the bar shows what lies beneath.
class HandleOnlyStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control != CC_ScrollBar) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    // An alpha of 200 of 255 lets the window's colour through the handle as well, so a kept
    // picture of any part of this bar would go stale with the background.
    painter->fillRect(handle, QColor(20, 20, 160, 200));
  }
};

TEST(CachedScrollBar, APartlyTransparentBarIsPaintedDirectlyEveryTime) {
  BarPair pair(Qt::Vertical, {14, 400}, QColor(30, 200, 30));
  auto style = std::make_unique<HandleOnlyStyle>();
  pair.Both([&](QScrollBar* bar) {
    bar->setStyle(style.get());
    SetRange(bar, 1000, 100, 500);
  });
  pair.ExpectSame("first");
  // What lies beneath changes; the bar shows it.
  for (QWidget* window : {&pair.keptWindow, &pair.plainWindow}) {
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, QColor(250, 250, 0));
    window->setPalette(colours);
  }
  QApplication::processEvents();
  const int renders = pair.kept->RenderCount();
  pair.ExpectSame("new background");
  EXPECT_GT(pair.kept->RenderCount(), renders);
  const QImage shown = pair.keptWindow.grab().toImage();
  EXPECT_EQ(shown.pixelColor(7, 2), QColor(250, 250, 0));
  // setStyle() does not take ownership, and the style, declared after the pair, is destroyed
  // before it. The bars therefore go back to the application's style first.
  pair.Both([](QScrollBar* bar) { bar->setStyle(nullptr); });
}

}  // namespace
}  // namespace platform
