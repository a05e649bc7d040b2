// The picture readers: the same bytes as a JPEG picture, a bitmap file and a metafile.

#include "editor/drawing/Dibmap.h"
#include "editor/drawing/JpegDecoder.h"
#include "editor/drawing/MetaFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  const std::string bytes = velmora::fuzz::Bytes(data, size);
  pellon::CJpegFile jpeg;
  jpeg.Decode(data, size);
  pellon::CDibmap bitmap;
  bitmap.SetBmpBytes(bytes);
  pellon::CMetaFile metafile;
  metafile.LoadWmf(bytes);
  return 0;
}
