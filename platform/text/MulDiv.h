#pragma once

namespace platform {

// number * numerator / denominator through a 64-bit product, rounded half away from zero, as the Windows
// function does. Returns -1 when the denominator is 0 or the result does not fit in an int.
int MulDiv(int number, int numerator, int denominator);

}  // namespace platform
