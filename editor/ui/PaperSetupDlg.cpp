/*
 * Builds the two page layout dialogs from Qt widgets and carries their settings in public members.
 * The caller fills the members, DoModal makes the controls from them and runs the dialog, and OnOK
 * checks the boxes and copies them back. Some settings, such as paper size, orientation and number
 * style, enter the members as soon as a control reports them, so the members count only after OK.
 * The preview paints from the live size and column boxes and from the members.
 */
#include "editor/ui/PaperSetupDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/model/Dibmap.h"
#include "editor/model/PictureFile.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/UiBarStrings.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A COLORREF holds red in its lowest byte, then green, then blue, so 0x0000FF becomes pure red;
// the top byte is dropped.
QColor ToQColor(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// A value outside the range is clamped for display only: a stored width of 5 with the range 10 to
// 9999 shows as 10, while the member keeps 5 for now.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(min, max);
  box->setValue(std::clamp(value, min, max));
  return box;
}

// The orientation pictures: a sheet upright or turned.
QPixmap OrientationPicture(int orientation) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(orientation == 2 ? QRect(2, 8, 27, 18) : QRect(7, 2, 18, 27));
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("A"));
  return picture;
}

}  // namespace

// Writes value only on success, so a caller can collect into locals and keep its members on
// failure. The limits may be tighter than the box's own: a margin box accepts 75, but the 0 to 50
// check in OnOK refuses it here.
bool CheckIntRange(QSpinBox* box, int min, int max, int& value) {
  const int typed = box->value();
  if (typed >= min && typed <= max) {
    value = typed;
    return true;
  }
  platform::ShowMessage(QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max), QString(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION, box);
  box->setFocus();
  box->selectAll();
  return false;
}

// The preview group box's drawing area.
class CPageSetupDlg::Preview : public QWidget {
 public:
  explicit Preview(CPageSetupDlg* dialog) : QWidget(dialog), m_dialog(dialog) {
    setObjectName(QStringLiteral("Preview"));
    setMinimumSize(140, 160);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const CPageSetupDlg& d = *m_dialog;
    const QRect paper = d.PreviewPaperRect(d.PreviewRect());
    const bool picture = d.m_colourBackground == 0 && d.m_picture && !d.m_picture->IsEmpty();
    // White lies under a picture, so the parts a centred image leaves free look like blank paper.
    // The value 0xFF000000 is drawn white too; ToQColor would turn it black.
    const QColor fill = picture || d.m_groundColour == 0xFF000000 ? QColor(Qt::white) : ToQColor(d.m_groundColour);
    painter.setPen(Qt::black);
    painter.setBrush(fill);
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    if (picture) {
      const QImage& image = d.m_picture->Image();
      painter.save();
      // Without the clip a centred image larger than the paper would spill over the rest of the
      // preview.
      painter.setClipRect(paper);
      switch (d.m_pictureMode) {
        case 0:  // centred and cropped
          painter.drawImage(paper.center() - QPoint(image.width() / 2, image.height() / 2), image);
          break;
        case 1:  // tiled
          painter.drawTiledPixmap(paper, QPixmap::fromImage(image));
          break;
        default:  // stretched
          painter.drawImage(paper, image);
          break;
      }
      painter.restore();
    }
    // The box is read first because m_columns takes a new count only in OnOK.
    const int columns = d.m_columnsEdit != nullptr ? d.m_columnsEdit->value() : d.m_columns;
    if (columns > 1) {
      painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
      const int right = paper.right() + 1;
      for (int k = 1; k < columns; ++k) {
        // Integer division gives equal steps and leaves the remainder to the last column: 110
        // pixels in 3 columns put lines at 36 and 72, and the last column gets 38.
        const int x = paper.left() + k * ((right - paper.left()) / columns);
        painter.drawLine(x, paper.top() + 1, x, paper.bottom() - 1);
      }
    }
    painter.setPen(Qt::black);  // the shadow along the right and bottom edges
    painter.drawLine(paper.right() + 1, paper.top() + 1, paper.right() + 1, paper.bottom() + 1);
    painter.drawLine(paper.left() + 1, paper.bottom() + 1, paper.right() + 1, paper.bottom() + 1);
  }

 private:
  CPageSetupDlg* m_dialog;
};

CPageSetupDlg::CPageSetupDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("页面设置"));
  setObjectName(QStringLiteral("Dialog211"));
}

// Defined here, where Dibmap.h is included, because the header only declares CDibmap and
// unique_ptr needs the full type to delete it.
CPageSetupDlg::~CPageSetupDlg() = default;

// The index in this table is also the row in the paper list, so the order is binding: the custom
// entry must stay last, at kCustomPaper.
const std::vector<PaperSize>& CPageSetupDlg::PaperSizes() {
  static const std::vector<PaperSize> sizes = {
      {"A3 297x420 毫米", 297, 420},          {"A4 210x297 毫米", 210, 297},
      {"A5 148x210 毫米", 148, 210},          {"B5 182x257 毫米", 182, 257},
      {"8开 26x36.8 厘米", 260, 368},         {"16开 18.4x26 厘米", 184, 260},
      {"32开 13x18.4 厘米", 130, 184},        {"大32开 14x20.3 厘米", 140, 203},
      {"普通信封(小)176x110 毫米", 176, 110}, {"普通信封(中)220x110 毫米", 220, 110},
      {"普通信封(大)324x229 毫米", 324, 229}, {"大信封 176x110 毫米", 176, 110},
      {"名片(水平) 90x55 毫米", 90, 55},      {"名片(垂直) 55x90 毫米", 55, 90},
      {"自定义", 210, 297}};
  return sizes;
}

// The custom row is left out of the search and is the answer when nothing fits. A size listed
// twice gives the lower row: 176 by 110 gives 8, not 11. The sides are not exchanged, so 297 by
// 210 gives 14.
int CPageSetupDlg::PaperIndexOf(int width, int height) {
  const auto& sizes = PaperSizes();
  for (int i = 0; i < kCustomPaper; ++i) {
    if (sizes[static_cast<size_t>(i)].width == width && sizes[static_cast<size_t>(i)].height == height) return i;
  }
  return kCustomPaper;
}

QRect CPageSetupDlg::PreviewRect() const {
  if (m_preview == nullptr) return {};
  // The group box less 15 pixels left, 20 top, 15 right and 15 bottom.
  return m_preview->rect().adjusted(15, 20, -15, -15);
}

// r is height over width of the sheet as it lies. From 1 upwards the sheet takes the full height
// and the area's width divided by r; below 1 it takes the full width and r times the height. In an
// area of 110 by 125 at (15, 20), A4 upright has r 1.414 and gives 77 by 125 at (32, 20); turned,
// r is 0.707 and gives 110 by 88 at (15, 38).
QRect CPageSetupDlg::PreviewPaperRect(const QRect& preview) const {
  // Windows-style edges: right and bottom exclusive.
  const int left = preview.left(), top = preview.top(), right = preview.right() + 1, bottom = preview.bottom() + 1;
  const int width = m_widthEdit != nullptr ? m_widthEdit->value() : m_paperWidth;
  const int height = m_heightEdit != nullptr ? m_heightEdit->value() : m_paperHeight;
  if (width <= 0 || height <= 0) return {};
  const double r = m_orientation == 2 ? static_cast<double>(width) / height : static_cast<double>(height) / width;
  if (r >= 1) {
    const int w = static_cast<int>((right - left) / r);
    const int x = (left + right) / 2 - w / 2;
    return QRect(x, top, w, bottom - top);
  }
  const int h = static_cast<int>(r * (bottom - top));
  const int y = (top + bottom) / 2 - h / 2;
  return QRect(left, y, right - left, h);
}

// Runs once: a later call finds m_paperBox set and returns, so members changed after the first
// call do not reach the controls. Start values are set before the signals are connected, so
// filling the controls triggers no handler.
void CPageSetupDlg::OnInitDialog() {
  if (m_paperBox != nullptr) return;
  auto* layout = new QGridLayout(this);
  m_paperBox = new QComboBox(this);
  m_paperBox->setObjectName(QStringLiteral("Paper"));
  for (const PaperSize& size : PaperSizes()) m_paperBox->addItem(QString::fromUtf8(size.text));
  m_widthEdit = MakeSpin(this, "Width", 10, 9999, m_paperWidth);
  m_heightEdit = MakeSpin(this, "Height", 10, 9999, m_paperHeight);
  auto* paper = new QFormLayout;
  paper->addRow(QStringLiteral("&R.纸张规格"), m_paperBox);
  paper->addRow(QStringLiteral("&W.宽度"), m_widthEdit);
  paper->addRow(QStringLiteral("&E.高度"), m_heightEdit);
  layout->addLayout(paper, 0, 0);

  auto* orientation = new QGroupBox(QStringLiteral("纸张方向"), this);
  auto* orientationLayout = new QHBoxLayout(orientation);
  m_orientPicture = new QLabel(orientation);
  m_upright = new QRadioButton(QStringLiteral("&V.纵向"), orientation);
  m_turned = new QRadioButton(QStringLiteral("&H.横向"), orientation);
  orientationLayout->addWidget(m_orientPicture);
  orientationLayout->addWidget(m_upright);
  orientationLayout->addWidget(m_turned);
  layout->addWidget(orientation, 1, 0);

  auto* background = new QGroupBox(QStringLiteral("页面背景"), this);
  auto* backgroundLayout = new QGridLayout(background);
  m_colourRadio = new QRadioButton(QStringLiteral("&Y.颜色"), background);
  m_groundButton = new ColourButton(background, "GroundColour", m_groundColour, true);
  m_pictureRadio = new QRadioButton(QStringLiteral("&P.图片"), background);
  m_modeBox = new QComboBox(background);
  m_modeBox->setObjectName(QStringLiteral("PictureMode"));
  // Row 0 means no picture; rows 1 to 3 stand for m_pictureMode 0 to 2, so row and mode differ by
  // one.
  m_modeBox->addItems({QStringLiteral("无"), QStringLiteral("居中"), QStringLiteral("平铺"), QStringLiteral("拉伸")});
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(m_colourRadio);
  kinds->addButton(m_pictureRadio);
  backgroundLayout->addWidget(m_colourRadio, 0, 0);
  backgroundLayout->addWidget(m_groundButton, 0, 1);
  backgroundLayout->addWidget(m_pictureRadio, 1, 0);
  backgroundLayout->addWidget(m_modeBox, 1, 1);
  layout->addWidget(background, 2, 0);

  auto* distances = new QGroupBox(QStringLiteral("页眉/脚位置"), this);
  auto* distanceLayout = new QFormLayout(distances);
  m_headEdit = MakeSpin(distances, "Head", 0, 100, m_headDistance);
  m_footEdit = MakeSpin(distances, "Foot", 0, 100, m_footDistance);
  distanceLayout->addRow(QStringLiteral("页眉"), m_headEdit);
  distanceLayout->addRow(QStringLiteral("页脚"), m_footEdit);
  layout->addWidget(distances, 3, 0);

  auto* margins = new QGroupBox(QStringLiteral("页面边距(单位:毫米)"), this);
  auto* marginLayout = new QFormLayout(margins);
  m_topEdit = MakeSpin(margins, "Top", 0, 100, m_top);
  m_bottomEdit = MakeSpin(margins, "Bottom", 0, 100, m_bottom);
  m_leftEdit = MakeSpin(margins, "Left", 0, 100, m_left);
  m_rightEdit = MakeSpin(margins, "Right", 0, 100, m_right);
  marginLayout->addRow(QStringLiteral("&T.上"), m_topEdit);
  marginLayout->addRow(QStringLiteral("&B.下"), m_bottomEdit);
  marginLayout->addRow(QStringLiteral("&L.左"), m_leftEdit);
  marginLayout->addRow(QStringLiteral("&R.右"), m_rightEdit);
  layout->addWidget(margins, 0, 1, 2, 1);

  auto* previewBox = new QGroupBox(QStringLiteral("预览"), this);
  auto* previewLayout = new QVBoxLayout(previewBox);
  m_preview = new Preview(this);
  previewLayout->addWidget(m_preview);
  layout->addWidget(previewBox, 2, 1, 2, 1);

  auto* columns = new QGroupBox(QStringLiteral("页面分栏"), this);
  auto* columnLayout = new QFormLayout(columns);
  // m_columns starts as 0, which the box shows as 1 and OnOK then stores as 1.
  m_columnsEdit = MakeSpin(columns, "Columns", 1, 5, m_columns);
  m_gapEdit = MakeSpin(columns, "Gap", 0, 50, m_columnGap);
  columnLayout->addRow(QStringLiteral("栏数"), m_columnsEdit);
  columnLayout->addRow(QStringLiteral("间距"), m_gapEdit);
  layout->addWidget(columns, 4, 0);

  auto* rowLines = new QGroupBox(QStringLiteral("文字行线"), this);
  auto* rowLineLayout = new QHBoxLayout(rowLines);
  m_rowLinesCheck = new QCheckBox(QStringLiteral("绘制行线"), rowLines);
  m_rowLinesCheck->setObjectName(QStringLiteral("DrawRowLines"));
  m_rowLinesCheck->setChecked(m_drawRowLines != 0);
  m_rowLineButton = new ColourButton(rowLines, "RowLineColour", m_rowLineColour, false);
  rowLineLayout->addWidget(m_rowLinesCheck);
  rowLineLayout->addWidget(new QLabel(QStringLiteral("行线颜色"), rowLines));
  rowLineLayout->addWidget(m_rowLineButton);
  layout->addWidget(rowLines, 4, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons, 5, 0, 1, 2);

  // Start values.
  m_updating = true;
  m_paperBox->setCurrentIndex(PaperIndexOf(m_paperWidth, m_paperHeight));
  (m_orientation == 2 ? m_turned : m_upright)->setChecked(true);
  ShowOrientationPicture();
  if (m_colourBackground != 0) {
    m_colourRadio->setChecked(true);
    m_modeBox->setCurrentIndex(0);
  } else {
    m_pictureRadio->setChecked(true);
    // Mode 1, tiled, selects row 2. The clamp keeps an unexpected mode on a real row: 7 selects
    // stretched, which is also how the preview paints it.
    m_modeBox->setCurrentIndex(std::clamp(m_pictureMode + 1, 0, 3));
  }
  m_updating = false;

  // activated reports only a choice made by the user. With currentIndexChanged, OnSizeStepped
  // setting the row to custom would call OnPaperChosen and put 210 by 297 over the size just
  // typed.
  connect(m_paperBox, &QComboBox::activated, this, [this](int index) { OnPaperChosen(index); });
  connect(m_widthEdit, &QSpinBox::valueChanged, this, [this] { OnSizeStepped(); });
  connect(m_heightEdit, &QSpinBox::valueChanged, this, [this] { OnSizeStepped(); });
  // clicked, unlike toggled, does not fire on setChecked, so the handlers can set the radio
  // buttons without being called again.
  connect(m_upright, &QRadioButton::clicked, this, [this] { OnOrientation(1); });
  connect(m_turned, &QRadioButton::clicked, this, [this] { OnOrientation(2); });
  connect(m_colourRadio, &QRadioButton::clicked, this, [this] { SetColourBackground(true); });
  connect(m_pictureRadio, &QRadioButton::clicked, this, [this] { m_colourBackground = 0; });
  m_groundButton->onChosen = [this](COLORREF colour) { OnGroundColour(colour); };
  m_rowLineButton->onChosen = [this](COLORREF colour) { m_rowLineColour = colour; };
  connect(m_modeBox, &QComboBox::activated, this, [this](int entry) { OnModeChosen(entry); });
  connect(m_columnsEdit, &QSpinBox::valueChanged, m_preview, [this] { m_preview->update(); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (OnOK()) accept();
  });
  // Cancel does not undo what the handlers already put into the members, such as a new size or a
  // dropped picture, so the caller must not apply them.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The controls must exist before RunModal gets OnOK, since OnOK reads the boxes without testing
// for null.
int CPageSetupDlg::DoModal() {
  OnInitDialog();
  return RunModal(*this, [this] { return OnOK(); });
}

// valueChanged also fires on setValue, so without the flag the first call would run OnSizeStepped
// while the height box still shows the old value. Going from A4 to A3, the new width 297 would be
// read with the old height 297, m_paperHeight would lose its 420, and the list would jump to
// custom.
void CPageSetupDlg::ShowSize() {
  m_updating = true;
  m_widthEdit->setValue(m_paperWidth);
  m_heightEdit->setValue(m_paperHeight);
  m_updating = false;
}

void CPageSetupDlg::ShowOrientationPicture() {
  if (m_orientPicture != nullptr) m_orientPicture->setPixmap(OrientationPicture(m_orientation));
}

// The table size is taken as it stands, whatever the orientation, because the members describe the
// upright sheet. Picking the custom row sets 210 by 297.
void CPageSetupDlg::OnPaperChosen(int index) {
  const auto& sizes = PaperSizes();
  if (index < 0 || index >= static_cast<int>(sizes.size())) return;
  m_paperWidth = sizes[static_cast<size_t>(index)].width;
  m_paperHeight = sizes[static_cast<size_t>(index)].height;
  ShowSize();
  m_preview->update();
}

// A change by hand selects the custom row even when the numbers match a listed size; PaperIndexOf
// is asked only when the dialog is built.
void CPageSetupDlg::OnSizeStepped() {
  if (m_updating) return;
  m_paperWidth = m_widthEdit->value();
  m_paperHeight = m_heightEdit->value();
  m_paperBox->setCurrentIndex(kCustomPaper);
  m_preview->update();
}

void CPageSetupDlg::OnOrientation(int orientation) {
  m_orientation = orientation;
  (orientation == 2 ? m_turned : m_upright)->setChecked(true);
  ShowOrientationPicture();
  m_preview->update();
}

// Going to colour sets the mode list to row 0 but keeps m_picture and m_pictureMode, so a later
// choice of a mode can use the loaded picture again.
void CPageSetupDlg::SetColourBackground(bool colour) {
  m_colourBackground = colour ? 1 : 0;
  (colour ? m_colourRadio : m_pictureRadio)->setChecked(true);
  if (colour) m_modeBox->setCurrentIndex(0);
  m_preview->update();
}

void CPageSetupDlg::OnGroundColour(COLORREF colour) {
  m_groundColour = colour;
  SetColourBackground(true);
}

// Row 0 drops the picture. The other rows ask for a file only when none is loaded, so exchanging a
// picture means picking row 0 first; row 2 ends as mode 1, tiled. Both early exits call
// SetColourBackground, which takes back the flag cleared at the top.
void CPageSetupDlg::OnModeChosen(int entry) {
  m_colourBackground = 0;
  m_pictureRadio->setChecked(true);
  if (entry <= 0) {
    m_picture.reset();
    SetColourBackground(true);
    return;
  }
  if (!m_picture) {
    std::string path;
    if (!ChoosePictureFile(LoadUiString(IDS_PICTURE_FILTER), path)) {
      SetColourBackground(true);  // the mode stays as it was
      return;
    }
    // After a failed load the mode is still stored, the background shows as colour, and the next
    // choice of a mode asks for a file again.
    m_picture.reset(LoadDibFromFile(path));  // a file that cannot be read leaves no picture
  }
  m_pictureMode = entry - 1;
  m_modeBox->setCurrentIndex(entry);
  m_preview->update();
}

// Numbers go into locals first, so one out of range leaves the members as they were. The chain
// stops at the first failing box, which gives a single message. Orientation, background kind,
// picture and mode are missing here because their handlers have stored them already.
bool CPageSetupDlg::OnOK() {
  int width = 0, height = 0, top = 0, bottom = 0, left = 0, right = 0, head = 0, foot = 0, columns = 0;
  if (!CheckIntRange(m_widthEdit, 10, 9999, width) || !CheckIntRange(m_heightEdit, 10, 9999, height) ||
      !CheckIntRange(m_topEdit, 0, 50, top) || !CheckIntRange(m_bottomEdit, 0, 50, bottom) ||
      !CheckIntRange(m_leftEdit, 0, 50, left) || !CheckIntRange(m_rightEdit, 0, 50, right) ||
      !CheckIntRange(m_headEdit, 0, 100, head) || !CheckIntRange(m_footEdit, 0, 100, foot) ||
      !CheckIntRange(m_columnsEdit, 1, 5, columns)) {
    return false;
  }
  m_paperWidth = width;
  m_paperHeight = height;
  m_top = top;
  m_bottom = bottom;
  m_left = left;
  m_right = right;
  m_headDistance = head;
  m_footDistance = foot;
  m_columns = columns;
  // Taken without a check because the box itself is limited to 0 to 50.
  m_columnGap = m_gapEdit->value();
  m_drawRowLines = m_rowLinesCheck->isChecked() ? 1 : 0;
  m_groundColour = m_groundButton->Colour();
  m_rowLineColour = m_rowLineButton->Colour();
  return true;
}

// ---- page numbers ----

CPageNumDlg::CPageNumDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("页号"));
  setObjectName(QStringLiteral("Dialog301"));
}

void CPageNumDlg::OnInitDialog() {
  if (m_styleList != nullptr) return;
  auto* layout = new QFormLayout(this);
  m_styleList = new QListWidget(this);
  m_styleList->setObjectName(QStringLiteral("Style"));
  m_styleList->addItems(SplitItemList(LoadUiString(IDS_PAGE_NUMBER_STYLES)));
  m_placeBox = new QComboBox(this);
  m_placeBox->setObjectName(QStringLiteral("Place"));
  // The row is stored in m_place without translation, so the order must stay: row 5, the default,
  // is the bottom right.
  m_placeBox->addItems({QStringLiteral("页面顶端居左"), QStringLiteral("页面顶端居中"), QStringLiteral("页面顶端居右"),
                        QStringLiteral("页面底端居左"), QStringLiteral("页面底端居中"), QStringLiteral("页面底端居右"),
                        QStringLiteral("页面上垂直居中"), QStringLiteral("页面上垂直居左"),
                        QStringLiteral("页中单页居右,双页居左"), QStringLiteral("页尾单页居右,双页居左")});
  m_startEdit = MakeSpin(this, "Start", 1, 9999, m_startNumber);
  m_startEdit->setMinimum(0);  // the box takes 0 as well; the spin steps from 1
  // MakeSpin raised a start number of 0 to 1 because the minimum was still 1; setting it again
  // shows the stored 0.
  m_startEdit->setValue(m_startNumber);
  m_firstCheck = new QCheckBox(QStringLiteral("&N.首页显示页号"), this);
  m_firstCheck->setChecked(m_showOnFirstPage != 0);
  m_totalCheck = new QCheckBox(QStringLiteral("&T.显示总页数"), this);
  m_totalCheck->setChecked(m_showTotal != 0);
  layout->addRow(QStringLiteral("&F.格式"), m_styleList);
  layout->addRow(QStringLiteral("&P.位置"), m_placeBox);
  layout->addRow(QStringLiteral("&S.起始页号"), m_startEdit);
  layout->addRow(m_firstCheck);
  layout->addRow(m_totalCheck);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addRow(buttons);
  m_styleList->setCurrentRow(m_style);
  m_placeBox->setCurrentIndex(m_place);
  connect(m_styleList, &QListWidget::currentRowChanged, this, [this](int row) { m_style = row; });
  connect(m_placeBox, &QComboBox::activated, this, [this](int index) { m_place = index; });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (OnOK()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CPageNumDlg::DoModal() {
  OnInitDialog();
  return RunModal(*this, [this] { return OnOK(); });
}

// Only the start number can be refused, and then the check marks are not taken either. Style and
// place are already in the members.
bool CPageNumDlg::OnOK() {
  int start = 0;
  if (!CheckIntRange(m_startEdit, 0, 9999, start)) return false;
  m_startNumber = start;
  m_showOnFirstPage = m_firstCheck->isChecked() ? 1 : 0;
  m_showTotal = m_totalCheck->isChecked() ? 1 : 0;
  return true;
}

}  // namespace pellon
