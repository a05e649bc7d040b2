#pragma once
// CGroupObj: several document objects held as one. The members are the group's owned children, at coordinates
// relative to the group's top-left corner (0.1 mm). The scale is the group's size in percent of the union of its
// members.
//
// Archive form (schema 2002), after the base part: the members as an object array, from schema 2001 the wrap type
// (int16) and the four wrap distances (int32 each), from schema 2002 the scale (float). Groups of schemas 2000 and
// 2001 kept their members at page coordinates; they are moved to the group's corner when read.

#include "editor/model/BasicObj.h"

namespace pellon {

class CGroupObj : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CGroupObj)

 public:
  CGroupObj();
  CGroupObj(CPellonData* document, const CRect& rect, CBasicObj* parent);
  ~CGroupObj() override;

  void Serialize(platform::Archive& ar) override;
  CRect GetBoundRect() const override;
  void MoveHandleTo(int n, int x, int y, CEditView* view) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Invalidate(CEditView* view, bool withMarks) override;
  void Draw(CEditView* view, CDC* dc) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void SetFieldValue(CEditView* view, const std::string& name, const std::string& value) override;
  void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) override;
  bool AddChild(CBasicObj* child, int unused = 0) override;

  // Takes the objects as members and moves them to the group's corner.
  virtual bool AddChildren(CEditView* view, const CObArray* objects);

  // The group's rectangle from the union of its members and the scale (stored and returned).
  CRect ComputeRect();
  float GetScale() const { return m_scale; }

 private:
  float m_scale = 100.0f;
};

}  // namespace pellon
