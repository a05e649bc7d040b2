#pragma once
// Coded attributes: one value with an attribute code each. Records with many optional settings are stored as a
// list of attributes holding only the values that differ from the record's defaults.
//
// Archive forms (schema 2000): CAttribute the code (int16); CAttrib_String the code and the text;
// CAttrib_Color and CAttrib_Int the code and the value (32 bits).

#include <cstdint>
#include <string>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CAttribute : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CAttribute)

 public:
  CAttribute() = default;
  explicit CAttribute(std::int16_t code) : m_code(code) {}
  void Serialize(platform::Archive& ar) override;
  virtual CAttribute* Clone() const;
  virtual void CopyFrom(const CAttribute* other);
  virtual bool IsDifferent(const CAttribute* other) const;

  std::int16_t m_code = 0;
};

class CAttrib_String : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_String)

 public:
  CAttrib_String() = default;
  CAttrib_String(std::int16_t code, std::string text) : CAttribute(code), m_text(std::move(text)) {}
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute* other) const override;

  std::string m_text;
};

class CAttrib_Color : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_Color)

 public:
  CAttrib_Color() = default;
  CAttrib_Color(std::int16_t code, COLORREF value) : CAttribute(code), m_value(value) {}
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute* other) const override;

  COLORREF m_value = 0;
};

class CAttrib_Int : public CAttribute {
  PLATFORM_DECLARE_SERIAL(CAttrib_Int)

 public:
  CAttrib_Int() = default;
  CAttrib_Int(std::int16_t code, std::int32_t value) : CAttribute(code), m_value(value) {}
  void Serialize(platform::Archive& ar) override;
  CAttribute* Clone() const override;
  void CopyFrom(const CAttribute* other) override;
  bool IsDifferent(const CAttribute* other) const override;

  std::int32_t m_value = 0;
};

}  // namespace pellon
