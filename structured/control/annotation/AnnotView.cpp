/*
 * Shows a picture with its annotations in a scrolling area and turns user input into edits and
 * saves. Mouse events are reduced to flags and a picture position and handed to the tool that is
 * current in the shared state; the eraser and airbrush have no tool object, so the view paints
 * them straight into picture_. Saving draws the annotations into a copy of the picture, writes it
 * as BMP or through CImageBuffer as JPEG, and keeps the copy once the file is written. Free
 * functions convert between QImage and bottom-up rows of blue, green and red.
 */
#include "structured/control/annotation/AnnotView.h"

#include <QAction>
#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>

#include "platform/win/AtomicFile.h"
#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotObj.h"
#include "structured/control/annotation/AnnotTools.h"
#include "structured/model/ImageBuffer.h"

namespace structured::annot {

namespace {

constexpr int kPaintPenWidth = 3;
constexpr int kSprayRadius = 10;

int MouseFlags(const QMouseEvent* event) {
  int flags = 0;
  // buttons() is the state after the event, so the flag is clear when the left button has just
  // been released. On a move it tells a drag from hovering.
  if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The background tile behind the picture: a 75 x 66 pattern of two greys.
const QImage& BackgroundTile() {
  static const QImage tile = [] {
    QImage image(75, 66, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    // Only the top left and bottom right cells are light, which repeats as a checkerboard: 37 + 38
    // columns make 75, and 33 + 33 rows make 66.
    painter.fillRect(0, 0, 37, 33, QColor(225, 225, 225));
    painter.fillRect(37, 33, 38, 33, QColor(225, 225, 225));
    return image;
  }();
  return tile;
}

// -1 marks a command that picks no tool. 0 cannot serve for that, being the select tool, so
// callers test for 0 or more.
int ToolOfCommand(int id) {
  switch (id) {
    case ID_TOOL_SELECT: return kToolSelect;
    case ID_TOOL_LINE: return kToolLine;
    case ID_TOOL_RECT: return kToolRect;
    case ID_TOOL_ROUNDRECT: return kToolRoundRect;
    case ID_TOOL_ELLIPSE: return kToolEllipse;
    case ID_TOOL_POLYGON: return kToolPolygon;
    case ID_TOOL_ARROW: return kToolArrow;
    case ID_TOOL_TEXT: return kToolText;
    case ID_TOOL_ANGLE: return kToolAngle;
    case ID_TOOL_ERASER: return kToolEraser;
    case ID_TOOL_AIRBRUSH: return kToolAirbrush;
    default: return -1;
  }
}

// Low byte first, as the BMP format requires: 0x1234 is written as 34 12.
void PutU16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, unsigned value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

// Gives a null image for bad sizes or a buffer that is too short. The sides are checked singly and
// then as a 64-bit product, before the stride and buffer arithmetic relies on them.
QImage ImageFromDib(const std::string& pixels, int width, int height) {
  if (width <= 0 || height <= 0 || width > CImageBuffer::kMaxSide || height > CImageBuffer::kMaxSide ||
      static_cast<long long>(width) * height > CImageBuffer::kMaxPixels) {
    return {};
  }
  const size_t stride = static_cast<size_t>(CImageBuffer::StrideOf(width));
  if (pixels.size() < stride * static_cast<size_t>(height)) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom up: with height 3, y = 0 reads stored row 2. The bytes of a pixel are
    // blue, green, red, hence the reversed indexes below.
    const auto* row = reinterpret_cast<const unsigned char*>(pixels.data()) + stride * (height - 1 - y);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return image;
}

// The inverse of ImageFromDib. The conversion to RGB32 drops alpha, and bytes beyond the last
// pixel of a row keep the 0 they were filled with.
std::string DibFromImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  const size_t stride = static_cast<size_t>(CImageBuffer::StrideOf(width));
  std::string pixels(stride * static_cast<size_t>(height), '\0');
  for (int y = 0; y < height; ++y) {
    char* row = pixels.data() + stride * (height - 1 - y);
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<char>(qBlue(line[x]));
      row[3 * x + 1] = static_cast<char>(qGreen(line[x]));
      row[3 * x + 2] = static_cast<char>(qRed(line[x]));
    }
  }
  return pixels;
}

std::string BmpFileBytes(const QImage& image) {
  const std::string pixels = DibFromImage(image);
  // Counts the 40-byte info header and the pixels but not the 14-byte file header: 16 bytes of
  // pixels give 56 here and a file size of 70. The pixels start at 14 + 40 = 54.
  const unsigned block = 40 + static_cast<unsigned>(pixels.size());
  std::string out;
  out += "BM";
  PutU32(out, 14 + block);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<unsigned>(image.width()));
  PutU32(out, static_cast<unsigned>(image.height()));
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);  // no compression
  PutU32(out, static_cast<unsigned>(pixels.size()));
  for (int i = 0; i < 4; ++i) PutU32(out, 0);
  out += pixels;
  return out;
}

// ---------------------------------------------------------------------------------------------------------
// CEditDIBView

CEditDIBView::CEditDIBView(QWidget* parent) : QAbstractScrollArea(parent), document_(new CEditDIBDoc(this)) {
  setObjectName(QStringLiteral("annotationView"));
  // Without tracking, moves arrive only while a button is down, and neither the hover cursors nor
  // a polygon's loose point between clicks would follow the pointer.
  viewport()->setMouseTracking(true);
  // paintEvent tiles the whole viewport, so Qt need not clear it first. A change that left part of
  // it unpainted would show stale pixels there.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  Tools().currentTool = kToolSelect;
}

CEditDIBView::~CEditDIBView() {
  selection_.clear();
  // The tools live as long as the process, so an unfinished polygon or angle of this view must be
  // dropped from them, or a click in another view would go on adding points to it.
  for (CAnnotObj* object : document_->Objects()) ForgetUnfinished(object);
}

void CEditDIBView::SetImage(const std::string& pixels, int width, int height, int displayWidth, int displayHeight,
                            const std::string& path) {
  Tools().currentTool = kToolSelect;
  path_ = path;
  picture_ = ImageFromDib(pixels, width, height);
  if (picture_.isNull()) return;
  width_ = width;
  height_ = height;
  displayWidth_ = displayWidth;
  displayHeight_ = displayHeight;
  UpdateScrollRange();
  RepaintAll();
}

void CEditDIBView::UpdateScrollRange() {
  const QSize area = viewport()->size();
  // A picture 1000 wide in a viewport of 600 scrolls from 0 to 400; one that fits gets 0 to 0. The
  // range follows the pixel size, not the display size.
  horizontalScrollBar()->setRange(0, std::max(0, width_ - area.width()));
  verticalScrollBar()->setRange(0, std::max(0, height_ - area.height()));
  horizontalScrollBar()->setPageStep(std::max(1, area.width()));
  verticalScrollBar()->setPageStep(std::max(1, area.height()));
}

void CEditDIBView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

QPoint CEditDIBView::ToPicture(QPoint window) const {
  // At scroll position 50, window x 10 is picture x 60. PictureToScreen takes the same offset off
  // again before it maps to the screen.
  return window + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CEditDIBView::PictureToScreen(const QPoint& point) const {
  return viewport()->mapToGlobal(point - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void CEditDIBView::Add(CAnnotObj* object) { document_->Add(object); }
void CEditDIBView::Remove(CAnnotObj* object) { document_->Remove(object); }
CAnnotObj* CEditDIBView::ObjectAt(const QPoint& point) const { return document_->ObjectAt(point); }

// Select(nullptr, false) just clears the selection. An object is not entered twice, so a drag step
// moves it once.
void CEditDIBView::Select(CAnnotObj* object, bool add) {
  if (!add) {
    selection_.clear();
    RepaintAll();
  }
  if (object != nullptr && !IsSelected(object)) {
    selection_.push_back(object);
    InvalObj(object);
  }
}

void CEditDIBView::SelectWithinRect(const QRect& rect, bool add) {
  if (!add) Select(nullptr, false);
  for (CAnnotObj* object : document_->Objects()) {
    if (object->Intersects(rect)) Select(object, true);
  }
}

void CEditDIBView::Deselect(CAnnotObj* object) {
  if (!IsSelected(object)) return;
  InvalObj(object);
  RemoveFromSelection(object);
}

void CEditDIBView::RemoveFromSelection(CAnnotObj* object) {
  selection_.erase(std::remove(selection_.begin(), selection_.end(), object), selection_.end());
}

bool CEditDIBView::IsSelected(const CAnnotObj* object) const {
  return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

void CEditDIBView::CloneSelection() {
  // Loops over a copy, so the iteration stays valid even if Clone alters the selection.
  const std::vector<CAnnotObj*> selected = selection_;
  for (CAnnotObj* object : selected) object->Clone(document_.get());
}

void CEditDIBView::InvalObj(const CAnnotObj*) { viewport()->update(); }
void CEditDIBView::RepaintAll() { viewport()->update(); }

void CEditDIBView::DrawNetRect(const QRect& rect) {
  // Passing the band on display removes it, and any other rectangle replaces it. A caller must
  // therefore hand in the exact former band to clear it: with 5 by 5 on display, 5 by 6 at the
  // same origin is shown instead.
  netRect_ = netRect_ == rect ? QRect() : rect;
  viewport()->update();
}

// The numbers select one of the pictures drawn here in code, each returned with its own hot spot;
// any other number gives the standard arrow.
QCursor AnnotCursor(int resource) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QPen outline(Qt::black, 1);
  switch (resource) {
    case 139: {
      // A pencil whose point (the hot spot) draws a wavy outline.
      painter.setPen(outline);
      painter.setBrush(Qt::white);
      const QPolygon pencil({QPoint(11, 20), QPoint(13, 14), QPoint(25, 2), QPoint(29, 6), QPoint(17, 18)});
      painter.drawPolygon(pencil);
      painter.drawLine(13, 14, 17, 18);
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(QPolygon({QPoint(11, 20), QPoint(6, 24), QPoint(9, 28), QPoint(4, 31)}));
      return QCursor(picture, 11, 20);
    }
    case 201: {
      // An eraser block, its working corner at the hot spot.
      painter.setPen(outline);
      painter.setBrush(Qt::white);
      painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(12, 0), QPoint(20, 8), QPoint(20, 20), QPoint(8, 20),
                                    QPoint(0, 12)}));
      painter.setBrush(Qt::gray);
      painter.drawPolygon(QPolygon({QPoint(12, 0), QPoint(20, 8), QPoint(8, 20), QPoint(0, 12)}));
      return QCursor(picture, 0, 0);
    }
    case 233: {
      // A spray can with its nozzle at the hot spot and a cloud of dots before it.
      painter.setPen(outline);
      painter.setBrush(Qt::white);
      painter.drawRect(12, 14, 10, 16);
      painter.drawRect(14, 10, 6, 4);
      painter.drawLine(14, 12, 8, 21);
      for (const QPoint dot : {QPoint(7, 22), QPoint(4, 20), QPoint(5, 25), QPoint(2, 23), QPoint(3, 18),
                               QPoint(1, 27), QPoint(6, 29)}) {
        painter.drawPoint(dot);
      }
      return QCursor(picture, 7, 22);
    }
    default: return QCursor(Qt::ArrowCursor);
  }
}

void CEditDIBView::SetPointerShape(Qt::CursorShape shape) { viewport()->setCursor(shape); }

void CEditDIBView::SetPointerShape(const QCursor& cursor) { viewport()->setCursor(cursor); }

void CEditDIBView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  painter.translate(-scroll);
  const QRect visible(scroll, viewport()->size());
  // The visible corner is also the offset into the tile, which pins the pattern to the picture, so
  // it scrolls along instead of standing still. It is drawn first because the picture and the
  // annotations go on top.
  painter.drawTiledPixmap(visible, QPixmap::fromImage(BackgroundTile()), visible.topLeft());
  if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
  document_->Draw(painter);
  if (!netRect_.isNull()) {
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(netRect_);
  }
  // The eraser and the airbrush show their own pictures everywhere in the view.
  if (Tools().currentTool == kToolEraser) viewport()->setCursor(AnnotCursor(201));
  if (Tools().currentTool == kToolAirbrush) viewport()->setCursor(AnnotCursor(233));
}

// ---- mouse ----

void CEditDIBView::MouseDown(int flags, QPoint window) {
  const QPoint point = ToPicture(window);
  if (CAnnotTool* tool = FindTool(Tools().currentTool)) tool->OnLButtonDown(*this, flags, point);
  // Read again because the tool may have changed it during the call, as the text tool does.
  const int current = Tools().currentTool;
  if (current == kToolEraser || current == kToolAirbrush) {
    // Makes the first eraser stroke start and end at the same point, so the round pen cap leaves a
    // dot on a mere click.
    lastPaintPoint_ = point;
    PaintAt(point);
  }
}

void CEditDIBView::MouseUp(int flags, QPoint window) {
  if (CAnnotTool* tool = FindTool(Tools().currentTool)) tool->OnLButtonUp(*this, flags, ToPicture(window));
}

void CEditDIBView::MouseDoubleClick(int flags, QPoint window) {
  const int current = Tools().currentTool;
  // Qt reports the second press of a quick pair as a double click, so with the other tools that
  // second click does nothing.
  if (current != kToolSelect && current != kToolPolygon) return;
  if (CAnnotTool* tool = FindTool(current)) tool->OnLButtonDblClk(*this, flags, ToPicture(window));
}

void CEditDIBView::MouseMove(int flags, QPoint window) {
  const QPoint point = ToPicture(window);
  if (CAnnotTool* tool = FindTool(Tools().currentTool)) tool->OnMouseMove(*this, flags, point);
  const int current = Tools().currentTool;
  if ((current == kToolEraser || current == kToolAirbrush) && (flags & MK_LBUTTON) != 0) PaintAt(point);
}

void CEditDIBView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MouseDown(MouseFlags(event), event->position().toPoint());
}

void CEditDIBView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MouseUp(MouseFlags(event), event->position().toPoint());
}

void CEditDIBView::mouseMoveEvent(QMouseEvent* event) {
  const int current = Tools().currentTool;
  if (current == kToolEraser || current == kToolAirbrush) viewport()->setCursor(AnnotCursor(current == kToolEraser ? 201 : 233));
  MouseMove(MouseFlags(event), event->position().toPoint());
}

void CEditDIBView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) MouseDoubleClick(MouseFlags(event), event->position().toPoint());
}

// ---- painting tools ----

void CEditDIBView::PaintAt(QPoint point) {
  if (picture_.isNull()) return;
  const int current = Tools().currentTool;
  if (current == kToolEraser) {
    QPainter painter(&picture_);
    painter.setPen(QPen(paintColor_, kPaintPenWidth, Qt::SolidLine, Qt::RoundCap));
    // Starts from the last painted position, so quick moves with wide gaps between events still
    // leave an unbroken line.
    painter.drawLine(lastPaintPoint_, point);
  } else if (current == kToolAirbrush) {
    std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
    // Makes 21 by 21 tries, each offset shrunk by a random factor from 0 to 0.99, which packs the
    // dots towards the centre. With j = 10 and r1 = 50 the dot lands 5 pixels to the right.
    for (int j = -kSprayRadius; j <= kSprayRadius; ++j) {
      for (int i = -kSprayRadius; i <= kSprayRadius; ++i) {
        const int r1 = static_cast<int>(random() % 100), r2 = static_cast<int>(random() % 100);
        const int x = static_cast<int>(point.x() + r1 * 0.01 * j);
        const int y = static_cast<int>(point.y() + r2 * 0.01 * i);
        const double distance = std::sqrt(double(x - point.x()) * (x - point.x()) + double(y - point.y()) * (y - point.y()));
        // Cuts the square down to a disc: an offset of (9, 9) has distance 12.7, taken as 12, and
        // is skipped. valid() drops dots beyond the picture's edge.
        if (static_cast<int>(distance) <= kSprayRadius && picture_.valid(x, y)) picture_.setPixel(x, y, paintColor_.rgb());
      }
    }
  }
  lastPaintPoint_ = point;
  viewport()->update();
}

void CEditDIBView::ChoosePaintColor() {
  QColorDialog dialog(Qt::black, this);
  if (dialog.exec() == QDialog::Accepted) paintColor_ = dialog.selectedColor();
}

// ---- commands ----

void CEditDIBView::OnCommand(int id) {
  const int tool = ToolOfCommand(id);
  if (tool >= 0) {
    Tools().currentTool = tool;
    // Choosing either painting tool asks for a colour each time. Cancelling the chooser keeps the
    // earlier colour, and the tool stays chosen.
    if (tool == kToolEraser || tool == kToolAirbrush) {
      ChoosePaintColor();
      viewport()->setCursor(AnnotCursor(Tools().currentTool == kToolEraser ? 201 : 233));
    }
    return;
  }
  switch (id) {
    case ID_SAVE: OnSave(); break;
    case ID_IMAGE_SIZE: OnImageSize(); break;
    case ID_DELETE_ANNOTATION: OnDeleteAnnotation(); break;
    case ID_ANNOTATION_PROPS:
      if (!selection_.empty()) selection_.front()->EditProperties(1);
      break;
    default: break;
  }
}

bool CEditDIBView::IsCommandEnabled(int id) const {
  if (id == ID_DELETE_ANNOTATION || id == ID_ANNOTATION_PROPS) return !selection_.empty();
  return true;
}

bool CEditDIBView::IsCommandChecked(int id) const {
  const int tool = ToolOfCommand(id);
  return tool >= 0 && tool == Tools().currentTool;
}

void CEditDIBView::OnDeleteAnnotation() {
  size_t at = 0;
  // Restarts at 0 after a deletion because the loop counts on Remove to take the objects out of
  // selection_, which shifts the indexes. If one stayed in, the next round would use a deleted
  // pointer.
  while (at < selection_.size()) {
    CAnnotObj* object = selection_[at];
    if (object->owner != nullptr) {  // a label goes only with its shape
      ++at;
      continue;
    }
    ForgetUnfinished(object);
    if (object->label != nullptr) {
      CAnnotObj* label = object->label;
      document_->Remove(label);
      delete label;
    }
    document_->Remove(object);
    delete object;
    at = 0;
  }
  // Labels selected without their shape are still in the list at this point; they are deselected,
  // not deleted.
  selection_.clear();
  RepaintAll();
}

bool CEditDIBView::OnSave() {
  if (picture_.isNull()) return false;
  const std::string extension = CImageBuffer::ExtensionOf(path_);
  const bool jpeg = extension == "jpg" || extension == "jpe" || extension == "jif" || extension == "jpeg";
  if (!jpeg && extension != "bmp") return false;
  // The annotations become pixels of the picture (drawn without handles).
  QImage burned = picture_;
  {
    QPainter painter(&burned);
    document_->Draw(painter, false);
  }
  const std::string bmp = BmpFileBytes(burned);
  if (jpeg) {
    // The burned picture goes through the picture reader's BMP path and out through the JPEG writer, which
    // tells the user why a JPEG could not be written.
    CImageBuffer buffer;
    if (!buffer.LoadBytes(bmp, "bmp")) return false;
    std::string message, title;
    if (!buffer.WriteJpeg(path_, true, message, title)) {
      CImageBuffer::ShowFailure(message, title);
      return false;
    }
  } else {
    std::string error;
    if (!platform::SaveFileAtomically(path_, bmp, &error)) return false;
  }
  picture_ = burned;
  if (host_ != nullptr) {
    // The host gets the display size first, as Accept itself is passed only the path.
    host_->displayWidth = displayWidth_;
    host_->displayHeight = displayHeight_;
    host_->Accept(path_);
  }
  return true;
}

void CEditDIBView::OnImageSize() {
  CImageSizeDlg dialog(this);
  dialog.width = width_;
  dialog.height = height_;
  dialog.displayWidth = displayWidth_;
  dialog.displayHeight = displayHeight_;
  if (dialog.DoModal() != QDialog::Accepted) return;
  // Only the display size is taken over: the pixels are not resampled, and the dialog's width and
  // height are not read back. The host receives the new values at the next successful save.
  displayWidth_ = dialog.displayWidth;
  displayHeight_ = dialog.displayHeight;
}

}  // namespace structured::annot
