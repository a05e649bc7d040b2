/*
 * Keeps the window's resolution, default line height and default font, with 96 DPI standing in for
 * a resolution that is zero or negative.
 */
#include "structured/model/EditWndBase.h"

#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"

namespace structured {

CEditWndBase::CEditWndBase()
    : defaultLineHeight_(platform::MulDiv(55, 96, 254)), defaultFace_("\xCB\xCE\xCC\xE5") {}

CEditWndBase::~CEditWndBase() = default;

void CEditWndBase::SetLogPixels(int x, int y) {
  pixelsX_ = x > 0 ? x : 96;
  pixelsY_ = y > 0 ? y : 96;
  // Only the default height follows the vertical resolution; a fixed line height set earlier keeps
  // its value.
  defaultLineHeight_ = platform::MulDiv(55, pixelsY_, 254);
}

int CEditWndBase::GetLineHeight(bool natural) const {
  if (!natural && fixedLineHeight_ > 0) return fixedLineHeight_;
  return defaultLineHeight_;
}

void CEditWndBase::SetDefaultFaceName(const std::string& face) {
  size_t end = 0;
  while (end < face.size()) {
    // After 30 single bytes, a double-byte character would reach 32, so the name ends at 30.
    const size_t length = platform::CharLengthAt(face, end);
    if (end + length > 31) break;
    end += length;
  }
  defaultFace_ = face.substr(0, end);
}

}  // namespace structured
