/*
 * Builds the modal dialogs that collect print options, entirely in code. Each constructor creates
 * its controls from starting values, and the dialog's accept copies the controls back into its
 * public members before closing, so Cancel skips that copy. The parameter dialog opens the tile
 * gap dialog itself, and closes with a flag raised when oversize printing is asked for; the
 * oversize dialog opens its own small options dialog. Signals between controls keep the radio
 * buttons in step with the field being edited, so the order of connecting and filling matters.
 */
#include "editor/view/PrintDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// The object name is the decimal id, by which a control can be looked up. The start value is
// brought into the range, so a gap of 150 with the range 0..100 shows as 100; min must not exceed
// max.
QSpinBox* Spin(QWidget* parent, int id, int min, int max, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::number(id));
  box->setRange(min, max);
  box->setValue(std::clamp(value, min, max));
  return box;
}

// Returns the pointer with its own type, so a control can be created, named and stored in one
// expression.
template <typename T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString::number(id));
  return widget;
}

// accept and reject are virtual, so connecting to the QDialog versions still runs the override of
// the dialog passed in. That is how OK reaches the code that stores the values.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("2"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// ---- tiled printing ----

CTilePrintDlg::CTilePrintDlg(QWidget* parent, int gapX, int gapY, bool marks)
    : QDialog(parent), m_gapX(gapX), m_gapY(gapY), m_marks(marks) {
  setWindowTitle(QStringLiteral("平铺打印设置"));
  setObjectName(QString::number(kId));
  auto* grid = new QGridLayout;
  // The members hold the caller's gaps as given while the boxes hold the clamped ones; the two
  // agree again after OK.
  m_gapXBox = Spin(this, 1018, 0, 100, gapX);
  m_gapYBox = Spin(this, 1019, 0, 100, gapY);
  grid->addWidget(new QLabel(QStringLiteral("横向:"), this), 0, 0);
  grid->addWidget(m_gapXBox, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("纵向:"), this), 1, 0);
  grid->addWidget(m_gapYBox, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 1, 2);
  m_marksBox = Named(new QCheckBox(QStringLiteral("打印间隔标志"), this), 1359);
  m_marksBox->setChecked(marks);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_marksBox);
  layout->addWidget(new QLabel(QStringLiteral("注:平铺打印主要用于名片之类的打印。"), this));
  layout->addWidget(OkCancel(this));
}

// The members are filled before the base class closes the dialog, so whoever waits on exec finds
// them ready. After Cancel they still hold the constructor's arguments.
void CTilePrintDlg::accept() {
  m_gapX = m_gapXBox->value();
  m_gapY = m_gapYBox->value();
  m_marks = m_marksBox->isChecked();
  QDialog::accept();
}

// ---- oversize options ----

COversizeOptionDlg::COversizeOptionDlg(QWidget* parent, bool byPaper) : QDialog(parent), m_byPaper(byPaper) {
  setWindowTitle(QStringLiteral("特大页面打印选项"));
  setObjectName(QString::number(kId));
  auto* group = new QGroupBox(QStringLiteral("扩张页面打印的基准为:"), this);
  // Both radio buttons have the group box as parent, which makes them exclusive of each other.
  // Only this one is kept as a member, since the other is its opposite.
  m_paper = Named(new QRadioButton(QStringLiteral("打印纸页面大小"), group), 1355);
  auto* screen = Named(new QRadioButton(QStringLiteral("屏幕页面大小"), group), 1356);
  (byPaper ? m_paper : screen)->setChecked(true);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(m_paper);
  inner->addWidget(screen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(OkCancel(this));
}

void COversizeOptionDlg::accept() {
  m_byPaper = m_paper->isChecked();
  QDialog::accept();
}

// ---- oversize printing ----

COversizePrintDlg::COversizePrintDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("特大页面打印"));
  setObjectName(QString::number(kId));
  m_modes = new QButtonGroup(this);
  // The member initialisers have run by now, so the boxes start from the defaults in the class: 1
  // across, 1 down and a scale of 100.
  m_acrossBox = Spin(this, 1018, 1, 10, m_across);
  m_downBox = Spin(this, 1019, 1, 10, m_down);
  m_scaleBox = Spin(this, 1231, 10, 1000, m_scale);
  struct Row {
    int id;
    const char* before;
    QSpinBox* box;
    const char* after;
  };
  // The order of the rows is the meaning of m_mode: row 0 across, row 1 down, row 2 at a scale.
  // The same number serves as button id and grid row, so reordering the rows changes what accept
  // stores and must be matched in eventFilter.
  const Row rows[] = {{1347, "将一页内容横向扩为", m_acrossBox, "页打印。"},
                      {1348, "将一页内容纵向扩为", m_downBox, "页打印。"},
                      {1333, "指定打印比例为：", m_scaleBox, "。"}};
  auto* grid = new QGridLayout;
  for (int mode = 0; mode < 3; ++mode) {
    auto* radio = Named(new QRadioButton(QString::fromUtf8(rows[mode].before), this), rows[mode].id);
    m_modes->addButton(radio, mode);
    grid->addWidget(radio, mode, 0);
    grid->addWidget(rows[mode].box, mode, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(rows[mode].after), this), mode, 2);
    // Giving a field the focus or turning its spin chooses its way.
    rows[mode].box->installEventFilter(this);
    // The boxes got their start values before this connection, so filling them selected no mode.
    // The row number is captured by value because the loop variable is gone when the signal comes.
    connect(rows[mode].box, &QSpinBox::valueChanged, this, [this, mode] { m_modes->button(mode)->setChecked(true); });
  }
  m_modes->button(m_mode)->setChecked(true);
  auto* options = Named(new QPushButton(QStringLiteral("选项..."), this), 3);
  connect(options, &QPushButton::clicked, this, [this] { OnOptions(); });
  auto* buttons = OkCancel(this);
  // The action role emits neither accepted nor rejected, so the button opens the options and
  // leaves this dialog running.
  buttons->addButton(options, QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

// Only watches the focus: the event goes on to the base class, so the spin box still handles it as
// usual.
bool COversizePrintDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_acrossBox) m_modes->button(0)->setChecked(true);
    else if (watched == m_downBox) m_modes->button(1)->setChecked(true);
    else if (watched == m_scaleBox) m_modes->button(2)->setChecked(true);
  }
  return QDialog::eventFilter(watched, event);
}

// The basis is stored as soon as the inner dialog is accepted, whereas the mode, the counts and
// the scale wait for this dialog's own OK.
void COversizePrintDlg::OnOptions() {
  COversizeOptionDlg options(this, m_byPaper);
  if (options.exec() == QDialog::Accepted) m_byPaper = options.m_byPaper;
}

void COversizePrintDlg::accept() {
  // checkedId answers -1 when no button is checked; the maximum turns that into mode 0.
  m_mode = std::max(m_modes->checkedId(), 0);
  m_across = m_acrossBox->value();
  m_down = m_downBox->value();
  m_scale = m_scaleBox->value();
  QDialog::accept();
}

// ---- print parameters ----

CPrintParamDlg::CPrintParamDlg(QWidget* parent, std::function<void()> printerSetup)
    : QDialog(parent), m_printerSetup(std::move(printerSetup)) {
  setWindowTitle(QStringLiteral("打印参数设置"));
  setObjectName(QString::number(kId));
  m_scaleRadio = new QRadioButton(QStringLiteral("打印比例:"), this);
  m_scaleRadio->setObjectName(QStringLiteral("ScaleMode"));
  m_fitRadio = new QRadioButton(QStringLiteral("按纸型缩放:"), this);
  m_fitRadio->setObjectName(QStringLiteral("FitMode"));
  m_scaleBox = Spin(this, 1018, 10, 400, 100);
  m_scaleBox->setSuffix(QStringLiteral("%"));
  m_paperBox = Named(new QComboBox(this), 1335);
  m_paperBox->addItem(QStringLiteral("无缩放"));
  // Entry 0 is the "no scaling" item, so entry n stands for row n - 1 of the paper table: entry 1
  // is kPaperSizes[0] and entry 8 is kPaperSizes[7]. Load clamps to 0..8 and must follow if the
  // number of rows changes.
  for (int row = 0; row < 8; ++row) {
    m_paperBox->addItem(QString::fromStdString(platform::Cp936ToUtf8(CTableView::kPaperSizes[row].text)));
  }
  // valueChanged also fires when code sets the value, which is why Load blocks the signals of this
  // box.
  connect(m_scaleBox, &QSpinBox::valueChanged, this, [this] { m_scaleRadio->setChecked(true); });
  // activated comes only from the user's choice, not from setCurrentIndex, so Load can set the
  // paper without switching the mode.
  connect(m_paperBox, &QComboBox::activated, this, [this] { m_fitRadio->setChecked(true); });
  auto* scaleGrid = new QGridLayout;
  scaleGrid->addWidget(m_scaleRadio, 0, 0);
  scaleGrid->addWidget(m_scaleBox, 0, 1);
  scaleGrid->addWidget(m_fitRadio, 1, 0);
  scaleGrid->addWidget(m_paperBox, 1, 1);

  m_mirrorBox = Named(new QCheckBox(QStringLiteral("反片打印"), this), 1278);
  m_selectedBox = Named(new QCheckBox(QStringLiteral("打印选中对象"), this), 1279);
  m_backgroundBox = Named(new QCheckBox(QStringLiteral("打印页面背景"), this), 1281);
  m_monoBox = Named(new QCheckBox(QStringLiteral("单色打印"), this), 1284);
  m_tileBox = Named(new QCheckBox(QStringLiteral("平铺打印"), this), 1358);
  connect(m_tileBox, &QCheckBox::toggled, this, [this](bool on) { OnTileToggled(on); });
  auto* checks = new QGridLayout;
  checks->addWidget(m_mirrorBox, 0, 0);
  checks->addWidget(m_selectedBox, 0, 1);
  checks->addWidget(m_backgroundBox, 1, 0);
  checks->addWidget(m_monoBox, 1, 1);
  checks->addWidget(m_tileBox, 2, 0);

  m_oversizeButton = Named(new QPushButton(QStringLiteral("特大页面打印"), this), 3);
  // The flag goes up before accept, which then stores the other settings as OK would. The caller
  // sees an accepted dialog in both cases and tells them apart by m_oversize.
  connect(m_oversizeButton, &QPushButton::clicked, this, [this] {
    m_oversize = true;
    accept();
  });
  auto* setup = Named(new QPushButton(QStringLiteral("设置打印机"), this), 1465);
  connect(setup, &QPushButton::clicked, this, [this] {
    // Calling an empty std::function throws, and the constructor's default argument is an empty
    // one.
    if (m_printerSetup) m_printerSetup();
  });
  auto* buttons = OkCancel(this);
  buttons->addButton(m_oversizeButton, QDialogButtonBox::ActionRole);
  buttons->addButton(setup, QDialogButtonBox::ActionRole);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(scaleGrid);
  layout->addLayout(checks);
  layout->addWidget(buttons);
  // Shows the default members at once; a caller that changes members afterwards has to call Load
  // again to bring them into the controls.
  Load();
}

// Only the controls receive clamped values: a scale of 500 shows as 400 and a paper of 12 as 8,
// while the members keep their numbers until accept.
void CPrintParamDlg::Load() {
  (m_scaleMode == 1 ? m_fitRadio : m_scaleRadio)->setChecked(true);
  // Without the blocker, setting the scale would check the scale radio button and undo the fit
  // mode selected just above, for instance with m_scaleMode 1 and a new scale of 150.
  const QSignalBlocker blockScale(m_scaleBox);
  m_scaleBox->setValue(std::clamp(m_scale, 10, 400));
  m_paperBox->setCurrentIndex(std::clamp(m_paper, 0, 8));
  m_mirrorBox->setChecked(m_mirror);
  m_backgroundBox->setChecked(m_background);
  m_selectedBox->setChecked(m_selectedOnly);
  m_monoBox->setChecked(m_monochrome);
  // Without the blocker, checking the box would run OnTileToggled and open the gap dialog during
  // loading. As the handler stays out, the oversize button is set by hand below.
  const QSignalBlocker blockTile(m_tileBox);
  m_tileBox->setChecked(m_tile);
  m_oversizeButton->setEnabled(!m_tile);
}

// Tiling and oversize printing exclude each other, so the oversize button follows the opposite of
// the tile box.
void CPrintParamDlg::OnTileToggled(bool on) {
  m_tile = on;
  m_oversizeButton->setEnabled(!on);
  if (!on) return;
  CTilePrintDlg gaps(this, m_tileGapX, m_tileGapY, m_tileMarks);
  // Cancelling the gap dialog keeps the earlier gaps and marks but leaves tiling switched on.
  if (gaps.exec() != QDialog::Accepted) return;
  m_tileGapX = gaps.m_gapX;
  m_tileGapY = gaps.m_gapY;
  m_tileMarks = gaps.m_marks;
}

// The percentage and the paper are both stored whatever the mode; m_scaleMode tells which of the
// two counts.
void CPrintParamDlg::accept() {
  m_scaleMode = m_fitRadio->isChecked() ? 1 : 0;
  m_scale = m_scaleBox->value();
  m_paper = m_paperBox->currentIndex();
  m_mirror = m_mirrorBox->isChecked();
  m_background = m_backgroundBox->isChecked();
  m_selectedOnly = m_selectedBox->isChecked();
  m_monochrome = m_monoBox->isChecked();
  m_tile = m_tileBox->isChecked();
  QDialog::accept();
}

}  // namespace pellon
