#pragma once
// The picture decoder of the structured-record editor: a picture file (or its bytes) chosen by its extension —
// "jpg", "jpe", "jif", "jpeg" through the JPEG decoder, "bmp" through the BMP reader — becomes 24-bit pixels
// (blue, green, red; rows bottom-up, each padded to a multiple of 4 bytes). Anything else, or a file that
// cannot be read, gives no pixels. Sizes are bounded, so a damaged file cannot ask for unbounded memory.

#include <string>
#include <string_view>

namespace structured {

class CImageBuffer {
 public:
  static constexpr int kMaxSide = 16384;
  static constexpr long long kMaxPixels = 64LL * 1024 * 1024;

  // By extension, case-insensitive; false (and no pixels) on failure.
  bool Load(const std::string& path);
  // The same; a JPEG that fails says why in `message` (for a message box: a file that cannot be opened,
  // pixels that cannot be had, or the decoder's own message, then `title` is "JPEG Fatal Error").
  bool Load(const std::string& path, std::string& message, std::string& title);
  bool LoadBytes(std::string_view bytes, std::string_view extension);
  // The same from bytes already read; a JPEG that fails says why as the path overload does.
  bool LoadBytes(std::string_view bytes, std::string_view extension, std::string& message, std::string& title);
  void Clear();

  bool HasPixels() const { return !pixels_.empty(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Bytes per row: (width * 24 + 31) / 32 * 4.
  int GetStride() const { return StrideOf(width_); }
  const std::string& GetPixels() const { return pixels_; }
  static int StrideOf(int width) { return (width * 24 + 31) / 32 * 4; }
  // The lower-case extension after the last "." of a name (empty without one).
  static std::string ExtensionOf(std::string_view name);

  // The pixels as a JPEG file of quality 100: in colour (three components), or with `colour` false as one grey
  // component (0.299 red + 0.587 green + 0.114 blue) made from a copy, the pixels left as they are. Written
  // whole through a temporary file or not at all; on failure `message` says why (and `title` is
  // "JPEG Fatal Error" for the encoder's own message).
  bool WriteJpeg(const std::string& path, bool colour, std::string& message, std::string& title) const;
  // Shows a failure of Load or WriteJpeg to the user as a message box (nothing when `message` is empty): the
  // decoder's or encoder's own message and a lack of memory with the error icon.
  static void ShowFailure(const std::string& message, const std::string& title);

 private:
  bool DecodeJpeg(std::string_view bytes, std::string* message = nullptr);
  bool DecodeBmp(std::string_view bytes);
  bool Allocate(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::string pixels_;
};

}  // namespace structured
