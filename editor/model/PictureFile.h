#pragma once
// Picture files: bitmaps read from .bmp and JPEG files, the picture objects that fill other objects, and the
// colour-table arithmetic of device-independent bitmaps. JPEG files are recognised by their extension (any case)
// and decoded in memory (JpegDecoder.h); no temporary file is written for them. The picture objects themselves
// belong to the drawing layer (CImage, CreateImageFromFile in drawing/Image.h), which makes them for the layers
// below it through PictureObjectService.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/model/Types.h"

namespace pellon {

class CBasicObj;
class CDibmap;

// Whether the extension names a JPEG file ("jpg" or "jpeg", any case).
bool IsJpegPath(std::string_view path);

// Reads the bitmap of a .bmp or JPEG file into dib; false when the path is empty, does not exist, or holds no
// picture.
bool ReadPictureFile(const std::string& path, CDibmap& dib);

// How the layers below the drawing layer get picture objects made. The drawing layer installs its service when
// the program starts (InstalledService.h); the stand-in makes none.
class PictureObjectService {
 public:
  static constexpr const char* kServiceName = "PictureObjectService";
  // The anchor whose library installs the real service.
  static constexpr const char* kRegistration = "PellonDrawingClasses (editor_drawing)";

  virtual ~PictureObjectService() = default;
  // A new picture object (rectangle 0, 0, 100, 100 in 0.1 mm) holding the bitmap, made to fill an object:
  // stretched over it (draw mode 0). The caller owns it.
  virtual CBasicObj* MakeFillPicture(CEditView* /*view*/, const CDibmap& /*dib*/) { return nullptr; }
  // Whether the object is a picture object holding a bitmap (a work form's background picture).
  virtual bool HasBitmap(const CBasicObj& /*object*/) { return false; }
};

// A picture object made to fill an object (PictureObjectService::MakeFillPicture) from the bitmap of a .bmp or
// JPEG file; null when the path is empty, does not exist, or holds no picture. The caller owns it.
CBasicObj* CreateFillPictureFromFile(CEditView* view, const std::string& path);
// A new bitmap holder filled from a .bmp or JPEG file; null when the path does not exist. A file that is no
// picture gives an empty holder. The caller owns it.
CDibmap* LoadDibFromFile(const std::string& path);

// The number of colour-table entries of a bitmap header (an info header of 40 bytes: biClrUsed when not 0, else
// by the bit count 1 → 2, 4 → 16, 8 → 256, others 0; a core header: by its bit count); 0 for a header too short
// to tell.
int DibColorCount(std::string_view header);
// The colour table's size in bytes: the count times 4 (info header) or 3 (core header).
int DibPaletteSize(std::string_view header);

// Entry `index` (0 .. 254) of the 256-colour system palette: the twenty static colours at 0..9 and 246..255, a
// 6 x 6 x 6 colour cube at 10..225 and a grey ramp at 226..245. 0 outside the range.
COLORREF GetSystemPaletteColor(int index);

}  // namespace pellon
