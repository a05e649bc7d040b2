/*
 * Holds the value logic of a text run's character attributes and the store that lets runs with
 * equal attributes share one record. A plain record is copied, compared and hashed here. Sharing
 * then goes through Interned, which looks in the recent records, next in the hash table, and
 * finally makes a new record in a numbered slot. Holders count themselves in the record, and the
 * last one to go frees it. An interned record is found by a hash of its value, so it has to leave
 * the table before that value changes, which Mutable sees to.
 */
#include "editor/model/SenAttrib.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "editor/model/Ansi.h"
#include "editor/model/Emend.h"

namespace pellon {

const std::string& DefaultFontName() {
  static const std::string name = Ansi("宋体");
  return name;
}

SenAttrib::SenAttrib() : FontName(DefaultFontName()) {}

// The assignment leaves FollowObj alone, so the initialiser has to bring it over; without it the
// copy would lose the object.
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
  // Strict about revisions: no information and an empty list differ here, while SameRevisions
  // takes them as the same.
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
  // The copy is made before the old information is released, so info may point at the information
  // this record already holds.
  EmendInfo = info ? std::make_unique<CEmendInfo>(info) : nullptr;
}

void SenAttrib::AdoptEmendInfo(CEmendInfo* info) { EmendInfo.reset(info); }

bool SenAttrib::IsDefaultByCode(int code, std::int32_t value) {
  // Comparing with a default-built record keeps the defaults in one place, the member
  // initialisers: Weight 400 counts as default, Weight 0 does not.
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

bool SenAttrib::SameRevisions(const SenAttrib& a, const SenAttrib& b) {
  const bool noneA = IsDefaultEmendInfo(a.EmendInfo.get());
  const bool noneB = IsDefaultEmendInfo(b.EmendInfo.get());
  // When either side has no records, the two match if the other has none either; past this line
  // both pointers are set.
  if (noneA || noneB) return noneA == noneB;
  return a.EmendInfo->IsEqual(b.EmendInfo.get());
}

void SenAttrib::DropDeletionMark() {
  const CEmend* newest = EmendInfo ? EmendInfo->GetLastEmend() : nullptr;
  // Drops the whole list, older records included, not just the newest one.
  if (newest != nullptr && newest->m_mark == CEmend::kDeleted) EmendInfo.reset();
}

void SenAttrib::AddEmend(std::string_view user, std::int16_t mark, double date) {
  if (!EmendInfo) EmendInfo = std::make_unique<CEmendInfo>();
  EmendInfo->AddEmend(user, mark, date);
}

// ---- shared records ----

namespace {

// FollowObj is left out because interned records carry none. Of the revisions only their presence
// counts, so two records with different revisions get the same hash and operator== tells them
// apart. A field may enter the hash only if operator== compares it too.
std::size_t HashOf(const SenAttrib& a) {
  std::size_t h = std::hash<std::string>()(a.FontName) ^ (std::hash<std::string>()(a.SenMacro) << 1);
  for (const std::int64_t v : {std::int64_t{a.FontColor}, std::int64_t{a.Weight}, std::int64_t{a.Italic},
                               std::int64_t{a.CharMargin}, std::int64_t{a.UnderLine}, std::int64_t{a.DeleteLine},
                               std::int64_t{a.AspectX}, std::int64_t{a.SenType}, std::int64_t{a.SenGroundColor},
                               std::int64_t{a.TextEffect}, std::int64_t{a.FontNum}, std::int64_t{a.LockSen},
                               std::int64_t{a.EmendInfo != nullptr}}) {
    h = h * 1000003u ^ std::hash<std::int64_t>()(v);
  }
  return h;
}

using InternTable = std::unordered_multimap<std::size_t, SharedSenAttrib::Record*>;

// The interned records by the hash of their attributes (never destroyed: runs may outlive static objects).
InternTable& InternedRecords() {
  static auto* records = new InternTable();
  return *records;
}

// The interned records found last, tried before the table: the runs of a paragraph mostly share a few.
std::array<SharedSenAttrib::Record*, 4>& RecentRecords() {
  static std::array<SharedSenAttrib::Record*, 4> recent{};
  return recent;
}

void RememberRecent(SharedSenAttrib::Record* record) {
  auto& recent = RecentRecords();
  // Shifts three entries back and lets the oldest fall out. FindOrIntern comes here after the
  // recent records gave no match, so a record is not listed twice.
  std::move_backward(recent.begin(), recent.end() - 1, recent.end());
  recent.front() = record;
}

// Has to run while the attributes are still those the record was interned with, because their hash
// leads to its table entry. The recent list is cleared of the record too, or a later search would
// read a freed or changed one.
void ForgetInterned(SharedSenAttrib::Record* record) {
  std::replace(RecentRecords().begin(), RecentRecords().end(), record, static_cast<SharedSenAttrib::Record*>(nullptr));
  auto& records = InternedRecords();
  auto [first, last] = records.equal_range(HashOf(record->attrib));
  for (auto it = first; it != last; ++it) {
    if (it->second == record) {
      records.erase(it);
      break;
    }
  }
  record->interned = false;
}

}  // namespace

namespace {

// The record table's slots: slot 0 stays empty; freed slots are used again (never destroyed, as the interned
// records).
struct RecordSlots {
  std::vector<SharedSenAttrib::Record*> records{nullptr};
  std::vector<std::uint32_t> freed;
};

RecordSlots& Slots() {
  static auto* table = new RecordSlots();
  return *table;
}

}  // namespace

SharedSenAttrib::Record* SharedSenAttrib::NewRecord(const SenAttrib& attrib) {
  auto* record = new Record{attrib};
  RecordSlots& table = Slots();
  // A freed slot is taken first; the vector does not grow then, so s_records stays valid. The new
  // record starts with a count of one, which belongs to the holder built from it.
  if (!table.freed.empty()) {
    record->slot = table.freed.back();
    table.freed.pop_back();
    table.records[record->slot] = record;
    return record;
  }
  if (table.records.size() > UINT32_MAX - 1) {
    delete record;
    throw std::length_error("too many attribute records");
  }
  record->slot = static_cast<std::uint32_t>(table.records.size());
  table.records.push_back(record);
  // push_back may have moved the array, and RecordOf reads through this pointer.
  s_records = table.records.data();
  return record;
}

void SharedSenAttrib::DeleteRecord(Record* record) {
  RecordSlots& table = Slots();
  table.records[record->slot] = nullptr;
  table.freed.push_back(record->slot);
  delete record;
}

const SharedSenAttrib& SharedSenAttrib::DefaultRecord() {
  // Calls FindOrIntern directly, since Interned asks for this very record and would re-enter the
  // initialisation. The holder made here is never released, so the default record keeps a count of
  // at least one.
  static const auto* defaults = new SharedSenAttrib(FindOrIntern(SenAttrib()));  // never destroyed, as the table
  return *defaults;
}

SharedSenAttrib::SharedSenAttrib() : SharedSenAttrib(DefaultRecord()) {}

SharedSenAttrib::SharedSenAttrib(const SharedSenAttrib& other) : m_slot(other.m_slot) {
  // The source must hold a record; slot 0, left by a move, has none to count.
  Record* record = Held();
  if (record->attrib.FollowObj == nullptr) {
    ++record->holders;
    return;
  }
  // A record with a following object is not shared: the new holder gets a record of its own, not
  // interned, with the object cleared.
  Record* copy = NewRecord(record->attrib);
  copy->attrib.FollowObj = nullptr;
  m_slot = copy->slot;
}

SharedSenAttrib& SharedSenAttrib::operator=(const SharedSenAttrib& other) {
  if (m_slot != other.m_slot) {
    // The temporary takes the new record and, after the swap, lets go of the old one when it ends.
    // With equal slots nothing happens, so a following object survives self-assignment.
    SharedSenAttrib copy(other);
    std::swap(m_slot, copy.m_slot);
  }
  return *this;
}

void SharedSenAttrib::FreeLastHeld() {
  Record* record = Held();
  // Comes before the deletion, because the table entry is found from the record's attributes.
  if (record->interned) ForgetInterned(record);
  DeleteRecord(record);
}

SharedSenAttrib SharedSenAttrib::Interned(const SenAttrib& attrib) {
  if (attrib.FollowObj != nullptr) {
    SenAttrib plain(attrib);
    plain.FollowObj = nullptr;
    return Interned(plain);
  }
  const SharedSenAttrib& defaults = DefaultRecord();
  // The defaults are tried before any hashing.
  return attrib == defaults.Get() ? defaults : FindOrIntern(attrib);
}

SharedSenAttrib SharedSenAttrib::FindOrIntern(const SenAttrib& attrib) {
  for (Record* record : RecentRecords()) {
    if (record != nullptr && record->attrib == attrib) {
      // The private constructor takes over a count without adding one, so it is raised here first.
      ++record->holders;
      return SharedSenAttrib(record);
    }
  }
  auto& records = InternedRecords();
  const std::size_t hash = HashOf(attrib);
  auto [first, last] = records.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Record* record = it->second;
    if (record->attrib == attrib) {
      ++record->holders;
      RememberRecent(record);
      return SharedSenAttrib(record);
    }
  }
  Record* record = NewRecord(attrib);
  record->interned = true;
  records.emplace(hash, record);
  RememberRecent(record);
  return SharedSenAttrib(record);
}

SharedSenAttrib SharedSenAttrib::Owned(const SenAttrib& attrib) { return SharedSenAttrib(NewRecord(attrib)); }

SenAttrib& SharedSenAttrib::Mutable() {
  Record* record = Held();
  // With three holders, this one leaves with a copy and two keep the old record, which therefore
  // needs no freeing.
  if (record->holders > 1) {
    Record* own = NewRecord(record->attrib);
    --record->holders;
    m_slot = own->slot;
    return own->attrib;
  }
  // A sole holder keeps its record, but the record leaves the table first: its hash would no
  // longer fit, and a later search could hand the changed record to another run.
  if (record->interned) ForgetInterned(record);
  return record->attrib;
}

}  // namespace pellon
