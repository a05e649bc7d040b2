#pragma once
// The device context: everything the drawing code draws and measures through, over QPainter.
//
// Coordinates given to drawing and measuring calls are logical units of the current mapping mode; the
// mapping turns them into device pixels:  device = (logical - window origin) * viewport extent / window extent
// + viewport origin.  MM_TEXT is one pixel per unit with y down; MM_LOMETRIC and the other metric modes have
// y up (positive y above the origin, so a page is drawn at negative y), as the drawing code expects.
// Regions and clip regions are in device pixels.
//
// Kinds of device context:
//  - the default constructor gives the measuring "screen": 96 dots per inch whatever the monitor, so text
//    measures the same on every machine (given the shipped font aliases); it draws nowhere;
//  - an image (memory device context): the image's dots per metre give its resolution (96 when unset);
//  - a widget, created inside its paint event: 96 dots per inch, one device pixel per widget pixel;
//  - a printer or PDF writer: their resolution; pages follow with NewPage();
//  - a painter the caller keeps active (its current transform is the device space);
//  - a feedback overlay: drawing is recorded (and toggled, as XOR drawing is) for the widget to paint last.
//
// Device contexts, fonts and overlays belong to the user-interface thread.
//
// Text is code page 936 bytes. Character advances are whole logical units taken from the fonts' unhinted
// outlines, so a text measures in proportion to its size on every device and is drawn where it was measured:
// TextOut places each character at the sum of the advances GetCharWidth/GetTextExtent report.

#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/Region.h"

class QImage;
class QRegion;
class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

namespace platform {

class FeedbackOverlay;

// The resolution of the measuring screen and of widget device contexts.
constexpr int kScreenDpi = 96;

class DeviceContext {
 public:
  DeviceContext();
  explicit DeviceContext(QImage& image);
  explicit DeviceContext(QWidget& widget);
  // The same, told the part of the widget the paint event repaints (what GetClipBox then reports).
  DeviceContext(QWidget& widget, const QRegion& paintRegion);
  explicit DeviceContext(QPrinter& printer);
  explicit DeviceContext(QPdfWriter& writer);
  DeviceContext(QPainter& painter, int dpiX, int dpiY, QSize deviceSize);
  explicit DeviceContext(FeedbackOverlay& overlay);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // False when painting could not start (a printer that refused the job).
  bool IsValid() const;
  // True for printers and PDF writers, and for a memory device context marked as printing.
  bool IsPrinting() const;
  void SetPrinting(bool printing);
  // The painter drawn through; null for the measuring screen and for overlays.
  QPainter* Painter() const;
  // The image of a memory device context; null for the other kinds.
  QImage* Image() const;

  // ---- device ----
  int GetDeviceCaps(int index) const;
  // Printers and PDF writers: ends the page and starts the next. False elsewhere or on failure.
  bool NewPage();
  // Ends painting (the printed document); later drawing does nothing. The destructor does it too.
  bool EndDoc();

  // ---- mapping ----
  int SetMapMode(int mode);  // returns the previous mode, 0 for an unknown mode (nothing changes)
  int GetMapMode() const;
  Point SetWindowOrg(int x, int y);
  Point SetWindowOrg(Point p) { return SetWindowOrg(p.x, p.y); }
  Point GetWindowOrg() const;
  Point OffsetWindowOrg(int dx, int dy);
  Point SetViewportOrg(int x, int y);
  Point SetViewportOrg(Point p) { return SetViewportOrg(p.x, p.y); }
  Point GetViewportOrg() const;
  Point OffsetViewportOrg(int dx, int dy);
  // Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC (elsewhere they are ignored and the old value is
  // returned). Switching to those modes keeps the extents of the mode before.
  Size SetWindowExt(int cx, int cy);
  Size SetWindowExt(Size s) { return SetWindowExt(s.cx, s.cy); }
  Size GetWindowExt() const;
  Size SetViewportExt(int cx, int cy);
  Size SetViewportExt(Size s) { return SetViewportExt(s.cx, s.cy); }
  Size GetViewportExt() const;

  void LPtoDP(Point* points, int count = 1) const;
  void LPtoDP(Rect* rect) const;
  void LPtoDP(Size* size) const;  // a distance: scaled without origins, sign kept
  void DPtoLP(Point* points, int count = 1) const;
  void DPtoLP(Rect* rect) const;
  void DPtoLP(Size* size) const;

  // Saves mapping, objects, colours, modes, clip and current position. Returns the level (from 1), 0 on failure.
  int SaveDC();
  // A positive level restores that saved state (and drops the ones after it); a negative level counts back
  // from the last saved (-1 = the last). False for a level that is not saved.
  bool RestoreDC(int level);

  // ---- objects ----
  Pen SelectObject(const Pen& pen);
  Brush SelectObject(const Brush& brush);
  Font SelectObject(const Font& font);
  const Pen& GetCurrentPen() const;
  const Brush& GetCurrentBrush() const;
  const Font& GetCurrentFont() const;

  // ---- attributes ----
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE
  int GetBkMode() const;
  int SetROP2(int rop);     // R2_*
  int GetROP2() const;
  unsigned SetTextAlign(unsigned align);  // TA_*
  unsigned GetTextAlign() const;
  int SetPolyFillMode(int mode);  // ALTERNATE or WINDING
  int GetPolyFillMode() const;
  int SetTextCharacterExtra(int extra);  // logical units added after every character
  int GetTextCharacterExtra() const;
  Point SetBrushOrg(int x, int y);  // device pixels: where hatch patterns start

  // ---- clipping ----
  // The clip region in device pixels. A null region with RGN_COPY removes clipping. Returns the kind of the
  // new clip region (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR.
  int SelectClipRgn(const Region* region, int mode = RGN_COPY);
  // 1 and the clip region when there is one, 0 when there is none.
  int GetClipRgn(Region* region) const;
  // The bounding box of what can be drawn (the clip, or else the whole device) in logical units.
  int GetClipBox(Rect* rect) const;
  // Tells the context the part of its device (pixels) that the paint shows, when the device clips to it by
  // itself (a widget's paint event on a painter): GetClipBox reports no more than it; the drawing is unchanged.
  void SetShownArea(const QRect& device);
  int IntersectClipRect(int left, int top, int right, int bottom);  // logical
  int IntersectClipRect(const Rect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  int ExcludeClipRect(int left, int top, int right, int bottom);    // logical
  int ExcludeClipRect(const Rect& r) { return ExcludeClipRect(r.left, r.top, r.right, r.bottom); }
  bool PtVisible(int x, int y) const;
  bool RectVisible(const Rect& rect) const;

  // ---- lines and figures (logical coordinates; outlines with the pen, insides with the brush) ----
  Point MoveTo(int x, int y);  // returns the previous position
  Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
  bool LineTo(int x, int y);   // the end point itself is not drawn
  bool LineTo(Point p) { return LineTo(p.x, p.y); }
  Point GetCurrentPosition() const;
  bool Polyline(const Point* points, int count);
  bool PolylineTo(const Point* points, int count);
  bool Polygon(const Point* points, int count);
  bool PolyPolygon(const Point* points, const int* counts, int polygonCount);
  bool PolyBezier(const Point* points, int count);  // 1 + 3n points
  // Rectangles, rounded rectangles and ellipses exclude the right and bottom edges of their bounding box.
  bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const Rect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  bool RoundRect(const Rect& r, Point corner) { return RoundRect(r.left, r.top, r.right, r.bottom, corner.x, corner.y); }
  bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const Rect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // Arcs of the ellipse in the box, counter-clockwise (as seen on the device) from the ray towards (x1, y1)
  // to the ray towards (x2, y2). Pie adds the two radii, Chord the closing line; both are filled.
  bool Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  bool Arc(const Rect& r, Point start, Point end) { return Arc(r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y); }
  bool Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  bool Pie(const Rect& r, Point start, Point end) { return Pie(r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y); }
  bool Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  bool Chord(const Rect& r, Point start, Point end) { return Chord(r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y); }

  // Fills without the pen; right and bottom edges excluded.
  void FillRect(const Rect& rect, const Brush& brush);
  void FillSolidRect(const Rect& rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const Rect& rect, const Brush& brush);  // a one-unit frame
  void InvertRect(const Rect& rect);
  void Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void DrawFocusRect(const Rect& rect);  // a dotted frame, drawn inverted (drawing it twice removes it)
  // Fills the rectangle (x, y, width, height) with the brush (PATCOPY, PATINVERT), inverts it (DSTINVERT) or
  // paints it black or white (BLACKNESS, WHITENESS).
  bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);

  // Regions are in device pixels.
  bool FillRgn(const Region& region, const Brush& brush);
  bool PaintRgn(const Region& region);  // with the current brush
  bool FrameRgn(const Region& region, const Brush& brush, int width, int height);
  bool InvertRgn(const Region& region);

  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID outside an image or for other kinds

  // ---- paths ----
  // Between BeginPath and EndPath lines, figures and text outlines are collected instead of drawn.
  bool BeginPath();
  bool EndPath();
  bool AbortPath();
  bool CloseFigure();
  bool StrokePath();
  bool FillPath();
  bool StrokeAndFillPath();
  bool SelectClipPath(int mode);
  Region PathToRegion();  // the path's inside in device pixels; the path is used up

  // ---- text (code page 936) ----
  // Draws at (x, y) according to the text alignment, in the text colour; with OPAQUE the character cells are
  // filled with the background colour first.
  bool TextOut(int x, int y, std::string_view text);
  // options: ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips to rect. dx, when given, holds
  // one advance per byte (a double-byte character advances by the sum of its two entries).
  bool ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text, const int* dx = nullptr);
  // Draws text formatted in the rectangle (DT_* flags). With DT_CALCRECT nothing is drawn and the rectangle's
  // right and bottom become the extent of the text. Returns the height of the text in logical units.
  int DrawText(std::string_view text, Rect* rect, unsigned format);
  int DrawText(std::string_view text, Rect& rect, unsigned format) { return DrawText(text, &rect, format); }

  Size GetTextExtent(std::string_view text) const;
  // The number of bytes of whole characters that fit in maxExtent (fit) and the extent after each byte
  // (partialExtents, one per byte, may be null). Returns the whole text's extent through size when given.
  bool GetTextExtentExPoint(std::string_view text, int maxExtent, int* fit, int* partialExtents, Size* size) const;
  // Advances of the character codes first..last: single bytes (0..255) or double-byte codes (lead << 8 | trail).
  bool GetCharWidth(unsigned first, unsigned last, int* widths) const;
  // One advance per byte of the text: a double-byte character's advance is split over its two bytes (the first
  // byte takes the odd unit); character spacing included.
  std::vector<int> GetCharAdvances(std::string_view text) const;
  bool GetTextMetrics(TextMetrics* metrics) const;
  std::string GetTextFace() const;  // the face name of the current font (code page 936)

  // ---- images ----
  // Draws the part (sx, sy, sw, sh) of the image (rows counted from the top) stretched into (x, y, w, h).
  // rop: SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY. Returns the number of rows drawn, 0 on failure.
  int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const QImage& image,
                    std::uint32_t rop = SRCCOPY);
  // Copies from a memory device context (device pixels of the source, logical units here).
  bool BitBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy, std::uint32_t rop = SRCCOPY);
  bool StretchBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy, int sw, int sh,
                  std::uint32_t rop = SRCCOPY);

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
