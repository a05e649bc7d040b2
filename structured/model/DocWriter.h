#pragma once
// The output writer that every node's Write is handed. A writer knows its output type code, owns its output
// (a file or a byte buffer), writes that type's header and trailer around the document, and takes the nodes'
// texts in order through WriteText (raw bytes, such as the base64 data of pictures, through WriteRaw).
//
// Output type codes (what each node's Write distinguishes):
//   0, 1, 2, 18, 19  the native tagged forms (1, 18, 19 without revisions; 2 without character format)
//   3                marked plain text
//   4, 16            outline XML (4 in UTF-8)
//   5, 12            plain text
//   7                HTML
//   14               outline text
//   17               CDR XML
//
// A file is written to a temporary file beside the target and renamed over it when the writer closes without
// error; a failed write leaves the old file as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class AtomicFile;
}

namespace structured {

class CByteBuffer;

enum OutputType : int {
  OUTPUT_NATIVE = 0,
  OUTPUT_TEMPLET = 1,
  OUTPUT_KEYWORD = 2,
  OUTPUT_MARKUP = 3,
  OUTPUT_UTF8_XML = 4,
  OUTPUT_BODY_TEXT = 5,
  OUTPUT_HTML = 7,
  OUTPUT_PLAIN_TEXT = 12,
  OUTPUT_XML_CRLF = 14,
  OUTPUT_XML = 16,
  OUTPUT_CDR = 17,
  OUTPUT_HEADER_TEMPLET = 18,
  OUTPUT_FOOTER_TEMPLET = 19,
};

// True for the native tagged forms 0, 1, 2, 18 and 19.
constexpr bool IsNativeOutput(int type) {
  return type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET || type == OUTPUT_KEYWORD || type == OUTPUT_HEADER_TEMPLET ||
         type == OUTPUT_FOOTER_TEMPLET;
}

class CDocWriter {
 public:
  explicit CDocWriter(int type, bool utf8 = false);
  virtual ~CDocWriter();
  CDocWriter(const CDocWriter&) = delete;
  CDocWriter& operator=(const CDocWriter&) = delete;

  // Sets the sink, writes the content into it and appends one zero byte; the buffer output is never converted
  // to UTF-8. Returns what WriteContent returned.
  virtual int WriteToBuffer(CByteBuffer& buffer);
  virtual void WriteRaw(const void* bytes, int count);
  // Appends a text (converted to UTF-8 for a file when the writer says so). Nothing after the first failure.
  virtual void WriteText(const char* text);
  // Removes the last byte of the sink and returns it (0 when there is none).
  virtual char RemoveLastByte();
  virtual std::string GetPath() const;
  // The type's header, the document and the trailer.
  virtual int WriteContent() = 0;
  // Opens the output file (append: after the file's present content). True when it is open.
  virtual bool Open(const std::string& path, bool append);
  virtual bool PutString(const char* text);
  virtual int WriteBytes(const void* bytes, int count);
  // Finishes the file: it replaces the target unless a write failed. True when the file was stored.
  virtual bool Close();
  // Drops the file being written; the target keeps its old content.
  virtual void Abort();

  // Open, (CR LF first when appending), WriteContent, then Close or Abort. -1 when the file cannot be opened or
  // a write failed (the old file is then left as it was); else what WriteContent returned.
  int Save(const std::string& path, bool append);
  // The same, but what would go to the file is kept in `bytes`; appending starts from the bytes as given (not
  // from the file). No file is touched: the caller stores the bytes, once, after changing them (packing).
  int SaveToBytes(const std::string& path, bool append, std::string& bytes);

  void WriteText(const std::string& text) { WriteText(text.c_str()); }
  void WriteText(std::string_view text);

  // A text to build and hand back through WriteText, emptied; its room is kept from one piece to the next.
  std::string& TakePiece() {
    piece_.clear();
    return piece_;
  }

  int GetType() const { return type_; }
  bool HasError() const { return error_; }
  bool IsUtf8() const { return utf8_; }
  CByteBuffer* GetSink() const { return sink_; }
  void SetSink(CByteBuffer* sink) { sink_ = sink; }
  uint16_t GetValue() const { return value_; }
  void SetValue(uint16_t value) { value_ = value; }
  // For an HTML writer: pictures go into the page as data (value 1) or as files beside it.
  bool EmbedsPictures() const { return value_ == 1; }

 protected:
  void SetError() { error_ = true; }

 private:
  void Emit(std::string_view bytes);

  bool error_ = false;
  std::string path_;
  std::unique_ptr<platform::AtomicFile> file_;
  std::string* capture_ = nullptr;  // SaveToBytes: the file's bytes go here instead
  CByteBuffer* sink_ = nullptr;
  int type_;
  bool utf8_;
  uint16_t value_ = 0;
  std::string piece_;
};

}  // namespace structured
