/*
 * Connects the document's native bytes with the text form: one way saves and encodes, the other
 * decodes and loads.
 */
#include "editor/model/DocumentTextForm.h"

#include "editor/model/PellonData.h"
#include "editor/model/TextForm.h"
#include "platform/archive/ArchiveError.h"
#include "platform/win/MessageBox.h"

namespace pellon {

std::string DocumentToTextForm(CPellonData& document) {
  std::string native;
  try {
    native = document.SaveToBytes();
  } catch (const platform::ArchiveError&) {
    return {};
  }
  std::string text = NativeBytesToTextForm(native);
  // Cleared only once a text exists, so a failed conversion leaves the changes marked as unsaved.
  if (!text.empty()) document.SetModified(0);
  return text;
}

bool DocumentFromTextForm(CPellonData& document, std::string_view text, bool showMessage) {
  std::string native;
  // Decoding goes to a separate buffer, so the document is not touched until the text has proved
  // readable.
  switch (TextFormToNativeBytes(text, native)) {
    case TextFormStatus::kEmpty:
      if (!document.NewDocument()) return false;
      document.SetPathName({});
      document.SetModified(0);
      return true;
    case TextFormStatus::kUnzipFailed:
      if (showMessage) platform::ShowMessageCp936(TextFormUnzipFailedMessage());
      return false;
    case TextFormStatus::kOk:
      break;
  }
  const bool loaded = document.LoadFromBytes(native);
  document.SetPathName({});
  return loaded;
}

}  // namespace pellon
