/*
 * Serializes, clones and compares attributes that hold either plain values or a pointer to an
 * object. The pointer kinds carry a flag beside the pointer, and it alone decides whether the
 * destructor, a new read or a copy may delete the object. Reading and copying set the flag, and
 * Take clears it while leaving the pointer readable.
 */
#include "editor/model/AttributeKinds.h"

#include <memory>
#include <new>

#include "editor/model/BasicObj.h"
#include "editor/model/Emend.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CAttrib_ToNxtRow, CAttribute, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_HyperLink, CAttribute, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_FollowObj, CAttribute, 2000)
PLATFORM_IMPLEMENT_SERIAL(CAttrib_Emend, CAttribute, 2000)

namespace {

// A new attribute of the same class holding a copy of the value; null when memory runs out.
template <class T>
CAttribute* CloneOf(const T* self) {
  std::unique_ptr<T> copy(new (std::nothrow) T);
  if (!copy) return nullptr;
  copy->CopyFrom(self);
  return copy.release();
}

}  // namespace

// ---- line space ----

void CAttrib_ToNxtRow::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_value;
  } else {
    ar >> m_value;
  }
}

CAttribute* CAttrib_ToNxtRow::Clone() const { return CloneOf(this); }

void CAttrib_ToNxtRow::CopyFrom(const CAttribute* other) {
  if (const auto* source = dynamic_cast<const CAttrib_ToNxtRow*>(other)) {
    m_code = source->m_code;
    m_value = source->m_value;
  }
}

bool CAttrib_ToNxtRow::IsDifferent(const CAttribute* other) const {
  const auto* source = dynamic_cast<const CAttrib_ToNxtRow*>(other);
  return source == nullptr || source->m_value != m_value;
}

// ---- hyperlink ----

void CAttrib_HyperLink::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    // The link kind goes before the text, and the reading branch depends on that order.
    ar << m_linkKind << m_text;
  } else {
    ar >> m_linkKind >> m_text;
  }
}

CAttribute* CAttrib_HyperLink::Clone() const { return CloneOf(this); }

void CAttrib_HyperLink::CopyFrom(const CAttribute* other) {
  if (const auto* source = dynamic_cast<const CAttrib_HyperLink*>(other)) {
    m_code = source->m_code;
    m_linkKind = source->m_linkKind;
    m_text = source->m_text;
  }
}

bool CAttrib_HyperLink::IsDifferent(const CAttribute* other) const {
  const auto* source = dynamic_cast<const CAttrib_HyperLink*>(other);
  // The code is left out of the comparison.
  return source == nullptr || source->m_linkKind != m_linkKind || source->m_text != m_text;
}

// ---- following object ----

CAttrib_FollowObj::~CAttrib_FollowObj() {
  if (m_owned) delete m_object;
}

void CAttrib_FollowObj::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObject(m_object);
    return;
  }
  if (m_owned) delete m_object;
  // Pointer and flag are cleared before the read, so that if the read throws, the destructor does
  // not delete the old object a second time.
  m_object = nullptr;
  m_owned = false;
  m_object = ar.ReadOwnedObject<CBasicObj>().release();
  // A null reference in the archive leaves the attribute empty and owning nothing.
  m_owned = m_object != nullptr;
}

CAttribute* CAttrib_FollowObj::Clone() const { return CloneOf(this); }

void CAttrib_FollowObj::CopyFrom(const CAttribute* other) {
  const auto* source = dynamic_cast<const CAttrib_FollowObj*>(other);
  if (source == nullptr || source->m_object == nullptr || source == this) return;
  // The clone is made before the old object is dropped, so a failed clone leaves the attribute as
  // it was.
  CBasicObj* copy = source->m_object->Clone();
  if (copy == nullptr) return;
  if (m_owned) delete m_object;
  m_object = copy;
  m_owned = true;
}

// A second call returns the same pointer although ownership has already gone, so callers ask Owns
// first. The pointer stays usable only as long as the new owner keeps the object.
CBasicObj* CAttrib_FollowObj::Take() {
  m_owned = false;
  return m_object;
}

// ---- revision information ----

CAttrib_Emend::~CAttrib_Emend() {
  if (m_owned) delete m_info;
}

void CAttrib_Emend::Serialize(platform::Archive& ar) {
  CAttribute::Serialize(ar);
  if (ar.IsStoring()) {
    // Runs with the same attributes share one revision record: each run still writes it in full, as a record
    // of its own, which is how it is read back.
    if (m_info != nullptr) ar.WriteTemporaryObject(*m_info);
    else ar.WriteObject(nullptr);
    return;
  }
  if (m_owned) delete m_info;
  // Emptied before the read for the same reason as in CAttrib_FollowObj: a read that throws must
  // not lead to a second delete.
  m_info = nullptr;
  m_owned = false;
  m_info = ar.ReadOwnedObject<CEmendInfo>().release();
  m_owned = m_info != nullptr;
}

CAttribute* CAttrib_Emend::Clone() const { return CloneOf(this); }

void CAttrib_Emend::CopyFrom(const CAttribute* other) {
  const auto* source = dynamic_cast<const CAttrib_Emend*>(other);
  if (source == nullptr || source->m_info == nullptr || source == this) return;
  // The source keeps its own record, so either attribute can be deleted without touching the
  // other's.
  auto* copy = new (std::nothrow) CEmendInfo(source->m_info);
  if (copy == nullptr) return;
  if (m_owned) delete m_info;
  m_info = copy;
  m_owned = true;
}

CEmendInfo* CAttrib_Emend::Take() {
  m_owned = false;
  return m_info;
}

}  // namespace pellon
