#pragma once
// CTableCell: one cell of a table frame. A rich-text object that adds what makes it a cell: the formula, the
// note, the vertical alignment, its right and bottom border lines, an optional number format, the cell kind
// (text, check box, radio button), the sub-table report fields, a radio group and value, a free attribute text
// and a value map. Embedded objects (lines, text frames, pictures) are its owned children.
//
// Archive form (schema 2006; 2000 to 2005 are read): the text-object part; the embedded objects as an object
// array; the attribute list of the cell record (codes 24, 6, 20, 21, 22, 23, 25, only fields that differ from
// their defaults, each inserted at the head); the number format object or null; then, by schema, Enter-moves-
// down (2001), cell kind (2002), hide-zero (2003), report name, field name and report end (2004), checked and
// radio group (2005), the extra attribute text "<CellAttrib>…</CellAttrib>" that carries the radio value (2006).
//
// Border index 0 is the right border, 1 the bottom border, in every operation that takes one.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/AttributeList.h"
#include "editor/model/CellNumberFormat.h"
#include "editor/text/TextObj.h"


namespace pellon {

class CChildTracker;
class CExpression;
class CTableFrame;
class FormulaProgram;
class CTableRC;
class CTextFrame;

class CTableCell : public CTextObj, public NumberFormatCell {
  PLATFORM_DECLARE_SERIAL(CTableCell)

 public:
  static constexpr int kMinExtent = 13;
  static constexpr int kRightBorder = 0;
  static constexpr int kBottomBorder = 1;
  static constexpr int kKindCheckBox = 2;
  static constexpr int kKindRadio = 3;

  CTableCell();
  CTableCell(CEditView* view, int left, int top, int right, int bottom, CBasicObj* parent);
  ~CTableCell() override;
  CTableCell(const CTableCell&) = delete;
  CTableCell& operator=(const CTableCell&) = delete;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void CopyContentFrom(const CBasicObj* source) override;
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  std::string GetText() const override;
  double GetNumberValue() const override;
  int GetVerAlignment() const override { return m_record.VerAlignment; }
  void SetVerAlignment(CEditView* view, int alignment) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override;
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override;
  int GetLineWidth(int side) const override;
  void SetActive(CEditView* view, bool active) override;
  void UpdateSelection(CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  // The font and paragraph commands and the character formats of the cell being edited; with one embedded
  // object selected, that object's properties.
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  // An empty cell shows, while the control shows aliases or its show-name flag is set, its name, or for a cell
  // of a detail report the report and field it stands for; never in a preview or print.
  std::string PlaceholderCaption(const CEditView* view) const override;
  // A cell holding embedded objects hands the mouse to its child tracker (points relative to the cell), which
  // selects, moves and resizes them while the cell is being edited; other cells take the mouse as text.
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  // With embedded objects: the first whose rectangle meets the point (cell coordinates); else the text row.
  CBasicObj* GetRowAtPoint(CEditView* view, CPoint point) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  // The caret and selection commands: a cell holding embedded objects hands them to its one selected text frame
  // (with none, several or another kind selected they do nothing); other cells move their own caret.
  void ExtendSelLeft(CEditView* view) override;
  void ExtendSelRight(CEditView* view) override;
  void ExtendSelUp(CEditView* view) override;
  void ExtendSelDown(CEditView* view) override;
  void ExtendSelToTextStart(CEditView* view) override;
  void ExtendSelToTextEnd(CEditView* view) override;
  void ExtendSelToLineStart(CEditView* view) override;
  void ExtendSelToLineEnd(CEditView* view) override;
  void SelectAllText(CEditView* view) override;
  void MoveCaretToTextStart(CEditView* view) override;
  void MoveCaretToTextEnd(CEditView* view) override;
  // With an embedded object selected, its text selection; else the cell's own.
  bool HasTextSel() const override;
  void DrawTextSel(CEditView* view, bool all) override;
  // With embedded objects these act on the selected ones (the clipboard's objects are pasted into the cell).
  void CopyText(CEditView* view) override;
  // Character formats and the alignment go to the selected embedded objects when there are any (an active one
  // alone takes them; otherwise all of them, one undo step); the getters then answer the first one's.
  std::string GetFontName() const override;
  void SetFontName(CEditView* view, const std::string& name) override;
  int GetWeight() const override;
  void SetWeight(CEditView* view, int weight) override;
  bool GetItalic() const override;
  void SetItalic(CEditView* view, bool italic) override;
  COLORREF GetFontColor() const override;
  void SetFontColor(CEditView* view, COLORREF color) override;
  int GetUnderLine() const override;
  void SetUnderLine(CEditView* view, int underline) override;
  int GetFontSize() const override;
  void SetFontSize(CEditView* view, int size) override;
  int GetAlignment() const override;
  void SetAlignment(CEditView* view, int alignment) override;
  void CutText(CEditView* view) override;
  void PasteText(CEditView* view, int mode) override;
  bool IsCell() const override { return true; }
  int XmlParagraphAlignment() const override;
  void WriteXml(std::string& out, int indent) override;
  bool AddChild(CBasicObj* child, int unused = 0) override;

  // ---- what number formats ask of the cell ----
  std::string GetFormula() const override { return m_record.Formula; }
  void SetCellText(CEditView* view, const std::string& text) override;
  int GetTextRowCount() const override { return GetRowCount(); }
  void InsertTextAtHead(CEditView* view, const std::string& text) override { InsertAtPos(view, TextPos(0, 0, 0), text); }
  void InsertTextAtTail(CEditView* view, const std::string& text) override { InsertAtPos(view, GetEndPos(), text); }

  // ---- values, number formats and formulas (see TableCellValues.cpp) ----
  bool RefreshData(CEditView* view, CBasicObj* changedCell) override;
  std::string GetFieldValue(const std::string& name) override;
  void ExportFieldValues(CXmlDoc* xml) override;
  void Relayout(CEditView* view, int fromRow, bool layoutNext) override;
  void SetTextKeepAttrib(CEditView* view, const std::string& cells) override;
  // Replaces the text with cell-form text, keeping the attributes of the first run and paragraph.
  void ReplaceCells(CEditView* view, const std::string& cells);
  void ClearCell(CEditView* view);
  // 1, 0 or -1 (numeric), else the byte-wise comparison of the plain texts.
  int CompareCells(const CTableCell* other, bool numeric, bool ignoreCase) const;
  bool LoadTrueDataMap(const std::string& xmlText, const std::string& textElement, const std::string& keyElement);
  std::string MapTrueData(const std::string& value) const;
  void SetMoneyFormat(CEditView* view, bool flag);
  void SetAmountFormat(CEditView* view);
  void SetPercentFormat(CEditView* view);
  void DecreaseDecimals(CEditView* view);
  void IncreaseDecimals(CEditView* view);
  // Replaces the number format (taken over; null removes it), carrying the shown value over.
  void SetNumberFormat(CEditView* view, CCell_Attrib* format);
  // Computes the formula; 1 when the cell got a new value.
  int ComputeFormula(CEditView* view, bool notify);
  void CollectReferences();
  // Collects the references again unless they were collected from the same formula over the same grid (what a
  // computation does; the result is the same as collecting them anew).
  void EnsureReferences();
  // Collects the references when none are held or the grid changed since they were read (rows or columns
  // inserted, a cell split: the list would name the cells that stood at the references before).
  void CollectReferencesIfStale();
  bool RefersTo(CEditView* view, const CTableCell* cell);
  void NotifyValueChanged(CEditView* view);
  // While the cell is being edited: its text as it stands counts as what the editing started from, so that
  // leaving the cell without changing it keeps the formula (editing starts so; the formula window's apply on
  // the edited cell does the same after computing).
  void KeepTextAsUnedited() { m_textAtEditStart = GetPlainText(); }
  // The cell's name for formulas: "B3", "TAB1@B3" or "SHEET1@TAB1@B3" (upper case).
  std::string GetCellRef(CEditView* view, int level, bool withCell) const;
  // The control-wide nesting counter of formula computations and its limit.
  static void ResetFormulaNesting();
  static int GetFormulaNesting();
  static void SetFormulaNesting(int count);
  static void SetMaxFormulaNesting(int limit);
  static int GetMaxFormulaNesting();
  // Moves whenever the references collected for a formula cell come out different from before.
  static std::uint64_t ReferencesGeneration();

  // Reads a TableCell element (the XML document stands on it, entered) into this freshly made cell.
  void ReadCellXml(CEditView* view, CXmlDoc* xml);

  // ---- borders, drawn by the table after every cell's content (see TableDraw.cpp) ----
  void DrawBorders(CEditView* view, CDC* dc);
  void DrawRightBorder(CEditView* view, CDC* dc);
  void DrawBottomBorder(CEditView* view, CDC* dc);

  // ---- the cell's own fields ----
  void SetFormula(const std::string& formula) { m_record.Formula = formula; }
  std::string GetPostil() const { return m_record.Postil; }
  void SetPostil(const std::string& note) { m_record.Postil = note; }
  int GetMinExtent() const { return kMinExtent; }
  // Copies the appearance only (text, formula, alignment, number format, borders), as table undo restores it.
  void CopyCellFormat(const CTableCell* source);
  // Stretches the embedded lines (diagonals) from the cell's former size to its present one.
  void ScaleLinesFrom(int oldWidth, int oldHeight);
  // The embedded lines' rectangles, in order, and putting them back: to stretch them once from a known size.
  std::vector<CRect> GetLineRects() const;
  void SetLineRects(const std::vector<CRect>& rects);

  CCell_Attrib* GetNumberFormat() const { return m_numberFormat; }
  // Takes the format over (null removes it); the previous one is deleted.
  void ReplaceNumberFormat(CCell_Attrib* format);
  // The value text formulas and number formats read: the format's stored value, else the plain text.
  std::string GetValueText() const;
  // The value text and its number (0 when it is no number) as formulas read them. While a recomputation runs
  // (FormulaRecompute::ValuePass), the cell reads its text once and answers from what it read until the
  // recomputation computes it or is told that it changed (ForgetFormulaValue).
  struct FormulaReadValue {
    std::uint64_t pass = 0;
    std::string text;
    double number = 0.0;
    bool isNumber = false;  // the text reads as a number
  };
  const FormulaReadValue& GetFormulaValue() const;
  void ForgetFormulaValue() const { m_formulaValue.pass = 0; }

  CTableRC* GetRowBand() const { return m_rowBand; }
  CTableRC* GetColBand() const { return m_colBand; }
  void SetRowBand(CTableRC* band) { m_rowBand = band; }
  void SetColBand(CTableRC* band) { m_colBand = band; }
  CTableFrame* GetTable() const;

  int GetHorMergeCount() const { return m_horMerge; }
  int GetVerMergeCount() const { return m_verMerge; }
  void SetMergeCounts(int horizontal, int vertical) {
    m_horMerge = horizontal;
    m_verMerge = vertical;
  }

  // The stored form of the extra attributes for a radio value.
  static std::string BuildExtraAttributes(const std::string& radioValue);
  // The radio value inside a stored extra-attribute text; empty when absent or unreadable.
  static std::string RadioValueFromExtra(const std::string& extra);

  // ---- fields (public like the other records of the editor) ----
  CellRecord m_record;
  std::vector<CTableCell*> m_refCells;  // not owned
  std::string m_refNames;
  std::int32_t m_hideZero = 0;
  std::int32_t m_rightWidth = 2;
  std::int32_t m_bottomWidth = 2;
  std::int32_t m_enterDown = 0;
  std::int32_t m_cellKind = 0;
  std::int32_t m_checked = 0;
  std::int32_t m_radioGroup = 0;
  std::string m_radioValue;
  std::string m_reportName;
  std::string m_fieldName;
  std::int32_t m_reportEnd = 0;
  std::string m_extraAttributes;
  std::map<std::string, std::string> m_valueMap;
  std::string m_pictureSource;  // the file the fill picture was made from (not stored)
  std::unique_ptr<CChildTracker> m_childTracker;  // while the cell is being edited
  // While the cell is being edited: the last press fell beside its embedded objects, in its own text, which then
  // takes the caret, the keys and the typing as long as no embedded object is selected.
  bool m_editsTextBesideChildren = false;

 private:
  // The one selected embedded text frame, which takes the caret commands of a cell holding objects.
  CTextFrame* CaretFrame() const;
  void ApplyCellDefaults();
  // Locked cells, and formula cells of a form-filling document, take no typed input.
  bool RefusesInput(CEditView* view) const;
  // A table-relative point in the coordinates of the cell's embedded objects.
  CPoint InCell(int x, int y) const;
  // Whether the cell's own text takes the mouse, caret and keys: it holds no embedded objects, or it is edited
  // beside them with none selected.
  bool EditsOwnText() const;
  // Whether the cell holds text of its own (beside any embedded objects).
  bool HasOwnText() const;
  // Whether a press at the table-relative point falls on an embedded object or on a grip of a selected one.
  bool PressMeetsChild(CEditView* view, int x, int y);
  // Keys and typed text while the cell holds embedded objects (true: taken): an active selected object takes
  // them; otherwise Backspace and Delete remove the selected objects and the arrows move them by the move step,
  // each one undo step, and typed text becomes a new row of text at the cell's corner.
  bool EmbeddedKey(CEditView* view, int key, int repeat, int flags);
  bool EmbeddedText(CEditView* view, const std::string& text, int repeat, int flags);
  void RemoveSelectedChildren(CEditView* view);
  bool CopySelectedChildren();
  // Applies a setter to the selected embedded objects (see the formats above); false when none is selected.
  bool SetOnSelectedChildren(CEditView* view, const std::function<void(CBasicObj*)>& set);
  // The cell's own fields (never the objects it holds); `everything` adds the kind, check and report fields.
  void CopyCellFields(const CTableCell& source, bool everything);
  // Appends copies of the objects the source holds.
  void CloneChildrenOf(const CTableCell& source);
  void DeleteChildren();
  void RepaintCell(CEditView* view);
  void CollectReferencesAnew();
  // Keeps the value text as what formulas read from the cell for the rest of the recomputation; `number`, when
  // given, is what the text reads as.
  void KeepFormulaValue(const std::string& valueText, const double* number) const;
  void StoreFormulaValue(std::string valueText, std::uint64_t pass) const;

  // The formula parsed once and kept while the formula text stays m_parsedText.
  std::shared_ptr<CExpression> m_parsed;
  std::string m_parsedText;
  // Its compiled form (null when it does not compile), for the table and grid generation it was compiled against.
  std::unique_ptr<FormulaProgram> m_program;
  const CTableFrame* m_programTable = nullptr;
  std::uint64_t m_programGrid = 0;
  // What the references were collected from: the formula text and the grid generation.
  std::string m_refsText;
  std::uint64_t m_refsGeneration = 0;
  bool m_refsFromParsed = false;    // m_refsText is m_parsedText
  bool m_parsedHasBracket = false;  // m_parsedText holds a '['
  mutable FormulaReadValue m_formulaValue;
  std::string m_textAtEditStart;  // the plain text when editing started (see KeepTextAsUnedited)
  // The view's count of filed edits when editing started (nothing filed since: nothing was typed), and the
  // length of its undo list then (the records since are the edit's).
  std::uint64_t m_editsAtEditStart = 0;
  int m_undoCountAtEditStart = 0;
  bool m_activatedByUndo = false;  // made current while an undo or redo applied

  // The embedded lines as they stood at a known size of the cell, and as they were last stretched from it:
  // each stretch starts from these, so that a cell that comes back to a size gives its lines back exactly (a
  // line set anew, which no longer matches the last stretch, starts a new base).
  std::vector<CRect> m_lineBase;
  std::vector<CRect> m_lineStretched;
  int m_lineBaseWidth = 0;
  int m_lineBaseHeight = 0;

  CCell_Attrib* m_numberFormat = nullptr;  // owned
  CTableRC* m_rowBand = nullptr;           // not owned
  CTableRC* m_colBand = nullptr;           // not owned
  std::int32_t m_horMerge = 0;
  std::int32_t m_verMerge = 0;
};

// Fires one of the cell events of the control hosting the view (EventBeforeClickCell, EventAfterClickCell,
// EventBeforeCellEdit, EventAfterCellEdit, EventDblClickCell) with the cell's variable and text.
void FireCellEvent(CEditView* view, int eventId, const CTableCell* cell);

}  // namespace pellon
