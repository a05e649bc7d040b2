// Replaying enhanced-metafile records. The picture's logical coordinates go through its own world transform and
// mapping mode to its reference device, and from the reference device's frame onto the target rectangle; the
// shapes are drawn with the target's own pens, brushes and fonts, made from the picture's objects at that scale.

#include "platform/gdi/EnhMetaFile.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/BmpCheck.h"
#include "platform/gdi/LittleEndian.h"
#include "platform/text/Cp936.h"

namespace platform {

namespace {

using le::S16;
using le::S32;
using le::U32;

// Moves the bits over with memcpy, since reading the integer through a float pointer would break
// the aliasing rules. NaN and infinity become 0, so a transform built from these values starts out
// finite.
float F32(std::string_view b, std::size_t at) {
  const std::uint32_t bits = U32(b, at);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value) ? value : 0.0F;
}
// Keeps the low 24 bits, red in the lowest byte as COLORREF has it, and drops the high byte.
COLORREF Colour(std::string_view b, std::size_t at) { return U32(b, at) & 0xFFFFFF; }

// The clamp comes before the rounding so the result fits an int however far a transform throws a
// point.
int ToInt(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0e8, 1.0e8))); }

// The numbers are those the mode record carries: MappingRecord stores the value directly after a
// range check, so neither order nor start may change.
enum MapModes { kMmText = 1, kMmLoMetric, kMmHiMetric, kMmLoEnglish, kMmHiEnglish, kMmTwips, kMmIsotropic, kMmAnisotropic };

// Points are row vectors: x' = x * m11 + y * m21 + dx. The members stand in the order in which a
// transform record lists its six floats, as MappingRecord fills them by position.
struct XForm {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  // Order matters: doubling followed by a shift of 10 gives 2x + 10, while the shift followed by
  // the doubling gives 2x + 20.
  XForm Then(const XForm& o) const {  // this, followed by o
    return {m11 * o.m11 + m12 * o.m21, m11 * o.m12 + m12 * o.m22, m21 * o.m11 + m22 * o.m21,
            m21 * o.m12 + m22 * o.m22, dx * o.m11 + dy * o.m21 + o.dx, dx * o.m12 + dy * o.m22 + o.dy};
  }
};

// The picture's mapping state (saved and restored with the device context state).
struct Mapping {
  int mode = kMmText;
  // Window origin and extents, then viewport origin and extents. Extents of 1 make the starting
  // scale 1 in the two modes that use them.
  double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  XForm world;
};

// Only the member that kind names is meaningful; the other two keep their defaults.
struct PlayObject {
  enum Kind { kPen, kBrush, kFont } kind = kPen;
  Pen pen;
  Brush brush;
  Font font;
};

// Serves one playback. It keeps a reference to the device context and a view of the bytes, so both
// must outlive it. Record positions are offsets into the whole byte view, not into the record.
class Player {
 public:
  Player(DeviceContext& dc, std::string_view emf, const Rect& rect) : dc_(dc), b_(emf), rect_(rect) {}
  void Run();

 private:
  // ---- coordinates ----
  double UnitsPerPixelX() const;
  double UnitsPerPixelY() const;
  void Scales(double* sx, double* sy) const;
  Point Map(double x, double y) const;
  double LengthX(double d) const;
  double LengthY(double d) const;
  Rect MapBox(std::size_t at) const;
  std::vector<Point> Points(std::size_t at, std::size_t count, bool shortPoints, std::size_t end) const;

  // ---- records ----
  void Record(std::uint32_t type, std::size_t at, std::size_t size);
  bool Shapes(std::uint32_t type, std::size_t at, std::size_t size);
  bool Poly(std::uint32_t type, std::size_t at, std::size_t size);
  bool PolyPoly(std::uint32_t type, std::size_t at, std::size_t size);
  bool Settings(std::uint32_t type, std::size_t at, std::size_t size);
  bool MappingRecord(std::uint32_t type, std::size_t at);
  bool Objects(std::uint32_t type, std::size_t at, std::size_t size);
  void Select(std::uint32_t handle);
  void Store(std::uint32_t handle, PlayObject object);
  bool Text(std::uint32_t type, std::size_t at, std::size_t size);
  bool Bitmap(std::uint32_t type, std::size_t at, std::size_t size);
  void DrawDib(std::size_t at, std::size_t size, std::size_t bmiField, const Rect& dest, int sx, int sy, int sw,
               int sh, std::uint32_t rop);

  DeviceContext& dc_;
  std::string_view b_;
  Rect rect_;
  // Map divides by the width and height; Run sets both above zero or returns before any record is
  // played.
  double frameLeft_ = 0, frameTop_ = 0, frameWidth_ = 1, frameHeight_ = 1;  // reference-device pixels
  double pixelsPerMmX_ = 1, pixelsPerMmY_ = 1;
  Mapping map_;
  // Runs parallel to the device context's own save stack: one entry for each save record, taken
  // off again by the matching restore.
  std::vector<Mapping> saved_;
  // Indexed by handle. An empty entry is a handle never filled or since deleted, and selecting it
  // changes nothing.
  std::vector<std::optional<PlayObject>> objects_;
};

constexpr std::size_t kMaxHandles = 65536;

// Relies on IsEnhMetaFile having accepted the bytes, which guarantees the 88 bytes that the fixed
// offsets here fall into.
void Player::Run() {
  const std::size_t headerSize = U32(b_, 4);
  const Rect bounds(S32(b_, 8), S32(b_, 12), S32(b_, 16), S32(b_, 20));
  const Rect frame(S32(b_, 24), S32(b_, 28), S32(b_, 32), S32(b_, 36));
  const double devCx = S32(b_, 72), devCy = S32(b_, 76), mmCx = S32(b_, 80), mmCy = S32(b_, 84);
  // The reference device's size in pixels over its size in millimetres: 1920 pixels across 480 mm
  // give 4 pixels per mm. Without usable sizes, 96 pixels per inch is assumed.
  if (devCx > 0 && devCy > 0 && mmCx > 0 && mmCy > 0) {
    pixelsPerMmX_ = devCx / mmCx;
    pixelsPerMmY_ = devCy / mmCy;
  } else {
    pixelsPerMmX_ = pixelsPerMmY_ = 96 / 25.4;
  }
  // The frame is in 0.01 mm, hence the division by 100: a left edge of 1000 at 4 pixels per mm
  // lies at pixel 40. Widths are subtracted as doubles because the difference of two 32-bit edges
  // may not fit an int.
  if (frame.right > frame.left && frame.bottom > frame.top) {
    frameLeft_ = frame.left * pixelsPerMmX_ / 100;
    frameTop_ = frame.top * pixelsPerMmY_ / 100;
    frameWidth_ = (static_cast<double>(frame.right) - frame.left) * pixelsPerMmX_ / 100;
    frameHeight_ = (static_cast<double>(frame.bottom) - frame.top) * pixelsPerMmY_ / 100;
  } else if (bounds.right >= bounds.left && bounds.bottom >= bounds.top) {
    // The fallback bounds are already in pixels and include their last row and column, so 0 to 99
    // is a width of 100.
    frameLeft_ = bounds.left;
    frameTop_ = bounds.top;
    frameWidth_ = static_cast<double>(bounds.right) - bounds.left + 1;
    frameHeight_ = static_cast<double>(bounds.bottom) - bounds.top + 1;
  } else {
    return;
  }
  // The header's handle count is only a starting size; Store enlarges the table when a record uses
  // a higher handle.
  objects_.resize(std::min<std::size_t>(U32(b_, 56) & 0xFFFF, kMaxHandles));
  // Restoring to this level at the end also drops the saves the picture made and never restored.
  const int base = dc_.SaveDC();
  std::size_t at = headerSize;
  // The type and size fields take 8 bytes, so both can be read inside the loop.
  while (at + 8 <= b_.size()) {
    const std::uint32_t type = U32(b_, at);
    const std::size_t size = U32(b_, at + 4);
    // A size below 8 could leave the loop standing still at 0. The bound is written as a
    // subtraction, which cannot wrap because at never exceeds the byte count here.
    if (size < 8 || size % 4 != 0 || size > b_.size() - at) break;
    if (type == kEmrEof) break;
    Record(type, at, size);
    at += size;
  }
  dc_.RestoreDC(base);
}

// ---- coordinates ----

double Player::UnitsPerPixelX() const {
  // Logical units per mm divided by pixels per mm. Low metric has 10 units per mm, so at 4 pixels
  // per mm a pixel is 2.5 units; the English modes and twips count per inch and go through 25.4.
  switch (map_.mode) {
    case kMmLoMetric: return 10 / pixelsPerMmX_;
    case kMmHiMetric: return 100 / pixelsPerMmX_;
    case kMmLoEnglish: return 100 / 25.4 / pixelsPerMmX_;
    case kMmHiEnglish: return 1000 / 25.4 / pixelsPerMmX_;
    case kMmTwips: return 1440 / 25.4 / pixelsPerMmX_;
    default: return 1;
  }
}

// Multiplying by the horizontal density cancels it and leaves units per mm, which the vertical
// density then divides. Scales asks for this only in the fixed-unit modes.
double Player::UnitsPerPixelY() const { return UnitsPerPixelX() * pixelsPerMmX_ / pixelsPerMmY_; }

// Window units to reference-device pixels across and down.
void Player::Scales(double* sx, double* sy) const {
  // Only these two modes take their scale from the extents. In the fixed-unit modes below, y grows
  // upwards, so its scale is negative.
  if (map_.mode == kMmIsotropic || map_.mode == kMmAnisotropic) {
    *sx = map_.wex != 0 ? map_.vex / map_.wex : 1;
    *sy = map_.wey != 0 ? map_.vey / map_.wey : 1;
    if (map_.mode == kMmIsotropic) {
      // Both axes take the smaller magnitude but keep their own direction: scales of 2 and -3
      // become 2 and -2.
      const double m = std::min(std::abs(*sx), std::abs(*sy));
      *sx = std::copysign(m, *sx);
      *sy = std::copysign(m, *sy);
    }
  } else if (map_.mode == kMmText) {
    *sx = *sy = 1;
  } else {
    *sx = 1 / UnitsPerPixelX();
    *sy = -1 / UnitsPerPixelY();
  }
}

// Four steps: world transform, window origin and scale, viewport origin, then the frame onto the
// target rectangle. With no transform in text mode, a frame from 40 of width 200 and a target from
// 0 of width 400 take x = 140 to (140 - 40) * 400 / 200 = 200.
Point Player::Map(double x, double y) const {
  const XForm& w = map_.world;
  const double wx = x * w.m11 + y * w.m21 + w.dx;
  const double wy = x * w.m12 + y * w.m22 + w.dy;
  double sx = 1, sy = 1;
  Scales(&sx, &sy);
  const double px = (wx - map_.wox) * sx + map_.vox;
  const double py = (wy - map_.woy) * sy + map_.voy;
  return Point(ToInt(rect_.left + (px - frameLeft_) * rect_.Width() / frameWidth_),
               ToInt(rect_.top + (py - frameTop_) * rect_.Height() / frameHeight_));
}

// Taking the difference of two mapped points cancels every origin, and hypot keeps the length
// right under a rotation. Both ends are rounded to whole units first, and the result has no sign.
double Player::LengthX(double d) const {
  const Point a = Map(0, 0), b = Map(d, 0);
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

double Player::LengthY(double d) const {
  const Point a = Map(0, 0), b = Map(0, d);
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// The corners are sorted because a negative scale can swap them, as the fixed-unit modes do with
// top and bottom.
Rect Player::MapBox(std::size_t at) const {
  const Point a = Map(S32(b_, at), S32(b_, at + 4));
  const Point c = Map(S32(b_, at + 8), S32(b_, at + 12));
  return Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
}

// Here end is the offset just past the record. An empty list stands for no points as well as for a
// count that does not fit, and callers draw nothing for either.
std::vector<Point> Player::Points(std::size_t at, std::size_t count, bool shortPoints, std::size_t end) const {
  const std::size_t step = shortPoints ? 4 : 8;
  std::vector<Point> list;
  // Dividing the room avoids overflow in count * step: 32 bytes hold 8 short points or 4 long
  // ones.
  if (at > end || count > (end - at) / step) return list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i, at += step) {
    list.push_back(shortPoints ? Map(S16(b_, at), S16(b_, at + 2)) : Map(S32(b_, at), S32(b_, at + 4)));
  }
  return list;
}

// ---- records ----

// Each group answers whether the record was one of its own; records of no group are passed over.
void Player::Record(std::uint32_t type, std::size_t at, std::size_t size) {
  // The first group that answers true stops the chain, including when it claims a record only to
  // skip it as too short.
  if (Shapes(type, at, size) || Poly(type, at, size) || PolyPoly(type, at, size)) return;
  if (Settings(type, at, size) || MappingRecord(type, at) || Objects(type, at, size)) return;
  if (Text(type, at, size)) return;
  Bitmap(type, at, size);
}

bool Player::Shapes(std::uint32_t type, std::size_t at, std::size_t size) {
  // These shapes all start with a box at offset 8, which ends at byte 24. Answering true skips a
  // shorter record without offering it to the other groups.
  if (size < 24 && type >= 42 && type <= 47) return true;
  switch (type) {
    case 27: dc_.MoveTo(Map(S32(b_, at + 8), S32(b_, at + 12))); return true;
    case 54: dc_.LineTo(Map(S32(b_, at + 8), S32(b_, at + 12))); return true;
    case 42: dc_.Ellipse(MapBox(at + 8)); return true;
    case 43: dc_.Rectangle(MapBox(at + 8)); return true;
    case 44: {
      const Rect box = MapBox(at + 8);
      // The corner size is a pair of lengths, not a position; passing it through Map would add the
      // origins to it.
      dc_.RoundRect(box, Point(ToInt(LengthX(S32(b_, at + 24))), ToInt(LengthY(S32(b_, at + 28)))));
      return true;
    }
    case 45: case 46: case 47: {
      // The start and end points after the box end at byte 40.
      if (size < 40) return true;
      const Rect box = MapBox(at + 8);
      const Point start = Map(S32(b_, at + 24), S32(b_, at + 28));
      const Point end = Map(S32(b_, at + 32), S32(b_, at + 36));
      if (type == 45) dc_.Arc(box, start, end);
      else if (type == 46) dc_.Chord(box, start, end);
      else dc_.Pie(box, start, end);
      return true;
    }
    case 59: dc_.BeginPath(); return true;
    case 60: dc_.EndPath(); return true;
    case 61: dc_.CloseFigure(); return true;
    case 62: dc_.FillPath(); return true;
    case 63: dc_.StrokeAndFillPath(); return true;
    case 64: dc_.StrokePath(); return true;
    case 67: dc_.SelectClipPath(static_cast<int>(U32(b_, at + 8))); return true;
    case 68: dc_.AbortPath(); return true;
    case 29: case 30: {
      const Rect clip = MapBox(at + 8);
      if (type == 30) dc_.IntersectClipRect(clip);
      else dc_.ExcludeClipRect(clip);
      return true;
    }
    default: return false;
  }
}

bool Player::Poly(std::uint32_t type, std::size_t at, std::size_t size) {
  bool shortPoints = false;
  switch (type) {
    // The 16-bit records follow the order of the 32-bit ones, so subtracting 83 turns 85 to 89
    // into 2 to 6 and one switch serves both.
    case 85: case 86: case 87: case 88: case 89: shortPoints = true; type -= 83; break;
    case 2: case 3: case 4: case 5: case 6: break;
    default: return false;
  }
  const std::vector<Point> list = Points(at + 28, U32(b_, at + 24), shortPoints, size + at);
  // Also protects list.back() below, which needs at least one point.
  if (list.empty()) return true;
  const int n = static_cast<int>(list.size());
  switch (type) {
    case 2: dc_.PolyBezier(list.data(), n); break;
    case 3: dc_.Polygon(list.data(), n); break;
    case 4: dc_.Polyline(list.data(), n); break;
    case 6: dc_.PolylineTo(list.data(), n); break;
    case 5: {
      // This curve continues from the current position, so that point goes in front: 3 points in
      // the record make the 4 of one Bézier segment. The MoveTo then leaves the position at the
      // curve's end for the next record.
      std::vector<Point> curve{dc_.GetCurrentPosition()};
      curve.insert(curve.end(), list.begin(), list.end());
      dc_.PolyBezier(curve.data(), static_cast<int>(curve.size()));
      dc_.MoveTo(list.back());
      break;
    }
    default: break;
  }
  return true;
}

bool Player::PolyPoly(std::uint32_t type, std::size_t at, std::size_t size) {
  if (type != 7 && type != 8 && type != 90 && type != 91) return false;
  const bool shortPoints = type >= 90;
  const std::size_t end = at + size;
  const std::size_t polys = U32(b_, at + 24);
  const std::size_t total = U32(b_, at + 28);
  // The counts start at offset 32, 4 bytes each, so a 48-byte record has room for 4. The min keeps
  // the subtraction from wrapping when the record is shorter than 32 bytes.
  if (polys > (size - std::min<std::size_t>(size, 32)) / 4) return true;
  const std::size_t pointsAt = at + 32 + 4 * polys;
  const std::vector<Point> list = Points(pointsAt, total, shortPoints, end);
  if (list.empty()) return true;
  std::vector<int> counts;
  std::size_t used = 0;
  for (std::size_t i = 0; i < polys; ++i) {
    const std::size_t count = U32(b_, at + 32 + 4 * i);
    // used never exceeds the list size, so the subtraction holds. All counts are checked before
    // anything is drawn, so a bad one drops the whole record rather than half of it.
    if (count > list.size() - used) return true;
    counts.push_back(static_cast<int>(count));
    used += count;
  }
  if (type == 8 || type == 91) {
    dc_.PolyPolygon(list.data(), counts.data(), static_cast<int>(counts.size()));
    return true;
  }
  // Each polyline is drawn separately from its own offset, so no line joins the end of one to the
  // start of the next.
  used = 0;
  for (const int count : counts) {
    dc_.Polyline(list.data() + used, count);
    used += static_cast<std::size_t>(count);
  }
  return true;
}

bool Player::Settings(std::uint32_t type, std::size_t at, std::size_t) {
  const std::uint32_t value = U32(b_, at + 8);
  switch (type) {
    case 18: dc_.SetBkMode(static_cast<int>(value)); return true;
    case 19: dc_.SetPolyFillMode(static_cast<int>(value)); return true;
    case 20: dc_.SetROP2(static_cast<int>(value)); return true;
    case 22: dc_.SetTextAlign(value); return true;
    case 24: dc_.SetTextColor(Colour(b_, at + 8)); return true;
    case 25: dc_.SetBkColor(Colour(b_, at + 8)); return true;
    case 33:
      // Both stacks must grow together, as a restore record takes the same number of levels off
      // each.
      dc_.SaveDC();
      saved_.push_back(map_);
      return true;
    case 34: {
      // Levels are relative, -1 being the latest save. Widening to 64 bits before negating keeps
      // the lowest 32-bit value valid.
      const auto level = static_cast<std::int32_t>(value);
      // Only the states this picture saved can be restored.
      if (level >= 0 || static_cast<std::size_t>(-static_cast<std::int64_t>(level)) > saved_.size()) return true;
      dc_.RestoreDC(level);
      // With 3 saved states and level -2, entry 1 comes back and one state remains. The restored
      // state and the one above it are both gone.
      map_ = saved_[saved_.size() + level];
      saved_.resize(saved_.size() + level);
      return true;
    }
    default: return false;
  }
}

bool Player::MappingRecord(std::uint32_t type, std::size_t at) {
  const double x = S32(b_, at + 8), y = S32(b_, at + 12);
  switch (type) {
    // If either extent is zero, both stay as they were; a zero window extent has no scale, and a
    // zero viewport would flatten the picture.
    case 9: if (x != 0 && y != 0) { map_.wex = x; map_.wey = y; } return true;
    case 10: map_.wox = x; map_.woy = y; return true;
    case 11: if (x != 0 && y != 0) { map_.vex = x; map_.vey = y; } return true;
    case 12: map_.vox = x; map_.voy = y; return true;
    case 17: {
      const std::int32_t mode = S32(b_, at + 8);
      if (mode >= kMmText && mode <= kMmAnisotropic) map_.mode = mode;
      return true;
    }
    case 31: case 32: {
      // Each extent is multiplied by a fraction: 100 with 3 over 2 becomes 150. A zero in any of
      // the four numbers leaves both extents alone. Type 31 changes the viewport, 32 the window.
      const double xd = S32(b_, at + 12), yn = S32(b_, at + 16), yd = S32(b_, at + 20);
      if (xd == 0 || yd == 0 || x == 0 || yn == 0) return true;
      double& ex = type == 31 ? map_.vex : map_.wex;
      double& ey = type == 31 ? map_.vey : map_.wey;
      ex = ex * x / xd;
      ey = ey * yn / yd;
      return true;
    }
    case 35: case 36: {
      const XForm given{F32(b_, at + 8), F32(b_, at + 12), F32(b_, at + 16),
                        F32(b_, at + 20), F32(b_, at + 24), F32(b_, at + 28)};
      // Type 35 carries no mode and replaces the transform, like mode 4. Mode 2 applies the given
      // transform before the current one, mode 3 after it; an unknown mode changes nothing.
      const std::uint32_t mode = type == 35 ? 4 : U32(b_, at + 32);
      if (mode == 1) map_.world = XForm();
      else if (mode == 2) map_.world = given.Then(map_.world);
      else if (mode == 3) map_.world = map_.world.Then(given);
      else if (mode == 4) map_.world = given;
      return true;
    }
    default: return false;
  }
}

// Handle 0 and handles past the limit are dropped, so one record cannot make the table grow
// without bound. An object already under the handle is replaced.
void Player::Store(std::uint32_t handle, PlayObject object) {
  if (handle == 0 || handle >= kMaxHandles) return;
  if (handle >= objects_.size()) objects_.resize(handle + 1);
  objects_[handle] = std::move(object);
}

void Player::Select(std::uint32_t handle) {
  if (handle & 0x80000000U) {
    static const COLORREF kBrushes[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                        RGB(64, 64, 64), RGB(0, 0, 0)};
    // The high bit marks a stock object, which needs no entry in the table. Numbers 0 to 4 are the
    // brushes from white to black, and the stock fonts all become the default font; a number not
    // handled below keeps the current selection.
    const std::uint32_t stock = handle & 0x7FFFFFFF;
    if (stock <= 4) dc_.SelectObject(Brush::Solid(kBrushes[stock]));
    else if (stock == 5) dc_.SelectObject(Brush::Null());
    else if (stock == 6 || stock == 7) dc_.SelectObject(Pen(PS_SOLID, 0, stock == 6 ? RGB(255, 255, 255) : 0));
    else if (stock == 8) dc_.SelectObject(Pen::Null());
    else if (stock >= 10 && stock <= 17 && stock != 15) dc_.SelectObject(Font());
    return;
  }
  // A handle that is unknown, deleted or was never stored leaves the current object selected.
  if (handle >= objects_.size() || !objects_[handle]) return;
  const PlayObject& object = *objects_[handle];
  if (object.kind == PlayObject::kPen) dc_.SelectObject(object.pen);
  else if (object.kind == PlayObject::kBrush) dc_.SelectObject(object.brush);
  else dc_.SelectObject(object.font);
}

// Declared ahead because pattern brushes need it before its definition further down.
QImage DibImage(std::string_view b, std::size_t at, std::size_t size, std::size_t bmiField);

// Styles other than null and hatched come out solid in the given colour. A hatch number above 5 is
// held at 5, so it stays within the hatch patterns.
Brush BrushOf(std::uint32_t style, COLORREF colour, std::uint32_t hatch) {
  if (style == 1) return Brush::Null();
  if (style == 2) return Brush::Hatched(static_cast<int>(std::min<std::uint32_t>(hatch, 5)), colour);
  return Brush::Solid(colour);
}

bool Player::Objects(std::uint32_t type, std::size_t at, std::size_t size) {
  const std::uint32_t handle = U32(b_, at + 8);
  switch (type) {
    case 37: Select(handle); return true;
    case 40:
      // Empties the entry without removing it, so the other handles keep their index.
      if (handle < objects_.size()) objects_[handle].reset();
      return true;
    case 38: case 95: {
      if (size < (type == 38 ? 28U : 52U)) return true;
      PlayObject pen;
      // The two pen records hold the same facts at different offsets; type 95 has a brush style as
      // well, at 36, where 1 means nothing is drawn.
      const std::uint32_t style = U32(b_, at + (type == 38 ? 12 : 28));
      const double width = type == 38 ? S32(b_, at + 16) : U32(b_, at + 32);
      const COLORREF colour = Colour(b_, at + (type == 38 ? 24 : 40));
      const bool nullBrush = type == 95 && U32(b_, at + 36) == 1;
      const int dash = static_cast<int>(style & 0xF);
      // Width 0 or less becomes 0. A positive width stays at least 1, so a pen of width 1 drawn at
      // quarter scale does not round down to 0.
      const int scaled = width <= 0 ? 0 : std::max(1, ToInt(LengthX(width)));
      // The low four bits of the style are the dash pattern; values past PS_INSIDEFRAME are drawn
      // solid.
      pen.pen = nullBrush || dash == PS_NULL ? Pen::Null() : Pen(dash > PS_INSIDEFRAME ? PS_SOLID : dash, scaled, colour);
      Store(handle, pen);
      return true;
    }
    case 39: {
      if (size < 24) return true;
      PlayObject brush;
      brush.kind = PlayObject::kBrush;
      brush.brush = BrushOf(U32(b_, at + 12), Colour(b_, at + 16), U32(b_, at + 20));
      Store(handle, brush);
      return true;
    }
    case 94: {  // a pattern brush of a bitmap: filled with the pattern's mean colour
      if (size < 32) return true;
      const QImage pattern = DibImage(b_, at, size, 16);
      // An unreadable bitmap stores nothing, so the handle keeps whatever it had.
      if (pattern.isNull()) return true;
      // Smooth scaling down to a single pixel does the averaging.
      const QColor mean(pattern.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
      PlayObject brush;
      brush.kind = PlayObject::kBrush;
      brush.brush = Brush::Solid(RGB(mean.red(), mean.green(), mean.blue()));
      Store(handle, brush);
      return true;
    }
    case 82: {
      if (size < 104) return true;
      PlayObject font;
      font.kind = PlayObject::kFont;
      QString face;
      // The name is at most 32 UTF-16 units from offset 40, ending at byte 104, and stops early at
      // a zero unit.
      for (std::size_t i = 0; i < 32; ++i) {
        const auto unit = static_cast<char16_t>(static_cast<std::uint16_t>(S16(b_, at + 40 + 2 * i)));
        if (unit == 0) break;
        face.append(QChar(unit));
      }
      // LengthY returns no sign, so the record's is put back: in GDI a negative height means
      // character height, a positive one cell height. A height of -20 at half scale becomes -10.
      const int height = ToInt(std::copysign(LengthY(std::abs(S32(b_, at + 12))), S32(b_, at + 12)));
      const int width = ToInt(LengthX(std::abs(S32(b_, at + 16))));
      font.font = Font::Create(height, width, S32(b_, at + 20), S32(b_, at + 24), S32(b_, at + 28),
                               b_[at + 32] != 0, b_[at + 33] != 0, b_[at + 34] != 0,
                               static_cast<std::uint8_t>(b_[at + 35]), QStringToCp936(face));
      Store(handle, font);
      return true;
    }
    default: return false;
  }
}

bool Player::Text(std::uint32_t type, std::size_t at, std::size_t size) {
  if (type != 83 && type != 84) return false;
  if (size < 76) return true;
  const Point origin = Map(S32(b_, at + 36), S32(b_, at + 40));
  const std::size_t chars = U32(b_, at + 44);
  const std::size_t offset = U32(b_, at + 48);
  const unsigned options = U32(b_, at + 52);
  const std::size_t unit = type == 84 ? 2 : 1;
  // The text offset counts from the start of the record. With a size of 100 and an offset of 76,
  // wide text may have 12 units and 8-bit text 24.
  if (offset > size || chars > (size - offset) / unit) return true;
  std::string text;
  if (type == 84) {
    // Wide text is converted to code page 936, while the bytes of the 8-bit record are passed on
    // unchanged.
    QString wide;
    for (std::size_t i = 0; i < chars; ++i) {
      wide.append(QChar(static_cast<char16_t>(static_cast<std::uint16_t>(S16(b_, at + offset + 2 * i)))));
    }
    text = QStringToCp936(wide);
  } else {
    text = std::string(b_.substr(at + offset, chars));
  }
  const Rect box = MapBox(at + 56);
  // The box is handed over only when it is to be filled or clipped to; other option bits are
  // masked out.
  const bool boxed = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  dc_.ExtTextOut(origin.x, origin.y, options & (ETO_OPAQUE | ETO_CLIPPED), boxed ? &box : nullptr, text);
  return true;
}

// A device-independent bitmap of the record (its header and colours at bmiField, its bits after) as an image.
QImage DibImage(std::string_view b, std::size_t at, std::size_t size, std::size_t bmiField) {
  const std::size_t offBmi = U32(b, at + bmiField), cbBmi = U32(b, at + bmiField + 4);
  const std::size_t offBits = U32(b, at + bmiField + 8), cbBits = U32(b, at + bmiField + 12);
  // Both parts must lie inside the record, and the header must have the 40 bytes that contain the
  // width and height read next. Failures here and below return a null image.
  if (cbBmi < 40 || offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits) return {};
  const std::int64_t width = S32(b, at + offBmi + 4), height = S32(b, at + offBmi + 8);
  // Besides the limit of 20000 per side, the area may not exceed 67,108,864 pixels: 8192 by 8192
  // just passes, 20000 by 20000 does not. A negative height is allowed and marks rows stored top
  // first.
  if (width <= 0 || width > 20000 || height == 0 || std::abs(height) > 20000 || width * std::abs(height) > (1 << 26))
    return {};
  // Builds a BMP file in memory so that Qt can decode it: the 14-byte file header, then the
  // record's header and colours, then the bits.
  QByteArray bmp("BM");
  auto put32 = [&bmp](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(static_cast<std::uint32_t>(14 + cbBmi + cbBits));
  put32(0);
  // The bits are placed directly after the header and colours, whatever gap the record had; a
  // plain 40-byte header puts them at 54.
  put32(static_cast<std::uint32_t>(14 + cbBmi));
  bmp.append(b.data() + at + offBmi, static_cast<qsizetype>(cbBmi));
  bmp.append(b.data() + at + offBits, static_cast<qsizetype>(cbBits));
  if (!BmpBytesAreSound(std::string_view(bmp.constData(), static_cast<std::size_t>(bmp.size())))) return {};
  return QImage::fromData(bmp, "BMP");
}

void Player::DrawDib(std::size_t at, std::size_t size, std::size_t bmiField, const Rect& dest, int sx, int sy,
                     int sw, int sh, std::uint32_t rop) {
  const QImage image = DibImage(b_, at, size, bmiField);
  // Must come before the height is read below: a non-null image means DibImage has checked the
  // header offset.
  if (image.isNull() || sw <= 0 || sh <= 0) return;
  // Source rows of a bottom-up bitmap count from its last row.
  const bool bottomUp = S32(b_, at + U32(b_, at + bmiField) + 8) > 0;
  // The image's rows run from the top, so a bottom-up source is turned over: in a height of 100,
  // 20 rows from row 10 start at 100 - 10 - 20 = 70.
  const int top = bottomUp ? image.height() - sy - sh : sy;
  dc_.StretchDIBits(dest.left, dest.top, dest.Width(), dest.Height(), sx, top, sw, sh, image, rop);
}

bool Player::Bitmap(std::uint32_t type, std::size_t at, std::size_t size) {
  if (type == 81) {  // stretched bitmap
    if (size < 80) return true;
    const int x = S32(b_, at + 24), y = S32(b_, at + 28);
    // The far corner is summed as doubles, since position plus size may not fit an int.
    const Point a = Map(x, y), c = Map(static_cast<double>(x) + S32(b_, at + 72), static_cast<double>(y) + S32(b_, at + 76));
    DrawDib(at, size, 48, Rect(a, c), S32(b_, at + 32), S32(b_, at + 36), S32(b_, at + 40), S32(b_, at + 44),
            U32(b_, at + 68));
    return true;
  }
  if (type != 76 && type != 77) return false;
  // The four bitmap offsets and sizes from 84 end at byte 100; type 77 adds a source width and
  // height of 4 bytes each.
  if (size < (type == 76 ? 100U : 108U)) return true;
  const int x = S32(b_, at + 24), y = S32(b_, at + 28), w = S32(b_, at + 32), h = S32(b_, at + 36);
  const Point a = Map(x, y), c = Map(static_cast<double>(x) + w, static_cast<double>(y) + h);
  const std::uint32_t rop = U32(b_, at + 40);
  if (U32(b_, at + 88) == 0) {  // no source: a pattern operation with the current brush
    dc_.PatBlt(a.x, a.y, c.x - a.x, c.y - a.y, rop);
    return true;
  }
  // Type 76 has no source size of its own and uses the destination's, taken before mapping.
  const int sw = type == 77 ? S32(b_, at + 100) : w, sh = type == 77 ? S32(b_, at + 104) : h;
  DrawDib(at, size, 84, Rect(a, c), S32(b_, at + 44), S32(b_, at + 48), sw, sh, rop);
  return true;
}

}  // namespace

// Checks the header only: at least 88 bytes, a multiple of 4 and within the data. The records
// after it are checked one by one during playback.
bool IsEnhMetaFile(std::string_view bytes) {
  if (bytes.size() < 88 || U32(bytes, 0) != kEmrHeader || U32(bytes, 40) != kEnhMetaSignature) return false;
  const std::size_t headerSize = U32(bytes, 4);
  return headerSize >= 88 && headerSize <= bytes.size() && headerSize % 4 == 0;
}

Rect EnhMetaFileFrame(std::string_view bytes) {
  if (!IsEnhMetaFile(bytes)) return {};
  return Rect(S32(bytes, 24), S32(bytes, 28), S32(bytes, 32), S32(bytes, 36));
}

// True means the header was accepted, not that something was drawn: a picture without a usable
// frame or bounds plays nothing.
bool PlayEnhMetaFile(DeviceContext& dc, std::string_view bytes, const Rect& rect) {
  if (!IsEnhMetaFile(bytes)) return false;
  Player(dc, bytes, rect).Run();
  return true;
}

}  // namespace platform
