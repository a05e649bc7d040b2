#pragma once
// The title kinds of text element: the fixed element (kind 8: a fixed title that cannot be changed while the
// record is written, optionally drawn as a button) and the block element (kind 9: a title locator that marks a
// level of the record's outline and shows as a small box unless the engine shows block texts).

#include <string>

#include "structured/model/TextElement.h"

namespace structured {

class CFixElement : public CTextElement {
 public:
  CFixElement();
  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  void ResetOptionalAttrs() override {
    tipText.clear();
    visible = true;
    printable = true;
  }
  int GetLength() const override;
  void Measure(CDC* dc) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  std::string GetKindAttrs() const override;
  bool IsEditable() const override;
  bool KeepsLineHead() const override;
  std::string GetLayerNo() const override { return layerNo; }
  void SetLayerNo(const std::string& text) override { layerNo = text; }
  bool IsButton() const override { return style == "button"; }
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;

  // Not visible on a read-only line or in a read-only document: the element takes no room.
  bool IsHidden() const;

  std::string layerNo;
  std::string style = "normal";
};

class CBlockElement : public CTextElement {
 public:
  CBlockElement();
  void EditValue() override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  int GetLength() const override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void Measure(CDC* dc) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  bool StepChar(int pos, int direction, int& newPos) override;
  std::string GetSelectedText() const override;
  std::string GetLayerNo() const override { return layerNo; }
  void SetLayerNo(const std::string& text) override { layerNo = text; }
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;

  // True while the engine shows block texts: the element then behaves as a plain text element.
  bool ShowsText() const;

  std::string layerNo;
};

}  // namespace structured
