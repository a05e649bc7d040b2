#pragma once
// CFrameImage: the picture that the editor inserts for bitmap and JPEG files, and the picture seal. A picture with
// a name, a frame line, a keep-proportions flag for handle dragging and a transparent colour; as a seal it carries
// a design password (asked before resizing or changing its properties), a usage password (asked before copying)
// and a random anti-forgery mark. A design password makes white transparent.
//
// Archive form (schema 2005): the picture part, line style, colour, width and keep proportions (int32 each), the
// wrap type (int16) and distances (4 x int32), the name, the transparent colour, the design password, the mark
// (int32) and the usage password. Older schemas stop earlier (2000: after the line width; 2001: after keep
// proportions; 2002: after the wrap part; 2003: after the name; 2004: after the transparent colour).

#include <string>

#include "editor/drawing/Image.h"
#include "editor/drawing/ShapeLine.h"

namespace pellon {

class CFrameImage : public CImage {
  PLATFORM_DECLARE_SERIAL(CFrameImage)

 public:
  CFrameImage();
  CFrameImage(CPellonData* document, const CRect& rect, CBasicObj* parent);
  ~CFrameImage() override;

  void Serialize(platform::Archive& ar) override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  // A person's copy asks for the usage password first; the copy of an undo record does not.
  CBasicObj* Clone() const override;
  CBasicObj* CloneForRecord() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetAuxText(const std::string& text) override { m_usePassword = text; }
  std::string GetAuxText() const override { return m_usePassword; }
  void Draw(CEditView* view, CDC* dc) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int) const override { return m_line.style; }
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int) const override { return m_line.color; }
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int) const override { return m_line.width; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  virtual void ReadReportXml(CEditView* view, CXmlDoc* xml);
  virtual std::string GetDesignPassword() const { return m_designPassword; }
  // Stores the design password; white becomes transparent while there is one.
  virtual void SetDesignPassword(const std::string& password);

  // The rectangle that dragging a handle to (x, y) gives, keeping the picture's proportions when asked.
  CRect RectForHandle(int n, int x, int y) const;

  int m_keepProportions = 1;
  int m_mark = 0;

 private:
  std::string m_name;
  ShapeLine m_line{5, 0, 1};
  std::string m_designPassword;
  std::string m_usePassword;
};

// A new anti-forgery mark, 0 to 32767.
int NewAntiForgeryMark();

}  // namespace pellon
