#pragma once
// CImage: a bitmap picture drawn in its rectangle: 0 centred at natural size, 1 tiled, 2 stretched (default),
// 3 stretched keeping proportions. It also serves as the work form's background picture.
// Archive form (schema 2000): the base part, the bitmap (byte count and .bmp bytes), the draw mode (int32).

#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/Dibmap.h"

namespace pellon {

class CWorkForm;

class CImage : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CImage)

 public:
  CImage();
  CImage(CPellonData* document, const CRect& rect, CBasicObj* parent);
  // As above, then the picture is read from a whole .bmp file (an unreadable file leaves an empty picture).
  CImage(CPellonData* document, const CRect& rect, CBasicObj* parent, const std::string& bmpPath);
  ~CImage() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;

  void SetDib(CEditView* view, const CDibmap* dib);
  void FitToDib(CEditView* view);
  bool HasBitmap() const { return !m_dib.IsEmpty(); }
  const CDibmap& Dib() const { return m_dib; }
  int GetNaturalWidth() const { return m_naturalWidth; }
  int GetNaturalHeight() const { return m_naturalHeight; }

  int m_drawMode = 2;
  COLORREF m_transparentColor = 0x010101;

 protected:
  // The picture by its draw mode (with a view at the object's place in pixels), without the tracker.
  void DrawPicture(CEditView* view, CDC* dc);

 private:
  void ComputeNaturalSize(CEditView* view);

  CDibmap m_dib;
  int m_naturalWidth = 0;
  int m_naturalHeight = 0;
};

// A new picture object (rectangle 0, 0, 100, 100 in 0.1 mm) holding the bitmap of a .bmp or JPEG file; null when
// the path is empty, does not exist, holds no picture (ReadPictureFile), or is a bitmap cut short of its pixel
// rows. The caller owns it.
CImage* CreateImageFromFile(CEditView* view, const std::string& path);
// Whether the .bmp bytes hold every pixel row their header promises (run-length coded bitmaps always do).
bool BmpHoldsItsPixels(const std::string& bmp);
// The same picture object holding a copy of a bitmap.
CImage* CreateImageFromDib(CEditView* view, const CDibmap& dib);
// The work form's background picture (the model holds it as an object); null when it has none.
CImage* BackgroundImageOf(const CWorkForm& form);

}  // namespace pellon
