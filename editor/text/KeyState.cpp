/*
 * Answers whether a virtual key is down by merging two sources: a table of 256 flags that
 * SetKeyHeld writes, and Qt's live mouse button and modifier state, which is asked only when the
 * flag is clear.
 */
#include "editor/text/KeyState.h"

#include <QGuiApplication>
#include <bitset>

namespace pellon {

namespace {

std::bitset<256>& HeldKeys() {
  static std::bitset<256> held;
  return held;
}

}  // namespace

bool IsKeyDown(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= 256) return false;
  // A set flag wins before Qt is consulted, so it counts even without a QGuiApplication; clearing
  // it does not hide a modifier that Qt reports.
  if (HeldKeys().test(static_cast<size_t>(virtualKey))) return true;
  if (QGuiApplication::instance() == nullptr) return false;
  switch (virtualKey) {
    case 1: return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    case 2: return (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
    case 16: return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    case 17: return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    case 18: return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
    default: return false;
  }
}

void SetKeyHeld(int virtualKey, bool held) {
  if (virtualKey < 0 || virtualKey >= 256) return;
  HeldKeys().set(static_cast<size_t>(virtualKey), held);
}

}  // namespace pellon
