#pragma once
// A writer for the model's tests that only collects what the nodes write.

#include <string>

#include "structured/model/ByteBuffer.h"
#include "structured/model/DocWriter.h"

namespace structured::test {

class SinkWriter : public CDocWriter {
 public:
  explicit SinkWriter(int type) : CDocWriter(type) { SetSink(&buffer_); }
  int WriteContent() override { return 0; }
  std::string Text() const { return buffer_.ToString(); }

 private:
  CByteBuffer buffer_;
};

}  // namespace structured::test
