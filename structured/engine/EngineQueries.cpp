// Questions the host asks about the caret's element and the row the caret stands on.

#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"

namespace structured {

// Answers yes-or-no questions about the element and row at the caret, with false whenever there is
// nothing to ask about. The keyword and prompt questions hold for text elements only, so the cast
// turns away other kinds along with a null element. The row question compares the caret with the
// end line and end row of its page.
bool CEditEngine::HasKeywordRange() const {
  const auto* text = dynamic_cast<const CTextElement*>(currentElement_);
  if (text == nullptr) return false;
  for (int i = 0; i < text->GetRunCount(); ++i) {
    const CTextRun* run = text->GetRun(i);
    if (run->type == RUN_KEYWORD && run->value != 0) return true;
  }
  return false;
}

bool CEditEngine::IsPromptUnfilled() const {
  const auto* text = dynamic_cast<const CTextElement*>(currentElement_);
  return text != nullptr && text->GetTextKind() == E_TEXT_COMMENT && text->IsPlaceholder();
}

bool CEditEngine::GetCurrentFireEven() const { return currentElement_ != nullptr && currentElement_->GetFireEven(); }

bool CEditEngine::IsCaretOnPageLastRow() {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || currentElement_ == nullptr || body->GetPageCount() <= 0) return false;
  // The caret's page is brought up to date first, since currentPage_ picks the page compared
  // below.
  UpdateCaretPage(true);
  const CDocPage* page = body->GetPageAt(currentPage_);
  CLineObj* base = currentElement_->GetBaseLine();
  CSectionObj* content = body->GetContent();
  if (page == nullptr || base == nullptr || content == nullptr) return false;
  CLineObj* endLine = page->GetEndLine();
  int endRow = page->GetEndRow();
  // A page without an end line holds the rest of the record.
  if (endLine == nullptr) endLine = content->GetLastLine(), endRow = -1;
  if (base != endLine) return false;
  // A negative end row stands for the line's last one: row 3 in a line of 4 rows.
  const int lastRow = endRow >= 0 ? endRow : base->GetRowCount() - 1;
  return caretRow_ == lastRow;
}

}  // namespace structured
