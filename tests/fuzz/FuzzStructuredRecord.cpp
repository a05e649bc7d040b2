// The structured record readers: a packed record unpacked, the native tagged text and the template markup, each
// into an engine of its own.

#include "structured/engine/EditEngine.h"
#include "structured/engine/LzssPacker.h"
#include "structured/model/EditWndBase.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  std::string bytes = velmora::fuzz::Bytes(data, size);
  if (structured::IsPackedImage(bytes, nullptr)) {
    bytes = structured::CLzssCoder::Decode(std::string_view(bytes).substr(structured::kPackedHeaderSize));
  }
  {
    structured::CEditWndBase window;
    structured::CEditEngine engine(&window);
    engine.ParseNative(bytes);
    engine.LayOutReadDocuments();
  }
  {
    structured::CEditWndBase window;
    structured::CEditEngine engine(&window);
    engine.ParseTemplateMarkup(bytes);
  }
  return 0;
}
