// The Rich Text Format reader, into the current work form of a new document's view.

#include "editor/control/RtfReader.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  pellon::CPellonData document;
  document.NewDocument();
  pellon::CTableView view(&document);
  view.SetCurWorkForm(document.GetWorkForm(0));
  pellon::CRtfReader reader;
  if (reader.Init(velmora::fuzz::Bytes(data, size), &view)) reader.Parse();
  return 0;
}
