#pragma once
// CFormatToolBar: the frame's format tool bar — a face-name box, a size box and the format command buttons
// (bold, italic, underline, three alignments, two line spacings, superscript, subscript). Buttons send their
// command to the owner; the two boxes send a character format record to apply, read the caret's record to
// show it, and give the focus back to the editor.

#include <QToolBar>
#include <array>

#include "structured/engine/FormatRecords.h"

class QComboBox;

namespace structured {

// What the tool bar needs of the window that owns it (the frame, which passes everything on to the view).
class IFormatBarOwner {
 public:
  virtual ~IFormatBarOwner() = default;
  // Applies a record (null: nothing to apply); the owner then takes the focus back.
  virtual void SetCharFormat(const CharFormatRec* record) = 0;
  // The caret's record; false when there is nothing to read (no editor, no engine).
  virtual bool GetCharFormat(CharFormatRec& record) = 0;
  virtual void ReturnFocus() = 0;
  virtual void RunCommand(int command) = 0;
  virtual bool IsCommandChecked(int command) = 0;
};

// The size box's entries: a name and its size in points.
struct FontSizeEntry {
  const char* name;  // UTF-8
  double points;
};
inline constexpr int kFontSizeCount = 23;
const std::array<FontSizeEntry, kFontSizeCount>& FontSizeTable();
// An entry's size in pixels at a resolution: points x pixels per inch / 72, rounded to a whole pixel.
int FontSizePixels(int index, int pixelsPerInch);

class CFormatToolBar : public QToolBar {
 public:
  static constexpr int kFaceBoxId = 32791;
  static constexpr int kSizeBoxId = 32793;

  explicit CFormatToolBar(QWidget* parent = nullptr);

  // Remembers the owner, builds the buttons and both boxes.
  bool Create(IFormatBarOwner* owner);
  QComboBox* FaceBox() const { return faceBox_; }
  QComboBox* SizeBox() const { return sizeBox_; }
  // The button of a command, null for another number.
  QAction* CommandAction(int command) const;

  void OnFaceChosen();
  void OnSizeChosen();
  // The idle update: the buttons' check marks, then (unless a box has the focus) the boxes from the caret.
  void OnUpdateCmdUI();
  // Pixels per inch the size box's entries are measured at.
  int pixelsPerInch = 96;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FocusInBoxes() const;
  void FillFaces();

  IFormatBarOwner* owner_ = nullptr;
  QComboBox* faceBox_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
};

}  // namespace structured
