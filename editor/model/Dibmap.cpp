/*
 * Holds a picture in two forms: the bytes of a .bmp file, which are saved and measured, and an
 * RGB32 image decoded from them, which is drawn. Reading a file, taking an image and flipping pass
 * through SetBmpBytes, which sets both together; only Serialize can leave bytes without an image.
 * The header getters read the bytes, while the drawing functions use the image's size, mostly to
 * work out rectangles for DrawPart.
 */
#include "editor/model/Dibmap.h"

#include <algorithm>
#include <cstring>

#include "platform/archive/Archive.h"
#include "platform/gdi/BmpCheck.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kMaxBmpFile = size_t{256} * 1024 * 1024;

// Builds a little-endian value from the highest byte down, so the bytes 36 00 00 00 give 54. A
// read past the end gives 0, so a truncated header yields zeros.
std::uint32_t Read32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

std::uint16_t Read16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

void Put(std::string& b, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Offset 14 holds the bitmap header's own size. 40 means 32-bit width and height at 18 and 22; any
// other value makes the getters use the older layout with 16-bit fields.
bool IsInfoHeader(const std::string& b) { return Read32(b, kFileHeaderSize) == kInfoHeaderSize; }

}  // namespace

std::string MakeBmpBytes(const QImage& source, int bitCount) {
  if (source.isNull()) return {};
  QImage image;
  switch (bitCount) {
    case 1: image = source.convertToFormat(QImage::Format_Mono); break;
    case 8: image = source.convertToFormat(QImage::Format_Indexed8); break;
    case 32: image = source.convertToFormat(QImage::Format_RGB32); break;
    default: bitCount = 24; image = source.convertToFormat(QImage::Format_RGB888); break;
  }
  const int width = image.width();
  const int height = image.height();
  // The table is written at full length, 2 or 256 entries, so the bits start at 54 + 8 = 62 for 1
  // bit and at 54 + 1024 = 1078 for 8.
  const size_t colors = bitCount <= 8 ? (size_t{1} << bitCount) : 0;
  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, hence 16 bytes for 15 of colour.
  const size_t rowSize = ((static_cast<size_t>(bitCount) * static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t offBits = kFileHeaderSize + kInfoHeaderSize + 4 * colors;
  const size_t size = offBits + rowSize * static_cast<size_t>(height);
  std::string b;
  b.reserve(size);
  b += "BM";
  Put(b, static_cast<std::uint32_t>(size), 4);
  Put(b, 0, 4);
  Put(b, static_cast<std::uint32_t>(offBits), 4);
  Put(b, kInfoHeaderSize, 4);
  Put(b, static_cast<std::uint32_t>(width), 4);
  Put(b, static_cast<std::uint32_t>(height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<std::uint32_t>(bitCount), 2);
  Put(b, 0, 4);  // BI_RGB
  Put(b, static_cast<std::uint32_t>(rowSize * static_cast<size_t>(height)), 4);
  // Both resolutions, the colours used and the important colours. Zero colours used means a full
  // table, which GetColorCount then takes from the bit count.
  for (int i = 0; i < 4; ++i) Put(b, 0, 4);
  const QList<QRgb> table = image.colorTable();
  for (size_t i = 0; i < colors; ++i) {
    // The image's own table may be shorter than the one the file declares; the remaining entries
    // are written black.
    const QRgb c = i < static_cast<size_t>(table.size()) ? table[static_cast<qsizetype>(i)] : 0;
    b.push_back(static_cast<char>(qBlue(c)));
    b.push_back(static_cast<char>(qGreen(c)));
    b.push_back(static_cast<char>(qRed(c)));
    b.push_back(0);
  }
  // A positive height in the header means the bottom row comes first in the file.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(rowSize, '\0');
    const uchar* line = image.constScanLine(y);
    if (bitCount == 24) {
      for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<char>(line[3 * x + 2]);
        row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
        row[3 * x + 2] = static_cast<char>(line[3 * x]);
      }
    } else {
      // Mono (most significant bit first), indexed and 32-bit BGRX rows already have the file's byte order.
      std::memcpy(row.data(), line, std::min(rowSize, static_cast<size_t>(image.bytesPerLine())));
    }
    b += row;
  }
  return b;
}

CDibmap::CDibmap(const CDibmap* source) {
  if (source != nullptr) *this = *source;
}

CDibmap::CDibmap(const QImage& surface, int bitCount) {
  // A depth that MakeBmpBytes has no case for, such as 16, ends up as 24 bits there.
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) bitCount = surface.depth();
  if (bitCount == 4) bitCount = 8;
  SetBmpBytes(MakeBmpBytes(surface, bitCount));
}

bool CDibmap::SetBmpBytes(std::string bytes) {
  // Emptied before the checks, so a refusal leaves no part of the previous picture behind.
  m_bytes.clear();
  m_image = QImage();
  // Bytes whose headers say more than they hold are refused before the image reader sees them.
  if (!platform::BmpBytesAreSound(bytes)) return false;
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP")) {
    return false;
  }
  // The image is 32-bit whatever the file's depth, so GetBitCount has to ask the header and not
  // the image.
  m_image = image.convertToFormat(QImage::Format_RGB32);
  m_bytes = std::move(bytes);
  return true;
}

bool CDibmap::SetImage(const QImage& image) {
  // Tested here because SetBmpBytes would empty the holder; a null image leaves the held picture
  // as it was.
  if (image.isNull()) return false;
  return SetBmpBytes(MakeBmpBytes(image, 24));
}

std::uint16_t CDibmap::GetWidth() const {
  if (m_bytes.empty()) return 0;
  // Only the low 16 bits survive the cast: a width of 70000 is reported as 4464, while Width()
  // gives the decoded one.
  return IsInfoHeader(m_bytes) ? static_cast<std::uint16_t>(Read32(m_bytes, 18)) : Read16(m_bytes, 18);
}

std::uint16_t CDibmap::GetHeight() const {
  if (m_bytes.empty()) return 0;
  return IsInfoHeader(m_bytes) ? static_cast<std::uint16_t>(Read32(m_bytes, 22)) : Read16(m_bytes, 20);
}

int CDibmap::GetBitCount() const {
  if (m_bytes.empty()) return 0;
  return IsInfoHeader(m_bytes) ? Read16(m_bytes, 28) : Read16(m_bytes, 24);
}

int CDibmap::GetColorCount() const {
  if (m_bytes.empty()) return 0;
  if (IsInfoHeader(m_bytes)) {
    const std::uint32_t used = Read32(m_bytes, 46);
    // A stated count wins over the depth: an 8-bit file that names 16 colours gives 16, one that
    // names 0 gives 256.
    if (used != 0) return static_cast<int>(std::min<std::uint32_t>(used, 256));
  }
  switch (GetBitCount()) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool CDibmap::ReadFile(const std::string& path) {
  std::string bytes;
  // A file that cannot be read leaves the held picture alone; one that is read but refused by
  // SetBmpBytes empties the holder.
  if (!platform::ReadFileBytes(path, &bytes, nullptr, kMaxBmpFile)) return false;
  return SetBmpBytes(std::move(bytes));
}

bool CDibmap::SaveFile(const std::string& path) const {
  if (platform::SaveFileAtomically(path, m_bytes)) return true;
  platform::ShowMessageCp936(path + " : Write file error!");
  return false;
}

// Mirrors the pixels in a copy of the file bytes and decodes that copy again, so bytes and image
// stay the same picture.
bool CDibmap::FlipHorizontal() {
  if (m_image.isNull() || GetBitCount() != 24) return false;
  const size_t width = static_cast<size_t>(std::abs(static_cast<std::int32_t>(Read32(m_bytes, 18))));
  // The height is negative in a file stored top row first; the row order does not matter when
  // columns are exchanged within each row.
  const size_t height = static_cast<size_t>(std::abs(static_cast<std::int32_t>(Read32(m_bytes, 22))));
  const size_t offBits = Read32(m_bytes, 10);
  const size_t rowSize = ((24 * width + 31) / 32) * 4;
  // The offset is tested before it is subtracted, since the unsigned difference would wrap around
  // for an offset past the end.
  if (!IsInfoHeader(m_bytes) || offBits > m_bytes.size() || rowSize * height > m_bytes.size() - offBits) return false;
  std::string bytes = m_bytes;
  for (size_t y = 0; y < height; ++y) {
    char* row = bytes.data() + offBits + y * rowSize;
    // Stops at the middle: with 5 columns, 0 and 4 then 1 and 3 are exchanged and column 2 stays.
    for (size_t x = 0; x < width / 2; ++x) {
      std::swap_ranges(row + 3 * x, row + 3 * x + 3, row + 3 * (width - 1 - x));
    }
  }
  return SetBmpBytes(std::move(bytes));
}

void CDibmap::DrawPart(CDC* dc, const CRect& d, const CRect& s, std::uint32_t rop) const {
  if (dc == nullptr || m_image.isNull()) return;
  dc->StretchDIBits(d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), m_image, rop);
}

void CDibmap::DrawAt(CDC* dc, int left, int top, int right, int bottom, std::uint32_t rop) const {
  if (m_image.isNull()) return;
  // Crops at the right and bottom without scaling: a 100 x 80 picture in a 60 x 200 rectangle
  // draws its left 60 x 80 part.
  const int w = std::min(Width(), right - left);
  const int h = std::min(Height(), bottom - top);
  if (w <= 0 || h <= 0) return;
  DrawPart(dc, CRect(left, top, left + w, top + h), CRect(0, 0, w, h), rop);
}

void CDibmap::DrawTiled(CDC* dc, const CRect& r) const {
  if (m_image.isNull()) return;
  // The extra column covers the remainder: 250 units with a 100-wide picture need 3 columns, the
  // last cut to 50 by DrawAt. For exactly 200 the third has no width left and DrawAt skips it.
  const int columns = (r.right - r.left) / Width() + 1;
  const int rows = (r.bottom - r.top) / Height() + 1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int x = r.left + column * Width();
      const int y = r.top + row * Height();
      DrawAt(dc, x, y, r.right, r.bottom);
    }
  }
}

void CDibmap::DrawFit(CDC* dc, const CRect& r) const {
  if (m_image.isNull()) return;
  const int w = std::min(Width(), r.Width());
  const int h = std::min(Height(), r.Height());
  if (w <= 0 || h <= 0) return;
  // Each axis is settled on its own: a picture 300 wide in 200 units loses 50 columns at each side
  // (sx = 50), one 100 wide is moved in by 50 (dx = left + 50).
  const int sx = Width() > r.Width() ? (Width() - r.Width()) / 2 : 0;
  const int sy = Height() > r.Height() ? (Height() - r.Height()) / 2 : 0;
  const int dx = r.left + (Width() < r.Width() ? (r.Width() - Width()) / 2 : 0);
  const int dy = r.top + (Height() < r.Height() ? (r.Height() - Height()) / 2 : 0);
  DrawPart(dc, CRect(dx, dy, dx + w, dy + h), CRect(sx, sy, sx + w, sy + h));
}

void CDibmap::DrawKeepAspect(CDC* dc, const CRect& d) const {
  if (dc == nullptr || m_image.isNull() || d.Width() <= 0 || d.Height() <= 0) return;
  if (d.Width() >= Width() && d.Height() >= Height()) {
    DrawFit(dc, d);
    return;
  }
  // The ratios tell which side limits the size. A 400 x 200 picture in a 200 x 200 target has
  // ratio 2 against 1, so it takes the full width, a height of 200 * 200 / 400 = 100, and starts
  // 50 below the top.
  const double targetRatio = static_cast<double>(d.Width()) / d.Height();
  const double pictureRatio = static_cast<double>(Width()) / Height();
  CRect target = d;
  if (targetRatio >= pictureRatio) {
    const int w = Width() * d.Height() / Height();
    target.left = d.left + (d.Width() - w) / 2;
    target.right = target.left + w;
  } else {
    const int h = Height() * d.Width() / Width();
    target.top = d.top + (d.Height() - h) / 2;
    target.bottom = target.top + h;
  }
  DrawPart(dc, target, CRect(0, 0, Width(), Height()));
}

void CDibmap::DrawStretched(CDC* dc, const CRect& r) const { DrawPart(dc, r, CRect(0, 0, Width(), Height())); }

void CDibmap::DrawTransparent(CDC* dc, const CRect& d, const CRect& s, std::uint32_t rop,
                              COLORREF transparent) const {
  if (dc == nullptr || m_image.isNull() || d.Width() <= 0 || d.Height() <= 0) return;
  // Fast transformation picks existing pixels and blends none, so the colour to leave out still
  // matches exactly after scaling. ARGB32 supplies the alpha channel that the held image lacks.
  QImage part = m_image.copy(s.left, s.top, s.Width(), s.Height())
                    .scaled(d.Width(), d.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
  const QRgb key = platform::ToQColor(transparent).rgb();
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) {
      // The key carries full alpha, so the pixel is compared with its alpha forced to full; a
      // match becomes fully transparent.
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
  }
  dc->StretchDIBits(d.left, d.top, d.Width(), d.Height(), 0, 0, part.width(), part.height(), part, rop);
}

void CDibmap::DrawCentered(CDC* dc, int x, int y) const {
  // The point is the top left corner of the drawn picture.
  DrawPart(dc, CRect(x, y, x + Width(), y + Height()), CRect(0, 0, Width(), Height()));
}

void CDibmap::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(m_bytes.size());
    ar.Write(m_bytes.data(), m_bytes.size());
    return;
  }
  std::uint32_t size = 0;
  ar >> size;
  std::string bytes = ar.ReadBytes(size);  // bounded by the bytes left
  // SetBmpBytes is given a copy because it empties the holder on refusal, and the original is
  // still needed here.
  if (!SetBmpBytes(bytes)) m_bytes = std::move(bytes);  // kept for writing back, but nothing to draw
}

}  // namespace pellon
