#pragma once
// CPageHeadFoot: a work form's page header (kind 1) or page footer (kind 0): a text frame that belongs to the
// work form, is shown on every page, keeps itself in the band above the head margin or below the foot margin,
// and may hold other objects as children placed inside it (their rectangles relative to its top-left corner).
//
// Archive form (schema 2000): the text-frame part in the frame's first layout, the children as an object
// array, the kind (int32).

#include <memory>

#include "editor/text/TextFrame.h"

namespace pellon {

class CDrawTool;

class CPageHeadFoot : public CTextFrame {
  PLATFORM_DECLARE_SERIAL(CPageHeadFoot)

 public:
  static constexpr int kFooter = 0;
  static constexpr int kHeader = 1;

  CPageHeadFoot();
  CPageHeadFoot(CPellonData* document, const CRect& rect, const std::string& text = {});
  ~CPageHeadFoot() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  int GetHandleCount() const override { return 0; }
  void DrawTracker(CEditView* view, CDC* dc, int state, bool small) override;
  void DrawMoveFeedback(int, int, CEditView*) override {}
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetActive(CEditView* view, bool active) override;
  void UpdateSelection(CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void CutText(CEditView* view) override;
  void PasteText(CEditView* view, int mode) override;
  void CopyText(CEditView* view) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  bool AddChild(CBasicObj* child, int unused = 0) override;
  CBasicObj* GetRowAtPoint(CEditView* view, CPoint point) override;
  int RemoveChild(CEditView* view, CBasicObj* child, bool deleteIt) override;
  void WriteXml(std::string& out, int indent) override;

  // ---- its own operations ----
  virtual void DeleteAllChildren();
  virtual void DeleteSelection(CEditView* view);

  // Places the object in the band of the view's current work form.
  void UpdateRect(CEditView* view);
  // The same for a given work form.
  void UpdateRectFor(const CWorkForm* form);
  int GetKind() const { return m_kind; }
  void SetKind(int kind) { m_kind = kind; }
  bool HasChildren() const { return m_hasChildren != 0; }
  // The mouse tool that edits the children while the object is active. Activation makes one with the maker the
  // object tools register (without one, mouse input over children is ignored).
  void SetChildTool(std::unique_ptr<CDrawTool> tool);
  using ChildToolMaker = std::unique_ptr<CDrawTool> (*)(CBasicObj* container);
  static void SetChildToolMaker(ChildToolMaker maker);

 private:
  // Puts the selected children on the clipboard as objects; true when there were any.
  bool CopySelectedChildren();
  void RemoveSelectedChildrenWithUndo(CEditView* view);

  int m_hasChildren = 0;
  int m_kind = kFooter;
  std::unique_ptr<CDrawTool> m_childTool;
};

}  // namespace pellon
