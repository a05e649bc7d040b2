#pragma once
// CDibmap: a device-independent bitmap kept as the bytes of a whole .bmp file, decoded for drawing.
// Archive form: the byte count (uint32) and the .bmp bytes.

#include <QImage>
#include <string>

#include "editor/model/Types.h"

namespace platform {
class Archive;
}

namespace pellon {

class CDibmap {
 public:
  CDibmap() = default;

  // Takes the bytes of a .bmp file; false (holder empty) when they do not start with "BM" or cannot be decoded.
  bool SetBmpBytes(std::string bytes);
  // Makes a 24-bit bitmap of an image.
  bool SetImage(const QImage& image);
  const std::string& BmpBytes() const { return m_bytes; }
  bool IsEmpty() const { return m_image.isNull(); }
  int Width() const { return m_image.width(); }
  int Height() const { return m_image.height(); }
  const QImage& Image() const { return m_image; }
  void FlipHorizontal();

  // Draws the part (sx, sy, sw, sh) of the bitmap stretched into the rectangle (device context units).
  void DrawPart(CDC* dc, const CRect& destination, const CRect& source) const;
  // Draws the whole bitmap into the rectangle keeping its proportions, centred.
  void DrawKeepAspect(CDC* dc, const CRect& destination) const;
  // Draws the bitmap at a point in its own size.
  void DrawCentered(CDC* dc, int x, int y) const;

  void Serialize(platform::Archive& ar);

 private:
  std::string m_bytes;
  QImage m_image;
};

}  // namespace pellon
