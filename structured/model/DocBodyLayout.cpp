// The lines a reader leaves unmeasured: queued in the body as they are finished, measured and broken into rows
// when the layout is first needed.

#include <algorithm>

#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"

namespace structured {

void CDocBody::QueueLayout(CLineObj* line) {
  if (line == nullptr || line->IsLayoutQueued()) return;
  line->SetLayoutQueued(true);
  queuedLayout_.push_back(line);
}

void CDocBody::LayOutQueued(CDC* dc) {
  if (dc == nullptr) return;
  for (CLineObj* line : queuedLayout_) {
    line->SetLayoutQueued(false);
    // Every element, the table of a table line with the lines of its cells, the rows and the height.
    line->CalcLayout(dc);
  }
  queuedLayout_.clear();
}

void CDocBody::ForgetQueuedLayout(const CLineObj* line) {
  const auto at = std::find(queuedLayout_.begin(), queuedLayout_.end(), line);
  if (at != queuedLayout_.end()) queuedLayout_.erase(at);
}

}  // namespace structured
