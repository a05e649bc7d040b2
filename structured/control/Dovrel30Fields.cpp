// The control's methods on elements addressed by (baseline, cell, line, element), micro-field items and
// revision records.

#include "platform/text/Cp936.h"
#include "structured/control/Dovrel30Ctrl.h"
#include "structured/engine/EditEngine.h"

namespace structured {

namespace {

// The engine's text is in code page 936 and the control's callers use UTF-8, so results pass
// through here and arguments go the other way through ToCp936. Byte lengths change on the way: 中
// is three bytes in UTF-8 and two in code page 936.
std::string ToUtf8(const std::string& cp936) { return platform::Cp936ToUtf8(cp936); }

}  // namespace

bool CDovrel30Ctrl::InsertField(const std::string& name, const std::string& content, short layerNo, short fieldType,
                                short position) {
  // Takes its engine from EngineForEdit, where the other methods here use Engine, so that the
  // default font is synchronised before new content goes in.
  CEditEngine* engine = EngineForEdit();
  return engine != nullptr && engine->InsertField(ToCp936(name), ToCp936(content), layerNo, fieldType, position);
}

std::string CDovrel30Ctrl::GetFieldText(int baseLine, int cell, int line, int element, bool selected) {
  CEditEngine* engine = Engine();
  // Without an engine the answer is an empty string.
  return engine != nullptr ? ToUtf8(engine->GetFieldText(baseLine, cell, line, element, selected)) : std::string();
}

bool CDovrel30Ctrl::SetFieldText(int baseLine, int cell, int line, int element, const std::string& text) {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->SetFieldText(baseLine, cell, line, element, ToCp936(text));
}

bool CDovrel30Ctrl::ReplaceFieldText(int baseLine, int cell, int line, int element, const std::string& oldText,
                                     const std::string& newText) {
  CEditEngine* engine = Engine();
  // Old and new text are both converted, so the engine searches and replaces within one encoding.
  return engine != nullptr &&
         engine->ReplaceFieldText(baseLine, cell, line, element, ToCp936(oldText), ToCp936(newText));
}

bool CDovrel30Ctrl::SetMicroField(const std::string& name, const std::string& value) {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->SetMicroField(ToCp936(name), ToCp936(value));
}

bool CDovrel30Ctrl::UpdateMicroField(bool onlyCanEdit) {
  CEditEngine* engine = Engine();
  return engine != nullptr && engine->UpdateMicroField(onlyCanEdit);
}

int CDovrel30Ctrl::SetRevisalInfo(int revisionId, short authorization, const std::string& userName,
                                  const std::string& userCode, const std::string& extent) {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return 0;
  return engine->SetRevisalInfo(revisionId, authorization, ToCp936(userName), ToCp936(userCode), ToCp936(extent));
}

void CDovrel30Ctrl::ShowRevisionHistory() {
  if (CEditEngine* engine = Engine()) engine->ShowRevisionHistory();
}

int CDovrel30Ctrl::GetObjectCount(int baseLine, int cell, int line, int type) {
  CEditEngine* engine = Engine();
  return engine != nullptr ? engine->GetObjectCount(baseLine, cell, line, type) : 0;
}

int CDovrel30Ctrl::GetCurObjectIndex(int type) {
  CEditEngine* engine = Engine();
  // The range check also guards the array index at the end of the method.
  if (engine == nullptr || type < 0 || type > 3) return -1;
  int baseline = -1, cell = -1, line = -1, element = -1;
  engine->GetCaretIndices(baseline, cell, line, element);
  // In the order the engine lists the caret's indices: baseline, line, element, cell.
  const int indices[] = {baseline, line, element, cell};
  return indices[type];
}

}  // namespace structured
