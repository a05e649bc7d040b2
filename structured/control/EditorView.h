#pragma once
// CEditorView: the editing surface of the frame. It arranges the top and left rulers with the corner between
// them, the input window, the two scroll bars and the block between them; keeps the scroll bars and rulers in
// step with the document; and routes the format toolbar's records, the format commands and the edit commands
// to the input window.

#include <QScrollBar>
#include <QWidget>
#include <string>

#include "structured/engine/FormatRecords.h"

namespace structured {

class CEditorWnd;
class CTopRuler;
class CLeftRuler;
class CRulerCorner;
class CScrollCorner;

// A scroll bar that never keeps the keyboard focus: it hands it on to its parent at once.
class CEditorScrollBar : public QScrollBar {
 public:
  CEditorScrollBar(Qt::Orientation orientation, QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Command numbers of the format toolbar's buttons and the edit commands.
enum ViewCommand : int {
  kCmdBold = 32798,
  kCmdItalic = 32800,
  kCmdUnderline = 32837,
  kCmdSubscript = 32812,
  kCmdSuperscript = 32811,
  kCmdSingleSpacing = 32809,
  kCmdOneHalfSpacing = 32810,
  kCmdAlignLeft = 32803,
  kCmdCenter = 32805,
  kCmdAlignRight = 32807,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdCopy = 57634,
  kCmdPaste = 57637,
  kCmdCut = 57635,
  kCmdDelete = 32842,
  kCmdSelectAll = 57642,
  kCmdPrint = 57607,
};

// Scroll codes of the scroll operations.
enum ScrollCode : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

class CEditorView : public QWidget {
 public:
  // The band the rulers take at the top and the left.
  static constexpr int kRulerBand = 22;

  explicit CEditorView(QWidget* parent = nullptr);

  CEditorWnd* GetEditorWnd() const { return editor_; }
  CTopRuler* TopRuler() const { return topRuler_; }
  CLeftRuler* LeftRuler() const { return leftRuler_; }
  QScrollBar* VerticalBar() const { return vBar_; }
  QScrollBar* HorizontalBar() const { return hBar_; }
  CRulerCorner* RulerCorner() const { return rulerCorner_; }
  CScrollCorner* ScrollCorner() const { return scrollCorner_; }

  // The input window creates its engine and starts a new document.
  void InitEngine();
  bool ShowRulers(bool show);
  bool RulersShown() const { return rulersShown_ != 0; }
  bool HasFocusFlag() const { return focusFlag_ != 0; }

  // ---- scrolling (pixels of the view's sheet) ----
  void SetScrollExtent(int width, int height);
  void UpdatePageSizes();
  int GetHScrollPos() const;
  int GetVScrollPos() const;
  void OnVScroll(int code, int trackPosition = 0);
  void OnHScroll(int code, int trackPosition = 0);
  // delta: the raw wheel delta, 120 a notch (forward positive).
  void OnMouseWheel(int delta);
  // Brings a point of the sheet into view (the caret's point).
  void EnsureVisible(int x, int y);
  void ScrollToY(int y);
  // The current page's rectangle and margins, and the scroll positions, to both rulers.
  void UpdateRulers();

  // ---- commands ----
  // A format command (bold ... align right): applied at the caret or over the selection; false for another id.
  bool OnFormatCommand(int command);
  // Whether a format command's check mark is shown for the caret's format.
  bool IsFormatChecked(int command) const;
  // An edit command passed to the input window; false for another id.
  bool OnEditCommand(int command);
  // The format toolbar's records: apply one (null: nothing to apply, only take the focus back), read the caret's.
  void SetCharFormat(const CharFormatRec* record);
  bool GetCharFormat(CharFormatRec& record) const;
  void ReturnFocus();

  // The element search of the outline panel: on success the found element comes to the top of the view.
  bool FindField(const std::string& text, int layer, int findType, bool fromBegin, bool locatorsOnly);

  // The view's look at what reaches the input window first: an input method's committed text (the character
  // message of double-byte characters) goes to the input window's character handler byte by byte in the code
  // page, each double-byte character as its lead byte and then its trail byte. True when the event was taken
  // that way, so the input window never inserts the same character a second time; other events go on unchanged.
  bool PreTranslateMessage(QEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutChildren();
  void SetVertical(int position);
  void SetHorizontal(int position);

  CTopRuler* topRuler_;
  CLeftRuler* leftRuler_;
  CEditorWnd* editor_;
  CEditorScrollBar* vBar_;
  CEditorScrollBar* hBar_;
  CScrollCorner* scrollCorner_;
  CRulerCorner* rulerCorner_;
  int focusFlag_ = 0;
  int rulersShown_ = 1;
  int vExtent_ = 0;
  int hExtent_ = 0;
};

}  // namespace structured
