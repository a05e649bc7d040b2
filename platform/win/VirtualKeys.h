#pragma once
// The virtual-key codes the editors' key handlers take (the view turns Qt's keys into them), and the one table
// from Qt's keys to them.

namespace platform {

// The Windows virtual-key code of a Qt key: letters and digits as their capital ASCII code, F1 to F12, and the
// editing, moving and modifier keys; 0 for a key that has none.
int VirtualKeyOf(int qtKey);

}  // namespace platform

namespace platform::vk {

constexpr int kBack = 0x08;
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12;  // Alt
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kPrior = 0x21;
constexpr int kNext = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kInsert = 0x2D;
constexpr int kDelete = 0x2E;
constexpr int kF1 = 0x70;  // F2 to F12 follow

}  // namespace platform::vk
