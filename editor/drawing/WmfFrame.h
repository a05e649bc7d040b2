#pragma once
// CWMFFrame: a vector picture (CMetaFile) played into its rectangle, with an optional frame line.
// Archive form (schema 2001): the base part, line style, line colour, line width and mode (int32 each), then the
// picture written as an object.

#include <memory>
#include <string>

#include "editor/drawing/MetaFile.h"
#include "editor/drawing/ShapeLine.h"
#include "editor/model/BasicObj.h"

namespace pellon {

class CWMFFrame : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CWMFFrame)

 public:
  CWMFFrame();
  // Loads the .wmf or .emf file when the path is not empty (an unreadable file leaves an empty picture).
  CWMFFrame(CPellonData* document, const CRect& rect, const std::string& path, CBasicObj* parent);
  // Takes the picture.
  CWMFFrame(CPellonData* document, const CRect& rect, std::unique_ptr<CMetaFile> picture, CBasicObj* parent);
  ~CWMFFrame() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int) const override { return m_line.style; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int) const override { return m_line.color; }
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int) const override { return m_line.width; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;

  const CMetaFile* Picture() const { return m_picture.get(); }
  int m_mode = 1;

 private:
  std::unique_ptr<CMetaFile> m_picture = std::make_unique<CMetaFile>();
  ShapeLine m_line{5, 0, 1};
};

}  // namespace pellon
