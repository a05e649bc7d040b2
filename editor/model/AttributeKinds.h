#pragma once
// The attribute kinds beside the string, colour and integer attributes: the line space, the hyperlink, the
// following object carried by a run and a run's revision information.
//
// Archive forms (schema 2000): CAttrib_ToNxtRow the code (int16) and the value (int32); CAttrib_HyperLink the
// code, the link kind (int16) and the text; CAttrib_FollowObj the code and the object as an object reference
// (null allowed, any document object); CAttrib_Emend the code and the revision information as an object
// reference (null allowed).
//
// CAttrib_FollowObj and CAttrib_Emend point to what the record they describe holds. Made from a record, they own
// nothing. Read from an archive or copied, they hold an object of their own until the record takes it over
// (Take); one that is never taken is deleted with the attribute, so a list that is dropped half-way leaks nothing.

#include <cstdint>
#include <string>

#include "editor/model/Attribute.h"

namespace pellon {

class CBasicObj;
class CEmendInfo;

inline constexpr std::int16_t kCodeLineSpace = 15;

class CAttrib_ToNxtRow : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_ToNxtRow)

 public:
  CAttrib_ToNxtRow() : CAttribute(0) {}
  explicit CAttrib_ToNxtRow(std::int32_t value) : CAttribute(kCodeLineSpace), m_value(value) {}
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute* other) const override;

  std::int32_t m_value = 10;  // the distance to the next row
};

class CAttrib_HyperLink : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_HyperLink)

 public:
  CAttrib_HyperLink() = default;
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  void CopyFrom(const CAttribute* other) override;
  // Different when the link kind or the text differs.
  bool IsDifferent(const CAttribute* other) const override;

  std::int16_t m_linkKind = 0;
  std::string m_text;
};

class CAttrib_FollowObj : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_FollowObj)

 public:
  static constexpr std::int16_t kCode = 29;

  CAttrib_FollowObj() = default;
  explicit CAttrib_FollowObj(CBasicObj* object) : CAttribute(kCode), m_object(object) {}
  ~CAttrib_FollowObj() override;
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  // The object becomes a clone of the source's (when it has one); the code is not copied.
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute*) const override { return false; }

  CBasicObj* GetObject() const { return m_object; }
  // Whether the attribute holds an object of its own (read or copied, not yet taken).
  bool Owns() const { return m_owned; }
  // Hands the object over to the caller; the attribute keeps pointing to it but no longer owns it.
  CBasicObj* Take();

 private:
  CBasicObj* m_object = nullptr;
  bool m_owned = false;
};

class CAttrib_Emend : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_Emend)

 public:
  static constexpr std::int16_t kCode = 36;

  CAttrib_Emend() = default;
  explicit CAttrib_Emend(CEmendInfo* info) : CAttribute(kCode), m_info(info) {}
  ~CAttrib_Emend() override;
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  // The revision information becomes a deep copy of the source's (when it has one); the code is not copied.
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute*) const override { return false; }

  CEmendInfo* GetEmendInfo() const { return m_info; }
  bool Owns() const { return m_owned; }
  CEmendInfo* Take();

 private:
  CEmendInfo* m_info = nullptr;
  bool m_owned = false;
};

}  // namespace pellon
