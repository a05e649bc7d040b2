#pragma once
// The controls the property pages and dialogs share: length boxes in millimetres over members in 0.1 mm,
// integer boxes checked against their range when the page is left, the line-style, hatch-pattern and fill-picture
// combos, and colour buttons. Every control gets an object name so that a responder can find it.

#include <functional>
#include <string>
#include <vector>

#include <QPushButton>
#include <QString>

#include "editor/model/Types.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace pellon {

class CBasicObj;
class CEditView;

inline constexpr COLORREF kNoColour = 0xFF000000;

QString Q(const std::string& cp936);
std::string A(const QString& text);

// A length box: shows tenths of a millimetre as millimetres with one decimal, takes only numbers between
// minMm and maxMm while typed.
QLineEdit* MakeLengthEdit(QWidget* parent, const char* name, int tenths, double minMm, double maxMm);
// Shows a length in a length box; the box remembers it, so that the box left as it was gives it back.
void SetLengthText(QLineEdit* edit, int tenths);
// The box's value in 0.1 mm, truncated toward zero; the minimum when the box holds no valid number. A box
// whose text is still the one it was given answers the length it was given, also one outside its range.
int TakeLength(const QLineEdit* edit, double minMm);
// The millimetres of a length in 0.1 mm as the boxes show them ("12.3").
QString LengthText(int tenths);

// A caption whose "&X" is the mnemonic of the control it names: Alt+X moves to that control, and the "&" is
// not shown.
QLabel* MakeBuddyLabel(const QString& text, QWidget* buddy, QWidget* parent);

QLineEdit* MakeIntEdit(QWidget* parent, const char* name, int value);
// Reads the box as an integer in [min, max]; otherwise shows the range message, focuses the box and answers
// false (value unchanged).
bool TakeIntInRange(QLineEdit* edit, int min, int max, int& value);

// Line styles in their list order: 5, 0, 1, 2, 3, 4, 100, 101, 102 and, with the double styles, 103 to 106.
QComboBox* MakeLineStyleCombo(QWidget* parent, const char* name, int style, bool withDoubleStyles);
int LineStyleOf(const QComboBox* combo);
// Hatch patterns: row 0 "NULL" is 99 (none), rows 1 to 6 the codes 0 to 5.
QComboBox* MakeHatchCombo(QWidget* parent, const char* name, int pattern);
int HatchOf(const QComboBox* combo);
int HatchRow(int pattern);

// A colour button: shows its colour; a click opens a colour chooser on a screen. Choose sets the colour and
// reports it as the end of a selection does.
class ColourButton : public QPushButton {
 public:
  ColourButton(QWidget* parent, const char* name, COLORREF colour, bool withNoColour);
  COLORREF Colour() const { return m_colour; }
  void Choose(COLORREF colour);
  std::function<void(COLORREF)> onChosen;

 private:
  void Show();
  COLORREF m_colour;
  bool m_withNoColour;
};
ColourButton* FindColourButton(QWidget* page, const char* name);

// Asks for a picture file (a file-system path, UTF-8); false when nothing was chosen. Replaceable for tests.
using PictureFileChooser = std::function<bool(const QString& filter, std::string& path)>;
PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser);
bool ChoosePictureFile(const QString& filter, std::string& path);

// The fill picture a page holds: a picture object (owned) whose drawing mode is 0 centred, 1 tiled, 2
// stretched, chosen with the picture combo "无", "居中", "平铺", "拉伸".
class PagePicture {
 public:
  PagePicture() = default;
  ~PagePicture();
  PagePicture(const PagePicture&) = delete;
  PagePicture& operator=(const PagePicture&) = delete;
  CBasicObj* Get() const { return m_picture; }
  // Takes the picture over (null clears); the held one is deleted.
  void Reset(CBasicObj* picture);
  // Hands the picture to the caller.
  CBasicObj* Release();
  int Row() const;  // the combo row of the held picture
  void SetMode(int mode);
  // A combo row was chosen: 0 deletes the picture; 1 to 3 change the held picture's mode or, without one, ask
  // for a file and make the picture from it (through the owner view). Answers whether a file was chosen, and
  // sets `made` when a picture was made.
  bool OnRowChosen(int row, CEditView* owner, bool& made);

 private:
  CBasicObj* m_picture = nullptr;
};
QComboBox* MakePictureCombo(QWidget* parent, const char* name, int row);

}  // namespace pellon
