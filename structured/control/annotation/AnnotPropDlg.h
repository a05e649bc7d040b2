#pragma once
// The property sheet "标注属性" of an annotation object: one page, CRectDlg (" 常规"), with the outline
// (width, colour, style), the fill (off, colour, style), the font and the two label flags.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPushButton>

class QCheckBox;
class QComboBox;
class QLineEdit;

class QToolButton;

namespace structured::annot {

class CAnnotObj;

// A colour button: shows its colour and opens the colour chooser.
class CColorButton : public QPushButton {
 public:
  explicit CColorButton(QWidget* parent = nullptr);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);

 private:
  QColor color_;
};

class CRectDlg : public QWidget {
 public:
  explicit CRectDlg(QWidget* parent = nullptr);
  void InitDialog();
  // "不填充": the fill colour and fill style are shown only while it is clear.
  void OnNoFill();
  // Reads the page; false (with the platform's message) for a width outside 0 to 100.
  bool ReadControls();

  bool noFill = false;
  unsigned lineWidth = 1;
  bool showConnector = true;
  bool showLabelText = true;
  QColor lineColor = Qt::black;
  QColor fillColor = QColor(192, 192, 192);
  QFont font;
  int lineStyle = 0;  // "实线", "虚线", "点线", "点虚线", "点点虚线"
  int fillStyle = 0;  // "颜色填充", "左斜线", "水平网格", "斜网格", "右斜线", "横线", "竖线"

 private:
  QCheckBox* noFill_;
  QLineEdit* width_;
  // The spin arrows beside the width: a step up or down, kept within 0 to 100.
  void StepWidth(int step);
  QToolButton* widthUp_;
  QToolButton* widthDown_;
  QCheckBox* connector_;
  QCheckBox* labelText_;
  CColorButton* lineColor_;
  CColorButton* fillColor_;
  QPushButton* fontButton_;
  QComboBox* lineStyle_;
  QComboBox* fillStyle_;
};

class CAnnotPropertySheet : public QDialog {
 public:
  explicit CAnnotPropertySheet(QWidget* parent = nullptr);
  CRectDlg* Page() const { return page_; }
  void accept() override;

 private:
  CRectDlg* page_;
};

// Fills the page from the object, runs the sheet and, on OK, copies the page back and repaints.
void RunAnnotPropertySheet(CAnnotObj& object, QWidget* parent);

}  // namespace structured::annot
