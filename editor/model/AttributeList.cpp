/*
 * Turns records into lists of coded attributes and back, leaving out the fields that hold their
 * defaults. The Add functions build such a list in memory; for character and paragraph records,
 * WriteRecordList and ReadRecordList instead go directly between record and archive, in the same
 * order. Both routes share the per-code switches and default tests, so a new code must be added to
 * each switch of its record. Applying a list changes only the fields it names, so the record
 * passed in must already hold its starting values.
 */
#include "editor/model/AttributeList.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "editor/model/BasicObj.h"
#include "editor/model/Emend.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TextPos.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveStretch.h"

namespace pellon {

namespace {

// The kind decides which attribute class carries a code. A code of kind kNone is not a character
// attribute: AddSenAttribute refuses it and ApplySenAttribute passes over it.
enum class ValueKind { kNone, kInt, kColor, kLineSpace, kString, kObject, kEmend };

// The class of a character-attribute code.
ValueKind SenKind(int code) {
  switch (code) {
    case kCodeFontName:
    case kCodeSenMacro: return ValueKind::kString;
    case kCodeFontColor:
    case kCodeSenGroundColor: return ValueKind::kColor;
    case kCodeFontNum:
    case kCodeWeight:
    case kCodeItalic:
    case kCodeCharMargin:
    case kCodeUnderLine:
    case kCodeDeleteLine:
    case kCodeAspectX:
    case kCodeSenType:
    case kCodeTextEffect: return ValueKind::kInt;
    case kCodeFollowObj: return ValueKind::kObject;
    case kCodeEmendInfo: return ValueKind::kEmend;
    default: return ValueKind::kNone;
  }
}

// The character attributes in the record's order (a list holds them the other way round).
constexpr int kSenCodes[] = {kCodeFontName,  kCodeFontNum,    kCodeFontColor, kCodeWeight,     kCodeItalic,
                             kCodeCharMargin, kCodeUnderLine, kCodeDeleteLine, kCodeAspectX,   kCodeSenType,
                             kCodeSenMacro,  kCodeFollowObj,  kCodeTextEffect, kCodeSenGroundColor, kCodeEmendInfo};

// Colours travel as signed 32-bit numbers here so that one function serves both kinds; casting
// back to COLORREF restores the same bits.
std::int32_t SenNumber(const SenAttrib& r, int code) {
  switch (code) {
    case kCodeFontNum: return r.FontNum;
    case kCodeFontColor: return static_cast<std::int32_t>(r.FontColor);
    case kCodeWeight: return r.Weight;
    case kCodeItalic: return r.Italic;
    case kCodeCharMargin: return r.CharMargin;
    case kCodeUnderLine: return r.UnderLine;
    case kCodeDeleteLine: return r.DeleteLine;
    case kCodeAspectX: return r.AspectX;
    case kCodeSenType: return r.SenType;
    case kCodeTextEffect: return r.TextEffect;
    case kCodeSenGroundColor: return static_cast<std::int32_t>(r.SenGroundColor);
    default: return 0;
  }
}

// Any code but the font name yields the macro text, so callers must first check that SenKind gives
// kString, which holds for just these two codes.
std::string_view SenText(const SenAttrib& r, int code) { return code == kCodeFontName ? r.FontName : r.SenMacro; }

// Paragraph attributes: code and default.
constexpr int kRowLineSpace = 15, kRowAlignment = 14, kRowVerAlignment = 6, kRowFirstLineIndent = 35;
// Cell record codes.
constexpr int kCellFormula = 24, kCellVerAlignment = 6, kCellRightLineStyle = 20, kCellBottomLineStyle = 21,
              kCellRightLineColor = 22, kCellBottomLineColor = 23, kCellPostil = 25;

// Lists are built by inserting at the head, so the first code here ends up last in the list and in
// the archive.
constexpr int kRowCodes[] = {kRowLineSpace, kRowAlignment, kRowVerAlignment, kRowFirstLineIndent};

std::int32_t RowNumber(const RowAttrib& r, int code) {
  switch (code) {
    case kRowLineSpace: return r.LineSpace;
    case kRowAlignment: return r.Alignment;
    case kRowVerAlignment: return r.VerAlignment;
    default: return r.FirstLineIndent;
  }
}

// The result alone cannot tell an unknown code from a value that differs, as both give false;
// `known` separates the two. The defaults come from a default-made record, so they follow any
// change to RowAttrib.
bool RowDefault(int code, std::int32_t value, bool* known) {
  static const RowAttrib defaults;
  *known = true;
  switch (code) {
    case kRowLineSpace: return value == defaults.LineSpace;
    case kRowAlignment: return value == defaults.Alignment;
    case kRowVerAlignment: return value == defaults.VerAlignment;
    case kRowFirstLineIndent: return value == defaults.FirstLineIndent;
    default: *known = false; return false;
  }
}

// Covers the numeric cell fields only; the formula and the postil are texts, whose default is the
// empty string. Codes have a meaning only within their record: 6 is used by both paragraphs and
// cells.
bool CellIntDefault(int code, std::int32_t value, bool* known) {
  static const CellRecord defaults;
  *known = true;
  switch (code) {
    case kCellVerAlignment: return value == defaults.VerAlignment;
    case kCellRightLineStyle: return value == defaults.RightLineStyle;
    case kCellBottomLineStyle: return value == defaults.BottomLineStyle;
    case kCellRightLineColor: return value == defaults.RightLineColor;
    case kCellBottomLineColor: return value == defaults.BottomLineColor;
    default: *known = false; return false;
  }
}

// Takes ownership of the attribute at once, so it is deleted if the insertion fails. A null
// attribute, which is what a failed nothrow new gives, is reported as false.
bool InsertAtHead(CAttribList& list, CAttribute* attribute) {
  if (attribute == nullptr) return false;
  std::unique_ptr<CAttribute> owned(attribute);
  try {
    list.insert(list.begin(), std::move(owned));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The numeric value of an attribute of the integer-like kinds; false for other kinds.
bool NumberOf(const CAttribute& attribute, std::int32_t* value) {
  // The class of the attribute is tested, not its code, so a value is accepted from any of the
  // three classes whichever one the writer chose.
  if (const auto* number = dynamic_cast<const CAttrib_Int*>(&attribute)) {
    *value = number->m_value;
  } else if (const auto* color = dynamic_cast<const CAttrib_Color*>(&attribute)) {
    *value = static_cast<std::int32_t>(color->m_value);
  } else if (const auto* space = dynamic_cast<const CAttrib_ToNxtRow*>(&attribute)) {
    *value = space->m_value;
  } else {
    return false;
  }
  return true;
}

// The pointer refers into the attribute and is valid only as long as the attribute lives
// unchanged.
const std::string* TextOf(const CAttribute& attribute) {
  const auto* text = dynamic_cast<const CAttrib_String*>(&attribute);
  return text ? &text->m_text : nullptr;
}

// Sets the field of the attribute's code (see AttribListToSenAttrib); the record takes over what the attribute
// owns.
void ApplySenAttribute(CAttribute& attribute, SenAttrib& record) {
  const int code = attribute.m_code;
  switch (SenKind(code)) {
    case ValueKind::kString:
      if (const std::string* text = TextOf(attribute)) record.SetByCode(code, std::string_view(*text));
      break;
    case ValueKind::kInt:
    case ValueKind::kColor: {
      std::int32_t value = 0;
      // A known code carried by an attribute of the wrong class leaves the field untouched.
      if (!NumberOf(attribute, &value)) break;
      // Only the font number is converted, and only on the way in: a stored 281 becomes size code
      // 8, while a stored 12 stays 12.
      record.SetByCode(code, code == kCodeFontNum ? LegacyHeightToSizeCode(value) : value);
      break;
    }
    case ValueKind::kObject:
      if (auto* follow = dynamic_cast<CAttrib_FollowObj*>(&attribute)) {
        // An owned object passes to the record; a borrowed one is merely pointed to, and its owner
        // stays responsible for it.
        record.FollowObj = follow->Owns() ? follow->Take() : follow->GetObject();
      }
      break;
    case ValueKind::kEmend:
      if (auto* emend = dynamic_cast<CAttrib_Emend*>(&attribute)) {
        // A revision record owned by the attribute is handed over without a copy. A borrowed one
        // is set only when it is not the very object the record already holds, as there is nothing
        // to change then.
        if (emend->Owns()) {
          record.AdoptEmendInfo(emend->Take());
        } else if (emend->GetEmendInfo() != record.EmendInfo.get()) {
          record.SetEmendInfo(emend->GetEmendInfo());
        }
      }
      break;
    default:
      break;
  }
}

// Unknown codes and attributes without a number are skipped, leaving the record as it was.
void ApplyRowAttribute(const CAttribute& attribute, RowAttrib& record) {
  std::int32_t value = 0;
  if (!NumberOf(attribute, &value)) return;
  switch (attribute.m_code) {
    case kRowLineSpace: record.LineSpace = value; break;
    case kRowAlignment: record.Alignment = value; break;
    case kRowVerAlignment: record.VerAlignment = value; break;
    case kRowFirstLineIndent: record.FirstLineIndent = value; break;
    default: break;
  }
}

// These tests must agree with those in the AddSenAttribute overloads, or the directly written list
// would hold other fields than the list built in memory.
bool SenFieldIsDefault(const SenAttrib& r, int code) {
  switch (SenKind(code)) {
    case ValueKind::kString: return SenAttrib::IsDefaultByCode(code, SenText(r, code));
    case ValueKind::kObject: return r.FollowObj == nullptr;
    case ValueKind::kEmend: return SenAttrib::IsDefaultEmendInfo(r.EmendInfo.get());
    default: return SenAttrib::IsDefaultByCode(code, SenNumber(r, code));
  }
}

// Each attribute is a temporary on the stack: it is written once and never referred to.
void WriteSenField(platform::Archive& ar, const SenAttrib& r, int code) {
  // The object and revision attributes set their code in their constructors, so code16 is passed
  // only to the others.
  const auto code16 = static_cast<std::int16_t>(code);
  switch (SenKind(code)) {
    case ValueKind::kString: ar.WriteTemporaryObject(CAttrib_String(code16, std::string(SenText(r, code)))); break;
    case ValueKind::kObject: ar.WriteTemporaryObject(CAttrib_FollowObj(r.FollowObj)); break;
    case ValueKind::kEmend: ar.WriteTemporaryObject(CAttrib_Emend(r.EmendInfo.get())); break;
    case ValueKind::kColor:
      ar.WriteTemporaryObject(CAttrib_Color(code16, static_cast<COLORREF>(SenNumber(r, code))));
      break;
    default: ar.WriteTemporaryObject(CAttrib_Int(code16, SenNumber(r, code))); break;
  }
}

bool RowFieldIsDefault(const RowAttrib& r, int code) {
  bool known = false;
  // `known` can be ignored because the codes come from kRowCodes, and RowDefault knows each of
  // those.
  return RowDefault(code, RowNumber(r, code), &known);
}

void WriteRowField(platform::Archive& ar, const RowAttrib& r, int code) {
  const std::int32_t value = RowNumber(r, code);
  if (code == kRowLineSpace) {
    // The line space has a class of its own, whose constructor sets the code kCodeLineSpace. That
    // constant and kRowLineSpace are both 15 and must stay equal for the value to be found again
    // on reading.
    ar.WriteTemporaryObject(CAttrib_ToNxtRow(value));
  } else {
    ar.WriteTemporaryObject(CAttrib_Int(static_cast<std::int16_t>(code), value));
  }
}

// The list of a record as an object array: the count of the fields that differ from their defaults, then those
// fields from the last to the first, as SerializeAttribList writes the list that RecordToAttribList builds.
template <class Record, std::size_t N, class IsDefault, class WriteField>
void WriteRecordList(platform::Archive& ar, const Record& r, const int (&codes)[N], IsDefault isDefault,
                     WriteField writeField) {
  // The count precedes the items in the archive, so the fields are tested in a first pass and the
  // results kept for the second. If only the font name (index 0) and weight (index 3) differ, the
  // count is 2, and the weight is written before the name.
  std::array<bool, N> differs{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < N; ++i) {
    differs[i] = !isDefault(r, codes[i]);
    count += differs[i] ? 1 : 0;
  }
  ar.WriteCount(count);
  // The index is unsigned, so it is compared before it is lowered: the body sees N - 1 down to 0
  // and the loop ends without going below zero.
  for (std::size_t i = N; i-- > 0;) {
    if (differs[i]) writeField(ar, r, codes[i]);
  }
}

constexpr std::size_t kMinAttributeSize = 2;  // an object tag

// Reads the `count` attributes of a list and hands each to `apply` as it comes. The plain kinds are read into
// temporaries of their classes; the others are made and dropped after `apply` (which takes what they own). Kept
// out of the readers below, so that an empty list (most runs and rows) sets none of this up.
template <class Apply>
[[gnu::noinline]] void ReadRecordItems(platform::Archive& ar, std::size_t count, Apply apply) {
  CAttrib_Int number;
  CAttrib_Color color;
  CAttrib_String text;
  CAttrib_ToNxtRow space;
  // The temporaries are used again for later items. That works because Serialize reads both the
  // code and the value, so nothing of the previous item remains.
  const std::array<platform::ArchiveObject*, 4> temporaries{&number, &color, &text, &space};
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<platform::ArchiveObject> made;
    // The result is either one of the temporaries or the object held by `made`, which dies at the
    // end of the turn. `apply` must therefore copy or take what it needs and not keep the
    // attribute itself.
    platform::ArchiveObject* read = ar.ReadOwnedObjectInto(CAttribute::ThisClass(), temporaries, made);
    // A null entry in the list is passed over.
    if (read != nullptr) apply(*static_cast<CAttribute*>(read));
  }
}

// Reads an attribute list and hands each attribute to `apply` as it comes.
template <class Apply>
void ReadRecordList(platform::Archive& ar, Apply apply) {
  const std::size_t count = ar.ReadCount(kMinAttributeSize);
  if (count != 0) ReadRecordItems(ar, count, apply);
}

}  // namespace

void WriteSenAttribList(platform::Archive& ar, const SenAttrib& record) {
  static const SenAttrib defaults;
  if (record == defaults) {  // most runs: an empty list
    ar.WriteCount(0);
    return;
  }
  WriteRecordList(ar, record, kSenCodes, SenFieldIsDefault, WriteSenField);
}

void WriteSenAttribList(platform::Archive& ar, const SharedSenAttrib& held) {
  if (held.HoldsDefaults()) {  // most runs: an empty list, known without comparing
    ar.WriteCount(0);
    return;
  }
  WriteSenAttribList(ar, held.Get());
}

// Items are applied in archive order, so when a code occurs twice the later value of a plain field
// wins. Fields without an item keep what the record held.
void ReadSenAttribList(platform::Archive& ar, SenAttrib& record) {
  ReadRecordList(ar, [&record](CAttribute& attribute) { ApplySenAttribute(attribute, record); });
}

namespace {

// A run's attributes from a list that is not empty: a copy of what it holds with the list applied.
[[gnu::noinline]] void ReadSharedSenAttribItems(platform::Archive& ar, std::size_t count, SharedSenAttrib& held) {
  // The copy is made when the first attribute arrives, and stays unmade if the list holds nothing
  // but null entries.
  std::optional<SenAttrib> read;
  // A following object the list hands over belongs to the run only once the whole list is read; until then it
  // is held here, so that a later damaged attribute (the read then ends) leaves it to no one.
  std::vector<std::unique_ptr<CBasicObj>> taken;
  ReadRecordItems(ar, count, [&read, &held, &taken](CAttribute& attribute) {
    if (!read) read.emplace(held.Get());
    const auto* follow = dynamic_cast<const CAttrib_FollowObj*>(&attribute);
    // This has to be asked before the attribute is applied, because applying calls Take, which
    // clears the flag that Owns reports.
    const bool handedOver = follow != nullptr && follow->Owns() && follow->GetObject() != nullptr;
    ApplySenAttribute(attribute, *read);
    if (handedOver) taken.emplace_back(read->FollowObj);
  });
  for (auto& object : taken) static_cast<void>(object.release());  // the run's now
  // No attribute came through, so the outcome is the same as for an empty list in
  // ReadSharedSenAttrib.
  if (!read) {
    if (!held.IsInterned()) held = SharedSenAttrib::Interned(held.Get());
    return;
  }
  // A record with a following object is held as the run's own, since that object belongs to one
  // run; a record without one goes through Interned.
  held = read->FollowObj != nullptr ? SharedSenAttrib::Owned(*read) : SharedSenAttrib::Interned(*read);
}

}  // namespace

void ReadSharedSenAttrib(platform::Archive& ar, SharedSenAttrib& held) {
  const std::size_t count = ar.ReadCount(kMinAttributeSize);
  if (count != 0) {
    ReadSharedSenAttribItems(ar, count, held);
  } else if (!held.IsInterned()) {  // most runs: the record held stays, interned
    held = SharedSenAttrib::Interned(held.Get());
  }
}

void WriteRowAttribList(platform::Archive& ar, const RowAttrib& record) {
  WriteRecordList(ar, record, kRowCodes, RowFieldIsDefault, WriteRowField);
}

void ReadRowAttribList(platform::Archive& ar, RowAttrib& record) {
  ReadRecordList(ar, [&record](const CAttribute& attribute) { ApplyRowAttribute(attribute, record); });
}

bool ScanAttribListItems(platform::StretchScan& scan) {
  // The code and a number take 2 + 4 = 6 bytes. The layouts scanned here must match the Serialize
  // methods of the four classes: the numeric kinds are skipped as a block, while a text needs its
  // code skipped and then its string scanned.
  constexpr std::size_t kCodeAndValueSize = sizeof(std::int16_t) + sizeof(std::int32_t);
  static const platform::RuntimeClass* const kPlainKinds[] = {CAttrib_Int::ThisClass(), CAttrib_Color::ThisClass(),
                                                             CAttrib_String::ThisClass(), CAttrib_ToNxtRow::ThisClass()};
  // Read into ReadRecordItems' temporaries: nothing may refer to them.
  return scan.OwnedObjectArray(kPlainKinds, [&scan](const platform::RuntimeClass* kind) {
    return kind == CAttrib_String::ThisClass() ? scan.Skip(sizeof(std::int16_t)) && scan.String()
                                               : scan.Skip(kCodeAndValueSize);
  });
}

// Takes out each entry with the code, duplicates included; null entries stay.
void RemoveAttribute(CAttribList& list, int code) {
  std::erase_if(list, [code](const std::unique_ptr<CAttribute>& a) { return a && a->m_code == code; });
}

// The old entry goes first, even if nothing is added afterwards. Setting a field to its default
// thus removes its code, and absence means default. False can therefore mean a default value, a
// code of another kind or a lack of memory.
bool AddSenAttribute(CAttribList& list, int code, std::int32_t value) {
  RemoveAttribute(list, code);
  const ValueKind kind = SenKind(code);
  if ((kind != ValueKind::kInt && kind != ValueKind::kColor) || SenAttrib::IsDefaultByCode(code, value)) return false;
  const auto code16 = static_cast<std::int16_t>(code);
  if (kind == ValueKind::kColor) {
    return InsertAtHead(list, new (std::nothrow) CAttrib_Color(code16, static_cast<COLORREF>(value)));
  }
  return InsertAtHead(list, new (std::nothrow) CAttrib_Int(code16, value));
}

bool AddSenAttribute(CAttribList& list, int code, std::string_view text) {
  RemoveAttribute(list, code);
  if (SenKind(code) != ValueKind::kString || SenAttrib::IsDefaultByCode(code, text)) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_String(static_cast<std::int16_t>(code), std::string(text)));
}

// The attribute only borrows the object, so the object must outlive the list or at least its last
// use. Passing null simply removes the code.
bool AddSenAttribute(CAttribList& list, int code, CBasicObj* object) {
  RemoveAttribute(list, code);
  if (SenKind(code) != ValueKind::kObject || object == nullptr) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_FollowObj(object));
}

// The revision record is borrowed as well, and one that counts as default is left out.
bool AddSenAttribute(CAttribList& list, int code, CEmendInfo* info) {
  RemoveAttribute(list, code);
  if (SenKind(code) != ValueKind::kEmend || SenAttrib::IsDefaultEmendInfo(info)) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_Emend(info));
}

bool AddRowAttribute(CAttribList& list, int code, std::int32_t value) {
  RemoveAttribute(list, code);
  bool known = false;
  // RowDefault must run before `known` is read, since the call is what sets it; the left-to-right
  // order of the test guarantees this.
  if (RowDefault(code, value, &known) || !known) return false;
  if (code == kRowLineSpace) return InsertAtHead(list, new (std::nothrow) CAttrib_ToNxtRow(value));
  return InsertAtHead(list, new (std::nothrow) CAttrib_Int(static_cast<std::int16_t>(code), value));
}

bool AddCellAttribute(CAttribList& list, int code, std::int32_t value) {
  RemoveAttribute(list, code);
  bool known = false;
  if (CellIntDefault(code, value, &known) || !known) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_Int(static_cast<std::int16_t>(code), value));
}

bool AddCellAttribute(CAttribList& list, int code, std::string_view text) {
  RemoveAttribute(list, code);
  // Only the two text codes are accepted, and an empty text is dropped because a missing entry
  // stands for it.
  if ((code != kCellFormula && code != kCellPostil) || text.empty()) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_String(static_cast<std::int16_t>(code), std::string(text)));
}

// Walks kSenCodes forwards while each entry goes in at the head, so the finished list runs from
// the last code to the first. The object and revision entries point into the record's own data and
// must not be used after that data is gone.
void SenAttribToAttribList(const SenAttrib& r, CAttribList* list) {
  if (list == nullptr) return;
  list->clear();
  for (const int code : kSenCodes) {
    switch (SenKind(code)) {
      case ValueKind::kString: AddSenAttribute(*list, code, SenText(r, code)); break;
      case ValueKind::kObject: AddSenAttribute(*list, code, r.FollowObj); break;
      case ValueKind::kEmend: AddSenAttribute(*list, code, r.EmendInfo.get()); break;
      default: AddSenAttribute(*list, code, SenNumber(r, code)); break;
    }
  }
}

void RowAttribToAttribList(const RowAttrib& r, CAttribList* list) {
  if (list == nullptr) return;
  list->clear();
  for (const int code : kRowCodes) AddRowAttribute(*list, code, RowNumber(r, code));
}

// The calls follow the field order of the list turned round: the postil, added last, stands at the
// head, and the formula at the end.
void CellRecordToAttribList(const CellRecord& r, CAttribList* list) {
  if (list == nullptr) return;
  list->clear();
  AddCellAttribute(*list, kCellFormula, std::string_view(r.Formula));
  AddCellAttribute(*list, kCellVerAlignment, r.VerAlignment);
  AddCellAttribute(*list, kCellRightLineStyle, r.RightLineStyle);
  AddCellAttribute(*list, kCellBottomLineStyle, r.BottomLineStyle);
  AddCellAttribute(*list, kCellRightLineColor, r.RightLineColor);
  AddCellAttribute(*list, kCellBottomLineColor, r.BottomLineColor);
  AddCellAttribute(*list, kCellPostil, std::string_view(r.Postil));
}

// The list is not const because objects owned by its attributes pass to the record. Those
// attributes keep their pointers but will no longer delete the objects.
void AttribListToSenAttrib(CAttribList* list, SenAttrib& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    if (attribute) ApplySenAttribute(*attribute, record);
  }
}

void AttribListToRowAttrib(const CAttribList* list, RowAttrib& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    if (attribute) ApplyRowAttribute(*attribute, record);
  }
}

// Text codes are handled first and never reach the numeric switch. A text code on a numeric
// attribute, or the reverse, changes nothing.
void AttribListToCellRecord(const CAttribList* list, CellRecord& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    if (!attribute) continue;
    const int code = attribute->m_code;
    if (code == kCellFormula || code == kCellPostil) {
      // The conditional chooses the field itself, not a copy, so the assignment lands in the
      // record.
      if (const std::string* text = TextOf(*attribute)) (code == kCellFormula ? record.Formula : record.Postil) = *text;
      continue;
    }
    std::int32_t value = 0;
    if (!NumberOf(*attribute, &value)) continue;
    switch (code) {
      case kCellVerAlignment: record.VerAlignment = value; break;
      case kCellRightLineStyle: record.RightLineStyle = value; break;
      case kCellBottomLineStyle: record.BottomLineStyle = value; break;
      case kCellRightLineColor: record.RightLineColor = value; break;
      case kCellBottomLineColor: record.BottomLineColor = value; break;
      default: break;
    }
  }
}

// Only exact heights are converted: 555 gives 16, but 556 comes back as 556. No size in the table
// is also one of its heights, so converting a value twice gives the same result as converting it
// once.
std::int32_t LegacyHeightToSizeCode(std::int32_t value) {
  static constexpr struct {
    std::int32_t height;
    std::int32_t size;
  } kLegacy[] = {{185, 5},     {221, 6},     {247, 7},     {281, 8},     {315, 9},     {370, 10},   {388, 11},
                 {425, 12},    {493, 14},    {555, 16},    {637, 18},    {740, 21},    {842, 24},   {966, 27},
                 {1110, 31},   {1267, 36},   {1693, 48},   {2540, 72},   {3386, 96},   {4515, 128}, {5926, 168},
                 {9600, 272},  {14300, 405}, {18500, 524}, {22000, 624}, {26400, 748}};
  // Values below the smallest height in the table cannot match, so the common small size codes
  // skip the search.
  if (value < 185) return value;
  for (const auto& entry : kLegacy) {
    if (entry.height == value) return entry.size;
  }
  return value;
}

// Storing uses the list up: it is empty afterwards, and a caller that still needs the attributes
// must build it again. Loading replaces whatever the list held.
void SerializeAttribList(platform::Archive& ar, CAttribList& list) {
  if (ar.IsStoring()) {
    ar.WriteObjectArray(list);
    // The lists are built for writing and dropped afterwards: the archive keeps their attributes until it ends.
    for (auto& attribute : list) ar.KeepAlive(std::move(attribute));
    // The entries are null after the move, so clearing deletes no attribute that the archive still
    // keeps.
    list.clear();
  } else {
    list.clear();
    ar.ReadOwnedObjectArray(list);
  }
}

}  // namespace pellon
