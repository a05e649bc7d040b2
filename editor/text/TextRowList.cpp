#include "editor/text/TextRowList.h"

#include <string>

#include "editor/model/CellText.h"
#include "editor/text/Sentence.h"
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
  MendEuroRuns(rows_);
}

void MendEuroRuns(const std::vector<CTextRow*>& rows) {
  int carry = -1;
  CSentence* last = nullptr;
  for (CTextRow* row : rows) {
    for (int s = 0; s < row->GetSentenceCount(); ++s) {
      CSentence* run = row->GetSentence(s);
      if (run == nullptr) continue;
      last = run;
      if (carry < 0 && !HasSplitEuroCells(run->Text())) continue;
      std::string cells(run->Text());
      if (MendEuroCells(cells, carry)) run->MutableText() = std::string_view(cells);
    }
  }
  if (carry >= 0 && last != nullptr) {
    // A lead byte the last run ends with stands alone, as it did.
    std::string cells(last->Text());
    cells.push_back(static_cast<char>(carry));
    cells.push_back('\0');
    last->MutableText() = std::string_view(cells);
  }
}

}  // namespace pellon
