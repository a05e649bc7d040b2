/*
 * Stores, compares and describes the revision records of a text run. A CEmendInfo owns its CEmend
 * records; AddEmend decides which earlier ones survive, and GetLastEmend gives the one that
 * governs the next addition. Serialize writes the current array form but also reads the older
 * single-record form. Pointers handed out by the getters stay owned by the list and end with their
 * record.
 */
#include "editor/model/Emend.h"

#include <cstdio>

#include "editor/model/Ansi.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/DateText.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CEmend, platform::ArchiveObject, 1)
PLATFORM_IMPLEMENT_SERIAL(CEmendInfo, platform::ArchiveObject, 2)

namespace {

// Shared by CEmend and the schema 1 form of CEmendInfo, so the field order and types here are the
// file format of both; reading must mirror writing.
void SerializeFields(platform::Archive& ar, std::string& emender, std::int16_t& mark, double& date) {
  if (ar.IsStoring()) {
    ar << emender << mark << date;
  } else {
    ar >> emender >> mark >> date;
  }
}

}  // namespace

void CEmend::Serialize(platform::Archive& ar) {
  // Every schema holds the same three fields.
  SerializeFields(ar, m_emender, m_mark, m_date);
}

bool CEmend::IsEqual(const CEmend* other) const {
  return other != nullptr && other->m_emender == m_emender && other->m_mark == m_mark;
}

CEmendInfo::CEmendInfo() = default;

CEmendInfo::CEmendInfo(const CEmendInfo* source) {
  if (source == nullptr) return;
  for (const auto& record : source->m_records) {
    m_records.push_back(std::make_unique<CEmend>(record->m_emender, record->m_mark, record->m_date));
  }
}

// Clearing explicitly fixes the order of deletion, newest first, which the vector's own destructor
// does not promise.
CEmendInfo::~CEmendInfo() { RemoveAll(); }

void CEmendInfo::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // Read back as owned records: written in full wherever the revision information is shared.
    ar.WriteOwnedObjectArray(m_records);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  if (schema == 2) {
    // Read into a temporary list so that null elements can be dropped: copying, comparing and
    // building the tip all dereference every record without a check.
    std::vector<std::unique_ptr<CEmend>> read;
    ar.ReadOwnedObjectArray(read);
    for (auto& record : read) {
      if (record) m_records.push_back(std::move(record));  // a null element carries no record
    }
  } else if (schema == 1) {
    auto record = std::make_unique<CEmend>();
    SerializeFields(ar, record->m_emender, record->m_mark, record->m_date);
    m_records.push_back(std::move(record));
  }
}

void CEmendInfo::AddEmend(std::string_view emender, std::int16_t mark, double date) {
  const CEmend* last = GetLastEmend();
  // Insert then delete keeps both records, since the last mark is 2 and the new one 1. A further
  // insert finds a deletion last, clears both and leaves one record.
  if (last != nullptr && ((mark == CEmend::kInserted && last->m_mark == CEmend::kInserted) ||
                          last->m_mark == CEmend::kDeleted)) {
    RemoveAll();
  }
  m_records.push_back(std::make_unique<CEmend>(std::string(emender), mark, date));
}

void CEmendInfo::RemoveEmend(CEmend* record) {
  if (record == nullptr) return;
  for (auto it = m_records.begin(); it != m_records.end(); ++it) {
    // Matched by address, not by content, so an equal record elsewhere in the list stays. The
    // caller's pointer is dead after the erase.
    if (it->get() == record) {
      m_records.erase(it);
      return;
    }
  }
}

void CEmendInfo::RemoveAll() {
  while (!m_records.empty()) m_records.pop_back();
}

CEmend* CEmendInfo::GetEmend(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_records[static_cast<std::size_t>(index)].get();
}

CEmend* CEmendInfo::GetLastEmend() const { return m_records.empty() ? nullptr : m_records.back().get(); }

bool CEmendInfo::IsEqual(const CEmendInfo* other) const {
  // The equal counts checked here are what make indexing the other list in the loop valid.
  if (other == nullptr || other->GetCount() != GetCount()) return false;
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    if (!m_records[i]->IsEqual(other->m_records[i].get())) return false;
  }
  return true;
}

std::string CEmendInfo::GetTipText() const {
  static const std::string deleted = Ansi("删除的内容");
  static const std::string inserted = Ansi("插入的内容");
  std::string tip;
  for (const auto& record : m_records) {
    std::string part;
    // A record with any other mark adds an empty part, yet the separator is still written once the
    // tip holds text.
    if (record->m_mark == CEmend::kDeleted || record->m_mark == CEmend::kInserted) {
      const DateTimeParts when = SplitOleDate(record->m_date);
      // Five ints of at most 11 characters, 6 separators and the terminator need 62 bytes, so the
      // stamp fits.
      char stamp[96];
      std::snprintf(stamp, sizeof stamp, ", %d-%d-%d %d:%d", when.year, when.month, when.day, when.hour,
                    when.minute);
      part = record->m_emender + stamp + (record->m_mark == CEmend::kDeleted ? deleted : inserted);
    }
    if (!tip.empty()) tip += '.';
    tip += part;
  }
  return tip;
}

double RevisionTimeNow(CEditView* view) {
  // A missing view and a view without a control both end at the local clock.
  CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  return control != nullptr ? control->GetRevisionTime() : MakeOleDate(LocalNow());
}

}  // namespace pellon
