// The page setting of the current document changed by the host: paper, size and margins, the page number and
// header options, the header and footer rules, the fixed line height; every change lays the pages out again.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/LineObj.h"
#include "structured/model/PageSetting.h"
#include "structured/model/SectionObj.h"

namespace structured {

namespace {

// Takes the changed page setting when the record can keep it; else nothing changes (false).
bool TakePage(CPageSetting& page, const CPageSetting& changed) {
  // Callers change a copy and hand it in whole, so several new values are judged together and a
  // refusal leaves no half-changed page.
  if (!changed.IsStorable()) return false;
  page = changed;
  return true;
}

}  // namespace

// Run after a change to the page's measures. The order matters: widths first, then the lines that
// break within them, then the pages built from the line heights, and last the caret's page and the
// scroll sizes.
void CEditEngine::RelayoutPageAreas() {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return;
  CDC* dc = GetMeasureDC();
  std::vector<CSectionObj*> sections;
  // Only the areas the document has are collected, so the loop below needs no null test.
  if (body->HasFixHeader()) sections.push_back(body->GetFixHeader());
  if (body->HasHeader()) sections.push_back(body->GetHeader());
  if (body->GetContent() != nullptr) sections.push_back(body->GetContent());
  if (body->HasFooter()) sections.push_back(body->GetFooter());
  for (CSectionObj* section : sections) {
    section->SetWidth(body->GetContentWidthPx());
    // The fixed header keeps its own height; its lines break for the new width as the other areas' do.
    if (section->GetNodeType() != NODE_FIXHEADER) section->SetHeight(body->GetContentHeightPx());
    for (int i = 0; i < section->GetLineCount(); ++i) section->GetLineAt(i)->CalcLayout(dc);
  }
  body->Paginate();
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
}

bool CEditEngine::SetPageSetting(const CPageSetting& changed) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || !TakePage(body->GetPageSetting(), changed)) return false;
  NoteStoredChange();
  RelayoutPageAreas();
  return true;
}

bool CEditEngine::SetPaperByName(const std::string& name) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || name.empty()) return false;
  const int index = FindPaperIndex(name);
  // The paper found must bear exactly the name asked for; otherwise an unknown name could set some
  // other paper.
  if (GetPaper(index).name != name) return false;
  CPageSetting page = body->GetPageSetting();
  // "Custom" has no size of its own: the page keeps its present width and height and only the
  // paper index changes.
  if (name != "Custom") {
    page.width = ToMillimetres(GetPaper(index).width, GetPaper(index).unit);
    page.height = ToMillimetres(GetPaper(index).height, GetPaper(index).unit);
  }
  page.SetPaperIndex(index);
  if (!TakePage(body->GetPageSetting(), page)) return false;
  NoteStoredChange();
  RelayoutPageAreas();
  return true;
}

// Sizes are in millimetres, and a negative value keeps the present one: -1 and 200 change only the
// height. Zero counts as a value and is left to the test in TakePage.
bool CEditEngine::SetPaperSize(double width, double height) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  CPageSetting changed = body->GetPageSetting();
  if (width >= 0) changed.width = width;
  if (height >= 0) changed.height = height;
  if (!TakePage(body->GetPageSetting(), changed)) return false;
  NoteStoredChange();
  RelayoutPageAreas();
  return true;
}

bool CEditEngine::SetMargins(double horizontal, double top, double bottom, double header, double footer) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  CPageSetting changed = body->GetPageSetting();
  // One value serves both the left and the right margin; SetPageValue can set them apart.
  if (horizontal >= 0) changed.left = changed.right = horizontal;
  if (top >= 0) changed.top = top;
  if (bottom >= 0) changed.bottom = bottom;
  if (header >= 0) changed.headerDistance = header;
  if (footer >= 0) changed.footerDistance = footer;
  if (!TakePage(body->GetPageSetting(), changed)) return false;
  NoteStoredChange();
  RelayoutPageAreas();
  return true;
}

// Sets one measure by number, 1 to 7 in the order of the table below, so 3 is the top margin. A
// negative value does not mean "keep" here: it is written to the copy and TakePage decides.
bool CEditEngine::SetPageValue(double value, int which) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || which < 1 || which > 7) return false;
  CPageSetting changed = body->GetPageSetting();
  // The pointers lead into the local copy, so the document's page is untouched until TakePage
  // accepts the result.
  double* const fields[] = {&changed.left, &changed.right, &changed.top, &changed.bottom,
                            &changed.headerDistance, &changed.footerDistance, &changed.binding};
  *fields[which - 1] = value;
  if (!TakePage(body->GetPageSetting(), changed)) return false;
  NoteStoredChange();
  RelayoutPageAreas();
  return true;
}

// Only the display is refreshed; the pages are not laid out again, as the number does not go
// through the page setting's measures.
void CEditEngine::SetPageStartNumber(int number) {
  if (CDocBody* body = GetCurrentDocument()) {
    body->SetPageStartNumber(number);
    NoteStoredChange();
  }
  if (window_ != nullptr) window_->InvalidateAll();
}

void CEditEngine::SetFirstPageShowsHeader(bool shown) {
  if (CDocBody* body = GetCurrentDocument()) {
    body->SetFirstPageShowsHeader(shown ? 1 : 0);
    NoteStoredChange();
  }
  if (window_ != nullptr) window_->InvalidateAll();
}

// 1 sets the header's line, 2 the footer's line and 3 whether the footer is shown. Without the
// header or footer concerned the answer is false; any other number changes nothing and answers
// true.
bool CEditEngine::SetSectionLine(int which, int value) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  switch (which) {
    case 1:
      if (!body->HasHeader()) return false;
      body->GetHeader()->headerLineShown = value;
      NoteStoredChange();
      return true;
    case 2:
    case 3:
      if (!body->HasFooter()) return false;
      (which == 2 ? body->GetFooter()->footerLineShown : body->GetFooter()->footerShown) = value;
      NoteStoredChange();
      return true;
    default: return true;
  }
}

int CEditEngine::SetHeaderLineWidth(int which, int width) {
  CDocBody* body = GetCurrentDocument();
  // When nothing is set the answer is which - 1, so 0 for a document without a header and 2 for
  // which 3.
  if (which != 1 || body == nullptr || !body->HasHeader()) return which - 1;
  body->GetHeader()->lineWidth = std::clamp(width, 0, 100);
  NoteStoredChange();
  // Answers the width as kept, which may differ from the one asked for: 150 comes back as 100.
  return body->GetHeader()->lineWidth;
}

void CEditEngine::SetFixedLineHeight(int height) {
  // As a record keeps it: 0 (natural heights) to 10000 pixels.
  height = std::clamp(height, 0, 10000);
  if (CDocBody* body = GetCurrentDocument()) {
    body->SetFixLineHeight(height);
    NoteStoredChange();
  }
  // The window keeps a height of its own beside the document's, and both are set before the lines
  // are laid out again.
  if (window_ != nullptr) window_->SetFixedLineHeight(height);
  RelayoutPageAreas();
}

// Reads the window's value, not the document's, so without a window it answers 0 even if the
// document has a height stored.
int CEditEngine::GetFixedLineHeight() const { return window_ != nullptr ? window_->GetFixedLineHeight() : 0; }

}  // namespace structured
