// Converting Windows metafile records into enhanced-metafile records. A Windows metafile record is its size in
// 16-bit words (32-bit), its function (16-bit) and its parameters, most of them 16-bit and many written last to
// first; the enhanced records are written as the enhanced format lays them out, 32-bit throughout.

#include "platform/gdi/WinMetaFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/LittleEndian.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace platform {

namespace {

constexpr std::uint32_t kEmrGdiComment = 70;
constexpr std::uint32_t kCommentIdentifier = 0x43494447;  // "GDIC"
constexpr std::uint32_t kCommentWindowsMetafile = 0x80000001;
constexpr std::size_t kHeaderBytes = 108;
constexpr std::size_t kMaxObjects = 65535;

using le::S16;
using le::U16;
using le::U32;

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutS32(std::string& out, std::int32_t v) { Put32(out, static_cast<std::uint32_t>(v)); }
void PutInts(std::string& out, std::initializer_list<std::int32_t> values) {
  for (const std::int32_t v : values) PutS32(out, v);
}
void Pad4(std::string& out) {
  while (out.size() % 4 != 0) out.push_back('\0');
}

// The bytes of a device-independent bitmap's header and colours: the header's own size plus its colour table (or
// bit masks); 0 when the header is no bitmap header or does not fit.
std::size_t BitmapInfoBytes(std::string_view dib, std::uint16_t usage) {
  const std::uint32_t headerSize = U32(dib, 0);
  if (headerSize == 12) {  // the core header: 16-bit sizes, three-byte colours
    const std::uint16_t bits = U16(dib, 10);
    const std::size_t colours = bits <= 8 ? std::size_t{1} << bits : 0;
    const std::size_t total = 12 + colours * (usage == 1 ? 2 : 3);
    return total <= dib.size() ? total : 0;
  }
  if (headerSize < 40 || headerSize > dib.size()) return 0;
  const std::uint16_t bits = U16(dib, 14);
  const std::uint32_t compression = U32(dib, 16);
  std::size_t colours = U32(dib, 32);
  if (colours == 0 && bits <= 8) colours = std::size_t{1} << bits;
  if (colours > 256 && bits <= 8) colours = 256;
  std::size_t total = headerSize + colours * (usage == 1 ? 2 : 4);
  if (headerSize == 40 && (compression == 3 || compression == 6)) total += compression == 3 ? 12 : 16;
  return total <= dib.size() ? total : 0;
}

class Converter {
 public:
  Converter(std::string_view wmf, const PlaceableBox* placeable) : w_(wmf), placeable_(placeable) {}
  std::string Run();

 private:
  struct Slot {
    bool drawn = false;  // an object the enhanced picture has (pen, brush, font); a palette or region is not
    int fontHeight = 0;  // a font's height (logical units), else 0
  };

  void Record(std::uint32_t type, const std::string& fields);
  void Box(std::string& out, int l, int t, int r, int b);
  void Note(int x, int y);
  // The rectangle stored at p as bottom, right, top, left: noted in the picture's bounds and written as a box.
  void NotedBox(std::string& out, std::size_t p);
  void Convert(std::uint16_t function, std::size_t p, std::size_t end);
  bool Drawing(std::uint16_t function, std::size_t p, std::size_t end);
  bool Settings(std::uint16_t function, std::size_t p);
  bool Objects(std::uint16_t function, std::size_t p, std::size_t end);
  bool Text(std::uint16_t function, std::size_t p, std::size_t end);
  bool Bitmaps(std::uint16_t function, std::size_t p, std::size_t end);
  void StretchDib(std::size_t dib, std::size_t end, std::uint16_t usage, std::uint32_t rop, int xDest, int yDest,
                  int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc);
  void PatternOperation(std::uint32_t rop, int x, int y, int cx, int cy);
  int NewSlot(bool drawn, int fontHeight = 0);
  bool PlaceableKnown() const {
    return placeable_ != nullptr && placeable_->right != placeable_->left && placeable_->bottom != placeable_->top;
  }
  bool WindowKnown() const {
    return PlaceableKnown() || (firstExt_ && firstExt_->first != 0 && firstExt_->second != 0);
  }
  std::string Header(int width100, int height100) const;

  std::string_view w_;
  const PlaceableBox* placeable_;
  std::string body_;
  std::uint32_t records_ = 0;
  std::vector<std::optional<Slot>> slots_;
  std::size_t maxSlot_ = 0;
  bool damaged_ = false;
  // The window as the records set it (the first origin and extent given), and the box of what is drawn.
  std::optional<std::pair<int, int>> firstOrg_, firstExt_;
  int orgX_ = 0, orgY_ = 0;
  int fontHeight_ = 0;  // of the selected font
  bool anyPoint_ = false;
  int minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

std::string MakeRecord(std::uint32_t type, const std::string& fields) {
  std::string record;
  Put32(record, type);
  Put32(record, static_cast<std::uint32_t>(8 + fields.size()));
  record += fields;
  return record;
}

std::string Pair(int a, int b) {
  std::string fields;
  PutS32(fields, a);
  PutS32(fields, b);
  return fields;
}

void Converter::Record(std::uint32_t type, const std::string& fields) {
  body_ += MakeRecord(type, fields);
  ++records_;
}

void Converter::Box(std::string& out, int l, int t, int r, int b) {
  PutS32(out, l);
  PutS32(out, t);
  PutS32(out, r);
  PutS32(out, b);
}

void Converter::Note(int x, int y) {
  if (!anyPoint_) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
    anyPoint_ = true;
    return;
  }
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

void Converter::NotedBox(std::string& out, std::size_t p) {
  const int b = S16(w_, p), r = S16(w_, p + 2), t = S16(w_, p + 4), l = S16(w_, p + 6);
  Note(l, t);
  Note(r, b);
  Box(out, l, t, r, b);
}

int Converter::NewSlot(bool drawn, int fontHeight) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) {
      slots_[i] = Slot{drawn, fontHeight};
      maxSlot_ = std::max(maxSlot_, i);
      return static_cast<int>(i);
    }
  }
  if (slots_.size() >= kMaxObjects) return -1;
  slots_.emplace_back(Slot{drawn, fontHeight});
  maxSlot_ = std::max(maxSlot_, slots_.size() - 1);
  return static_cast<int>(slots_.size() - 1);
}

std::string Converter::Run() {
  const std::size_t headerWords = U16(w_, 2);
  std::size_t at = std::max<std::size_t>(18, 2 * headerWords);
  while (!damaged_ && at <= w_.size() && w_.size() - at >= 6) {
    const std::size_t size = 2 * static_cast<std::size_t>(U32(w_, at));
    const std::uint16_t function = U16(w_, at + 4);
    if (function == 0 || size < 6 || size > w_.size() - at) break;
    Convert(function, at + 6, at + size);
    at += size;
  }

  // The picture's window: the placeable box, else the window the records give first, else what they draw.
  int ox = 0, oy = 0, ex = 0, ey = 0;
  double unitsPerMm = 96 / 25.4;
  if (PlaceableKnown()) {
    ox = placeable_->left;
    oy = placeable_->top;
    ex = placeable_->right - placeable_->left;
    ey = placeable_->bottom - placeable_->top;
    if (placeable_->unitsPerInch > 0) unitsPerMm = placeable_->unitsPerInch / 25.4;
  } else if (firstExt_ && firstExt_->first != 0 && firstExt_->second != 0) {
    if (firstOrg_) std::tie(ox, oy) = *firstOrg_;
    std::tie(ex, ey) = *firstExt_;
  } else if (anyPoint_ && maxX_ > minX_ && maxY_ > minY_) {
    ox = std::min(minX_, 0);
    oy = std::min(minY_, 0);
    ex = maxX_ - ox;
    ey = maxY_ - oy;
  } else {
    ex = ey = 1000;
  }
  // The frame in 0.01 mm, on a reference device of 100 pixels per millimetre: one pixel per frame unit.
  const auto hundredths = [&](int extent) {
    return static_cast<int>(std::clamp(std::lround(std::abs(extent) * 100.0 / unitsPerMm), 1L, 10000000L));
  };
  const int width100 = hundredths(ex), height100 = hundredths(ey);
  std::string mode;
  Put32(mode, 8);  // anisotropic
  const std::string mapping = MakeRecord(17, mode) + MakeRecord(10, Pair(ox, oy)) + MakeRecord(9, Pair(ex, ey)) +
                              MakeRecord(12, Pair(0, 0)) + MakeRecord(11, Pair(width100, height100));
  records_ += 5;

  std::string comment;
  Put32(comment, kCommentIdentifier);
  Put32(comment, kCommentWindowsMetafile);
  Put32(comment, 0x300);  // version of the carried metafile
  Put32(comment, 0);      // checksum
  Put32(comment, 0);      // flags
  Put32(comment, static_cast<std::uint32_t>(w_.size()));
  comment.append(w_.data(), w_.size());
  Pad4(comment);
  std::string commentRecord;
  Put32(commentRecord, kEmrGdiComment);
  Put32(commentRecord, static_cast<std::uint32_t>(12 + comment.size()));
  Put32(commentRecord, static_cast<std::uint32_t>(comment.size()));
  commentRecord += comment;

  std::string eof;
  Put32(eof, kEmrEof);
  Put32(eof, 20);
  Put32(eof, 0);
  Put32(eof, 16);
  Put32(eof, 20);
  body_ = commentRecord + mapping + body_ + eof;
  records_ += 3;
  return Header(width100, height100) + body_;
}

std::string Converter::Header(int width100, int height100) const {
  const int mmX = std::max(1, (width100 + 99) / 100), mmY = std::max(1, (height100 + 99) / 100);
  std::string h;
  Put32(h, kEmrHeader);
  Put32(h, static_cast<std::uint32_t>(kHeaderBytes));
  PutS32(h, 0);  // bounds, device pixels
  PutS32(h, 0);
  PutS32(h, width100 - 1);
  PutS32(h, height100 - 1);
  PutS32(h, 0);  // frame, 0.01 mm
  PutS32(h, 0);
  PutS32(h, width100);
  PutS32(h, height100);
  Put32(h, kEnhMetaSignature);
  Put32(h, 0x10000);
  Put32(h, static_cast<std::uint32_t>(kHeaderBytes + body_.size()));
  Put32(h, records_ + 1);
  Put32(h, static_cast<std::uint32_t>(std::min<std::size_t>(maxSlot_ + 2, 0xFFFF)));  // handles; 0 is reserved
  Put32(h, 0);  // description
  Put32(h, 0);
  Put32(h, 0);  // palette entries
  PutS32(h, mmX * 100);  // reference device: 100 pixels per millimetre
  PutS32(h, mmY * 100);
  PutS32(h, mmX);
  PutS32(h, mmY);
  Put32(h, 0);  // pixel format and OpenGL
  Put32(h, 0);
  Put32(h, 0);
  PutS32(h, mmX * 1000);  // micrometres
  PutS32(h, mmY * 1000);
  return h;
}

void Converter::Convert(std::uint16_t function, std::size_t p, std::size_t end) {
  if (Drawing(function, p, end) || Settings(function, p) || Objects(function, p, end)) return;
  if (Text(function, p, end)) return;
  Bitmaps(function, p, end);
}

bool Converter::Drawing(std::uint16_t function, std::size_t p, std::size_t end) {
  const std::size_t params = end - p;
  auto need = [&](std::size_t bytes) {
    if (params >= bytes) return true;
    damaged_ = true;
    return false;
  };
  std::string f;
  switch (function) {
    case 0x0214:  // move to (y, x)
    case 0x0213: {  // line to
      if (!need(4)) return true;
      const int x = S16(w_, p + 2), y = S16(w_, p);
      Note(x, y);
      PutS32(f, x);
      PutS32(f, y);
      Record(function == 0x0214 ? 27 : 54, f);
      return true;
    }
    case 0x041B:    // rectangle (bottom, right, top, left)
    case 0x0418:    // ellipse
    case 0x0416:    // intersect clip rectangle
    case 0x0415: {  // exclude clip rectangle
      if (!need(8)) return true;
      const int b = S16(w_, p), r = S16(w_, p + 2), t = S16(w_, p + 4), l = S16(w_, p + 6);
      if (function == 0x041B || function == 0x0418) {
        Note(l, t);
        Note(r, b);
      }
      Box(f, l, t, r, b);
      Record(function == 0x041B ? 43 : function == 0x0418 ? 42 : function == 0x0416 ? 30 : 29, f);
      return true;
    }
    case 0x061C: {  // rounded rectangle (corner height, corner width, bottom, right, top, left)
      if (!need(12)) return true;
      NotedBox(f, p + 4);
      PutS32(f, S16(w_, p + 2));
      PutS32(f, S16(w_, p));
      Record(44, f);
      return true;
    }
    case 0x0817:    // arc (end y, end x, start y, start x, bottom, right, top, left)
    case 0x0830:    // chord
    case 0x081A: {  // pie
      if (!need(16)) return true;
      NotedBox(f, p + 8);
      PutS32(f, S16(w_, p + 6));
      PutS32(f, S16(w_, p + 4));
      PutS32(f, S16(w_, p + 2));
      PutS32(f, S16(w_, p));
      Record(function == 0x0817 ? 45 : function == 0x0830 ? 46 : 47, f);
      return true;
    }
    case 0x0324:    // polygon (count, points)
    case 0x0325: {  // poly-line
      if (!need(2)) return true;
      const std::size_t count = static_cast<std::size_t>(std::max<int>(0, S16(w_, p)));
      if (!need(2 + 4 * count)) return true;
      Box(f, 0, 0, 0, 0);
      Put32(f, static_cast<std::uint32_t>(count));
      for (std::size_t i = 0; i < count; ++i) Note(S16(w_, p + 2 + 4 * i), S16(w_, p + 4 + 4 * i));
      f.append(w_.data() + p + 2, 4 * count);
      Record(function == 0x0324 ? 86 : 87, f);
      return true;
    }
    case 0x0538: {  // poly-polygon (polygons, their point counts, the points)
      if (!need(2)) return true;
      const std::size_t polys = U16(w_, p);
      if (!need(2 + 2 * polys)) return true;
      std::size_t total = 0;
      for (std::size_t i = 0; i < polys; ++i) total += U16(w_, p + 2 + 2 * i);
      const std::size_t points = p + 2 + 2 * polys;
      if (!need(2 + 2 * polys + 4 * total)) return true;
      Box(f, 0, 0, 0, 0);
      Put32(f, static_cast<std::uint32_t>(polys));
      Put32(f, static_cast<std::uint32_t>(total));
      for (std::size_t i = 0; i < polys; ++i) Put32(f, U16(w_, p + 2 + 2 * i));
      for (std::size_t i = 0; i < total; ++i) Note(S16(w_, points + 4 * i), S16(w_, points + 4 * i + 2));
      f.append(w_.data() + points, 4 * total);
      Record(91, f);
      return true;
    }
    case 0x041F: {  // set pixel (colour, y, x)
      if (!need(8)) return true;
      PutS32(f, S16(w_, p + 6));
      PutS32(f, S16(w_, p + 4));
      Put32(f, U32(w_, p) & 0xFFFFFF);
      Record(15, f);
      return true;
    }
    default: return false;
  }
}

bool Converter::Settings(std::uint16_t function, std::size_t p) {
  std::string f;
  auto one = [&](std::uint32_t type, std::uint32_t value) {
    Put32(f, value);
    Record(type, f);
    return true;
  };
  auto pair = [&](std::uint32_t type, int x, int y) {
    Record(type, Pair(x, y));
    return true;
  };
  switch (function) {
    case 0x0102: return one(18, U16(w_, p));                // background mode
    case 0x0106: return one(19, U16(w_, p));                // polygon fill mode
    case 0x0104: return one(20, U16(w_, p));                // raster operation
    case 0x0107: return one(21, U16(w_, p));                // stretching mode
    case 0x012E: return one(22, U16(w_, p));                // text alignment
    case 0x0209: return one(24, U32(w_, p) & 0xFFFFFF);     // text colour
    case 0x0201: return one(25, U32(w_, p) & 0xFFFFFF);     // background colour
    case 0x001E: Record(33, f); return true;                // save the state
    case 0x0127: return one(34, static_cast<std::uint32_t>(static_cast<std::int32_t>(S16(w_, p))));  // restore
    case 0x020B:  // window origin (y, x)
      orgX_ = S16(w_, p + 2);
      orgY_ = S16(w_, p);
      if (!firstOrg_) firstOrg_ = std::make_pair(orgX_, orgY_);
      return pair(10, orgX_, orgY_);
    case 0x020F:  // offset of the window origin (y, x)
      orgX_ += S16(w_, p + 2);
      orgY_ += S16(w_, p);
      return pair(10, orgX_, orgY_);
    case 0x020C: {  // window extent (y, x)
      const int x = S16(w_, p + 2), y = S16(w_, p);
      if (!firstExt_) firstExt_ = std::make_pair(x, y);
      return pair(9, x, y);
    }
    case 0x0410:  // scaling of the window extent (y denominator, y numerator, x denominator, x numerator)
      PutS32(f, S16(w_, p + 6));
      PutS32(f, S16(w_, p + 4));
      PutS32(f, S16(w_, p + 2));
      PutS32(f, S16(w_, p));
      Record(32, f);
      return true;
    // The viewport and the mapping mode belong to the device the picture is played on: passed over.
    case 0x0103: case 0x020D: case 0x020E: case 0x0211: case 0x0412: return true;
    default: return false;
  }
}

bool Converter::Objects(std::uint16_t function, std::size_t p, std::size_t end) {
  const std::size_t params = end - p;
  std::string f;
  switch (function) {
    case 0x02FA: {  // pen (style, width as a point, colour)
      const int slot = NewSlot(true);
      if (slot < 0 || params < 10) return true;
      Put32(f, static_cast<std::uint32_t>(slot + 1));
      Put32(f, U16(w_, p));
      PutS32(f, S16(w_, p + 2));
      PutS32(f, 0);
      Put32(f, U32(w_, p + 6) & 0xFFFFFF);
      Record(38, f);
      return true;
    }
    case 0x02FC: {  // brush (style, colour, hatch)
      const int slot = NewSlot(true);
      if (slot < 0 || params < 8) return true;
      Put32(f, static_cast<std::uint32_t>(slot + 1));
      Put32(f, U16(w_, p));
      Put32(f, U32(w_, p + 2) & 0xFFFFFF);
      Put32(f, U16(w_, p + 6));
      Record(39, f);
      return true;
    }
    case 0x02FB: {  // font (the logical font with an 8-bit face name)
      const int slot = NewSlot(true, S16(w_, p));
      if (slot < 0 || params < 18) return true;
      Put32(f, static_cast<std::uint32_t>(slot + 1));
      for (std::size_t i = 0; i < 5; ++i) PutS32(f, S16(w_, p + 2 * i));  // height, width, angles, weight
      f.append(w_.data() + p + 10, 8);  // italic, underline, strike-out, character set, precision, quality, pitch
      std::size_t faceEnd = p + 18;
      while (faceEnd < end && faceEnd < p + 18 + 32 && w_[faceEnd] != '\0') ++faceEnd;
      const std::u16string face = Cp936ToQString(w_.substr(p + 18, faceEnd - p - 18)).toStdU16String();
      for (std::size_t i = 0; i < 32; ++i) {
        const char16_t unit = i < face.size() && i < 31 ? face[i] : u'\0';
        f.push_back(static_cast<char>(unit & 0xFF));
        f.push_back(static_cast<char>(unit >> 8));
      }
      Record(82, f);
      return true;
    }
    case 0x0142: {  // pattern brush of a device-independent bitmap (style, colour usage, bitmap)
      const int slot = NewSlot(true);
      if (slot < 0 || params < 4) return true;
      const std::uint16_t usage = U16(w_, p + 2);
      const std::string_view dib = w_.substr(p + 4, end - p - 4);
      const std::size_t info = BitmapInfoBytes(dib, usage);
      if (info == 0) {
        slots_[static_cast<std::size_t>(slot)]->drawn = false;
        return true;
      }
      Put32(f, static_cast<std::uint32_t>(slot + 1));
      Put32(f, usage);
      Put32(f, 32);  // the header and colours follow the fields
      Put32(f, static_cast<std::uint32_t>(info));
      Put32(f, static_cast<std::uint32_t>(32 + info));
      Put32(f, static_cast<std::uint32_t>(dib.size() - info));
      f.append(dib.data(), dib.size());
      Pad4(f);
      Record(94, f);
      return true;
    }
    // Objects the enhanced picture does not draw with: they only take their place in the table.
    case 0x00F7: case 0x01F9: case 0x06FF: NewSlot(false); return true;
    case 0x012D: {  // select
      const std::size_t index = U16(w_, p);
      if (index < slots_.size() && slots_[index] && slots_[index]->drawn) {
        if (slots_[index]->fontHeight != 0) fontHeight_ = slots_[index]->fontHeight;
        Put32(f, static_cast<std::uint32_t>(index + 1));
        Record(37, f);
      }
      return true;
    }
    case 0x01F0: {  // delete
      const std::size_t index = U16(w_, p);
      if (index >= slots_.size() || !slots_[index]) return true;
      if (slots_[index]->drawn) {
        Put32(f, static_cast<std::uint32_t>(index + 1));
        Record(40, f);
      }
      slots_[index].reset();
      return true;
    }
    default: return false;
  }
}

bool Converter::Text(std::uint16_t function, std::size_t p, std::size_t end) {
  if (function != 0x0521 && function != 0x0A32) return false;
  const std::size_t params = end - p;
  int x = 0, y = 0;
  std::uint32_t options = 0;
  int l = 0, t = 0, r = 0, b = 0;
  std::size_t textAt = 0, count = 0, dxAt = 0;
  if (function == 0x0521) {  // count, text (padded to a word), y, x
    if (params < 2) return true;
    count = static_cast<std::size_t>(std::max<int>(0, S16(w_, p)));
    const std::size_t padded = (count + 1) & ~std::size_t{1};
    if (params < 6 + padded) {
      damaged_ = true;
      return true;
    }
    textAt = p + 2;
    y = S16(w_, p + 2 + padded);
    x = S16(w_, p + 4 + padded);
  } else {  // y, x, count, options, the rectangle when the options ask for one, text, spacing
    if (params < 8) return true;
    y = S16(w_, p);
    x = S16(w_, p + 2);
    count = static_cast<std::size_t>(std::max<int>(0, S16(w_, p + 4)));
    options = U16(w_, p + 6);
    textAt = p + 8;
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
      if (params < 16) {
        damaged_ = true;
        return true;
      }
      l = S16(w_, p + 8);
      t = S16(w_, p + 10);
      r = S16(w_, p + 12);
      b = S16(w_, p + 14);
      textAt = p + 16;
    }
    if (end - textAt < count) {
      damaged_ = true;
      return true;
    }
    const std::size_t padded = (count + 1) & ~std::size_t{1};
    if (end - textAt >= padded + 2 * count) dxAt = textAt + padded;
  }
  Note(x, y);
  const std::string text(w_.substr(textAt, count));
  std::string f;
  Box(f, 0, 0, 0, 0);
  Put32(f, 1);  // compatible graphics mode
  Put32(f, 0);  // scales
  Put32(f, 0);
  PutS32(f, x);
  PutS32(f, y);
  Put32(f, static_cast<std::uint32_t>(count));
  Put32(f, 76);  // the text follows the fields
  Put32(f, options);
  Box(f, l, t, r, b);
  const std::size_t padded = (count + 3) & ~std::size_t{3};
  Put32(f, static_cast<std::uint32_t>(76 + padded));
  f += text;
  Pad4(f);
  // The advance of each character: as written, else an estimate from the font's height (a double-byte character
  // as wide as high, a single-byte one half that; the trail byte advances nothing).
  const int em = fontHeight_ != 0 ? std::abs(fontHeight_) : 16;
  for (std::size_t i = 0; i < count; ++i) {
    if (dxAt != 0) {
      PutS32(f, S16(w_, dxAt + 2 * i));
    } else if (IsDBCSLeadByte(text[i]) && i + 1 < count) {
      PutS32(f, em);
      PutS32(f, 0);
      ++i;
    } else {
      PutS32(f, em / 2);
    }
  }
  Record(83, f);
  return true;
}

void Converter::PatternOperation(std::uint32_t rop, int x, int y, int cx, int cy) {
  Note(x, y);
  Note(x + cx, y + cy);
  std::string f;
  PutInts(f, {0, 0, 0, 0, x, y, cx, cy});  // bounds, destination
  Put32(f, rop);
  f.append(100 - 8 - f.size(), '\0');  // no source
  Record(76, f);
}

void Converter::StretchDib(std::size_t dibAt, std::size_t end, std::uint16_t usage, std::uint32_t rop, int xDest,
                           int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc, int cySrc) {
  const std::string_view dib = w_.substr(dibAt, end - dibAt);
  const std::size_t info = BitmapInfoBytes(dib, usage);
  if (info == 0) {  // a header or colour table that leaves the record
    damaged_ = true;
    return;
  }
  // A bitmap of no size in a picture of no size (no placeable box, an empty window): the form a writer gives a
  // picture that is nothing but a bitmap. The bitmap is the picture, at its own size.
  if ((cxDest == 0 || cyDest == 0) && !WindowKnown()) {
    cxDest = cxSrc;
    cyDest = cySrc;
  }
  Note(xDest, yDest);
  Note(xDest + cxDest, yDest + cyDest);
  std::string f;
  PutInts(f, {0, 0, 0, 0, xDest, yDest, xSrc, ySrc, cxSrc, cySrc});  // bounds, destination, source
  Put32(f, 80);  // the header and colours follow the fields
  Put32(f, static_cast<std::uint32_t>(info));
  Put32(f, static_cast<std::uint32_t>(80 + info));
  Put32(f, static_cast<std::uint32_t>(dib.size() - info));
  Put32(f, usage);
  Put32(f, rop);
  PutS32(f, cxDest);
  PutS32(f, cyDest);
  f.append(dib.data(), dib.size());
  Pad4(f);
  Record(81, f);
}

// Where the bit-block records keep their fields (byte offsets into the parameters, which start with the 32-bit
// raster operation).
struct BlockWithBitmap {
  std::uint16_t function;
  int usage;  // offset of the colour usage, or -1 for colours given as values
  std::size_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, bitmap;
};
constexpr BlockWithBitmap kBlocksWithBitmap[] = {
    {0x0F43, 4, 20, 18, 16, 14, 12, 10, 8, 6, 22},  // stretched bitmap
    {0x0B41, -1, 18, 16, 14, 12, 10, 8, 6, 4, 20},  // stretched block
    {0x0940, -1, 14, 12, 10, 8, 6, 4, 10, 8, 16},   // block: the source is as large as the destination
};
struct BlockWithoutBitmap {
  std::uint16_t function;
  std::size_t x, y, cx, cy, params;
};
constexpr BlockWithoutBitmap kBlocksWithoutBitmap[] = {
    {0x0B41, 20, 18, 16, 14, 22}, {0x0940, 16, 14, 12, 10, 18}, {0x061D, 10, 8, 6, 4, 12}};

bool Converter::Bitmaps(std::uint16_t function, std::size_t p, std::size_t end) {
  const std::size_t params = end - p;
  // A block record without a bitmap is its function's parameter count plus three words long; a stretched bitmap
  // always has one, a pattern operation never.
  const bool withBitmap =
      function == 0x0F43 || (function != 0x061D && params > 2 * static_cast<std::size_t>(function >> 8));
  auto at = [&](std::size_t offset) { return static_cast<int>(S16(w_, p + offset)); };
  if (withBitmap) {
    for (const BlockWithBitmap& b : kBlocksWithBitmap) {
      if (b.function != function) continue;
      if (params < b.bitmap) return true;
      const std::uint16_t usage = b.usage >= 0 ? U16(w_, p + static_cast<std::size_t>(b.usage)) : 0;
      StretchDib(p + b.bitmap, end, usage, U32(w_, p), at(b.xDest), at(b.yDest), at(b.cxDest), at(b.cyDest),
                 at(b.xSrc), at(b.ySrc), at(b.cxSrc), at(b.cySrc));
      return true;
    }
    return false;
  }
  for (const BlockWithoutBitmap& b : kBlocksWithoutBitmap) {
    if (b.function != function) continue;
    if (params >= b.params) PatternOperation(U32(w_, p), at(b.x), at(b.y), at(b.cx), at(b.cy));
    return true;
  }
  return false;
}

}  // namespace

bool IsWinMetaFile(std::string_view bytes) {
  if (bytes.size() < 18) return false;
  const std::uint16_t type = U16(bytes, 0);
  return type == 1 || type == 2;
}

std::string WinMetaFileToEnhanced(std::string_view wmf, const PlaceableBox* placeable) {
  if (!IsWinMetaFile(wmf)) return {};
  return Converter(wmf, placeable).Run();
}

namespace {

// Calls visit(type, at, size) for the records of an enhanced metafile up to its end record, while it answers true.
template <class Visit>
void EachRecord(std::string_view emf, Visit visit) {
  std::size_t at = 0;
  while (at <= emf.size() && emf.size() - at >= 8) {
    const std::uint32_t type = U32(emf, at);
    const std::size_t size = U32(emf, at + 4);
    if (size < 8 || size > emf.size() - at || type == kEmrEof || !visit(type, at, size)) return;
    at += size;
  }
}

}  // namespace

std::string CarriedWinMetaFile(std::string_view emf) {
  if (!IsEnhMetaFile(emf)) return {};
  std::string carried;
  EachRecord(emf, [&](std::uint32_t type, std::size_t at, std::size_t size) {
    if (type != kEmrGdiComment || size < 36 || U32(emf, at + 12) != kCommentIdentifier ||
        U32(emf, at + 16) != kCommentWindowsMetafile)
      return true;
    const std::size_t length = U32(emf, at + 32);
    if (length > size - 36) return true;
    carried = std::string(emf.substr(at + 36, length));
    return false;
  });
  return carried;
}

bool OnlyCarriesWinMetaFile(std::string_view emf) {
  if (!IsEnhMetaFile(emf)) return false;
  bool drawable = false;
  EachRecord(emf, [&](std::uint32_t type, std::size_t, std::size_t) {
    drawable = type != kEmrHeader && type != kEmrGdiComment;
    return !drawable;
  });
  return !drawable && !CarriedWinMetaFile(emf).empty();
}

}  // namespace platform
