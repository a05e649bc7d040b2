#pragma once
// The format element (text kind 10): one value entered through a small input window instead of typing: a
// free text, a number within a range with a number of decimals, or a date and time formatted by a mask.

#include <string>

#include "structured/model/TextElement.h"

namespace structured {

enum FormatType : int { FORMAT_TEXT = 0, FORMAT_NUMERIC = 1, FORMAT_DATETIME = 2 };

class CFormatElement : public CTextElement {
 public:
  CFormatElement();
  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  void ResetOptionalAttrs() override {
    mask.clear();
    minValue.clear();
    maxValue.clear();
    chosen = 0;
    maxLength = -1;
    decimals = 0;
    fireEven = 0;
    needOperated = false;
  }
  void Activate(int charPos, int screenX, int screenY) override;
  std::string GetDisplayValue() const override;
  std::string GetKindAttrs() const override;
  bool GetFireEven() const override { return fireEven != 0; }
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;

  // The value without its braces.
  std::string GetValue() const;

  std::string mask;
  int formatType = FORMAT_TEXT;
  std::string minValue;
  std::string maxValue;
  int maxLength = -1;
  int decimals = 0;
  int fireEven = 0;
};

}  // namespace structured
