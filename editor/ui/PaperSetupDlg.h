#pragma once
// The page layout dialogs of the editing view:
//   CPageSetupDlg (211 "页面设置"): paper size and orientation, margins, header and footer distances, page
//     background (colour or picture), page columns and ruled text lines, with a live preview of the paper;
//   CPageNumDlg (301 "页号"): page number style, place, start number, first page and total count.
// Lengths in the dialogs are whole millimetres. Both are real dialogs: OK checks the ranges and keeps the
// dialog open with the range message when a value is outside; the members hold the values after OK.

#include <QDialog>
#include <memory>

#include "editor/model/Types.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace pellon {

class CDibmap;
class ColourButton;

struct PaperSize {
  const char* text;
  int width;   // mm
  int height;  // mm
};

class CPageSetupDlg : public QDialog {
 public:
  static constexpr int kId = 211;
  static constexpr int kCustomPaper = 14;

  explicit CPageSetupDlg(QWidget* parent = nullptr);
  ~CPageSetupDlg() override;

  // Builds the controls from the members (call after setting them; DoModal does it).
  void OnInitDialog();
  int DoModal();

  // The 15 entries of the paper list with their sizes.
  static const std::vector<PaperSize>& PaperSizes();
  // The first entry 0 .. 13 of that size, else 14 "自定义".
  static int PaperIndexOf(int width, int height);
  // The paper drawn in a preview rectangle for the current size and orientation.
  QRect PreviewPaperRect(const QRect& preview) const;
  // The area of the preview inside its group box.
  QRect PreviewRect() const;

  int m_paperWidth = 210;   // mm, the sheet upright
  int m_paperHeight = 297;
  int m_orientation = 1;    // 1 upright, 2 turned
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;  // mm
  std::unique_ptr<CDibmap> m_picture;
  int m_colourBackground = 1;  // 1 colour, 0 picture
  int m_pictureMode = 1;       // 0 centred, 1 tiled, 2 stretched
  COLORREF m_rowLineColour = 0;
  COLORREF m_groundColour = 0xFFFFFF;
  int m_headDistance = 0, m_footDistance = 0;  // mm
  int m_columns = 0;
  int m_drawRowLines = 0;
  int m_columnGap = 0;  // mm

  // Controls (made by OnInitDialog).
  QComboBox* m_paperBox = nullptr;      // 1079
  QSpinBox* m_widthEdit = nullptr;      // 1018 with spin 1080
  QSpinBox* m_heightEdit = nullptr;     // 1019 with spin 1081
  QLabel* m_orientPicture = nullptr;    // 1092
  QRadioButton* m_upright = nullptr;    // 1082
  QRadioButton* m_turned = nullptr;     // 1083
  QRadioButton* m_colourRadio = nullptr;   // 1085
  ColourButton* m_groundButton = nullptr;  // 1020
  QRadioButton* m_pictureRadio = nullptr;  // 1090
  QComboBox* m_modeBox = nullptr;          // 1200
  QSpinBox* m_headEdit = nullptr;          // 1102
  QSpinBox* m_footEdit = nullptr;          // 1103
  QSpinBox* m_topEdit = nullptr;           // 1094
  QSpinBox* m_bottomEdit = nullptr;        // 1095
  QSpinBox* m_leftEdit = nullptr;          // 1096
  QSpinBox* m_rightEdit = nullptr;         // 1097
  QSpinBox* m_columnsEdit = nullptr;       // 1231 with spin 1313
  QSpinBox* m_gapEdit = nullptr;           // 1444 with spin 1445
  QCheckBox* m_rowLinesCheck = nullptr;    // 1425
  ColourButton* m_rowLineButton = nullptr; // 1426
  QWidget* m_preview = nullptr;            // 1091

  // The reactions of the controls (also reached by the widgets' signals).
  void OnPaperChosen(int index);
  void OnSizeStepped();
  void OnOrientation(int orientation);
  void OnGroundColour(COLORREF colour);
  void OnModeChosen(int entry);
  // OK: checks and takes the values; false keeps the dialog open.
  bool OnOK();

 private:
  class Preview;
  void ShowSize();
  void ShowOrientationPicture();
  void SetColourBackground(bool colour);
  bool m_updating = false;
};

class CPageNumDlg : public QDialog {
 public:
  static constexpr int kId = 301;
  explicit CPageNumDlg(QWidget* parent = nullptr);
  void OnInitDialog();
  int DoModal();
  bool OnOK();

  int m_style = 1;
  int m_place = 5;
  int m_startNumber = 1;
  int m_showOnFirstPage = 1;
  int m_showTotal = 0;

  QListWidget* m_styleList = nullptr;  // 1273
  QComboBox* m_placeBox = nullptr;     // 1274
  QSpinBox* m_startEdit = nullptr;     // 1018 with spin 1276
  QCheckBox* m_firstCheck = nullptr;   // 1275
  QCheckBox* m_totalCheck = nullptr;   // 1277
};

// Checks a spin box's value against a range; outside it shows the range message, focuses the box and
// answers false.
bool CheckIntRange(QSpinBox* box, int min, int max, int& value);

}  // namespace pellon
