// The LZSS coder with its binary-tree match finder, the packed header, and packing of files and buffers.

#include "structured/engine/LzssPacker.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/win/AtomicFile.h"

namespace structured {

namespace {

// Writes in place, low byte first, so the string must already reach past at + 1.
void PutU16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, size_t at, uint32_t value) {
  PutU16(out, at, value & 0xFFFF);
  PutU16(out, at + 2, value >> 16);
}

// The caller must have checked that four bytes exist at this offset; the view is indexed without a
// bounds test.
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + i]);
  return value;
}

// A whole file into memory; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  bytes.clear();
  char block[65536];
  size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, count);
  // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. An
  // empty file counts as read.
  return std::ferror(file.get()) == 0;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  platform::AtomicFile file(path);
  // The chain stops at the first failure, so Commit runs only after a successful open and a
  // complete write.
  return file.Open() && file.Write(bytes) && file.Commit();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The coder

void CLzssCoder::InitTree() {
  // Slots N + 1 to N + 256 are the roots of 256 trees, one for each possible first byte. A parent
  // of NIL marks a ring position as not in a tree, which DeleteNode relies on.
  for (int i = N + 1; i <= N + 256; ++i) right_[i] = NIL;
  for (int i = 0; i < N; ++i) parent_[i] = NIL;
}

// Adds the string at ring position r to the tree and, on the way down, records the longest match
// met in matchLength_ and matchPosition_. Encode reads both right after, so the last insertion
// before a code is written must be the one for the current position.
void CLzssCoder::InsertNode(int r) {
  int cmp = 1;
  const unsigned char* key = &ring_[r];
  // The first byte picks the root: 0x41 gives N + 66. As cmp starts at 1, the walk goes right from
  // the root, so a root's tree hangs on its right link alone.
  int p = N + 1 + key[0];
  right_[r] = left_[r] = NIL;
  matchLength_ = 0;
  for (;;) {
    if (cmp >= 0) {
      if (right_[p] != NIL) {
        p = right_[p];
      } else {
        right_[p] = r;
        parent_[r] = p;
        return;
      }
    } else {
      if (left_[p] != NIL) {
        p = left_[p];
      } else {
        left_[p] = r;
        parent_[r] = p;
        return;
      }
    }
    // Comparison starts at the second byte because nodes under one root share the first. The index
    // p + i can pass N - 1, where it reads the mirrored bytes that Encode keeps behind the ring.
    int i = 1;
    for (; i < F; ++i) {
      cmp = key[i] - ring_[p + i];
      if (cmp != 0) break;
    }
    // Strictly longer matches win, so among equal lengths the first one met on the path is kept.
    if (i > matchLength_) {
      matchPosition_ = p;
      matchLength_ = i;
      if (matchLength_ >= F) break;
    }
  }
  // A full match replaces the older node in the tree.
  parent_[r] = parent_[p];
  // Both strings are equal over F bytes, so r can take over p's links without reordering. The
  // newer position also stays in the window longer. A NIL child merely writes the parent slot of
  // NIL, which is not read as a node.
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = r;
  parent_[right_[p]] = r;
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = r;
  } else {
    left_[parent_[p]] = r;
  }
  parent_[p] = NIL;
}

// Must run while the ring still holds the old string's bytes, since the tree order depends on
// them. Positions never inserted, or already replaced by a full match, are skipped.
void CLzssCoder::DeleteNode(int p) {
  if (parent_[p] == NIL) return;
  int q = 0;
  if (right_[p] == NIL) {
    q = left_[p];
  } else if (left_[p] == NIL) {
    q = right_[p];
  } else {
    // With two children, the replacement is the largest node of the left subtree, which keeps the
    // order. If that node lies deeper, its own left subtree first fills the gap it leaves.
    q = left_[p];
    if (right_[q] != NIL) {
      do {
        q = right_[q];
      } while (right_[q] != NIL);
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = q;
    }
    right_[q] = right_[p];
    parent_[right_[p]] = q;
  }
  parent_[q] = parent_[p];
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = q;
  } else {
    left_[parent_[p]] = q;
  }
  parent_[p] = NIL;
}

// Turns content into groups of one flag byte and up to eight units: a set bit means one literal
// byte, a clear bit a two-byte position and length. Bytes are inverted on entry, so the ring and
// the literals hold inverted values, and Decode inverts them back on output. Empty content gives
// an empty result.
std::string CLzssCoder::Encode(std::string_view content) {
  std::string out;
  size_t next = 0;
  auto take = [&](int& c) {
    if (next >= content.size()) return false;
    c = static_cast<unsigned char>(content[next++]) ^ 0xFF;
    return true;
  };
  InitTree();
  // Room for one flag byte and eight units of two bytes.
  unsigned char code[17];
  code[0] = 0;
  int codePos = 1;
  unsigned char mask = 1;
  int s = 0;
  int r = N - F;
  // Decode fills its ring with the same spaces; matches may refer to this area, so the two fills
  // must agree.
  std::memset(ring_, ' ', static_cast<size_t>(r));
  int len = 0;
  int c = 0;
  for (; len < F && take(c); ++len) ring_[r + len] = static_cast<unsigned char>(c);
  if (len == 0) return out;
  // Strings starting in the space area go in first, so early input can match them. The one at r
  // comes last because its match is what the first code uses.
  for (int i = 1; i <= F; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    // Near the end of the input a match can run into bytes beyond the remaining len, so it is cut
    // back.
    if (matchLength_ > len) matchLength_ = len;
    if (matchLength_ <= THRESHOLD) {
      // A short match is sent as one literal, and the length of 1 makes the window advance by one
      // byte below.
      matchLength_ = 1;
      code[0] |= mask;
      code[codePos++] = ring_[r];
    } else {
      code[codePos++] = static_cast<unsigned char>(matchPosition_);
      // The position takes 12 bits and the length 4. Position 0x123 with length THRESHOLD + 5
      // gives the bytes 0x23 and 0x14.
      code[codePos++] = static_cast<unsigned char>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (THRESHOLD + 1)));
    }
    mask = static_cast<unsigned char>(mask << 1);
    // After eight units the bit has been shifted out of the byte, so the group is complete and is
    // written.
    if (mask == 0) {
      out.append(reinterpret_cast<const char*>(code), static_cast<size_t>(codePos));
      code[0] = 0;
      codePos = 1;
      mask = 1;
    }
    // InsertNode overwrites matchLength_, so the number of bytes to advance is saved first.
    const int lastMatchLength = matchLength_;
    int i = 0;
    // The count is tested before take, otherwise one input byte would be consumed and lost when
    // the loop ends.
    for (; i < lastMatchLength && take(c); ++i) {
      DeleteNode(s);
      ring_[s] = static_cast<unsigned char>(c);
      // The first F - 1 bytes are repeated after the ring so that InsertNode can compare across
      // the wrap without masking each index.
      if (s < F - 1) ring_[s + N] = static_cast<unsigned char>(c);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(r);
    }
    // Once the input is used up, the window still slides over the rest of the match while len
    // shrinks. Nothing is inserted when len reaches 0, which also ends the outer loop.
    while (i++ < lastMatchLength) {
      DeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  if (codePos > 1) out.append(reinterpret_cast<const char*>(code), static_cast<size_t>(codePos));
  return out;
}

namespace {

bool Refuse(std::string& out) {
  out.clear();
  out.shrink_to_fit();
  return false;
}

}  // namespace

// Drops the success flag, so a body refused for its size looks the same as an empty one.
std::string CLzssCoder::Decode(std::string_view body) {
  std::string out;
  Decode(body, out);
  return out;
}

// Rebuilds the encoder's ring while reading. Running out of body bytes ends the loop normally,
// even inside a unit, and returns true with what was produced; false means the output would exceed
// the limit, and out is then emptied.
bool CLzssCoder::Decode(std::string_view body, std::string& out, size_t limit) {
  out.clear();
  unsigned char ring[N];
  std::memset(ring, ' ', N - F);
  std::memset(ring + (N - F), 0, F);
  int r = N - F;
  unsigned flags = 0;
  size_t at = 0;
  const size_t n = body.size();
  for (;;) {
    flags >>= 1;
    if ((flags & 256) == 0) {
      if (at >= n) break;
      // The set upper byte counts the units: bit 8 stays set through seven shifts and clears on
      // the eighth, which triggers loading the next flag byte.
      flags = static_cast<unsigned char>(body[at++]) | 0xFF00;
    }
    if (flags & 1) {
      if (at >= n) break;
      const unsigned char c = static_cast<unsigned char>(body[at++]);
      if (out.size() >= limit) return Refuse(out);
      out.push_back(static_cast<char>(c ^ 0xFF));
      ring[r] = c;
      r = (r + 1) & (N - 1);
    } else {
      if (at + 1 >= n) break;
      int i = static_cast<unsigned char>(body[at++]);
      int j = static_cast<unsigned char>(body[at++]);
      i |= (j & 0xF0) << 4;
      j = (j & 0x0F) + THRESHOLD;
      // The copy loop below yields j + 1 bytes, so the whole match is checked against the limit
      // before any of it is written.
      if (out.size() + static_cast<size_t>(j) + 1 > limit) return Refuse(out);
      for (int k = 0; k <= j; ++k) {
        // Copying byte by byte through the ring lets a match overlap its own output: with r at 100
        // and i at 99, the byte at 99 is repeated for the full length.
        const unsigned char c = ring[(i + k) & (N - 1)];
        out.push_back(static_cast<char>(c ^ 0xFF));
        ring[r] = c;
        r = (r + 1) & (N - 1);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Headers and whole files

std::string MakePackedHeader(uint32_t contentLength, uint32_t fileLength, int kind) {
  std::string header(kPackedHeaderSize, '\0');
  header[0] = 'M';
  header[1] = 'R';
  PutU32(header, 4, contentLength + kPackedHeaderSize);
  // PackBytes passes a length that already includes the header, so it is counted twice here: a
  // body of 100 bytes stores 100 plus two headers. IsPackedImage and CheckPackedFile expect
  // exactly this sum.
  PutU32(header, 8, fileLength + kPackedHeaderSize);
  PutU16(header, 12, 4);
  PutU16(header, 14, static_cast<uint32_t>(kind) & 0xFFFF);
  PutU32(header, 20, kPackedHeaderSize);
  return header;
}

bool IsPackedImage(std::string_view bytes, int* kind) {
  if (bytes.size() < kPackedHeaderSize || bytes[0] != 'M' || bytes[1] != 'R') return false;
  // Comparing the stored length with the real size keeps plain data that merely begins with MR
  // from being taken as packed. On false, kind is left untouched.
  if (GetU32(bytes, 8) != static_cast<uint32_t>(bytes.size()) + kPackedHeaderSize) return false;
  if (kind != nullptr) {
    *kind = static_cast<unsigned char>(bytes[14]) | (static_cast<unsigned char>(bytes[15]) << 8);
  }
  return true;
}

std::string PackBytes(std::string_view content, int kind) {
  auto coder = std::make_unique<CLzssCoder>();
  const std::string body = coder->Encode(content);
  return MakePackedHeader(static_cast<uint32_t>(content.size()),
                          static_cast<uint32_t>(body.size() + kPackedHeaderSize), kind) +
         body;
}

// When packing, kind is an input, with 0 used for null; when unpacking, it receives the stored
// code, even if decoding then fails. The destination is written only after the whole content is
// ready in memory.
bool CLzssPacker::PackFile(const std::string& source, const std::string& destination, int* kind, bool pack) {
  std::string bytes;
  if (!ReadWholeFile(source, bytes)) return false;
  if (pack) return WriteWholeFile(destination, PackBytes(bytes, kind != nullptr ? *kind : 0));
  int code = 0;
  if (!IsPackedImage(bytes, &code)) return false;
  if (kind != nullptr) *kind = code;
  std::string content;
  if (!CLzssCoder::Decode(std::string_view(bytes).substr(kPackedHeaderSize), content)) return false;
  return WriteWholeFile(destination, content);
}

bool CLzssPacker::CheckPackedFile(const std::string& path, int* kind) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  // A file that opens but does not pass the checks reports -2; one that cannot be opened leaves
  // kind unchanged.
  if (kind != nullptr) *kind = -2;
  char header[kPackedHeaderSize];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file.get());
  if (length < kPackedHeaderSize || header[0] != 'M' || header[1] != 'R') return false;
  // The same rule as IsPackedImage, but using the file's length, so just the header is read. Both
  // tests must change together.
  if (GetU32(std::string_view(header, sizeof header), 8) != static_cast<uint32_t>(length) + kPackedHeaderSize) {
    return false;
  }
  if (kind != nullptr) *kind = static_cast<unsigned char>(header[14]) | (static_cast<unsigned char>(header[15]) << 8);
  return true;
}

bool CLzssPacker::IsOldTextFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  char start[3];
  return std::fread(start, 1, 3, file.get()) == 3 && std::memcmp(start, "ZAV", 3) == 0;
}

bool CLzssMemUnpacker::Unpack(int* kind) {
  const std::string_view bytes = input_.View();
  int code = 0;
  if (!IsPackedImage(bytes, &code)) return false;
  if (kind != nullptr) *kind = code;
  std::string content;
  // Output is appended only after the complete body has decoded, so a refused body adds nothing to
  // it.
  return CLzssCoder::Decode(bytes.substr(kPackedHeaderSize), content) && output_.Append(content);
}

}  // namespace structured
