/*
 * Turns prepared report items into GDI calls and measures text with the same font and format flags
 * that drawing uses, so a height found during layout matches the drawn lines. Drawing runs from
 * the page to its items and on to one helper for each kind of object. Coordinates are logical
 * units, so SetReportMapping has to run on a device context before anything is measured or drawn
 * there. Helpers that change the context put back what they selected, except ShrinkToFit, which
 * leaves its font for its caller.
 */
#include "platform/report/ReportDrawing.h"

#include <QPainter>
#include <cmath>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

int PenStyle(LineStyle style) {
  switch (style) {
    case LineStyle::Dash: return PS_DASH;
    case LineStyle::Dot: return PS_DOT;
    case LineStyle::Solid: break;
  }
  return PS_SOLID;
}

Pen StrokePen(const ReportStroke& stroke) { return Pen(PenStyle(stroke.style), stroke.width, stroke.color); }

Font MakeFont(const ReportFont& font) {
  // Points become logical units: 10 points give 10 * 254 / 72 = 35.28, rounded to 35. At least 1
  // is kept because GDI takes a height of 0 as a request for its default size.
  const int emHeight = std::max(1, static_cast<int>(std::lround(font.points * kReportUnitsPerInch / 72.0)));
  // A negative height asks GDI for the em height, which is what a point size means; a positive one
  // would be matched against the taller character cell.
  return Font::Create(-emHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline, false,
                      DEFAULT_CHARSET, QStringToCp936(font.face));
}

// Measuring and drawing both take their flags from here, so lines break at the same places in
// both. DT_NOPREFIX keeps an '&' in the data as a printed character instead of an underline mark.
unsigned TextFormat(const ReportObject& object) {
  unsigned format = DT_NOPREFIX;
  format |= object.wrap ? DT_WORDBREAK : DT_SINGLELINE;
  if (object.align == HorizontalAlign::Center) format |= DT_CENTER;
  if (object.align == HorizontalAlign::Right) format |= DT_RIGHT;
  return format;
}

// Padding wider than the box collapses the result to zero size instead of turning it inside out: a
// box from 0 to 10 with padding 8 gives left 8 and right 2, and right is then set to 8.
Rect Inner(const Rect& box, int padding) {
  Rect inner(box.left + padding, box.top + padding, box.right - padding, box.bottom - padding);
  if (inner.right < inner.left) inner.right = inner.left;
  if (inner.bottom < inner.top) inner.bottom = inner.top;
  return inner;
}

// The height of the text's lines at the object's inner width.
int LinesHeight(DeviceContext& dc, const ReportObject& object, const std::string& text, int innerWidth) {
  // DT_CALCRECT draws nothing and extends the rectangle's bottom to hold the lines, so its height
  // is the answer. The width stays at least 1 because padding can use up the whole box.
  Rect measure(0, 0, std::max(innerWidth, 1), 0);
  dc.DrawText(text, &measure, TextFormat(object) | DT_CALCRECT);
  return measure.Height();
}

void DrawFrame(DeviceContext& dc, const Rect& box, unsigned sides, const ReportStroke& stroke) {
  if (sides == 0) return;
  // The old pen is put back by hand because callers draw the frame outside any SaveDC and
  // RestoreDC pair.
  const Pen old = dc.SelectObject(StrokePen(stroke));
  auto side = [&](unsigned which, int x1, int y1, int x2, int y2) {
    if (!(sides & which)) return;
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
  };
  // Each side is drawn to the far corner and one unit past it, so that the corners close.
  side(kFrameLeft, box.left, box.top, box.left, box.bottom + 1);
  side(kFrameTop, box.left, box.top, box.right + 1, box.top);
  side(kFrameRight, box.right, box.top, box.right, box.bottom + 1);
  side(kFrameBottom, box.left, box.bottom, box.right + 1, box.bottom);
  dc.SelectObject(old);
}

// A shrinking single line too wide for its box takes a smaller size, down to half its own, so that it fits.
void ShrinkToFit(DeviceContext& dc, const ReportObject& object, const std::string& text, int innerWidth) {
  if (!object.shrink || object.wrap || innerWidth <= 0) return;
  const int natural = dc.GetTextExtent(text).cx;
  // Returning here also covers a measured width of 0, which would otherwise be the divisor below.
  if (natural <= innerWidth) return;
  ReportFont smaller = object.font;
  // Width is taken as proportional to size: 12 points measuring 300 in a width of 200 give 8
  // points. In a width of 100 the result would be 4, so the floor of 6 applies and the box's clip
  // cuts the rest.
  smaller.points = std::max(object.font.points / 2, object.font.points * innerWidth / natural);
  // The smaller font stays selected for the measuring and drawing that follow; RestoreDC in
  // DrawText drops it.
  dc.SelectObject(MakeFont(smaller));
  // Rounding of the size may leave the line a unit too wide: step down until it fits or the floor is reached.
  while (dc.GetTextExtent(text).cx > innerWidth && smaller.points > object.font.points / 2) {
    smaller.points = std::max(object.font.points / 2, smaller.points - 0.25);
    dc.SelectObject(MakeFont(smaller));
  }
}

// Paints the fill first, then the text, then the frame, so that neither fill nor text covers the
// frame's lines.
void DrawText(DeviceContext& dc, const PreparedItem& item) {
  const ReportObject& object = *item.source;
  if (object.fill) dc.FillSolidRect(item.box, *object.fill);
  if (!item.text.isEmpty()) {
    const int saved = dc.SaveDC();
    // The clip is the whole box, not the padded one, so text that is too large may run into the
    // padding but not into neighbouring objects.
    dc.IntersectClipRect(item.box);
    dc.SelectObject(MakeFont(object.font));
    dc.SetTextColor(object.color);
    dc.SetBkMode(TRANSPARENT);
    const std::string text = QStringToCp936(item.text);
    Rect inner = Inner(item.box, object.padding);
    ShrinkToFit(dc, object, text, inner.Width());
    if (object.valign != VerticalAlign::Top) {
      const int free = inner.Height() - LinesHeight(dc, object, text, inner.Width());
      // With an inner height of 100 and lines of 40, Middle moves the text down 30 and Bottom 60.
      // Text taller than the box stays at the top, so its first lines remain visible.
      if (free > 0) inner.top += object.valign == VerticalAlign::Middle ? free / 2 : free;
    }
    dc.DrawText(text, &inner, TextFormat(object) | DT_NOCLIP);
    dc.RestoreDC(saved);
  }
  // This has to follow RestoreDC: the right and bottom sides lie on the box's outer edge, which
  // the clip rectangle excludes.
  DrawFrame(dc, item.box, object.frame, object.stroke);
}

// The line runs from the box's top left to its bottom right, so a box with equal top and bottom
// gives a horizontal line.
void DrawLine(DeviceContext& dc, const PreparedItem& item) {
  const Pen old = dc.SelectObject(StrokePen(item.source->stroke));
  dc.MoveTo(item.box.left, item.box.top);
  dc.LineTo(item.box.right, item.box.bottom);
  dc.SelectObject(old);
}

void DrawRectangle(DeviceContext& dc, const PreparedItem& item) {
  const ReportObject& object = *item.source;
  if (object.fill) dc.FillSolidRect(item.box, *object.fill);
  DrawFrame(dc, item.box, kFrameAll, object.stroke);
}

void DrawPicture(DeviceContext& dc, const PreparedItem& item) {
  const QImage& picture = item.source->picture;
  // The null check also keeps the picture's width and height, the divisors below, from being zero.
  if (picture.isNull() || item.box.IsRectEmpty()) return;
  Rect target = item.box;
  if (item.source->keepAspect) {
    // The smaller ratio fits both directions: a 400 by 200 picture in a 1000 by 1000 box scales by
    // 2.5 to 1000 by 500 and is centred with 250 free above and below.
    const double scale = std::min(static_cast<double>(target.Width()) / picture.width(),
                                  static_cast<double>(target.Height()) / picture.height());
    const int width = static_cast<int>(std::lround(picture.width() * scale));
    const int height = static_cast<int>(std::lround(picture.height() * scale));
    target = Rect(target.left + (target.Width() - width) / 2, target.top + (target.Height() - height) / 2,
                  target.left + (target.Width() - width) / 2 + width, target.top + (target.Height() - height) / 2 + height);
  }
  dc.StretchDIBits(target.left, target.top, target.Width(), target.Height(), 0, 0, picture.width(), picture.height(),
                   picture);
}

}  // namespace

void SetReportMapping(DeviceContext& dc, Point origin, double zoom) {
  // The mode has to be set before the extents, since GDI ignores extents in its fixed-scale modes.
  // The anisotropic mode also allows different horizontal and vertical resolutions.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowOrg(0, 0);
  // Both extents cover 100 inches to keep rounding small: at 96 dots per inch and zoom 0.333 the
  // viewport is 3197 pixels per 100 inches, where a single inch would round to 32.
  dc.SetWindowExt(kReportUnitsPerInch * 100, kReportUnitsPerInch * 100);
  const double scale = zoom > 0 ? zoom : 1.0;
  dc.SetViewportExt(static_cast<int>(std::lround(dc.GetDeviceCaps(LOGPIXELSX) * 100 * scale)),
                    static_cast<int>(std::lround(dc.GetDeviceCaps(LOGPIXELSY) * 100 * scale)));
  dc.SetViewportOrg(origin);
}

int MeasureTextHeight(DeviceContext& dc, const ReportObject& object, const QString& text) {
  const int padding = 2 * object.padding;
  // Without text there are no lines to measure, so just the padding above and below counts.
  if (text.isEmpty()) return padding;
  const Font old = dc.SelectObject(MakeFont(object.font));
  const int height = LinesHeight(dc, object, QStringToCp936(text), object.box.Width() - padding);
  dc.SelectObject(old);
  return height + padding;
}

void DrawReportItem(DeviceContext& dc, const PreparedItem& item) {
  // An item refers to its template object by pointer, and without one there is neither a kind nor
  // a style to draw by.
  if (item.source == nullptr) return;
  switch (item.source->kind) {
    case ObjectKind::Text: DrawText(dc, item); break;
    case ObjectKind::Line: DrawLine(dc, item); break;
    case ObjectKind::Rectangle: DrawRectangle(dc, item); break;
    case ObjectKind::Picture: DrawPicture(dc, item); break;
  }
}

void DrawReportPage(DeviceContext& dc, const PreparedReport& report, int pageIndex, Point origin, double zoom) {
  if (pageIndex < 0 || pageIndex >= report.PageCount()) return;
  const int saved = dc.SaveDC();
  // The mapping comes after SaveDC, so RestoreDC removes it too, and before the paper is filled
  // and clipped, because the paper's size is in logical units.
  SetReportMapping(dc, origin, zoom);
  const ReportPage& page = report.PageSetup();
  const Rect paper(0, 0, page.width, page.height);
  dc.FillSolidRect(paper, RGB(255, 255, 255));
  dc.IntersectClipRect(paper);
  for (const PreparedItem& item : report.Page(pageIndex).items) DrawReportItem(dc, item);
  dc.RestoreDC(saved);
}

}  // namespace platform
