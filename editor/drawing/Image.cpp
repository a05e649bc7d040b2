/*
 * Draws a bitmap in an object's rectangle in one of several modes and creates such objects from
 * files or bitmaps. The natural size, in 0.1 mm, is derived from the bitmap's pixels and the
 * view's resolution; SetDib and screen drawing refresh it, and modes 0 and 1 depend on it. The
 * archive holds the bitmap and the draw mode but not the natural size. Loading from a file passes
 * a length check before an object is made.
 */
#include "editor/drawing/Image.h"

#include <cstdint>
#include <cstdlib>

#include "editor/model/WorkForm.h"

#include <algorithm>
#include <memory>

#include "editor/model/EditView.h"
#include "editor/model/PictureFile.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CImage, CBasicObj, 2000)

CImage::CImage() = default;
CImage::CImage(CPellonData*, const CRect& rect, CBasicObj* parent) : CBasicObj(rect, parent) {}
CImage::CImage(CPellonData* document, const CRect& rect, CBasicObj* parent, const std::string& bmpPath)
    : CImage(document, rect, parent) {
  m_dib.ReadFile(bmpPath);
}
CImage::~CImage() = default;

void CImage::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  m_dib.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_drawMode);
  } else {
    std::int32_t mode = 2;
    ar >> mode;
    m_drawMode = mode;
  }
}

CBasicObj* CImage::Clone() const {
  auto copy = std::make_unique<CImage>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CImage::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  if (const auto* image = dynamic_cast<const CImage*>(source)) {
    m_drawMode = image->m_drawMode;
    m_dib = image->m_dib;
  }
}

void CImage::SetDib(CEditView* view, const CDibmap* dib) {
  if (dib == nullptr) return;
  m_dib = *dib;
  ComputeNaturalSize(view);
}

void CImage::FitToDib(CEditView* view) {
  ComputeNaturalSize(view);
  SetRectRaw(m_rect.left, m_rect.top, m_rect.left + m_naturalWidth, m_rect.top + m_naturalHeight);
}

// Pixels become tenths of a millimetre: 96 pixels at 96 dpi give 96 * 25400 / 9600 = 254, which is
// 25.4 mm. Without a view 96 dpi is assumed.
void CImage::ComputeNaturalSize(CEditView* view) {
  const int dpiX = view != nullptr ? view->m_dpiX : 96;
  const int dpiY = view != nullptr ? view->m_dpiY : 96;
  m_naturalWidth = platform::MulDiv(m_dib.Width(), 25400, dpiX * 100);
  m_naturalHeight = platform::MulDiv(m_dib.Height(), 25400, dpiY * 100);
}

void CImage::Draw(CEditView* view, CDC* dc) {
  if (dc == nullptr) return;
  // Printing keeps the size last worked out rather than measuring again with the view's
  // resolution.
  if (!dc->IsPrinting()) ComputeNaturalSize(view);
  DrawPicture(view, dc);
  if (view != nullptr) CBasicObj::Draw(view, dc);
}

// With a view, modes 0 and 1 place their parts in document units and turn them into device pixels
// through toPixels, while source parts are in bitmap pixels. Without a view these two modes draw
// nothing; the others use m_rect as it stands.
void CImage::DrawPicture(CEditView* view, CDC* dc) {
  if (dc == nullptr) return;
  CRect pixels = m_rect;
  if (view != nullptr) {
    view->MMToPixelRect(pixels);
    dc->OffsetViewportOrg(pixels.left, pixels.top);
  }
  const int w = m_rect.right - m_rect.left;
  const int h = m_rect.bottom - m_rect.top;
  const CRect whole(0, 0, m_dib.Width(), m_dib.Height());
  // With a view the origin stands at the object's corner; without one the rectangle is used as it is.
  const CRect target = view != nullptr ? CRect(0, 0, pixels.Width(), pixels.Height()) : m_rect;
  auto toPixels = [view](CRect r) {
    if (view != nullptr) view->MMToPixelRect(r);
    return r;
  };
  switch (m_drawMode) {
    case 0:
      if (view != nullptr && !m_dib.IsEmpty() && (m_naturalWidth != 0 || m_naturalHeight != 0)) {
        // Centres at natural size and crops the overhang evenly. With w = 200, natural width 300
        // and a 600-pixel bitmap, the excess is 100, so sx = 50 * 600 / 300 = 100 and sw = 200 *
        // 600 / 300 = 400: columns 100 to 500 are shown.
        const int dw = std::min(w, m_naturalWidth);
        const int dh = std::min(h, m_naturalHeight);
        const int excessX = std::max(m_naturalWidth - w, 0);
        const int excessY = std::max(m_naturalHeight - h, 0);
        const int sx = platform::MulDiv(excessX / 2, m_dib.Width(), std::max(m_naturalWidth, 1));
        const int sy = platform::MulDiv(excessY / 2, m_dib.Height(), std::max(m_naturalHeight, 1));
        const int dx = std::max(w - m_naturalWidth, 0) / 2;
        const int dy = std::max(h - m_naturalHeight, 0) / 2;
        const int sw = platform::MulDiv(dw, m_dib.Width(), std::max(m_naturalWidth, 1));
        const int sh = platform::MulDiv(dh, m_dib.Height(), std::max(m_naturalHeight, 1));
        m_dib.DrawPart(dc, toPixels(CRect(dx, dy, dx + dw, dy + dh)), CRect(sx, sy, sx + sw, sy + sh));
      }
      break;
    case 1:
      if (view != nullptr && !m_dib.IsEmpty() && m_naturalWidth > 0 && m_naturalHeight > 0) {
        // The extra column covers a remainder: w = 250 and natural width 100 give 3 columns, the
        // last 50 wide. With w = 200 the third has no width and is skipped below.
        const int columns = w / m_naturalWidth + 1;
        const int rows = h / m_naturalHeight + 1;
        for (int row = 0; row < rows; ++row) {
          for (int column = 0; column < columns; ++column) {
            const int x = column * m_naturalWidth;
            const int y = row * m_naturalHeight;
            const int tw = std::min(m_naturalWidth, w - x);
            const int th = std::min(m_naturalHeight, h - y);
            if (tw <= 0 || th <= 0) continue;
            const int sw = platform::MulDiv(tw, m_dib.Width(), m_naturalWidth);
            const int sh = platform::MulDiv(th, m_dib.Height(), m_naturalHeight);
            m_dib.DrawPart(dc, toPixels(CRect(x, y, x + tw, y + th)), CRect(0, 0, sw, sh));
          }
        }
      }
      break;
    case 2:
      if (m_transparentColor != 0x010101) {
        m_dib.DrawTransparent(dc, target, whole, platform::SRCCOPY, m_transparentColor);
      } else {
        m_dib.DrawPart(dc, target, whole);
      }
      break;
    default:
      m_dib.DrawKeepAspect(dc, target);
      break;
  }
  if (view != nullptr) dc->OffsetViewportOrg(-pixels.left, -pixels.top);
}

// Works from the header and the total length, without decoding. The length tests keep each read
// inside the string: 30 bytes cover the bit count at 28, and 34 cover the compression at 30.
bool BmpHoldsItsPixels(const std::string& bmp) {
  if (bmp.size() < 30 || bmp[0] != 'B' || bmp[1] != 'M') return false;
  auto u16 = [&](size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const std::uint64_t offBits = u32(10);
  const std::uint32_t headerSize = u32(14);
  std::uint64_t width = 0, height = 0, bits = 0, compression = 0;
  if (headerSize == 12) {
    width = u16(18);
    height = u16(20);
    bits = u16(24);
  } else {
    if (bmp.size() < 34) return false;
    width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(u32(18))));
    // A negative height marks a top-down bitmap; widening before taking the absolute value also
    // covers the lowest 32-bit number.
    height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(u32(22))));
    bits = u16(28);
    compression = u32(30);
  }
  // Run-length coded rows have no fixed size; the decoder sees where they end.
  if (compression != 0 && compression != 3) return true;
  // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
  // 16 bytes.
  const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
  // The first test keeps the subtraction from wrapping below zero.
  return offBits <= bmp.size() && rowBytes * height <= bmp.size() - offBits;
}

CImage* CreateImageFromFile(CEditView* view, const std::string& path) {
  CDibmap dib;
  if (!ReadPictureFile(path, dib)) return nullptr;
  // A bitmap cut short of its pixels would be drawn black where its rows are missing: it is refused.
  if (!BmpHoldsItsPixels(dib.BmpBytes())) return nullptr;
  return CreateImageFromDib(view, dib);
}

// The caller owns the result. Its rectangle stays 100 x 100 whatever the bitmap; FitToDib gives it
// the natural size.
CImage* CreateImageFromDib(CEditView* view, const CDibmap& dib) {
  auto image = std::make_unique<CImage>(view ? view->GetDocument() : nullptr, CRect{0, 0, 100, 100}, nullptr);
  image->SetDib(view, &dib);
  return image.release();
}

// Gives nullptr when there is no background object or it is not a CImage.
CImage* BackgroundImageOf(const CWorkForm& form) { return dynamic_cast<CImage*>(form.GetBackgroundObj()); }

}  // namespace pellon
