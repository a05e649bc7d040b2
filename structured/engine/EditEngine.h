#pragma once
// The controller of the structured-record editor: it owns the open document bodies, knows the current one,
// holds the caret (the current element and the character position in it), the document mode and the display
// switches, decides what an edit may do, walks the undo buffers, and tells the window when to update.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"
#include "platform/text/Cp936.h"
#include "structured/engine/FormatRecords.h"
#include "structured/engine/KeywordDictionary.h"
#include "structured/model/BodyHost.h"
#include "structured/model/CursorPos.h"
#include "structured/model/DeviceContext.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/NativeReader.h"
#include "structured/model/PtrArrayEx.h"
#include "structured/model/TagText.h"

namespace structured {

class CDocBody;
class CElement;
class CFieldElement;
class CEditWndBase;
class CUndoAction;
class CUndoObjectAction;
class CCellObj;
class CTableObj;
class CSectionObj;
class CDocWriter;
class CByteBuffer;
class CLineObj;
class CPageSetting;

class CEditEngineBase {
 public:
  CEditEngineBase() = default;
  virtual ~CEditEngineBase() = default;

  std::string path;
  std::string docName;
  std::string docCode;
  std::string docId;
  int docMode = DOCMODE_EDIT;
  int docType = 0;
};

class CEditEngine : public CEditEngineBase, public CBodyHost, public CReadTarget {
 public:
  explicit CEditEngine(CEditWndBase* window);
  ~CEditEngine() override;
  CEditEngine(const CEditEngine&) = delete;
  CEditEngine& operator=(const CEditEngine&) = delete;

  // Deletes every body (the last first), forgets the current element, empties the item maps and turns
  // mode 2 into 0.
  void Reset();
  CDocBody* GetCurrentDocument() const override;
  // Appends a body (the engine owns it); the first one becomes current.
  bool AddDocument(CDocBody* body) override;
  int GetDocumentCount() const override { return documents_.GetCount(); }
  CDocBody* GetDocumentAt(int index) const { return documents_.GetAt(index); }
  int GetCurrentDocumentIndex() const { return currentDocument_; }
  void SetCurrentDocumentIndex(int index) { currentDocument_ = index; }
  CEditWndBase* GetWindow() const override { return window_; }
  CBodyHost* GetBodyHost() override { return this; }

  void SetDocName(const std::string& name) { docName = name; }
  void SetDocCode(const std::string& code) { docCode = code; }
  void SetDocId(const std::string& id) { docId = id; }

  // --- document mode ---
  int GetDocMode() const override { return docMode; }
  void SetDocMode(int mode) { docMode = mode; }
  // Changes the document mode; into or out of a read-only mode (1, 3) the record is shown anew as the mode shows
  // it and the undo steps made before are forgotten.
  void SetDocumentMode(int mode);
  // The host's numbers 1, 2, 3, 4 map to 0, 1, 3, 2; other values change nothing.
  void SetHostDocMode(int hostMode);
  bool IsReadOnlyMode() const { return docMode == DOCMODE_READONLY || docMode == DOCMODE_CLEAN; }

  // --- caret ---
  CFieldElement* GetCurrentElement() const { return currentElement_; }
  int GetCaretCharPos() const { return caretPos_; }
  // Makes an element current with the caret at a character position (clamped to the element's length).
  void SetCurrentElement(CFieldElement* element, int caretPos) override;
  bool IsCurrentElement(const CElement* element) const override;
  // The caret as a cursor position in the active section (syntax position -1).
  void GetCaretPos(CCursorPos& pos) const override;
  int GetCaretHeight() const;
  // The caret's point on the view's sheet: the one the last view update placed, computed first when there is
  // none yet; false when the caret has no point (no page, a page area without one).
  bool GetCaretPoint(int& x, int& y);
  // Computes the caret's point from the current element, the caret position and the current page.
  bool ComputeCaretPoint(int& x, int& y);
  // The top of a page area (header, footer, fixed header; the content's top margin otherwise) from its page's top.
  int PageAreaTop(CDocBody* body, int area) const;
  // Hands the caret point remembered by the last view update to the window, which scrolls it to one line below
  // the top of the view; false (nothing scrolls) when there is none.
  bool RestoreScrollPosition();
  // Places the caret on the element a position names in the active section.
  bool PlaceCaretAt(const CCursorPos& pos);

  // --- view ---
  // Publishes the result of an operation: clears the pending element, asks the window to place the caret and
  // keep it visible, and invalidates the window when asked.
  void UpdateView(int invalidate) override;
  // After an element's content changed: measures it, lays its line out again and updates the view.
  void RelayoutElement(CFieldElement* element) override;
  void OnElementChanged(CFieldElement* element);

  // --- user actions and undo ---
  // Starts a user operation: the next undo action begins a step.
  void StartUserAction() override;
  // Undo and redo one step of the active section's buffer; both answer the document mode (nonzero in the
  // read-only modes, where nothing happens).
  int Undo();
  int Redo();
  // Applies an action's inverse kind (undo) or its own kind (redo). Returns the position the caret goes to,
  // unset when the action could not be applied.
  CCursorPos ApplyUndoAction(const CUndoAction& action, bool undo);
  // Applies an object insertion or removal (kind 2 or 3) in the section.
  CCursorPos ApplyObjectAction(int kind, const CUndoObjectAction& object, CSectionObj& section);
  // Forgets the current element when it lies inside the node about to be destroyed.
  void ForgetCurrentElementIn(const CElement* node);
  // After an undo or redo walk: paginates, puts the caret on the remembered position (or, when that is gone,
  // on an element that still exists) and refreshes.
  void FinishUndoWalk(CSectionObj& section, const CCursorPos& caret);
  // A caret whose element is gone goes to the nearest line that still exists.
  void KeepCaretInSection(CSectionObj& section);

  // --- typing ---
  // Inserts source text at the caret into the current text element (with undo); false when refused.
  bool InsertTextAtCaret(const std::string& text);
  // One typed character (1 or 2 bytes of code page 936). A backslash typed on its own reaches the element
  // doubled; a double-byte character whose second byte is a backslash goes in as it is.
  bool OnChar(const std::string& character);

  // Inserts a new text element of a kind (1 to 10) after the current element with the kind's initial text,
  // makes it current with the caret at its end and records its insertion; false for another kind (with a
  // message) or when refused.
  bool InsertTextElement(int kind);

  // --- caret movement (extend: Shift held, the selection grows from the section's caret) ---
  bool MoveLeft(bool extend);
  bool MoveRight(bool extend);
  bool MoveUp(bool extend);
  bool MoveDown(bool extend);
  bool MoveHome(bool extend);
  bool MoveEnd(bool extend);
  // Esc: the selection collapses at its end; the caret stays. False without a selection.
  bool CollapseSelection();
  // The caret goes to character 0 of the first element of the line where the selection starts (inside a cell,
  // that cell's line); false without a selection.
  bool CaretToSelectionStart();
  // Grows the active section's selection from its caret (the anchor) to the engine's caret.
  void ExtendSelection();
  // Widens an extended selection: inside one element a chosen or filled value is taken whole and a revision's
  // run is taken whole; across elements the ends take whole those elements that are not plain text or title
  // locators. The caret follows the moving end inside one element.
  void SnapSelectionEnds(CSectionObj* section, CCursorPos& start, CCursorPos& end, bool startMoves);
  // After a move: with extend the section's selection grows to the engine's caret, else the section's caret (the
  // anchor of the next extension) goes there.
  void FollowCaret(CSectionObj* section, bool extend);
  CSectionObj* GetActiveSection() const;
  // One character step of an element (a double-byte character whole; a field has positions 0 and 1).
  static bool StepPos(CFieldElement* element, int pos, int direction, int& newPos);

  // A left click at a view point: the caret goes there; Shift extends the selection from the section's caret,
  // Ctrl selects the whole element.
  bool ClickAt(int x, int y, bool shift, bool ctrl);
  // The mouse moved with the button held: the selection runs from the section's caret to the point.
  bool DragTo(int x, int y);
  void ExtendSelectionToClick();
  // Tab: after the first character of the next element (Shift: of the previous one).
  bool OnKeyTab(bool backwards);
  // A client height up or down at the caret's x; with extend (Shift) the selection grows to the new place.
  bool MovePageUp(bool extend = false);
  bool MovePageDown(bool extend = false);

  // --- typing, Enter and deletion ---
  // Typed text at the caret under the editing rules: at an element's edge plain text takes it (a new plain
  // text element is made when none is there); false when refused.
  bool InsertText(const std::string& text);
  // Enter: splits the line at the caret or opens an empty line before or after it. Returns the document mode
  // in the read-only modes, else 0.
  int OnKeyReturn();
  // Whether Enter at the caret opens the value chooser of the element (strictly inside a fill-in element).
  bool EnterOpensChooser() const;
  bool OnKeyDelete();
  bool OnKeyBackspace();
  // Deletes the active section's selection; a refusal collapses it at its end and answers false.
  bool DeleteSelection();
  // True while the document's structure may not change (fix-style, or a fixed line).
  bool IsStructureLocked(const CLineObj* line) const;

  // --- clipboard and paste ---
  // Appends the active section's selection in a clipboard form (1 native text, 2 plain text, 4 the text of one
  // plain text run); false without a selection.
  bool WriteSelection(CByteBuffer& buffer, int mode);
  // Merges content at the caret: mode 0 native text, 1 plain text, 2 the path of a picture file, 3 plain text
  // already in the source form (backslashes doubled, script words kept; see ScriptedSource). False, with the
  // document unchanged, when the rules refuse it.
  // At most kMaxPasteBytes bytes: a larger paste is refused whole with a message.
  static constexpr int kMaxPasteBytes = 32 * 1024 * 1024;
  bool Paste(const CByteBuffer& buffer, int mode);
  // Plain text into the scratch section, one line a row; |escaped| when the text is already in the source form.
  void ParsePlainText(std::string_view text, CSectionObj* scratch, bool escaped = false);
  // Text pieces of one script each as a text element's source: backslashes doubled, a superscript or subscript
  // piece between its script word and the word that ends it.
  static std::string ScriptedSource(const std::vector<platform::Cp936Piece>& pieces);
  // A file at the caret: packed keyword documents and plain text merge like a paste; other packed documents
  // bring their content paragraphs as whole lines after the caret's line; picture files become pictures.
  bool InsertFile(const std::string& path);
  // Every paragraph of a file as whole lines after the caret's line.
  bool InsertFileLines(const std::string& path);
  void ParseImageFile(const std::string& path, CSectionObj* scratch);

  // --- find and replace (forward from the caret through the active section) ---
  // The caret to the first element of the active section (no repaint).
  bool MoveToDocStart();
  // Selects the next occurrence of a text inside one text element; false when there is none.
  bool FindText(const std::string& text);
  // Finds the next element by name or code (find type 1), table (2, 3) or text (< 1); a trailing "*" matches a
  // prefix. The caret goes after what was found.
  bool FindField(const std::string& text, int layer, int findType, bool fromBegin, bool locatorsOnly);
  // Replaces the next (or, with all, every further) occurrence; count receives the replacements.
  bool ReplaceText(const std::string& find, const std::string& replace, int& count, bool all);
  // Replaces the first occurrence of find in the page header (where 0), the page footer (1) or each of them (2),
  // searching each from its start; false only for an empty find text.
  bool ReplaceInHeaderFooter(const std::string& find, const std::string& replace, int where);
  bool FindElementByType(const std::string& typeName, bool fromBegin, bool select);
  // The text of the block that begins at the caret (mode 0 a title element, mode 1 a table).
  std::string GetBlockText(int mode);
  // Selects the block around the current element (from its start marker to its end marker) in the active
  // section and answers the block's level (0 when no marker encloses the element).
  int SelectBlock();
  // The level of the block that encloses the element: walking back over its line and the lines before it in
  // its section or cell, the first block start not closed by an end met on the way; in a table without one
  // the table's layer, else 0.
  int GetBlockLevel(const CFieldElement* element) const;
  // Turns the selected part of one normal text element into an input prompt whose prompt text is that part.
  bool ConvertSelectionToPrompt();

  // --- named elements, layers, titles and pages ---
  // In design mode, asks and removes the page header (or footer) unless it is being edited; true when removed.
  bool RemoveHeaderOrFooter(bool header);
  // "name,value" pairs of the active section's named elements joined by ";" (kind 1: keyed by code); with
  // filter only printable lines take part.
  std::string GetItemList(int kind, int filter) const;
  // The first baseline after (or before) from whose layer number is layer; -1 when none.
  int FindLineByLayer(int from, int layer, bool forward) const;
  // The name of the block title enclosing the caret, else the current element's name.
  std::string GetTitleAtCaret() const;
  // The text of the first content element of that name (case ignored), when it is a text element.
  std::string GetElementTextByName(const std::string& name) const;
  // Whether a plain baseline in [from, to] holds a real element of that name (negative: the caret's baseline).
  bool HasNamedElementInRange(const std::string& name, int fromBaseline, int toBaseline) const;
  // The 0-based page of the addressed element; empty for a table, nothing resolved or outside the content.
  std::string GetFieldPageIndex(int baseline, int cell, int line, int element);

  // --- questions about the caret's element and row ---
  bool HasKeywordRange() const;
  // True for a current input prompt that still shows its prompt.
  bool IsPromptUnfilled() const;
  bool GetCurrentFireEven() const;
  // True when the caret stands on the last display row of the current page.
  bool IsCaretOnPageLastRow();

  // --- elements addressed by (baseline, cell, line, element); (-1, -1, -1, -1) is the current element ---
  struct Address {
    CFieldElement* element = nullptr;
    CTableObj* table = nullptr;  // (b, -1, -1, -1) on a table's baseline
  };
  Address ResolveAddress(int baseline, int cell, int line, int element) const;
  // The element's text; with selected, the part of one element the selection holds.
  std::string GetFieldText(int baseline, int cell, int line, int element, bool selected);
  // Replaces a text element's text (empty only for a line's first element).
  bool SetFieldText(int baseline, int cell, int line, int element, const std::string& text);
  // Replaces the first occurrence of a text (none: appends, before a typed element's closing mark).
  bool ReplaceFieldText(int baseline, int cell, int line, int element, const std::string& oldText,
                        const std::string& newText);
  std::string GetFieldName(int baseline, int cell, int line, int element) const;
  std::string GetFieldCode(int baseline, int cell, int line, int element) const;
  bool SetFieldName(int baseline, int cell, int line, int element, const std::string& text);
  bool SetFieldCode(int baseline, int cell, int line, int element, const std::string& text);
  std::string GetFieldLayer(int baseline, int cell, int line, int element) const;
  int IsFieldReadOnly(int baseline, int cell, int line, int element) const;
  // A named element at the caret: field type 0 text, 1 micro field, 2 fixed text, 3 block, 4 prompt.
  bool InsertField(const std::string& name, const std::string& content, int layer, int fieldType, int position);
  // The host's item values and whether they override the documents' own.
  bool SetMicroField(const std::string& name, const std::string& value);
  bool UpdateMicroField(bool flag);
  void ClearHostItems();
  bool ResolveItemValue(const std::string& name, std::string& value) const;
  // The document's item values: added when new, or set.
  bool AddItem(const std::string& name, const std::string& value);
  bool SetItem(const std::string& name, const std::string& value);
  void GetCaretIndices(int& baseline, int& cell, int& line, int& element) const;
  // type 0 real elements of a line, 1 cells, 2 rows, 3 columns of a table, 4 lines of a cell; -1 when the
  // address does not resolve.
  int GetObjectCount(int baseline, int cell, int line, int type) const;

  // --- character and paragraph formats (at the caret, or over the selection) ---
  void ApplyFont(CharFormatRec record);
  // Mask 3 with the current element's font height and face (value 0 and no face without one).
  void GetCharFormat(CharFormatRec& record) const;
  // The font the caret writes with: all 60 bytes zero, then the current element's font when there is one.
  void GetCaretLogFont(platform::LogFont& font) const;
  int GetCaretScript() const;
  int GetCaretStaticMark() const;
  void ApplyParaFormat(ParaFormatRec record);
  // Several paragraph changes as one undo step (a dialog's OK).
  void ApplyParaFormats(const std::vector<ParaFormatRec>& records);
  int GetLineAlign() const;
  // The line spacing times 10 (10 without a current element).
  int GetLineSpacing() const;
  int GetLeftMargin() const;
  int GetRightMargin() const;
  int GetFirstIndent() const;
  int GetFixedLine() const;
  bool SetLinePrintable(bool baseLine, int value);
  int GetLinePrintable(bool baseLine) const;
  bool HasSelection() const;
  // Writes the active section's undo buffer to the user's private dump file; its path, empty on failure.
  std::string DumpUndoBuffer() const;

  // --- revisions and authorship ---
  // Adds a revision record (id <= 0: the next id, now, this computer's name; else time and terminal from
  // "time;terminal"); answers its id, or -1 for an id that exists.
  int SetRevisalInfo(int revisionId, int authorization, const std::string& userName, const std::string& userCode,
                     const std::string& extent);
  int GetNextRevisionId() const;
  int GetCurrentAuthorization() const;
  int GetFragmentId() const;
  void SetFragmentId(int fragment);
  bool ShowRevisionHistory();
  // Section records: kind 0 versions, 1 authors; a record is named by its subclass and item names.
  bool SetSectionRecordValue(int kind, const std::string& subclassName, const std::string& itemName,
                             const std::string& key, const std::string& value);
  bool RemoveSectionRecord(int kind, const std::string& subclassName, const std::string& itemName);
  bool RemoveSectionRecords(int kind, const std::string& subclassName);
  bool ClearSectionRecords(int kind);

  // --- document information: kind 0 patient, 1 document, 2 institution, 3 author ---
  bool SetDocInfo(int kind, const std::string& key, const std::string& value);
  std::string GetDocInfo(int kind, const std::string& key);
  bool ClearDocInfo(int kind);
  // The native element of a block (tag codes 31 to 34); empty for an empty block.
  std::string WriteDocInfoElement(int tagCode);
  void SetDocType(int code) { docType = code; }

  // --- pointer feedback and column resizing ---
  enum PointerCursor : int {
    kCursorNone = 0,     // the window's default cursor, no tooltip
    kCursorText = 1,     // the I-beam
    kCursorMargin = 133, // the arrow over the page margins
    kCursorHand = 130,   // links and buttons
    kCursorMove = 160,   // over a picture
    kCursorColumn = 161, // over a column border
  };
  // The cursor for a view point and the tooltip of the element under it.
  int TrackPointer(int x, int y, std::string& tooltip);
  // Layer ".", name, "(code)" and the element's own tip.
  std::string GetTooltipText(const CFieldElement* element) const;
  // Near a border of the caret's cell at view x: the distances the border may move left and right, and which
  // border (1 left, 0 right); false (limits 0, side 1) elsewhere or outside a table.
  bool GetColumnDragLimits(int x, int& left, int& right, int& side);
  // Which border of a cell view x lies on: 1 its left, 0 its right, -1 neither.
  int ColumnBorderAt(const CCellObj* cell, int x) const;
  // Moves the left or right border of the caret cell's column by delta pixels (with undo).
  bool ResizeColumn(int delta, bool leftBorder);
  // A double click: the current element opens its value chooser below the caret (screen coordinates); false in
  // the read-only modes, without a current element or on a read-only line.
  bool OpenValuePopup(int screenX, int screenY);
  // The keyword list dialog; the chosen keyword's stored text goes in at the caret.
  bool QueryKeyword();

  // --- keyword dictionary ---
  // Loads the dictionary beside the program (DICTS.INI in the program folder, or the folder given).
  void LoadDictionaries(const std::string& folder = {});
  const CKeywordDictionary& GetDictionary() const { return dictionary_; }
  // In record editing, inserts the stored text of a keyword at the caret; false when the text is no keyword or
  // the insertion is refused.
  bool InsertKeywordText(const std::string& keyword);

  // --- inserting ---
  // A new line holding an empty plain text element and its line break (not yet in a section).
  CLineObj* NewEmptyLine(bool makeCurrent);
  // Fields after the current element: 2 picture (file dialog), 7 page count, 8 page number, 9 date-time,
  // 10 menstrual formula, 11 section page number, 12 plug-in (plug-in chooser).
  bool InsertFieldOfKind(int kind);
  bool InsertImageFile(const std::string& path, bool embed);
  // A plug-in field of a library (loaded only as the plug-in policy allows).
  bool InsertPlugin(const std::string& name, const std::string& parameter);
  bool LoadPluginData(const std::string& path);
  // A line holding a horizontal rule (4) or a page break (6) after the caret's line.
  bool InsertRuleLine(int kind);
  // 0 page header, 1 content, 2 page footer, 3 fixed header; the page areas only in design mode and when the
  // document has a fixed header.
  bool SwitchEditArea(int area);

  // --- pages on the view's sheet ---
  CEditWndBase::PageLayout GetPageLayout() const;
  // The sheet: the widest page plus the gaps, and all documents' pages stacked.
  bool GetTotalExtent(int& width, int& height) const;
  void UpdateScrollSizes();
  // A page of the current document (negative: the current page); false, rect untouched, without a current page.
  bool GetPageRect(platform::Rect& rect, int page) const;
  bool GetPageMargins(platform::Rect& margins) const;
  // The element under a view point of the content; with setCaret the caret, document and page follow it.
  CFieldElement* HitTest(int x, int y, bool setCaret);
  // After a hit that set the caret after a picture, from its right half: the picture is selected, unless the
  // mouse is held (a drag goes on from there).
  void SelectHitPicture();
  bool LastHitSelectedPicture() const { return pictureSelected_; }
  // The caret at a hit element and position, on display row `row`, with the picture and page rules of a click.
  void PlaceCaretAtHit(CFieldElement* element, int charPos, int row);
  // The element and position under (x in the line, y below `line`'s display row `row`) in the lines from `line` to
  // `endLine` (whose last display row is `endRow`, -1 for its last); `baseRow` is the display row of the line hit
  // among them (for a table line, the row of the table line).
  CFieldElement* HitTestLines(CLineObj* line, int row, const CLineObj* endLine, int endRow, int yOffset, int lineX,
                              int& charPos, int& baseRow);
  // The caret row and the page that holds the caret.
  void UpdateCaretPage(bool keepRow);
  int GetCurrentPage() const { return currentPage_; }
  // Paints the current document's pages that meet the clip rectangle, and the background between them.
  void PaintPages(CDC* dc, const platform::Rect& clip, int scrollX, int scrollY);

  // --- printing ---
  // Prints pages first..last (1-based) of the current document as one job on the window's printer, as the page
  // parity option admits them; answers the pages printed.
  int PrintPages(int firstPage, int lastPage);
  // The same; `started` tells whether a print job could be begun at all.
  int PrintPages(int firstPage, int lastPage, bool& started);
  // kind 0 whole pages of a line range, 1 only the lines of the range, 2 the selection's lines, 3 a page range;
  // false for a document without page header and fixed header, or a range outside the section.
  bool PrintRange(int kind, int fromPage, int toPage, int fromLine, int toLine);
  bool PaintPreviewPage(CDC* dc, int pageNumber);

  // --- page setup of the current document (millimetres) ---
  // A paper of the paper table by its exact name ("Custom" keeps the size); false for another name.
  bool SetPaperByName(const std::string& name);
  // Negative values leave a length as it is.
  bool SetPaperSize(double width, double height);
  // The whole page setting (the page setup sheet's): taken only when a stored record keeps it as it is.
  bool SetPageSetting(const CPageSetting& changed);
  bool SetMargins(double horizontal, double top, double bottom, double header, double footer);
  // which: 1 left, 2 right, 3 top, 4 bottom margin, 5 header, 6 footer distance, 7 gutter.
  bool SetPageValue(double value, int which);
  void SetPageStartNumber(int number);
  void SetFirstPageShowsHeader(bool shown);
  // which: 1 the header's rule, 2 the footer's rule, 3 the footer shown; false when that section is missing.
  bool SetSectionLine(int which, int value);
  int SetHeaderLineWidth(int which, int width);
  void SetFixedLineHeight(int height);
  int GetFixedLineHeight() const;

  // --- structure and selection commands ---
  // The active section's outline: "<name>" and "</name>" lines for the section, its tables and named elements.
  std::string WriteStructure() const;
  // Hands the outline to the window's structure panel.
  bool RefreshStructureTree();
  bool SelectAll();
  // Baselines from..to (both negative: the caret's); false for a range outside the section or reversed.
  bool SelectBaseLineRange(int from, int to);
  // Sets the active section's selection. With keepAsIs the two positions are taken as they are; otherwise a
  // position at the very start of baseline 0 gets its cell fixed (0 for a table whose cell is out of range, -1
  // without a table), and the caret goes to the start. False (nothing changes) when a position names no line.
  bool SetSel(CCursorPos start, CCursorPos end, bool keepAsIs);
  // The active section's selection ends (both unset without a section).
  void GetSelection(CCursorPos& start, CCursorPos& end) const;
  // An empty line with the caret baseline's paragraph properties after (or before) it.
  bool InsertLine(bool after);
  // Removes baselines from..to (both negative: the caret's; from negative: the caret's; to negative: the last);
  // a section left without lines gets an empty one. The section's undo steps are dropped.
  bool DeleteLines(int from, int to);
  bool DeleteCurrentElement();
  bool ClearCurrentLine();
  bool DuplicateCurrentLine();
  bool IsPageBreakLine(int baseline) const;
  bool IsDocumentEmpty() const;
  bool IsCurrentLineReadOnly() const;
  // Locks (flag true) or unlocks the caret's line against editing. Locking records no undo and clears the active
  // section's undo history, so no undo step can reach into the locked line; answers flag (true at once in the
  // read-only modes, false without a current element).
  bool SetCaretLineReadOnly(bool flag);
  // Whether the content section holds a text element that must be operated and has not been (tables searched
  // cell by cell). With select, and while the content is the edited area, the caret goes to its start.
  bool GoToFirstPendingElement(bool select);
  // In document modes 0 and 2 opens the current element's property dialog and answers 0; otherwise (or without
  // a current element) answers the document mode.
  int EditElementProperties();
  // Unused fields are input prompts still unfilled and hyperlink elements. Removes every one from the active
  // section (tables cell by cell; a line left empty gets an empty text element) and puts the caret at the
  // section's start; nothing in the read-only modes.
  void ClearUnusedFields();
  // Whether a line of the active section that is not read-only holds an unused field (false in the read-only
  // modes).
  bool HasUnusedFields() const;
  // Strips the mark and keyword runs' control words from every text element of the active section (tables cell
  // by cell), lays the lines out again and clears the content's undo history (the removal cannot be undone);
  // nothing in the read-only modes.
  void ClearSyntaxMarks();
  // Joins the lines of every marked paragraph of the active section into one line (one undo step) and puts the
  // caret at the section's start; nothing in the read-only modes.
  void AutoArrange();
  bool CanCopy() const;
  bool CanUndo() const;
  bool CanRedo() const;
  // The active section changed since the last save.
  bool IsModifiedSinceSave() const;
  // A stored change that records no undo step (page setting, line flags, names, the host's document data):
  // the record counts as changed until it is saved or another one is loaded.
  void NoteStoredChange() { changedOutsideSteps_ = true; }
  // The page areas a body has: content, header, footer, fixed header (none created here).
  static std::vector<CSectionObj*> PageSectionsOf(CDocBody* body);

  // --- tables ---
  // Inserts a line holding a new table of rows x columns near the caret's line (with undo); false when
  // refused. A column width below 1 shares the content width out (at least 16 pixels a column). The new table
  // carries the name and the layer number (a layer number above 0 protects it from deletion).
  bool InsertTable(int columns, int rows, int columnWidth, const std::string& name, const std::string& layerNo = {});
  // The output-by-column (database-record) and fixed-style flags of the table on the caret's baseline: the
  // getters answer 0 and the setters do nothing when that baseline holds no table; the setters do not repaint.
  int GetTableDatabaseRecord() const;
  void SetTableDatabaseRecord(bool flag);
  int GetTableFixStyle() const;
  void SetTableFixStyle(bool flag);
  // The locator flag of the current element, or with ofTable of the table on the caret's baseline (0 when
  // there is none); the setter stores it likewise and repaints. Nothing without a current element.
  // Gives the first element of the content section named name (by name or code, case ignored) the text when it
  // is a text element; true whenever such an element exists, false for an empty name or none.
  bool SetElementTextByName(const std::string& name, const std::string& text);
  int GetLocatorFlag(bool ofTable) const;
  void SetLocatorFlag(bool value, bool ofTable);
  // Clears a mark through the whole content section, tables included (1 every locator flag of elements and
  // tables, 2 every operated mark of text elements), then repaints.
  void ClearContentMarks(int kind);
  // Merges the two selected cells of the caret's table (same columns: the lower into the upper; same rows: the
  // right into the left) with undo; false when refused.
  bool MergeCells();
  // A command on the caret's table: target 0 table, 1 cell, 2 column, 3 row; kind 1/2 insert a column
  // before/after, 3/4 a row before/after, 5 delete, 6 select, 7 properties, 8 split (cell), 9 hide or show the
  // borders (table). Only kind 6 runs in the read-only modes and under fix-style; false when refused.
  bool TableCommand(int target, int kind);
  // Appends copies of the last row of the table on a line (the caret's line when negative); 0 when that line
  // holds no table.
  int AppendTableRows(int lineIndex, int count);
  int SetTableRowMode(int row, int mode, float lines);
  // The cell holding the caret, or null.
  CCellObj* GetCaretCell() const;
  // The table held by the caret's baseline, if any.
  CTableObj* GetCaretBaselineTable() const;
  // Lays a table and its line out again after a change.
  void RelayoutTable(CTableObj* table);
  static bool IsInsideCell(const CFieldElement* element, const CCellObj* cell);

  // Starts the configured image editor program on a picture file (an argument list, no shell) and waits until
  // it ends; false when no program is configured or it cannot be started.
  bool RunImageEditor(const std::string& path) override;
  // The image editor program (a full path); empty: none, the picture editing by program is refused.
  std::string imageEditorProgram;

  // The fixed 96-DPI measuring device every layout is measured on.
  CDC* GetMeasureDC();

  // --- display switches and settings the nodes read ---
  int endMarkSwitch = 0;
  int titleLocatorSwitch = 0;
  int layerSwitch = 0;
  int cleanCopySwitch = 0;
  int showBlockText = 0;
  uint32_t hyperlinkColor = 0x3399CC;
  int defaultLineSpan = 10;
  int GetEndMarkSwitch() const override { return endMarkSwitch; }
  int GetTitleLocatorSwitch() const override { return titleLocatorSwitch; }
  int GetLayerSwitch() const override { return layerSwitch; }
  int GetCleanCopySwitch() const override { return cleanCopySwitch; }
  int GetShowBlockText() const override { return showBlockText; }
  uint32_t GetHyperlinkColor() const override { return hyperlinkColor; }
  int GetDefaultLineSpan() const override { return defaultLineSpan; }
  int packOnSave = 1;
  int backupOnSave = 1;
  int revisionMarking = 1;
  int fixStyle = 0;
  int paintingEnabled = 1;
  int busy = 0;
  std::string hospitalText;
  std::string hospitalKey = "Hospital";
  // The hospital's name under the hospital key: the host's item value, else the document's item, else the
  // institution entry, else the hospital text.
  std::string GetHospitalName() const;

  // The engine's own value for a micro-field name, when its item map is in use.
  bool LookupMicroValue(const std::string& name, std::string& value) const override;
  StringMap& ItemMap() { return itemMap_; }
  void SetItemMapFilled(bool filled) { itemMapFilled_ = filled; }
  StringMap customerInfo;
  StringMap documentInfo;
  StringMap institution;
  StringMap docAuthor;

  // Process-wide default font of new elements.
  static void SetDefaultFont(const std::string& face, int size);
  // The editor's default font and line spacing as a record's root carries them.
  std::string defaultFontFace;
  int defaultFontSize = 0;

  // --- native tagged text ---
  // Reads a whole record: the bodies read are appended to the document array; the root's settings replace the
  // engine's. True for any input. The lines read are not measured yet: loading, writing and anything else that
  // needs their layout lays them out first (LayOutReadDocuments).
  bool ParseNative(std::string_view text);
  // Measures and lays out the lines that reading left unmeasured, in every body, in the order they were read.
  void LayOutReadDocuments() override;
  // Reads a fragment into a scratch section (header, footer and fixed header content is left out); true when it
  // held a table.
  bool ParseFragment(std::string_view text, CSectionObj* scratch);
  // "normal" 0, "templet" 1, "keyword" 2, "plain" 3, "xml" 4, "text" 5, "rtf" 6, "html" 7, "image" 8,
  // "media" 9 (case ignored); -1 for anything else.
  static int GetDocTypeCode(const std::string& docType);
  // Copies a document-information tag's attributes into its block (tag codes 31 to 34).
  void ReadDocInfoElement(int tagCode, const StringMap& attrs) override;
  // Takes the root element's settings of a record being read (and gives the window its default font).
  void SetRecordRoot(const CRecordRoot& root) override;
  bool IsRevisionMarking() const override { return revisionMarking != 0; }
  // Writes the current document in the writer's type: its root, document information and body.
  void WriteDocument(CDocWriter& writer);

  // Appends the paragraphs of a template markup text to the current document's content.
  bool ParseTemplateMarkup(std::string_view text);

  // --- saving and loading ---
  // Saves the current document in an output type (-1: the document type); value goes to the HTML writer.
  bool SaveDocument(const std::string& path, int type, uint16_t value);
  // Tells why a file could not be written (its folder is missing, or it cannot be written) and answers false;
  // the document keeps its name.
  bool ReportSaveFailure(const std::string& path);
  // Closes what is open and reads a file (unpacked first when packed); a new document when nothing was read.
  bool LoadDocument(const std::string& path, int type);
  // Closes what is open and opens a record from its native text as loading its file does (read, laid out,
  // paginated, caret placed); false, with a new document, when the text held no record.
  bool OpenNative(std::string_view text);
  // Starts a new document from the built-in default document.
  bool LoadBuiltInTemplate();
  // The path of the last successful load or save.
  std::string fileName;
  // A new document's content made of plain text, one paragraph per line.
  void InsertPlainTextDocument(std::string_view text);
  // A new document's first line holding the picture of a file.
  void InsertImageDocument(const std::string& path);

 private:
  CEditWndBase* window_;
  int currentDocument_ = -1;
  bool changedOutsideSteps_ = false;
  int currentPage_ = -1;
  bool hitPicture_ = false;  // the last hit took a picture from its right half
  // The last hit went into a table cell: the caret's own row and page are found again once the caret is placed
  // (the caret may stand on a row the cell shows in an earlier table row, or page).
  bool hitInCell_ = false;
  bool pictureSelected_ = false;  // and selected it
  CPtrArrayEx<CDocBody> documents_;
  StringMap itemMap_;
  bool itemMapFilled_ = false;
  CElement* pendingElement_ = nullptr;
  CFieldElement* currentElement_ = nullptr;
  int caretPos_ = 0;
  int caretRow_ = 0;
  int caretX_ = -1;
  int caretY_ = -1;
  std::unique_ptr<CDC> measureDc_;
  CKeywordDictionary dictionary_;

  // After a load: the first document current, its page areas laid out, pages and caret placed.
  void FinishLoad();
  // The caret never rests at position 0 of an element that is not first in its line, nor on the line break.
  void NormalizeCaret();
  void PlaceAtLineEnd(CLineObj* line);
  void PlaceAtLineStart(CLineObj* line);
  bool FinishMove(bool extend, bool hadSelection, CFieldElement* before);
  bool MoveVertically(bool extend, int step);
  bool CanTypeAtCaret() const;
  // After a line changed: its rows and height, the table around it, pages, caret and view.
  void AfterLineEdit(CLineObj* line, bool normalize = true);
  bool RemoveLineAndRecord(CLineObj* line);
  bool MergeScratch(CSectionObj& scratch, bool showMessages);
  bool DeleteTableAtCaret(CTableObj* table);
  bool CanInsertAtCaret() const;
  void CloseFormatChange();
  // One paragraph change inside a step already opened; false when there is nothing to change.
  bool ApplyParaFormatInStep(const ParaFormatRec& record);
  bool ReadFileIntoScratch(const std::string& path, CSectionObj& scratch, bool& table, int& kind);
  bool InsertScratchLines(CSectionObj& scratch);
  void StorePrintScale(CDC* dc);
  // Gives the page areas (the fixed header among them) the new page size, lays their lines out and paginates.
  void RelayoutPageAreas();
  bool MoveByPage(int direction, bool extend);
  void ReadMarkupLine(CLineObj* line, std::string rest);
  void ReadMarkupElement(CLineObj* line, std::string body, const std::string& comment);
  StringMap* DocInfoBlock(int kind);
  // The y where a document's pages begin on the sheet.
  int BandStart(int document) const;
  // Paginates and repaints after a command.
  void Refresh();
  // The micro fields of a name, in every area, show the item's present value again (after the item came
  // into the record or left it) and their lines are laid out again.
  void ShowItemAgain(const std::string& name);
  bool InsertNodeAfterCaret(CFieldElement* node);
  bool SearchForward(CCursorPos& pos, const std::string& text, int findType, int layer, bool findOnly,
                     bool locatorsOnly, const std::string& replacement);
  void SelectFound(const CCursorPos& start, const CCursorPos& end);
  void MoveElementsAfterCaret(CLineObj& source, CLineObj* line, int revision);
  // A line takes a props text (a pasted paragraph's), with an undo record of the change.
  void TakeLineProps(CLineObj& line, const std::string& props);
};

}  // namespace structured
