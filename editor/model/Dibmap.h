#pragma once
// CDibmap: one picture kept as the bytes of a whole .bmp file (file header, bitmap header, colour table, bits),
// decoded once for drawing. It is the picture store of the picture objects, the backgrounds and the exported page
// images.
//
// Archive form: the byte count (uint32) and the .bmp bytes exactly as held. Bytes that do not start with "BM"
// are kept (so they are written back unchanged) but draw nothing.

#include <QImage>
#include <cstdint>
#include <string>

#include "editor/model/Types.h"
#include "platform/gdi/GdiConstants.h"

namespace platform {
class Archive;
}

namespace pellon {

class CDibmap {
 public:
  CDibmap() = default;
  // A copy of another holder; a null source gives an empty holder.
  explicit CDibmap(const CDibmap* source);
  // The capture of a device's picture: the image painted on, as a .bmp of the bit count (1, 8, 24 or 32; 4 is
  // written with 8 bits; other values take the image's own depth).
  CDibmap(const QImage& surface, int bitCount);

  // Takes the bytes of a .bmp file; false (holder empty) when they do not start with "BM" or cannot be decoded.
  bool SetBmpBytes(std::string bytes);
  // Makes a 24-bit bitmap of an image.
  bool SetImage(const QImage& image);
  const std::string& BmpBytes() const { return m_bytes; }
  // True when there is nothing to draw.
  bool IsEmpty() const { return m_image.isNull(); }
  int Width() const { return m_image.width(); }
  int Height() const { return m_image.height(); }
  // The width and height that the bitmap header gives (16-bit); 0 when empty.
  std::uint16_t GetWidth() const;
  std::uint16_t GetHeight() const;
  int GetBitCount() const;
  // Entries of the colour table: biClrUsed, else 2, 16, 256 for 1, 4, 8 bits, else 0.
  int GetColorCount() const;
  const QImage& Image() const { return m_image; }

  // Reads a whole .bmp file (true only when it starts with "BM" and decodes).
  bool ReadFile(const std::string& path);
  // Writes the .bmp bytes through a temporary file; on failure shows "<path> : Write file error!".
  bool SaveFile(const std::string& path) const;

  // Exchanges the columns of a 24-bit picture; false (nothing changes) for other depths.
  bool FlipHorizontal();

  // Drawing into device context units; nothing when empty.
  void DrawAt(CDC* dc, int left, int top, int right, int bottom, std::uint32_t rop = platform::SRCCOPY) const;
  void DrawPart(CDC* dc, const CRect& destination, const CRect& source, std::uint32_t rop = platform::SRCCOPY) const;
  void DrawTiled(CDC* dc, const CRect& rect) const;
  // Centred at natural size, cropped to the rectangle.
  void DrawFit(CDC* dc, const CRect& rect) const;
  // Stretched into the largest centred rectangle of the picture's proportions (natural size when it fits).
  void DrawKeepAspect(CDC* dc, const CRect& destination) const;
  void DrawStretched(CDC* dc, const CRect& rect) const;
  // Stretched like DrawPart with one colour left out.
  void DrawTransparent(CDC* dc, const CRect& destination, const CRect& source, std::uint32_t rop,
                       COLORREF transparent) const;
  // Draws the bitmap at a point in its own size.
  void DrawCentered(CDC* dc, int x, int y) const;

  void Serialize(platform::Archive& ar);

 private:
  std::string m_bytes;
  QImage m_image;
};

// The bytes of a .bmp file of an image at a bit count (1, 8, 24 or 32), bitmap header of 40 bytes, BI_RGB.
std::string MakeBmpBytes(const QImage& image, int bitCount);

}  // namespace pellon
