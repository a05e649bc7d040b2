#pragma once
// SenAttrib: the character attributes of a text run (also the typing attributes of the text tool). Each field
// has an attribute code through which the attribute commands set it and under which the archive stores it
// when it differs from its default.
//
// The record owns its revision information (EmendInfo): copying deep-copies it, destroying deletes it. The
// following object (FollowObj) belongs to the run that carries it; copying keeps the target's own pointer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "editor/model/Types.h"

namespace pellon {

class CEmendInfo;

// The attribute codes of the character attributes.
enum SenAttribCode : int {
  kCodeFontName = 1,
  kCodeFontNum = 2,
  kCodeFontColor = 3,
  kCodeWeight = 4,
  kCodeItalic = 5,
  kCodeCharMargin = 7,
  kCodeUnderLine = 8,
  kCodeDeleteLine = 9,
  kCodeAspectX = 10,
  kCodeSenType = 11,
  kCodeSenMacro = 19,
  kCodeFollowObj = 29,
  kCodeTextEffect = 31,
  kCodeSenGroundColor = 32,
  kCodeEmendInfo = 36,
  kCodeLockSen = 38,
};

// The default face name, "宋体", in code page 936.
const std::string& DefaultFontName();

struct SenAttrib {
  SenAttrib();
  // A copy of every field (EmendInfo deep-copied).
  SenAttrib(const SenAttrib& other);
  // Copies every field but FollowObj (the target keeps its own); EmendInfo becomes a deep copy.
  SenAttrib& operator=(const SenAttrib& other);
  ~SenAttrib();

  bool operator==(const SenAttrib& other) const;
  bool operator!=(const SenAttrib& other) const { return !(*this == other); }

  // Sets one field by its code (codes 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 19, 29, 31, 32, 36 and 38); other codes
  // are ignored. Code 36 stores a deep copy of the given revision information (null: none).
  void SetByCode(int code, std::int32_t value);
  void SetByCode(int code, std::string_view text);  // codes 1 and 19
  void SetFollowObj(CBasicObj* object) { FollowObj = object; }
  void SetEmendInfo(const CEmendInfo* info);        // a deep copy
  // Takes the revision information over (the old one is deleted).
  void AdoptEmendInfo(CEmendInfo* info);

  // Whether a value is the default of its code: code 1 against "宋体", 19 empty, 36 null or without records,
  // the integer codes against the default record, any other code against 0.
  static bool IsDefaultByCode(int code, std::int32_t value);
  static bool IsDefaultByCode(int code, std::string_view text);
  static bool IsDefaultEmendInfo(const CEmendInfo* info);
  // Whether two records carry the same revisions (none and an empty list count as the same).
  static bool SameRevisions(const SenAttrib& a, const SenAttrib& b);
  // Drops the revision information when its newest record is a deletion.
  void DropDeletionMark();

  // Appends a revision record (creating the revision information when there is none).
  void AddEmend(std::string_view user, std::int16_t mark, double date);

  std::string FontName;
  COLORREF FontColor = 0;
  std::int32_t Weight = 400;
  std::int32_t Italic = 0;
  std::int32_t CharMargin = 0;
  std::int32_t UnderLine = 0;
  std::int32_t DeleteLine = 0;
  std::int32_t AspectX = 100;
  std::int32_t SenType = 0;
  std::string SenMacro;
  CBasicObj* FollowObj = nullptr;  // not owned by the record
  COLORREF SenGroundColor = 0xFFFFFF;
  std::int32_t TextEffect = 0;
  std::int32_t FontNum = -9;
  std::int32_t LockSen = 0;
  std::unique_ptr<CEmendInfo> EmendInfo;
};

// SharedSenAttrib: a holder of character attributes that runs with the same attributes share. Get() reads the
// record; Mutable() first gives the holder a record of its own when others share it (copy on write). Interned
// records are found again by their value, so that every run read with the same attributes holds one record.
//
// A record that carries a following object belongs to one holder: copying such a holder gives a record without
// the object. The editor's model is used from one thread; the counts are not atomic.
//
// A holder is a 32-bit handle: the number of its record's slot in a table of the records (slot 0 is none, the
// state a holder is left in when it is moved from). A run holds one, in four bytes that would otherwise be padding.
class SharedSenAttrib {
 public:
  // The default attributes.
  SharedSenAttrib();
  SharedSenAttrib(const SharedSenAttrib& other);
  SharedSenAttrib(SharedSenAttrib&& other) noexcept : m_slot(other.m_slot) { other.m_slot = 0; }
  SharedSenAttrib& operator=(const SharedSenAttrib& other);
  SharedSenAttrib& operator=(SharedSenAttrib&& other) noexcept {
    std::swap(m_slot, other.m_slot);
    return *this;
  }
  // Inline: a record's teardown lets go of one holder per run.
  ~SharedSenAttrib() {
    if (m_slot != 0 && --Held()->holders <= 0) FreeLastHeld();
  }

  // The record shared by every interned holder of these attributes (the following object left out).
  static SharedSenAttrib Interned(const SenAttrib& attrib);
  // A record of the holder's own: a copy of the attributes, the following object included.
  static SharedSenAttrib Owned(const SenAttrib& attrib);

  const SenAttrib& Get() const { return RecordOf(m_slot)->attrib; }
  SenAttrib& Mutable();
  bool IsSameRecord(const SharedSenAttrib& other) const { return m_slot == other.m_slot; }
  // Whether the record is the one every interned holder of these attributes shares.
  bool IsInterned() const { return RecordOf(m_slot)->interned; }
  // Whether the holder shares the record of the default attributes, as most runs do (a record of its own that
  // equals the defaults answers false).
  bool HoldsDefaults() const { return m_slot == DefaultRecord().m_slot; }

  struct Record {
    SenAttrib attrib;
    int holders = 1;
    bool interned = false;  // found again by its value (never changed while it is)
    std::uint32_t slot = 0;
  };

 private:
  // The records by slot (moved when the table grows; the records themselves stay where they are).
  static inline Record** s_records = nullptr;
  static Record* RecordOf(std::uint32_t slot) { return s_records[slot]; }
  // A record of these attributes in a slot of its own, and the freeing of both.
  static Record* NewRecord(const SenAttrib& attrib);
  static void DeleteRecord(Record* record);

  explicit SharedSenAttrib(Record* record) : m_slot(record->slot) {}
  Record* Held() const { return RecordOf(m_slot); }
  // The interned record of these attributes (no following object), made when there is none.
  static SharedSenAttrib FindOrIntern(const SenAttrib& attrib);
  // The record of the default attributes, which most runs hold.
  static const SharedSenAttrib& DefaultRecord();
  // Frees the held record, whose last holder this was.
  void FreeLastHeld();

  std::uint32_t m_slot;
};

}  // namespace pellon
