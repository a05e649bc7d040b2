// The picture readers: the same bytes as a JPEG picture, a bitmap file, a Windows metafile (converted) and an
// enhanced metafile, each metafile played into a small image.

#include "editor/drawing/MetaFile.h"
#include "editor/model/Dibmap.h"
#include "editor/model/JpegDecoder.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzz::PrepareReaderEnvironment();
  const std::string bytes = velmora::fuzz::Bytes(data, size);
  pellon::CJpegFile jpeg;
  jpeg.Decode(data, size);
  pellon::CDibmap bitmap;
  bitmap.SetBmpBytes(bytes);
  pellon::CMetaFile metafile;
  pellon::CMetaFile enhanced;
  for (pellon::CMetaFile* picture : {&metafile, &enhanced}) {
    if (!(picture == &metafile ? metafile.LoadWmf(bytes) : enhanced.LoadEmf(bytes))) continue;
    QImage image(64, 64, QImage::Format_RGB32);
    platform::DeviceContext dc(image);
    picture->Play(&dc, platform::Rect(0, 0, 64, 64));
  }
  return 0;
}
