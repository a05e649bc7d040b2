#pragma once
// CJpegDecoder: the editor's own decoder of baseline sequential JPEG pictures (one scan, Huffman coding, 8-bit
// quantisation tables, one or three components, any sampling factors, optional restart intervals). Anything
// else is refused with a numeric code (JpegResult). The picture comes out as a 32-bit .bmp file image.
// CJpegFile: reads a file, decodes it and saves the picture as a .bmp file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pellon {

// Result codes of decoding.
enum JpegResult : int {
  kJpegOk = 0,
  kJpegSecondScan = 2,
  kJpegSecondFrame = 3,
  kJpegSecondSoi = 4,
  kJpegSecondEoi = 5,
  kJpegBadMarker = 6,
  kJpegNoSoi = 7,
  kJpegNoEoi = 8,
  kJpegNoSos = 9,
  kJpegNoDht = 10,
  kJpegNoDqt = 11,
  kJpegNoFrame = 12,
  kJpegNotBaseline = 13,
  kJpegNoMemory = 14,
  kJpegOtherFrame = 15,
  kJpegStrayRestart = 16,
  kJpegSosBeforeFrame = 17,
  kJpegBadAcTable = 18,
  kJpegBadDcTable = 19,
  kJpegZeroSize = 21,
  kJpeg16BitTable = 22,
  kJpegBadDqtLength = 23,
  kJpegScanComponents = 24,
  kJpegNoCoefficients = 25,
  kJpegMarkerInData = 26,
  kJpegBadCode = 27,
  kJpegBadRestart = 28,
  kJpegComponentCount = 30,
  kJpegFileMemory = 100,
  kJpegCannotOpen = 101,
  kJpegEmptyFile = 102,
  kJpegNullData = 106,
  kJpegZeroLength = 107,
};

class CJpegDecoder {
 public:
  // The largest picture decoded, in pixels; a larger frame gives kJpegNoMemory.
  static constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;

  CJpegDecoder();
  ~CJpegDecoder();
  CJpegDecoder(const CJpegDecoder&) = delete;
  CJpegDecoder& operator=(const CJpegDecoder&) = delete;

  // Decodes the whole input once; 0 or a code.
  int DecodeJpeg(const std::uint8_t* data, std::size_t length);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The picture as a complete .bmp file: 54 bytes of headers, 4 zero bytes, then 32-bit rows bottom-up
  // (blue, green, red, 0); empty until decoded.
  const std::string& BmpFile() const { return m_bmp; }

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  int m_width = 0;
  int m_height = 0;
  std::string m_bmp;
};

class CJpegFile {
 public:
  virtual ~CJpegFile();

  // 0 on success, else a code.
  int LoadJpeg(const std::string& path);
  int Decode(const std::uint8_t* data, std::size_t length);
  // 0 written, 1 nothing decoded, 2 the file cannot be written.
  int SaveBmp(const std::string& path) const;
  // The decoded .bmp file image, null when nothing was decoded.
  const std::string* GetImage() const;

 private:
  std::unique_ptr<CJpegDecoder> m_decoder;
};

}  // namespace pellon
