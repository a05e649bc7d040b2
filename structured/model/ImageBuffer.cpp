/*
 * Decodes JPEG and BMP data into one pixel layout and writes that layout out as JPEG. Pixels are
 * three bytes in the order blue, green, red, with the bottom row first and rows GetStride() bytes
 * apart. Loading chooses the decoder by the file extension, not by the content, and both decoders
 * get their pixel memory through Allocate, which enforces the size limits. A failed load leaves
 * the buffer empty. The variants with a message and title collect texts that ShowFailure can
 * display.
 */
#include "structured/model/ImageBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include <QString>
#include <jpeglib.h>

#include "platform/text/ByteString.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"

namespace structured {

namespace {

// The JPEG decoder reports errors by jumping back instead of ending the process.
struct JpegError {
  // Must stay the first member: OnJpegError casts the library's pointer to this manager back to
  // the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The library expects this handler not to return. The jump lands in the setjmp of EncodeJpegRows
// or DecodeJpeg, which must therefore still be running.
void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// The codec's message for its last error, as its own formatter writes it.
std::string JpegMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX] = {};
  (*info->err->format_message)(info, text);
  return text;
}

// Replaces the library's default, which prints to the standard error stream.
void OnJpegMessage(j_common_ptr) {}

// Reads four bytes with the lowest first, whatever the machine's own byte order: 28 00 00 00 in
// hex gives 40. The casts to unsigned char keep bytes from 0x80 up from spreading their sign. The
// caller must make sure that at + 3 lies inside the bytes.
uint32_t Read32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

uint16_t Read16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Rows from the top, `components` bytes a pixel (3: red, green, blue; 1: grey), as JPEG bytes of quality 100;
// false with the encoder's message.
bool EncodeJpegRows(const std::string& rows, int width, int height, int components, std::string& bytes,
                    std::string& message) {
  jpeg_compress_struct info;
  JpegError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  // Returns 0 when the jump point is set and 1 when OnJpegError jumps back, so it has to precede
  // every library call that can fail.
  if (setjmp(error.jump) != 0) {
    message = JpegMessage(reinterpret_cast<j_common_ptr>(&info));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  // The library allocates this buffer and replaces it with a larger one as the output grows;
  // releasing it is left to the caller.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The library advances next_scanline with each row written, so the loop needs no counter of its
  // own.
  while (info.next_scanline < info.image_height) {
    // The library's row type is not const although it only reads here. The offset is computed in
    // size_t so that a large picture does not overflow int.
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
        rows.data() + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * components));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Only after jpeg_finish_compress has flushed the last data do the buffer and size describe the
  // whole picture.
  bytes.assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

}  // namespace

// Takes what follows the last dot: "scan.JPG" gives "jpg", and a name without a dot gives an empty
// string, which matches no decoder.
std::string CImageBuffer::ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return platform::MakeLower(name.substr(dot + 1));
}

void CImageBuffer::Clear() {
  width_ = 0;
  height_ = 0;
  pixels_.clear();
}

// The product is formed in long long, so it cannot overflow before it is compared. A refused size
// leaves the buffer as it was; an accepted one fills it with zero bytes, which is black. The width
// is set before GetStride is asked, because the row length follows from it.
bool CImageBuffer::Allocate(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<long long>(width) * height > kMaxPixels) {
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(GetStride()) * static_cast<size_t>(height), '\0');
  return true;
}

bool CImageBuffer::Load(const std::string& path) {
  Clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadBytes(bytes, ExtensionOf(path));
}

// Only the JPEG kinds report a file that cannot be opened; for other kinds the message stays empty
// and the result alone tells of the failure.
bool CImageBuffer::Load(const std::string& path, std::string& message, std::string& title) {
  Clear();
  message.clear();
  title.clear();
  const std::string kind = ExtensionOf(path);
  const bool jpeg = kind == "jpg" || kind == "jpe" || kind == "jif" || kind == "jpeg";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (jpeg) message = "JPEG :\nCan't open " + path + "\n";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadBytes(bytes, kind, message, title);
}

bool CImageBuffer::LoadBytes(std::string_view bytes, std::string_view extension, std::string& message,
                             std::string& title) {
  Clear();
  message.clear();
  title.clear();
  const std::string kind = platform::MakeLower(extension);
  const bool jpeg = kind == "jpg" || kind == "jpe" || kind == "jif" || kind == "jpeg";
  if (!jpeg) return LoadBytes(bytes, kind);
  std::string failure;
  if (DecodeJpeg(bytes, &failure)) return true;
  Clear();
  // This word is DecodeJpeg's marker for a size that Allocate refused, not a text of the codec.
  // Any other non-empty text is the codec's own and gets the fatal error title.
  if (failure == "memory") {
    message = "JpegFile :\nOut of memory";
  } else if (!failure.empty()) {
    message = failure;
    title = "JPEG Fatal Error";
  }
  return false;
}

void CImageBuffer::ShowFailure(const std::string& message, const std::string& title) {
  if (message.empty()) return;
  // The icon depends on exact texts, so these strings must match those set in LoadBytes and
  // WriteJpeg. A file that cannot be opened is shown without the error icon.
  const bool error = title == "JPEG Fatal Error" || message == "JpegFile :\nOut of memory";
  platform::ShowMessage(QString::fromStdString(message), QString::fromStdString(title),
                        platform::MB_OK | (error ? platform::MB_ICONERROR : 0));
}

bool CImageBuffer::WriteJpeg(const std::string& path, bool colour, std::string& message, std::string& title) const {
  message.clear();
  title.clear();
  if (!HasPixels()) return false;
  // The rows from the top in red, green, blue (or grey), made apart from the pixels.
  std::string rows;
  const int components = colour ? 3 : 1;
  // The converted copy can be large, so running out of memory here becomes a message instead of an
  // exception.
  try {
    rows.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(components));
  } catch (const std::bad_alloc&) {
    message = "Memory error";
    return false;
  }
  for (int y = 0; y < height_; ++y) {
    // Turns the rows over, since JPEG wants the top row first: with a height of 10, output row 0
    // is read from stored row 9.
    const char* source = pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(GetStride());
    char* target = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * components;
    for (int x = 0; x < width_; ++x) {
      const auto blue = static_cast<unsigned char>(source[x * 3]);
      const auto green = static_cast<unsigned char>(source[x * 3 + 1]);
      const auto red = static_cast<unsigned char>(source[x * 3 + 2]);
      if (colour) {
        target[x * 3] = static_cast<char>(red);
        target[x * 3 + 1] = static_cast<char>(green);
        target[x * 3 + 2] = static_cast<char>(blue);
      } else {
        // The weights add up to 1 and the 0.5 rounds to the nearest value. Pure red gives 76.245 +
        // 0.5, stored as 76; white gives 255.5, stored as 255, so the byte never overflows.
        target[x] = static_cast<char>(static_cast<unsigned char>(0.299 * red + 0.587 * green + 0.114 * blue + 0.5));
      }
    }
  }
  // The picture is encoded fully in memory before the path is touched, so an encoder error leaves
  // a file already there as it is.
  std::string bytes;
  if (!EncodeJpegRows(rows, width_, height_, components, bytes, message)) {
    title = "JPEG Fatal Error";
    return false;
  }
  std::string why;
  if (!platform::SaveFileAtomically(path, bytes, &why)) {
    message = "JpegFile :\nCan't open " + path + "\n";
    return false;
  }
  return true;
}

bool CImageBuffer::LoadBytes(std::string_view bytes, std::string_view extension) {
  Clear();
  const std::string kind = platform::MakeLower(extension);
  bool ok = false;
  if (kind == "jpg" || kind == "jpe" || kind == "jif" || kind == "jpeg") ok = DecodeJpeg(bytes);
  if (kind == "bmp") ok = DecodeBmp(bytes);
  // A decoder may fail after allocating and filling some rows, so the partial picture is dropped
  // here.
  if (!ok) Clear();
  return ok;
}

bool CImageBuffer::DecodeJpeg(std::string_view bytes, std::string* message) {
  // Leaves the message unset, so empty data fails without a text to show.
  if (bytes.empty()) return false;
  jpeg_decompress_struct info;
  JpegError error;
  std::string row;  // made before the jump point, so that a jump back skips no destructor
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.output_message = OnJpegMessage;
  // Any library error from here on arrives at this point, even in the middle of the rows. The
  // pixels may then be half filled; both LoadBytes variants clear them.
  if (setjmp(error.jump) != 0) {
    if (message != nullptr) *message = JpegMessage(reinterpret_cast<j_common_ptr>(&info));
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to stand between reading the header, which sets a default colour space, and starting the
  // decoder, which acts on it.
  info.out_color_space = JCS_RGB;
  // Checked before jpeg_start_decompress, so that no working memory is set up for a picture that
  // would be refused anyway.
  if (static_cast<long long>(info.image_width) > kMaxSide || static_cast<long long>(info.image_height) > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!Allocate(static_cast<int>(info.output_width), static_cast<int>(info.output_height))) {
    // Covers a size that passed the side check but exceeds Allocate's pixel limit. LoadBytes
    // recognises this exact word.
    if (message != nullptr) *message = "memory";
    jpeg_destroy_decompress(&info);
    return false;
  }
  row.assign(static_cast<size_t>(info.output_width) * 3, '\0');
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row.data())};
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    // Stopping early does not count as success: jpeg_finish_decompress raises an error when rows
    // are left, which leads back to the jump point.
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    char* target = pixels_.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(GetStride());
    for (int x = 0; x < width_; ++x) {
      // Swaps red and blue, as the decoder gives red first and the buffer keeps blue first.
      target[x * 3] = row[static_cast<size_t>(x) * 3 + 2];
      target[x * 3 + 1] = row[static_cast<size_t>(x) * 3 + 1];
      target[x * 3 + 2] = row[static_cast<size_t>(x) * 3];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

namespace {

bool IsBmpDepth(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The palette index of pixel x of a row packed at 1, 4 or 8 bits, from the most significant bit of each byte.
unsigned PackedIndex(std::string_view row, int x, uint16_t bits) {
  const size_t bit = static_cast<size_t>(x) * bits;
  const unsigned byte = static_cast<unsigned char>(row[bit / 8]);
  // For 4 bits and x = 3 the pixel starts at bit 12, so it lies in byte 1 with shift 8 - 4 - 4 =
  // 0, the low half. For 1 bit and x = 10 it is byte 1 with shift 5.
  const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
  return (byte >> shift) & ((1u << bits) - 1);
}

}  // namespace

bool CImageBuffer::DecodeBmp(std::string_view bytes) {
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed-position reads
  // below stay inside the data.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = Read32(bytes, 10);
  const uint32_t headerSize = Read32(bytes, 14);
  if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > bytes.size()) return false;
  const int32_t width = static_cast<int32_t>(Read32(bytes, 18));
  const int32_t rawHeight = static_cast<int32_t>(Read32(bytes, 22));
  const uint16_t bits = Read16(bytes, 28);
  const uint32_t compression = Read32(bytes, 30);
  // Only uncompressed pixels are handled. INT32_MIN is refused because it has no positive
  // counterpart and negating it would overflow.
  if (compression != 0 || !IsBmpDepth(bits) || rawHeight == INT32_MIN) return false;
  // A negative height marks a file whose rows begin at the top.
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  if (!Allocate(width, height)) return false;
  // File rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
  // = 3 words, so 12 bytes.
  const size_t sourceStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap around. Allocate has already
  // refused widths and heights of zero or less.
  if (offset > bytes.size() || sourceStride * static_cast<size_t>(height) > bytes.size() - offset) return false;
  const size_t paletteAt = 14 + headerSize;
  const bool paletted = bits <= 8;
  uint32_t colours = Read32(bytes, 46);
  if (paletted) {
    // A count of 0 stands for the full palette of the depth, and a larger count is cut to it: at 4
    // bits both give 16.
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    // The palette has to end before the pixel data begins, which also keeps its reads inside the
    // bytes.
    if (paletteAt + static_cast<size_t>(colours) * 4 > offset) return false;
  }
  for (int y = 0; y < height; ++y) {
    // The buffer keeps the bottom row first, like an ordinary BMP, so only top-down files are
    // turned over.
    const size_t sourceRow = offset + sourceStride * static_cast<size_t>(topDown ? height - 1 - y : y);
    const std::string_view row = bytes.substr(sourceRow, sourceStride);
    char* target = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(GetStride());
    for (int x = 0; x < width; ++x) {
      if (paletted) {
        const unsigned index = PackedIndex(row, x, bits);
        // A palette may be shorter than the depth allows: with 10 colours at 4 bits, index 12
        // fails the load instead of reading beyond the palette.
        if (index >= colours) return false;
        // Palette entries are 4 bytes, blue, green, red and one unused, so the first three already
        // have the buffer's order.
        std::memcpy(target + x * 3, bytes.data() + paletteAt + index * 4, 3);
      } else if (bits == 16) {
        // 5 bits each of red, green and blue, each widened by 3 bits.
        const unsigned word = static_cast<unsigned char>(row[static_cast<size_t>(x) * 2]) |
                              static_cast<unsigned char>(row[static_cast<size_t>(x) * 2 + 1]) << 8;
        // Blue sits in the lowest five bits. The largest value 31 becomes 248, not 255, and the
        // top bit of the word is ignored.
        target[x * 3] = static_cast<char>((word & 0x1F) << 3);
        target[x * 3 + 1] = static_cast<char>(((word >> 5) & 0x1F) << 3);
        target[x * 3 + 2] = static_cast<char>(((word >> 10) & 0x1F) << 3);
      } else {
        // The step is 3 or 4 bytes a pixel; at 32 bits the fourth byte is skipped.
        std::memcpy(target + x * 3, row.data() + static_cast<size_t>(x) * (bits / 8), 3);
      }
    }
  }
  return true;
}

}  // namespace structured
