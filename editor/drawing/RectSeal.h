#pragma once
// CRectSeal: the rectangular electronic seal, a framed text box that behaves like a stamp. Its text can be edited
// only after a double click (and the seal password, when it has one); copying a protected seal asks for the
// password too. Each seal carries a random anti-forgery mark.
//
// Archive form (schema 2002): the text frame part in its schema-2001 layout, the seal password, the mark (int32)
// and the usage password. Schema 2000 has the frame's 2000 layout and no usage password, schema 2001 the 2001
// layout and no usage password. The passwords go through the stored-password transform.

#include <string>

#include "editor/text/TextFrame.h"

namespace pellon {

class CRectSeal : public CTextFrame {
  PLATFORM_DECLARE_SERIAL(CRectSeal)

 public:
  static constexpr int kSetSealPasswordCommand = 33363;

  CRectSeal();
  CRectSeal(CPellonData* document, const CRect& rect, const std::string& text);
  ~CRectSeal() override;

  void Serialize(platform::Archive& ar) override;
  int HitTest(CEditView* view, int x, int y, bool selected) override;
  // A person's copy asks for the usage password first; the copy of an undo record does not.
  CBasicObj* Clone() const override;
  CBasicObj* CloneForRecord() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetActive(CEditView* view, bool active) override;
  void SetAuxText(const std::string& password) override { m_sealPassword = password; }
  std::string GetAuxText() const override { return m_sealPassword; }
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;

  int m_mark = 0;
  std::string m_usePassword;

 private:
  std::string m_sealPassword;
};

}  // namespace pellon
