#include "structured/model/DocWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/text/Gb2312.h"
#include "platform/win/AtomicFile.h"
#include "structured/model/ByteBuffer.h"

namespace structured {

CDocWriter::CDocWriter(int type, bool utf8) : type_(type), utf8_(utf8) {}

CDocWriter::~CDocWriter() { Abort(); }

int CDocWriter::WriteToBuffer(CByteBuffer& buffer) {
  sink_ = &buffer;
  const int result = WriteContent();
  const char zero = 0;
  if (!buffer.Append(&zero, 1)) error_ = true;
  return result;
}

void CDocWriter::Emit(std::string_view bytes) {
  if (error_ || bytes.empty()) return;
  if (sink_ != nullptr) {
    if (!sink_->Append(bytes)) error_ = true;
    return;
  }
  if (WriteBytes(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) error_ = true;
}

void CDocWriter::WriteRaw(const void* bytes, int count) {
  if (error_ || bytes == nullptr || count <= 0) return;
  Emit(std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(count)));
}

void CDocWriter::WriteText(const char* text) {
  if (error_ || text == nullptr) return;
  WriteText(std::string_view(text));
}

namespace {

// The XML forms: outline XML (4, 14, 16), the structured XML export (15) and the CDR form (17).
bool IsXmlOutput(int type) { return type == 4 || type == 14 || type == 15 || type == 16 || type == 17; }

// The forms declared GB2312: the native tagged forms (0, 1, 2, 18, 19) and the outline and CDR XML (14, 16, 17).
bool IsGb2312Output(int type) {
  return type == 0 || type == 1 || type == 2 || type == 14 || type == 16 || type == 17 || type == 18 || type == 19;
}

bool IsXmlForbiddenControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// What a text needs before it is written: control characters taken out, characters outside GB2312 referenced.
struct TextNeeds {
  bool controls = false;
  bool outsideGb2312 = false;
};

// One pass over the text, eight bytes at a time while they are printable ASCII. Characters are taken as the
// code page splits them; a control byte counts wherever it stands, also after a lead byte.
TextNeeds ScanText(std::string_view text, bool gb2312) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kBlank = 0x2020202020202020ULL;
  TextNeeds needs;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      // Stops at a byte of 0x80 or more and at a byte below 0x20 (a control, or a tab or line end).
      if ((word & kHigh) != 0 || (((word | kHigh) - kBlank) & kHigh) != kHigh) break;
      i += 8;
    }
    if (i >= n) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (IsXmlForbiddenControl(static_cast<char>(byte))) needs.controls = true;
      ++i;
      continue;
    }
    const size_t length = platform::CharLengthAt(text, i);
    if (length == 2 && IsXmlForbiddenControl(text[i + 1])) needs.controls = true;
    if (gb2312 && !needs.outsideGb2312 && !platform::IsGb2312Character(text, i, length)) needs.outsideGb2312 = true;
    i += length;
  }
  return needs;
}

}  // namespace

void CDocWriter::WriteText(std::string_view text) {
  if (error_) return;
  const bool gb2312 = !utf8_ && IsGb2312Output(type_);
  TextNeeds needs = IsXmlOutput(type_) || IsGb2312Output(type_) ? ScanText(text, gb2312) : TextNeeds{};
  std::string kept;
  if (needs.controls) {
    // Control characters have no form in XML, not even as references: they are left out. (None of them can be
    // the second byte of a double-byte character.)
    kept.assign(text);
    std::erase_if(kept, IsXmlForbiddenControl);
    text = kept;
    // Taking a control out can join a lead byte to the byte after it: the rest is looked at again.
    needs.outsideGb2312 = gb2312 && !platform::IsGb2312Text(text);
  }
  std::string referenced;
  if (needs.outsideGb2312) {
    // Characters of the code page that GB2312 lacks go in as character references (the reader takes them back).
    referenced = platform::ReferenceCharactersOutsideGb2312(text);
    text = referenced;
  }
  if (sink_ != nullptr) {
    Emit(text);
  } else if (utf8_) {
    Emit(platform::Cp936ToUtf8(text));
  } else if (!PutString(std::string(text).c_str())) {
    error_ = true;
  }
}

char CDocWriter::RemoveLastByte() {
  if (sink_ == nullptr || sink_->GetLength() == 0) return 0;
  const char last = *sink_->GetAt(sink_->GetLength() - 1);
  sink_->Truncate(sink_->GetLength() - 1);
  return last;
}

std::string CDocWriter::GetPath() const { return path_; }

bool CDocWriter::Open(const std::string& path, bool append) {
  Abort();
  path_ = path;
  std::string old;
  if (capture_ != nullptr) {
    if (!append) capture_->clear();
    return true;
  }
  if (append) platform::ReadFileBytes(path, &old);  // a missing file appends to nothing
  file_ = std::make_unique<platform::AtomicFile>(path);
  if (!file_->Open()) {
    file_.reset();
    return false;
  }
  if (!old.empty() && !file_->Write(old)) {
    file_.reset();
    return false;
  }
  return true;
}

bool CDocWriter::PutString(const char* text) {
  if (text == nullptr) return true;
  const int length = static_cast<int>(std::strlen(text));
  return WriteBytes(text, length) == length;
}

int CDocWriter::WriteBytes(const void* bytes, int count) {
  if (bytes == nullptr || count <= 0) return 0;
  if (capture_ != nullptr) {
    capture_->append(static_cast<const char*>(bytes), static_cast<size_t>(count));
    return count;
  }
  if (!file_) return 0;
  return file_->Write(std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(count))) ? count : 0;
}

bool CDocWriter::Close() {
  if (capture_ != nullptr) return !error_;
  if (!file_) return true;
  bool stored = false;
  if (error_) {
    file_->Discard();
  } else {
    stored = file_->Commit();
    if (!stored) error_ = true;
  }
  file_.reset();
  return stored;
}

void CDocWriter::Abort() {
  if (!file_) return;
  file_->Discard();
  file_.reset();
}

int CDocWriter::Save(const std::string& path, bool append) {
  if (!Open(path, append)) return -1;
  if (append) WriteText("\r\n");
  const int result = WriteContent();
  if (result == 0) {
    if (!Close()) return -1;
  } else {
    Abort();
  }
  return error_ ? -1 : result;
}

int CDocWriter::SaveToBytes(const std::string& path, bool append, std::string& bytes) {
  capture_ = &bytes;
  const int result = Save(path, append);
  capture_ = nullptr;
  if (result != 0) bytes.clear();
  return result;
}

}  // namespace structured
