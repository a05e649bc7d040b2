#include "platform/text/TextFile.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// Enough of the file to tell the zero bytes' side.
constexpr size_t kSampleBytes = 64 * 1024;

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Stateless: a character cut off at the end is an error, read as U+FFFD.
QString Decode(QStringDecoder::Encoding encoding, std::string_view bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool IsValidUtf8(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  (void)QString(decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
  return !decoder.hasError();
}

std::string WithoutZeros(std::string text) {
  std::erase(text, '\0');
  return text;
}

}  // namespace

TextFileEncoding DetectTextFileEncoding(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Mark)) return TextFileEncoding::kUtf8Marked;
  if (StartsWith(bytes, kUtf16LeMark)) return TextFileEncoding::kUtf16LeMarked;
  if (StartsWith(bytes, kUtf16BeMark)) return TextFileEncoding::kUtf16BeMarked;
  // Pairs with a zero byte on one side only. A character such as U+4E00 puts its zero on the other side, so
  // the side with more decides; a file with zeros on both sides alike is no UTF-16 text.
  size_t lowFirst = 0;  // x 00: LE
  size_t highFirst = 0;  // 00 x: BE
  const size_t sample = std::min(bytes.size(), kSampleBytes) & ~size_t{1};
  for (size_t i = 0; i < sample; i += 2) {
    const bool firstZero = bytes[i] == '\0';
    const bool secondZero = bytes[i + 1] == '\0';
    if (secondZero && !firstZero) ++lowFirst;
    if (firstZero && !secondZero) ++highFirst;
  }
  if (lowFirst > highFirst) return TextFileEncoding::kUtf16Le;
  if (highFirst > lowFirst) return TextFileEncoding::kUtf16Be;
  if (bytes.find('\0') == std::string_view::npos && IsValidUtf8(bytes)) return TextFileEncoding::kUtf8;
  return TextFileEncoding::kGb18030;
}

std::string TextFileToUtf8(std::string_view bytes) {
  switch (DetectTextFileEncoding(bytes)) {
    case TextFileEncoding::kUtf8Marked: bytes.remove_prefix(kUtf8Mark.size()); [[fallthrough]];
    case TextFileEncoding::kUtf8: return WithoutZeros(Decode(QStringDecoder::Utf8, bytes).toStdString());
    case TextFileEncoding::kUtf16LeMarked: bytes.remove_prefix(kUtf16LeMark.size()); [[fallthrough]];
    case TextFileEncoding::kUtf16Le: return WithoutZeros(Decode(QStringDecoder::Utf16LE, bytes).toStdString());
    case TextFileEncoding::kUtf16BeMarked: bytes.remove_prefix(kUtf16BeMark.size()); [[fallthrough]];
    case TextFileEncoding::kUtf16Be: return WithoutZeros(Decode(QStringDecoder::Utf16BE, bytes).toStdString());
    case TextFileEncoding::kGb18030: break;
  }
  return WithoutZeros(Gb18030ToUtf8(bytes));
}

}  // namespace platform
