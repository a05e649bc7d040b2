/*
 * Gives the template chosen in the manager form a new name and record type. The constructor copies
 * the number, old name and old type out of the manager's boxes; saving reads the row again by that
 * number, tests it and writes through TemplateStore. After a successful write the manager is
 * called back: LoadReferenceList when its reference tab is current, Button1Click otherwise.
 */
#include "main/workstation/TForm_XGMBMC.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TemplateStore.h"

namespace velmora {

TForm_XGMBMC::TForm_XGMBMC(TForm_Mb& manager, QWidget* parent) : QDialog(parent), manager_(manager) {
  setObjectName("Form_XGMBMC");
  setWindowTitle("修改模板名称");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton1 = tools->addAction("    保存    ");
  ToolButton2 = tools->addAction("退出");
  form->addRow(tools);
  auto field = [this, form](const char* label, bool readOnly) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(readOnly);
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
  };
  Edit5 = field("模板编号", true);
  Edit1 = field("原模板名称", true);
  Edit3 = field("原模板类型", true);
  Edit2 = field("现模板名称", false);
  Edit4 = field("现模板类型", false);
  // The box numbers of the two forms do not match: the manager's Edit3 holds the name and its
  // Edit2 the type.
  Edit5->setText(manager.Edit1->text());
  Edit1->setText(manager.Edit3->text());
  Edit3->setText(manager.Edit2->text());
  connect(ToolButton1, &QAction::triggered, this, [this] { ToolButton1Click(); });
  connect(ToolButton2, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
}

void TForm_XGMBMC::ToolButton1Click() {
  RunHandler(
      [this] {
        TemplateStore store(manager_.Window().Connection());
        // Read afresh, because the row may have been deleted while the dialog stood open. A
        // missing row is ruled out before its creator is looked at.
        const TemplateRow row = store.Row(Edit5->text());
        const QString gone = "此模板在您打开后已在其他工作站被删除，未保存！";
        if (!row.found) {
          ShowHint(gone, this);
        } else if (!IsCreator(row.creator, manager_.Window().OperatorName())) {
          ShowHint("您无权更改此模板名称！", this);
        } else if (Edit2->text().isEmpty() || Edit4->text().isEmpty()) {
          ShowHint("信息不全，请重新输入！", this);
        } else if (store.Rename(Edit5->text(), Edit2->text(), Edit4->text()) == 0) {
          // Rename returned 0: the row was there for the read above but gone by the write, hence
          // the same hint.
          ShowHint(gone, this);
        } else {
          if (manager_.PageControl1->currentIndex() == TForm_Mb::kReferenceTab) {
            manager_.LoadReferenceList();
          } else {
            ShowHint("档案保存成功！", this);
            manager_.Button1Click();
          }
        }
      },
      this);
  done(QDialog::Accepted);
}

}  // namespace velmora
