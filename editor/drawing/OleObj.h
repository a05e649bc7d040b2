#pragma once
// COleObj: an object of another application placed on a page, and COleItem, the item it owns.
//
// This platform has no object linking and embedding: no server can run, activate or draw an item. The item keeps
// what it stored (opaque bytes) and a picture of what it showed, so documents holding such objects load, draw and
// save unchanged; double clicks and verbs do nothing.
//
// Archive forms:
//   COleObj (schema 2001): the base part, the cached extent cx, cy (int32 each, 0.01 mm), the item (object), the
//     wrap type (int16) and the four wrap distances; a schema-2000 record ends after the item.
//   COleItem (schema 2000): the byte count (uint32) and the item's stored bytes, then its picture as a bitmap
//     holder stores it (byte count and .bmp bytes).

#include <memory>
#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/Dibmap.h"

namespace pellon {

class COleObj;

class COleItem : public platform::ArchiveObject {
  PLATFORM_DECLARE_SERIAL(COleItem)

 public:
  COleItem() = default;
  explicit COleItem(COleObj* owner) : m_owner(owner) {}
  ~COleItem() override;

  void Serialize(platform::Archive& ar) override;

  // A new server extent (0.01 mm): resizes the owner as the first extent or in proportion; true when it changed.
  bool UpdateExtent(int cx, int cy, bool activeInPlace);

  COleObj* Owner() const { return m_owner; }
  void SetOwner(COleObj* owner) { m_owner = owner; }

  std::string m_data;  // what the item stored, kept as it is
  CDibmap m_picture;   // what it showed

 private:
  COleObj* m_owner = nullptr;
};

class COleObj : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(COleObj)

 public:
  COleObj();
  COleObj(CPellonData* document, const CRect& rect);
  ~COleObj() override;

  void Serialize(platform::Archive& ar) override;
  void MoveBy(CEditView* view, int dx, int dy) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;

  virtual void ShowOleProperties() {}
  virtual void DoPrimaryVerb(CEditView*) {}

  COleItem* Item() const { return m_item.get(); }
  void SetItem(std::unique_ptr<COleItem> item);

  int m_extentX = 0;
  int m_extentY = 0;

 private:
  std::unique_ptr<COleItem> m_item;
};

}  // namespace pellon
