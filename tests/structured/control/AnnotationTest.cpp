// The image annotation editor on real pictures: hit tests and handles of the objects, the tools driven by
// mouse input, deleting and copying, the property sheet, the size dialog, the painting tools, and saving the
// annotated picture as BMP or JPEG for the record's image element.

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "platform/win/MessageBox.h"
#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotObj.h"
#include "structured/control/annotation/AnnotPropDlg.h"
#include "structured/control/annotation/AnnotTools.h"
#include "structured/control/annotation/AnnotView.h"
#include "structured/model/ImageBuffer.h"
#include "structured/model/ImageField.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

using namespace structured::annot;

// A white picture as 24-bit rows.
std::string WhitePixels(int width, int height) {
  // StrideOf gives the padded length of a row, not three times the width: three pixels take 9
  // bytes and the row 12. The padding bytes are 0xFF here too, which matters to code that compares
  // whole buffers.
  return std::string(static_cast<size_t>(CImageBuffer::StrideOf(width)) * height, '\xFF');
}

// A file that can't be opened gives the same empty string as an empty file. The save test relies
// on this to check that nothing was written under a refused name.
std::string ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Reads four bytes, lowest first. Each goes through unsigned char so that a value from 0x80 up
// isn't sign-extended, and the top byte becomes unsigned before its shift by 24, which could
// overflow an int. There is no bounds check: the caller must know that at + 3 lies inside the
// string.
unsigned U32At(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
         static_cast<unsigned char>(bytes[at + 2]) << 16 | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// An editor window on a white picture, the view sized to show it whole.
class AnnotationEditor : public ::testing::Test {
 protected:
  // Lends the picture to the dialog and starts it without running it modally, so that tests can
  // drive the view directly. The display size is set to half the pixel size, so a test can tell
  // the two apart: a picture 64 wide has a display width of 32. The name is resolved inside the
  // temporary folder, and the folder part of a name such as "no-such-folder/p.jpg" is not created.
  void Open(int width, int height, const std::string& name, QSize viewSize = QSize(700, 500)) {
    pixels = WhitePixels(width, height);
    dialog.pixels = &pixels;
    dialog.width = width;
    dialog.height = height;
    dialog.displayWidth = width / 2;
    dialog.displayHeight = height / 2;
    dialog.name = dir.filePath(QString::fromStdString(name)).toStdString();
    dialog.Frame()->View()->resize(viewSize);
    dialog.InitDialog();
  }
  CEditDIBView& View() { return *dialog.Frame()->View(); }
  // Sends one press, one move and one release, all in view coordinates; in a scrolled view these
  // differ from picture coordinates. The left-button flag is set during the press and the move but
  // not at the release, while Shift or Ctrl in flags stays set throughout.
  void Drag(QPoint from, QPoint to, int flags = 0) {
    View().MouseDown(flags | MK_LBUTTON, from);
    View().MouseMove(flags | MK_LBUTTON, to);
    View().MouseUp(flags, to);
  }
  // Sends no move between press and release. A test whose tool must follow the pointer from one
  // click to the next sends MouseMove itself.
  void Click(QPoint at, int flags = 0) {
    View().MouseDown(flags | MK_LBUTTON, at);
    View().MouseUp(flags, at);
  }
  void Tool(int id) { View().OnCommand(id); }
  // This is the document's live list, so an index holds only until objects are added or deleted. A
  // shape drawn with the mouse takes two places, the shape first and its label right after it.
  const std::vector<CAnnotObj*>& Objects() { return View().Document()->Objects(); }

  QTemporaryDir dir;
  // Members are destroyed in reverse order, so the dialog, which holds a pointer to this string,
  // goes before the string does. Keep it declared above the dialog.
  std::string pixels;
  CImageEditDlg dialog;
};

// ---- objects ----

TEST(AnnotObjects, AClickNearAnEllipsesCornerMissesItButHitsARectangle) {
  CEditDIBDoc doc;
  auto* ellipse = new CAnnotShape(CAnnotShape::kEllipse);
  ellipse->rect = {10, 10, 110, 110};
  doc.Add(ellipse);
  // The point lies inside the bounding box but outside the curve. The centre is (60, 60) and both
  // radii are 50; the point is 47 away on each axis, and 47² + 47² = 4418 is more than 50² = 2500.
  EXPECT_EQ(doc.ObjectAt(QPoint(13, 13)), nullptr);
  EXPECT_EQ(doc.ObjectAt(QPoint(60, 60)), ellipse);
  auto* rectangle = new CAnnotShape(CAnnotShape::kRectangle);
  rectangle->rect = {10, 10, 110, 110};
  doc.Add(rectangle);
  // The rectangle has the same bounds as the ellipse, and here the whole box counts as a hit, so
  // the point that found nothing before now finds an object.
  EXPECT_EQ(doc.ObjectAt(QPoint(13, 13)), rectangle);
}

TEST(AnnotObjects, AHorizontalLineIsHitWithinItsBand) {
  CAnnotShape line(CAnnotShape::kLine);
  line.rect = {10, 20, 110, 20};
  // The rectangle was assigned directly, so the band used by the hit test has to be worked out
  // again before Intersects is asked.
  line.RecalcHitBand();
  const struct {
    int y;
    bool hit;
  } cases[] = {{15, true}, {25, true}, {13, true}, {27, true}, {10, false}, {30, false}};
  // The line runs at y = 20. Distances of 5 and 7 pixels hit on both sides and a distance of 10
  // misses on both; the cases leave 8 and 9 open. The probe is a single pixel at x = 50, well away
  // from the ends of the line.
  for (const auto& c : cases) EXPECT_EQ(line.Intersects(QRect(50, c.y, 1, 1)), c.hit) << c.y;
}

TEST(AnnotObjects, AnArrowGetsItsHeadOnlyWhenLongerThanTen) {
  CAnnotShape arrow(CAnnotShape::kArrow);
  QPoint q1, q2;
  arrow.rect = {0, 0, 10, 0};
  EXPECT_FALSE(arrow.ArrowHead(q1, q2));
  // The limit is strict: a length of exactly 10 gets no head and 11 does. The tip is at the
  // rectangle's left and top, here (0, 0), and the two points returned are the ends of the barbs.
  arrow.rect = {0, 0, 11, 0};
  ASSERT_TRUE(arrow.ArrowHead(q1, q2));
  // The barbs are 15 long before rounding to whole pixels, hence the tolerance. The point (14, -3)
  // is about 14.3 from the tip. The barbs don't shrink with the shaft, so here they reach past its
  // end at 11.
  EXPECT_NEAR(std::hypot(q1.x(), q1.y()), 15, 1.0);
  EXPECT_NEAR(std::hypot(q2.x(), q2.y()), 15, 1.0);
  EXPECT_EQ(q1.x(), 14);
  EXPECT_EQ(q1.y(), -3);
  EXPECT_EQ(q2.y(), 3);
}

TEST(AnnotObjects, TheNinthHandleOfARoundedRectangleIsClampedInside) {
  CAnnotShape round(CAnnotShape::kRoundRect);
  round.rect = {0, 0, 100, 60};
  EXPECT_EQ(round.GetHandleCount(), 9);
  // Handle 9 sets the corner size by its distance from the right and bottom edges, doubled. At
  // (50, 30) in a 100 by 60 shape that gives 2 × (100 - 50) = 100 and 2 × (60 - 30) = 60. A point
  // far outside is pulled in until both sizes are 2, so they never reach zero or go negative here.
  round.MoveHandleTo(9, 500, 500);
  EXPECT_EQ(round.cornerWidth, 2);
  EXPECT_EQ(round.cornerHeight, 2);
  round.MoveHandleTo(9, 50, 30);
  EXPECT_EQ(round.cornerWidth, 100);
  EXPECT_EQ(round.cornerHeight, 60);
}

TEST(AnnotObjects, AnEmptiedLabelReadsTheDefaultTextAfterTheNextPaint) {
  CEditDIBDoc doc;
  auto* shape = new CAnnotShape(CAnnotShape::kRectangle);
  shape->rect = {0, 0, 50, 50};
  auto* label = new CAnnotText();
  // The link between a shape and its label runs both ways, and both ends are set by hand here
  // because no tool creates the pair.
  label->owner = shape;
  shape->label = label;
  doc.Add(shape);
  doc.Add(label);
  label->SetText("", false);
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  // Drawing changes the label as well as painting it: the emptied text is replaced by the default
  // one, and afterwards the rectangle has a width. Only those two results are checked, so the
  // image needs no background fill.
  doc.Draw(painter);
  EXPECT_EQ(label->GetText(), kLabelText);
  EXPECT_GT(label->rect.right, label->rect.left);
}

TEST(AnnotPictures, RowsRoundTripAndBadSizesGiveNoPicture) {
  std::string pixels = WhitePixels(3, 2);
  // A row of three pixels is 9 bytes of colour and 3 of padding. The padding is cleared because
  // the comparison after the round trip covers the whole buffer, byte by byte.
  for (size_t row = 0; row < 2; ++row) pixels.replace(row * 12 + 9, 3, 3, '\0');  // the padding is zero
  pixels[0] = '\x10';  // blue of the bottom-left pixel
  pixels[2] = '\x30';  // its red
  const QImage image = ImageFromDib(pixels, 3, 2);
  ASSERT_FALSE(image.isNull());
  // The buffer starts with the bottom row and stores blue, green, red. Its first pixel is
  // therefore at y = 1 in the two-row image, with bytes 0x10, 0xFF, 0x30 read back as red 0x30,
  // green 0xFF, blue 0x10.
  EXPECT_EQ(image.pixelColor(0, 1), QColor(0x30, 0xFF, 0x10));
  EXPECT_EQ(DibFromImage(image), pixels);
  // Three rows would need 3 × 12 = 36 bytes, and the buffer holds 24.
  EXPECT_TRUE(ImageFromDib(pixels, 3, 3).isNull());                // too few bytes for the rows
  EXPECT_TRUE(ImageFromDib(pixels, 0, 2).isNull());
  EXPECT_TRUE(ImageFromDib(std::string(16, '\0'), 16384, 16384).isNull());  // beyond the pixel limit
}

// ---- tools ----

TEST_F(AnnotationEditor, AnArrowDraggedRightHasItsHeadAtTheEndAndItsLabelAtTheStart) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_ARROW);
  Drag(QPoint(100, 100), QPoint(200, 100));
  ASSERT_EQ(Objects().size(), 2u);
  auto* arrow = dynamic_cast<CAnnotShape*>(Objects()[0]);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->kind, CAnnotShape::kArrow);
  // The rectangle is stored back to front, with the end of the drag as left and top, because that
  // is where the head is drawn. Left is therefore greater than right, and code that needs an
  // ordered rectangle must normalise it first.
  EXPECT_EQ(arrow->rect, (ARect{200, 100, 100, 100}));
  EXPECT_EQ(Objects()[1]->rect.left, 100);
  EXPECT_EQ(Objects()[1]->rect.top, 100);
  EXPECT_EQ(Tools().currentTool, kToolArrow);  // stays for the next shape
}

TEST_F(AnnotationEditor, AShapeToolClickWithoutMovingCreatesNothing) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_RECT);
  Click(QPoint(50, 50));
  // Without a move between press and release no shape comes into being, and the tool falls back to
  // selection, whereas a completed arrow drag leaves its tool active.
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Tools().currentTool, kToolSelect);
}

TEST_F(AnnotationEditor, ShiftAddsToTheSelectionAndShiftDoubleClickRemoves) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_RECT);
  Drag(QPoint(10, 10), QPoint(60, 60));
  Tool(ID_TOOL_RECT);
  Drag(QPoint(100, 100), QPoint(160, 160));
  CAnnotObj* first = Objects()[0];
  // Index 1 is the label of the first rectangle, so the second rectangle is at index 2.
  CAnnotObj* second = Objects()[2];
  Tool(ID_TOOL_SELECT);
  Click(QPoint(30, 30));
  EXPECT_EQ(View().Selection(), std::vector<CAnnotObj*>{first});
  Click(QPoint(150, 150), MK_SHIFT);
  EXPECT_EQ(View().Selection(), (std::vector<CAnnotObj*>{first, second}));
  View().MouseDoubleClick(MK_SHIFT | MK_LBUTTON, QPoint(30, 30));
  EXPECT_EQ(View().Selection(), std::vector<CAnnotObj*>{second});
  Drag(QPoint(300, 5), QPoint(390, 50), MK_SHIFT);  // an empty net selection keeps what is selected
  EXPECT_EQ(View().Selection(), std::vector<CAnnotObj*>{second});
}

// Dark pixels of the painted view on the segment from a to b, between the fractions from and to of its length.
int DarkPixelsOn(const QImage& image, QPoint a, QPoint b, double from, double to) {
  // Takes 41 evenly spaced samples, so the result runs from 0 to 41. Each sample also looks at its
  // eight neighbours, which allows for rounding and for a line drawn one pixel off. The segment
  // must lie at least a pixel inside the image.
  int dark = 0;
  for (int i = 0; i <= 40; ++i) {
    const double t = from + (to - from) * i / 40.0;
    const QPoint at(static_cast<int>(std::lround(a.x() + (b.x() - a.x()) * t)),
                    static_cast<int>(std::lround(a.y() + (b.y() - a.y()) * t)));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (QColor(image.pixel(at + QPoint(dx, dy))).lightness() < 128) {
          ++dark;
          // Setting both counters past their limit ends both loops, so a sample counts once
          // however many dark neighbours it has.
          dy = dx = 2;
        }
      }
    }
  }
  return dark;
}

TEST_F(AnnotationEditor, ASelectedLabelIsDraggedAloneByAnyPointAndItsConnectorFollows) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_RECT);
  // Dragging up and to the left puts the label, which sits at the start of the drag, at the
  // rectangle's lower right corner. Its connector then runs from the shape's centre out to the
  // label.
  Drag(QPoint(200, 150), QPoint(100, 80));
  ASSERT_EQ(Objects().size(), 2u);
  CAnnotObj* shape = Objects()[0];
  CAnnotObj* label = Objects()[1];
  ASSERT_EQ(shape->label, label);
  // Both rectangles are copied before the drag, since the objects' own are what the drag may
  // change and the later checks need the old positions.
  const ARect shapeRect = shape->rect;
  const ARect labelRect = label->rect;
  EXPECT_EQ(QPoint(labelRect.left, labelRect.top), QPoint(200, 150));
  const QPoint centre = shapeRect.Centre();
  const QPoint oldEnd = labelRect.Centre();
  QImage shot = View().viewport()->grab().toImage();
  // Sampling from a tenth to half of the way leaves out the label at the far end, so its text
  // can't be mistaken for the connector. The same stretch has to be free of dark pixels once the
  // label has moved.
  EXPECT_GT(DarkPixelsOn(shot, centre, oldEnd, 0.1, 0.5), 10);

  Tool(ID_TOOL_SELECT);
  // The label's bottom-right corner is no handle: a drag from it moves the label without resizing it.
  const QPoint corner(labelRect.right - 1, labelRect.bottom - 1);
  EXPECT_EQ(label->HitTest(corner.x(), corner.y(), true), 0);
  Drag(corner, corner + QPoint(-160, 80));
  EXPECT_EQ(View().Selection(), std::vector<CAnnotObj*>{label});
  EXPECT_EQ(label->rect, labelRect.Offset(-160, 80));
  EXPECT_EQ(shape->rect, shapeRect);
  shot = View().viewport()->grab().toImage();
  EXPECT_GT(DarkPixelsOn(shot, centre, label->rect.Centre(), 0.1, 0.5), 10);
  EXPECT_EQ(DarkPixelsOn(shot, centre, oldEnd, 0.1, 0.5), 0);
}

TEST_F(AnnotationEditor, CtrlDraggingARectangleLeavesACopyWithItsOwnLabel) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_RECT);
  Drag(QPoint(10, 10), QPoint(60, 60));
  CAnnotObj* original = Objects()[0];
  const ARect before = original->rect;
  Tool(ID_TOOL_SELECT);
  Drag(QPoint(30, 30), QPoint(130, 30), MK_CONTROL);
  // A rectangle and its label make two objects, and the copy with its own label makes four. The
  // original is the one that moves, by 100 pixels, while the copy stays behind at the old place.
  // The copy comes last because its label is added before it.
  ASSERT_EQ(Objects().size(), 4u);
  CAnnotObj* copy = Objects()[3];
  EXPECT_EQ(copy->rect, before);
  ASSERT_NE(copy->label, nullptr);
  EXPECT_NE(copy->label, original->label);
  EXPECT_EQ(copy->label->owner, copy);
  EXPECT_EQ(original->rect, before.Offset(100, 0));
}

TEST_F(AnnotationEditor, APolygonClosedOnItsFirstPointOrByADoubleClickKeepsTheClickedPoints) {
  Open(400, 300, "a.bmp");
  const QPoint a(20, 20), b(120, 20), c(70, 100);
  for (bool doubleClick : {false, true}) {
    Tool(ID_TOOL_POLYGON);
    Click(a);
    // These moves carry no button flag: the outline is built from separate clicks, with the
    // pointer merely travelling between them. A move with the button held would draw the outline
    // freehand instead.
    View().MouseMove(0, b);
    Click(b);
    View().MouseMove(0, c);
    Click(c);
    if (doubleClick) {
      // The double-click falls on the point just clicked, and it closes the polygon without adding
      // that point a second time, so both ways of closing give the same three points.
      View().MouseDoubleClick(MK_LBUTTON, c);
      View().MouseUp(0, c);
    } else {
      View().MouseMove(0, a);
      Click(a);
    }
    // The second round adds to what the first one left, so the polygon is looked up from the end
    // of the list: its label is last and the polygon is just before it.
    auto* polygon = dynamic_cast<CAnnotPolygon*>(Objects()[Objects().size() - 2]);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->points, (std::vector<QPoint>{a, b, c})) << doubleClick;
    EXPECT_EQ(Tools().currentTool, kToolSelect);
    EXPECT_FALSE(View().HasCapture());
  }
}

TEST_F(AnnotationEditor, TheThirdClickEndsAnAngleEvenWithoutMoving) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_ANGLE);
  Click(QPoint(10, 10));
  View().MouseMove(0, QPoint(50, 50));
  Click(QPoint(50, 50));
  // No move comes before this click and it repeats the last position, yet it still counts as the
  // third point. The tool ends by the number of points, not by a change of place, and the mouse
  // capture must be released with it.
  Click(QPoint(50, 50));
  auto* angle = dynamic_cast<CAnnotAngle*>(Objects()[0]);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->points.size(), 3u);
  EXPECT_EQ(Tools().currentTool, kToolSelect);
  EXPECT_EQ(angle->points[1], QPoint(50, 50));
  EXPECT_FALSE(View().HasCapture());
}

TEST_F(AnnotationEditor, DeletingOnlyALabelDeselectsItAndACopyOutlivesItsOriginal) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_RECT);
  Drag(QPoint(100, 100), QPoint(160, 160));
  CAnnotObj* shape = Objects()[0];
  CAnnotObj* label = Objects()[1];
  View().Select(label, false);
  // With only a label selected, the command removes nothing from the document but clears the
  // selection.
  View().OnCommand(ID_DELETE_ANNOTATION);
  EXPECT_EQ(Objects().size(), 2u);
  EXPECT_TRUE(View().Selection().empty());
  View().Select(shape, false);
  // Cloning leaves the original selected, so the delete that follows takes the original and its
  // label and keeps the copy. From then on the old shape pointer is only compared, not followed.
  View().CloneSelection();
  View().OnCommand(ID_DELETE_ANNOTATION);
  ASSERT_EQ(Objects().size(), 2u);
  CAnnotObj* copy = Objects()[1];  // the copy's label was added first
  EXPECT_NE(copy, shape);
  EXPECT_EQ(copy->label, Objects()[0]);
  EXPECT_EQ(Objects()[0]->owner, copy);
}

TEST_F(AnnotationEditor, DeleteAndPropertiesAreEnabledOnlyWithASelection) {
  Open(100, 100, "a.bmp");
  CEditDIBFrame& frame = *dialog.Frame();
  frame.UpdateCommandStates();
  EXPECT_FALSE(frame.ToolBar()->Action(ID_DELETE_ANNOTATION)->isEnabled());
  Tool(ID_TOOL_ELLIPSE);
  Drag(QPoint(10, 10), QPoint(60, 60));
  // The states are refreshed by an explicit call, which has to be repeated after the selection or
  // the tool changes. The drag leaves the new ellipse selected and its tool active, so both can be
  // checked together.
  frame.UpdateCommandStates();
  EXPECT_TRUE(frame.ToolBar()->Action(ID_ANNOTATION_PROPS)->isEnabled());
  EXPECT_TRUE(frame.ToolBar()->Action(ID_TOOL_ELLIPSE)->isChecked());
  EXPECT_EQ(frame.ToolBar()->Action(ID_SAVE)->toolTip(), U("保存"));
  EXPECT_FALSE(frame.ToolBar()->Action(ID_TOOL_AIRBRUSH)->icon().isNull());
  QStringList order;
  for (QAction* action : frame.ToolBar()->actions()) {
    if (!action->isSeparator()) order << action->toolTip();
  }
  // The whole toolbar is compared as one string of tooltips, with separators skipped. Adding,
  // moving or renaming a command means changing this text as well.
  EXPECT_EQ(order.join(QLatin1Char(',')),
            U("保存,尺寸,选择,横线,矩形,圆角矩形,椭圆,多边形,箭头,文字,角度,橡皮,喷枪,删除标注,标注属性"));
}

TEST_F(AnnotationEditor, TheTextToolPlacesAFreeTextAndItsPopupEditsIt) {
  Open(400, 300, "a.bmp");
  Tool(ID_TOOL_TEXT);
  // The answer is set up before the click because the pop-up opens and closes while the click is
  // still being handled.
  AnswerNextDialog([](QDialog& popup) {
    Child<QPlainTextEdit>(popup, "labelText")->setPlainText(QStringLiteral("left\nlung"));
  });
  Click(QPoint(40, 50));
  ASSERT_EQ(Objects().size(), 1u);
  auto* text = dynamic_cast<CAnnotText*>(Objects()[0]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->owner, nullptr);
  // The text is stored with carriage return and line feed, although the pop-up was given a bare
  // line feed. On the next opening it is turned back, so the pop-up shows the text as it was
  // typed.
  EXPECT_EQ(text->GetText(), "left\r\nlung");
  EXPECT_EQ(text->rect.left, 40);
  EXPECT_EQ(text->rect.top, 50);
  const int twoLines = text->rect.bottom - text->rect.top;
  EXPECT_EQ(Tools().currentTool, kToolSelect);
  EXPECT_EQ(View().Selection(), std::vector<CAnnotObj*>{text});

  QString shown;
  AnswerNextDialog([&](QDialog& popup) {
    auto* edit = Child<QPlainTextEdit>(popup, "labelText");
    shown = edit->toPlainText();
    edit->setPlainText(QString(300, QLatin1Char('x')));  // longer than a label takes
  });
  View().MouseDoubleClick(MK_LBUTTON, QPoint(45, 55));
  EXPECT_EQ(shown, QStringLiteral("left\nlung"));
  // Of the 300 characters typed, 250 are kept. The long text has no line break, so the label also
  // becomes lower than it was with two lines.
  EXPECT_EQ(text->GetText(), std::string(250, 'x'));
  EXPECT_LT(text->rect.bottom - text->rect.top, twoLines);

  Tool(ID_TOOL_TEXT);
  AnswerNextDialog([](QDialog& popup) { Child<QPlainTextEdit>(popup, "labelText")->setPlainText(QStringLiteral("y")); },
                   Close::kReject);
  Click(QPoint(200, 200));
  EXPECT_EQ(Objects().size(), 1u);  // a cancelled pop-up creates nothing
}

// ---- painting tools ----

TEST_F(AnnotationEditor, CancellingTheEraserColourKeepsTheColourAndTheTool) {
  Open(100, 100, "a.bmp");
  AnswerNextDialog([](QDialog& colour) { static_cast<QColorDialog&>(colour).setCurrentColor(Qt::red); });
  Tool(ID_TOOL_AIRBRUSH);
  EXPECT_EQ(View().PaintColor(), QColor(Qt::red));
  AnswerNextDialog([](QDialog& colour) { static_cast<QColorDialog&>(colour).setCurrentColor(Qt::blue); },
                   Close::kReject);
  Tool(ID_TOOL_ERASER);
  // Choosing a painting tool asks for a colour. Cancelling keeps the red picked for the airbrush,
  // but the switch to the eraser still takes place.
  EXPECT_EQ(View().PaintColor(), QColor(Qt::red));
  EXPECT_EQ(Tools().currentTool, kToolEraser);
}

TEST_F(AnnotationEditor, TheAirbrushPaintsOnlyWithinTenPixels) {
  Open(100, 100, "a.bmp");
  AnswerNextDialog({});
  Tool(ID_TOOL_AIRBRUSH);  // black
  Click(QPoint(50, 50));
  int painted = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (View().Picture().pixelColor(x, y) == QColor(Qt::white)) continue;
      ++painted;
      // The distance is cut to a whole number before the comparison, so (57, 58) passes: its
      // distance is about 10.6, which counts as 10.
      EXPECT_LE(static_cast<int>(std::hypot(x - 50, y - 50)), 10) << x << "," << y;
    }
  }
  // The loop above would also pass on an untouched picture, so a minimum number of painted pixels
  // is required as well.
  EXPECT_GT(painted, 20);
}

// ---- display size ----

TEST(ImageSizeDialog, APercentageSetsTheDisplaySizeAndZeroIsRefused) {
  platform::ScriptedMessageResponder responder;
  CImageSizeDlg dialog;
  dialog.width = 640;
  dialog.height = 480;
  dialog.displayWidth = 640;
  dialog.displayHeight = 480;
  dialog.LoadControls();
  Child<QLineEdit>(dialog, "widthPercent")->setText(QStringLiteral("50"));
  // The argument selects the width, so 50 percent of 640 gives 320.
  dialog.OnPercentChanged(true);
  EXPECT_EQ(Child<QLineEdit>(dialog, "displayWidth")->text(), QStringLiteral("320"));
  Child<QLineEdit>(dialog, "displayHeight")->setText(QStringLiteral("0"));
  // The dialog has to be visible first, or finding it visible after accept would prove nothing
  // about the refusal.
  dialog.show();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("显示尺寸值设置有误!"));
  EXPECT_EQ(responder.Last().title, U("错误信息"));
}

// ---- property sheet ----

TEST(AnnotPropertySheet, TheInitialPenShowsSolidAndWidthZeroTurnsTheOutlineOff) {
  CAnnotShape shape(CAnnotShape::kRectangle);
  EXPECT_EQ(shape.pen.style, PS_INSIDEFRAME);
  int lineStyle = -1;
  AnswerNextDialog([&](QDialog& sheet) {
    lineStyle = Child<QComboBox>(sheet, "lineStyle")->currentIndex();
    Child<QLineEdit>(sheet, "lineWidth")->setText(QStringLiteral("0"));
  });
  RunAnnotPropertySheet(shape, nullptr);
  // A new shape's inside-frame pen has no entry of its own and shows as the first line style,
  // solid. Accepting the sheet writes that choice back, so the style changes although the user
  // didn't touch it.
  EXPECT_EQ(lineStyle, 0);
  EXPECT_EQ(shape.pen.style, PS_SOLID);
  EXPECT_FALSE(shape.penOn);
  // Width 0 is not stored in the pen. It switches the outline off and leaves the old width of 1;
  // the next sheet shows 0 because the outline is off, and entering 3 switches it on again.
  EXPECT_EQ(shape.pen.width, 1);
  QString shownWidth;
  AnswerNextDialog([&](QDialog& sheet) {
    shownWidth = Child<QLineEdit>(sheet, "lineWidth")->text();
    Child<QLineEdit>(sheet, "lineWidth")->setText(QStringLiteral("3"));
  });
  RunAnnotPropertySheet(shape, nullptr);
  EXPECT_EQ(shownWidth, QStringLiteral("0"));
  EXPECT_TRUE(shape.penOn);
  EXPECT_EQ(shape.pen.width, 3);
}

// The spin arrows beside the width step it by one and stop at 0 and 100; the stepped width becomes the pen's.
TEST(AnnotPropertySheet, TheWidthsSpinArrowsStepItWithinItsRange) {
  CAnnotShape shape(CAnnotShape::kRectangle);
  QString afterDown;
  AnswerNextDialog([&](QDialog& sheet) {
    auto* up = Child<QToolButton>(sheet, "lineWidthUp");
    auto* down = Child<QToolButton>(sheet, "lineWidthDown");
    // The width starts at 1, so the first click reaches 0 and the second has no effect. Four
    // clicks up then give 4. In the second sheet, three clicks from 99 stop at 100.
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    afterDown = Child<QLineEdit>(sheet, "lineWidth")->text();
    for (int i = 0; i < 4; ++i) QTest::mouseClick(up, Qt::LeftButton);
  });
  RunAnnotPropertySheet(shape, nullptr);
  EXPECT_EQ(afterDown, QStringLiteral("0"));
  EXPECT_EQ(shape.pen.width, 4);
  QString top;
  AnswerNextDialog([&](QDialog& sheet) {
    Child<QLineEdit>(sheet, "lineWidth")->setText(QStringLiteral("99"));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(Child<QToolButton>(sheet, "lineWidthUp"), Qt::LeftButton);
    top = Child<QLineEdit>(sheet, "lineWidth")->text();
  });
  RunAnnotPropertySheet(shape, nullptr);
  EXPECT_EQ(top, QStringLiteral("100"));
  EXPECT_EQ(shape.pen.width, 100);
}

// Each group caption of the page stands above an etched line, which the page paints.
TEST(AnnotPropertySheet, TheGroupCaptionsStandAboveEtchedLines) {
  CAnnotShape shape(CAnnotShape::kRectangle);
  std::vector<std::pair<int, int>> captionAndLine;  // bottom of each caption, top of the line below it
  int painted = 0;
  AnswerNextDialog([&](QDialog& sheet) {
    const char* captions[] = {"线条边框属性", "填充属性", "字体属性", "标注属性"};
    const QImage shown = sheet.grab().toImage();
    for (int i = 0; i < 4; ++i) {
      QLabel* caption = nullptr;
      for (QLabel* label : sheet.findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8(captions[i])) caption = label;
      }
      auto* line = sheet.findChild<QFrame*>(QStringLiteral("separator%1").arg(i));
      // A missing caption or line is skipped here rather than followed as a null pointer, and the
      // count of four after the sheet closes makes the test fail.
      if (caption == nullptr || line == nullptr) continue;
      EXPECT_EQ(line->frameShape(), QFrame::HLine);
      EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
      const QRect at(line->mapTo(&sheet, QPoint(0, 0)), line->size());
      // Both positions are converted to the sheet's coordinates, because caption and line may have
      // different parents, and the pixels are read from a picture of the whole sheet.
      captionAndLine.emplace_back(caption->mapTo(&sheet, QPoint(0, caption->height())).y(), at.top());
      // The etched line differs from the page's background somewhere along its middle.
      const QColor background = shown.pixelColor(at.left() + 2, at.top() - 2 >= 0 ? at.top() - 2 : 0);
      bool ink = false;
      for (int y = at.top(); y <= at.bottom() && !ink; ++y) ink = shown.pixelColor(at.center().x(), y) != background;
      painted += ink ? 1 : 0;
    }
  }, Close::kReject);
  RunAnnotPropertySheet(shape, nullptr);
  ASSERT_EQ(captionAndLine.size(), 4u);
  for (const auto& [captionBottom, lineTop] : captionAndLine) EXPECT_LE(captionBottom, lineTop);
  EXPECT_EQ(painted, 4);
}

TEST(AnnotPropertySheet, FillStylesMapToHatchesAndNoFillHidesTheFillControls) {
  CAnnotShape shape(CAnnotShape::kEllipse);
  bool hidden = false;
  AnswerNextDialog([&](QDialog& sheet) {
    // isHidden reports the control's own state, whereas isVisible would also depend on its parents
    // being shown.
    hidden = Child<QComboBox>(sheet, "fillStyle")->isHidden();
    // click is used rather than setChecked because it also emits the clicked signal, as a user's
    // click does.
    Child<QCheckBox>(sheet, "noFill")->click();
    Child<QComboBox>(sheet, "fillStyle")->setCurrentIndex(2);
  });
  RunAnnotPropertySheet(shape, nullptr);
  EXPECT_TRUE(hidden);  // fill off at first
  EXPECT_TRUE(shape.fillOn);
  EXPECT_EQ(shape.brush.style, BS_HATCHED);
  EXPECT_EQ(shape.brush.hatch, HS_CROSS);
  AnswerNextDialog([](QDialog& sheet) { Child<QLineEdit>(sheet, "lineWidth")->setText(QStringLiteral("101")); },
                   Close::kLeave);
  platform::ScriptedMessageResponder responder;
  // The answer before this one leaves the sheet open with a width of 101, and this one tries to
  // accept it. The refusal shows one message and keeps the sheet open, so the sheet must be
  // rejected here for the call that runs it to return. The pen keeps its width of 1.
  AnswerNextDialog([](QDialog& sheet) {
    static_cast<CAnnotPropertySheet&>(sheet).accept();
    EXPECT_TRUE(sheet.isVisible());
    sheet.reject();
  }, Close::kLeave);
  RunAnnotPropertySheet(shape, nullptr);
  EXPECT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(shape.pen.width, 1);
}

// ---- saving ----

struct SaveCase {
  const char* name;
  bool written;
  // Has meaning only when the file is written: true expects a BMP header, false the start of a
  // JPEG.
  bool bmp;
};

// WithParamInterface adds the parameter without bringing in a second test base class, so the
// editor fixture can be reused as it is.
class AnnotationSave : public AnnotationEditor, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(AnnotationSave, TheExtensionChoosesTheFormatAndOthersWriteNothing) {
  Open(64, 48, GetParam().name);
  dialog.show();
  View().OnCommand(ID_SAVE);
  const std::string bytes = ReadAll(QString::fromStdString(dialog.name));
  if (!GetParam().written) {
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(dialog.isVisible());
    return;
  }
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Guards the reads at fixed offsets below, which don't check the length themselves.
  ASSERT_GT(bytes.size(), 54u);
  if (GetParam().bmp) {
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bytes, 2), bytes.size());
    EXPECT_EQ(U32At(bytes, 10), 54u);
    EXPECT_EQ(U32At(bytes, 14), 40u);
    // The headers take 14 + 40 = 54 bytes. A row of 64 pixels is 192 bytes and needs no padding,
    // so the file is 54 + 192 × 48 = 9270 bytes long.
    EXPECT_EQ(bytes.size(), 54u + static_cast<size_t>(CImageBuffer::StrideOf(64)) * 48);
  } else {
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  }
  CImageBuffer reread;
  ASSERT_TRUE(reread.Load(dialog.name));
  EXPECT_EQ(reread.GetWidth(), 64);
  EXPECT_EQ(dialog.displayWidth, 32);
}

// The mixed cases show that the case of the extension doesn't matter, and that a name without an
// extension is refused just like an unsupported one.
INSTANTIATE_TEST_SUITE_P(Names, AnnotationSave,
                         ::testing::Values(SaveCase{"p.PNG", false, false}, SaveCase{"p", false, false},
                                           SaveCase{"p.bmp", true, true}, SaveCase{"p.JPEG", true, false},
                                           SaveCase{"p.jpg", true, false}));

TEST_F(AnnotationEditor, AJpegThatCannotBeWrittenIsReportedAndTheDialogStays) {
  // The folder is never created, so the file can't be opened for writing, while the extension
  // itself is one that is accepted.
  Open(64, 48, "no-such-folder/p.jpg");
  dialog.show();
  platform::ScriptedMessageResponder responder;
  View().OnCommand(ID_SAVE);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromStdString("JpegFile :\nCan't open " + dialog.name + "\n"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dialog.name)));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(AnnotationEditor, ShapesDrawnAfterScrollingAreBurnedInUnderThePointer) {
  Open(600, 400, "s.bmp", QSize(200, 150));
  View().horizontalScrollBar()->setValue(300);
  View().verticalScrollBar()->setValue(200);
  // Confirms that the scroll bars really took their values; if the range were too small, every
  // position below would be off.
  ASSERT_EQ(View().ToPicture(QPoint(0, 0)), QPoint(300, 200));
  Tool(ID_TOOL_RECT);
  Drag(QPoint(10, 10), QPoint(60, 60));
  CAnnotObj* rectangle = Objects()[0];
  EXPECT_EQ(rectangle->rect.Normalized(), QRect(310, 210, 50, 50));
  rectangle->fillOn = true;
  rectangle->brush.color = Qt::red;
  // The label and the connector are switched off because the connector starts at the shape's
  // centre, (335, 235), which is the pixel checked for the red fill.
  rectangle->showLabelText = false;
  rectangle->showConnector = false;
  View().OnCommand(ID_SAVE);
  CImageBuffer saved;
  ASSERT_TRUE(saved.Load(dialog.name));
  const QImage image = ImageFromDib(saved.GetPixels(), saved.GetWidth(), saved.GetHeight());
  EXPECT_EQ(image.pixelColor(335, 235), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(310, 210), QColor(Qt::black));  // the outline
}

// ---- through the record's image element ----

TEST(AnnotationThroughTheRecord, AnImageElementReloadsTheSavedPicture) {
  QTemporaryDir folder;
  QImage picture(80, 60, QImage::Format_RGB32);
  picture.fill(Qt::white);
  const QString source = folder.filePath(QStringLiteral("scan.bmp"));
  {
    // The braces close the file at the end of the block, so its bytes are on disk before the
    // engine reads it.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = BmpFileBytes(picture);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  CEditorWnd window;
  window.StartEngine();
  CEditEngine* engine = window.Engine();
  ASSERT_TRUE(engine->InsertImageFile(source.toStdString(), true));
  auto* image = dynamic_cast<CImageField*>(engine->GetCurrentElement());
  ASSERT_NE(image, nullptr);
  // The answer must be in place before Activate, which opens the editor. Saving closes the editor
  // by itself, so the helper is told to leave it alone.
  AnswerNextDialog(
      [](QDialog& editor) {
        auto& dialog = static_cast<CImageEditDlg&>(editor);
        CEditDIBView& view = *dialog.Frame()->View();
        view.OnCommand(ID_TOOL_RECT);
        view.MouseDown(MK_LBUTTON, QPoint(5, 5));
        view.MouseMove(MK_LBUTTON, QPoint(70, 50));
        view.MouseUp(0, QPoint(70, 50));
        view.OnCommand(ID_SAVE);
      },
      Close::kLeave);
  image->Activate(0, 0, 0);
  // The picture is built from the element's own pixels and size rather than from the file, so it
  // shows whether the element took over the saved version.
  const QImage after = ImageFromDib(image->pixels, image->imageWidth, image->imageHeight);
  ASSERT_FALSE(after.isNull());
  EXPECT_EQ(after.pixelColor(5, 45), QColor(Qt::black));  // the outline, below the label
  EXPECT_EQ(after.pixelColor(75, 55), QColor(Qt::white));
}

}  // namespace
TEST_F(AnnotationEditor, TheEraserAirbrushAndFreehandPolygonShowTheirOwnPointers) {
  Open(200, 200, "a.bmp");
  struct Case {
    int command;
    QPoint hotSpot;
  };
  // Filled in the first round and compared in the second, so the eraser must stay the first case.
  QImage eraserPicture;
  for (const Case& each : {Case{ID_TOOL_ERASER, QPoint(0, 0)}, Case{ID_TOOL_AIRBRUSH, QPoint(7, 22)}}) {
    SCOPED_TRACE(each.command);
    AnswerNextDialog({});
    Tool(each.command);
    // Even without a button pressed the view shows the tool's picture.
    const QCursor cursor = View().viewport()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), each.hotSpot);
    const QImage picture = cursor.pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(32, 32));
    int drawn = 0;
    for (int y = 0; y < 32; ++y) {
      // Counts the pixels that are not fully transparent, so that a blank pointer of the right
      // size doesn't pass.
      for (int x = 0; x < 32; ++x) drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 20);
    if (each.command == ID_TOOL_ERASER) {
      eraserPicture = picture;
    } else {
      EXPECT_NE(picture, eraserPicture);
    }
  }
  // Drawing a polygon's outline by hand shows the outline pencil.
  Tool(ID_TOOL_POLYGON);
  View().MouseDown(MK_LBUTTON, QPoint(20, 20));
  // The move carries the button flag, which makes this a freehand outline. The pointer is read
  // before the release, while the drawing is still going on.
  View().MouseMove(MK_LBUTTON, QPoint(40, 30));
  const QCursor pencil = View().viewport()->cursor();
  EXPECT_EQ(pencil.shape(), Qt::BitmapCursor);
  EXPECT_EQ(pencil.hotSpot(), QPoint(11, 20));
  View().MouseUp(0, QPoint(40, 30));
}

}  // namespace structured::test
