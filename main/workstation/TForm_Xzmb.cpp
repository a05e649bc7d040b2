/*
 * Collects a record type, a name and an owner, and has TemplateStore create a template from them.
 * The manager dialog supplies the surroundings: its Window() gives the database connection and the
 * operator's name and office, so the manager has to outlive this dialog. The first show fills both
 * lists through FormShow, and a successful save calls the manager's Button1Click before the dialog
 * closes as accepted.
 */
#include "main/workstation/TForm_Xzmb.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>

#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TemplateStore.h"

namespace velmora {

TForm_Xzmb::TForm_Xzmb(TForm_Mb& manager, QWidget* parent) : QDialog(parent), manager_(manager) {
  setObjectName("Form_Xzmb");
  setWindowTitle("新增模板");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton1 = tools->addAction("    保存    ");
  ToolButton5 = tools->addAction("  退出  ");
  form->addRow(tools);
  ComboBox1 = new QComboBox(this);
  Edit1 = new QLineEdit(this);
  ComboBox2 = new QComboBox(this);
  form->addRow("模板类型", ComboBox1);
  form->addRow("模板名称", Edit1);
  form->addRow("拥有者", ComboBox2);
  connect(ToolButton1, &QAction::triggered, this, [this] { ToolButton1Click(); });
  connect(ToolButton5, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
}

void TForm_Xzmb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come again, for example after a restore; running FormShow then would clear
  // what the user has already entered.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_Xzmb::FormShow() {
  ComboBox1->clear();
  RunHandler([this] { ComboBox1->addItems(TemplateStore(manager_.Window().Connection()).RecordTypeNames()); }, this);
  // addItems selects the first entry of an empty box by itself, so the index is set back to -1.
  // The text is then empty until the user chooses, which is what the owner check in
  // ToolButton1Click tests.
  ComboBox1->setCurrentIndex(-1);
  Edit1->clear();
  ComboBox2->clear();
  ComboBox2->addItems(ScopeHolders(manager_.Window().OperatorName(), manager_.Window().OperatorOffice(), false));
  ComboBox2->setCurrentIndex(-1);
}

void TForm_Xzmb::ToolButton1Click() {
  if (ComboBox2->currentText().isEmpty()) {
    ShowHint("拥有者不能为空！", this);
    return;
  }
  const bool saved = RunHandler(
      [this] {
        TemplateStore(manager_.Window().Connection())
            .Create(Edit1->text().trimmed(), ComboBox1->currentText().trimmed(), ComboBox2->currentText().trimmed(),
                    manager_.Window().OperatorName().trimmed(), WorkstationNow());
      },
      this);
  // Without a successful save the dialog stays open with its entries, ready for another try.
  if (!saved) return;
  manager_.Button1Click();
  ShowHint("保存成功！", this);
  done(QDialog::Accepted);
}

}  // namespace velmora
