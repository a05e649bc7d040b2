#pragma once
// The base of every inline element of a line: the field kinds (line break, horizontal line, page break, page
// count, page numbers, date-time, menstrual formula, image, plug-in) and the text element with its kinds. It
// adds the kind code, the character format, the element flags of the native format, the selected character
// range and the revision marks, and reads and writes the parts of an element's tag that all kinds share.

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/gdi/Color.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"
#include "structured/model/CursorPos.h"
#include "structured/model/Element.h"

namespace structured {

class CLineObj;

using platform::COLORREF;

// Field kind codes.
enum FieldKind : int {
  FET_TEXT = 1,
  FET_IMAGE = 2,
  FET_LINE = 4,
  FET_LINEBREAK = 5,
  FET_PAGEBREAK = 6,
  FET_PAGECOUNT = 7,
  FET_PAGENUMBER = 8,
  FET_DATETIME = 9,
  FET_FORMULA_MENSES = 10,
  FET_INNER_PAGENUMBER = 11,
  FET_PLUGIN = 12,
};

// A format change from the format toolbar: which values (mask bits), one value and a face name.
struct CFormatChange {
  enum : unsigned {
    kFace = 0x1,
    kSize = 0x2,
    kBold = 0x4,
    kItalic = 0x8,
    kUnderline = 0x10,
    kScript = 0x20,
    kStatic = 0x40,
    kStyle5 = 0x80,
    kColor = 0x100,
  };
  unsigned mask = 0;
  int value = 0;
  std::string face;
};

class CFieldElement : public CElement {
 public:
  // Font sizes (pixels) read from a record or a format change are kept within 1..kMaxFontSize.
  static constexpr int kMaxFontSize = 1000;
  // A stored size keeps its sign (a negative one is a cell height set through a format change); its magnitude
  // stays within 1..kMaxFontSize.
  static int BoundedFontSize(int value) {
    return value < 0 ? -std::clamp(-value, 1, kMaxFontSize) : std::clamp(value, 1, kMaxFontSize);
  }

  explicit CFieldElement(int kind);
  ~CFieldElement() override;

  // --- element operations ---
  int Draw(CDC* dc, int x, int y) override = 0;
  void ReadProps(const StringMap& props) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void RecordUndo(bool remove, bool skipChildren) override;
  int GetLength() const override;
  std::string GetTypeName() const override;
  bool IsSelected() const override;

  // --- operations of every inline element ---
  // Paints the characters first..end (end -1: to the end) on one display row; the content box begins at
  // rowTop + offset and is `height` high; pitch is the height of the whole row slot. x is advanced past the
  // painted part.
  virtual void DrawContent(CDC* dc, int rowTop, int& x, int offset, int height, int pitch, int first, int end) = 0;
  virtual void Measure(CDC* dc) = 0;
  // The double-click or Enter action; the point lies just below the caret, in screen coordinates.
  virtual void Activate(int charPos, int screenX, int screenY);
  // A new element with the part after the position (null: fields cannot be split).
  virtual CFieldElement* SplitAt(int pos, int& scriptState, int& colorState);
  virtual int GetRangeWidth(CDC* dc, int from, int to);
  virtual bool StepChar(int pos, int direction, int& newPos);
  virtual int DeleteText(int& pos, int count, bool record);
  virtual void SnapToChar(int& pos, bool backward);
  virtual void ApplyStyleToSelection(int attribute, int value);
  virtual int InsertText(const std::string& text, int& pos, bool record, bool force);
  virtual std::string GetText() const;
  virtual std::string GetDisplayValue() const;
  virtual std::string GetSelectedText() const;
  virtual int FitChars(CDC* dc, int from, int available, int& rest, bool punctuation, int limit);
  virtual bool IsEdgePunctuation(bool atStart, int pos) const;
  virtual int GetEdgeCharWidth(CDC* dc, bool atStart, int& width, int pos);
  virtual int GetScriptAt(int index) const;
  virtual std::string GetKindAttrs() const;
  virtual std::string GetTipText() const;
  virtual bool CanDeleteWhole() const;
  virtual void SelectKeywordAt(int pos);
  virtual int MarkRevision(int start, int end, bool inserted);
  virtual bool IsEditable() const;
  // True for elements that must stay at the head of their line (titles).
  virtual bool KeepsLineHead() const;
  virtual std::string GetLayerNo() const;
  virtual void SetLayerNo(const std::string& layerNo);
  virtual std::string GetRevisionInfoAt(int charPos) const;
  virtual bool CollectRevisions(int mode, StringMap& map) const;
  virtual bool IsButton() const;
  virtual bool GetFireEven() const;
  // Copies into a new element of the same kind: false (and nothing done) when an element is given.
  virtual bool Clone(CFieldElement*& element) const = 0;
  // Replaces the element's data bytes (pictures and plug-in items keep their data as base64 text) when an undo
  // or redo step puts them back; false for kinds without data.
  virtual bool ReplaceData(const std::string& data);
  // The text kind of a text element (-1 for the other kinds).
  virtual int GetTextKind() const { return -1; }

  // --- line and document ---
  void SetLine(CLineObj* line) { line_ = line; }
  CLineObj* GetLine() const { return line_; }
  // The top-level line holding the element (its line, or the line of the table whose cell holds it).
  CLineObj* GetBaseLine() const;
  CDocBody* GetDocBody() const;
  // The element's cursor position with character position = its length.
  CCursorPos GetElementPos() const;

  // --- font ---
  void FillLogFont(platform::LogFont& logFont) const;
  // The element's font; with the script flag a superscript or subscript at the index (the element's own when
  // the index is negative) is two thirds high; printing scales by the print scale.
  platform::Font CreateFont(bool scriptFlag, bool printing, int index) const;
  // The height CreateFont gives (negative: character height).
  int GetFontHeight(bool scriptFlag, bool printing, int index) const;
  std::string GetFontPropsText() const;
  void AppendFontPropsText(std::string& out) const;

  // --- revisions and format ---
  void ApplyFormat(const CFormatChange& change);
  void MarkRevisalDeleted(int revisionId);
  std::string GetRevisalText() const;
  void DrawRevisionMarks(CDC* dc, const platform::Rect& box);
  // Reads a revisal value "+I-D" into the insert and delete revisions.
  void ReadRevisalValue(const std::string& value);
  // Applies a props text kept by an undo action. A text that carries the font props is a whole snapshot: the
  // format flags it writes only when set (bold, italic, underline, script, colour) are cleared first, so that
  // undoing "bold" makes the text regular again.
  // A whole snapshot also puts the kind's attributes that its props text writes only when they differ from their
  // default back to that default first, so that an attribute the text lacks (a dialog added it since) goes again.
  void ApplyPropsText(std::string_view text);
  virtual void ResetOptionalAttrs() {}

  // --- selection ---
  void SetSelRange(int start, int end) { selStart_ = start; selEnd_ = end; }
  void GetSelRange(int& start, int& end) const { start = selStart_; end = selEnd_; }
  void ClearSelRange() { selStart_ = selEnd_ = -1; }
  bool HasSelection() const;
  bool IsWhollySelected() const;

  bool IsPrinted() const;
  static COLORREF GetCurrentBackColor() { return platform::RGB(240, 240, 240); }
  static const char* GetNoLineStartChars();
  static bool IsNoLineStartChar(const std::string& character);

  // --- process-wide default font of new elements ---
  static void SetDefaultFont(const std::string& face, int size);
  static std::string GetDefaultFace();
  static int GetDefaultSize();

  // --- fields ---
  int GetKind() const { return kind_; }
  std::string GetFace() const { return face_; }
  void SetFace(const std::string& face);
  int size;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int script = 0;
  bool isStatic = false;
  COLORREF color = 0;
  bool borderFrame = false;
  int insertRevision = 0;
  int deleteRevision = 0;
  int dataType = 0;
  bool visible = true;
  bool printable = true;
  bool needOperated = false;

 protected:
  // Copies the common properties and attributes into another element (the field base's part of Clone).
  void CopyCommonTo(CFieldElement& target) const;
  // Records a props-change undo action at the element's position.
  void RecordPropsChange(const std::string& oldText, const std::string& newText);
  // What the undo records of the element's removal and insertion keep of its tag: the props text, and for
  // the titles their layer number too, so that an element brought back by undo is a title again.
  virtual std::string GetRecordedPropsText() const { return GetPropsText(); }
  // ` name="…" code="…" codeSystem="…"` (escaped).
  std::string GetNameAttrsText() const;
  void AppendNameAttrs(std::string& text) const;
  bool IsPrinting(CDC* dc) const;

  CLineObj* line_ = nullptr;
  int kind_;
  std::string face_;
  int selStart_ = -1;
  int selEnd_ = -1;
};

}  // namespace structured
