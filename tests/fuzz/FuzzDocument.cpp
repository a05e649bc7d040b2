// The document reader: native document bytes, and the same bytes taken as the MIME text form of a document.
// What was read is stored again, as a save after opening would.

#include <exception>

#include "editor/model/PellonData.h"
#include "editor/model/TextForm.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void OpenAndStore(const std::string& native) {
  pellon::CPellonData document;
  if (!document.LoadFromBytes(native)) return;
  try {
    document.SaveToBytes();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  const std::string bytes = velmora::fuzz::Bytes(data, size);
  OpenAndStore(bytes);
  std::string native;
  if (pellon::TextFormToNativeBytes(bytes, native) == pellon::TextFormStatus::kOk) OpenAndStore(native);
  return 0;
}
