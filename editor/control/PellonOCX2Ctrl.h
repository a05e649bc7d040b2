#pragma once
// CPellonOCX2Ctrl: the document-editor control, as far as the document model reads its options and raises its
// events (CControlOptions, declared with the model). The automation interface, events and window come with the
// control shell.

#include "editor/model/ControlOptions.h"

namespace pellon {

class CPellonOCX2Ctrl : public CControlOptions {
 public:
  CPellonOCX2Ctrl();
  ~CPellonOCX2Ctrl() override;
};

}  // namespace pellon
