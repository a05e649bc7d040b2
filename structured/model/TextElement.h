#pragma once
// The text element: typed text inside a line, and the base of every other text kind (plain text, selection
// lists, prompts, micro fields, hyperlinks, fixed texts, title locators, formatted values). It keeps its
// content as a source text in which inline control words mark escaped backslashes, marked, keyword, revised,
// superscript/subscript and coloured stretches; from the source it derives the display text and the run
// table, measures and paints the display text, edits the source under the revision rules with undo records,
// and writes itself in every output form. Text is code page 936 bytes; no operation splits a double-byte
// character.

#include <string>
#include <vector>

#include "structured/model/FieldElement.h"
#include "structured/model/PtrArrayEx.h"

namespace structured {

// Text kinds.
enum TextKind : int {
  E_TEXT_TEXT = 0,
  E_TEXT_NORMAL = 1,
  E_TEXT_SINGLE = 2,
  E_TEXT_MULTY = 3,
  E_TEXT_HAVENO = 4,
  E_TEXT_COMMENT = 5,
  E_TEXT_MICRO_FIELD = 6,
  E_TEXT_HYPERLINK = 7,
  E_TEXT_FIX = 8,
  E_TEXT_BLOCK = 9,
  E_TEXT_FORMAT = 10,
};

// Run types (one per control word).
enum RunType : int { RUN_ESCAPE = 0, RUN_MARK = 1, RUN_KEYWORD = 2, RUN_REVISAL = 3, RUN_SCRIPT = 4, RUN_TEXTCOLOR = 5 };

// One control word found in the source text.
class CTextRun {
 public:
  virtual ~CTextRun() = default;
  int displayPos = 0;   // where the word takes effect in the display text
  int sourceStart = 0;  // the word's backslash in the source text
  int sourceEnd = 0;    // just past the word
  int type = 0;
  int value = 0;
  int insertRevision = 0;
  int deleteRevision = 0;
};

// The type name and the short name (the word inside `text-type:`) of a text kind; empty for other codes.
const char* TextKindTypeName(int kind);
const char* TextKindShortName(int kind);
// The kinds whose value is shown between "{" and "}" in an editable state: 2 to 7 and 10.
constexpr bool IsBracedKind(int kind) { return (kind >= 2 && kind <= 7) || kind == 10; }
// Where the first and the last character shown of a source text stand (control words show nothing); false
// when it shows nothing.
bool ShownEnds(std::string_view source, size_t& first, size_t& firstLength, size_t& last, size_t& lastLength);
// Removes the first and the last character shown, the control words around them kept.
void RemoveShownEnds(std::string& source);

class CTextElement : public CFieldElement {
 public:
  CTextElement();
  ~CTextElement() override;

  // --- element slots ---
  int Draw(CDC* dc, int x, int y) override;
  std::string GetPropsText() const override;
  std::string GetRecordedPropsText() const override;
  void Write(CDocWriter& writer) override;
  bool CollectText(std::string& text) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  void WriteOutlineOpen(CByteBuffer& buffer) override;
  void ClearMarks(CDC* dc) override;
  void RecordUndo(bool deleting, bool shallow) override;
  int GetLength() const override;
  std::string GetTypeName() const override;
  void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) override;
  void Measure(CDC* dc) override;
  CFieldElement* SplitAt(int pos, int& scriptState, int& colorState) override;
  int GetRangeWidth(CDC* dc, int from, int to) override;
  bool StepChar(int pos, int direction, int& newPos) override;
  int DeleteText(int& pos, int count, bool record) override;
  void SnapToChar(int& pos, bool backward) override;
  void ApplyStyleToSelection(int type, int value) override;
  int InsertText(const std::string& text, int& pos, bool record, bool force) override;
  std::string GetText() const override;
  std::string GetSelectedText() const override;
  int FitChars(CDC* dc, int start, int available, int& used, bool punctuation, int limit) override;
  bool IsEdgePunctuation(bool first, int pos) const override;
  int GetEdgeCharWidth(CDC* dc, bool first, int& width, int pos) override;
  int GetScriptAt(int pos) const override;
  std::string GetTipText() const override;
  bool CanDeleteWhole() const override;
  void SelectKeywordAt(int pos) override;
  int MarkRevision(int start, int end, bool inserted) override;
  std::string GetRevisionInfoAt(int pos) const override;
  bool CollectRevisions(int mode, StringMap& map) const override;
  bool Clone(CFieldElement*& element) const override;
  int GetTextKind() const override { return textKind_; }

  // --- the text kinds' own slots ---
  virtual void UpdateText(bool rebuild, bool wasReadOnly, bool isReadOnly, bool lineLevel);
  virtual std::string GetAllItemsText() const;
  virtual std::string GetChosenCodes() const;
  virtual std::string GetSourceText() const;
  virtual int GetNameShowStatus() const;
  // True while a prompt element still shows its prompt instead of a value.
  virtual bool IsPlaceholder() const { return false; }

  // --- content ---
  void SetTextKind(int kind) { textKind_ = kind; }
  std::string GetKindWord() const { return TextKindShortName(textKind_); }
  // Replaces the whole source text (braces added for the braced kinds when editable); no undo record.
  void SetText(const std::string& text);
  // The text of a record's run, still escaped as the native form stores it: put in as typing it at the start
  // without undo would, then the element's text updated for the record as it was read.
  void ReadText(std::string_view escaped);
  // Bytes into the source text at a source position, without undo; 0 for an empty text.
  int InsertSource(const std::string& text, int sourcePos, bool rebuild);
  // Removes |count| bytes at a source position, without undo.
  int DeleteSource(int sourcePos, int count, bool rebuild);
  const std::string& Source() const { return source_; }
  const std::string& Display() const { return display_; }

  // --- derivation and queries ---
  // Recomputes the display text and the runs from the source text.
  void Rebuild(bool keepBlock);
  // The source position of a display position: in front of the control words that open a stretch at it
  // (after = false) or behind them (after = true).
  int DisplayToSource(int pos, bool after) const;
  static int CountDisplayBytes(const std::string& source);
  int GetRunState(int pos, int type) const;
  bool IsInKeyword(int pos) const;
  bool IsInRevision(int pos) const;
  bool GetMarkedRange(int pos, CCursorPos& start, CCursorPos& end) const;
  bool IsTrailByteAt(int pos) const;
  int GetRunCount() const { return runs_.GetCount(); }
  const CTextRun* GetRun(int index) const { return runs_.GetAt(index); }
  const CTextRun* FindRevisalRunAt(int pos) const;
  const CTextRun* FindRevisalRunBefore(int pos) const;
  // The characters around the one at `pos` that share its revision marks, when that character is marked: true
  // with the run's first position and the position after its last character.
  bool SplitRevisalRuns(int pos, int& start, int& end) const;

  // --- markup and revisions ---
  // Backslash, the type's name, the value and a blank; empty for a type outside 1..5.
  static std::string FormatControlWord(int type, int value);
  using CFieldElement::MarkRevisalDeleted;
  bool MarkRevisalDeleted(int start, int end);
  bool MarkInserted(int start, int end);
  bool NormalizeRevisions();
  void StripRevisalWords(std::string& text) const;
  void RecordSourceChange(int displayPos, int sourcePos, const std::string& text, bool removed, bool noMerge);
  bool CheckDeleteRange(int& start, int& end, bool& cut) const;
  void ApplyStyle(int a, int b, int type, int value, bool pointMode);
  // Reopens, at the element's start, a script and a colour state that were in force before a split.
  void ReopenStates(int scriptState, int colorState);

  // --- shared by the input kinds ---
  // The input-field braces: editable (neither read-only mode nor a read-only line) values are shown in "{}".
  bool IsEditableState() const { return !IsReadOnlyState(); }
  std::string Braced(const std::string& value) const { return IsEditableState() ? "{" + value + "}" : value; }
  // The routine that rebuilds or re-braces the source text of the selection, prompt and format kinds.
  void UpdateBracedText(bool rebuild, bool first, bool second, bool lineLevel);
  // Replaces the source text and derives the display text again.
  void SetSourceText(const std::string& source) { ReplaceSource(source, true); }
  // The clones' text: revision words removed, the braces dropped when the document or line is read-only;
  // inserted into the copy without undo records.
  void CopyTextTo(CTextElement& copy, bool dropBraces) const;
  // Records a change of the whole source text from `before` to the present one (a removal and an insertion).
  void RecordWholeTextChange(const std::string& before);
  // Files one undo step for what a dialog or pop-up changed: the properties (as recorded, with the layer
  // number) and the source text, from the values of before to the present ones; nothing when neither changed.
  void RecordEditStep(const std::string& propsBefore, const std::string& sourceBefore);

  // --- state of the surroundings ---
  // Neither read-only mode, the line not read-only, the base line in the content section.
  bool IsEditableForWriting() const;
  bool IsReadOnlyState() const;
  int GetDocMode() const;

  COLORREF backColor = 0xFFFFFF;
  std::string fixedPart;
  std::string tipText;
  int selectOnly = 0;
  int chosen = 0;

 protected:
  // The text without its first and last byte when it carries braces in the present state.
  std::string WithoutBraces(const std::string& text) const;
  // The same without a copy; valid while `text` is.
  std::string_view BracesStripped(std::string_view text) const;
  // The same for a source text, whose control words may stand before the opening or after the closing brace;
  // `held` keeps the result when it cannot be a part of `source`.
  std::string_view SourceBracesStripped(std::string_view source, std::string& held) const;
  std::string SourceWithoutBraces(const std::string& source) const;
  // A shown text of the element's own (a micro field's value, a keyword's name) with the text colour and the
  // script the element carries, which go with the whole of such a text.
  std::string WithWholeStyles(const std::string& text) const;
  void ClearRuns();
  // The native opening tag (parts 1 to 12; the revisal attribute only when asked).
  std::string NativeOpeningTag(bool withRevisal, bool withFontProps) const;
  void AppendNativeOpeningTag(std::string& tag, bool withRevisal, bool withFontProps) const;
  std::string WholeRevisalAttr() const;
  int RevisionLevel(int id) const;
  // The selected display bytes in the plain clipboard form: escaped, backslashes doubled, script words kept.
  std::string PlainSelectedSource(int start, int end) const;
  int ParseControlWord(size_t at);
  void HideDeletedText();
  void ReplaceSource(const std::string& source, bool rebuild);
  void WriteOutlineForm(CDocWriter& writer);
  void WriteCdrForm(CDocWriter& writer);
  void WriteMarkupForm(CDocWriter& writer);
  void WriteHtmlForm(CDocWriter& writer);
  int GetTitleLevel() const;

  int textKind_ = E_TEXT_NORMAL;
  std::string source_;
  std::string display_;
  CPtrArrayEx<CTextRun> runs_;
  // Set while a read text, just derived, is updated: the update need not derive it again.
  bool derived_ = false;
  // Set when the value of an input kind is known to be empty (stored empty, or its braces taken off nothing):
  // an empty source text then stays empty instead of taking the value shown for nothing.
  bool emptyValue_ = false;
};

}  // namespace structured
