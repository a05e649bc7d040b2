#pragma once
// The base of every node of a structured record: inline elements, lines, tables, cells and the four page
// sections. It holds the size, the links to the neighbours and the container, the owning document body, and
// the name, code and code system that every node carries in its tag; its virtual operations are the contract
// every node kind implements (measure and paint, read and write its tag, clipboard and outline text, undo).

#include <string>
#include <string_view>

#include "structured/model/DeviceContext.h"
#include "structured/model/TagText.h"

namespace structured {

class CDocBody;
class CDocWriter;
class CByteBuffer;

// Node types.
enum NodeType : int {
  NODE_ELEMENT = 0,
  NODE_LINE = 1,
  NODE_CONTENT = 2,
  NODE_TABLE = 3,
  NODE_CELL = 4,
  NODE_HEADER = 5,
  NODE_FOOTER = 6,
  NODE_FIXHEADER = 7,
};

// True for the node types of the four page sections.
constexpr bool IsSectionNodeType(int type) {
  return type == NODE_CONTENT || type == NODE_HEADER || type == NODE_FOOTER || type == NODE_FIXHEADER;
}

class CElement {
 public:
  explicit CElement(int nodeType);
  virtual ~CElement();
  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;

  // --- virtual operations, in the order every node kind keeps ---
  virtual CElement* GetNext() const;
  virtual CElement* GetPrev() const;
  virtual void SetNext(CElement* next);
  virtual void SetPrev(CElement* prev);
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  virtual int GetHeight() const;
  virtual int GetWidth() const;
  // The node's left inner margin (a cell's pad); a line inside the node loses it on both sides.
  virtual int GetLeftInset() const;
  // Paints a container node with its top at y and its left edge at x; inline elements and lines are painted
  // row by row instead.
  virtual int Draw(CDC* dc, int y, int x) = 0;
  // Lays the node out again; negative on failure.
  virtual int RecalcLayout();
  // Opens the node's own value editor.
  virtual void EditValue();
  virtual void ReadProps(const StringMap& props);
  virtual void ReadAttrs(const StringMap& attrs);
  // The attribute part of the node's tag: a blank first, ">" last; the input of ParseTagHead.
  virtual std::string GetPropsText() const;
  virtual void Write(CDocWriter& writer);
  // Appends the node's text for the text under a title; false ends the walk.
  virtual bool CollectText(std::string& text);
  // Appends the selected part for the clipboard: mode 1 native tags, 2 plain text, 4 native text inside an
  // open text run.
  virtual void WriteSelected(CByteBuffer& buffer, int mode);
  virtual void WriteOutlineOpen(CByteBuffer& buffer);
  virtual void ClearMarks(CDC* dc);
  // Records the node's insertion (remove false) or removal (remove true) in the document's undo buffer.
  virtual void RecordUndo(bool remove, bool skipChildren);
  virtual void SetParent(CElement* parent);
  virtual int GetLength() const;
  virtual std::string GetTypeName() const;
  // True when this element holds the editor's caret.
  virtual bool IsSelected() const;

  // --- non-virtual operations ---
  // Splits a tag head into its props and attribute maps and hands them to ReadProps, then ReadAttrs. An empty
  // text changes nothing.
  void ParseTagHead(std::string_view text);
  // ` locator-flag="true"` when the locator flag is set, else empty.
  std::string GetLocatorFlagText() const;

  int GetNodeType() const { return nodeType_; }
  CElement* GetParent() const { return parent_; }
  CDocBody* GetDocument() const { return document_; }
  void SetDocument(CDocBody* document) { document_ = document; }

  std::string GetName() const { return name_; }
  std::string GetCode() const { return code_; }
  std::string GetCodeSystem() const { return codeSystem_; }
  void SetName(std::string_view name) { name_ = name; }
  void SetCode(std::string_view code) { code_ = code; }
  void SetCodeSystem(std::string_view codeSystem) { codeSystem_ = codeSystem; }
  bool GetLocatorFlag() const { return locatorFlag_; }
  void SetLocatorFlag(bool flag) { locatorFlag_ = flag; }

 protected:
  int width_ = -1;
  int height_ = -1;
  CElement* parent_ = nullptr;
  int nodeType_;
  CDocBody* document_ = nullptr;
  CElement* next_ = nullptr;
  CElement* prev_ = nullptr;
  std::string name_;
  std::string code_;
  std::string codeSystem_;
  bool locatorFlag_ = false;
};

// The native reader's record of a container it has opened (a line, a section, a table or a cell).
class CObjHolder {
 public:
  CObjHolder(int nodeType, CElement* container) : nodeType(nodeType), container(container) {}
  virtual ~CObjHolder() = default;

  int nodeType;
  CElement* container;
};

}  // namespace structured
