// The annotation editor's window: the tool bar, the frame holding it above the view, the host dialog and the
// display-size dialog.

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include "platform/win/MessageBox.h"
#include "structured/control/annotation/AnnotView.h"
#include "structured/model/ImageField.h"

namespace structured::annot {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The id is the command given to the view, and checkable marks buttons that can stay pressed. The
// constructor and UpdateStates both walk this table, so a new button needs an entry here, a
// picture in IconFor and handling in the view.
struct ButtonEntry {
  int id;
  const char* tip;
  bool checkable;
};

// The tool bar's buttons in order; 0 is a separator.
constexpr ButtonEntry kButtons[] = {
    {ID_SAVE, "保存", false},           {0, nullptr, false},
    {ID_IMAGE_SIZE, "尺寸", false},     {0, nullptr, false},
    {ID_TOOL_SELECT, "选择", true},     {ID_TOOL_LINE, "横线", true},
    {ID_TOOL_RECT, "矩形", true},       {ID_TOOL_ROUNDRECT, "圆角矩形", true},
    {ID_TOOL_ELLIPSE, "椭圆", true},    {ID_TOOL_POLYGON, "多边形", true},
    {ID_TOOL_ARROW, "箭头", true},      {ID_TOOL_TEXT, "文字", true},
    {ID_TOOL_ANGLE, "角度", true},      {ID_TOOL_ERASER, "橡皮", true},
    {ID_TOOL_AIRBRUSH, "喷枪", true},   {ID_DELETE_ANNOTATION, "删除标注", false},
    {ID_ANNOTATION_PROPS, "标注属性", false},
};

// The button pictures: 16 x 15 drawings in the tool bar's colours.
QIcon IconFor(int id) {
  QPixmap pixmap(16, 15);
  // A new pixmap has undefined content, so it is cleared before the lines are drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(QColor(0, 0, 128), 1));
  switch (id) {
    case ID_SAVE:
      painter.drawRect(2, 1, 11, 12);
      painter.fillRect(5, 2, 6, 4, QColor(0, 0, 128));
      break;
    case ID_IMAGE_SIZE:
      painter.drawRect(1, 3, 13, 9);
      painter.drawLine(4, 7, 11, 7);
      break;
    case ID_TOOL_SELECT:
      painter.drawPolygon(QPolygon({QPoint(4, 1), QPoint(4, 12), QPoint(7, 9), QPoint(11, 9)}));
      break;
    case ID_TOOL_LINE: painter.drawLine(1, 7, 14, 7); break;
    case ID_TOOL_RECT: painter.drawRect(2, 3, 11, 8); break;
    case ID_TOOL_ROUNDRECT: painter.drawRoundedRect(2, 3, 11, 8, 3, 3); break;
    case ID_TOOL_ELLIPSE: painter.drawEllipse(2, 3, 11, 8); break;
    case ID_TOOL_POLYGON:
      painter.drawPolygon(QPolygon({QPoint(2, 12), QPoint(5, 2), QPoint(13, 4), QPoint(11, 12)}));
      break;
    case ID_TOOL_ARROW:
      painter.drawLine(2, 12, 13, 2);
      painter.drawLine(13, 2, 8, 3);
      painter.drawLine(13, 2, 12, 7);
      break;
    case ID_TOOL_TEXT: painter.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QStringLiteral("A")); break;
    case ID_TOOL_ANGLE:
      painter.drawLine(2, 12, 13, 12);
      painter.drawLine(2, 12, 11, 2);
      break;
    // The outline follows the fill, which would otherwise cover part of it.
    case ID_TOOL_ERASER: painter.fillRect(3, 5, 10, 6, QColor(255, 160, 160)); painter.drawRect(3, 5, 10, 6); break;
    case ID_TOOL_AIRBRUSH:
      for (const QPoint& dot : {QPoint(3, 3), QPoint(6, 5), QPoint(9, 3), QPoint(4, 8), QPoint(8, 9), QPoint(11, 7),
                                QPoint(6, 12), QPoint(12, 11)}) {
        painter.drawPoint(dot);
      }
      break;
    case ID_DELETE_ANNOTATION:
      painter.setPen(QPen(QColor(192, 0, 0), 2));
      painter.drawLine(3, 3, 12, 12);
      painter.drawLine(12, 3, 3, 12);
      break;
    case ID_ANNOTATION_PROPS:
      painter.drawRect(2, 2, 11, 11);
      painter.drawLine(4, 5, 11, 5);
      painter.drawLine(4, 8, 11, 8);
      painter.drawLine(4, 11, 9, 11);
      break;
    default: break;
  }
  return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CAnnotToolBar

CAnnotToolBar::CAnnotToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("annotationToolBar"));
  setIconSize(QSize(16, 15));
  setMovable(false);
  for (const ButtonEntry& entry : kButtons) {
    if (entry.id == 0) {
      addSeparator();
      continue;
    }
    QAction* action = addAction(IconFor(entry.id), Text(entry.tip));
    // The object name is the link between button and command: Action looks the button up by it,
    // and the frame turns it back into a number when the button is triggered.
    action->setObjectName(QString::number(entry.id));
    action->setToolTip(Text(entry.tip));
    action->setStatusTip(QString());
    action->setCheckable(entry.checkable);
  }
}

// Works because addAction makes the action a child of the tool bar. An id with no button gives
// null.
QAction* CAnnotToolBar::Action(int id) const { return findChild<QAction*>(QString::number(id)); }

// Brings the buttons in line with the view. setChecked does not trigger an action, so no command
// runs from here, and it also corrects the toggling that a click on a checkable button does by
// itself.
void CAnnotToolBar::UpdateStates(const CEditDIBView& view) {
  for (const ButtonEntry& entry : kButtons) {
    if (entry.id == 0) continue;
    QAction* action = Action(entry.id);
    action->setEnabled(view.IsCommandEnabled(entry.id));
    if (entry.checkable) action->setChecked(view.IsCommandChecked(entry.id));
  }
}

// Paints the tool bar's background as a vertical gradient in place of the style's own; the buttons
// are child widgets and appear on top of it.
void CAnnotToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int h = height();
  // The gradient divides by the height, so a bar without height takes a plain fill.
  if (h <= 0) {
    painter.fillRect(rect(), QColor(216, 231, 252));
    return;
  }
  for (int i = 0; i <= h + 1; ++i) {
    // Runs from (218, 234, 253) at the top to (129, 169, 226) at row h. Multiplying before
    // dividing keeps the steps in whole numbers: with h = 30, row 15 gives (174, 202, 240).
    painter.setPen(QColor(218 - 89 * i / h, 234 - 65 * i / h, 253 - 27 * i / h));
    painter.drawLine(0, i, width(), i);
  }
}

// ---------------------------------------------------------------------------------------------------------
// CEditDIBFrame

CEditDIBFrame::CEditDIBFrame(QWidget* parent)
    : QWidget(parent), toolBar_(new CAnnotToolBar(this)), view_(new CEditDIBView(this)), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("annotationFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(toolBar_);
  layout->addWidget(view_, 1);
  // One handler serves all buttons. The states are refreshed right after the command, so the bar
  // does not wait for the timer.
  connect(toolBar_, &QToolBar::actionTriggered, this, [this](QAction* action) {
    view_->OnCommand(action->objectName().toInt());
    UpdateCommandStates();
  });
  connect(timer_, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
  // The view's state can also change without a button, so the bar asks it again every 200 ms.
  timer_->start(200);
  view_->setFocus();
  UpdateCommandStates();
}

void CEditDIBFrame::UpdateCommandStates() { toolBar_->UpdateStates(*view_); }

// ---------------------------------------------------------------------------------------------------------
// CImageEditDlg

CImageEditDlg::CImageEditDlg(QWidget* parent) : QDialog(parent), frame_(new CEditDIBFrame(this)) {
  setWindowTitle(Text("图像标注处理"));
  // The current flags are kept and the maximize button is added to them; passing that flag alone
  // would drop the others.
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  resize(596, 432);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_);
  frame_->View()->SetHost(this);
}

// Passes the members on as they stand now, so the caller has to set the pixels, sizes and name
// before this call. Null pixels are passed as an empty image.
void CImageEditDlg::InitDialog() {
  static const std::string empty;
  frame_->View()->SetImage(pixels != nullptr ? *pixels : empty, width, height, displayWidth, displayHeight, name);
}

void CImageEditDlg::Accept(const std::string& path) {
  // The path is stored before done ends the dialog, so whoever ran it finds the new name on
  // return.
  name = path;
  done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------------------------------------
// CImageSizeDlg

CImageSizeDlg::CImageSizeDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text("图像属性"));
  // This order gives the box indexes 0 to 5 used throughout the class. LoadControls and
  // ReadControls list their values in the same order, so a change here must be made there too.
  const char* names[6] = {"width", "height", "displayWidth", "displayHeight", "widthPercent", "heightPercent"};
  for (int i = 0; i < 6; ++i) {
    boxes_[i] = new QLineEdit(this);
    boxes_[i]->setObjectName(QLatin1String(names[i]));
    // Lets digits through and so keeps out a minus sign, but an empty box passes as well;
    // ReadControls and accept therefore check for themselves.
    boxes_[i]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), boxes_[i]));
  }
  // The original size is shown for reference; the percentages are worked out from it.
  boxes_[0]->setReadOnly(true);
  boxes_[1]->setReadOnly(true);
  // textEdited is sent for typing and not for setText, so filling the boxes from code does not
  // start a recalculation. The arrows use setText and so call OnPercentChanged themselves.
  connect(boxes_[4], &QLineEdit::textEdited, this, [this] { OnPercentChanged(true); });
  connect(boxes_[5], &QLineEdit::textEdited, this, [this] { OnPercentChanged(false); });
  auto pair = [this](QLineEdit* a, QLineEdit* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
  };
  // Each percentage has its spin arrows: a step of 1 within the percentages the dialog takes, 1 to 500, and the
  // display size follows as when the percentage is typed.
  auto withSpin = [this](int index, const char* name) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(boxes_[index]);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (const int step : {+1, -1}) {
      auto* arrow = new QToolButton(this);
      arrow->setObjectName(QLatin1String(name) + (step > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
      arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
      // Holding an arrow down repeats its click, so the percentage keeps moving.
      arrow->setAutoRepeat(true);
      connect(arrow, &QToolButton::clicked, this, [this, index, step] {
        bool ok = false;
        const int value = boxes_[index]->text().toInt(&ok);
        // A box without a number starts again at 100; otherwise the step is added and the ends
        // hold, so 500 stays 500 on the way up and 1 stays 1 on the way down.
        boxes_[index]->setText(QString::number(std::clamp(ok ? value + step : 100, 1, 500)));
        OnPercentChanged(index == 4);
      });
      arrows->addWidget(arrow);
    }
    row->addLayout(arrows);
    return row;
  };
  auto* percents = new QHBoxLayout;
  percents->addLayout(withSpin(4, "widthPercent"));
  percents->addLayout(withSpin(5, "heightPercent"));
  auto* form = new QFormLayout;
  form->addRow(Text("原始尺寸："), pair(boxes_[0], boxes_[1]));
  form->addRow(Text("显示尺寸："), pair(boxes_[2], boxes_[3]));
  form->addRow(Text("尺寸%："), percents);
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
  layout->addLayout(form);
  layout->addLayout(buttons);
}

// The caller sets the original and display sizes first. Editing a percentage writes to the members
// before the dialog closes, so the result has to be checked for Accepted before the display size
// is used.
int CImageSizeDlg::DoModal() {
  LoadControls();
  return exec();
}

void CImageSizeDlg::LoadControls() {
  // While ready_ is false OnPercentChanged returns at once, so half-filled boxes are never read
  // back into the members.
  ready_ = false;
  // Whole-number division, cut downwards: 1000 shown at 333 gives 33. An original size of 0 gives
  // 0 percent instead of a division by zero.
  widthPercent = width > 0 ? displayWidth * 100 / width : 0;
  heightPercent = height > 0 ? displayHeight * 100 / height : 0;
  const int values[6] = {width, height, displayWidth, displayHeight, widthPercent, heightPercent};
  for (int i = 0; i < 6; ++i) boxes_[i]->setText(QString::number(values[i]));
  ready_ = true;
}

// Copies the boxes into the members in index order and stops at the first bad one; the members
// before it have then already taken their new values.
bool CImageSizeDlg::ReadControls() {
  int* members[6] = {&width, &height, &displayWidth, &displayHeight, &widthPercent, &heightPercent};
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    const int value = boxes_[i]->text().toInt(&ok);
    // An empty box or a number too large for int fails toInt. The percentages must also lie within
    // 1 to 500.
    if (!ok || ((i == 4 || i == 5) && (value < 1 || value > 500))) return false;
    *members[i] = value;
  }
  return true;
}

void CImageSizeDlg::OnPercentChanged(bool widthBox) {
  // A box that is empty halfway through typing ends the call here, so the shown display size stays
  // until the number is complete.
  if (!ready_ || !ReadControls()) return;
  if (widthBox) {
    // The changed percentage sets its own side alone, so the proportions may change: 75 percent of
    // 800 gives 600 and the height stays.
    displayWidth = widthPercent * width / 100;
  } else {
    displayHeight = heightPercent * height / 100;
  }
  ready_ = false;
  boxes_[2]->setText(QString::number(displayWidth));
  boxes_[3]->setText(QString::number(displayHeight));
  ready_ = true;
}

// Checks the two display boxes and nothing else, so an empty percentage does not block OK and a
// typed display size need not match the percentages.
void CImageSizeDlg::accept() {
  bool ok2 = false, ok3 = false;
  const int shownWidth = boxes_[2]->text().toInt(&ok2);
  const int shownHeight = boxes_[3]->text().toInt(&ok3);
  // The record keeps a display size up to its image element's largest side.
  constexpr int kLargest = CImageField::kMaxSize;
  // On a bad size the message appears and the dialog stays open, with the display members not yet
  // touched by this call.
  if (!ok2 || !ok3 || shownWidth <= 0 || shownHeight <= 0 || shownWidth > kLargest || shownHeight > kLargest) {
    platform::ShowMessage(Text("显示尺寸值设置有误!"), Text("错误信息"), platform::MB_OK, this);
    return;
  }
  displayWidth = shownWidth;
  displayHeight = shownHeight;
  QDialog::accept();
}

}  // namespace structured::annot
