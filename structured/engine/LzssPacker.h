#pragma once
// Packed files of the structured-record editor: a 24-byte header beginning "MR", then the LZSS code (ring of
// 4096 bytes, matches of 3 to 18 bytes, the ring pre-filled with blanks) of the content with every byte
// complemented. CLzssPacker works file to file; CLzssMemUnpacker from one byte buffer into another.

#include <cstdint>
#include <string>
#include <string_view>

#include "structured/model/ByteBuffer.h"

namespace structured {

inline constexpr int kPackedHeaderSize = 24;

// The coder itself, on bytes in memory.
class CLzssCoder {
 public:
  static constexpr int N = 4096;
  static constexpr int F = 18;
  static constexpr int THRESHOLD = 2;
  static constexpr int NIL = N;

  // The packed body of the content (complemented as it enters the ring).
  std::string Encode(std::string_view content);
  // The most a packed body may unpack to: a match item of two bytes gives eighteen, so a damaged or forged body
  // could otherwise ask for many times its size.
  static constexpr size_t kMaxContentSize = 256u * 1024 * 1024;
  // The content of a packed body; decoding ends at the end of the input, also inside a group or an item.
  // Empty when the content would exceed kMaxContentSize.
  static std::string Decode(std::string_view body);
  // The same into `out`; false, with `out` empty, when the content would exceed `limit` bytes.
  static bool Decode(std::string_view body, std::string& out, size_t limit = kMaxContentSize);

 private:
  void InitTree();
  void InsertNode(int r);
  void DeleteNode(int p);

  unsigned char ring_[N + F - 1] = {};
  int left_[N + 1] = {};
  int right_[N + 257] = {};
  int parent_[N + 1] = {};
  int matchPosition_ = 0;
  int matchLength_ = 0;
};

// The header of a content of `contentLength` bytes whose packed file is `fileLength` bytes long.
std::string MakePackedHeader(uint32_t contentLength, uint32_t fileLength, int kind);
// True when the bytes are a packed file: at least 24 bytes, "MR" first, and the length at offset 8 equal to the
// bytes' length plus 24. The kind code goes to `kind`.
bool IsPackedImage(std::string_view bytes, int* kind);
// A whole packed file of a content.
std::string PackBytes(std::string_view content, int kind);

class CLzssPacker {
 public:
  // pack true: packs source into destination with the low 16 bits of *kind in the header; false: unpacks
  // source into destination and stores the header's kind code through kind.
  bool PackFile(const std::string& source, const std::string& destination, int* kind, bool pack);
  // True when the file is packed (kind code stored); a file that opens but is not packed leaves -2 in *kind,
  // one that does not open leaves it untouched.
  bool CheckPackedFile(const std::string& path, int* kind);
  // True when the file begins with the three bytes "ZAV".
  bool IsOldTextFile(const std::string& path);
};

class CLzssMemUnpacker {
 public:
  CByteBuffer& Input() { return input_; }
  CByteBuffer& Output() { return output_; }
  // Unpacks the input (a whole packed file) into the output, appending; false when it is not packed.
  bool Unpack(int* kind);

 private:
  CByteBuffer input_{1024};
  CByteBuffer output_{1024};
};

}  // namespace structured
