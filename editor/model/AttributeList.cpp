#include "editor/model/AttributeList.h"

#include <algorithm>
#include <new>

#include "editor/model/BasicObj.h"
#include "editor/model/Emend.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TextPos.h"
#include "platform/archive/Archive.h"

namespace pellon {

namespace {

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

// Paragraph attributes: code and default.
constexpr int kRowLineSpace = 15, kRowAlignment = 14, kRowVerAlignment = 6, kRowFirstLineIndent = 35;
// Cell record codes.
constexpr int kCellFormula = 24, kCellVerAlignment = 6, kCellRightLineStyle = 20, kCellBottomLineStyle = 21,
              kCellRightLineColor = 22, kCellBottomLineColor = 23, kCellPostil = 25;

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

const std::string* TextOf(const CAttribute& attribute) {
  const auto* text = dynamic_cast<const CAttrib_String*>(&attribute);
  return text ? &text->m_text : nullptr;
}

}  // namespace

void RemoveAttribute(CAttribList& list, int code) {
  std::erase_if(list, [code](const std::unique_ptr<CAttribute>& a) { return a && a->m_code == code; });
}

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

bool AddSenAttribute(CAttribList& list, int code, CBasicObj* object) {
  RemoveAttribute(list, code);
  if (SenKind(code) != ValueKind::kObject || object == nullptr) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_FollowObj(object));
}

bool AddSenAttribute(CAttribList& list, int code, CEmendInfo* info) {
  RemoveAttribute(list, code);
  if (SenKind(code) != ValueKind::kEmend || SenAttrib::IsDefaultEmendInfo(info)) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_Emend(info));
}

bool AddRowAttribute(CAttribList& list, int code, std::int32_t value) {
  RemoveAttribute(list, code);
  bool known = false;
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
  if ((code != kCellFormula && code != kCellPostil) || text.empty()) return false;
  return InsertAtHead(list, new (std::nothrow) CAttrib_String(static_cast<std::int16_t>(code), std::string(text)));
}

void SenAttribToAttribList(const SenAttrib& r, CAttribList* list) {
  if (list == nullptr) return;
  list->clear();
  AddSenAttribute(*list, kCodeFontName, std::string_view(r.FontName));
  AddSenAttribute(*list, kCodeFontNum, r.FontNum);
  AddSenAttribute(*list, kCodeFontColor, static_cast<std::int32_t>(r.FontColor));
  AddSenAttribute(*list, kCodeWeight, r.Weight);
  AddSenAttribute(*list, kCodeItalic, r.Italic);
  AddSenAttribute(*list, kCodeCharMargin, r.CharMargin);
  AddSenAttribute(*list, kCodeUnderLine, r.UnderLine);
  AddSenAttribute(*list, kCodeDeleteLine, r.DeleteLine);
  AddSenAttribute(*list, kCodeAspectX, r.AspectX);
  AddSenAttribute(*list, kCodeSenType, r.SenType);
  AddSenAttribute(*list, kCodeSenMacro, std::string_view(r.SenMacro));
  AddSenAttribute(*list, kCodeFollowObj, r.FollowObj);
  AddSenAttribute(*list, kCodeTextEffect, r.TextEffect);
  AddSenAttribute(*list, kCodeSenGroundColor, static_cast<std::int32_t>(r.SenGroundColor));
  AddSenAttribute(*list, kCodeEmendInfo, r.EmendInfo.get());
}

void RowAttribToAttribList(const RowAttrib& r, CAttribList* list) {
  if (list == nullptr) return;
  list->clear();
  AddRowAttribute(*list, kRowLineSpace, r.LineSpace);
  AddRowAttribute(*list, kRowAlignment, r.Alignment);
  AddRowAttribute(*list, kRowVerAlignment, r.VerAlignment);
  AddRowAttribute(*list, kRowFirstLineIndent, r.FirstLineIndent);
}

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

void AttribListToSenAttrib(CAttribList* list, SenAttrib& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    if (!attribute) continue;
    const int code = attribute->m_code;
    switch (SenKind(code)) {
      case ValueKind::kString:
        if (const std::string* text = TextOf(*attribute)) record.SetByCode(code, std::string_view(*text));
        break;
      case ValueKind::kInt:
      case ValueKind::kColor: {
        std::int32_t value = 0;
        if (!NumberOf(*attribute, &value)) break;
        record.SetByCode(code, code == kCodeFontNum ? LegacyHeightToSizeCode(value) : value);
        break;
      }
      case ValueKind::kObject:
        if (auto* follow = dynamic_cast<CAttrib_FollowObj*>(attribute.get())) {
          record.FollowObj = follow->Owns() ? follow->Take() : follow->GetObject();
        }
        break;
      case ValueKind::kEmend:
        if (auto* emend = dynamic_cast<CAttrib_Emend*>(attribute.get())) {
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
}

void AttribListToRowAttrib(const CAttribList* list, RowAttrib& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    std::int32_t value = 0;
    if (!attribute || !NumberOf(*attribute, &value)) continue;
    switch (attribute->m_code) {
      case kRowLineSpace: record.LineSpace = value; break;
      case kRowAlignment: record.Alignment = value; break;
      case kRowVerAlignment: record.VerAlignment = value; break;
      case kRowFirstLineIndent: record.FirstLineIndent = value; break;
      default: break;
    }
  }
}

void AttribListToCellRecord(const CAttribList* list, CellRecord& record) {
  if (list == nullptr) return;
  for (const auto& attribute : *list) {
    if (!attribute) continue;
    const int code = attribute->m_code;
    if (code == kCellFormula || code == kCellPostil) {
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

std::int32_t LegacyHeightToSizeCode(std::int32_t value) {
  static constexpr struct {
    std::int32_t height;
    std::int32_t size;
  } kLegacy[] = {{185, 5},     {221, 6},     {247, 7},     {281, 8},     {315, 9},     {370, 10},   {388, 11},
                 {425, 12},    {493, 14},    {555, 16},    {637, 18},    {740, 21},    {842, 24},   {966, 27},
                 {1110, 31},   {1267, 36},   {1693, 48},   {2540, 72},   {3386, 96},   {4515, 128}, {5926, 168},
                 {9600, 272},  {14300, 405}, {18500, 524}, {22000, 624}, {26400, 748}};
  if (value < 185) return value;
  for (const auto& entry : kLegacy) {
    if (entry.height == value) return entry.size;
  }
  return value;
}

void SerializeAttribList(platform::Archive& ar, CAttribList& list) {
  if (ar.IsStoring()) {
    ar.WriteObjectArray(list);
    // The lists are built for writing and dropped afterwards: the archive keeps their attributes until it ends.
    for (auto& attribute : list) ar.KeepAlive(std::move(attribute));
    list.clear();
  } else {
    list.clear();
    ar.ReadOwnedObjectArray(list);
  }
}

}  // namespace pellon
