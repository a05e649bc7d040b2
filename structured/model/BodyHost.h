#pragma once
// What a record's body asks of the editor that holds it: the document mode, the caret and the current element,
// the relayout and repaint of what changed, the start of a user action, the display switches, the values the
// editor keeps for micro fields and its picture editor. The editing engine implements it; a body without a host
// (a record read or written only in memory) behaves as in edit mode with every switch off.

#include <cstdint>
#include <string>

#include "structured/model/CursorPos.h"

namespace structured {

class CElement;
class CFieldElement;

// Document modes.
enum DocMode : int {
  DOCMODE_EDIT = 0,      // record editing under the structured rules
  DOCMODE_READONLY = 1,  // read-only
  DOCMODE_DESIGN = 2,    // the second editing mode (protected kinds and page areas editable)
  DOCMODE_CLEAN = 3,     // read-only clean view: deleted text and unprintable lines take no room
};

class CBodyHost {
 public:
  CBodyHost() = default;
  virtual ~CBodyHost() = default;
  CBodyHost(const CBodyHost&) = delete;
  CBodyHost& operator=(const CBodyHost&) = delete;

  virtual int GetDocMode() const = 0;
  virtual void GetCaretPos(CCursorPos& pos) const = 0;
  virtual bool IsCurrentElement(const CElement* element) const = 0;
  virtual void SetCurrentElement(CFieldElement* element, int caretPos) = 0;
  virtual void RelayoutElement(CFieldElement* element) = 0;
  virtual void UpdateView(int invalidate) = 0;
  virtual void StartUserAction() = 0;
  // The host's own value for a micro field name; false when it has none.
  virtual bool LookupMicroValue(const std::string& name, std::string& value) const = 0;
  // Opens the picture file in the configured picture editor; false when there is none.
  virtual bool RunImageEditor(const std::string& path) = 0;

  // The display switches and the defaults the nodes lay out with.
  virtual int GetEndMarkSwitch() const = 0;
  virtual int GetTitleLocatorSwitch() const = 0;
  virtual int GetLayerSwitch() const = 0;
  virtual int GetCleanCopySwitch() const = 0;
  virtual int GetShowBlockText() const = 0;
  virtual uint32_t GetHyperlinkColor() const = 0;
  virtual int GetDefaultLineSpan() const = 0;
};

}  // namespace structured
