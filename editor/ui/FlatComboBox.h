#pragma once
// Combo boxes of the editor's bars and pages:
//   CFlatComboBox: a combo box drawn with a thin flat frame that lights up while the mouse is over it (the
//     zoom box of the main bar; the line-style boxes derive from it);
//   CFontNameComboBox / CFontSizeComboBox: the font-name and font-size boxes of the format bar; while their
//     list is open a sample window (CFontSampleTip) shows the entry under the list's selection.

#include <QComboBox>
#include <QImage>
#include <functional>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "editor/ui/TipWindows.h"
#include "platform/gdi/FontAliases.h"

class QStyleOptionComboBox;

namespace pellon {

// Paints a closed combo box with the picture of its current entry in place of the entry's text: the frame and
// drop-down button as the style draws them, the picture (made for the edit field's size) inside.
void PaintComboPicture(QComboBox& box, QStyleOptionComboBox& option, const std::function<QImage(QSize)>& picture);

class CFlatComboBox : public QComboBox {
 public:
  // The looks of the frame.
  static constexpr int kLookNormal = 1;      // button up, mouse outside
  static constexpr int kLookHover = 2;       // mouse over the box
  static constexpr int kLookButtonDown = 4;  // left button held in the box

  explicit CFlatComboBox(QWidget* parent = nullptr);

  bool IsButtonDown() const { return m_buttonDown; }
  bool IsHoverLook() const { return m_hover; }
  // The look the frame is drawn in now.
  int CurrentLook() const;
  // Hover tracking: the mouse is (not) over the box.
  void TrackHover(bool inside);

 protected:
  // In a box that takes typed values, what is typed while its list is open goes into the edit field (replacing
  // the shown value, as the list's opening selects it) and closes the list; the list's own search by first
  // letters would otherwise choose another entry ("15" chose "10").
  bool eventFilter(QObject* watched, QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // The picture a closed box shows of its current entry; a null image shows the entry's text.
  virtual QImage ClosedPicture(QSize /*size*/) const { return {}; }

 private:
  bool m_buttonDown = false;
  bool m_hover = false;
};

// A combo box whose open list shows a font sample (the font name box and the size box).
class CFontSampleComboBox : public CFlatComboBox {
 public:
  CFontSampleComboBox(QWidget* parent, QString sampleText);
  void showPopup() override;
  void hidePopup() override;
  // One tick of the sample timer: shows the sample of the entry under the list's selection.
  void OnSampleTimer();
  CFontSampleTip* SampleTip() const { return m_tip.get(); }
  bool IsSampling() const { return m_timer.isActive(); }
  // The entry under the open list's selection (-1 when none).
  int HighlightedIndex() const;

 protected:
  // Shows the sample of entry `index` at a screen position.
  virtual void ShowSample(CFontSampleTip& tip, int x, int y, int index) = 0;

 private:
  QString m_sampleText;
  std::unique_ptr<CFontSampleTip> m_tip;
  QTimer m_timer;
};

class CFontNameComboBox : public CFontSampleComboBox {
 public:
  static constexpr int kId = 132;
  explicit CFontNameComboBox(QWidget* parent = nullptr);
  // Fills the list with the family names documents store (宋体, 黑体, 楷体, 仿宋, 隶书 …, in that order), each
  // with the installed face it is drawn with as its tip, selects "宋体" and returns true.
  bool Create();
  // Fills the list from names and faces, in their order: names with "711" and repeated names are left out.
  void FillFaces(const std::vector<platform::DocumentFontFace>& faces);
  // The family names the list offers, in list order.
  static QStringList DocumentFamilies();

 protected:
  void ShowSample(CFontSampleTip& tip, int x, int y, int index) override;
};

class CFontSizeComboBox : public CFontSampleComboBox {
 public:
  static constexpr int kId = 133;
  static constexpr int kNamedSizes = 15;
  explicit CFontSizeComboBox(QWidget* parent = nullptr);
  // The 41 entries of the format bar: the 15 named sizes, then sizes in points.
  static QStringList SizeEntries();
  // Character height in hundredths of a millimetre of the 15 named sizes, in list order.
  static int NamedSizeHeight(int index);
  // The sample height (hundredths of a millimetre) of an entry: the named size's height, else the points
  // converted; a number that reads as 0 counts as 370.
  static int SampleHeight(int index, const QString& text);
  // The size code of the selection: -index for the named sizes, else the points typed or chosen; none when
  // the box shows nothing that reads as a size (a named size's name or a whole number of points above 0).
  std::optional<int> SelectedSizeCode() const;
  // Shows a size code: 0 or less selects entry -code, a positive code is written as its points.
  void ShowSizeCode(int code);

 protected:
  void ShowSample(CFontSampleTip& tip, int x, int y, int index) override;
};

}  // namespace pellon
