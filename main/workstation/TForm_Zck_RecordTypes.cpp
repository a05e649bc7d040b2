// The main window's record commands: adding record types to the selected patient ("增加类型"), opening the record
// page when the document key changes, and the system maintenance window.

#include <QAction>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_Bllx.h"
#include "main/workstation/TForm_Xtwh.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"

namespace velmora {

void TForm_Zck::ConnectRecordCommands() {
  QAction* addTypes = MenuItem("病历/增加类型");
  addTypes->setEnabled(true);
  connect(addTypes, &QAction::triggered, this, [this] { NZJLXClick(); });
  ToolButton("增加类型")->setEnabled(true);
  connect(Edit44, &QLineEdit::textChanged, this, [this] { Edit44Change(); });
  QAction* maintenance = MenuItem("系统/系统设置");
  maintenance->setEnabled(true);
  connect(maintenance, &QAction::triggered, this, [this] { N8Click(); });
}

void TForm_Zck::N8Click() {
  TForm_Xtwh form(Connection(), this);
  ShowModal(form);
}

void TForm_Zck::NZJLXClick() {
  if (!HasPatient() || PatId().trimmed().compare("Edit4", Qt::CaseInsensitive) == 0) {
    ShowHint("请选择病人后再增加类型!", this);
    return;
  }
  // The main doctor himself or a superior adds types. Levels are whole numbers; a main doctor who is no user of
  // the operator's department has no level, and a missing level makes no one his superior.
  if (OperatorName().trimmed() != MainDoctor().trimmed() && !LevelAbove(OperatorLevel(), MainDoctorLevel())) {
    const std::optional<int> mine = LevelValue(OperatorLevel());
    const std::optional<int> doctors = LevelValue(MainDoctorLevel());
    // The same level as the main doctor: say so instead of doing nothing.
    ShowHint(mine && doctors && *mine == *doctors ? "同级医生不能为此病人增加类型，请由主管医生或上级医生操作!"
                                                  : "您无权操作此病人!",
             this);
    return;
  }
  TForm_Bllx form(*this);
  ShowModal(form);
}

void TForm_Zck::Edit44Change() {
  // 1.-2. Nothing to load without a key (a patient node was clicked) or with another database kind.
  if (DocumentKey().trimmed().isEmpty() || DbType() != "SQL") return;
  // 3. Only a record-type node (below a patient) opens a record.
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node || !node->parent()) {
    SetShownMedType(kNoRecordTypeText);
    MyMemo->hide();
    AdvDockPanel2->hide();
    if (Adv4->currentWidget() == Adv44) OpenRegisteredForm(kTemperatureShowDataCommand, QString(), this);
    Adv4->setCurrentWidget(Adv41);
    return;
  }
  // 4. The record page.
  Editors().Record().ShowHorRuler(false);
  Editors().Record().ShowVerRuler(false);
  Adv4->setCurrentWidget(Adv41);
  MyMemo->show();
  ListView1->hide();
  AdvTB14->setText("显示卡片");
  AdvDockPanel2->show();
  SetRW(QString());
  // 5.-15. The document, its state and its rules (TForm_Zck_RecordDocuments.cpp).
  RunHandler([this] { LoadRecordDocument(); }, this);
}

}  // namespace velmora
