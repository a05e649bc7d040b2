/*
 * Turns the number in a table cell into display text and can put the plain number back. For the
 * numeric formats, ChooseNumberText first saves the plain text in m_valueText, then the format
 * builds its display text, writes it to the cell and sets m_applied last. RestoreValue and
 * Serialize use m_valueText only when that flag is set, so the two fields belong together. A new
 * precision means restoring the plain number, storing the new count and formatting again. The text
 * format stays outside this path and leaves the cell alone.
 */
#include "editor/model/CellNumberFormat.h"

#include <memory>
#include <new>

#include "editor/model/Ansi.h"
#include "editor/model/ChineseNumerals.h"
#include "editor/model/NumberText.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CCell_Attrib, platform::ArchiveObject, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Amount, CCell_Attrib, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Money, CCell_Attrib, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Accountant, CCell_Attrib, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Percent, CCell_Attrib, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Special, CCell_Attrib, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Text, CCell_Attrib, 2000)

namespace {

// COLORREF keeps red in its low byte, so 255 is full red without green or blue.
constexpr COLORREF kRed = 255;
constexpr COLORREF kBlack = 0;
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignSpread = 4;

// T comes from the Clone override that calls this, so a new format class needs its own Clone or it
// is copied as its base. The unique_ptr frees the copy if CopyFrom throws while copying the
// string; on success the caller owns the result.
template <class T>
CCell_Attrib* CloneOf(const T* self) {
  std::unique_ptr<T> copy(new (std::nothrow) T);
  if (!copy) return nullptr;
  copy->CopyFrom(self);
  return copy.release();
}

// One call serves both directions, so the order of Transfer calls in a Serialize, and the type of
// each field, fix the archive layout for reading and writing alike.
template <class T>
void Transfer(platform::Archive& ar, T& value) {
  if (ar.IsStoring()) {
    ar << value;
  } else {
    ar >> value;
  }
}

// The number text of an amount: the value with `decimals` digits, or the raw text as it stands for -1.
std::string AmountText(double value, int decimals, const std::string& raw) {
  // Any negative count takes the raw text, whose digits then never pass through a double.
  return decimals >= 0 ? DoubleToString(value, decimals) : raw;
}

}  // namespace

std::string CurrencySymbol(int index) {
  // Formats archive the index, so reordering the table would change the currency of saved cells.
  // Entry 0 is the word for "none", not a symbol: money rejects it and accounting shows no prefix
  // for it.
  static const std::string symbols[kCurrencyCount] = {Ansi("无"), Ansi("￥"), Ansi("＄"),
                                                      Ansi("US＄"), "\\", Ansi("￡")};
  return index >= 0 && index < kCurrencyCount ? symbols[index] : std::string();
}

// ---- the base ----

void CCell_Attrib::Serialize(platform::Archive& ar) {
  Transfer(ar, m_kind);
  Transfer(ar, m_applied);
  if (m_applied != 0) {
    Transfer(ar, m_valueText);
  } else if (ar.IsLoading()) {
    // Nothing was stored for an unapplied format, so text left from an earlier use of this object
    // must go.
    m_valueText.clear();
  }
}

CCell_Attrib* CCell_Attrib::Clone() const { return CloneOf(this); }

void CCell_Attrib::CopyFrom(const CCell_Attrib* other) {
  if (other == nullptr) return;
  m_kind = other->m_kind;
  m_applied = other->m_applied;
  m_valueText = other->m_valueText;
}

bool CCell_Attrib::ApplyFormat(CEditView*, NumberFormatCell*) { return false; }

// Only the text comes back; font colour and alignment stay as the format set them. m_applied is
// not cleared, so restoring twice gives the same text. The text kind is tested before m_applied
// because its ApplyFormat never sets that flag.
bool CCell_Attrib::RestoreValue(CEditView* view, NumberFormatCell* cell) {
  if (cell == nullptr) return false;
  if (m_kind == kFormatText) return true;
  if (m_applied == 0) return false;
  cell->SetCellText(view, m_valueText);
  return true;
}

// Compares class and kind only; a different saved value or applied state does not count. The
// overrides rely on this returning true for null or another class.
bool CCell_Attrib::IsDifferent(const CCell_Attrib* other) const {
  return other == nullptr || other->GetRuntimeClass() != GetRuntimeClass() || other->m_kind != m_kind;
}

bool CCell_Attrib::SetPrecision(CEditView*, NumberFormatCell*, int) { return false; }

bool CCell_Attrib::ChooseNumberText(NumberFormatCell* cell, double* value) {
  if (cell == nullptr) return false;
  // Cleared before the checks, so a failed attempt leaves the format unapplied and RestoreValue
  // will not write an older value into the cell.
  m_applied = 0;
  // A formula cell's number must already be in m_valueText, since its displayed text is not read
  // here.
  const std::string raw = cell->GetFormula().empty() ? cell->GetText() : m_valueText;
  if (!IsNumberString(raw)) return false;
  m_valueText = raw;
  *value = 0.0;
  return ParseNumber(m_valueText, *value) != NumberKind::kNone;
}

// Removes the red an earlier negative value may have left. Other colours are kept, but a pure red
// chosen by hand cannot be told apart and turns black as well.
void CCell_Attrib::ResetRedToBlack(CEditView* view, NumberFormatCell* cell) {
  if (cell->GetFontColor() == kRed) cell->SetFontColor(view, kBlack);
}

// Styles 0 and 1 change only the colour; 2 and 3 add parentheses, in black and red. An unknown
// style leaves both text and colour alone.
void CCell_Attrib::ApplyNegativeStyle(CEditView* view, NumberFormatCell* cell, int style) {
  switch (style) {
    case 0: ResetRedToBlack(view, cell); break;
    case 1: cell->SetFontColor(view, kRed); break;
    case 2:
    case 3:
      cell->SetFontColor(view, style == 2 ? kBlack : kRed);
      cell->InsertTextAtHead(view, "(");
      cell->InsertTextAtTail(view, ")");
      break;
    default: break;
  }
}

// The order matters: SetCellText replaces the whole text, so parentheses must come after it, and
// they can change the row count, so alignment comes last. Zero is treated as not negative.
void CCell_Attrib::ShowSignedNumber(CEditView* view, NumberFormatCell* cell, const std::string& text, double value,
                                    int negativeStyle) {
  cell->SetCellText(view, text);
  if (value < 0.0) {
    ApplyNegativeStyle(view, cell, negativeStyle);
  } else {
    ResetRedToBlack(view, cell);
  }
  AlignByRows(view, cell);
}

void CCell_Attrib::AlignByRows(CEditView* view, NumberFormatCell* cell) {
  cell->SetAlignment(view, cell->GetTextRowCount() == 1 ? kAlignRight : kAlignLeft);
}

// ---- amount ----

void CAttrib_Amount::Serialize(platform::Archive& ar) {
  CCell_Attrib::Serialize(ar);
  Transfer(ar, m_thousandSep);
  Transfer(ar, m_decimals);
  Transfer(ar, m_negativeStyle);
}

CCell_Attrib* CAttrib_Amount::Clone() const { return CloneOf(this); }

void CAttrib_Amount::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  // The cast gives null for a null source or another class; the settings then keep their values,
  // although the base call has already copied the common fields of a non-null source.
  if (const auto* source = dynamic_cast<const CAttrib_Amount*>(other)) {
    m_thousandSep = source->m_thousandSep;
    m_decimals = source->m_decimals;
    m_negativeStyle = source->m_negativeStyle;
  }
}

bool CAttrib_Amount::ApplyFormat(CEditView* view, NumberFormatCell* cell) {
  double value = 0.0;
  if (!ChooseNumberText(cell, &value)) return false;
  std::string text = AmountText(value, m_decimals, m_valueText);
  if (m_thousandSep) InsertThousandsSeparators(text);
  ShowSignedNumber(view, cell, text, value, m_negativeStyle);
  m_applied = 1;
  return true;
}

bool CAttrib_Amount::IsDifferent(const CCell_Attrib* other) const {
  const auto* source = dynamic_cast<const CAttrib_Amount*>(other);
  // The base test must stay first: it is true whenever the cast gave null, which keeps source from
  // being dereferenced.
  return CCell_Attrib::IsDifferent(other) || source->m_thousandSep != m_thousandSep ||
         source->m_decimals != m_decimals || source->m_negativeStyle != m_negativeStyle;
}

bool CAttrib_Amount::SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) {
  // Puts the plain number back so that ApplyFormat does not read its own separators. The result is
  // ignored because an unapplied format has nothing to put back. The new count is kept even if
  // formatting then fails.
  RestoreValue(view, cell);
  m_decimals = decimals;
  return ApplyFormat(view, cell);
}

// ---- money ----

void CAttrib_Money::Serialize(platform::Archive& ar) {
  CCell_Attrib::Serialize(ar);
  Transfer(ar, m_currency);
  Transfer(ar, m_decimals);
  Transfer(ar, m_negativeStyle);
}

CCell_Attrib* CAttrib_Money::Clone() const { return CloneOf(this); }

void CAttrib_Money::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* source = dynamic_cast<const CAttrib_Money*>(other)) {
    m_currency = source->m_currency;
    m_decimals = source->m_decimals;
    m_negativeStyle = source->m_negativeStyle;
  }
}

bool CAttrib_Money::ApplyFormat(CEditView* view, NumberFormatCell* cell) {
  // Index 0 is refused, and it is the default, so a default-built money format does nothing until
  // a currency is set. Returning here leaves m_applied and m_valueText untouched.
  if (m_currency < 1 || m_currency >= kCurrencyCount) return false;
  double value = 0.0;
  if (!ChooseNumberText(cell, &value)) return false;
  std::string number = AmountText(value, m_decimals, m_valueText);
  InsertThousandsSeparators(number);
  // The symbol goes before the finished number, and negative styles 2 and 3 then put their
  // parentheses around both.
  ShowSignedNumber(view, cell, CurrencySymbol(m_currency) + number, value, m_negativeStyle);
  m_applied = 1;
  return true;
}

bool CAttrib_Money::IsDifferent(const CCell_Attrib* other) const {
  const auto* source = dynamic_cast<const CAttrib_Money*>(other);
  return CCell_Attrib::IsDifferent(other) || source->m_currency != m_currency || source->m_decimals != m_decimals ||
         source->m_negativeStyle != m_negativeStyle;
}

bool CAttrib_Money::SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) {
  RestoreValue(view, cell);
  m_decimals = decimals;
  return ApplyFormat(view, cell);
}

// ---- accounting ----

void CAttrib_Accountant::Serialize(platform::Archive& ar) {
  CCell_Attrib::Serialize(ar);
  Transfer(ar, m_currency);
  Transfer(ar, m_decimals);
}

CCell_Attrib* CAttrib_Accountant::Clone() const { return CloneOf(this); }

void CAttrib_Accountant::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* source = dynamic_cast<const CAttrib_Accountant*>(other)) {
    m_currency = source->m_currency;
    m_decimals = source->m_decimals;
  }
}

// Unlike money, accepts index 0 and then shows the bare number right-aligned. Negative values get
// no colour or parentheses, and alignment depends on the currency, not on the row count.
bool CAttrib_Accountant::ApplyFormat(CEditView* view, NumberFormatCell* cell) {
  if (m_currency < 0 || m_currency >= kCurrencyCount) return false;
  double value = 0.0;
  if (!ChooseNumberText(cell, &value)) return false;
  std::string text = AmountText(value, m_decimals, m_valueText);
  InsertThousandsSeparators(text);
  if (m_currency != 0) text = CurrencySymbol(m_currency) + text;
  cell->SetCellText(view, text);
  cell->SetAlignment(view, m_currency == 0 ? kAlignRight : kAlignSpread);
  m_applied = 1;
  return true;
}

bool CAttrib_Accountant::IsDifferent(const CCell_Attrib* other) const {
  const auto* source = dynamic_cast<const CAttrib_Accountant*>(other);
  return CCell_Attrib::IsDifferent(other) || source->m_currency != m_currency || source->m_decimals != m_decimals;
}

bool CAttrib_Accountant::SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) {
  RestoreValue(view, cell);
  m_decimals = decimals;
  return ApplyFormat(view, cell);
}

// ---- percent ----

void CAttrib_Percent::Serialize(platform::Archive& ar) {
  CCell_Attrib::Serialize(ar);
  // As a result, a format with 2 decimals reads back as different from the one that was saved.
  if (ar.IsLoading()) m_decimals = -1;  // the archive keeps no decimals
}

CCell_Attrib* CAttrib_Percent::Clone() const { return CloneOf(this); }

void CAttrib_Percent::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* source = dynamic_cast<const CAttrib_Percent*>(other)) m_decimals = source->m_decimals;
}

bool CAttrib_Percent::ApplyFormat(CEditView* view, NumberFormatCell* cell) {
  double value = 0.0;
  if (!ChooseNumberText(cell, &value)) return false;
  // The raw text cannot serve for -1 here as it does for amounts, because it is not scaled: 0.125
  // must show as 12.5 before the sign is added. m_valueText keeps the unscaled 0.125.
  cell->SetCellText(view, DoubleToString(value * 100.0, m_decimals));
  cell->InsertTextAtTail(view, "%");
  AlignByRows(view, cell);
  m_applied = 1;
  return true;
}

bool CAttrib_Percent::IsDifferent(const CCell_Attrib* other) const {
  const auto* source = dynamic_cast<const CAttrib_Percent*>(other);
  return CCell_Attrib::IsDifferent(other) || source->m_decimals != m_decimals;
}

bool CAttrib_Percent::SetPrecision(CEditView* view, NumberFormatCell* cell, int decimals) {
  // Restoring first makes the factor of 100 apply to the saved value, not to text already scaled.
  RestoreValue(view, cell);
  m_decimals = decimals;
  return ApplyFormat(view, cell);
}

// ---- special ----

void CAttrib_Special::Serialize(platform::Archive& ar) {
  CCell_Attrib::Serialize(ar);
  Transfer(ar, m_specialKind);
}

CCell_Attrib* CAttrib_Special::Clone() const { return CloneOf(this); }

void CAttrib_Special::CopyFrom(const CCell_Attrib* other) {
  CCell_Attrib::CopyFrom(other);
  if (const auto* source = dynamic_cast<const CAttrib_Special*>(other)) m_specialKind = source->m_specialKind;
}

// Works on the number's text; the parsed value only proves that it is a number. For "-12" the
// minus is cut off, "负" is put in front and "12" is converted. A kind outside 0 to 2 shows the
// plain text, yet still counts as applied.
bool CAttrib_Special::ApplyFormat(CEditView* view, NumberFormatCell* cell) {
  double value = 0.0;
  if (!ChooseNumberText(cell, &value)) return false;
  std::string out;
  if (m_specialKind >= 0 && m_specialKind <= 2) {
    std::string number = m_valueText;
    if (!number.empty() && number[0] == '-') {
      number.erase(0, 1);
      out = Ansi("负");
    }
    out += NumberToChineseText(number, m_specialKind);
  } else {
    out = m_valueText;
  }
  cell->SetCellText(view, out);
  cell->SetAlignment(view, kAlignLeft);
  m_applied = 1;
  return true;
}

bool CAttrib_Special::IsDifferent(const CCell_Attrib* other) const {
  const auto* source = dynamic_cast<const CAttrib_Special*>(other);
  return CCell_Attrib::IsDifferent(other) || source->m_specialKind != m_specialKind;
}

// ---- text ----

CCell_Attrib* CAttrib_Text::Clone() const { return CloneOf(this); }

// m_applied stays 0, which is why RestoreValue recognises this format by its kind.
bool CAttrib_Text::ApplyFormat(CEditView*, NumberFormatCell*) { return true; }

}  // namespace pellon
