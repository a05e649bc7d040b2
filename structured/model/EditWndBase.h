#pragma once
// What the editing engine and the record's nodes need of the editor window: the screen resolution, the line
// heights, the default font, the caret and scroll updates, the element dialogs and the control's events. The
// input window of the control derives from it and shows real windows; without a window (a document held only
// in memory) the defaults below apply: a 96-DPI screen, no caret and dialogs that are cancelled.

#include <string>
#include <vector>

#include "structured/model/DeviceContext.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/TableDialogs.h"

namespace structured {

class CEditEngine;

class CEditWndBase {
 public:
  CEditWndBase();
  virtual ~CEditWndBase();
  CEditWndBase(const CEditWndBase&) = delete;
  CEditWndBase& operator=(const CEditWndBase&) = delete;

  // Pixels per inch of the screen (both 96 on the fixed logical screen the layout is measured on).
  int GetLogPixelsX() const { return pixelsX_; }
  int GetLogPixelsY() const { return pixelsY_; }
  void SetLogPixels(int x, int y);
  // The fixed line height when natural is false and one is set; else the default, 5.5 mm.
  int GetLineHeight(bool natural) const;
  int GetDefaultLineHeight() const { return defaultLineHeight_; }
  int GetFixedLineHeight() const { return fixedLineHeight_; }
  void SetFixedLineHeight(int height) { fixedLineHeight_ = height > 0 ? height : 0; }

  std::string GetDefaultFaceName() const { return defaultFace_; }
  // Copies at most 31 bytes without splitting a double-byte character.
  void SetDefaultFaceName(const std::string& face);
  int defaultFontSize = 14;

  // The view's page layout: the gap left of the pages, the x of their left edge, the y of the first page and
  // the gap between pages (all 0 when the window does not show pages).
  struct PageLayout {
    int leftGap = 20;
    int leftOrigin = 20;
    int topOrigin = 20;
    int pageGap = 10;
  };
  virtual PageLayout GetPageLayout() const { return PageLayout(); }
  // The size of the scrollable sheet the pages lie on.
  virtual void SetScrollSizes(int /*width*/, int /*height*/) {}

  // --- services the window overrides ---
  virtual void UpdateCaret() {}
  virtual void EnsureVisible(int /*x*/, int /*y*/) {}
  // Scrolls the view so that the point's y lies one line below its top edge; the rulers follow.
  virtual void ScrollToY(int /*x*/, int /*y*/) {}
  // A value the window keeps for its host (100 until set), read and written only through these two.
  virtual void SetStoredValue(int value) { storedValue_ = value; }
  virtual int GetStoredValue() const { return storedValue_; }
  virtual void InvalidateAll() {}
  virtual void FireControlEvent(int /*kind*/) {}
  // Whether the window holds the mouse for a press that is not released yet.
  virtual bool IsMouseCaptured() const { return false; }
  virtual void ReturnFocusToParent() {}
  // The date-time format dialog: true with the chosen format on OK.
  virtual bool ChooseDateTimeFormat(std::string& /*format*/) { return false; }
  // The menstrual-history formula dialog: true with both texts on OK.
  virtual bool EditFormula(std::string& /*days*/, std::string& /*dayspans*/) { return false; }
  // A message box with the control's title (code-page text); without a window nothing is shown.
  virtual void ShowMessage(const std::string& /*text*/) {}
  // A warning with Yes and No buttons (exclamation icon, No the default): true for Yes. Without a window the
  // answer is No.
  virtual bool AskYesNo(const std::string& /*question*/) { return false; }
  // A plain question with Yes and No buttons (question icon): true for Yes. Answered like AskYesNo unless a window
  // shows its own box.
  virtual bool AskYesNoQuestion(const std::string& question) { return AskYesNo(question); }
  // The modal list of revision records, one text a row.
  virtual void ShowRevisionList(const std::vector<std::string>& /*rows*/) {}
  // --- the element dialogs and pop-up windows (without a window they are cancelled) ---
  // The drop-down list of a selection element: 1 when the choice is committed (chosen flags rewritten), 2 when
  // it is cancelled.
  virtual int RunListSelect(CListSelectData& /*data*/) { return 2; }
  virtual bool EditOptions(COptionsData& /*data*/) { return false; }
  virtual bool EditCommentProps(CCommentPropData& /*data*/) { return false; }
  virtual bool EditBlockProps(CBlockPropData& /*data*/) { return false; }
  virtual bool EditFormatProps(CFormatPropData& /*data*/) { return false; }
  // The input window of a format element: true on OK with the accepted value in data.value.
  virtual bool RunFormatInput(CFormatInputData& /*data*/) { return false; }
  virtual bool EditImage(CImageEditData& /*data*/) { return false; }
  // The file-open dialog (title and filter in the code page); true with the chosen path.
  virtual bool ChooseOpenFile(const std::string& /*title*/, const std::string& /*filter*/, std::string& /*path*/) {
    return false;
  }
  // The plug-in chooser; true with the library's bare name.
  virtual bool ChoosePlugin(std::string& /*name*/) { return false; }
  // Printing: a job on the chosen printer (null when it cannot start), its pages, its end; the page parity
  // option (0 all pages, 1 odd page numbers, 2 even ones).
  virtual CDC* BeginPrintJob(const std::string& /*documentName*/) { return nullptr; }
  virtual bool BeginPrintPage() { return true; }
  virtual void EndPrintPage() {}
  virtual void EndPrintJob() {}
  int printParity = 0;
  // The keyword list (entries: initials padded to 16, then the keyword); true with the chosen keyword.
  virtual bool RunKeywordList(const std::vector<std::string>& /*entries*/, std::string& /*keyword*/) { return false; }
  // The table dialogs: true when the user confirmed.
  virtual bool EditTableProps(CTablePropData& /*data*/) { return false; }
  virtual bool EditCellProps(CCellPropData& /*data*/) { return false; }
  virtual bool ChooseCellSplit(CSplitCellData& /*data*/) { return false; }
  virtual bool EditColumnWidths(CColumnWidthData& /*data*/) { return false; }
  // The structure panel of the frame gets a freshly written outline (nothing without a frame).
  virtual void FillOutline(const std::string& /*outline*/) {}
  // The bottom-right corner of the client area in screen coordinates.
  virtual void GetClientBottomRight(int& right, int& bottom) const {
    right = 0;
    bottom = 0;
  }

  // The width of the screen in pixels; an 800-pixel screen shows pages narrowed to their text area.
  int screenWidth = 1024;

 private:
  int pixelsX_ = 96;
  int pixelsY_ = 96;
  int defaultLineHeight_;
  int fixedLineHeight_ = 0;
  int storedValue_ = 100;
  std::string defaultFace_;
};

}  // namespace structured
