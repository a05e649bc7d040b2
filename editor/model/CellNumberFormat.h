#pragma once
// Number formats of table cells. A cell owns at most one format object, which turns the number in the cell
// into formatted text (amount with separators, money, accounting, percent, Chinese numerals, text) and can put
// the unformatted value back. Kinds: 101 amount, 102 money, 103 accounting, 104 percent, 105 special, 106 text;
// a cell without a format object shows "常规" (100).
//
// Archive forms (schema 2000, each class under its own name): every kind stores Kind (int16), Applied (int32)
// and, only when Applied is not 0, ValueText (string); then amount: ThousandSep (int32), Decimals (int32),
// NegativeStyle (int16); money: Currency (int16), Decimals (int32), NegativeStyle (int16); accounting:
// Currency (int16), Decimals (int32); special: SpecialKind (int16). A percent format stores no Decimals and
// reads back with Decimals -1 (as many digits as the number has); copying one keeps its Decimals.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

// What a number format needs of the table cell it belongs to; the table cell implements it.
class NumberFormatCell {
 public:
  virtual ~NumberFormatCell() = default;
  // The cell's plain text and its formula text (empty when it has none).
  virtual std::string GetText() const = 0;
  virtual std::string GetFormula() const = 0;
  // Replaces the cell's text and lays it out again.
  virtual void SetCellText(CEditView* view, const std::string& text) = 0;
  virtual COLORREF GetFontColor() const = 0;
  virtual void SetFontColor(CEditView* view, COLORREF color) = 0;
  // The number of rows the laid-out text takes.
  virtual int GetTextRowCount() const = 0;
  virtual void SetAlignment(CEditView* view, int alignment) = 0;
  virtual void InsertTextAtHead(CEditView* view, const std::string& text) = 0;
  virtual void InsertTextAtTail(CEditView* view, const std::string& text) = 0;
};

enum NumberFormatKind : std::int16_t {
  kFormatGeneral = 100,
  kFormatAmount = 101,
  kFormatMoney = 102,
  kFormatAccountant = 103,
  kFormatPercent = 104,
  kFormatSpecial = 105,
  kFormatText = 106,
};

// The currency symbols by index (code page 936): "无", "￥", "＄", "US＄", "\", "￡"; empty outside 0..5.
std::string CurrencySymbol(int index);
inline constexpr int kCurrencyCount = 6;

class CCell_Attrib : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CCell_Attrib)

 public:
  CCell_Attrib() = default;
  explicit CCell_Attrib(std::int16_t kind) : m_kind(kind) {}
  void Serialize(platform::Archive& ar) override;

  // A new format of the same class with the same settings; null when memory runs out.
  virtual CCell_Attrib* Clone() const;
  virtual void CopyFrom(const CCell_Attrib* other);
  // Formats the cell's number; false (cell unchanged) when the text is no number or the format does nothing.
  virtual bool ApplyFormat(CEditView* view, NumberFormatCell* cell);
  // Puts the unformatted value back into the cell.
  bool RestoreValue(CEditView* view, NumberFormatCell* cell);
  // Whether another format differs in kind or settings.
  virtual bool IsDifferent(const CCell_Attrib* other) const;
  virtual bool SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals);
  virtual int GetPrecision() const { return -1; }
  virtual std::int16_t GetNegativeStyle() const { return 0; }

  std::string GetValueText() const { return m_valueText; }
  void SetValueText(std::string text) { m_valueText = std::move(text); }

  std::int16_t m_kind = 0;
  std::int32_t m_applied = 0;
  std::string m_valueText;

 protected:
  // The common start of formatting: Applied := 0; the number text (the cell's text, or the last formula value
  // for a cell with a formula) becomes ValueText. False when the cell is null or the text is no number.
  bool ChooseNumberText(NumberFormatCell* cell, double* value);
  // Red, black and parentheses for a negative number.
  static void ApplyNegativeStyle(CEditView* view, NumberFormatCell* cell, int style);
  // Right alignment for a one-row text, left otherwise.
  static void AlignByRows(CEditView* view, NumberFormatCell* cell);
  // Sets a black font where the font is pure red.
  static void ResetRedToBlack(CEditView* view, NumberFormatCell* cell);
  // Shows a formatted number: the text, the negative style when the value is below zero (else black), the
  // alignment by rows.
  static void ShowSignedNumber(CEditView* view, NumberFormatCell* cell, const std::string& text, double value,
                               int negativeStyle);
};

class CAttrib_Amount : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Amount)

 public:
  CAttrib_Amount() : CCell_Attrib(kFormatAmount) {}
  CAttrib_Amount(bool thousandSep, int decimals, std::int16_t negativeStyle)
      : CCell_Attrib(kFormatAmount), m_thousandSep(thousandSep ? 1 : 0), m_decimals(decimals),
        m_negativeStyle(negativeStyle) {}
  void Serialize(platform::Archive& ar) override;
  CCell_Attrib* Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
  bool IsDifferent(const CCell_Attrib* other) const override;
  bool SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) override;
  int GetPrecision() const override { return m_decimals; }
  std::int16_t GetNegativeStyle() const override { return m_negativeStyle; }

  std::int32_t m_thousandSep = 0;
  std::int32_t m_decimals = 2;
  std::int16_t m_negativeStyle = 0;
};

class CAttrib_Money : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Money)

 public:
  CAttrib_Money() : CCell_Attrib(kFormatMoney) {}
  CAttrib_Money(std::int16_t currency, int decimals, std::int16_t negativeStyle)
      : CCell_Attrib(kFormatMoney), m_currency(currency), m_decimals(decimals), m_negativeStyle(negativeStyle) {}
  void Serialize(platform::Archive& ar) override;
  CCell_Attrib* Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
  bool IsDifferent(const CCell_Attrib* other) const override;
  bool SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) override;
  int GetPrecision() const override { return m_decimals; }
  std::int16_t GetNegativeStyle() const override { return m_negativeStyle; }

  std::int16_t m_currency = 0;
  std::int32_t m_decimals = 2;
  std::int16_t m_negativeStyle = 0;
};

class CAttrib_Accountant : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Accountant)

 public:
  CAttrib_Accountant() : CCell_Attrib(kFormatAccountant) {}
  CAttrib_Accountant(std::int16_t currency, int decimals)
      : CCell_Attrib(kFormatAccountant), m_currency(currency), m_decimals(decimals) {}
  void Serialize(platform::Archive& ar) override;
  CCell_Attrib* Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
  bool IsDifferent(const CCell_Attrib* other) const override;
  bool SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) override;
  int GetPrecision() const override { return m_decimals; }

  std::int16_t m_currency = 0;
  std::int32_t m_decimals = 2;
};

class CAttrib_Percent : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Percent)

 public:
  CAttrib_Percent() : CCell_Attrib(kFormatPercent) {}
  explicit CAttrib_Percent(int decimals) : CCell_Attrib(kFormatPercent), m_decimals(decimals) {}
  void Serialize(platform::Archive& ar) override;
  CCell_Attrib* Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
  bool IsDifferent(const CCell_Attrib* other) const override;
  bool SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) override;
  int GetPrecision() const override { return m_decimals; }

  std::int32_t m_decimals = -1;
};

class CAttrib_Special : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Special)

 public:
  CAttrib_Special() : CCell_Attrib(kFormatSpecial) {}
  explicit CAttrib_Special(std::int16_t specialKind) : CCell_Attrib(kFormatSpecial), m_specialKind(specialKind) {}
  void Serialize(platform::Archive& ar) override;
  CCell_Attrib* Clone() const override;
  void CopyFrom(const CCell_Attrib* other) override;
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
  bool IsDifferent(const CCell_Attrib* other) const override;

  std::int16_t m_specialKind = 0;  // 0 upper-case numerals, 1 lower-case numerals, 2 upper-case money text
};

class CAttrib_Text : public CCell_Attrib {
  PLATFORM_DECLARE_SERIAL(CAttrib_Text)

 public:
  CAttrib_Text() : CCell_Attrib(kFormatText) {}
  CCell_Attrib* Clone() const override;
  // The cell's text stays text: true, nothing changes.
  bool ApplyFormat(CEditView* view, NumberFormatCell* cell) override;
};

}  // namespace pellon
