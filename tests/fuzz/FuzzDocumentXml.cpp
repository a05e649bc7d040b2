// The document's XML reader, into a new document shown in a view, as the control's XML opening does.

#include <cstdio>

#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  const std::string path = platform::JoinPath(platform::TempFolder(), "fuzz-input.xml");
  if (!platform::SaveFileAtomically(path, velmora::fuzz::Bytes(data, size))) return 0;
  pellon::CPellonData document;
  document.NewDocument();
  pellon::CTableView view(&document);
  view.SetCurWorkForm(document.GetWorkForm(0));
  document.LoadXmlFile(&view, path);
  std::remove(path.c_str());
  return 0;
}
