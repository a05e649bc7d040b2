#pragma once
// What the text kinds hand to the editor window's dialogs and pop-up windows, and the rules those windows
// apply that the elements rely on (group marks of the drop-down list, the checks of the format input window
// and of the format properties dialog). The window shows them; without a window every dialog is cancelled.

#include <string>
#include <vector>

namespace structured {

// The drop-down list of a selection element.
struct CListSelectData {
  std::vector<std::string> items;
  std::vector<unsigned> chosen;  // 1 checked or selected, else 0; one per item
  std::vector<unsigned> groups;  // multiple mode: the group of each item (missing entries: group 0)
  int anchorX = 0, anchorY = 0;  // the element's left and bottom edge in screen coordinates
  int right = 0, bottom = 0;     // the editor window's client area in screen coordinates
  int elementHeight = 0;         // single choice only: a list above the element ends at its top edge
  bool multiple = false;

  // An item as the list shows it: the mark, keyword and script control words removed.
  std::string DisplayItem(size_t index) const;
  // Checks or unchecks an item; in multiple mode every item of another group is unchecked.
  void SetChecked(size_t index, bool on);
  // "全选": checks or unchecks every item.
  void SetAll(bool on);
  unsigned GroupOf(size_t index) const { return index < groups.size() ? groups[index] : 0; }
};

// The options dialog of a selection element.
struct COptionsData {
  std::vector<std::string> items;
  std::vector<std::string> codes;
  std::vector<unsigned> chosen;
  std::vector<unsigned> groups;
  std::string name, code, codeSystem;
  int nameShowStatus = 0;
  int selectOnly = 0;
  int needOperated = 0;
  int fireEven = 0;
  std::string havePrefix, noPrefix;
  int mode = 0;  // 0 single, 1 have/no (prefix boxes), 2 multiple
  std::string title;
};

// The property dialog of a prompt element.
struct CCommentPropData {
  std::string name, prompt, code, codeSystem;
  int dataType = 0;
  bool border = false;
};

// The property dialog of micro-field, keyword, fixed and block elements.
struct CBlockPropData {
  std::string title;
  int mode = 0;  // 1 for micro-field elements
  std::string name, code, codeSystem, layerNo, content;
  bool locator = false;
  int style = 0;  // fixed elements: 0 "normal", 1 "button"
  bool visible = true;
  bool printable = true;
  bool border = false;
  bool contentLink = false;
};

// The properties dialog of a format element.
struct CFormatPropData {
  std::string name, code, codeSystem;
  int formatType = 0;
  std::string minimum, maximum;
  int maxLength = -1;
  int decimals = 0;
  std::string mask;
  std::string content;
  int fireEven = 0;
  int needOperated = 0;

  // The dialog's checks on OK: empty when the values may be taken, else the message it shows.
  std::string Check() const;
};

// The input window of a format element.
struct CFormatInputData {
  int formatType = 0;
  std::string minimum, maximum;
  int maxLength = -1;
  int decimals = 0;
  std::string mask;
  std::string value;
  int anchorX = 0, anchorY = 0, right = 0, bottom = 0, elementHeight = 0;

  // What OK does with an entered text: true with the value to return, or false with the message the window
  // shows while it stays open (a number outside the range, or one whose formatted text is longer than the
  // maximum length).
  bool Accept(const std::string& entered, std::string& result, std::string& message) const;
};

// The image annotation dialog: it shows the picture and, on OK, has written the edited picture to `path`.
struct CImageEditData {
  const std::string* pixels = nullptr;  // 24-bit rows bottom-up
  int width = 0, height = 0;
  int showWidth = 0, showHeight = 0;
  std::string path;
};

}  // namespace structured
