/*
 * Turns the bytes of a JPEG into a .bmp image in memory, in two walks over the markers. DecodeJpeg
 * sets up an Impl, lets Validate check the marker structure, then runs Decode, which hands
 * segments to the Read functions. The table and frame segments fill the state that ReadScan needs,
 * so they have to come before the scan. ReadScan then works MCU by MCU: DecodeBlock adds blocks
 * into a sample buffer and ConvertMcu writes its pixels. Errors below DecodeJpeg travel as a
 * thrown JpegError, which DecodeJpeg turns into a return code.
 */
#include "editor/model/JpegDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/win/AtomicFile.h"

namespace pellon {

namespace {

// Entry k: the row-major index of the k-th coefficient in zig-zag order.
constexpr std::array<int, 64> kZigZag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr std::size_t kMaxJpegFile = std::size_t{256} * 1024 * 1024;

// Decoding stops at once with its code.
struct JpegError {
  int code;
};

// Call it only beneath the try block of DecodeJpeg, which catches the JpegError.
[[noreturn]] void Fail(int code) { throw JpegError{code}; }

// The three codes left out of the range are not frames: C4 defines Huffman tables, C8 is reserved
// and CC belongs to arithmetic coding.
bool IsFrameMarker(std::uint8_t m) {
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}


bool IsBadMarker(std::uint8_t m) { return (m >= 0x01 && m <= 0xBF) || (m >= 0xF0 && m <= 0xFD); }

// The basis table: C(u) C(v) cos((2x+1)u pi/16) cos((2y+1)v pi/16) x 1024, truncated, for x, y < 4.
struct Basis {
  // Indexed as (y * 4 + x) * 64 + v * 8 + u. A quarter of the block is enough, because DecodeBlock
  // gets the other three by mirroring.
  std::array<std::int32_t, 4 * 4 * 64> values{};
  Basis() {
    const double pi = 3.14159265358979323846;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        for (int v = 0; v < 8; ++v) {
          for (int u = 0; u < 8; ++u) {
            const double cu = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
            const double cv = v == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
            const double value =
                cu * cv * std::cos((2 * x + 1) * u * pi / 16) * std::cos((2 * y + 1) * v * pi / 16) * 1024;
            values[static_cast<size_t>(((y * 4 + x) * 64) + v * 8 + u)] = static_cast<std::int32_t>(value);
          }
        }
      }
    }
  }
};

const Basis& BasisTable() {
  static const Basis basis;
  return basis;
}

// The arrays are indexed by code length 1 to 16; element 0 stays unused. valuePointer gives the
// index in symbols of the first symbol of a length.
struct HuffmanTable {
  bool defined = false;
  std::array<int, 17> count{};
  std::array<std::int32_t, 17> minCode{};
  std::array<std::int32_t, 17> maxCode{};
  std::array<int, 17> valuePointer{};
  std::vector<std::uint8_t> symbols;

  // Canonical codes: consecutive within a length, the next length starting at (last + 1) doubled.
  void Build() {
    // With two codes of length 2 and one of length 3, length 2 gets codes 0 and 1, the next code 2
    // doubles to 4, and length 3 starts at 4 (binary 100) with valuePointer 2.
    std::int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
      valuePointer[static_cast<size_t>(length)] = k;
      minCode[static_cast<size_t>(length)] = code;
      code += count[static_cast<size_t>(length)];
      k += count[static_cast<size_t>(length)];
      // -1 marks a length without codes, which DecodeSymbol passes over.
      maxCode[static_cast<size_t>(length)] = count[static_cast<size_t>(length)] > 0 ? code - 1 : -1;
      code <<= 1;
    }
    defined = true;
  }
};

struct Component {
  int id = 0;
  int h = 1;
  int v = 1;
  int quant = 0;
  int dcTable = 0;
  int acTable = 0;
  int blockOffset = 0;  // first block of this component within an MCU
  // The last DC value, to which the next block's difference is added; it returns to 0 at the start
  // of the scan and at restart markers.
  std::int64_t predictor = 0;
};

}  // namespace

struct CJpegDecoder::Impl {
  // Borrowed from the caller of DecodeJpeg, not copied.
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  // The next entropy-coded byte; the marker walks keep their own positions.
  std::size_t pos = 0;
  // Values stay in zig-zag order, as they are stored in the segment.
  std::array<std::array<int, 64>, 4> quant{};
  std::array<bool, 4> quantDefined{};
  HuffmanTable dc[2];
  HuffmanTable ac[2];
  std::vector<Component> components;
  bool frameSeen = false;
  int restartInterval = 0;
  int width = 0;
  int height = 0;
  int hMax = 1;
  int vMax = 1;
  int blocksPerMcu = 0;
  int mcusAcross = 0;
  int mcusDown = 0;
  // Stays empty until ReadScan allocates it, which is how DecodeJpeg notices that no scan was
  // decoded.
  std::string bmp;
  // bit reader
  std::uint32_t bitBuffer = 0;
  // Bits of bitBuffer not yet handed out; setting it to 0 makes ReadBit start at a fresh byte.
  int bitCount = 0;

  // Reads through here end in kJpegBadCode when they pass the end of the input, so the segment
  // readers need no length checks of their own.
  std::uint8_t At(std::size_t i) const {
    if (i >= length) Fail(kJpegBadCode);
    return data[i];
  }
  // Big-endian, and the value includes its own two bytes but not the marker's two.
  int SegmentLength(std::size_t markerPos) const {
    return (At(markerPos + 2) << 8) | At(markerPos + 3);
  }

  int Validate();
  void ReadFrame(std::size_t start, int segmentLength);
  void ReadHuffman(std::size_t start, int segmentLength);
  void ReadQuant(std::size_t start, int segmentLength);
  std::size_t ReadScan(std::size_t start, int segmentLength);
  void Decode();

  int ReadBit();
  int Receive(int bits);
  int DecodeSymbol(const HuffmanTable& table);
  // Adds to samples, so the caller has to clear the 64 values first.
  void DecodeBlock(Component& c, std::int64_t* samples);
  void ConvertMcu(int mx, int my, const std::vector<std::int64_t>& samples);
};

// Counts markers without decoding. Duplicates and bad markers are reported where they are met,
// missing parts after the walk in a fixed order. After the scan header the walk passes through the
// entropy-coded data byte by byte.
int CJpegDecoder::Impl::Validate() {
  int soi = 0, eoi = 0, sos = 0;
  bool dht = false, dqt = false;
  int frame = -1;
  std::size_t i = 0;
  while (i + 1 < length) {
    if (data[i] != 0xFF) {
      ++i;
      continue;
    }
    const std::uint8_t m = data[i + 1];
    // An FF before another FF is a fill byte; stepping by one lets the second FF start a marker.
    if (m == 0xFF) {
      ++i;
      continue;
    }
    // Stuffed zeros and restart markers belong to entropy-coded data and carry no length.
    if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (IsBadMarker(m)) return kJpegBadMarker;
    if (m == 0xD8 || m == 0xD9) {
      if (m == 0xD8 && ++soi > 1) return kJpegSecondSoi;
      if (m == 0xD9 && ++eoi > 1) return kJpegSecondEoi;
      i += 2;
      continue;
    }
    if (m == 0xDA && ++sos > 1) return kJpegSecondScan;
    if (m == 0xC4) dht = true;
    if (m == 0xDB) dqt = true;
    if (IsFrameMarker(m)) {
      if (frame >= 0) return kJpegSecondFrame;
      frame = m;
    }
    if (i + 3 >= length) break;  // a truncated segment ends the walk
    // Jumping over the whole segment keeps markers inside it, such as those of an embedded
    // thumbnail, out of the counts. A length of 16 moves on by 18 bytes.
    i += 2 + static_cast<std::size_t>((data[i + 2] << 8) | data[i + 3]);
  }
  if (soi == 0) return kJpegNoSoi;
  if (eoi == 0) return kJpegNoEoi;
  if (sos == 0) return kJpegNoSos;
  if (!dht) return kJpegNoDht;
  if (!dqt) return kJpegNoDqt;
  if (frame < 0) return kJpegNoFrame;
  if (frame != 0xC0) return kJpegNotBaseline;
  return kJpegOk;
}

// p is the first byte after the segment length: height is at p + 1, width at p + 3, the component
// count at p + 5, then three bytes for each component.
void CJpegDecoder::Impl::ReadFrame(std::size_t p, int) {
  height = (At(p + 1) << 8) | At(p + 2);
  width = (At(p + 3) << 8) | At(p + 4);
  if (width == 0 || height == 0) Fail(kJpegZeroSize);
  const int count = At(p + 5);
  if (count != 1 && count != 3) Fail(kJpegComponentCount);
  components.assign(static_cast<size_t>(count), Component{});
  hMax = vMax = 1;
  blocksPerMcu = 0;
  for (int c = 0; c < count; ++c) {
    Component& comp = components[static_cast<size_t>(c)];
    const std::size_t q = p + 6 + 3 * static_cast<std::size_t>(c);
    comp.id = At(q);
    comp.h = At(q + 1) >> 4;
    comp.v = At(q + 1) & 15;
    comp.quant = At(q + 2);
    if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4) Fail(kJpegComponentCount);
    if (comp.quant > 3) Fail(kJpegNoDqt);
    // Blocks of an MCU are numbered through all components. With factors 2x2, 1x1 and 1x1 the
    // offsets are 0, 4 and 5, and blocksPerMcu ends at 6.
    comp.blockOffset = blocksPerMcu;
    blocksPerMcu += comp.h * comp.v;
    hMax = std::max(hMax, comp.h);
    vMax = std::max(vMax, comp.v);
  }
  if (count == 1) {
    // One component is a scan that is not interleaved: its blocks come one at a time, row by row, whatever
    // sampling factors the header gives it (a colour picture turned grey keeps its luminance factors).
    components[0].h = components[0].v = 1;
    hMax = vMax = 1;
    blocksPerMcu = 1;
  }
  // Multiplied in 64 bits, since two 16-bit sizes can overflow an int. The limit also keeps the
  // .bmp size within its 32-bit header field.
  if (static_cast<std::int64_t>(width) * height > CJpegDecoder::kMaxPixels) Fail(kJpegNoMemory);
  const Component& first = components[0];
  const int w1 = first.h * width / hMax;
  const int h1 = first.v * height / vMax;
  // Rounds up twice, to blocks and then to MCUs: width 17 with h = hMax = 2 gives 3 blocks and so
  // 2 MCUs.
  mcusAcross = ((w1 + 7) / 8 + first.h - 1) / first.h;
  mcusDown = ((h1 + 7) / 8 + first.v - 1) / first.v;
  // The MCUs must cover the picture, also for unusual first-component factors.
  mcusAcross = std::max(mcusAcross, (width + 8 * hMax - 1) / (8 * hMax));
  // With first.v = 1, vMax = 2 and height 17, the lines above give one MCU row of 16 pixels; this
  // raises it to 2.
  mcusDown = std::max(mcusDown, (height + 8 * vMax - 1) / (8 * vMax));
  frameSeen = true;
}

// One segment may hold several tables, each a class and id byte, 16 counts and then the symbols.
void CJpegDecoder::Impl::ReadHuffman(std::size_t p, int segmentLength) {
  const std::size_t end = p + static_cast<std::size_t>(segmentLength) - 2;
  while (p < end) {
    const int classId = At(p);
    const int tableClass = classId >> 4;
    const int id = classId & 15;
    if (id > 1) Fail(tableClass == 0 ? kJpegBadDcTable : kJpegBadAcTable);
    HuffmanTable& table = tableClass == 0 ? dc[id] : ac[id];
    // A table sent again replaces the earlier one completely.
    table = HuffmanTable{};
    int total = 0;
    for (int l = 1; l <= 16; ++l) {
      table.count[static_cast<size_t>(l)] = At(p + static_cast<std::size_t>(l));
      total += table.count[static_cast<size_t>(l)];
    }
    p += 17;
    table.symbols.resize(static_cast<size_t>(total));
    for (int k = 0; k < total; ++k) table.symbols[static_cast<size_t>(k)] = At(p + static_cast<std::size_t>(k));
    p += static_cast<std::size_t>(total);
    table.Build();
  }
}

void CJpegDecoder::Impl::ReadQuant(std::size_t p, int segmentLength) {
  // Tested before the length, so that a 16-bit table, which takes 129 bytes, is reported as such
  // and not as a bad length.
  if ((At(p) >> 4) != 0) Fail(kJpeg16BitTable);
  if ((segmentLength - 2) % 65 != 0) Fail(kJpegBadDqtLength);
  // A table takes 65 bytes, its id and 64 values, so a segment length of 132 holds two.
  for (int t = 0; t < (segmentLength - 2) / 65; ++t) {
    const std::size_t q = p + 65 * static_cast<std::size_t>(t);
    const int id = At(q) & 15;
    if ((At(q) >> 4) != 0) Fail(kJpeg16BitTable);
    if (id > 3) Fail(kJpegNoDqt);
    for (int k = 0; k < 64; ++k) quant[static_cast<size_t>(id)][static_cast<size_t>(k)] = At(q + 1 + static_cast<std::size_t>(k));
    quantDefined[static_cast<size_t>(id)] = true;
  }
}

int CJpegDecoder::Impl::ReadBit() {
  if (bitCount == 0) {
    const std::uint8_t byte = At(pos);
    if (byte == 0xFF) {
      // In the scan data a byte FF is written as FF 00; FF followed by anything else is a marker
      // that comes too early.
      if (At(pos + 1) != 0x00) Fail(kJpegMarkerInData);
      pos += 2;
    } else {
      pos += 1;
    }
    bitBuffer = byte;
    bitCount = 8;
  }
  --bitCount;
  // Bits leave the byte from the highest to the lowest.
  return static_cast<int>((bitBuffer >> bitCount) & 1);
}

int CJpegDecoder::Impl::Receive(int bits) {
  int value = 0;
  for (int i = 0; i < bits; ++i) value = (value << 1) | ReadBit();
  return value;
}

// Lengthens the code by one bit at a time until it falls in the range of its length. In the table
// with two codes of length 2 and one of length 3, the bits 100 match at length 3 and give symbol 2
// + 4 - 4 = 2.
int CJpegDecoder::Impl::DecodeSymbol(const HuffmanTable& table) {
  if (!table.defined) Fail(kJpegBadCode);
  std::int32_t code = 0;
  for (int l = 1; l <= 16; ++l) {
    code = (code << 1) | ReadBit();
    const size_t li = static_cast<size_t>(l);
    if (table.maxCode[li] >= 0 && code <= table.maxCode[li] && code >= table.minCode[li]) {
      const int index = table.valuePointer[li] + code - table.minCode[li];
      return table.symbols[static_cast<size_t>(index)];
    }
  }
  Fail(kJpegBadCode);
}

// The signed value of `bits` extra bits (T.81 F.2.2.1).
int Extend(int value, int bits) {
  // Without this, zero bits would shift by -1 below.
  if (bits == 0) return 0;
  // Values whose top bit is 0 stand for negative numbers: with 3 bits, 5 stays 5, and 2 becomes 2
  // - 8 + 1 = -5.
  return value < (1 << (bits - 1)) ? value - (1 << bits) + 1 : value;
}

// Decodes one block, multiplies it by its quantisation table and adds its inverse transform to
// samples. ReadScan has checked the table numbers, so they are used as indexes directly.
void CJpegDecoder::Impl::DecodeBlock(Component& c, std::int64_t* samples) {
  std::array<std::int64_t, 64> coefficients{};
  const std::array<int, 64>& q = quant[static_cast<size_t>(c.quant)];
  const int dcSize = DecodeSymbol(dc[c.dcTable]);
  // A symbol can be any byte; the limit keeps the shifts in Receive and Extend within an int.
  if (dcSize > 16) Fail(kJpegBadCode);
  c.predictor += Extend(Receive(dcSize), dcSize);
  coefficients[0] = c.predictor * q[0];
  int k = 1;
  int symbols = 0;
  while (k < 64) {
    if (++symbols > 64) Fail(kJpegBadCode);
    const int rs = DecodeSymbol(ac[c.acTable]);
    // The high half is the number of zero coefficients to skip, the low half the bit size of the
    // next one. At k = 1 the symbol 0x23 skips to k = 3, reads 3 bits and stores at kZigZag[3] =
    // 16, row 2, column 0.
    const int run = rs >> 4;
    const int size = rs & 15;
    if (size == 0) {
      if (run == 15) {
        // Run 15 with size 0 means sixteen zeros, with no value following.
        k += 16;
        continue;
      }
      break;  // end of block
    }
    k += run;
    if (k > 63) Fail(kJpegBadCode);
    // The target index is row-major, while the quantisation value is taken at the zig-zag position
    // k.
    coefficients[static_cast<size_t>(kZigZag[static_cast<size_t>(k)])] =
        static_cast<std::int64_t>(Extend(Receive(size), size)) * q[static_cast<size_t>(k)];
    ++k;
  }
  const Basis& basis = BasisTable();
  for (int index = 0; index < 64; ++index) {
    const std::int64_t f = coefficients[static_cast<size_t>(index)];
    // Most blocks have few non-zero coefficients, so skipping zeros saves most of the work.
    if (f == 0) continue;
    const int v = index / 8;
    const int u = index % 8;
    // Mirroring x to 7 - x flips the sign of the cosine for odd u: for u = 1, x = 0 gives
    // cos(pi/16) and x = 7 gives cos(15 pi/16), its negative. The same holds for y and v.
    const int su = (u & 1) ? -1 : 1;
    const int sv = (v & 1) ? -1 : 1;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::int64_t t = f * basis.values[static_cast<size_t>((y * 4 + x) * 64 + index)];
        samples[y * 8 + x] += t;
        samples[y * 8 + 7 - x] += su * t;
        samples[(7 - y) * 8 + x] += sv * t;
        samples[(7 - y) * 8 + 7 - x] += su * sv * t;
      }
    }
  }
}

namespace {
// The shift by 22 removes three scales: 1024 of the basis table, 4 of the inverse transform and
// 1024 of the colour factors. The clamp comes before the narrowing, so overshoot becomes 0 or 255
// instead of wrapping.
std::uint8_t Channel(std::int64_t value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value >> 22, 0, 255)); }
}  // namespace

void CJpegDecoder::Impl::ConvertMcu(int mx, int my, const std::vector<std::int64_t>& samples) {
  const int mcuW = 8 * hMax;
  const int mcuH = 8 * vMax;
  // Finds the sample covering a pixel by repeating subsampled ones. With hMax = 2, pixel 10 takes
  // column 10 of a component with h = 2, its second block, but column 5 of one with h = 1.
  auto sampleAt = [&](const Component& c, int px, int py) {
    const int sx = px * c.h / hMax;
    const int sy = py * c.v / vMax;
    const int block = c.blockOffset + (sy / 8) * c.h + sx / 8;
    return samples[static_cast<size_t>(block * 64 + (sy % 8) * 8 + sx % 8)];
  };
  for (int py = 0; py < mcuH; ++py) {
    const int y = my * mcuH + py;
    // MCUs at the bottom and right edges may reach past the picture; those samples are dropped.
    if (y >= height) break;
    for (int px = 0; px < mcuW; ++px) {
      const int x = mx * mcuW + px;
      if (x >= width) break;
      std::uint8_t r, g, b;
      // 524288 is 128 x 4096, the level shift in sample scale: a luminance sample of 0 comes out
      // as 128.
      const std::int64_t yTerm = (sampleAt(components[0], px, py) + 524288) * 1024;
      if (components.size() == 3) {
        const std::int64_t cb = sampleAt(components[1], px, py);
        const std::int64_t cr = sampleAt(components[2], px, py);
        // The factors are the usual YCbCr ones times 1024: 1.402, 0.344, 0.714 and 1.772.
        // Chrominance is already centred on 0 and needs no level shift.
        r = Channel(yTerm + 1436 * cr);
        g = Channel(yTerm - 352 * cb - 731 * cr);
        b = Channel(yTerm + 1815 * cb);
      } else {
        r = g = b = Channel(yTerm);
      }
      // Rows are stored bottom-up without padding, as four bytes per pixel always align. In a 3 x
      // 2 picture the top left pixel lies at 58 + (1 * 3 + 0) * 4 = 70.
      const std::size_t at = 58 + (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) * 4;
      bmp[at] = static_cast<char>(b);
      bmp[at + 1] = static_cast<char>(g);
      bmp[at + 2] = static_cast<char>(r);
    }
  }
}

// Returns the position after the entropy-coded data, where Decode goes on looking for markers.
std::size_t CJpegDecoder::Impl::ReadScan(std::size_t p, int segmentLength) {
  if (!frameSeen) Fail(kJpegSosBeforeFrame);
  const int count = At(p);
  if (count != static_cast<int>(components.size())) Fail(kJpegScanComponents);
  for (int i = 0; i < count; ++i) {
    const std::size_t q = p + 1 + 2 * static_cast<std::size_t>(i);
    Component& c = components[static_cast<size_t>(i)];  // taken in frame order
    c.dcTable = At(q + 1) >> 4;
    c.acTable = At(q + 1) & 15;
    // DecodeBlock relies on these checks when it indexes the tables.
    if (c.dcTable > 1) Fail(kJpegBadDcTable);
    if (c.acTable > 1) Fail(kJpegBadAcTable);
    if (!quantDefined[static_cast<size_t>(c.quant)]) Fail(kJpegNoDqt);
    c.predictor = 0;
  }
  const std::size_t outputSize = 58 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  try {
    // The zeros also serve as the header fields not set below, the four bytes before the pixels
    // and the fourth byte of the pixels.
    bmp.assign(outputSize, '\0');
  } catch (const std::bad_alloc&) {
    Fail(kJpegNoMemory);
  }
  // Writes little-endian on any machine: 0x4D42 becomes the bytes 42 4D, "BM".
  auto put = [this](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(0, 0x4D42, 2);
  put(2, static_cast<std::uint32_t>(outputSize), 4);
  put(10, 58, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  // A positive height tells readers of the .bmp that the rows run bottom-up.
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 32, 2);

  pos = p + static_cast<std::size_t>(segmentLength) - 2;
  bitCount = 0;
  std::vector<std::int64_t> samples(static_cast<size_t>(blocksPerMcu) * 64);
  const int mcuCount = mcusAcross * mcusDown;
  int restartNumber = 0;
  for (int mcu = 0; mcu < mcuCount; ++mcu) {
    // DecodeBlock adds to the buffer, so the last MCU must be cleared out.
    std::fill(samples.begin(), samples.end(), 0);
    for (Component& c : components) {
      // Blocks come row by row within a component; sampleAt in ConvertMcu counts on this order.
      for (int b = 0; b < c.h * c.v; ++b) DecodeBlock(c, samples.data() + static_cast<size_t>((c.blockOffset + b) * 64));
    }
    ConvertMcu(mcu % mcusAcross, mcu / mcusAcross, samples);
    // No marker is expected after the last MCU: with interval 4 and 8 MCUs, one follows the fourth
    // and none the eighth.
    if (restartInterval > 0 && (mcu + 1) % restartInterval == 0 && mcu + 1 < mcuCount) {
      // Drops the padding bits, as the marker starts on a whole byte.
      bitCount = 0;
      if (pos + 1 >= length || data[pos] != 0xFF || data[pos + 1] != 0xD0 + restartNumber) Fail(kJpegBadRestart);
      pos += 2;
      // Restart markers run from D0 to D7 and then begin again at D0.
      restartNumber = (restartNumber + 1) & 7;
      for (Component& c : components) c.predictor = 0;
    }
  }
  return pos;
}

// Runs after Validate and acts on segments in file order. It ends at the end marker or with the
// input.
void CJpegDecoder::Impl::Decode() {
  std::size_t i = 0;
  while (i + 1 < length) {
    if (data[i] != 0xFF) {
      ++i;
      continue;
    }
    const std::uint8_t m = data[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0x00 || m == 0xD8) {
      i += 2;
      continue;
    }
    if (IsBadMarker(m)) Fail(kJpegBadMarker);
    // ReadScan consumes the restart markers it expects, so one met here is out of place.
    if (m >= 0xD0 && m <= 0xD7) Fail(kJpegStrayRestart);
    if (m == 0xD9) return;
    const int segmentLength = SegmentLength(i);
    // The length counts its own two bytes; a smaller one would turn the readers' length - 2
    // negative.
    if (segmentLength < 2) Fail(kJpegBadCode);
    const std::size_t body = i + 4;
    if (IsFrameMarker(m)) {
      if (m != 0xC0) Fail(kJpegOtherFrame);
      ReadFrame(body, segmentLength);
    } else if (m == 0xC4) {
      ReadHuffman(body, segmentLength);
    } else if (m == 0xDB) {
      ReadQuant(body, segmentLength);
    } else if (m == 0xDD) {
      restartInterval = (At(body) << 8) | At(body + 1);
    } else if (m == 0xDA) {
      // ReadScan returns an absolute position, so the segment length must not be added again.
      i = ReadScan(body, segmentLength);
      continue;
    }
    // Segments with no branch above, such as comments and application data, are skipped here.
    i += 2 + static_cast<std::size_t>(segmentLength);
  }
}

CJpegDecoder::CJpegDecoder() = default;
// Defaulted here because unique_ptr needs the complete Impl to destroy it.
CJpegDecoder::~CJpegDecoder() = default;

// Width, height and image are set only on success.
int CJpegDecoder::DecodeJpeg(const std::uint8_t* data, std::size_t length) {
  if (data == nullptr || length == 0) return kJpegNoSoi;
  d_ = std::make_unique<Impl>();
  d_->data = data;
  d_->length = length;
  try {
    const int valid = d_->Validate();
    if (valid != kJpegOk) return valid;
    d_->Decode();
    // Validate checks presence, not order: an end marker ahead of the scan passes it, but stops
    // Decode before anything is drawn.
    if (d_->bmp.empty()) return kJpegNoSos;
  } catch (const JpegError& error) {
    d_.reset();
    return error.code;
  } catch (const std::bad_alloc&) {
    d_.reset();
    return kJpegNoMemory;
  }
  m_width = d_->width;
  m_height = d_->height;
  m_bmp = std::move(d_->bmp);
  d_.reset();
  return kJpegOk;
}

// ---- CJpegFile ----

CJpegFile::~CJpegFile() = default;

int CJpegFile::LoadJpeg(const std::string& path) {
  std::string bytes;
  std::string error;
  if (!platform::ReadFileBytes(path, &bytes, &error, kMaxJpegFile)) return kJpegCannotOpen;
  if (bytes.empty()) return kJpegEmptyFile;
  return Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The old picture goes first, so after a failure GetImage returns null.
int CJpegFile::Decode(const std::uint8_t* data, std::size_t length) {
  m_decoder.reset();
  if (data == nullptr) return kJpegNullData;
  if (length == 0) return kJpegZeroLength;
  auto decoder = std::make_unique<CJpegDecoder>();
  const int result = decoder->DecodeJpeg(data, length);
  if (result == kJpegOk) m_decoder = std::move(decoder);
  return result;
}

int CJpegFile::SaveBmp(const std::string& path) const {
  if (!m_decoder) return 1;
  return platform::SaveFileAtomically(path, m_decoder->BmpFile()) ? 0 : 2;
}

// The decoder owns the string; the pointer is valid until the next Decode or the end of this
// object.
const std::string* CJpegFile::GetImage() const { return m_decoder ? &m_decoder->BmpFile() : nullptr; }

}  // namespace pellon
