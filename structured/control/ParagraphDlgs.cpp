/*
 * Two small modal forms that keep their values only in their controls. A caller fills them with
 * SetValues, runs the dialog and, if it was accepted, asks the getters, which parse the boxes at
 * the time of the call. Nothing is copied on OK, so the dialog object must still exist when the
 * values are read.
 */
#include "structured/control/ParagraphDlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>

namespace structured {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// atoi takes the leading integer and ignores the rest: "12.7" gives 12, an empty box gives 0.
int NumberOf(const QLineEdit* box) { return std::atoi(box->text().toStdString().c_str()); }

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// Shared by both dialogs. The buttons belong to the dialog through its parent link and end it with
// accept or reject without any check of the boxes.
QDialogButtonBox* NewButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(Text("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

CParagraphDlg::CParagraphDlg(QWidget* parent)
    : QDialog(parent),
      left_(NewEdit(this, "leftIndent")),
      right_(NewEdit(this, "rightIndent")),
      width_(NewEdit(this, "specialWidth")),
      special_(new QComboBox(this)),
      fixedLine_(new QCheckBox(Text("固定行(只能在元素中处理数据)"), this)) {
  setWindowTitle(Text("段落"));
  special_->setObjectName(QStringLiteral("specialFormat"));
  // The positions carry meaning: SetValues selects 0, 1 or 2 by the sign of the indent and
  // FirstIndent turns the position back into a sign. New entries must not shift these three.
  special_->addItems({Text("无"), Text("首行缩进"), Text("悬挂缩进")});
  fixedLine_->setObjectName(QStringLiteral("fixedLine"));
  auto* indents = new QGroupBox(Text("缩进"), this);
  auto* form = new QFormLayout(indents);
  form->addRow(Text("左(L):"), left_);
  form->addRow(Text("右(L):"), right_);
  form->addRow(Text("特殊格式:"), special_);
  form->addRow(Text("宽度:"), width_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(indents);
  layout->addWidget(fixedLine_);
  layout->addWidget(NewButtons(this));
}

void CParagraphDlg::SetValues(int left, int right, int firstIndent, int fixedLine) {
  left_->setText(QString::number(left));
  right_->setText(QString::number(right));
  // A signed indent is split into a width and a kind: -20 shows "20" with the third entry, and
  // FirstIndent joins them to -20 again.
  width_->setText(QString::number(std::abs(firstIndent)));
  special_->setCurrentIndex(firstIndent > 0 ? 1 : firstIndent < 0 ? 2 : 0);
  fixedLine_->setChecked(fixedLine != 0);
}

int CParagraphDlg::LeftIndent() const { return NumberOf(left_); }

int CParagraphDlg::RightIndent() const { return NumberOf(right_); }

int CParagraphDlg::FirstIndent() const {
  switch (special_->currentIndex()) {
    case 1: return NumberOf(width_);
    case 2: return -NumberOf(width_);
    // With no special format the width is ignored, even if a number is left in its box.
    default: return 0;
  }
}

// Reduced to 0 or 1, so another nonzero flag given to SetValues comes back as 1.
int CParagraphDlg::FixedLine() const { return fixedLine_->isChecked() ? 1 : 0; }

CHeaderFooterDlg::CHeaderFooterDlg(QWidget* parent)
    : QDialog(parent),
      firstPageHeader_(new QCheckBox(Text("首页显示页眉/页脚"), this)),
      startNumber_(NewEdit(this, "startNumber")) {
  setWindowTitle(Text("页眉/页脚设置"));
  firstPageHeader_->setObjectName(QStringLiteral("firstPageHeader"));
  startNumber_->setValidator(new QIntValidator(0, 999999, startNumber_));  // digits only
  auto* form = new QFormLayout;
  form->addRow(firstPageHeader_);
  form->addRow(Text("起始页号:"), startNumber_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(NewButtons(this));
}

void CHeaderFooterDlg::SetValues(int startNumber, int firstPageHeader) {
  startNumber_->setText(QString::number(startNumber));
  firstPageHeader_->setChecked(firstPageHeader != 0);
}

// An emptied box gives 0.
int CHeaderFooterDlg::StartNumber() const { return NumberOf(startNumber_); }

int CHeaderFooterDlg::FirstPageHeader() const { return firstPageHeader_->isChecked() ? 1 : 0; }

}  // namespace structured
