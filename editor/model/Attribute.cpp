/*
 * Stores, loads, copies and compares attributes that pair a 16-bit code with one text, colour or
 * integer. Each derived Serialize runs the base first, so the code comes before the value in the
 * archive and is read back in that order. CopyFrom and IsDifferent cast the other attribute to
 * their own class: null or a foreign class copies nothing and counts as different.
 */
#include "editor/model/Attribute.h"

#include <memory>

#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CAttribute, platform::ArchiveObject, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_String, CAttribute, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Color, CAttribute, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Int, CAttribute, 2000)

namespace {

// T is the class whose Clone makes the call, so a further derived class needs its own Clone or the
// copy is cut down to T. The caller owns the result.
template <class T>
CAttribute* CloneAs(const T* self) {
  auto copy = std::make_unique<T>();
  copy->CopyFrom(self);
  return copy.release();
}

}  // namespace

void CAttribute::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar << m_code;
  } else {
    ar >> m_code;
  }
}
// The base has no value to copy, so callers must be ready for null.
CAttribute* CAttribute::Clone() const { return nullptr; }
void CAttribute::CopyFrom(const CAttribute*) {}
bool CAttribute::IsDifferent(const CAttribute*) const { return true; }

void CAttrib_String::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_text;
  } else {
    ar >> m_text;
  }
}
CAttribute* CAttrib_String::Clone() const { return CloneAs(this); }
void CAttrib_String::CopyFrom(const CAttribute* other) {
  if (const auto* o = dynamic_cast<const CAttrib_String*>(other)) {
    m_code = o->m_code;
    m_text = o->m_text;
  }
}
bool CAttrib_String::IsDifferent(const CAttribute* other) const {
  const auto* o = dynamic_cast<const CAttrib_String*>(other);
  // Only the text counts: two attributes with equal texts but different codes are not different.
  return o == nullptr || o->m_text != m_text;
}

void CAttrib_Color::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_value;
  } else {
    ar >> m_value;
  }
}
CAttribute* CAttrib_Color::Clone() const { return CloneAs(this); }
void CAttrib_Color::CopyFrom(const CAttribute* other) {
  if (const auto* o = dynamic_cast<const CAttrib_Color*>(other)) {
    m_code = o->m_code;
    m_value = o->m_value;
  }
}
bool CAttrib_Color::IsDifferent(const CAttribute* other) const {
  const auto* o = dynamic_cast<const CAttrib_Color*>(other);
  return o == nullptr || o->m_value != m_value;
}

void CAttrib_Int::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_value;
  } else {
    ar >> m_value;
  }
}
CAttribute* CAttrib_Int::Clone() const { return CloneAs(this); }
void CAttrib_Int::CopyFrom(const CAttribute* other) {
  if (const auto* o = dynamic_cast<const CAttrib_Int*>(other)) {
    m_code = o->m_code;
    m_value = o->m_value;
  }
}
bool CAttrib_Int::IsDifferent(const CAttribute* other) const {
  const auto* o = dynamic_cast<const CAttrib_Int*>(other);
  return o == nullptr || o->m_value != m_value;
}

}  // namespace pellon
