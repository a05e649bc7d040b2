#pragma once
// The vocabulary shared by the document model and the subsystems around it.
//
// Lengths are tenths of a millimetre unless a name says pixels; rectangles hold left, top, right, bottom.
// Text is code page 936 bytes in std::string. Colours are 0x00BBGGRR.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/gdi/Geometry.h"

class QMenu;

namespace platform {
class DeviceContext;
}

namespace pellon {

using COLORREF = platform::COLORREF;
using CPoint = platform::Point;
using CSize = platform::Size;
using CRect = platform::Rect;
using CDC = platform::DeviceContext;
using CStringArray = std::vector<std::string>;

class CBasicObj;
class CTablePage;
class CWorkForm;
class CPellonData;
class CEditView;
class CXmlDoc;

// A list of objects that owns nothing (selections, collected objects).
using CObArray = std::vector<CBasicObj*>;

// The value handed to the attribute setters by code: a number, or characters for the codes that take text
// (font name, run macro).
struct AttribValue {
  std::int32_t number = 0;
  std::string text;
};

// The cursors of the selection handles.
enum HandleCursor : int {
  kCursorSizeNWSE = 32642,
  kCursorSizeNESW = 32643,
  kCursorSizeWE = 32644,
  kCursorSizeNS = 32645,
  kCursorBorder = 181,  // the control's cursor resource for handle 11 and the border band (2000)
  kCursorRotate = 202,  // the control's cursor resource for the rotation handle
  kCursorSizeAll = 32646,  // the four-way arrow (the corner handle of rounded buttons)
};

// The handle number that hit tests answer for the border band of an object.
constexpr int kBorderBandHit = 2000;

}  // namespace pellon
