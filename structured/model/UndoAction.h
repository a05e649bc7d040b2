#pragma once
// The undo records of the structured record. Each records one small change: a span of stored text inserted or
// removed, an element, line, table or cell inserted or removed, elements or lines moved by a split or a merge,
// or a node's properties changed. The first record of a user operation carries the step-start mark; undo and
// redo take back or repeat one whole step.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "structured/model/CursorPos.h"

namespace structured {

enum UndoActionKind : int {
  CE_ACTION_InsertSpan = 0,
  CE_ACTION_DeleteSpan = 1,
  CE_ACTION_InsertObject = 2,
  CE_ACTION_DeleteObject = 3,
  CE_ACTION_MergeObject = 4,
  CE_ACTION_SplitObject = 5,
  CE_ACTION_ChangeProps = 6,
};

// Containers named by the object, move and property actions (the node types of the model).
enum UndoContainerType : int {
  CONTAINER_FIELD = 0,
  CONTAINER_LINE = 1,
  CONTAINER_TABLE = 3,
  CONTAINER_CELL = 4,
  // The record's item of a micro field: the props texts are "=" and the item's value, or empty while the item
  // does not exist; the action names the item.
  CONTAINER_ITEM = 5,
};

const char* UndoActionKindName(int kind);
const char* UndoContainerName(int type);  // "" for another code
// Names of the field kinds and text kinds as the dump prints them ("" for another code).
const char* FieldKindName(int fieldKind);
const char* TextKindName(int textKind);
std::string FormatCursorPos(const char* label, const CCursorPos& pos);

class CUndoAction {
 public:
  explicit CUndoAction(int kind) : kind_(kind) {}
  virtual ~CUndoAction() = default;
  CUndoAction(const CUndoAction&) = delete;
  CUndoAction& operator=(const CUndoAction&) = delete;

  // Appends the action's lines of the buffer dump.
  virtual void Dump(std::string& out) const;

  int GetKind() const { return kind_; }
  // 0 <-> 1, 2 <-> 3, 4 <-> 5, 6 <-> 6.
  int GetInverseKind() const;
  int GetStepStart() const { return stepStart_; }
  void SetStepStart(int stepStart) { stepStart_ = stepStart; }
  void SetPrevPos(const CCursorPos& pos) { prevPos_.CopyFrom(pos); }
  void SetCurPos(const CCursorPos& pos) { curPos_.CopyFrom(pos); }
  CCursorPos GetPrevPos() const { return prevPos_; }
  CCursorPos GetCurPos() const { return curPos_; }
  CCursorPos& CurPos() { return curPos_; }

 private:
  int stepStart_ = 0;
  int kind_;
  CCursorPos prevPos_;
  CCursorPos curPos_;
};

// Kinds 0 and 1: a text inserted into or removed from the stored text of an element (for other field
// elements: their data bytes). The span lies at the smaller of the two syntax positions.
class CUndoSpanAction : public CUndoAction {
 public:
  explicit CUndoSpanAction(int kind) : CUndoAction(kind) {}
  void Dump(std::string& out) const override;

  void SetText(std::string_view text) { text_.assign(text); }
  void AppendText(std::string_view text) { text_.append(text); }
  const std::string& GetText() const { return text_; }
  int GetTextLength() const { return static_cast<int>(text_.size()); }

 private:
  std::string text_;
};

// Kinds 2 and 3: an element, line, table or cell inserted or removed.
class CUndoObjectAction : public CUndoAction {
 public:
  explicit CUndoObjectAction(int kind) : CUndoAction(kind) {}
  void Dump(std::string& out) const override;

  int containerType = CONTAINER_FIELD;
  int fieldKind = 0;
  int textKind = -1;  // only for FET_TEXT
};

// Kinds 4 and 5: items moved into another container by a merge or a split. In each position the element index
// (for lines moved between cells: the line index) is the anchor and the character position the number moved.
class CUndoMoveAction : public CUndoAction {
 public:
  explicit CUndoMoveAction(int kind) : CUndoAction(kind) {}
  void Dump(std::string& out) const override;

  int containerType = CONTAINER_FIELD;
  CCursorPos srcPos;
  CCursorPos destPos;
};

// Kind 6: the props text of a node before and after a change.
class CUndoChangeProps : public CUndoAction {
 public:
  CUndoChangeProps() : CUndoAction(CE_ACTION_ChangeProps) {}
  void Dump(std::string& out) const override;

  void SetOldProps(std::string_view text) { oldProps_ = SharedPropsText(text); }
  void SetNewProps(std::string_view text) { newProps_ = SharedPropsText(text); }
  const std::string& GetOldProps() const { return oldProps_ != nullptr ? *oldProps_ : EmptyText(); }
  const std::string& GetNewProps() const { return newProps_ != nullptr ? *newProps_ : EmptyText(); }

  int containerType = CONTAINER_FIELD;
  std::string itemName;  // CONTAINER_ITEM only

 private:
  // A pasted or inserted run of lines records the same few props texts thousands of times: the actions share
  // one copy of each text recently seen instead of holding their own.
  static std::shared_ptr<const std::string> SharedPropsText(std::string_view text);
  static const std::string& EmptyText();

  std::shared_ptr<const std::string> oldProps_;
  std::shared_ptr<const std::string> newProps_;
};

}  // namespace structured
