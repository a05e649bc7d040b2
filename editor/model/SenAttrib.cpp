#include "editor/model/SenAttrib.h"

#include "editor/model/Ansi.h"
#include "editor/model/Emend.h"

namespace pellon {

const std::string& DefaultFontName() {
  static const std::string name = Ansi("宋体");
  return name;
}

SenAttrib::SenAttrib() : FontName(DefaultFontName()) {}

SenAttrib::SenAttrib(const SenAttrib& other) : FollowObj(other.FollowObj) { *this = other; }

SenAttrib& SenAttrib::operator=(const SenAttrib& other) {
  if (this == &other) return *this;
  FontName = other.FontName;
  FontColor = other.FontColor;
  Weight = other.Weight;
  Italic = other.Italic;
  CharMargin = other.CharMargin;
  UnderLine = other.UnderLine;
  DeleteLine = other.DeleteLine;
  AspectX = other.AspectX;
  SenType = other.SenType;
  SenMacro = other.SenMacro;
  SenGroundColor = other.SenGroundColor;
  TextEffect = other.TextEffect;
  FontNum = other.FontNum;
  LockSen = other.LockSen;
  SetEmendInfo(other.EmendInfo.get());
  return *this;
}

SenAttrib::~SenAttrib() = default;

bool SenAttrib::operator==(const SenAttrib& other) const {
  const bool emendEqual = EmendInfo ? (other.EmendInfo && EmendInfo->IsEqual(other.EmendInfo.get()))
                                    : !other.EmendInfo;
  return emendEqual && FontName == other.FontName && FontNum == other.FontNum && FontColor == other.FontColor &&
         Weight == other.Weight && Italic == other.Italic && CharMargin == other.CharMargin &&
         UnderLine == other.UnderLine && DeleteLine == other.DeleteLine && AspectX == other.AspectX &&
         SenType == other.SenType && SenMacro == other.SenMacro && FollowObj == other.FollowObj &&
         SenGroundColor == other.SenGroundColor && TextEffect == other.TextEffect && LockSen == other.LockSen;
}

void SenAttrib::SetByCode(int code, std::int32_t value) {
  switch (code) {
    case kCodeFontNum: FontNum = value; break;
    case kCodeFontColor: FontColor = static_cast<COLORREF>(value); break;
    case kCodeWeight: Weight = value; break;
    case kCodeItalic: Italic = value; break;
    case kCodeCharMargin: CharMargin = value; break;
    case kCodeUnderLine: UnderLine = value; break;
    case kCodeDeleteLine: DeleteLine = value; break;
    case kCodeAspectX: AspectX = value; break;
    case kCodeSenType: SenType = value; break;
    case kCodeTextEffect: TextEffect = value; break;
    case kCodeSenGroundColor: SenGroundColor = static_cast<COLORREF>(value); break;
    case kCodeLockSen: LockSen = value; break;
    default: break;
  }
}

void SenAttrib::SetByCode(int code, std::string_view text) {
  if (code == kCodeFontName) FontName = text;
  if (code == kCodeSenMacro) SenMacro = text;
}

void SenAttrib::SetEmendInfo(const CEmendInfo* info) {
  EmendInfo = info ? std::make_unique<CEmendInfo>(info) : nullptr;
}

void SenAttrib::AdoptEmendInfo(CEmendInfo* info) { EmendInfo.reset(info); }

bool SenAttrib::IsDefaultByCode(int code, std::int32_t value) {
  static const SenAttrib defaults;
  switch (code) {
    case kCodeFontNum: return value == defaults.FontNum;
    case kCodeFontColor: return static_cast<COLORREF>(value) == defaults.FontColor;
    case kCodeWeight: return value == defaults.Weight;
    case kCodeItalic: return value == defaults.Italic;
    case kCodeCharMargin: return value == defaults.CharMargin;
    case kCodeUnderLine: return value == defaults.UnderLine;
    case kCodeDeleteLine: return value == defaults.DeleteLine;
    case kCodeAspectX: return value == defaults.AspectX;
    case kCodeSenType: return value == defaults.SenType;
    case kCodeTextEffect: return value == defaults.TextEffect;
    case kCodeSenGroundColor: return static_cast<COLORREF>(value) == defaults.SenGroundColor;
    case kCodeLockSen: return value == defaults.LockSen;
    default: return value == 0;
  }
}

bool SenAttrib::IsDefaultByCode(int code, std::string_view text) {
  if (code == kCodeFontName) return text == DefaultFontName();
  return text.empty();
}

bool SenAttrib::IsDefaultEmendInfo(const CEmendInfo* info) { return info == nullptr || info->GetCount() == 0; }

void SenAttrib::AddEmend(std::string_view user, std::int16_t mark, double date) {
  if (!EmendInfo) EmendInfo = std::make_unique<CEmendInfo>();
  EmendInfo->AddEmend(user, mark, date);
}

}  // namespace pellon
