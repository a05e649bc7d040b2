#pragma once
// CSingleRowText: a text frame whose text always stays in one row. Whatever is typed, pasted or read is gathered
// into the first row, the frame grows to hold it, and Enter does nothing. The margins start at 0.
//
// Archive form (schema 2000): the text-frame part in the frame's first layout.

#include "editor/text/TextFrame.h"

namespace pellon {

class CSingleRowText : public CTextFrame {
  PLATFORM_DECLARE_SERIAL(CSingleRowText)

 public:
  CSingleRowText();
  CSingleRowText(CPellonData* document, const CRect& rect, const std::string& text = {});
  ~CSingleRowText() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void ArrangeRows(CEditView* view, bool fit, int fromRow) override;
  void Relayout(CEditView* view, int fromRow, bool layoutNext) override;
};

}  // namespace pellon
