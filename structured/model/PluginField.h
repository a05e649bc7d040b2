#pragma once
// An inline element drawn by an outside plug-in library: the library reports the element's size in
// millimetres and paints it; the element carries a parameter text for it and the bytes of a data file, both
// stored in the record. Libraries load only when the plug-in policy allows it, by bare name from the configured
// plug-in folder: a record never makes the editor run code of its own choosing by default.

#include <memory>
#include <string>

#include "structured/model/SimpleFields.h"

namespace structured {

class CByteBuffer;

class CPluginField : public CSimpleField {
 public:
  CPluginField();
  ~CPluginField() override;

  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void Measure(CDC* dc) override;
  void Activate(int charPos, int screenX, int screenY) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  void ReadAttrs(const StringMap& attrs) override;
  void Write(CDocWriter& writer) override;
  bool Clone(CFieldElement*& element) const override;
  bool ReplaceData(const std::string& data) override;
  // The common props and attributes with the plug-in's own (library, parameter, file), so that undo brings a
  // removed plug-in element back whole.
  std::string GetPropsText() const override;
  // The base records plus the data bytes (before a removal, after an insertion).
  void RecordUndo(bool remove, bool shallow) override;

  // Stores the name and parameter, loads the library and asks its size. False when the policy refuses it, the
  // name is not a bare file name, the library cannot be loaded or reports no size.
  bool LoadPlugin(const std::string& name, const std::string& parameter);
  bool IsLoaded() const { return library_ != nullptr; }
  // Reads a data file (chosen by the user) into the element.
  bool LoadDataFile(const std::string& path);
  void DecodeData();
  CByteBuffer& GetDataBuffer();
  const std::string& GetDecodedData() const { return decoded_; }

  // The process-wide policy: whether plug-in libraries may load at all, and the one folder they load from.
  static void SetPluginPolicy(bool allowed, const std::string& folder);
  static bool PluginsAllowed();
  static std::string PluginFolder();

  std::string pluginName;
  std::string parameter;
  std::string fileName;
  float widthMm = 0;
  float heightMm = 0;
  int fileSize = 0;

 private:
  void* Symbol(const char* name) const;

  void* library_ = nullptr;
  std::unique_ptr<CByteBuffer> data_;
  std::string decoded_;
};

}  // namespace structured
