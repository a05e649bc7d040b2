#pragma once
// A look at the bytes of a .bmp file before they go to the image reader. The reader seeks to where the headers
// say the bits are and allocates the image the headers describe; bytes that say more than they hold would make it
// complain on the terminal, or allocate for a picture that is not there. A picture that fails here is refused
// by its caller with the failure value, as a picture the reader refused would be.

#include <string_view>

namespace platform {

// The bound of one decoded image (bytes), the image reader's own.
inline constexpr long long kMaxDecodedImageBytes = 128LL * 1024 * 1024;

// True when the file header and the bitmap header lie inside the bytes, the bits begin inside them, the width,
// height, planes and depth are a bitmap's, and the decoded image stays within kMaxDecodedImageBytes.
bool BmpBytesAreSound(std::string_view bmp);

}  // namespace platform
