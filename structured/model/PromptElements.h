#pragma once
// Text kinds that mark particular places: the plain text element (kind 0), the input prompt (kind 5: a field
// the user fills, showing its prompt until then), the micro-field element (kind 6: the value of a named item of
// the document) and the keyword element (kind 7: a named keyword standing for linked content).

#include <string>

#include "structured/model/TextElement.h"

namespace structured {

class CPlainTextElement : public CTextElement {
 public:
  CPlainTextElement() { SetTextKind(E_TEXT_TEXT); }
};

class CCommentElement : public CTextElement {
 public:
  CCommentElement();
  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  void ResetOptionalAttrs() override {
    prompt.clear();
    dataType = 0;
    borderFrame = false;
  }
  std::string GetDisplayValue() const override;
  std::string GetKindAttrs() const override;
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;
  // True while the prompt has not been filled in (a marked stretch, or nothing between the braces).
  bool IsPlaceholder() const override;

  std::string prompt;
};

class CMicroFieldElement : public CTextElement {
 public:
  CMicroFieldElement();
  void EditValue() override;
  std::string GetKindAttrs() const override;
  void ResetOptionalAttrs() override {
    printable = true;
    borderFrame = false;
  }
  bool CollectRevisions(int mode, StringMap& map) const override;
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;
  // The document's value for the element's name (the name itself without one; "宏" without a name).
  std::string GetValue() const;
  // Shows the item's present value again, braced as the element's area is (only the active area's values
  // carry braces), its text colour kept.
  void ShowValueAgain();
};

class CHyperlinkElement : public CTextElement {
 public:
  CHyperlinkElement();
  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  void ResetOptionalAttrs() override { contentLink = 0; }
  std::string GetKindAttrs() const override;
  void SelectKeywordAt(int pos) override;
  bool Clone(CFieldElement*& element) const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;

  int contentLink = 0;
};

}  // namespace structured
