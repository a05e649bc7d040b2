#pragma once
// CBasicObj: the base of everything placed on a page of a document (pages themselves, text runs, rows and text
// objects, tables and cells, charts, shapes, lines, pictures, seals, buttons).
//
// It holds what they share: the rectangle (0.1 mm, relative to the parent's top-left corner, or to the page for a
// top-level object; y grows downward), the lock state, the no-print flag, the text-wrap settings, the above-text
// flag, the parent, the owned children and the sub-selection. Its virtual operations are the contract between
// the editing view, the tools, the property sheets, the storage and every object kind: their order is fixed and
// every kind overrides what it needs, always with `override`.
//
// The archive stores 24 bytes for the base: left, top, right, bottom, the lock state and the no-print flag, each
// a little-endian 32-bit int.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/Types.h"
#include "platform/archive/ArchiveObject.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {

class CBasicObj : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(CBasicObj)

 public:
  // Lock states.
  static constexpr int kUnlocked = 0;
  static constexpr int kLocked = 1;
  static constexpr int kLockedForGood = 2;  // only SetLock(kClearLock) clears it
  static constexpr int kClearLock = -2;
  // The farthest place and the largest size (0.1 mm) an object takes from document XML: 100 m, far beyond any
  // page, so that the page's sums of places and sizes stay within int.
  static constexpr int kMaxXmlCoordinate = 1000000;

  CBasicObj();
  CBasicObj(const CRect& rect, CBasicObj* parent);

  // ---- the virtual interface, in its fixed order (GetRuntimeClass comes with the class declaration) ----
  ~CBasicObj() override;
  void Serialize(platform::Archive& ar) override;

  // geometry
  virtual void SetRect(int left, int top, int right, int bottom);
  virtual void SetLeft(int value);
  virtual void SetTop(int value);
  virtual void SetRight(int value);
  virtual void SetBottom(int value);
  virtual void OffsetLeft(int delta);
  virtual void OffsetTop(int delta);
  virtual void OffsetRight(int delta);
  virtual void OffsetBottom(int delta);
  virtual void ShiftRect(int dx, int dy);
  virtual int GetLeft() const;
  virtual int GetTop() const;
  virtual int GetRight() const;
  virtual int GetBottom() const;
  virtual CRect GetRect() const;
  virtual CRect GetBoundRect() const;
  virtual CPoint GetCenter() const;
  virtual void SetRectRaw(int left, int top, int right, int bottom);
  virtual CSize GetSize() const;

  // selection handles, tracking and hit testing
  virtual int GetHandleCount() const;
  virtual CPoint GetHandle(CEditView* view, int n, bool* exists) const;
  virtual void DrawTracker(CEditView* view, CDC* dc, int state, bool small);
  virtual void DrawMoveFeedback(int dx, int dy, CEditView* view);
  virtual void DrawResizeFeedback(int n, int x, int y, CEditView* view);
  virtual void MoveBy(CEditView* view, int dx, int dy);
  virtual void OffsetRect(int dx, int dy);
  virtual int HitTest(CEditView* view, int x, int y, bool selected);
  virtual bool IntersectsRect(CEditView* view, const CRect* rect);
  virtual void MoveHandleTo(int n, int x, int y, CEditView* view);

  // copying: Clone makes a whole new object with copies of everything it owns; CopyFrom copies the source's own
  // fields (rectangle, flags, attributes and, for text objects, the text) and never adds, removes or replaces an
  // owned object (see CollectOwnedObjects).
  virtual CBasicObj* Clone() const;
  // The copy an undo record keeps of the object's fields: as Clone, but never asking the person anything (a
  // record's copy is not a use of the object, and is never put into the document).
  virtual CBasicObj* CloneForRecord() const { return Clone(); }
  virtual void CopyFrom(const CBasicObj* source);
  virtual void CopyContentFrom(const CBasicObj* source);

  virtual int GetHandleCursor(int n) const;

  // painting and repainting
  virtual bool IsVisibleInDC(CEditView* view, CDC* dc);
  virtual void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom);
  virtual void OnDragged(CEditView* view, int dx, int dy);
  virtual void RepaintRect(CEditView* view, int left, int top, int right, int bottom);
  virtual void Invalidate(CEditView* view, bool withMarks);

  // editing activation
  virtual bool IsActive() const;
  virtual void SetActive(CEditView* view, bool active);
  virtual void Activate(CEditView* view);
  virtual void Deactivate(CEditView* view);
  virtual void UpdateSelection(CEditView* view);
  virtual void UpdateCaret(CEditView* view);
  virtual CRect GetClientRect(CEditView* view);

  virtual std::string GetPosSizeText() const;
  virtual bool OnSetCursor(CEditView* view, int hit, int x, int y);

  // auxiliary text and rotation
  virtual void SetAuxText(const std::string& text);
  virtual std::string GetAuxText() const;
  virtual int CountText(CEditView* view, const std::string& text, int flag);
  virtual void SetAngle(int angle);
  virtual int GetAngle() const;
  virtual bool CanRotate() const;

  // position against the body text
  virtual void FloatAboveText();
  virtual void FloatBelowText();
  virtual bool IsAboveText() const;

  virtual void Draw(CEditView* view, CDC* dc);
  virtual bool HasTextSel() const;
  virtual void DrawTextSel(CEditView* view, bool show);
  virtual void InvertRect(CEditView* view, int left, int top, int right, int bottom, CDC* dc);
  virtual void Reserved63(int);
  virtual std::string GetText() const;

  // parent
  virtual void SetParent(CBasicObj* parent);
  // Told by a child whose text changed (characters, runs or rows added or taken away); text objects forget
  // the lengths they keep. Nothing by default.
  virtual void OnContentTextChanged() {}
  virtual CBasicObj* GetParent() const;

  // tables, cells, charts and buttons
  virtual void InsertRowsAfter(CEditView* view, CBasicObj* cell, bool skip, int count);
  virtual bool RefreshData(CEditView* view, CBasicObj* changedCell);
  virtual double GetNumberValue() const;
  virtual void SetNumberValue(double value);
  virtual void RecalcFormulas(CEditView* view, CBasicObj* changedCell);
  virtual bool IsButton() const;
  virtual void SetText(CEditView* view, const std::string& text);
  virtual std::string GetCommand() const;
  virtual void Reserved75(int, int);
  virtual void Reserved76(int, int);
  virtual int Reserved77();

  // character and paragraph attributes
  virtual int GetLineHeight() const;
  virtual int GetWeight() const;
  virtual void SetWeight(CEditView* view, int weight);
  virtual int GetCharMargin() const;
  virtual void SetCharMargin(CEditView* view, int margin);
  virtual void SetAspectX(CEditView* view, int aspect);
  virtual int GetAspectX() const;
  virtual std::string GetFontName() const;
  virtual void SetFontName(CEditView* view, const std::string& name);
  virtual void SetSenMacro(CEditView* view, const std::string& macro);
  virtual std::string GetSenMacro() const;
  virtual std::string GetRowText(int row) const;
  virtual void CopyAllText(CEditView* view);
  virtual bool GetItalic() const;
  virtual void SetItalic(CEditView* view, bool italic);
  virtual COLORREF GetFontColor() const;
  virtual void SetFontColor(CEditView* view, COLORREF color);
  virtual void Reserved95(int, int);
  virtual int GetFontHeight() const;
  virtual int GetUnderLine() const;
  virtual void SetUnderLine(CEditView* view, int underline);
  virtual void SetDeleteLine(CEditView* view, int deleteLine);
  virtual int GetDeleteLine() const;
  virtual void SetSenType(CEditView* view, int type);
  virtual int GetSenType() const;
  virtual int SetAttribByCode(CEditView* view, int code, const AttribValue& value);
  virtual int GetVerAlignment() const;
  virtual void SetVerAlignment(CEditView* view, int alignment);
  virtual int GetAlignment() const;
  virtual void SetAlignment(CEditView* view, int alignment);
  virtual int GetLineSpace() const;
  virtual void SetLineSpace(CEditView* view, int space);
  virtual int GetFirstLineIndent() const;
  virtual void SetFirstLineIndent(CEditView* view, int indent);
  virtual void SetTextMargin(CEditView* view, int left, int top, int right, int bottom);
  virtual CRect GetTextMargin() const;
  virtual void SetTextEffect(CEditView* view, int effect);
  virtual int GetTextEffect() const;
  virtual void SetSenGroundColor(CEditView* view, COLORREF color);
  virtual COLORREF GetSenGroundColor() const;
  virtual void SetFontSize(CEditView* view, int size);
  virtual int GetFontSize() const;

  // fill
  virtual void SetFillColor(CEditView* view, COLORREF color);
  virtual bool CanFill() const;
  virtual COLORREF GetFillColor() const;
  // Takes the picture over; the base deletes it.
  virtual void SetFillPicture(CEditView* view, CBasicObj* picture);
  virtual CBasicObj* GetFillPicture() const;
  virtual void SetFillPattern(CEditView* view, int pattern);
  virtual int GetFillPattern() const;
  virtual void SetPatternColor(CEditView* view, COLORREF color);
  virtual COLORREF GetPatternColor() const;
  virtual void SetNoFill(CEditView* view, bool noFill);
  virtual bool IsNoFill() const;

  // line
  virtual void SetLineStyle(CEditView* view, int style, int side);
  virtual int GetLineStyle(int side) const;
  virtual void SetLineColor(CEditView* view, COLORREF color, int side);
  virtual COLORREF GetLineColor(int side) const;
  virtual void SetLineWidth(CEditView* view, int width, int side);
  virtual int GetLineWidth(int side) const;

  // lock and printing
  virtual void SetLock(int state);
  virtual int GetLock() const;
  virtual void SetNoPrint(bool noPrint);
  virtual bool IsNoPrint() const;

  // mouse and keyboard (points in 0.1 mm)
  virtual void OnLButtonDown(CEditView* view, unsigned flags, int x, int y);
  virtual void OnRButtonDown(CEditView* view, unsigned flags, int x, int y);
  virtual void OnLButtonUp(CEditView* view, unsigned flags, int x, int y);
  virtual void OnMouseMove(CEditView* view, unsigned flags, int x, int y);
  virtual void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y);
  virtual void InsertText(CEditView* view, const std::string& text, int repeat, int flags);
  virtual void OnKeyDown(CEditView* view, int key, int repeat, int flags);

  // clipboard, caret and selection commands
  virtual void CutText(CEditView* view);
  virtual void PasteText(CEditView* view, int mode);
  virtual void CopyText(CEditView* view);
  virtual void ExtendSelLeft(CEditView* view);
  virtual void ExtendSelRight(CEditView* view);
  virtual void ExtendSelUp(CEditView* view);
  virtual void ExtendSelDown(CEditView* view);
  virtual void ExtendSelToTextStart(CEditView* view);
  virtual void ExtendSelToTextEnd(CEditView* view);
  virtual void ExtendSelToLineStart(CEditView* view);
  virtual void ExtendSelToLineEnd(CEditView* view);
  virtual void MoveToPrevCell(CEditView* view);
  virtual void MoveToRowStart(CEditView* view);
  virtual void MoveToRowEnd(CEditView* view);
  virtual void MoveToColumnEnd(CEditView* view);
  virtual void MoveToColumnStart(CEditView* view);
  virtual void SelectAllText(CEditView* view);
  virtual void MoveCaretToTextStart(CEditView* view);
  virtual void MoveCaretToTextEnd(CEditView* view);

  // menus and property sheets
  virtual void AppendContextMenu(CEditView* view, QMenu* menu);
  virtual void ShowPropertySheet(CEditView* view);
  virtual void ShowFieldMenu(CEditView* view, int choice);

  // named fields and data
  virtual void SetFieldValue(CEditView* view, const std::string& name, const std::string& value);
  virtual void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value);
  virtual void FillReportData(CEditView* view);
  virtual void ExportFieldValues(CXmlDoc* xml);
  virtual void UpdateDBValue(CEditView* view);
  virtual std::string GetObjName() const;
  virtual void SetObjName(const std::string& name);
  // Despite its name it writes: a named object puts its text into the field named like it of the current record
  // of the view's current work form's record database.
  virtual void LoadRecordValue(CEditView* view);
  virtual CBasicObj* FindObjByName(const std::string& name);
  virtual void CollectObjsByName(const std::string& name, CObArray& objects);
  virtual void RunMacroAtCaret(CEditView* view);
  virtual void SaveFieldToProfile(const std::string& name);
  virtual std::string GetFieldValue(const std::string& name);
  virtual void LoadFieldFromProfile(CEditView* view);
  virtual void ChangeFontSize(CEditView* view, bool larger);
  virtual void SelectCell(CEditView* view, CBasicObj* cell);
  virtual bool IsCell() const;

  // children
  virtual bool AddChild(CBasicObj* child, int unused = 0);
  virtual CBasicObj* GetRowAtPoint(CEditView* view, CPoint point);
  virtual CBasicObj* GetChild(int index) const;
  // -1 when the object is not a child; otherwise the child is removed (and deleted when asked) and 0 is returned.
  virtual int RemoveChild(CEditView* view, CBasicObj* child, bool deleteIt);
  virtual void RemoveAllChildren(CEditView* view, bool deleteThem);

  // XML and HTML
  virtual void WriteXml(std::string& out, int indent);
  virtual std::string GetHtml(int x, int y, int depth);
  virtual void CollectCellVars(CStringArray* names);
  virtual std::string GetXmlText() const;

  // ownership
  // Appends the objects this object owns, in their stored order: its children, a table's cells, a page's
  // objects and body text objects. These are kept by CopyFrom, which copies an object's own fields only. With
  // `withText` the objects carried in the object's text runs come too; they belong to the text, and CopyFrom of
  // a text object replaces its text.
  virtual void CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const;

  // ---- non-virtual members ----
  CRect GetHandleRect(CEditView* view, int n) const;
  CBasicObj* GetFirstSelChild() const;
  void SelectChild(CEditView* view, CBasicObj* child, bool add);
  bool IsChildSelected(const CBasicObj* child) const;
  void DeselectChild(CEditView* view, CBasicObj* child);
  void SelectChildrenInRect(CEditView* view, int left, int top, int right, int bottom, bool add);
  void DuplicateSelChildren(CEditView* view);
  void RemoveSelChildren(CEditView* view);
  int IndexOfChild(const CBasicObj* child) const;
  // Adds a child (AddChild) and moves it to an index of the child list (-1 or beyond the end: it stays last).
  bool AddChildAt(CBasicObj* child, int index);
  CTablePage* GetPage(CEditView* view) const;
  void SetPage(CEditView* view, CTablePage* page);
  CRect GetOuterRect() const;
  CTablePage* GetOwnerPage() const;
  // Reads the BasicObj element at the XML document's current child position (entered and left again):
  // absent or empty attributes leave their members unchanged.
  void ReadXml(CEditView* view, CXmlDoc* xml);

  int GetChildCount() const { return static_cast<int>(Children().size()); }
  const std::vector<CBasicObj*>& Children() const { return m_extras != nullptr ? m_extras->children : NoObjects(); }
  const std::vector<CBasicObj*>& SubSelection() const {
    return m_extras != nullptr ? m_extras->subSelection : NoObjects();
  }

  // The page index and owner page are kept by the page that holds the object.
  int GetPageIndex() const { return m_pageIndex; }
  void SetPageIndex(int index) { m_pageIndex = index; }
  void SetOwnerPage(CTablePage* page) {
    if (page != OwnerPageField()) MutablePlacement().ownerPage = page;
  }
  CTablePage* OwnerPageField() const { return GetPlacement().ownerPage; }

  // Text wrap (how the body text flows around the object) and its margins.
  int GetWrapType() const { return GetPlacement().wrapType; }
  void SetWrapType(int type) { MutablePlacement().wrapType = static_cast<std::int16_t>(type); }
  CRect GetWrapMargins() const { return GetPlacement().wrapMargins; }
  void SetWrapMargins(const CRect& margins) { MutablePlacement().wrapMargins = margins; }
  void SetAboveTextFlag(int flag) { MutablePlacement().aboveText = flag; }

  // The flag that the RTF import sets for objects it places freely; 0 at construction, not stored.
  std::int16_t GetFreePlacement() const { return GetPlacement().freePlacement; }
  void SetFreePlacement(std::int16_t flag) { MutablePlacement().freePlacement = flag; }

 protected:
  // Whether the view's document, control or this object's lock forbids a change (see MoveBy).
  bool IsMoveRefused(CEditView* view) const;
  // Repaints the object, or its parent when it turns with a parent.
  void RepaintSelfOrParent(CEditView* view);
  // Re-lays out the page's body text when the object is a top-level object with text wrap.
  void RelayoutBodyTextAround(CEditView* view);
  static void MarkModified(CEditView* view);
  static int ProtectionType(CEditView* view);
  static bool IsRunState(CEditView* view);
  // How an object placed on the page by itself sits among the text; runs and rows keep the defaults.
  struct Placement {
    CTablePage* ownerPage = nullptr;
    std::int16_t wrapType = 0;
    std::int16_t freePlacement = 0;
    int aboveText = 1;
    CRect wrapMargins{25, 0, 25, 0};  // left, top, right, bottom wrap margins
  };
  const Placement& GetPlacement() const {
    static const Placement defaults;
    return m_extras != nullptr ? m_extras->placement : defaults;
  }
  Placement& MutablePlacement();
  // Whether the object is active (being edited), its lock and whether it is left out of printing.
  struct Flags {
    int active = 0;
    int lock = kUnlocked;
    int noPrint = 0;
  };
  const Flags& GetFlags() const {
    static const Flags defaults;
    return m_extras != nullptr ? m_extras->flags : defaults;
  }
  // Sets one of the flags; a default value on an object without the record leaves it unmade.
  void SetFlag(int Flags::*flag, int value);

  // The lists to change; made on first use (most objects never have children or a sub-selection).
  std::vector<CBasicObj*>& ChildList();
  std::vector<CBasicObj*>& SubSelectionList();
  void ClearChildList() {
    if (m_extras != nullptr) m_extras->children.clear();
  }
  void ClearSubSelectionList() {
    if (m_extras != nullptr) m_extras->subSelection.clear();
  }

  // A document holds a great many objects (every run of text is one): the members are ordered so that none
  // leaves padding, and what only some objects use is kept in a record made on first use.
  CRect m_rect;
  CBasicObj* m_parent = nullptr;

 private:
  struct Extras {
    std::vector<CBasicObj*> subSelection;  // not owned
    std::vector<CBasicObj*> children;      // owned
    Placement placement;
    Flags flags;
  };
  Extras& MutableExtras();
  static const std::vector<CBasicObj*>& NoObjects();

  std::unique_ptr<Extras> m_extras;

 protected:
  // Read by every walk over a page's objects, so kept here; last, so that a derived class's first small member
  // fills the padding after it.
  int m_pageIndex = 0;
};

}  // namespace pellon
