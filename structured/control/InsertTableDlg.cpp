/*
 * Builds the form that asks for a new table's size, name and layer number, and hands the answers
 * out through getters. The getters read the live controls, so the caller asks after the dialog
 * closes with OK and while the object still exists. The texts leave as code-page bytes.
 */
#include "structured/control/InsertTableDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/text/Cp936.h"

namespace structured {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QSpinBox* NewCount(QWidget* parent, const char* name, int value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  // The spin box keeps its value within 1 to 999, so neither count can come out as 0 and callers
  // get at least one row and one column.
  box->setRange(1, 999);
  box->setValue(value);
  return box;
}

}  // namespace

CInsertTableDlg::CInsertTableDlg(QWidget* parent)
    : QDialog(parent),
      columns_(NewCount(this, "columns", 5)),
      rows_(NewCount(this, "rows", 2)),
      name_(new QLineEdit(this)),
      layer_(new QLineEdit(this)) {
  setWindowTitle(Text("插入表格"));
  name_->setObjectName(QStringLiteral("tableName"));
  layer_->setObjectName(QStringLiteral("layerNumber"));
  auto* fixedWidth = new QLineEdit(QStringLiteral("1.78"), this);
  // Disabled, so 1.78 is display only; no getter returns it.
  fixedWidth->setEnabled(false);
  auto* automatic = new QRadioButton(Text("自动列宽"), this);
  automatic->setChecked(true);
  auto* fixed = new QRadioButton(Text("固定列宽"), this);

  auto* form = new QFormLayout;
  form->addRow(new QLabel(Text("表格大小："), this));
  form->addRow(Text("列数："), columns_);
  form->addRow(Text("行数："), rows_);
  form->addRow(new QLabel(Text("列宽:"), this));
  form->addRow(automatic);
  auto* widthRow = new QHBoxLayout;
  widthRow->addWidget(fixedWidth);
  widthRow->addWidget(new QLabel(QStringLiteral("cm"), this));
  form->addRow(fixed, widthRow);
  form->addRow(Text("表格名称："), name_);
  form->addRow(Text("层次序号:"), layer_);
  form->addRow(new QLabel(Text("注意：名称不能包含任何标点符号和空格！"), this));
  // Created without standard buttons to carry its own labels. The roles, not the labels, decide
  // whether a click emits accepted or rejected.
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Text("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int CInsertTableDlg::Columns() const { return columns_->value(); }

int CInsertTableDlg::Rows() const { return rows_->value(); }

// An empty box is a possible answer here, since OK does not depend on the text.
std::string CInsertTableDlg::TableName() const { return platform::QStringToCp936(name_->text()); }

std::string CInsertTableDlg::LayerNumber() const { return platform::QStringToCp936(layer_->text()); }

}  // namespace structured
