#pragma once
// One structured record in memory: its page setting, its four page sections (content, header, footer, fixed
// header), its revision records and the export name stacks. Every node reaches the state of the editor holding
// the record (document mode, caret, display switches) through the body, which asks its host (CBodyHost, the
// engine) for it; it records undo actions in the active section's buffer and answers revision levels, the print
// scale and the page metrics.

#include <cstdint>
#include <string>
#include <vector>

#include "structured/model/CursorPos.h"
#include "structured/model/DeviceContext.h"
#include "structured/model/PageSetting.h"
#include "structured/model/PtrArrayEx.h"
#include "structured/model/TagText.h"

namespace structured {

class CBodyHost;
class CEditWndBase;
class CElement;
class CFieldElement;
class CSectionObj;
class CContentSection;
class CHeaderSection;
class CFooterSection;
class CFixHeaderSection;
class CUndoAction;
class CUndoBuffer;
class CDocWriter;
class CDocPage;
class CLineObj;

// One revision record. The text fields keep their fixed sizes with the terminating NUL: reviser name and code
// 8 bytes, time 19, terminal 33.
struct REVISION {
  uint16_t id = 0;
  uint16_t authorization = 0;
  uint16_t fragmentId = 0;
  char name[9] = {};
  char code[9] = {};
  char time[20] = {};
  char terminal[34] = {};
};

class CDocBody {
 public:
  CDocBody(CBodyHost* host, CEditWndBase* window, const CPageSetting& pageSetting);
  virtual ~CDocBody();
  CDocBody(const CDocBody&) = delete;
  CDocBody& operator=(const CDocBody&) = delete;

  // --- sections ---
  CContentSection* CreateContentSection();
  CContentSection* GetContent() const { return content_; }
  CFixHeaderSection* GetFixHeader();
  CHeaderSection* GetHeader();
  CFooterSection* GetFooter();
  bool HasFixHeader() const { return fixHeader_ != nullptr; }
  bool HasHeader() const { return header_ != nullptr; }
  bool HasFooter() const { return footer_ != nullptr; }
  // By edit area: 5 header, 6 footer, 7 fixed header, anything else the content section.
  CSectionObj* GetActiveSection() const;
  int GetEditArea() const { return editArea_; }
  void SetEditArea(int area) { editArea_ = area; }

  // --- undo ---
  CUndoBuffer* GetActiveUndoBuffer() const;
  // Appends an action to the active section's buffer (the buffer owns it; without a buffer it is destroyed).
  void AddUndoAction(CUndoAction* action);
  // The active buffer's last done action that typing may extend (CUndoBuffer::GetExtendable).
  CUndoAction* GetLastUndoAction() const;
  // The active section's start-of-step flag, cleared when asked.
  int TakeUndoStepStart(bool clear);
  void CollapseSelectionAtCaret();

  // --- document mode (the host's) ---
  int GetDocMode() const;
  bool IsEditMode() const { return GetDocMode() == 0; }
  bool IsModeTwo() const { return GetDocMode() == 2; }
  bool IsReadOnlyMode() const { const int mode = GetDocMode(); return mode == 1 || mode == 3; }
  bool IsCleanMode() const { return GetDocMode() == 3; }

  // --- revisions ---
  bool AddRevision(int id, int authorization, const std::string& name, const std::string& code,
                   const std::string& time, const std::string& terminal, int fragment);
  int FindRevisionId() const;
  int GetCurrentAuthorization() const;
  int GetLastRevisionId() const;
  int GetRevisionAuthorization(int id) const;
  // "name code time terminal".
  std::string GetRevisionText(int id) const;
  // "authorization=..,name=..,usercode=..,time=..,terminal=..,fragmentID=..".
  std::string GetRevisionInfo(int id) const;
  const std::vector<REVISION>& GetRevisions() const { return revisions_; }
  int GetCurrentFragment() const { return currentFragment_; }
  void SetCurrentFragment(int fragment) { currentFragment_ = fragment; }

  // --- host and window services ---
  // The editor holding the record; null for a record held only in memory.
  CBodyHost* GetHost() const { return host_; }
  CEditWndBase* GetWindow() const { return window_; }
  CCursorPos GetCaretPos() const;
  bool IsCurrentElement(const CElement* element) const;
  // Takes the caret off the host's current element (which is about to be destroyed).
  void ForgetCurrentElement();
  void RelayoutElement(CFieldElement* element);
  void UpdateView(int invalidate);
  void StartUserAction();
  // The host's display switches (all off without a host).
  int GetEndMarkSwitch() const;
  int GetTitleLocatorSwitch() const;
  int GetLayerSwitch() const;
  int GetCleanCopySwitch() const;
  int GetShowBlockText() const;
  uint32_t GetHyperlinkColor() const;
  void ReturnFocusToParent();
  // Fires the control's SelectKeyword event.
  void FireSelectKeyword();
  // The editor window's client area corner in screen coordinates (0, 0 without a window).
  void GetWindowBottomRight(int& right, int& bottom) const;

  // --- printing ---
  // Print scale: x lengths are multiplied by printer X and divided by screen X, y lengths likewise.
  void SetPrintScale(int screenX, int screenY, int printerX, int printerY);
  int ScaleX(int value) const;
  int ScaleY(int value) const;
  int GetScreenX() const { return screenX_; }
  int GetScreenY() const { return screenY_; }
  int GetPrinterX() const { return printerX_; }
  int GetPrinterY() const { return printerY_; }
  int GetPrintRangeMode() const { return printRangeMode_; }
  void SetPrintRange(int mode, int firstLine, int lastLine);
  int GetFirstPrintLine() const { return firstPrintLine_; }
  int GetLastPrintLine() const { return lastPrintLine_; }
  int GetColorPrinting() const { return colorPrinting_; }
  void SetColorPrinting(int on) { colorPrinting_ = on; }

  // --- page setting and metrics (pixels of the editor window) ---
  CPageSetting& GetPageSetting() { return pageSetting_; }
  const CPageSetting& GetPageSetting() const { return pageSetting_; }
  int GetLogPixelsX() const;
  int GetLogPixelsY() const;
  int GetPageWidthPx(bool printing) const;
  int GetPageHeightPx() const;
  int GetBindingPx() const;
  int GetLeftMarginPx(bool printing) const;
  int GetRightMarginPx(bool printing) const;
  int GetTopMarginPx() const;
  int GetBottomMarginPx() const;
  int GetHeaderHeightPx() const;
  int GetFooterHeightPx() const;
  int GetContentWidthPx() const;
  int GetContentHeightPx() const;
  int GetPageStartNumber() const { return pageStartNumber_; }
  // The document's unit line height: the fixed line height when one is set and natural is false, else the
  // window's default line height (5.5 mm).
  int GetLineHeight(bool natural) const;
  // The page option that keeps cells from being filled white (the page attribute draw-shading).
  int GetDrawShading() const { return pageSetting_.drawShading; }
  int GetLineNumbersShown() const { return lineNumbersShown_; }
  // The page options of the page setting.
  bool IsDoubleFace() const { return pageSetting_.doubleFaced != 0; }
  int GetHeaderStyle() const { return pageSetting_.headerStyle; }
  void SetHeaderStyle(int style) { pageSetting_.headerStyle = style; }
  void SetDrawShading(int on) { pageSetting_.drawShading = on; }
  int GetDrawShadingType() const { return pageSetting_.shadingType; }
  void SetDrawShadingType(int type) { pageSetting_.shadingType = type; }
  void SetFixLineHeight(int height) { pageSetting_.fixLineHeight = height; }
  int GetDrawBindingLine() const { return pageSetting_.drawBindingLine; }
  void SetDrawBindingLine(int on) { pageSetting_.drawBindingLine = on; }
  void SetLineNumbersShown(int shown) { lineNumbersShown_ = shown; }
  void SetPageStartNumber(int number) { pageStartNumber_ = number; }

  // --- document level ---
  // Writes the document-level tags and the sections in the writer's output type.
  void Write(CDocWriter& writer);
  // The attributes of the pagesize tag, each with a leading blank. Lengths are written in millimetres as
  // stored (without the page scale, which is written beside them), so that a page reads back as it was.
  std::string GetPageAttributesText() const;
  // Deletes the header (or the footer); refused while it is being edited; with `ask` the user is asked first.
  bool DeleteHeaderOrFooter(bool header, bool ask);
  void JoinParagraphs(CDC* dc);

  // --- layout left for later ---
  // A reader builds lines without measuring them and queues the lines of the sections here; they are measured
  // and broken into rows, in the order they were queued, once the layout is needed (LayOutQueued).
  void QueueLayout(CLineObj* line);
  bool HasQueuedLayout() const { return !queuedLayout_.empty(); }
  void LayOutQueued(CDC* dc);
  // Takes a line that is being destroyed out of the queue.
  void ForgetQueuedLayout(const CLineObj* line);

  // --- pages ---
  // Cuts the content section's lines into pages by their line units.
  void Paginate();
  CDocPage* AddPage();
  void ClearPages();
  int GetPageCount() const { return pages_.GetCount(); }
  int IndexOfPage(const CDocPage* page) const { return pages_.IndexOf(page); }
  CDocPage* GetPageAt(int index) const { return pages_.GetAt(index); }
  CDocPage* GetFirstPage() const { return pages_.GetAt(0); }
  CDocPage* GetLastPage() const { return pages_.GetLast(); }
  // The pages (numbered from 1) that content lines a..b lie on; `last` keeps the caller's value when the pages
  // run out first.
  void GetPagesOfLines(int& first, int& last, int a, int b) const;
  int GetLinesPerPage() const;
  bool IsGridMode() const;
  int GetScreenWidth() const;
  int GetFirstPageShowsHeader() const { return firstPageShowsHeader_; }
  void SetFirstPageShowsHeader(int shown) { firstPageShowsHeader_ = shown; }

  // --- section items (kind 0 versions, 1 authors) ---
  bool AddSectionItem(int kind, const StringMap& attributes);
  bool SetSectionItem(int kind, const std::string& subclassName, const std::string& itemName, const std::string& key,
                      const std::string& value);
  bool RemoveSectionItem(int kind, const std::string& subclassName, const std::string& itemName);
  bool RemoveSectionItems(int kind, const std::string& subclassName);
  bool ClearSectionItems(int kind);
  const std::vector<StringMap>* GetSectionItems(int kind) const;
  static std::string GetSubclassName(const StringMap& item) { return MapValue(item, "subclassname"); }
  static std::string GetItemName(const StringMap& item) { return MapValue(item, "itemname"); }
  // ` key="value"` for every attribute; the CDR form `<item><key>value</key>...</item>`.
  static std::string SectionItemText(const StringMap& item);
  static std::string SectionItemCdrText(const StringMap& item);

  // The rows of the revision list ("%d(%d);%d;%s;%s;%s;%s") and the list dialog showing them.
  std::vector<std::string> GetRevisionListRows() const;
  void ShowRevisionList();

  // --- outline stacks of the outline and CDR forms ---
  std::vector<std::string>& OutlineNames() { return outlineNames_; }
  std::vector<unsigned>& OutlineLevels() { return outlineLevels_; }
  void ClearOutline() {
    outlineNames_.clear();
    outlineLevels_.clear();
    cdrSections_.clear();
    cdrParagraphOpen_ = false;
  }
  // The record-exchange form keeps its XML balanced through these: a paragraph opens once and closes once; a
  // level-1 title with a code opens a section that closes when a title of its level (or the document's end)
  // comes; titles without a section are kept on the stack silently.
  void CdrBeginParagraph(CDocWriter& writer);
  void CdrEndParagraph(CDocWriter& writer);
  // Closes the stack's entries of level or deeper, with the sections among them.
  void CdrCloseToLevel(CDocWriter& writer, int level);
  // Pushes a title; opens its section (and, with paragraph, a paragraph in it) when it is of level 1 and coded.
  void CdrOpenTitle(CDocWriter& writer, const std::string& name, const std::string& code, int level, bool paragraph);
  static bool CdrOpensSection(const std::string& code, int level) { return level == 1 && !code.empty(); }

  // --- micro fields ---
  void AddMicroField(const std::string& name, const std::string& value);
  bool HasMicroField(const std::string& name) const { return microFields_.count(name) != 0; }
  void RemoveMicroField(const std::string& name) { microFields_.erase(name); }
  void SetMicroField(const std::string& name, const std::string& value);
  std::string GetMicroFieldValue(const std::string& name) const;
  // Stores every pair, preferring the host's own value for a name.
  void SetMicroFields(const StringMap& map);
  // The micro tag (`<micro name="value" .../>`); empty without micro fields.
  std::string WriteMicroFields() const;

  int GetHostFlag() const { return hostFlag_; }
  void SetHostFlag(int flag) { hostFlag_ = flag; }
  std::string GetSectionName() const { return sectionName_; }
  void SetSectionName(const std::string& name) { sectionName_ = name; }

 private:
  int Px(double millimetres, int pixelsPerInch) const;
  void InitSection(CSectionObj* section, int height);
  std::vector<StringMap>* SectionItems(int kind);
  void WriteNative(CDocWriter& writer);
  void WriteHtml(CDocWriter& writer);
  void WriteCdr(CDocWriter& writer);
  void StorePage(CLineObj* startLine, int startRow, CLineObj* endLine, int endRow);

  CBodyHost* host_;
  CEditWndBase* window_;
  CPageSetting pageSetting_;
  CFixHeaderSection* fixHeader_ = nullptr;
  CHeaderSection* header_ = nullptr;
  CContentSection* content_ = nullptr;
  CFooterSection* footer_ = nullptr;
  int screenX_ = 1, screenY_ = 1, printerX_ = 1, printerY_ = 1;
  std::string sectionName_;
  StringMap microFields_;
  int editArea_ = 2;
  int printRangeMode_ = 0;
  int firstPrintLine_ = -1;
  int lastPrintLine_ = -1;
  int lineNumbersShown_ = 0;
  int pageStartNumber_ = 1;
  int firstPageShowsHeader_ = 1;
  int colorPrinting_ = 0;
  std::vector<std::string> outlineNames_;
  std::vector<unsigned> outlineLevels_;
  void SyncCdrSections();
  std::vector<bool> cdrSections_;  // per stack entry: it opened a section
  bool cdrParagraphOpen_ = false;
  std::vector<REVISION> revisions_;
  CPtrArrayEx<CDocPage> pages_;
  std::vector<StringMap> sectionVersions_;
  std::vector<StringMap> sectionAuthors_;
  int currentFragment_ = 0;
  int hostFlag_ = 0;
  std::vector<CLineObj*> queuedLayout_;
};

}  // namespace structured
