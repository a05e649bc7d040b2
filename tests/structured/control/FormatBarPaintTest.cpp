// The format toolbar paints its light-to-deep blue background, and a click on its bare part gives the focus
// back to the editor.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QTest>

#include "FrameFixture.h"
#include "structured/control/FormatToolBar.h"

namespace structured::test {
namespace {

TEST_F(FrameTest, TheToolbarsBackgroundRunsFromLightToDeeperBlueDownwards) {
  CFormatToolBar& bar = *frame.ToolBar();
  QCoreApplication::processEvents();
  const QImage shot = bar.grab().toImage();
  const int h = bar.height();
  ASSERT_GT(h, 2);
  // The bar's right end holds no button: only the background is painted there.
  const int x = shot.width() - 3;
  for (int y : {0, h / 2, h - 1}) {
    const QColor expected(218 - y * 89 / h, 234 - y * 65 / h, 253 - y * 27 / h);
    EXPECT_EQ(QColor(shot.pixel(x, y * shot.height() / h)), expected) << "row " << y;
  }
}

TEST_F(FrameTest, AClickOnTheToolbarsBarePartReturnsTheFocusToTheEditor) {
  CFormatToolBar& bar = *frame.ToolBar();
  QComboBox* sizes = bar.SizeBox();
  sizes->setFocus();
  QCoreApplication::processEvents();
  // The focus moves elsewhere than the boxes first: a click while a box holds it leaves it there.
  bar.setFocus();
  QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar.width() - 3, bar.height() / 2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(Editor().hasFocus());
  sizes->setFocus();
  QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar.width() - 3, bar.height() / 2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(sizes->hasFocus());
}

}  // namespace
}  // namespace structured::test
