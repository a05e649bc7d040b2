#include "platform/text/Cp936.h"

#include <cerrno>
#include <iconv.h>
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// The iconv descriptors of the threads that live, listed apart from the threads' own storage: what a thread
// opened stays reachable from this list while the thread runs (a leak check that does not look into
// thread-local storage finds it here), and each thread closes its own when it ends. Never destroyed, so a thread
// that ends after the program's static objects went still finds it.
struct OpenDescriptors {
  std::mutex mutex;
  std::vector<iconv_t> handles;
};

OpenDescriptors& Descriptors() {
  static OpenDescriptors* descriptors = new OpenDescriptors;
  return *descriptors;
}

// One iconv descriptor per direction and thread, opened on first use and closed when the thread ends.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert code page 936");
    OpenDescriptors& open = Descriptors();
    std::lock_guard<std::mutex> lock(open.mutex);
    open.handles.push_back(handle_);
  }
  ~Converter() {
    {
      OpenDescriptors& open = Descriptors();
      std::lock_guard<std::mutex> lock(open.mutex);
      std::erase(open.handles, handle_);
    }
    iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `input`. Where conversion stops, `replacement` is written and `skip` tells how many input bytes
  // the unconvertible piece takes.
  template <typename SkipFn>
  std::string Convert(std::string_view input, std::string_view replacement, SkipFn skip) {
    std::string output;
    output.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.data());
    size_t in_left = input.size();
    size_t out_used = 0;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0) {
      char* out = output.data() + out_used;
      size_t out_left = output.size() - out_used;
      size_t result = iconv(handle_, &in, &in_left, &out, &out_left);
      out_used = output.size() - out_left;
      if (result != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        output.resize(output.size() * 2);
        continue;
      }
      // EILSEQ (invalid or unconvertible) or EINVAL (incomplete at the end): replace one byte, go on.
      output.resize(out_used);
      output.append(replacement);
      output.resize(output.size() + in_left * 2 + 16);
      out_used += replacement.size();
      size_t skipped = std::min(in_left, skip(std::string_view(in, in_left)));
      in += skipped;
      in_left -= skipped;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    output.resize(out_used);
    return output;
  }

 private:
  iconv_t handle_;
};

size_t OneByte(std::string_view) { return 1; }

// The length of the UTF-8 sequence at the front of `text`, or 1 when it is malformed.
size_t Utf8SequenceLength(std::string_view text) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 1;
  return length;
}

Converter& ToUtf8() {
  thread_local Converter converter("UTF-8", "CP936");
  return converter;
}

Converter& FromGb18030() {
  thread_local Converter converter("UTF-8", "GB18030");
  return converter;
}

Converter& ToCp936() {
  thread_local Converter converter("CP936", "UTF-8");
  return converter;
}

}  // namespace

size_t Cp936ConvertersOpen() {
  OpenDescriptors& open = Descriptors();
  std::lock_guard<std::mutex> lock(open.mutex);
  return open.handles.size();
}

std::string Cp936ToUtf8(std::string_view cp936) {
  if (IsAscii(cp936)) return std::string(cp936);
  return ToUtf8().Convert(cp936, "\xEF\xBF\xBD", OneByte);
}

// Code page 936 has the euro sign at the single byte 0x80, where GB18030 has none: it becomes GB18030's own
// two-byte code for it. Characters are stepped over whole (a four-byte one has a digit as its second byte).
std::string WithGb18030Euro(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) length = text[i + 1] >= '0' && text[i + 1] <= '9' ? 4 : 2;
    length = std::min(length, text.size() - i);
    if (byte == 0x80) {
      out += "\xA2\xE3";
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string Gb18030ToUtf8(std::string_view gb18030) {
  if (IsAscii(gb18030)) return std::string(gb18030);
  if (gb18030.find('\x80') != std::string_view::npos) {
    return FromGb18030().Convert(WithGb18030Euro(gb18030), "\xEF\xBF\xBD", OneByte);
  }
  return FromGb18030().Convert(gb18030, "\xEF\xBF\xBD", OneByte);
}

std::string Utf8ToCp936(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToCp936().Convert(utf8, "?", Utf8SequenceLength);
}

QString Cp936ToQString(std::string_view cp936) { return QString::fromStdString(Cp936ToUtf8(cp936)); }

namespace {

// The plain character and script of a superscript or subscript digit or sign; script 0 for any other character.
std::pair<char16_t, int> PlainScripted(char16_t c) {
  switch (c) {
    case u'\u00B9': return {u'1', 1};
    case u'\u00B2': return {u'2', 1};
    case u'\u00B3': return {u'3', 1};
    case u'\u2070': return {u'0', 1};
    case u'\u207A': return {u'+', 1};
    case u'\u207B': return {u'-', 1};
    case u'\u207C': return {u'=', 1};
    case u'\u207D': return {u'(', 1};
    case u'\u207E': return {u')', 1};
    case u'\u207F': return {u'n', 1};
    case u'\u208A': return {u'+', 2};
    case u'\u208B': return {u'-', 2};
    case u'\u208C': return {u'=', 2};
    case u'\u208D': return {u'(', 2};
    case u'\u208E': return {u')', 2};
    default: break;
  }
  if (c >= u'\u2074' && c <= u'\u2079') return {static_cast<char16_t>(u'4' + (c - u'\u2074')), 1};
  if (c >= u'\u2080' && c <= u'\u2089') return {static_cast<char16_t>(u'0' + (c - u'\u2080')), 2};
  return {c, 0};
}

bool HeldByCp936(const QString& character) {
  return character == QLatin1String("?") || Cp936ToQString(QStringToCp936(character)) == character;
}

}  // namespace

std::vector<Cp936Piece> SplitForCp936(const QString& text, QString* unheld) {
  std::vector<Cp936Piece> pieces;
  QString run;
  int runScript = 0;
  auto flush = [&] {
    if (!run.isEmpty()) pieces.push_back({QStringToCp936(run), runScript});
    run.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond the basic plane comes as a pair of surrogates, taken together.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    QString character = text.mid(i, length);
    i += length - 1;
    int script = 0;
    if (length == 1) {
      const auto [plain, scripted] = PlainScripted(character[0].unicode());
      if (scripted != 0) {
        character = QString(QChar(plain));
        script = scripted;
      }
    }
    if (script == 0 && character[0].unicode() >= 0x80 && !HeldByCp936(character)) {
      if (unheld != nullptr && !unheld->contains(character)) *unheld += character;
      character = QStringLiteral("?");
    }
    if (script != runScript) {
      flush();
      runScript = script;
    }
    run += character;
  }
  flush();
  return pieces;
}

std::string JoinCp936Pieces(const std::vector<Cp936Piece>& pieces) {
  std::string joined;
  for (const Cp936Piece& piece : pieces) joined += piece.cp936;
  return joined;
}

std::string QStringToCp936(const QString& text) { return Utf8ToCp936(text.toStdString()); }

}  // namespace platform
