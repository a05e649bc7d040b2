/*
 * Turns picture files into bitmaps and answers colour-table questions about bitmap headers. Both
 * loaders go through ReadPictureAsBmp, which yields .bmp bytes whatever the source, and CDibmap
 * then takes those bytes over. They differ on failure: ReadPictureFile reports it, while
 * LoadDibFromFile still hands back a holder. The header and palette functions are pure arithmetic
 * and share no state with the loading.
 */
#include "editor/model/PictureFile.h"

#include <cstring>
#include <memory>

#include "editor/model/Dibmap.h"
#include "editor/model/FileHelpers.h"
#include "editor/model/InstalledService.h"
#include "editor/model/JpegDecoder.h"
#include "platform/text/ByteString.h"
#include "platform/win/AtomicFile.h"

namespace pellon {

namespace {

// Picture files larger than this are not read.
constexpr std::size_t kMaxPictureFile = std::size_t{128} * 1024 * 1024;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Assembles a little-endian value from the highest byte down: 28 00 00 00 gives 40. There is no
// bounds check, so callers must first make sure that at + 4 bytes exist.
std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

int CountByBits(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool ReadPictureBytes(const std::string& path, std::string* bytes) {
  return platform::ReadFileBytes(path, bytes, nullptr, kMaxPictureFile);
}

// The .bmp bytes of a picture file: a JPEG file is decoded in memory (no temporary file), any other file is read
// as it is.
bool ReadPictureAsBmp(const std::string& path, std::string* bytes) {
  if (!IsJpegPath(path)) return ReadPictureBytes(path, bytes);
  CJpegFile jpeg;
  if (jpeg.LoadJpeg(path) != kJpegOk || jpeg.GetImage() == nullptr) return false;
  *bytes = *jpeg.GetImage();
  return true;
}

}  // namespace

bool IsJpegPath(std::string_view path) {
  const std::string ext = platform::MakeLower(GetFileExt(path));
  return ext == "jpg" || ext == "jpeg";
}

bool ReadPictureFile(const std::string& path, CDibmap& dib) {
  if (path.empty() || !IsPathExist(path)) return false;
  std::string bytes;
  // The && keeps dib untouched when the file cannot be read.
  return ReadPictureAsBmp(path, &bytes) && dib.SetBmpBytes(std::move(bytes));
}

CBasicObj* CreateFillPictureFromFile(CEditView* view, const std::string& path) {
  CDibmap dib;
  if (!ReadPictureFile(path, dib)) return nullptr;
  return InstalledService<PictureObjectService>::Get().MakeFillPicture(view, dib);
}

CDibmap* LoadDibFromFile(const std::string& path) {
  if (!IsPathExist(path)) return nullptr;
  // The unique_ptr frees the holder should reading throw; release passes ownership on only at the
  // end.
  auto dib = std::make_unique<CDibmap>();
  std::string bytes;
  if (ReadPictureAsBmp(path, &bytes)) dib->SetBmpBytes(std::move(bytes));
  return dib.release();
}

int DibColorCount(std::string_view header) {
  if (header.size() < 4) return 0;
  if (Read32(header, 0) == kInfoHeaderSize) {
    if (header.size() < kInfoHeaderSize) return 0;
    const std::uint32_t used = Read32(header, 32);
    // A count above the int range would turn negative in the cast, so it is answered as 0.
    if (used != 0) return used > 0x7FFFFFFF ? 0 : static_cast<int>(used);
    return CountByBits(Read16(header, 14));
  }
  if (header.size() < 12) return 0;
  return CountByBits(Read16(header, 10));
}

int DibPaletteSize(std::string_view header) {
  const int count = DibColorCount(header);
  const bool info = header.size() >= 4 && Read32(header, 0) == kInfoHeaderSize;
  // Computed in 64 bits because a large stored count times 4 overflows int. With 256 colours an
  // info header gives 1024 bytes, a core header 768.
  const long long size = static_cast<long long>(count) * (info ? 4 : 3);
  return size > 0x7FFFFFFF ? 0 : static_cast<int>(size);
}

COLORREF GetSystemPaletteColor(int index) {
  static constexpr COLORREF kStaticLow[10] = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6};
  static constexpr COLORREF kStaticHigh[10] = {
      0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  if (index < 0 || index > 254) return 0;
  if (index < 10) return kStaticLow[index];
  if (index >= 246) return kStaticHigh[index - 246];
  if (index < 226) {
    const int cube = index - 10;
    const auto level = [](int step) { return static_cast<COLORREF>(step * 51); };
    // Red changes fastest and blue slowest. Index 60 is cube 50: red step 2, green step 2, blue
    // step 1, so 0x336666.
    return level(cube % 6) | level((cube / 6) % 6) << 8 | level(cube / 36) << 16;
  }
  // Runs from 12 at index 226 to 242 at 245, leaving pure black and white to the static entries.
  const auto grey = static_cast<COLORREF>((index - 225) * 255 / 21);
  return grey | grey << 8 | grey << 16;
}

}  // namespace pellon
