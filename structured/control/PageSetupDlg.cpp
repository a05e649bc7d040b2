/*
 * Shows the page settings of a document on two tabs and applies the confirmed ones as a whole.
 * Each page formats the document's numbers as text for its boxes, and on OK the texts go back into
 * public string and number members; no control writes to the document itself. RunPageSetup then
 * parses those members into a copy of the page setting and gives that copy to the engine. The
 * margin page is filled only on first sight, so its empty boxes mean "untouched" and must not be
 * parsed. Margin boxes share one index order across several arrays.
 */
#include "structured/control/PageSetupDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "structured/control/DlgCommon.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/PageSetting.h"

namespace structured {

using dlg::Text;

namespace {

// Upper limit for a typed length, itself still accepted: 5000 is taken, 5000.1 keeps the old
// value.
constexpr double kLongestSide = 5000;  // millimetres

// One decimal place is shown, and the same text is parsed again on OK: 215.9 comes back as 215.9.
QString Millimetres(double value) { return QString::asprintf("%.1f", value); }

QLineEdit* NewEdit(QWidget* parent, const char* objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(objectName));
  return edit;
}

QComboBox* NewUnitBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItem(Text("毫米"));
  box->setCurrentIndex(0);
  return box;
}

// A typed length, as the sheet takes it: text that is no number is 0.
double TypedLength(const QString& text) { return std::atof(text.trimmed().toLatin1().constData()); }

// A length for the page: a typed value that gives no usable page (none, 0, negative, too large) keeps the
// old one.
double UsableLength(const QString& text, double old, bool mayBeZero) {
  const double value = TypedLength(text);
  // The finite test is needed because atof understands "nan" and "inf", and a NaN would pass all
  // the comparisons after it. Zero is refused for a width or height but is a proper margin: with
  // an old value of 25, the text "0" gives 25 for a side and 0 for a margin.
  if (!std::isfinite(value) || value < 0 || (!mayBeZero && value <= 0) || value > kLongestSide) return old;
  return value;
}

}  // namespace

bool IsKnownPaperName(const std::string& name) {
  for (int i = 0; i < GetPaperCount(); ++i) {
    if (name == GetPaper(i).name) return true;
  }
  return false;
}

void GetPaperSize(const std::string& name, double& width, double& height) {
  const int index = FindPaperIndex(name);
  const PaperEntry& paper = GetPaper(index);
  // Leaving before either reference is written lets the caller preset both with what it wants to
  // keep.
  if (std::string(paper.name) == "Custom") return;
  width = ToMillimetres(paper.width, paper.unit);
  height = ToMillimetres(paper.height, paper.unit);
}

// Row i of the box is entry i of the paper table; RunPageSetup depends on this when it passes the
// chosen row to SetPaperIndex. Sorting or filtering the box would select another paper. Rows are
// appended, so a box that is filled again must be cleared first.
void FillPaperCombo(QComboBox* box) {
  for (int i = 0; i < GetPaperCount(); ++i) box->addItem(QString::fromLatin1(GetPaper(i).name));
}

// ---------------------------------------------------------------------------------------------------------
// CPropertySetupPage

CPropertySetupPage::CPropertySetupPage(CDocBody* document, QWidget* parent)
    : QWidget(parent),
      document_(document),
      paper_(new QComboBox(this)),
      orientation_(new QButtonGroup(this)),
      height_(NewEdit(this, "paperHeight")),
      width_(NewEdit(this, "paperWidth")),
      pageCount_(NewEdit(this, "pageCount")),
      headerStyle_(NewEdit(this, "headerPrintStyle")) {
  setObjectName(QStringLiteral("paperPage"));
  paper_->setObjectName(QStringLiteral("paper"));
  pageCount_->setReadOnly(true);
  // Digits only, or nothing; an empty box is read as style 0 by toInt.
  headerStyle_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), headerStyle_));
  auto* portrait = new QRadioButton(Text("纵向(&L)"), this);
  portrait->setObjectName(QStringLiteral("portrait"));
  auto* landscape = new QRadioButton(Text("横向(&C)"), this);
  landscape->setObjectName(QStringLiteral("landscape"));
  // The button ids are the values of the orientation member (0 portrait, 1 landscape), so the
  // checked id can be stored without translation.
  orientation_->addButton(portrait, 0);
  orientation_->addButton(landscape, 1);
  // The activated signal comes only from a choice by the user. With currentIndexChanged, the
  // setCurrentIndex in InitDialog would overwrite the document's own size with the table's.
  connect(paper_, &QComboBox::activated, this, [this] { OnPaperChanged(); });

  auto* direction = new QGroupBox(Text("方向"), this);
  auto* directionLayout = new QVBoxLayout(direction);
  directionLayout->addWidget(portrait);
  directionLayout->addWidget(landscape);
  directionLayout->addWidget(pageCount_);
  auto* preview = new QGroupBox(Text("预览"), this);
  preview->setMinimumSize(80, 80);
  auto* form = new QFormLayout;
  form->addRow(Text("纸型(&R)"), paper_);
  form->addRow(Text("宽度(&W)"), width_);
  form->addRow(Text("高度(&E)"), height_);
  form->addRow(Text("单位"), NewUnitBox(this));
  form->addRow(Text("页眉打印样式："), headerStyle_);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form);
  auto* side = new QVBoxLayout;
  side->addWidget(direction);
  side->addWidget(preview);
  layout->addLayout(side);
}

void CPropertySetupPage::InitDialog() {
  const CPageSetting& page = document_->GetPageSetting();
  orientation = page.IsPortrait() ? 0 : 1;
  width = Millimetres(page.width);
  height = Millimetres(page.height);
  headerPrintStyle = page.headerStyle;
  pageCount = QString::number(document_->GetPageCount());
  orientation_->button(orientation)->setChecked(true);
  width_->setText(width);
  height_->setText(height);
  headerStyle_->setText(QString::number(headerPrintStyle));
  pageCount_->setText(pageCount);
  // Cleared before filling, so a second InitDialog does not double the rows.
  paper_->clear();
  FillPaperCombo(paper_);
  // The first entry that begins with the paper's name, case ignored.
  const QString name = QString::fromLatin1(page.GetPaperName().c_str());
  // Stays -1 when no entry matches; the box is then blank and RunPageSetup leaves the paper index
  // alone.
  paperIndex = -1;
  for (int i = 0; i < paper_->count(); ++i) {
    if (paper_->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
      paperIndex = i;
      break;
    }
  }
  paper_->setCurrentIndex(paperIndex);
}

void CPropertySetupPage::ReadControls() {
  // checkedId is -1 when no button is checked; that counts as portrait.
  orientation = orientation_->checkedId() < 0 ? 0 : orientation_->checkedId();
  width = width_->text();
  height = height_->text();
  paperIndex = paper_->currentIndex();
  headerPrintStyle = headerStyle_->text().toInt();
}

void CPropertySetupPage::OnPaperChanged() {
  ReadControls();
  // Starting from the typed sizes is what keeps them for "Custom". They still pass through the
  // formatter, so a typed "210" is shown as "210.0".
  double w = TypedLength(width);
  double h = TypedLength(height);
  GetPaperSize(paper_->currentText().toStdString(), w, h);
  width_->setText(Millimetres(w));
  height_->setText(Millimetres(h));
}

// ---------------------------------------------------------------------------------------------------------
// CPropertySetupMargin

CPropertySetupMargin::CPropertySetupMargin(CDocBody* document, QWidget* parent) : QWidget(parent), document_(document) {
  setObjectName(QStringLiteral("marginPage"));
  // This order is shared with the labels, with the values in InitDialog and with the members in
  // ReadControls; index 5 is the top margin, which WasShown looks at. A change of order has to be
  // made in all of these places.
  const char* names[7] = {"bottom", "footer", "header", "left", "right", "top", "gutter"};
  const char* labels[7] = {"下(&B):", "页角(&F):", "页眉(&H):", "左(&L):", "右(&R):", "上(&T):", "装订线(&I):"};
  auto* form = new QFormLayout;
  form->addRow(Text("单位(&U):"), NewUnitBox(this));
  for (int i = 0; i < 7; ++i) {
    boxes_[i] = NewEdit(this, names[i]);
    form->addRow(Text(labels[i]), boxes_[i]);
  }
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form);
  auto* preview = new QGroupBox(Text("预览"), this);
  preview->setMinimumSize(80, 80);
  layout->addWidget(preview);
}

void CPropertySetupMargin::InitDialog() {
  const CPageSetting& page = document_->GetPageSetting();
  const double values[7] = {page.bottom, page.footerDistance, page.headerDistance, page.left,
                            page.right,  page.top,            page.binding};
  // Formatted numbers are never empty text, so from here on WasShown answers true.
  for (int i = 0; i < 7; ++i) boxes_[i]->setText(Millimetres(values[i]));
  ReadControls();
}

void CPropertySetupMargin::ReadControls() {
  QString* members[7] = {&bottom, &footer, &header, &left, &right, &top, &gutter};
  for (int i = 0; i < 7; ++i) *members[i] = boxes_[i]->text();
}

bool CPropertySetupMargin::WasShown() const { return !boxes_[5]->text().isEmpty(); }

// ---------------------------------------------------------------------------------------------------------
// CPageSetupSheet

CPageSetupSheet::CPageSetupSheet(CDocBody* document, QWidget* parent)
    : QDialog(parent),
      tabs_(new QTabWidget(this)),
      paper_(new CPropertySetupPage(document, this)),
      margin_(new CPropertySetupMargin(document, this)) {
  setWindowTitle(Text("页面设置"));
  tabs_->setObjectName(QStringLiteral("pages"));
  tabs_->addTab(paper_, Text("页面"));
  tabs_->addTab(margin_, Text("边距"));
  // The paper page is the tab in front from the start, so no tab change would fill it.
  paper_->InitDialog();
  // A page is initialised when it is first shown.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // The WasShown test keeps margins already typed when the user switches to the paper tab and
    // back.
    if (index == 1 && !margin_->WasShown()) margin_->InitDialog();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  dlg::AddOkCancel(this, layout);
}

// The boxes are read before the base class ends exec(), since RunPageSetup looks only at the
// members. A cancelled sheet does not come through here.
void CPageSetupSheet::accept() {
  paper_->ReadControls();
  if (margin_->WasShown()) margin_->ReadControls();
  QDialog::accept();
}

bool RunPageSetup(CEditEngine& engine, QWidget* parent) {
  CDocBody* body = engine.GetCurrentDocument();
  if (body == nullptr || engine.IsReadOnlyMode()) return false;
  CPageSetupSheet sheet(body, parent);
  if (sheet.exec() != QDialog::Accepted) return false;
  // Edits go into a copy, so the document sees either the complete new setting through the engine
  // or no change at all.
  CPageSetting page = body->GetPageSetting();
  const CPropertySetupPage& paper = *sheet.PaperPage();
  page.portrait = paper.orientation == 0;
  page.height = UsableLength(paper.height, page.height, false);
  page.width = UsableLength(paper.width, page.width, false);
  if (paper.paperIndex >= 0) page.SetPaperIndex(paper.paperIndex);
  page.headerStyle = paper.headerPrintStyle;
  const CPropertySetupMargin& margin = *sheet.MarginPage();
  // Margins of a page that was not shown are empty strings. They would parse to 0, which is
  // allowed for a margin, and so wipe out all seven; hence the whole block is skipped.
  if (margin.WasShown()) {
    page.top = UsableLength(margin.top, page.top, true);
    page.bottom = UsableLength(margin.bottom, page.bottom, true);
    page.left = UsableLength(margin.left, page.left, true);
    page.right = UsableLength(margin.right, page.right, true);
    page.headerDistance = UsableLength(margin.header, page.headerDistance, true);
    page.footerDistance = UsableLength(margin.footer, page.footerDistance, true);
    page.binding = UsableLength(margin.gutter, page.binding, true);
  }
  // The page areas are laid out again for the new page; margins that leave no page are not taken.
  return engine.SetPageSetting(page);
}

}  // namespace structured
