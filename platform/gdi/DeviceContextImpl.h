#pragma once
// Internal: the state behind a DeviceContext, shared by its source files.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FeedbackOverlay.h"
#include "platform/gdi/FontEngine.h"

class QPagedPaintDevice;

namespace platform {

// What SaveDC keeps.
struct DcState {
  int mapMode = MM_TEXT;
  Point windowOrg;
  Point viewportOrg;
  Size windowExt{1, 1};
  Size viewportExt{1, 1};
  Pen pen;
  Brush brush;
  Font font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  unsigned textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int charExtra = 0;
  Point currentPosition;
  Point brushOrg;
  std::optional<QRegion> clip;  // device pixels
};

// A font as it is realised on this device context with the current mapping.
struct RealizedFont {
  gdi_detail::FontFace* face = nullptr;
  double emDevice = 12;       // em height in device pixels
  double stretch = 1;         // horizontal glyph scale
  double deviceXPerLogical = 1;
  double deviceYPerLogical = 1;
  double escapementDegrees = 0;
  int ascent = 0;             // logical units
  int descent = 0;
  int emLogical = 0;
};

struct DeviceContext::Impl {
  enum class Kind { Screen, Image, Widget, Printer, Pdf, Painter, Overlay };

  Kind kind = Kind::Screen;
  QImage* image = nullptr;
  QPagedPaintDevice* paged = nullptr;
  std::unique_ptr<QPainter> ownPainter;
  QPainter* painter = nullptr;
  FeedbackOverlay* overlay = nullptr;
  bool valid = true;
  bool printing = false;
  bool ended = false;
  int dpiX = kScreenDpi;
  int dpiY = kScreenDpi;
  QSize deviceSize{1024, 768};
  QSize physicalSize{1024, 768};
  QPoint physicalOffset;
  QTransform baseTransform;
  std::optional<QRegion> baseClip;
  std::optional<QRect> shownArea;  // what the device shows of the paint (see SetShownArea)

  DcState s;
  std::vector<DcState> saved;

  // Path collection between BeginPath and EndPath.
  bool pathOpen = false;
  bool pathReady = false;
  QPainterPath path;

  void Begin(QPaintDevice* device);
  void Finish();
  bool CanDraw() const { return !ended && (painter != nullptr || overlay != nullptr); }

  // Mapping.
  void SetFixedExtents();
  void AdjustIsotropic();
  double ScaleX() const { return static_cast<double>(s.viewportExt.cx) / s.windowExt.cx; }
  double ScaleY() const { return static_cast<double>(s.viewportExt.cy) / s.windowExt.cy; }
  QPointF ToDeviceF(double x, double y) const;
  QPoint ToDevice(int x, int y) const;
  QPoint ToLogical(int x, int y) const;
  // A logical rectangle in device pixels, ordered (left <= right, top <= bottom).
  QRect ToDeviceRect(int left, int top, int right, int bottom) const;
  int DeviceLength(int logicalWidth) const;  // a pen width: at least 1

  // Drawing.
  QRegion EffectiveClip(bool* clipped) const;
  void PreparePainter(const QTransform& transform);
  QPen MakePen(const Pen& pen) const;
  QBrush MakeBrush(const Brush& brush) const;
  // Draws an outline and/or a fill in device space with the current pen, brush, raster operation and
  // background mode, or adds it to the open path.
  void DrawFigure(const QPainterPath& devicePath, bool fill, bool stroke);
  void FillDevice(const QPainterPath& devicePath, const QBrush& brush, int rop2);
  void StrokeDevice(const QPainterPath& devicePath, const Pen& pen, int rop2);
  // A box of whole device pixels filled, and a frame of whole pixels outlined with a one-pixel solid pen: as
  // plain rectangles where the painter lights the same pixels that way, otherwise as paths. The outline is the
  // box's outer ring of pixels.
  void FillDeviceBox(const QRect& box, const QBrush& brush, int rop2);
  void StrokeDeviceFrame(const QRect& frame, const Pen& pen, int rop2);
  void InvertDevice(const QRegion& region);

  // Text.
  RealizedFont Realize() const;
  // The faces Realize found last, by what picks a face (name, weight, italic): text is measured run by run
  // in a few fonts that take turns, each of which is looked up once.
  struct FaceMemo {
    char faceName[32] = {};
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    gdi_detail::FontFace* face = nullptr;
  };
  static constexpr int kFaceMemos = 4;
  mutable FaceMemo faceMemos[kFaceMemos];
  mutable int nextFaceMemo = 0;
  gdi_detail::FontFace* FaceOf(const LogFont& lf) const;
  int CharAdvance(char32_t code, const RealizedFont& font) const;  // logical, without character spacing
  // Advances per byte of a text (see DeviceContext::GetCharAdvances); tabs advance to the next multiple of
  // tabWidth when it is positive.
  std::vector<int> ByteAdvances(std::string_view text, const RealizedFont& font, int tabWidth = 0) const;
  // Draws a line of text with its reference point at (x, y) and the given alignment; returns its width.
  int OutputText(int x, int y, unsigned align, std::string_view text, const int* dx, const QRect* clip,
                 bool opaqueCells);
};

QPainter::CompositionMode CompositionFor(int rop2);

}  // namespace platform
