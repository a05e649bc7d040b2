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

constexpr double kMaxLength = 5000;  // millimetres

}  // namespace

void CEditEngine::RelayoutPageAreas(bool withFixedHeader) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return;
  CDC* dc = GetMeasureDC();
  std::vector<CSectionObj*> sections;
  if (withFixedHeader && body->HasFixHeader()) sections.push_back(body->GetFixHeader());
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

namespace {

// A page setting that the record would not read back as it stands (a side or margin out of bounds, margins
// that leave no room for the text) is refused, and the record keeps the one it has.
bool TakePageSetting(CDocBody& body, const CPageSetting& page) {
  if (!page.IsStorable()) return false;
  body.GetPageSetting() = page;
  return true;
}

}  // namespace

bool CEditEngine::SetPaperByName(const std::string& name) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || name.empty()) return false;
  const int index = FindPaperIndex(name);
  if (GetPaper(index).name != name) return false;
  CPageSetting page = body->GetPageSetting();
  if (name != "Custom") {
    page.width = ToMillimetres(GetPaper(index).width, GetPaper(index).unit);
    page.height = ToMillimetres(GetPaper(index).height, GetPaper(index).unit);
  }
  page.SetPaperIndex(index);
  if (!TakePageSetting(*body, page)) return false;
  NoteStoredChange();
  RelayoutPageAreas(true);
  return true;
}

bool CEditEngine::SetPaperSize(double width, double height) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  CPageSetting page = body->GetPageSetting();
  if (width >= 0) page.width = std::min(width, kMaxLength);
  if (height >= 0) page.height = std::min(height, kMaxLength);
  if (!TakePageSetting(*body, page)) return false;
  NoteStoredChange();
  RelayoutPageAreas(true);
  return true;
}

bool CEditEngine::SetMargins(double horizontal, double top, double bottom, double header, double footer) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr) return false;
  CPageSetting page = body->GetPageSetting();
  if (horizontal >= 0) page.left = page.right = std::min(horizontal, kMaxLength);
  if (top >= 0) page.top = std::min(top, kMaxLength);
  if (bottom >= 0) page.bottom = std::min(bottom, kMaxLength);
  if (header >= 0) page.headerDistance = std::min(header, kMaxLength);
  if (footer >= 0) page.footerDistance = std::min(footer, kMaxLength);
  if (!TakePageSetting(*body, page)) return false;
  NoteStoredChange();
  RelayoutPageAreas(true);
  return true;
}

bool CEditEngine::SetPageValue(double value, int which) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || which < 1 || which > 7) return false;
  CPageSetting page = body->GetPageSetting();
  double* const fields[] = {&page.left, &page.right, &page.top, &page.bottom,
                            &page.headerDistance, &page.footerDistance, &page.binding};
  *fields[which - 1] = std::clamp(value, -kMaxLength, kMaxLength);
  if (!TakePageSetting(*body, page)) return false;
  NoteStoredChange();
  RelayoutPageAreas(true);
  return true;
}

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
  if (which != 1 || body == nullptr || !body->HasHeader()) return which - 1;
  body->GetHeader()->lineWidth = std::clamp(width, 0, 100);
  NoteStoredChange();
  return body->GetHeader()->lineWidth;
}

void CEditEngine::SetFixedLineHeight(int height) {
  height = std::max(height, 0);
  if (CDocBody* body = GetCurrentDocument()) {
    body->SetFixLineHeight(height);
    NoteStoredChange();
  }
  if (window_ != nullptr) window_->SetFixedLineHeight(height);
  RelayoutPageAreas(true);
}

int CEditEngine::GetFixedLineHeight() const { return window_ != nullptr ? window_->GetFixedLineHeight() : 0; }

}  // namespace structured
