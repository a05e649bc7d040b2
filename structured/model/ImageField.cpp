/*
 * Implements a picture that takes one character position in its line, from loading and measuring
 * to painting, writing, undo and editing. Bytes come in through LoadImageBytes, which decodes them
 * into pixels for DrawContent and, on request, stores them as base64 in data_ for Write and the
 * undo records. The way back runs through GetDecodedData, which needs fileSize to match the stored
 * text, while fileName supplies the extension that picks the decoder. The decoded size
 * (imageWidth, imageHeight) is kept apart from the display size (width_, height_), which Measure
 * fits to the page once, while fitPending holds. Activate sends the picture out through a
 * temporary file and FinishEdit reads it back as an undoable change.
 */
#include "structured/model/ImageField.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"
#include "structured/model/BodyHost.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/ImageBuffer.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// One flag shared by every picture; returning a reference lets the static setter and getter work
// on the same variable.
bool& UseEditorProgram() {
  static bool on = false;
  return on;
}

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr int kHandle = 6;

// `ok` tells only whether the file could be opened, so an empty file gives an empty string with
// `ok` true.
std::string ReadWholeFile(const std::string& path, bool& ok) {
  std::ifstream file(path, std::ios::binary);
  ok = static_cast<bool>(file);
  if (!ok) return {};
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The pixels as an image with its rows top-down; inverted when asked.
QImage ToImage(const std::string& pixels, int width, int height, bool inverted) {
  // Rows are padded, so they must be stepped by stride and not by width * 3: a width of 5 has 15
  // colour bytes but a stride of (120 + 31) / 32 * 4 = 16. The width and height passed in must be
  // those the pixels were decoded with, since they alone decide how far the reads go.
  const int stride = CImageBuffer::StrideOf(width);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Turns the bottom-up rows over: with a height of 3, image row 0 reads stored row 2 and image
    // row 2 reads stored row 0.
    const auto* row = reinterpret_cast<const unsigned char*>(pixels.data()) +
                      static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      int blue = row[x * 3], green = row[x * 3 + 1], red = row[x * 3 + 2];
      if (inverted) {
        blue = 255 - blue;
        green = 255 - green;
        red = 255 - red;
      }
      target[x] = qRgb(red, green, blue);
    }
  }
  return image;
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  // A name made of dots alone has no other character to find, so the erase runs to the end and
  // leaves it empty: "a/.." gives "", while "a/..x.bmp" gives "x.bmp".
  base.erase(0, base.find_first_not_of('.'));
  // An embedded zero byte would end the name early in a C-string file call, so such a name is
  // refused whole.
  if (base.find('\0') != std::string::npos) return {};
  return base;
}

CImageField::CImageField() : CSimpleField(FET_IMAGE) {}
CImageField::~CImageField() = default;

void CImageField::SetUseEditorProgram(bool on) { UseEditorProgram() = on; }
bool CImageField::GetUseEditorProgram() { return UseEditorProgram(); }

// Creates the buffer on first use. Until then data_ is null, which is why the methods that only
// read the data test the pointer first.
CByteBuffer& CImageField::GetDataBuffer() {
  if (!data_) data_ = std::make_unique<CByteBuffer>();
  return *data_;
}

// Keeps the case of the name, unlike CImageBuffer::ExtensionOf: "Scan.JPG" gives "JPG" here, and
// that is what the tags carry.
std::string CImageField::GetExtension() const {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

// Passes fileSize to the decoder as its limit, with a negative value taken as 0, so fileSize has
// to be set before this is called.
std::string CImageField::GetDecodedData() const {
  std::string bytes;
  if (data_ && data_->GetLength() > 0) {
    platform::Base64DecodeStrict(data_->View(), bytes, static_cast<size_t>(std::max(fileSize, 0)));
  }
  return bytes;
}

// ---------------------------------------------------------------------------------------------------------
// Loading and saving

bool CImageField::LoadImageBytes(const std::string& bytes, const std::string& name, bool keepData) {
  return LoadImageBytes(bytes, name, keepData, false);
}

// The old pixels go first, so a picture that fails to decode leaves none, while imageWidth and
// imageHeight keep their earlier values. With keepData the name, size and data are replaced even
// after a failure, so the record still carries the file's bytes. The display size and fitPending
// are left alone.
bool CImageField::LoadImageBytes(const std::string& bytes, const std::string& name, bool keepData, bool report) {
  pixels.clear();
  CImageBuffer buffer;
  std::string message, title;
  const bool ok = buffer.LoadBytes(bytes, CImageBuffer::ExtensionOf(name), message, title);
  if (report) CImageBuffer::ShowFailure(message, title);
  if (ok) {
    imageWidth = buffer.GetWidth();
    imageHeight = buffer.GetHeight();
    pixels = buffer.GetPixels();
  }
  if (keepData) {
    fileName = SafeFileName(name);
    fileSize = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
    CByteBuffer& data = GetDataBuffer();
    data.Empty();
    data.Append(platform::Base64Encode(bytes));
  }
  return ok;
}

// A file that cannot be read clears the pixels but leaves the name, size and stored data as they
// were; a file that is read but not decoded does replace them under keepData.
bool CImageField::LoadImage(const std::string& path, bool keepData) {
  bool read = false;
  const std::string bytes = ReadWholeFile(path, read);
  if (!read) {
    pixels.clear();
    // A picture file that cannot be read is reported the way the decoder reports it.
    CImageBuffer none;
    std::string message, title;
    if (!none.Load(path, message, title)) CImageBuffer::ShowFailure(message, title);
    return false;
  }
  // The path is a file-system path (UTF-8); the record keeps the file's name in the code page.
  return LoadImageBytes(bytes, platform::Utf8ToCp936(path), keepData, true);
}

bool CImageField::SaveDataToFile(const std::string& path) const {
  const std::string bytes = GetDecodedData();
  if (bytes.empty()) return false;
  return platform::SaveFileAtomically(path, bytes, nullptr);
}

// Needs data_, fileSize and fileName in place already. With no data, or data the decoder refuses,
// the pixels stay empty and the image size is unchanged.
void CImageField::RebuildPixelsFromData() {
  pixels.clear();
  const std::string bytes = GetDecodedData();
  if (bytes.empty()) return;
  CImageBuffer buffer;
  if (!buffer.LoadBytes(bytes, CImageBuffer::ExtensionOf(fileName))) return;
  imageWidth = buffer.GetWidth();
  imageHeight = buffer.GetHeight();
  pixels = buffer.GetPixels();
}

bool CImageField::ReplaceData(const std::string& data) {
  CByteBuffer& buffer = GetDataBuffer();
  buffer.Empty();
  buffer.Append(data);
  std::string bytes;
  // This first decoding has no size limit and serves only to learn the new fileSize. It must come
  // before RebuildPixelsFromData, which decodes again with fileSize as the limit and would
  // otherwise use the old picture's size.
  platform::Base64DecodeStrict(data, bytes);
  fileSize = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  RebuildPixelsFromData();
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Measuring and painting

void CImageField::Measure(CDC* dc) {
  // Fits a new picture once and then clears fitPending, so later measuring keeps a size the user
  // or the record has set.
  if (!pixels.empty() && fitPending) {
    width_ = imageWidth;
    height_ = imageHeight;
    const CDocBody* body = GetDocBody();
    int availableWidth = body != nullptr ? body->GetContentWidthPx() : 0;
    const int availableHeight = body != nullptr ? body->GetContentHeightPx() : 0;
    if (line_ != nullptr && line_->GetParent() != nullptr && line_->GetParent()->GetNodeType() == NODE_CELL) {
      availableWidth = line_->GetParent()->GetWidth();
    }
    if (availableWidth > 0 && availableHeight > 0 && imageWidth > 0 && imageHeight > 0) {
      if (imageWidth > availableWidth) {
        // For a picture of 1200 x 800 and 600 of available width, the width becomes 600 * 5 / 6 =
        // 500 and the height 800 * 500 / 1200 = 333.
        width_ = availableWidth * 5 / 6;
        height_ = static_cast<int>(static_cast<long long>(imageHeight) * width_ / imageWidth);
      } else if (imageHeight > availableHeight) {
        // For a picture of 400 x 1000 and 800 of available height, the height becomes 800 and the
        // width 400 * 800 / 1000 = 320.
        height_ = availableHeight;
        width_ = static_cast<int>(static_cast<long long>(imageWidth) * availableHeight / imageHeight);
      }
    }
    fitPending = false;
    return;
  }
  // Without pixels the box takes the size of one letter. fitPending stays set, so pixels that
  // arrive later are still fitted.
  if (pixels.empty() && fitPending && dc != nullptr) {
    const platform::Size size = TextExtent(dc, "A", false, false);
    width_ = size.cx;
    height_ = size.cy;
  }
}

// The only positions are 0 and 1, and a negative `to` means the end: (0, -1) gives the full width,
// (1, -1) gives 0.
int CImageField::GetRangeWidth(CDC*, int from, int to) {
  from = std::clamp(from, 0, 1);
  if (to < 0) to = 1;
  to = std::clamp(to, 0, 1);
  return to - from > 0 ? width_ : 0;
}

// A picture cannot be split, so any positive room takes it whole, without comparing width_ with
// `available`. With no room or no width, nothing is taken and `rest` hands back the room
// unchanged.
int CImageField::FitChars(CDC*, int from, int available, int& rest, bool, int) {
  if (width_ < 1 || available < 1) {
    rest = available;
    return from;
  }
  rest = 0;
  return 1;
}

void CImageField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int, int pitch, int, int) {
  if (dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  const CDocBody* body = GetDocBody();
  const int width = printing && body != nullptr ? body->ScaleX(width_) : width_;
  const int height = printing && body != nullptr ? body->ScaleY(height_) : height_;
  const platform::Rect box(x, rowTop + offset, x + width, rowTop + offset + height);
  if (pixels.empty()) {
    dc->Rectangle(box);
  } else if (!printing) {
    const bool selected = HasSelection();
    // Painted before the picture, which would otherwise be covered; the band fills the whole line
    // pitch, not just the box.
    if (selected) dc->FillSolidRect(platform::Rect(x, rowTop, box.right, rowTop + pitch), kBlack);
    const QImage image = ToImage(pixels, imageWidth, imageHeight, selected);
    dc->StretchDIBits(box.left, box.top, width, height, 0, 0, imageWidth, imageHeight, image);
    if (selected) {
      // Resize handles outside the box.
      const int xs[] = {box.left - kHandle, (box.left + box.right - kHandle) / 2, box.right};
      const int ys[] = {box.top - kHandle, (box.top + box.bottom - kHandle) / 2, box.bottom};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
          // The centre square would lie on the picture itself, so eight handles are drawn.
          if (i == 1 && j == 1) continue;
          dc->FillSolidRect(platform::Rect(xs[i], ys[j], xs[i] + kHandle, ys[j] + kHandle), kBlack);
        }
      }
    }
  } else if (IsPrinted()) {
    const QImage image = ToImage(pixels, imageWidth, imageHeight, false);
    dc->StretchDIBits(box.left, box.top, width, height, 0, 0, imageWidth, imageHeight, image);
  }
  // Moves on even when a picture excluded from printing was not painted, so its space stays blank
  // and what follows keeps its place.
  x = box.right;
  DrawRevisionMarks(dc, box);
}

// ---------------------------------------------------------------------------------------------------------
// Tags

std::string CImageField::TagAttributes(bool zeroWhenLinked, bool withRevisal) const {
  const int dataLength = data_ ? data_->GetLength() : 0;
  // Drops the leading character that AttrText puts before the attribute, because the callers
  // supply the space themselves.
  std::string text = AttrText("mime-type", "image/" + GetExtension()).substr(1);
  text += " base64=\"yes\"" + AttrText("file", fileName);
  text += " base64-size=\"" + std::to_string(zeroWhenLinked && !embedded ? 0 : dataLength) + "\"";
  if (withRevisal) text += GetRevisalText();
  char sizes[160];
  // The fixed text is 61 characters and five ints take at most 11 each, 116 in all, so 160 bytes
  // are enough.
  std::snprintf(sizes, sizeof sizes, " height=\"%d\" width=\"%d\" show-height=\"%d\" show-width=\"%d\" file-size=\"%d\"",
                imageHeight, imageWidth, height_, width_, fileSize);
  text += sizes;
  if (!embedded) text += " file-url-only=\"true\"";
  return text;
}

std::string CImageField::GetPropsText() const { return " " + TagAttributes(false) + ">"; }

void CImageField::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  // The native form is the tag followed by the raw base64, whose length the tag gives as
  // base64-size. For a linked picture that length is 0 and no data follows, so the two conditions
  // on `embedded` must stay in step.
  if (IsNativeOutput(type)) {
    writer.WriteText("<image " + TagAttributes(true) + "/>\n");
    if (embedded && data_ && data_->GetLength() > 0) {
      writer.WriteRaw(data_->GetAt(0), data_->GetLength());
      writer.WriteText("\n");
    }
    return;
  }
  if (type != OUTPUT_HTML) return;
  char sizes[96];
  if (writer.EmbedsPictures()) {
    std::snprintf(sizes, sizeof sizes, "\" width=\"%d\" height=\"%d\">", width_, height_);
    writer.WriteText("<img src=\"data:image/" + EscapeText(GetExtension()) + ";base64,");
    if (data_ && data_->GetLength() > 0) writer.WriteRaw(data_->GetAt(0), data_->GetLength());
    writer.WriteText(sizes);
    return;
  }
  const std::string name = SafeFileName(fileName);
  const std::string output = writer.GetPath();
  const size_t slash = output.find_last_of("/\\");
  // The picture goes beside the page: "out/page.html" with "scan.jpg" writes "out/scan.jpg", and
  // the tag refers to it by bare name.
  if (!name.empty() && slash != std::string::npos) SaveDataToFile(output.substr(0, slash + 1) + name);
  std::snprintf(sizes, sizeof sizes, "\" width=\"%d\" height=\"%d\"/>", width_, height_);
  writer.WriteText("<img src=\"" + EscapeText(name) + sizes);
}

void CImageField::WriteSelected(CByteBuffer& buffer, int mode) {
  if (mode != 1 || !HasSelection()) return;
  // The data follows here even for a linked picture, so the tag is asked for the real length and
  // not 0.
  buffer.AppendString("<image " + TagAttributes(false, false) + "/>\n");
  if (data_ && data_->GetLength() > 0) {
    buffer.Append(data_->GetAt(0), data_->GetLength());
    buffer.AppendString("\n");
  }
}

void CImageField::ReadAttrs(const StringMap& attrs) {
  CFieldElement::ReadAttrs(attrs);
  auto bounded = [&](const char* key, int& value, int limit) {
    if (MapHas(attrs, key)) value = std::clamp(ParseInt(MapValue(attrs, key)), 0, limit);
  };
  // The name must be read before file-url-only is handled, since the linked file is looked up by
  // it.
  if (MapHas(attrs, "file")) fileName = SafeFileName(MapValue(attrs, "file"));
  bounded("height", imageHeight, kMaxSize);
  bounded("width", imageWidth, kMaxSize);
  bounded("file-size", fileSize, 0x7FFFFFFF);
  if (MapHas(attrs, "show-height")) {
    // A stored display height marks the size as settled; without clearing fitPending, Measure
    // would replace it by a fresh fit.
    height_ = std::clamp(ParseInt(MapValue(attrs, "show-height")), 0, kMaxSize);
    fitPending = false;
  }
  if (MapHas(attrs, "show-width")) width_ = std::clamp(ParseInt(MapValue(attrs, "show-width")), 0, kMaxSize);
  if (MapHas(attrs, "file-url-only")) {
    embedded = false;
    // A linked picture is looked for by its bare name in the data folder only.
    if (!fileName.empty()) LoadImage(platform::JoinPath(platform::DataFolder(), fileName), true);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Undo and copies

void CImageField::RecordDataUndo(bool remove) {
  CDocBody* body = GetDocBody();
  if (body == nullptr || !data_ || data_->GetLength() == 0) return;
  auto* action = new CUndoSpanAction(remove ? CE_ACTION_DeleteSpan : CE_ACTION_InsertSpan);
  action->SetText(data_->View());
  action->SetStepStart(body->TakeUndoStepStart(true));
  CCursorPos pos = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
  pos.charpos = 0;
  pos.symtaxpos = data_->GetLength();
  action->SetPrevPos(pos);
  pos.symtaxpos = 0;
  action->SetCurPos(pos);
  body->AddUndoAction(action);
}

// Undo runs through records backwards, so the order differs: after a removal the element returns
// before its data, and after an insertion the data goes before the element.
void CImageField::RecordUndo(bool remove, bool skipChildren) {
  if (remove) {
    RecordDataUndo(true);
    CFieldElement::RecordUndo(true, skipChildren);
  } else {
    CFieldElement::RecordUndo(false, skipChildren);
    RecordDataUndo(false);
  }
}

bool CImageField::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CImageField();
  CopyCommonTo(*copy);
  // Reading the attributes afterwards restores the display size, which loading does not set, and
  // clears fitPending so the copy is not fitted again. file-url-only is left out of the list,
  // since it would load the linked file from disk; `embedded` is copied directly instead.
  copy->LoadImageBytes(GetDecodedData(), fileName, true);
  StringMap attrs{{"file", fileName},
                  {"height", std::to_string(imageHeight)},
                  {"width", std::to_string(imageWidth)},
                  {"file-size", std::to_string(fileSize)},
                  {"show-height", std::to_string(height_)},
                  {"show-width", std::to_string(width_)}};
  copy->ReadAttrs(attrs);
  copy->SetLocatorFlag(locatorFlag_);
  copy->embedded = embedded;
  element = copy;
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Editing

void CImageField::FinishEdit(const std::string& path) {
  // The body is used without a test, so callers must have checked it, as Activate does.
  CDocBody* body = GetDocBody();
  // The edit is an undo step of its own in the section being edited, the header and footer as the content.
  if (CSectionObj* section = body->GetActiveSection()) section->SetUndoStepStart(1);
  // Must run before LoadImage replaces data_, as it records the old picture; the second call
  // records the new one.
  RecordDataUndo(true);
  LoadImage(path, true);
  RecordDataUndo(false);
  // The temporary folder can be removed by rmdir only once it is empty.
  std::remove(path.c_str());
}

void CImageField::Activate(int, int, int) {
  CDocBody* body = GetDocBody();
  CEditWndBase* window = body != nullptr ? body->GetWindow() : nullptr;
  if (body == nullptr) return;
  const std::string folder = platform::MakeTempSubfolder("img");
  // The fallback needs an extension, because reading the file back chooses the decoder by it.
  const std::string name = SafeFileName(fileName).empty() ? std::string("picture.bmp") : SafeFileName(fileName);
  if (folder.empty()) return;
  const std::string path = platform::JoinPath(folder, name);
  if (UseEditorProgram()) {
    SaveDataToFile(path);
    CBodyHost* host = body->GetHost();
    if ((host == nullptr || !host->RunImageEditor(path)) && window != nullptr) {
      window->ShowMessage("\xB5\xF7\xD3\xC3\xBB\xAD\xB1\xCA\xB3\xCC\xD0\xF2\xB3\xF6\xB4\xED!");  // 调用画笔程序出错!
    }
    FinishEdit(path);
  } else {
    if (window == nullptr) return;
    CImageEditData data;
    // Points at the field's own pixels, not at a copy.
    data.pixels = &pixels;
    data.width = imageWidth;
    data.height = imageHeight;
    data.showWidth = width_;
    data.showHeight = height_;
    data.path = path;
    // When the dialog returns false, the data, display size and undo records are left untouched.
    if (!window->EditImage(data)) {
      ::rmdir(folder.c_str());
      return;
    }
    const int showWidth = data.showWidth, showHeight = data.showHeight;
    // The dialog may rename the picture inside the folder it was given; a path elsewhere is not read.
    const bool inFolder = data.path.rfind(folder + "/", 0) == 0 && data.path.find("/..") == std::string::npos;
    FinishEdit(inFolder ? data.path : path);
    // LoadImage leaves width_ and height_ alone, so this still compares with the display size from
    // before the edit.
    if (showWidth != width_ || showHeight != height_) {
      // The new display size is part of the same undo step as the new picture.
      const std::string before = GetPropsText();
      width_ = showWidth;
      height_ = showHeight;
      RecordPropsChange(before, GetPropsText());
      body->RelayoutElement(this);
    }
  }
  ::rmdir(folder.c_str());
  body->UpdateView(1);
}

}  // namespace structured
