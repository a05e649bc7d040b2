/*
 * Keeps raw bytes last in, first out in one heap block; Init has to succeed before Push or Pop
 * can, and a call that does not fit changes nothing.
 */
#include "editor/control/RtfByteStack.h"

#include <cstring>
#include <new>

namespace pellon {

bool CByteStack::Init(std::size_t size) {
  Free();
  m_base.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
  if (!m_base) return false;
  m_capacity = size;
  m_top = 0;
  return true;
}

int CByteStack::Push(const void* source, std::size_t length) {
  // m_top stays at or below m_capacity, so this unsigned subtraction cannot wrap.
  if (!m_base || length > m_capacity - m_top) return kFull;
  if (length != 0) std::memcpy(m_base.get() + m_top, source, length);
  m_top += length;
  return kOk;
}

int CByteStack::Pop(void* destination, std::size_t length) {
  if (!m_base || length > m_top) return kEmpty;
  m_top -= length;
  if (length != 0) std::memcpy(destination, m_base.get() + m_top, length);
  return kOk;
}

void CByteStack::Free() {
  m_base.reset();
  Clear();
}

void CByteStack::Clear() {
  m_capacity = 0;
  m_top = 0;
}

}  // namespace pellon
