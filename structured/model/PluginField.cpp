/*
 * Implements an inline element whose size and painting come from a shared library opened at run
 * time. Loading passes the process-wide policy first, then finds the library in the configured
 * folder and asks it for a size in millimetres, which Measure turns into pixels. The attached file
 * is held twice: as base64 text, which is what gets written, cloned and recorded for undo, and as
 * decoded bytes, which are handed to the library when drawing. Decoding uses fileSize, so that
 * must be set before the data is decoded.
 */
#include "structured/model/PluginField.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/ImageField.h"
#include "structured/model/TagText.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Refuses by default: until SetPluginPolicy is called, both the flag and the empty folder stop
// LoadPlugin.
struct Policy {
  bool allowed = false;
  std::string folder;
};

Policy& GetPolicy() {
  static Policy policy;
  return policy;
}

// The exports of a plug-in library.
using SizeByTemplet = int (*)(float* width, float* height, const char* parameter);
using GetFloat = float (*)();
// A plug-in is C code that knows nothing of the device context's type: it gets the pointer untyped.
using DrawPluginFunction = int (*)(void* dc, int top, int left, int bottom, int right, int screenX, int screenY,
                                   int printerX, int printerY, const char* parameter, const unsigned char* data,
                                   int length, const char* file, int selected);
using DoubleClick = int (*)(int charPos, int screenX, int screenY);

// Both kinds of slash are refused, so a name cannot lead out of the plug-in folder. A NUL is
// refused because c_str() would end the path there and a different file would be opened.
bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Millimetres to pixels at 96 per inch, counted in whole tenths: 12.75 mm is cut to 127 tenths,
// and 127 * 96 / 254 = 48. The size comes from outside code, so a NaN or infinity gives 0 and the
// clamp keeps the cast to int in range.
int Millimetres(float value) {
  if (!std::isfinite(value)) return 0;
  const double tenths = std::trunc(std::clamp(static_cast<double>(value), -100000.0, 100000.0) * 10);
  return platform::MulDiv(static_cast<int>(tenths), 96, 254);
}

}  // namespace

void CPluginField::SetPluginPolicy(bool allowed, const std::string& folder) {
  GetPolicy().allowed = allowed;
  GetPolicy().folder = folder;
}
bool CPluginField::PluginsAllowed() { return GetPolicy().allowed; }
std::string CPluginField::PluginFolder() { return GetPolicy().folder; }

CPluginField::CPluginField() : CSimpleField(FET_PLUGIN) {}

// Each element closes only the handle it opened itself. dlopen counts its users, so other elements
// with the same library keep it loaded.
CPluginField::~CPluginField() {
  if (library_ != nullptr) dlclose(library_);
}

CByteBuffer& CPluginField::GetDataBuffer() {
  if (!data_) data_ = std::make_unique<CByteBuffer>();
  return *data_;
}

// Returns null without a library too, so callers need to test only the result.
void* CPluginField::Symbol(const char* name) const { return library_ != nullptr ? dlsym(library_, name) : nullptr; }

// The name and parameter are stored before any check, so an element whose library is refused still
// writes them back to the record. False does not always mean unloaded: a library that lacks the
// size exports stays open.
bool CPluginField::LoadPlugin(const std::string& name, const std::string& param) {
  pluginName = name;
  parameter = param;
  const Policy& policy = GetPolicy();
  if (!policy.allowed || policy.folder.empty() || !IsBareName(name)) return false;
  if (library_ == nullptr) {
    std::vector<std::string> candidates{name};
    // A Windows name also tries the usual shared-object names: "chart.dll" is looked for as
    // chart.dll, libchart.so and chart.so, in that order.
    if (name.size() > 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ".dll")) {
      const std::string stem = name.substr(0, name.size() - 4);
      candidates.push_back("lib" + stem + ".so");
      candidates.push_back(stem + ".so");
    }
    for (const std::string& candidate : candidates) {
      const std::string path = platform::JoinPath(policy.folder, candidate);
      if (!IsFile(path)) continue;
      // RTLD_NOW makes a library with unresolved functions fail here instead of at its first call;
      // RTLD_LOCAL keeps its symbols from serving libraries loaded later.
      library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (library_ != nullptr) break;
    }
  }
  if (library_ == nullptr) return false;
  float width = 0, height = 0;
  // The size for this parameter is preferred; a zero result or a side that is not positive falls
  // through to the fixed width and height exports.
  if (auto size = reinterpret_cast<SizeByTemplet>(Symbol("GetPluginSizeByTemplet"));
      size != nullptr && size(&width, &height, parameter.c_str()) != 0 && width > 0 && height > 0) {
    widthMm = width;
    heightMm = height;
    return true;
  }
  auto getWidth = reinterpret_cast<GetFloat>(Symbol("GetPluginWidth"));
  if (getWidth == nullptr) return false;
  widthMm = getWidth();
  auto getHeight = reinterpret_cast<GetFloat>(Symbol("GetPluginHeight"));
  if (getHeight == nullptr) return false;
  heightMm = getHeight();
  return true;
}

// fileSize counts the raw bytes, not the base64: a 3-byte file gives 3 here and 4 characters in
// the buffer. A file that cannot be opened leaves the element unchanged.
bool CPluginField::LoadDataFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CByteBuffer& data = GetDataBuffer();
  data.Empty();
  fileSize = static_cast<int>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  data.Append(platform::Base64Encode(bytes));
  fileName = SafeFileName(path);
  DecodeData();
  return true;
}

// Decodes into a local string first, so base64 that fails leaves decoded_ empty, never half
// filled.
void CPluginField::DecodeData() {
  if (!data_ || data_->GetLength() == 0) return;
  decoded_.clear();
  std::string bytes;
  if (platform::Base64DecodeStrict(data_->View(), bytes, static_cast<size_t>(std::max(fileSize, 0))) &&
      !bytes.empty()) {
    decoded_ = std::move(bytes);
  }
}

// Expects base64 text, not raw bytes.
bool CPluginField::ReplaceData(const std::string& data) {
  CByteBuffer& buffer = GetDataBuffer();
  buffer.Empty();
  buffer.Append(data);
  DecodeData();
  return true;
}

void CPluginField::Measure(CDC*) {
  width_ = Millimetres(widthMm);
  height_ = Millimetres(heightMm);
}

// The element takes one position, and a negative end means its end: 0 to -1 gives the full width,
// 1 to -1 gives 0.
int CPluginField::GetRangeWidth(CDC*, int from, int to) {
  from = std::clamp(from, 0, 1);
  if (to < 0) to = 1;
  to = std::clamp(to, 0, 1);
  return to - from > 0 ? width_ : 0;
}

// Pixel sizes are rescaled only when printing with a body; otherwise the library gets 1 for all
// four ratio arguments. x moves past the element even when nothing could draw it, so what follows
// keeps its place.
void CPluginField::DrawContent(CDC* dc, int rowTop, int& x, int offset, int, int, int, int) {
  if (dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  const CDocBody* body = GetDocBody();
  const bool scaled = printing && body != nullptr;
  const int left = x, top = rowTop + offset;
  const int right = x + (scaled ? body->ScaleX(width_) : width_);
  const int bottom = top + (scaled ? body->ScaleY(height_) : height_);
  if (auto draw = reinterpret_cast<DrawPluginFunction>(Symbol("DrawPlugin"))) {
    void* context = dc;
    draw(context, top, left, bottom, right, scaled ? body->GetScreenX() : 1, scaled ? body->GetScreenY() : 1,
         scaled ? body->GetPrinterX() : 1, scaled ? body->GetPrinterY() : 1, parameter.c_str(),
         decoded_.empty() ? nullptr : reinterpret_cast<const unsigned char*>(decoded_.data()),
         static_cast<int>(decoded_.size()), fileName.c_str(), HasSelection() ? 1 : 0);
  }
  x = right;
}

void CPluginField::Activate(int charPos, int screenX, int screenY) {
  if (auto click = reinterpret_cast<DoubleClick>(Symbol("cmdLButtonDblClk"))) click(charPos, screenX, screenY);
}

// The base64 follows the closed tag as raw text, with its length announced in base64-size;
// file-size is the decoded length.
void CPluginField::Write(CDocWriter& writer) {
  if (!IsNativeOutput(writer.GetType())) return;
  const int dataLength = data_ ? data_->GetLength() : 0;
  std::string tag = "<field props=\"field-type:pulgin; " + GetFontPropsText() + "\"";
  tag += AttrText("file", fileName) + " file-size=\"" + std::to_string(fileSize) + "\" base64=\"yes\"";
  tag += " base64-size=\"" + std::to_string(dataLength) + "\"";
  tag += AttrText("name", name_) + AttrText("code", code_) + AttrText("codeSystem", codeSystem_);
  tag += AttrText("plugin-name", pluginName) + AttrText("plugin-param", parameter) + "/>";
  writer.WriteText(tag);
  if (dataLength > 0) writer.WriteRaw(data_->GetAt(0), dataLength);
}

void CPluginField::ReadAttrs(const StringMap& attrs) {
  CFieldElement::ReadAttrs(attrs);
  parameter = MapValue(attrs, "plugin-param");
  if (MapHas(attrs, "plugin-name")) LoadPlugin(MapValue(attrs, "plugin-name"), parameter);
  if (MapHas(attrs, "file")) fileName = SafeFileName(MapValue(attrs, "file"));
  if (MapHas(attrs, "file-size")) {
    // Decodes again in case the data arrived before its size; with no data yet this does nothing.
    fileSize = std::max(ParseInt(MapValue(attrs, "file-size")), 0);
    DecodeData();
  }
}

// The caller must pass a null pointer and receives a new element.
bool CPluginField::Clone(CFieldElement*& element) const {
  if (element != nullptr) return false;
  auto* copy = new CPluginField();
  CopyCommonTo(*copy);
  copy->pluginName = pluginName;
  copy->parameter = parameter;
  copy->fileName = fileName;
  copy->fileSize = fileSize;
  copy->widthMm = widthMm;
  copy->heightMm = heightMm;
  // fileSize is already copied by now, as ReplaceData decodes with it.
  if (data_ && data_->GetLength() > 0) copy->ReplaceData(data_->ToString());
  // The copy opens the library itself; sharing the handle would close it twice.
  if (IsLoaded()) copy->LoadPlugin(pluginName, parameter);
  element = copy;
  return true;
}

std::string CPluginField::GetPropsText() const {
  std::string text = CFieldElement::GetPropsText();
  text.pop_back();  // the closing ">"
  text += AttrText("plugin-name", pluginName) + AttrText("plugin-param", parameter) + AttrText("file", fileName) +
          " file-size=\"" + std::to_string(fileSize) + "\"";
  return text + ">";
}

void CPluginField::RecordUndo(bool remove, bool shallow) {
  CDocBody* body = GetDocBody();
  // Records the base64 text at the element's position; without a body or data there is nothing to
  // record.
  auto recordData = [&](int kind) {
    if (body == nullptr || !data_ || data_->GetLength() == 0) return;
    auto* action = new CUndoSpanAction(kind);
    action->SetText(data_->ToString());
    action->SetStepStart(body->TakeUndoStepStart(true));
    const CCursorPos pos = GetElementPos();
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    body->AddUndoAction(action);
  };
  if (remove) recordData(CE_ACTION_DeleteSpan);
  CFieldElement::RecordUndo(remove, shallow);
  if (!remove) recordData(CE_ACTION_InsertSpan);
}

}  // namespace structured
