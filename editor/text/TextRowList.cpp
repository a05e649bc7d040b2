#include "editor/text/TextRowList.h"

#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

namespace pellon {

void TextRowList::PassOver(platform::ArchiveStretch stretch, CTextObj* owner) {
  later_ = std::make_unique<PassedOver>(PassedOver{std::move(stretch), owner});
}

// The stretch was scanned as the rows' reading reads it, so it reads without an error; were one raised all the
// same, the rows read before it stay, as when a whole file is read.
void TextRowList::ReadPassedOver() const {
  const std::unique_ptr<PassedOver> later = std::move(later_);
  platform::Archive ar = platform::Archive::LoadingStretch(later->stretch);
  try {
    ar.ReadOwnedObjectArray(rows_);
  } catch (const platform::ArchiveError&) {
  }
  for (CTextRow* row : rows_) row->SetParent(later->owner);
}

}  // namespace pellon
