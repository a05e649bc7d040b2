#pragma once
// The selection kinds of text element: single choice (kind 2), multiple choice (kind 3) and have/no (kind 4).
// Each holds option texts, their codes, a chosen flag per option and (kinds 3 and 4) a group per option; the
// visible text is never typed but derived from the choice, made in the drop-down list under the element.

#include <string>
#include <vector>

#include "structured/model/TextElement.h"

namespace structured {

struct COptionsData;

// What the three kinds share.
class CChoiceElement : public CTextElement {
 public:
  explicit CChoiceElement(int kind);

  void EditValue() override;
  void ReadAttrs(const StringMap& attrs) override;
  void ResetOptionalAttrs() override;
  void Activate(int charPos, int screenX, int screenY) override;
  std::string GetDisplayValue() const override;
  std::string GetKindAttrs() const override;
  void UpdateText(bool rebuild, bool first, bool second, bool lineLevel) override;
  std::string GetAllItemsText() const override;
  std::string GetChosenCodes() const override;
  int GetNameShowStatus() const override { return nameShowStatus; }

  // The word shown when nothing else is ("单选", "多选", "有无选择").
  const char* GetLabel() const;
  bool HasGroups() const { return textKind_ != E_TEXT_SINGLE; }
  // The value before name and braces: the chosen items as the kind joins them.
  std::string ChoiceText() const;
  // Splits a "|"-separated list value as the reader does.
  static std::vector<std::string> SplitList(const std::string& value);

  std::vector<std::string> items;
  std::vector<std::string> codes;
  std::vector<unsigned> chosenFlags;
  std::vector<unsigned> groups;
  int nameShowStatus = 0;
  int fireEven = 0;
  std::string havePrefix;
  std::string noPrefix;

 protected:
  // The attribute map a copy reads (everything the writer writes but select-oper and elem-need-operated).
  StringMap CloneAttrs() const;
  bool CloneAs(CChoiceElement* copy, CFieldElement*& element) const;
  void FillOptions(COptionsData& data) const;
  void TakeOptions(const COptionsData& data);
  bool IsChosen(size_t index) const { return index < chosenFlags.size() && chosenFlags[index] != 0; }
};

class CSingleSelectElement : public CChoiceElement {
 public:
  CSingleSelectElement() : CChoiceElement(E_TEXT_SINGLE) {}
  bool GetFireEven() const override { return fireEven != 0; }
  bool Clone(CFieldElement*& element) const override { return CloneAs(new CSingleSelectElement(), element); }
};

class CMultiSelectElement : public CChoiceElement {
 public:
  CMultiSelectElement() : CChoiceElement(E_TEXT_MULTY) {}
  bool Clone(CFieldElement*& element) const override { return CloneAs(new CMultiSelectElement(), element); }
};

class CHaveNoSelectElement : public CChoiceElement {
 public:
  CHaveNoSelectElement() : CChoiceElement(E_TEXT_HAVENO) {}
  bool Clone(CFieldElement*& element) const override { return CloneAs(new CHaveNoSelectElement(), element); }
};

}  // namespace structured
