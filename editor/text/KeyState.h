#pragma once
// Whether a key or mouse button is held down, by its virtual-key code (1 left button, 16 Shift, 17 Control,
// 18 Alt, 33 Page Up, 34 Page Down ...). The modifier keys and mouse buttons come from the window system; the
// view records the other keys as their key-down and key-up messages pass (SetKeyHeld). Tests hold keys with
// ScopedKeyHeld.

namespace pellon {

bool IsKeyDown(int virtualKey);
void SetKeyHeld(int virtualKey, bool held);

class ScopedKeyHeld {
 public:
  explicit ScopedKeyHeld(int virtualKey) : m_key(virtualKey) { SetKeyHeld(m_key, true); }
  ~ScopedKeyHeld() { SetKeyHeld(m_key, false); }
  ScopedKeyHeld(const ScopedKeyHeld&) = delete;
  ScopedKeyHeld& operator=(const ScopedKeyHeld&) = delete;

 private:
  int m_key;
};

}  // namespace pellon
