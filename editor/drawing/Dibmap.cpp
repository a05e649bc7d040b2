/*
 * Keeps two forms of one bitmap in step: the .bmp bytes that are archived and the decoded image
 * that is drawn. SetBmpBytes is the one place that fills both; SetImage, FlipHorizontal and
 * loading all end there. The drawing methods do nothing while the image is null.
 */
#include "editor/drawing/Dibmap.h"

#include <QBuffer>

#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

bool CDibmap::SetBmpBytes(std::string bytes) {
  m_bytes.clear();
  m_image = QImage();
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP")) {
    return false;
  }
  m_image = image.convertToFormat(QImage::Format_RGB32);
  m_bytes = std::move(bytes);
  return true;
}

bool CDibmap::SetImage(const QImage& image) {
  // A null image is refused before SetBmpBytes can clear anything, so the present bitmap survives.
  if (image.isNull()) return false;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
  return SetBmpBytes(std::string(data.constData(), static_cast<size_t>(data.size())));
}

void CDibmap::FlipHorizontal() {
  if (m_image.isNull()) return;
  // Goes through SetImage so that the archived bytes are mirrored along with the image.
  SetImage(m_image.mirrored(true, false));
}

void CDibmap::DrawPart(CDC* dc, const CRect& d, const CRect& s) const {
  if (dc == nullptr || m_image.isNull()) return;
  dc->StretchDIBits(d.left, d.top, d.Width(), d.Height(), s.left, s.top, s.Width(), s.Height(), m_image);
}

void CDibmap::DrawKeepAspect(CDC* dc, const CRect& d) const {
  if (dc == nullptr || m_image.isNull() || d.Width() <= 0 || d.Height() <= 0) return;
  // The smaller ratio fits both sides: 200 by 100 into 100 by 100 gives 0.5, so 100 by 50, placed
  // 25 below the top.
  const double scale = std::min(static_cast<double>(d.Width()) / Width(), static_cast<double>(d.Height()) / Height());
  const int w = static_cast<int>(Width() * scale);
  const int h = static_cast<int>(Height() * scale);
  const CRect target(d.left + (d.Width() - w) / 2, d.top + (d.Height() - h) / 2, d.left + (d.Width() - w) / 2 + w,
                     d.top + (d.Height() - h) / 2 + h);
  DrawPart(dc, target, CRect(0, 0, Width(), Height()));
}

void CDibmap::DrawCentered(CDC* dc, int x, int y) const {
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
  // An empty bitmap is stored with size 0, which fails the "BM" check and so loads as empty again.
  SetBmpBytes(std::move(bytes));
}

}  // namespace pellon
