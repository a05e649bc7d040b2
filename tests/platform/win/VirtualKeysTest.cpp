// The one table from Qt's keys to the virtual-key codes both editors' key handlers take.

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include "platform/win/VirtualKeys.h"

namespace platform {
namespace {

TEST(VirtualKeys, EveryKeyTheEditorsHandleHasItsCode) {
  // Letters and digits use their character codes, and function keys count up from 0x70, so F5 is
  // 0x70 + 4 = 0x74 and F12 is 0x70 + 11 = 0x7B. Return and the keypad's Enter share one code.
  const struct {
    int qtKey;
    int code;
  } cases[] = {
      {Qt::Key_A, 'A'},         {Qt::Key_Z, 'Z'},          {Qt::Key_0, '0'},          {Qt::Key_9, '9'},
      {Qt::Key_F1, 0x70},       {Qt::Key_F5, 0x74},        {Qt::Key_F12, 0x7B},       {Qt::Key_Backspace, vk::kBack},
      {Qt::Key_Tab, vk::kTab},  {Qt::Key_Return, vk::kReturn}, {Qt::Key_Enter, vk::kReturn},
      {Qt::Key_Shift, vk::kShift}, {Qt::Key_Control, vk::kControl}, {Qt::Key_Alt, 0x12},
      {Qt::Key_Escape, vk::kEscape}, {Qt::Key_Space, 0x20}, {Qt::Key_PageUp, vk::kPrior},
      {Qt::Key_PageDown, vk::kNext}, {Qt::Key_End, vk::kEnd}, {Qt::Key_Home, vk::kHome},
      {Qt::Key_Left, vk::kLeft}, {Qt::Key_Up, vk::kUp},    {Qt::Key_Right, vk::kRight},   {Qt::Key_Down, vk::kDown},
      {Qt::Key_Insert, vk::kInsert}, {Qt::Key_Delete, vk::kDelete},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.qtKey), c.code) << std::hex << c.qtKey;
}

TEST(VirtualKeys, KeysWithoutACodeGiveZero) {
  // F13 follows directly on F12 and so checks where the function key range ends. The int{}
  // conversions give the list a single element type, which the loop needs to deduce it. Negative
  // and large character values must give 0 too.
  for (int qtKey : {0, int{Qt::Key_F13}, int{Qt::Key_Backtab}, int{Qt::Key_Meta}, int{Qt::Key_CapsLock},
                    int{Qt::Key_Exclam}, int{Qt::Key_unknown}, 0x4E2D /* a Chinese character */, -1}) {
    EXPECT_EQ(VirtualKeyOf(qtKey), 0) << std::hex << qtKey;
  }
}

}  // namespace
}  // namespace platform
