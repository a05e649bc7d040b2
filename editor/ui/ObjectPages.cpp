/*
 * Builds the property pages for drawing objects, tables, text frames and charts, and takes the
 * entered values back. A page's members are preset first, CreateWidget copies them into controls,
 * and ApplyWidget later reads controls back into the members. Colours, pictures and radio choices
 * take another path: their handlers write the member at the moment of the click, so ApplyWidget
 * does not read them. The two methods share no pointers; they find controls by object name, so a
 * name must be spelled the same in both. The handlers capture the page, which has to outlive its
 * widget.
 */
#include "editor/ui/ObjectPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/ui/ArrowPicker.h"

namespace pellon {

namespace {

// These three lookups give null when no child has that name and type. The pages use the result
// without a test, so they may ask only for controls that CreateWidget made.
QLineEdit* Edit(QWidget* widget, const char* name) { return widget->findChild<QLineEdit*>(QString::fromLatin1(name)); }
QComboBox* Combo(QWidget* widget, const char* name) { return widget->findChild<QComboBox*>(QString::fromLatin1(name)); }
QCheckBox* Check(QWidget* widget, const char* name) { return widget->findChild<QCheckBox*>(QString::fromLatin1(name)); }

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int value) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(QString::fromLatin1(name));
  check->setChecked(value != 0);
  return check;
}

// The six arrow-end styles, by picture: a click drops the grid of the styles down.
CArrowPicker* MakeArrowPicker(QWidget* parent, const char* name, int position) {
  auto* picker = new CArrowPicker(parent, 0);
  picker->setObjectName(QString::fromLatin1(name));
  // A stored style outside 0 to 5 is shown as style 0: 5 stays 5, while 6 or -1 becomes 0.
  // ApplyWidget then stores that 0 back.
  picker->SetArrowStyle(position >= 0 && position < 6 ? position : 0);
  return picker;
}

// Gives style 0 when the page has no picker of that name.
int ArrowStyleOf(QWidget* page, const char* name) {
  auto* picker = page->findChild<CArrowPicker*>(QString::fromLatin1(name));
  return picker != nullptr ? picker->GetArrowStyle() : 0;
}

constexpr double kFarMm = 999999.0;

}  // namespace

// ---- drawing-object outlook ----

CObjOutLookPage::CObjOutLookPage() : CPropertyPage(Ansi("外观")) {}

QWidget* CObjOutLookPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  auto* style = MakeLineStyleCombo(widget, "lineStyle", m_lineStyle, false);
  auto* width = new QLineEdit(QString::number(m_lineWidth), widget);
  width->setObjectName(QStringLiteral("lineWidth"));
  // Shown for information only: the field stays disabled and ApplyWidget does not read it, so
  // m_lineWidth keeps its value.
  width->setEnabled(false);
  auto* lineColour = new ColourButton(widget, "lineColour", m_lineColour, false);
  // The button starts as "no colour" only when m_noFill is set and no picture is held. With a
  // picture held it shows m_fillColour even if m_noFill is 1.
  auto* fill = new ColourButton(widget, "fillColour", m_noFill != 0 && m_picture.Get() == nullptr ? kNoColour : m_fillColour, true);
  auto* hatch = MakeHatchCombo(widget, "pattern", m_pattern);
  auto* patternColour = new ColourButton(widget, "patternColour", m_patternColour, false);
  auto* picture = MakePictureCombo(widget, "picture", m_picture.Row());
  auto* start = MakeArrowPicker(widget, "startArrow", m_startArrow);
  auto* end = MakeArrowPicker(widget, "endArrow", m_endArrow);
  form->addRow(QStringLiteral("线形:"), style);
  form->addRow(QStringLiteral("&W.线宽:"), width);
  form->addRow(QStringLiteral("线颜色:"), lineColour);
  form->addRow(QStringLiteral("&Y.颜色:"), fill);
  form->addRow(QStringLiteral("&D.图案:"), hatch);
  form->addRow(QStringLiteral("&B.图案颜色"), patternColour);
  form->addRow(QStringLiteral("&P.图片:"), picture);
  form->addRow(QStringLiteral("&H.起始端点:"), start);
  form->addRow(QStringLiteral("&E.终止端点:"), end);
  // The disable flags work in reverse: 0 leaves the controls usable. They affect only the widgets;
  // ApplyWidget still reads the disabled combos and pickers, which return what they were preset
  // with.
  start->setEnabled(m_disableArrows == 0);
  end->setEnabled(m_disableArrows == 0);
  hatch->setEnabled(m_disableFill == 0);
  patternColour->setEnabled(m_disableFill == 0);
  fill->setEnabled(m_disableFill == 0);
  style->setEnabled(m_disableLine == 0);
  lineColour->setEnabled(m_disableLine == 0);
  picture->setEnabled(m_disablePicture == 0);

  // Colour and picture exclude each other, so choosing a colour drops the held picture and moves
  // the combo to row 0. Choosing "no colour" stores kNoColour in m_fillColour and sets m_noFill to
  // 1.
  fill->onChosen = [this, picture](COLORREF colour) {
    m_fillColour = colour;
    m_noFill = colour == kNoColour ? 1 : 0;
    m_picture.Reset(nullptr);
    // setCurrentIndex() does not emit activated, which Qt sends only for a user's choice. The
    // picture handler below therefore does not run; for row 0 it would set m_noFill to 1 and undo
    // the colour just chosen.
    picture->setCurrentIndex(0);
  };
  lineColour->onChosen = [this](COLORREF colour) { m_lineColour = colour; };
  patternColour->onChosen = [this](COLORREF colour) { m_patternColour = colour; };
  QObject::connect(picture, &QComboBox::activated, widget, [this](int row) {
    // Taken before OnRowChosen, so that it tells whether a picture was there before this choice.
    const bool held = m_picture.Get() != nullptr;
    bool made = false;
    m_picture.OnRowChosen(row, m_owner, made);
    // Row 0 means no picture and also turns the fill off. Another row turns the fill on if a
    // picture was held before or one was made now; if neither is true, for instance when nothing
    // came of the choice, m_noFill stays as it was.
    if (row == 0) m_noFill = 1;
    else if (held || made) m_noFill = 0;
  });
  return widget;
}

// Reads only the combos and arrow pickers; the colours, m_noFill and the picture were already
// stored by the handlers. No entry here can be refused.
bool CObjOutLookPage::ApplyWidget(QWidget* widget) {
  m_lineStyle = LineStyleOf(Combo(widget, "lineStyle"));
  m_pattern = HatchOf(Combo(widget, "pattern"));
  m_startArrow = ArrowStyleOf(widget, "startArrow");
  m_endArrow = ArrowStyleOf(widget, "endArrow");
  return true;
}

// ---- table and text-frame outlook ----

CTblOutLookPage::CTblOutLookPage() : CPropertyPage(Ansi("外观")) {}

// The flag makes the shared CreateWidget add the row-line controls and ApplyWidget read them, so
// it has to be set before the widget is built.
CTextObjOutLookPage::CTextObjOutLookPage() { m_withRowLines = true; }

QWidget* CTblOutLookPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // The last argument lets the combo offer double lines when m_doubleStyles is set; the
  // drawing-object page passes false.
  auto* style = MakeLineStyleCombo(widget, "lineStyle", m_lineStyle, m_doubleStyles != 0);
  auto* lineColour = new ColourButton(widget, "lineColour", m_lineColour, false);
  auto* fill = new ColourButton(widget, "fillColour", m_noFill != 0 && m_picture.Get() == nullptr ? kNoColour : m_fillColour, true);
  auto* hatch = MakeHatchCombo(widget, "pattern", m_pattern);
  auto* patternColour = new ColourButton(widget, "patternColour", m_patternColour, false);
  auto* picture = MakePictureCombo(widget, "picture", m_picture.Row());
  form->addRow(QStringLiteral("线形:"), style);
  form->addRow(QStringLiteral("线颜色:"), lineColour);
  form->addRow(QStringLiteral("&Y.颜色:"), fill);
  form->addRow(QStringLiteral("&D.图案:"), hatch);
  form->addRow(QStringLiteral("&B.图案颜色"), patternColour);
  form->addRow(QStringLiteral("&P.图片:"), picture);
  picture->setEnabled(m_disablePicture == 0);

  // The four border checks as the sides of a square.
  auto* square = new QGridLayout;
  auto* top = MakeCheck(widget, "topBorder", QStringLiteral("顶边"), m_top);
  auto* left = MakeCheck(widget, "leftBorder", QStringLiteral("左边"), m_left);
  auto* right = MakeCheck(widget, "rightBorder", QStringLiteral("右边"), m_right);
  auto* bottom = MakeCheck(widget, "bottomBorder", QStringLiteral("底边"), m_bottom);
  square->addWidget(top, 0, 1);
  square->addWidget(left, 1, 0);
  square->addWidget(right, 1, 2);
  square->addWidget(bottom, 2, 1);
  layout->addLayout(square);
  // One flag governs all four sides; a single side cannot be disabled alone.
  for (QCheckBox* check : {top, left, right, bottom}) check->setEnabled(m_disableBorders == 0);

  // These controls exist only with m_withRowLines set, and ApplyWidget tests the same flag before
  // it looks for the check box. The flag must not change between the two calls.
  if (m_withRowLines) {
    auto* draw = MakeCheck(widget, "drawRowLines", QStringLiteral("绘制行线"), m_drawRowLines);
    auto* rowColour = new ColourButton(widget, "rowLineColour", m_rowLineColour, false);
    layout->addWidget(draw);
    auto* row = new QFormLayout;
    row->addRow(QStringLiteral("行线颜色:"), rowColour);
    layout->addLayout(row);
    rowColour->onChosen = [this](COLORREF colour) { m_rowLineColour = colour; };
  }

  // As on the drawing-object page, a colour replaces the picture, and resetting the combo does not
  // trigger the picture handler.
  fill->onChosen = [this, picture](COLORREF colour) {
    m_fillColour = colour;
    m_noFill = colour == kNoColour ? 1 : 0;
    m_picture.Reset(nullptr);
    picture->setCurrentIndex(0);
  };
  lineColour->onChosen = [this](COLORREF colour) { m_lineColour = colour; };
  patternColour->onChosen = [this](COLORREF colour) { m_patternColour = colour; };
  QObject::connect(picture, &QComboBox::activated, widget, [this](int row) {
    const bool held = m_picture.Get() != nullptr;
    bool made = false;
    // The fill is decided by the result of OnRowChosen here, whereas the drawing-object page goes
    // by the made flag.
    const bool chosen = m_picture.OnRowChosen(row, m_owner, made);
    if (row == 0) m_noFill = 1;
    else if (held || chosen) m_noFill = 0;
  });
  return widget;
}

bool CTblOutLookPage::ApplyWidget(QWidget* widget) {
  m_lineStyle = LineStyleOf(Combo(widget, "lineStyle"));
  m_pattern = HatchOf(Combo(widget, "pattern"));
  m_left = Check(widget, "leftBorder")->isChecked() ? 1 : 0;
  m_top = Check(widget, "topBorder")->isChecked() ? 1 : 0;
  m_right = Check(widget, "rightBorder")->isChecked() ? 1 : 0;
  m_bottom = Check(widget, "bottomBorder")->isChecked() ? 1 : 0;
  // Without row lines there is no such check box and the lookup would give null, so m_drawRowLines
  // is left alone.
  if (m_withRowLines) m_drawRowLines = Check(widget, "drawRowLines")->isChecked() ? 1 : 0;
  return true;
}

// ---- position pages ----

CObjPositionPage::CObjPositionPage() : CPropertyPage(Ansi("位置尺寸")) {}

QWidget* CObjPositionPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  form->addRow(QStringLiteral("&L.左边:"), MakeLengthEdit(widget, "left", m_left, 0, kFarMm));
  form->addRow(QStringLiteral("&T.上边:"), MakeLengthEdit(widget, "top", m_top, 0, kFarMm));
  auto* width = MakeLengthEdit(widget, "width", m_width, 0, kFarMm);
  auto* height = MakeLengthEdit(widget, "height", m_height, 0, kFarMm);
  // Disabled size fields still show the current size, and ApplyWidget reads them like the others.
  width->setEnabled(m_sizeEnabled != 0);
  height->setEnabled(m_sizeEnabled != 0);
  form->addRow(QStringLiteral("&W.宽度:"), width);
  form->addRow(QStringLiteral("&H.高度:"), height);
  auto* lock = MakeCheck(widget, "lockAspect", QStringLiteral("&F.锁定纵横比"), m_lockAspect);
  lock->setEnabled(m_lockAspectEnabled != 0);
  form->addRow(lock);
  auto* name = new QLineEdit(Q(m_objName), widget);
  name->setObjectName(QStringLiteral("objName"));
  form->addRow(QStringLiteral("对象名称:"), name);
  return widget;
}

bool CObjPositionPage::ApplyWidget(QWidget* widget) {
  m_left = TakeLength(Edit(widget, "left"), 0);
  m_top = TakeLength(Edit(widget, "top"), 0);
  m_width = TakeLength(Edit(widget, "width"), 0);
  m_height = TakeLength(Edit(widget, "height"), 0);
  m_lockAspect = Check(widget, "lockAspect")->isChecked() ? 1 : 0;
  // Q turned the stored bytes into Unicode for the field; A turns the text back into the byte
  // string that the member holds.
  m_objName = A(Edit(widget, "objName")->text());
  return true;
}

CCirclePosPage::CCirclePosPage() : CPropertyPage(Ansi("位置尺寸")) {}

QWidget* CCirclePosPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  auto* kinds = new QButtonGroup(widget);
  kinds->setObjectName(QStringLiteral("arcKind"));
  const QString texts[] = {QStringLiteral("&A.圆弧"), QStringLiteral("&P.饼弧"), QStringLiteral("&H.弦弧")};
  const char* names[] = {"arc", "pie", "chord"};
  auto* row = new QHBoxLayout;
  for (int kind = 0; kind < 3; ++kind) {
    auto* radio = new QRadioButton(texts[kind], widget);
    radio->setObjectName(QString::fromLatin1(names[kind]));
    // The button's id is its index, which is also the value of m_arcKind: 0 arc, 1 pie, 2 chord.
    // The order of both arrays therefore fixes the meaning of the stored number. A value outside 0
    // to 2 leaves no button checked.
    kinds->addButton(radio, kind);
    radio->setChecked(kind == m_arcKind);
    row->addWidget(radio);
  }
  form->addRow(row);
  form->addRow(QStringLiteral("圆心X:"), MakeLengthEdit(widget, "centreX", m_centreX, 0, kFarMm));
  form->addRow(QStringLiteral("圆心Y:"), MakeLengthEdit(widget, "centreY", m_centreY, 0, kFarMm));
  form->addRow(QStringLiteral("半径:"), MakeLengthEdit(widget, "radius", m_radius, 0, kFarMm));
  form->addRow(QStringLiteral("起始角度:"), MakeIntEdit(widget, "startAngle", static_cast<int>(m_startAngle)));
  form->addRow(QStringLiteral("终止角度:"), MakeIntEdit(widget, "endAngle", static_cast<int>(m_endAngle)));
  // idClicked comes only from a click, not from the setChecked calls above, so building the page
  // leaves m_arcKind unchanged.
  QObject::connect(kinds, &QButtonGroup::idClicked, widget, [this](int kind) { m_arcKind = static_cast<short>(kind); });
  return widget;
}

bool CCirclePosPage::ApplyWidget(QWidget* widget) {
  m_centreX = TakeLength(Edit(widget, "centreX"), 0);
  m_centreY = TakeLength(Edit(widget, "centreY"), 0);
  m_radius = TakeLength(Edit(widget, "radius"), 0);
  // Both angles go through local variables and are stored only after both were accepted. If either
  // is refused, the method returns false and neither angle member changes, so a new start is never
  // paired with an old end.
  int end = static_cast<int>(m_endAngle);
  int start = static_cast<int>(m_startAngle);
  if (!TakeIntInRange(Edit(widget, "endAngle"), 0, 360, end)) return false;
  if (!TakeIntInRange(Edit(widget, "startAngle"), 0, 360, start)) return false;
  m_endAngle = static_cast<unsigned>(end);
  m_startAngle = static_cast<unsigned>(start);
  return true;
}

CLinePosPage::CLinePosPage() : CPropertyPage(Ansi("位置尺寸")) {}

QWidget* CLinePosPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  form->addRow(QStringLiteral("起点X:"), MakeLengthEdit(widget, "startX", m_startX, 0, kFarMm));
  form->addRow(QStringLiteral("起点Y:"), MakeLengthEdit(widget, "startY", m_startY, 0, kFarMm));
  form->addRow(QStringLiteral("终点X:"), MakeLengthEdit(widget, "endX", m_endX, 0, kFarMm));
  form->addRow(QStringLiteral("终点Y:"), MakeLengthEdit(widget, "endY", m_endY, 0, kFarMm));
  return widget;
}

// The two end points are read independently and not compared with each other.
bool CLinePosPage::ApplyWidget(QWidget* widget) {
  m_startX = TakeLength(Edit(widget, "startX"), 0);
  m_startY = TakeLength(Edit(widget, "startY"), 0);
  m_endX = TakeLength(Edit(widget, "endX"), 0);
  m_endY = TakeLength(Edit(widget, "endY"), 0);
  return true;
}

// ---- the table's switches ----

COtherTblAttribPage::COtherTblAttribPage() : CPropertyPage(Ansi("其它")) {}

QWidget* COtherTblAttribPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  auto* modes = new QButtonGroup(widget);
  modes->setObjectName(QStringLiteral("printMode"));
  const QString texts[] = {QStringLiteral("打印"), QStringLiteral("&R.不打印"), QStringLiteral("&C.套打")};
  const char* names[] = {"print", "noPrint", "formPrint"};
  for (int mode = 0; mode < 3; ++mode) {
    auto* radio = new QRadioButton(texts[mode], widget);
    radio->setObjectName(QString::fromLatin1(names[mode]));
    // The ids 0, 1 and 2 are the values of m_printMode: print, do not print, and form print.
    // Reordering the arrays would change what a stored mode means.
    modes->addButton(radio, mode);
    radio->setChecked(mode == m_printMode);
    layout->addWidget(radio);
  }
  layout->addWidget(new QLabel(
      QStringLiteral("套打说明:只打印需要打印的表元内容,不打印表元线和表框线,即利用打印机填写表格。"), widget));
  layout->addWidget(MakeCheck(widget, "protect", QStringLiteral("&P.保护"), m_protect));
  layout->addWidget(new QLabel(QStringLiteral("表格名称:"), widget));
  auto* name = new QLineEdit(Q(m_tableName), widget);
  name->setObjectName(QStringLiteral("tableName"));
  layout->addWidget(name);
  QObject::connect(modes, &QButtonGroup::idClicked, widget, [this](int mode) { m_printMode = mode; });
  return widget;
}

// The print mode is missing here because the click handler has already stored it.
bool COtherTblAttribPage::ApplyWidget(QWidget* widget) {
  m_protect = Check(widget, "protect")->isChecked() ? 1 : 0;
  m_tableName = A(Edit(widget, "tableName")->text());
  return true;
}

// ---- chart axis scales ----

CChartPage::CChartPage() : CPropertyPage(Ansi("刻度数据")) {}

// Makes sure a non-empty list ends with a pipe: "1|2" becomes "1|2|", while "1|2|" comes back
// unchanged. Empty text stays empty, so "no scale" does not turn into a list with a lone pipe.
std::string CChartPage::AxisListText(const std::string& text) {
  if (text.empty() || text.back() == '|') return text;
  return text + "|";
}

QWidget* CChartPage::CreateWidget() {
  auto* widget = new QWidget;
  auto* form = new QFormLayout(widget);
  auto* x = new QLineEdit(Q(m_xScale), widget);
  x->setObjectName(QStringLiteral("xScale"));
  auto* y = new QLineEdit(Q(m_yScale), widget);
  y->setObjectName(QStringLiteral("yScale"));
  form->addRow(QStringLiteral("X轴刻度数据："), x);
  form->addRow(QStringLiteral("Y轴刻度数据："), y);
  form->addRow(MakeCheck(widget, "showGrid", QStringLiteral("显示网格线"), m_showGrid));
  form->addRow(MakeCheck(widget, "showLabels", QStringLiteral("显示数据标志"), m_showLabels));
  return widget;
}

bool CChartPage::ApplyWidget(QWidget* widget) {
  // The scale texts are stored as typed, without passing through AxisListText.
  m_xScale = A(Edit(widget, "xScale")->text());
  m_yScale = A(Edit(widget, "yScale")->text());
  m_showGrid = Check(widget, "showGrid")->isChecked() ? 1 : 0;
  m_showLabels = Check(widget, "showLabels")->isChecked() ? 1 : 0;
  return true;
}

}  // namespace pellon
