/*
 * Edits the look of one annotation object in a modal sheet, working on a copy held in the page's
 * public fields. RunAnnotPropertySheet translates pen, brush and flags into those fields,
 * InitDialog moves them into the controls, and ReadControls moves them back when OK is pressed.
 * Only an accepted sheet writes to the object, so Cancel leaves it as it was. The fields must be
 * set before InitDialog, and InitDialog must run before the sheet is shown. Style numbers are
 * combo box indexes, and two tables tie them to GDI hatches and pens.
 */
#include "structured/control/annotation/AnnotPropDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/win/MessageBox.h"
#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotObj.h"

namespace structured::annot {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Fill styles 1..6 and their hatches; line styles 0..4 and their pens.
constexpr int kHatchOfFill[7] = {0, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
constexpr int kPenOfLine[5] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};

// Solid brushes and hatches missing from the table both give 0, the plain colour fill. HS_CROSS
// gives 2, the third entry of the fill combo box.
int FillStyleOf(const AnnotBrush& brush) {
  if (brush.style != BS_HATCHED) return 0;
  for (int i = 1; i < 7; ++i) {
    if (kHatchOfFill[i] == brush.hatch) return i;
  }
  return 0;
}

// An unlisted pen style falls back to 0, the solid line; PS_DASHDOT gives 3.
int LineStyleOf(const AnnotPen& pen) {
  for (int i = 1; i < 5; ++i) {
    if (kPenOfLine[i] == pen.style) return i;
  }
  return 0;
}

QCheckBox* NewCheck(QWidget* parent, const char* objectName, const char* label) {
  auto* box = new QCheckBox(Text(label), parent);
  box->setObjectName(QLatin1String(objectName));
  return box;
}

}  // namespace

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
  // Inside a dialog, Enter can press an auto-default button. With this off, it goes to OK instead
  // of opening a colour chooser.
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    QColorDialog dialog(color_, this);
    if (dialog.exec() == QDialog::Accepted) SetColor(dialog.selectedColor());
  });
}

void CColorButton::SetColor(const QColor& color) {
  color_ = color;
  // name() yields #rrggbb, so 192, 192, 192 becomes #c0c0c0. Any alpha stays in color_ but does
  // not show on the button.
  setStyleSheet(QStringLiteral("background: %1").arg(color.name()));
}

// ---------------------------------------------------------------------------------------------------------
// CRectDlg

CRectDlg::CRectDlg(QWidget* parent)
    : QWidget(parent),
      noFill_(NewCheck(this, "noFill", "不填充")),
      width_(new QLineEdit(this)),
      widthUp_(new QToolButton(this)),
      widthDown_(new QToolButton(this)),
      connector_(NewCheck(this, "showConnector", "显示标注虚线")),
      labelText_(NewCheck(this, "showLabelText", "显示标注文本")),
      lineColor_(new CColorButton(this)),
      fillColor_(new CColorButton(this)),
      fontButton_(new QPushButton(Text("字体"), this)),
      lineStyle_(new QComboBox(this)),
      fillStyle_(new QComboBox(this)) {
  width_->setObjectName(QStringLiteral("lineWidth"));
  // Blocks signs and letters while typing but accepts an empty field and numbers over 100, so
  // ReadControls still has to check.
  width_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), width_));
  lineColor_->setObjectName(QStringLiteral("lineColor"));
  fillColor_->setObjectName(QStringLiteral("fillColor"));
  fontButton_->setObjectName(QStringLiteral("font"));
  fontButton_->setAutoDefault(false);
  lineStyle_->setObjectName(QStringLiteral("lineStyle"));
  fillStyle_->setObjectName(QStringLiteral("fillStyle"));
  // clicked fires on user action only, so the setChecked call in InitDialog does not run OnNoFill.
  connect(noFill_, &QCheckBox::clicked, this, [this] { OnNoFill(); });
  connect(fontButton_, &QPushButton::clicked, this, [this] {
    QFontDialog dialog(font, this);
    // The font goes straight into the public field, since no control holds it for ReadControls to
    // collect.
    if (dialog.exec() == QDialog::Accepted) font = dialog.selectedFont();
  });
  auto* form = new QFormLayout;
  // Each group's caption stands above an etched line.
  int separators = 0;
  const auto caption = [&](const char* text) {
    form->addRow(new QLabel(Text(text), this));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("separator%1").arg(separators++));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addRow(line);
  };
  caption("线条边框属性");
  widthUp_->setObjectName(QStringLiteral("lineWidthUp"));
  widthDown_->setObjectName(QStringLiteral("lineWidthDown"));
  widthUp_->setArrowType(Qt::UpArrow);
  widthDown_->setArrowType(Qt::DownArrow);
  connect(widthUp_, &QToolButton::clicked, this, [this] { StepWidth(+1); });
  connect(widthDown_, &QToolButton::clicked, this, [this] { StepWidth(-1); });
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(widthUp_);
  spin->addWidget(widthDown_);
  auto* widthRow = new QHBoxLayout;
  widthRow->setSpacing(0);
  widthRow->addWidget(width_);
  widthRow->addLayout(spin);
  form->addRow(Text("宽度:"), widthRow);
  form->addRow(lineColor_, lineStyle_);
  caption("填充属性");
  form->addRow(noFill_);
  form->addRow(fillColor_, fillStyle_);
  caption("字体属性");
  form->addRow(fontButton_);
  caption("标注属性");
  form->addRow(connector_);
  form->addRow(labelText_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  fillColor_->hide();
  fillStyle_->hide();
}

void CRectDlg::InitDialog() {
  width_->setText(QString::number(lineWidth));
  lineColor_->SetColor(lineColor);
  fillColor_->SetColor(fillColor);
  // Cleared first so that a second call does not double the entries. The entry order must match
  // kPenOfLine, and further down kHatchOfFill, because the index is what gets stored.
  lineStyle_->clear();
  lineStyle_->addItems({Text("实线"), Text("虚线"), Text("点线"), Text("点虚线"), Text("点点虚线")});
  fillStyle_->clear();
  fillStyle_->addItems({Text("颜色填充"), Text("左斜线"), Text("水平网格"), Text("斜网格"), Text("右斜线"),
                        Text("横线"), Text("竖线")});
  lineStyle_->setCurrentIndex(lineStyle);
  fillStyle_->setCurrentIndex(fillStyle);
  noFill_->setChecked(noFill);
  connector_->setChecked(showConnector);
  labelText_->setChecked(showLabelText);
  fillColor_->setVisible(!noFill);
  fillStyle_->setVisible(!noFill);
}

void CRectDlg::StepWidth(int step) {
  // toInt gives 0 for an empty field, so a step up from there shows 1. The clamp holds 100 on a
  // step up and 0 on a step down.
  const int value = std::clamp(width_->text().toInt() + step, 0, 100);
  width_->setText(QString::number(value));
}

void CRectDlg::OnNoFill() {
  noFill = noFill_->isChecked();
  fillColor_->setVisible(!noFill);
  fillStyle_->setVisible(!noFill);
}

bool CRectDlg::ReadControls() {
  bool ok = false;
  const int value = width_->text().toInt(&ok);
  // The width is tested before the fields are assigned, so a refusal leaves them as they were. An
  // empty field fails through ok, as does a number too large for int.
  if (!ok || value < 0 || value > 100) {
    platform::ShowMessage(Text("请输入一个介于 0 和 100 之间的整数。"), QString(), platform::MB_OK, this);
    return false;
  }
  lineWidth = static_cast<unsigned>(value);
  noFill = noFill_->isChecked();
  showConnector = connector_->isChecked();
  showLabelText = labelText_->isChecked();
  fillColor = fillColor_->Color();
  fillStyle = std::max(0, fillStyle_->currentIndex());
  lineColor = lineColor_->Color();
  lineStyle = std::max(0, lineStyle_->currentIndex());
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// The sheet

CAnnotPropertySheet::CAnnotPropertySheet(QWidget* parent) : QDialog(parent), page_(new CRectDlg(this)) {
  setWindowTitle(Text("标注属性"));
  auto* tabs = new QTabWidget(this);
  tabs->addTab(page_, Text(" 常规"));
  auto* ok = new QPushButton(Text("确定"), this);
  ok->setObjectName(QStringLiteral("ok"));
  auto* cancel = new QPushButton(Text("取消"), this);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);
}

void CAnnotPropertySheet::accept() {
  // A refused page keeps the sheet open so that the user can correct the width; ReadControls has
  // already shown the message.
  if (page_->ReadControls()) QDialog::accept();
}

void RunAnnotPropertySheet(CAnnotObj& object, QWidget* parent) {
  CAnnotPropertySheet sheet(parent);
  CRectDlg& page = *sheet.Page();
  page.fillColor = object.brush.color;
  page.noFill = !object.fillOn;
  page.fillStyle = FillStyleOf(object.brush);
  // A switched-off pen is shown as width 0, and so is a negative width, as the field is unsigned.
  page.lineWidth = object.penOn ? static_cast<unsigned>(std::max(0, object.pen.width)) : 0;
  page.lineColor = object.pen.color;
  page.lineStyle = LineStyleOf(object.pen);
  page.showConnector = object.showConnector;
  page.showLabelText = object.showLabelText;
  page.font = object.font;
  page.InitDialog();
  if (sheet.exec() != QDialog::Accepted) return;
  object.brush.color = page.fillColor;
  object.fillOn = !page.noFill;
  // Style 0 leaves the old hatch in the brush, which does no harm because FillStyleOf looks at it
  // only for BS_HATCHED.
  if (page.fillStyle == 0) {
    object.brush.style = BS_SOLID;
  } else {
    object.brush.style = BS_HATCHED;
    object.brush.hatch = kHatchOfFill[page.fillStyle];
  }
  object.penOn = page.lineWidth != 0;
  // Width 0 only turns the pen off and the stored width survives: a pen of 3 set to 0 keeps width
  // 3 with penOn false, and the sheet shows 0 next time.
  if (page.lineWidth != 0) object.pen.width = static_cast<int>(page.lineWidth);
  object.showConnector = page.showConnector;
  object.showLabelText = page.showLabelText;
  object.pen.color = page.lineColor;
  object.pen.style = kPenOfLine[std::min(page.lineStyle, 4)];
  object.font = page.font;
  if (object.document != nullptr) object.document->InvalidateAll();
}

}  // namespace structured::annot
