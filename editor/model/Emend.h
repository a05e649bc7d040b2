#pragma once
// Revision records. A CEmend marks one change of a text run: who made it (the emender), whether the text was
// deleted (mark 1) or inserted (mark 2), and when (an OLE date). A run's CEmendInfo holds its records, oldest
// first, the newest deciding how the run is shown. AddEmend keeps at most two: a new record replaces all
// records when the newest is a deletion or when an insertion follows an insertion, so only an insertion
// followed by a deletion keeps two (the text tool's revision commands rely on this).
//
// Archive forms: CEmend (schema 1): the emender (string), the mark (int16), the date (double). CEmendInfo
// (schema 2): the records as an object array; a schema-1 CEmendInfo holds one record inline (emender, mark,
// date); any other schema holds nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CEmend : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CEmend)

 public:
  static constexpr std::int16_t kDeleted = 1;
  static constexpr std::int16_t kInserted = 2;

  CEmend() = default;
  CEmend(std::string emender, std::int16_t mark, double date)
      : m_emender(std::move(emender)), m_mark(mark), m_date(date) {}

  void Serialize(platform::Archive& ar) override;
  // Same emender (byte for byte) and same mark; the date is not compared.
  bool IsEqual(const CEmend* other) const;

  std::string m_emender;
  std::int16_t m_mark = 0;
  double m_date = 0.0;
};

class CEmendInfo : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CEmendInfo)

 public:
  CEmendInfo();
  // A deep copy of the source's records, in order; null gives an empty array.
  explicit CEmendInfo(const CEmendInfo* source);
  CEmendInfo(const CEmendInfo&) = delete;
  CEmendInfo& operator=(const CEmendInfo&) = delete;
  ~CEmendInfo() override;

  void Serialize(platform::Archive& ar) override;

  // Appends a record; all records are removed first when the newest is a deletion, or when both the newest and
  // the new one are insertions. The emender is not compared.
  void AddEmend(std::string_view emender, std::int16_t mark, double date);
  // Removes and deletes a record the array holds; anything else changes nothing.
  void RemoveEmend(CEmend* record);
  // Deletes every record, from the last to the first.
  void RemoveAll();
  // The record at the index; null outside 0 .. count - 1.
  CEmend* GetEmend(int index) const;
  // The newest record, or null.
  CEmend* GetLastEmend() const;
  int GetCount() const { return static_cast<int>(m_records.size()); }
  // False for null or another count; otherwise whether the records at each index are equal (CEmend::IsEqual).
  bool IsEqual(const CEmendInfo* other) const;
  // "A, 2024-3-5 9:7删除的内容.B, 2024-3-5 10:30插入的内容" (code page 936): one part per record, oldest first.
  std::string GetTipText() const;

 private:
  std::vector<std::unique_ptr<CEmend>> m_records;
};

class CEditView;
// The time a revision made now in the view is stamped with: the control's revision time (the server's time when
// the host asked for it with SetEmendTimeFromServer), else the local clock.
double RevisionTimeNow(CEditView* view);

}  // namespace pellon
