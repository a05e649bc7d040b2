// Construction, device capabilities, mapping, saved states, attributes and clipping.

#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>
#include <cmath>

#include "platform/gdi/DeviceContextImpl.h"

namespace platform {
namespace {

// Stands for "no clipping" where a region is needed.
const QRect kEverything(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);

// An image without a stored resolution counts as a screen. Otherwise metres become inches and the
// result is rounded: 3780 dots per metre * 0.0254 = 96.012, so 96.
int DpiFromDotsPerMeter(int dotsPerMeter) {
  if (dotsPerMeter <= 0) return kScreenDpi;
  return static_cast<int>(std::lround(dotsPerMeter * 0.0254));
}

// Logical units in one inch for the modes tied to a physical length. The 0 for every other mode is
// a signal to SetFixedExtents, which then maps one unit to one pixel.
int UnitsPerInch(int mode) {
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

int RegionKind(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// ---- construction ----

void DeviceContext::Impl::Begin(QPaintDevice* device) {
  // The painter pointer stays null when begin() fails, so NewPage and Painter() see a context that
  // cannot draw.
  ownPainter = std::make_unique<QPainter>();
  valid = ownPainter->begin(device);
  painter = valid ? ownPainter.get() : nullptr;
}

// Reached from both EndDoc and the destructor, so the ended flag makes the second call do nothing.
// A painter lent by the caller is only put back to the state saved in the constructor and stays
// active; a painter made by Begin is ended here, which for a printer or PDF completes the
// document.
void DeviceContext::Impl::Finish() {
  if (ended) return;
  ended = true;
  if (kind == Kind::Painter && painter != nullptr) painter->restore();
  if (ownPainter && ownPainter->isActive()) ownPainter->end();
  painter = nullptr;
}

DeviceContext::DeviceContext() : d_(std::make_unique<Impl>()) {}

DeviceContext::DeviceContext(QImage& image) : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Image;
  d_->image = &image;
  d_->dpiX = DpiFromDotsPerMeter(image.dotsPerMeterX());
  d_->dpiY = DpiFromDotsPerMeter(image.dotsPerMeterY());
  d_->deviceSize = d_->physicalSize = image.size();
  // Painting cannot begin on a null image, so the context is marked invalid without trying.
  if (image.isNull()) {
    d_->valid = false;
    return;
  }
  d_->Begin(&image);
}

DeviceContext::DeviceContext(QWidget& widget) : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Widget;
  d_->deviceSize = d_->physicalSize = widget.size();
  d_->Begin(&widget);
}

DeviceContext::DeviceContext(QWidget& widget, const QRegion& paintRegion) : DeviceContext(widget) {
  // The paint region is kept apart from the clip in the drawing state. SelectClipRgn(nullptr) and
  // RestoreDC therefore cannot widen drawing beyond it; EffectiveClip intersects the two.
  d_->baseClip = paintRegion;
}

DeviceContext::DeviceContext(QPrinter& printer) : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Printer;
  d_->paged = &printer;
  d_->printing = true;
  d_->dpiX = d_->dpiY = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect paint = layout.paintRectPixels(printer.resolution());
  const QRect full = layout.fullRectPixels(printer.resolution());
  // The device is the printable area and the physical size is the whole sheet. The offset between
  // their corners lets a caller turn positions measured from the paper's edge into device pixels.
  d_->deviceSize = paint.size();
  d_->physicalSize = full.size();
  d_->physicalOffset = paint.topLeft() - full.topLeft();
  d_->Begin(&printer);
}

DeviceContext::DeviceContext(QPdfWriter& writer) : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Pdf;
  d_->paged = &writer;
  d_->printing = true;
  d_->dpiX = d_->dpiY = writer.resolution();
  const QPageLayout layout = writer.pageLayout();
  const QRect paint = layout.paintRectPixels(writer.resolution());
  const QRect full = layout.fullRectPixels(writer.resolution());
  d_->deviceSize = paint.size();
  d_->physicalSize = full.size();
  d_->physicalOffset = paint.topLeft() - full.topLeft();
  d_->Begin(&writer);
}

DeviceContext::DeviceContext(QPainter& painter, int dpiX, int dpiY, QSize deviceSize)
    : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Painter;
  d_->dpiX = dpiX > 0 ? dpiX : kScreenDpi;
  d_->dpiY = dpiY > 0 ? dpiY : kScreenDpi;
  d_->deviceSize = d_->physicalSize = deviceSize;
  d_->valid = painter.isActive();
  // Leaves before the painter is stored, so that Finish does not call restore() without the
  // matching save() below.
  if (!d_->valid) return;
  d_->painter = &painter;
  painter.save();
  // The caller's transform and clip are taken as the starting point: the transform defines device
  // space, and the clip becomes a base that later clip calls can narrow but not remove.
  d_->baseTransform = painter.transform();
  if (painter.hasClipping()) d_->baseClip = painter.clipRegion();
  // The cast is valid only because devType() has just shown the device to be a QImage. On another
  // device the context has no image to offer.
  d_->image = painter.device() != nullptr && painter.device()->devType() == QInternal::Image
                  ? static_cast<QImage*>(painter.device())
                  : nullptr;
}

DeviceContext::DeviceContext(FeedbackOverlay& overlay) : d_(std::make_unique<Impl>()) {
  d_->kind = Impl::Kind::Overlay;
  d_->overlay = &overlay;
  if (overlay.Widget() != nullptr) d_->deviceSize = d_->physicalSize = overlay.Widget()->size();
}

DeviceContext::~DeviceContext() { d_->Finish(); }

bool DeviceContext::IsValid() const { return d_->valid; }
bool DeviceContext::IsPrinting() const { return d_->printing; }
void DeviceContext::SetPrinting(bool printing) { d_->printing = printing; }
QPainter* DeviceContext::Painter() const { return d_->ended ? nullptr : d_->painter; }
QImage* DeviceContext::Image() const { return d_->image; }

// ---- device ----

int DeviceContext::GetDeviceCaps(int index) const {
  const Impl& d = *d_;
  switch (index) {
    case TECHNOLOGY: return d.printing ? DT_RASPRINTER : DT_RASDISPLAY;
    // Millimetres of the drawable area, from pixels and resolution: 960 pixels at 96 dots per inch
    // are 10 inches, so 254.
    case HORZSIZE: return static_cast<int>(std::lround(d.deviceSize.width() * 25.4 / d.dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(d.deviceSize.height() * 25.4 / d.dpiY));
    case HORZRES: return d.deviceSize.width();
    case VERTRES: return d.deviceSize.height();
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: return d.dpiX;
    case LOGPIXELSY: return d.dpiY;
    case PHYSICALWIDTH: return d.physicalSize.width();
    case PHYSICALHEIGHT: return d.physicalSize.height();
    case PHYSICALOFFSETX: return d.physicalOffset.x();
    case PHYSICALOFFSETY: return d.physicalOffset.y();
    default: return 0;
  }
}

bool DeviceContext::NewPage() {
  // Only the printer and PDF constructors set paged, so other kinds stop here, as does a document
  // that never started or has ended.
  if (d_->paged == nullptr || d_->painter == nullptr || d_->ended) return false;
  return d_->paged->newPage();
}

bool DeviceContext::EndDoc() {
  if (d_->ended) return false;
  d_->Finish();
  return true;
}

// ---- mapping ----

void DeviceContext::Impl::SetFixedExtents() {
  // One inch of logical units is set against one inch of pixels, with a negative height so that y
  // grows upwards. In MM_LOMETRIC at 96 dots per inch that is 254 units to 96 and -96 pixels, and
  // y = -254 lands 96 pixels below the origin.
  const int units = UnitsPerInch(s.mapMode);
  if (units == 0) {
    s.windowExt = Size(1, 1);
    s.viewportExt = Size(1, 1);
    return;
  }
  s.windowExt = Size(units, units);
  s.viewportExt = Size(dpiX, -dpiY);
}

// Makes both axes equally scaled by shrinking the viewport extent of the axis with the larger
// scale. Window 100 x 100 with viewport 200 x 100 gives scales 2 and 1, so the viewport becomes
// 100 x 100. The sign is kept, as it holds the axis direction, and at least one pixel remains so
// that the scale does not become zero. Set the window extent before the viewport extent: in the
// other order the viewport is first fitted to the old window and may end up smaller than needed.
void DeviceContext::Impl::AdjustIsotropic() {
  if (s.mapMode != MM_ISOTROPIC) return;
  const double sx = std::abs(ScaleX());
  const double sy = std::abs(ScaleY());
  if (sx > sy) {
    const int cx = static_cast<int>(std::lround(std::abs(s.windowExt.cx) * sy));
    s.viewportExt.cx = (s.viewportExt.cx < 0 ? -1 : 1) * std::max(cx, 1);
  } else if (sy > sx) {
    const int cy = static_cast<int>(std::lround(std::abs(s.windowExt.cy) * sx));
    s.viewportExt.cy = (s.viewportExt.cy < 0 ? -1 : 1) * std::max(cy, 1);
  }
}

QPointF DeviceContext::Impl::ToDeviceF(double x, double y) const {
  return QPointF((x - s.windowOrg.x) * ScaleX() + s.viewportOrg.x, (y - s.windowOrg.y) * ScaleY() + s.viewportOrg.y);
}

QPoint DeviceContext::Impl::ToDevice(int x, int y) const {
  const QPointF p = ToDeviceF(x, y);
  return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

QPoint DeviceContext::Impl::ToLogical(int x, int y) const {
  const double lx = static_cast<double>(x - s.viewportOrg.x) / ScaleX() + s.windowOrg.x;
  const double ly = static_cast<double>(y - s.viewportOrg.y) / ScaleY() + s.windowOrg.y;
  return QPoint(static_cast<int>(std::lround(lx)), static_cast<int>(std::lround(ly)));
}

// The corners are put in order because a mapping with y up, or a negative extent, swaps them. The
// rectangle is built from a size since QRect's own right and bottom are inclusive: x from 10 to 20
// must cover the 10 pixels 10 to 19.
QRect DeviceContext::Impl::ToDeviceRect(int left, int top, int right, int bottom) const {
  const QPoint a = ToDevice(left, top);
  const QPoint b = ToDevice(right, bottom);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

// Never less than one pixel, so a thin or zero width still shows when the scale is small.
int DeviceContext::Impl::DeviceLength(int logicalWidth) const {
  return std::max(1, static_cast<int>(std::lround(std::abs(logicalWidth * ScaleX()))));
}

int DeviceContext::SetMapMode(int mode) {
  // The range test relies on the mapping modes being numbered without gaps from MM_TEXT to
  // MM_ANISOTROPIC.
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int previous = d_->s.mapMode;
  d_->s.mapMode = mode;
  // SetFixedExtents looks at the current mode, so MM_LOMETRIC is put in place for the length of
  // the call. MM_ISOTROPIC thus starts from the metric extents whatever mode came before, while
  // MM_ANISOTROPIC keeps the extents it finds. The origins are not touched by a change of mode.
  if (mode == MM_ISOTROPIC) {
    d_->s.mapMode = MM_LOMETRIC;
    d_->SetFixedExtents();
    d_->s.mapMode = MM_ISOTROPIC;
  } else if (mode != MM_ANISOTROPIC) {
    d_->SetFixedExtents();
  }
  return previous;
}

int DeviceContext::GetMapMode() const { return d_->s.mapMode; }

Point DeviceContext::SetWindowOrg(int x, int y) { return std::exchange(d_->s.windowOrg, Point(x, y)); }
Point DeviceContext::GetWindowOrg() const { return d_->s.windowOrg; }
Point DeviceContext::OffsetWindowOrg(int dx, int dy) {
  const Point old = d_->s.windowOrg;
  d_->s.windowOrg.Offset(dx, dy);
  return old;
}
Point DeviceContext::SetViewportOrg(int x, int y) { return std::exchange(d_->s.viewportOrg, Point(x, y)); }
Point DeviceContext::GetViewportOrg() const { return d_->s.viewportOrg; }
Point DeviceContext::OffsetViewportOrg(int dx, int dy) {
  const Point old = d_->s.viewportOrg;
  d_->s.viewportOrg.Offset(dx, dy);
  return old;
}

Size DeviceContext::SetWindowExt(int cx, int cy) {
  const Size old = d_->s.windowExt;
  const int mode = d_->s.mapMode;
  // A zero extent is refused because the window extent divides on the way to device pixels and the
  // viewport extent on the way back.
  if ((mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
  d_->s.windowExt = Size(cx, cy);
  d_->AdjustIsotropic();
  return old;
}
Size DeviceContext::GetWindowExt() const { return d_->s.windowExt; }

Size DeviceContext::SetViewportExt(int cx, int cy) {
  const Size old = d_->s.viewportExt;
  const int mode = d_->s.mapMode;
  if ((mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
  d_->s.viewportExt = Size(cx, cy);
  d_->AdjustIsotropic();
  return old;
}
Size DeviceContext::GetViewportExt() const { return d_->s.viewportExt; }

void DeviceContext::LPtoDP(Point* points, int count) const {
  for (int i = 0; points != nullptr && i < count; ++i) {
    const QPoint p = d_->ToDevice(points[i].x, points[i].y);
    points[i] = Point(p.x(), p.y());
  }
}

void DeviceContext::LPtoDP(Rect* rect) const {
  if (rect == nullptr) return;
  // Each corner is converted by itself and the result is not put in order, unlike ToDeviceRect.
  // With y up, a rectangle from top 0 to bottom 254 comes out with its bottom above its top.
  const QPoint a = d_->ToDevice(rect->left, rect->top);
  const QPoint b = d_->ToDevice(rect->right, rect->bottom);
  *rect = Rect(a.x(), a.y(), b.x(), b.y());
}

void DeviceContext::LPtoDP(Size* size) const {
  if (size == nullptr) return;
  size->cx = static_cast<int>(std::lround(size->cx * std::abs(d_->ScaleX())));
  size->cy = static_cast<int>(std::lround(size->cy * std::abs(d_->ScaleY())));
}

void DeviceContext::DPtoLP(Point* points, int count) const {
  for (int i = 0; points != nullptr && i < count; ++i) {
    const QPoint p = d_->ToLogical(points[i].x, points[i].y);
    points[i] = Point(p.x(), p.y());
  }
}

void DeviceContext::DPtoLP(Rect* rect) const {
  if (rect == nullptr) return;
  const QPoint a = d_->ToLogical(rect->left, rect->top);
  const QPoint b = d_->ToLogical(rect->right, rect->bottom);
  *rect = Rect(a.x(), a.y(), b.x(), b.y());
}

void DeviceContext::DPtoLP(Size* size) const {
  if (size == nullptr) return;
  size->cx = static_cast<int>(std::lround(size->cx / std::abs(d_->ScaleX())));
  size->cy = static_cast<int>(std::lround(size->cy / std::abs(d_->ScaleY())));
}

// ---- saved states ----

int DeviceContext::SaveDC() {
  // Copies the whole drawing state, so the level returned is simply the depth of the stack. The
  // base clip and the shown area lie outside that state and are neither saved nor restored.
  d_->saved.push_back(d_->s);
  return static_cast<int>(d_->saved.size());
}

bool DeviceContext::RestoreDC(int level) {
  const long count = static_cast<long>(d_->saved.size());
  // With three states saved, level -1 gives index 2 and level 2 gives index 1. The resize below
  // drops the restored state as well as the later ones, so after level 2 one state is left and the
  // next SaveDC returns 2 again.
  const long index = level < 0 ? count + level : static_cast<long>(level) - 1;
  if (level == 0 || index < 0 || index >= count) return false;
  d_->s = d_->saved[static_cast<size_t>(index)];
  d_->saved.resize(static_cast<size_t>(index));
  return true;
}

// ---- objects and attributes ----

Pen DeviceContext::SelectObject(const Pen& pen) { return std::exchange(d_->s.pen, pen); }
Brush DeviceContext::SelectObject(const Brush& brush) { return std::exchange(d_->s.brush, brush); }
Font DeviceContext::SelectObject(const Font& font) { return std::exchange(d_->s.font, font); }
const Pen& DeviceContext::GetCurrentPen() const { return d_->s.pen; }
const Brush& DeviceContext::GetCurrentBrush() const { return d_->s.brush; }
const Font& DeviceContext::GetCurrentFont() const { return d_->s.font; }

// Only the 24 colour bits are stored, so CLR_INVALID does not survive as "no colour" here: it
// becomes 0xFFFFFF, white.
COLORREF DeviceContext::SetTextColor(COLORREF color) { return std::exchange(d_->s.textColor, color & 0xFFFFFF); }
COLORREF DeviceContext::GetTextColor() const { return d_->s.textColor; }
COLORREF DeviceContext::SetBkColor(COLORREF color) { return std::exchange(d_->s.bkColor, color & 0xFFFFFF); }
COLORREF DeviceContext::GetBkColor() const { return d_->s.bkColor; }

int DeviceContext::SetBkMode(int mode) {
  // An unknown mode changes nothing and returns 0, which is not a valid mode and so cannot be
  // mistaken for the previous one. SetROP2 and SetPolyFillMode answer the same way.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(d_->s.bkMode, mode);
}
int DeviceContext::GetBkMode() const { return d_->s.bkMode; }

int DeviceContext::SetROP2(int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return std::exchange(d_->s.rop2, rop);
}
int DeviceContext::GetROP2() const { return d_->s.rop2; }

unsigned DeviceContext::SetTextAlign(unsigned align) { return std::exchange(d_->s.textAlign, align); }
unsigned DeviceContext::GetTextAlign() const { return d_->s.textAlign; }

int DeviceContext::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(d_->s.polyFillMode, mode);
}
int DeviceContext::GetPolyFillMode() const { return d_->s.polyFillMode; }

int DeviceContext::SetTextCharacterExtra(int extra) { return std::exchange(d_->s.charExtra, extra); }
int DeviceContext::GetTextCharacterExtra() const { return d_->s.charExtra; }

Point DeviceContext::SetBrushOrg(int x, int y) { return std::exchange(d_->s.brushOrg, Point(x, y)); }

// ---- clipping ----

QRegion DeviceContext::Impl::EffectiveClip(bool* clipped) const {
  *clipped = s.clip.has_value() || baseClip.has_value();
  // The flag is needed beside the region because an empty region has two meanings: with clipped
  // true nothing can be drawn, with clipped false there is no limit.
  if (s.clip && baseClip) return s.clip->intersected(*baseClip);
  if (s.clip) return *s.clip;
  if (baseClip) return *baseClip;
  return QRegion();
}

int DeviceContext::SelectClipRgn(const Region* region, int mode) {
  // Works on the selected clip alone, so the kind returned does not take the base clip into
  // account.
  std::optional<QRegion>& clip = d_->s.clip;
  if (region == nullptr) {
    if (mode != RGN_COPY) return RGN_ERROR;
    clip.reset();
    return SIMPLEREGION;
  }
  // With no clip selected, combining starts from a rectangle reaching about 16.7 million pixels
  // each way, so RGN_DIFF can cut a hole out of "everything". The result is stored as a real clip,
  // and GetClipRgn then returns 1.
  const QRegion current = clip ? *clip : QRegion(kEverything);
  const QRegion& other = region->ToQRegion();
  switch (mode) {
    case RGN_COPY: clip = other; break;
    case RGN_AND: clip = current.intersected(other); break;
    case RGN_OR: clip = current.united(other); break;
    case RGN_XOR: clip = current.xored(other); break;
    case RGN_DIFF: clip = current.subtracted(other); break;
    default: return RGN_ERROR;
  }
  return RegionKind(*clip);
}

int DeviceContext::GetClipRgn(Region* region) const {
  if (!d_->s.clip) return 0;
  if (region != nullptr) *region = Region(*d_->s.clip);
  return 1;
}

int DeviceContext::GetClipBox(Rect* rect) const {
  bool clipped = false;
  QRegion visible = d_->EffectiveClip(&clipped);
  if (!clipped) visible = QRegion(QRect(QPoint(0, 0), d_->deviceSize));
  // The shown area narrows only this report; PtVisible and RectVisible do not look at it.
  if (d_->shownArea) visible &= *d_->shownArea;
  const QRect box = visible.boundingRect();
  if (rect != nullptr) {
    if (visible.isEmpty()) {
      *rect = Rect();
    } else {
      // The far corner is left plus width because QRect::right() is one pixel short of the
      // exclusive edge: 96 pixels from 0 give 96, not 95. In a mapping with y up the logical top
      // is the larger number.
      const QPoint a = d_->ToLogical(box.left(), box.top());
      const QPoint b = d_->ToLogical(box.left() + box.width(), box.top() + box.height());
      *rect = Rect(a.x(), a.y(), b.x(), b.y());
    }
  }
  return RegionKind(visible);
}

int DeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
  // The rectangle is turned into device pixels now, so a later change of mapping does not move the
  // clip.
  const Region region(QRegion(d_->ToDeviceRect(left, top, right, bottom)));
  return SelectClipRgn(&region, RGN_AND);
}

int DeviceContext::ExcludeClipRect(int left, int top, int right, int bottom) {
  const Region region(QRegion(d_->ToDeviceRect(left, top, right, bottom)));
  return SelectClipRgn(&region, RGN_DIFF);
}

void DeviceContext::SetShownArea(const QRect& device) { d_->shownArea = device; }

bool DeviceContext::PtVisible(int x, int y) const {
  bool clipped = false;
  const QRegion clip = d_->EffectiveClip(&clipped);
  const QPoint p = d_->ToDevice(x, y);
  return clipped ? clip.contains(p) : QRect(QPoint(0, 0), d_->deviceSize).contains(p);
}

bool DeviceContext::RectVisible(const Rect& rect) const {
  bool clipped = false;
  const QRegion clip = d_->EffectiveClip(&clipped);
  const QRect box = d_->ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  // A rectangle can round away to nothing and then counts as not visible. In MM_LOMETRIC at 96
  // dots per inch a unit is about 0.38 pixels, so one from 0 to 1 has both edges at pixel 0.
  if (box.isEmpty()) return false;
  return clipped ? clip.intersects(box) : QRect(QPoint(0, 0), d_->deviceSize).intersects(box);
}

}  // namespace platform
