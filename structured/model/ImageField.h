#pragma once
// A picture inline in a line. The element keeps it twice: decoded as 24-bit pixels that it paints, and encoded
// as the bytes of the picture file in base64, which the native format stores. A new picture is scaled down to
// the page; the picture can be edited in the annotation dialog or in an image editor program, with undo.

#include <memory>
#include <string>

#include "structured/model/SimpleFields.h"

namespace structured {

class CByteBuffer;

class CImageField : public CSimpleField {
 public:
  // Pictures read from a record are bounded.
  static constexpr int kMaxSize = 16384;

  CImageField();
  ~CImageField() override;

  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void Measure(CDC* dc) override;
  void Activate(int charPos, int screenX, int screenY) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  int FitChars(CDC* dc, int from, int available, int& rest, bool punctuation, int limit) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  void RecordUndo(bool remove, bool skipChildren) override;
  bool Clone(CFieldElement*& element) const override;
  bool ReplaceData(const std::string& data) override;

  // Reads a picture file into the pixels; with keepData its bytes also become the data. False without pixels.
  bool LoadImage(const std::string& path, bool keepData);
  // The same from the bytes of a picture file named `fileName` (its extension chooses the decoder).
  bool LoadImageBytes(const std::string& bytes, const std::string& fileName, bool keepData);
  // The same; with `report` a picture the decoder refuses is reported to the user in a message box.
  bool LoadImageBytes(const std::string& bytes, const std::string& fileName, bool keepData, bool report);
  // Writes the decoded data (at most file-size bytes) to a file through a temporary file; false when nothing
  // was written.
  bool SaveDataToFile(const std::string& path) const;
  void RebuildPixelsFromData();
  CByteBuffer& GetDataBuffer();
  // A delete-span (remove) or insert-span record holding the whole data.
  void RecordDataUndo(bool remove);
  std::string GetFileName() const { return fileName; }
  std::string GetExtension() const;
  std::string GetDecodedData() const;
  bool HasPixels() const { return !pixels.empty(); }

  // The process-wide choice of editor: false the annotation dialog (the default), true the image editor program.
  static void SetUseEditorProgram(bool on);
  static bool GetUseEditorProgram();

  int imageWidth = 0;
  int imageHeight = 0;
  std::string pixels;
  std::string fileName;
  int fileSize = 0;
  bool fitPending = true;
  bool embedded = true;

 private:
  // The native tag's attributes (parts 1 to 5); base64-size is the data length, or 0 when asked for a
  // picture that is not embedded.
  // withRevisal false: without the revision marks (a copy, as copied text, carries none).
  std::string TagAttributes(bool zeroWhenLinked, bool withRevisal = true) const;
  void FinishEdit(const std::string& path);

  std::unique_ptr<CByteBuffer> data_;
};

// The name a file of a record may take on this machine: its part after the last "/" or "\", with no leading
// dots; empty when nothing is left.
std::string SafeFileName(const std::string& name);

}  // namespace structured
