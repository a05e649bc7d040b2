// Printing the current document's pages (a page range, or the pages that hold a range of lines or the
// selection) and painting one page for the preview.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/text/Cp936.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocPage.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/SectionObj.h"

namespace structured {

namespace {

// Paints pages of the current document, either as a print job through the window or one at a time
// into a preview's device context. PrintRange turns a line range or the selection into a page
// span, leaves the range in the body, and hands the span to PrintPages. Both painting paths store
// the screen and printer resolutions in the body before the first Paint, and skip pages the
// window's parity refuses: 0 admits every page, 1 odd numbers, 2 even ones, another value none.
// Page numbers start at 1, while GetPageAt takes an index from 0.
bool ParityAdmits(int parity, int number) {
  return parity == 0 || (parity == 1 && number % 2 == 1) || (parity == 2 && number % 2 == 0);
}

}  // namespace

void CEditEngine::StorePrintScale(CDC* dc) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || dc == nullptr) return;
  // Without a window the screen counts as 96 dots per inch; the printer's values are held to at
  // least 1, so the body never receives a zero resolution.
  const int screenX = window_ != nullptr ? window_->GetLogPixelsX() : 96;
  const int screenY = window_ != nullptr ? window_->GetLogPixelsY() : 96;
  const int printerX = std::max(dc->GetDeviceCaps(platform::LOGPIXELSX), 1);
  const int printerY = std::max(dc->GetDeviceCaps(platform::LOGPIXELSY), 1);
  body->SetPrintScale(screenX, screenY, printerX, printerY);
}

int CEditEngine::PrintPages(int firstPage, int lastPage) {
  bool started = false;
  return PrintPages(firstPage, lastPage, started);
}

// A return of 0 is ambiguous, so started tells a job that never opened from one that opened and
// had no page to print, such as pages 3 to 3 with parity 2.
int CEditEngine::PrintPages(int firstPage, int lastPage, bool& started) {
  started = false;
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || window_ == nullptr) return 0;
  CDC* dc = window_->BeginPrintJob(platform::Utf8ToCp936("电子病历打印"));
  if (dc == nullptr) {
    window_->ShowMessage("Printer wouldn't initalize");
    return 0;
  }
  started = true;
  StorePrintScale(dc);
  int printed = 0;
  // A span wider than the document is cut to it: 0 to 9 in a document of 5 pages prints 1 to 5.
  for (int number = std::max(firstPage, 1); number <= lastPage && number <= body->GetPageCount(); ++number) {
    if (!ParityAdmits(window_->printParity, number)) continue;
    if (!window_->BeginPrintPage()) {
      window_->ShowMessage("Could not start page");
      // The job is open by now, so it must be ended on this way out too; the count covers the
      // pages finished before.
      window_->EndPrintJob();
      return printed;
    }
    body->GetPageAt(number - 1)->Paint(dc, 0, 0);
    window_->EndPrintPage();
    ++printed;
  }
  window_->EndPrintJob();
  return printed;
}

bool CEditEngine::PaintPreviewPage(CDC* dc, int pageNumber) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || dc == nullptr || pageNumber < 1 || pageNumber > body->GetPageCount()) return false;
  StorePrintScale(dc);
  if (window_ != nullptr && !ParityAdmits(window_->printParity, pageNumber)) return false;
  body->GetPageAt(pageNumber - 1)->Paint(dc, 0, 0);
  return true;
}

bool CEditEngine::PrintRange(int kind, int fromPage, int toPage, int fromLine, int toLine) {
  CDocBody* body = GetCurrentDocument();
  if (body == nullptr || (!body->HasHeader() && !body->HasFixHeader())) return false;
  const int count = body->GetPageCount();
  if (fromPage < 1) fromPage = 1;
  if (toPage < 1 || toPage > count) toPage = count;
  CSectionObj* section = GetActiveSection();
  if (section == nullptr) return false;
  const int lines = section->GetLineCount();
  switch (kind) {
    case 0:
    case 1:
      if (fromLine >= lines) return false;
      fromLine = std::max(fromLine, 0);
      // A zero toLine after a positive fromLine means "to the end": with 10 lines, 3 and 0 become
      // 3 and 9, while 0 and 0 stay the first line alone.
      if (toLine < 0 || toLine >= lines || (toLine == 0 && fromLine > 0)) toLine = lines - 1;
      break;
    case 2: {
      if (!section->HasSelection()) return false;
      CCursorPos start, end;
      section->GetSelection(start, end);
      fromLine = std::min(start.baseline, end.baseline);
      toLine = std::max(start.baseline, end.baseline);
      break;
    }
    case 3: break;
    default: return false;
  }
  // Kind 3 prints by pages alone: it stores -1 for both lines and keeps the clamped page span,
  // which the other kinds let GetPagesOfLines replace.
  body->SetPrintRange(kind, kind == 3 ? -1 : fromLine, kind == 3 ? -1 : toLine);
  if (kind != 3) body->GetPagesOfLines(fromPage, toPage, fromLine, toLine);
  // Without a printer to print on nothing was printed: the answer says so.
  bool started = false;
  PrintPages(fromPage, toPage, started);
  return started;
}

}  // namespace structured
