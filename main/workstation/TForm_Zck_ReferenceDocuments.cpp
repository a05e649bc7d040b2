// The record pager's page change and the page "参考文书": the records of the operator's own patients, listed
// above a second, read-only editor in which a clicked record is shown. A reference document is only read: the
// record being written and the working context stay as they are.

#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "main/workstation/BatchGrid.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

const std::vector<GridColumn> kReferenceColumns = {
    {"PatNo", "编号"},         {"PatId", "住院号"},       {"PatName", "姓名"},     {"MedType", "病历类型"},
    {"InDate", "入院日期"},    {"MainDoctor", "主治医师"}, {"MainNarrative", "主诉"}};

void Plain(const QString& text, QWidget* parent) { platform::ShowMessage(text, QString(), platform::MB_OK, parent); }

}  // namespace

void TForm_Zck::ConnectReferenceDocuments() {
  RzSplitter2 = new QSplitter(Qt::Vertical, Adv42);
  RzSplitter2->setObjectName("RzSplitter2");
  DBGridEh1 = new QTableView(RzSplitter2);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RzSplitter2->addWidget(DBGridEh1);
  RzSplitter2->addWidget(MyConsu);  // the reference editor moves below the list
  Adv42->layout()->addWidget(RzSplitter2);
  referenceList_ = std::make_unique<BatchGrid>(Connection(), DBGridEh1);
  connect(DBGridEh1, &QTableView::clicked, this, [this] { RunHandler([this] { DBGridEh1CellClick(); }, this); });
  connect(Adv4, &QTabWidget::currentChanged, this, [this] { RunHandler([this] { Adv4Change(); }, this); });
}

void TForm_Zck::Adv4Change() {
  QWidget* shown = Adv4->currentWidget();
  if (shown == Adv42) {
    DocumentEditor& consu = Editors().Reference();
    consu.ShowHorRuler(false);
    consu.ShowVerRuler(false);
    consu.SetShowWorkFormMenu(false);
    if (EditorControl* control = consu.Control()) control->SetProperty("bShowBar", false);
    consu.SetFileProtectType(1);
    referenceList_->OpenReadOnly(
        "SELECT PatNo, PatId, PatName, MedType, InDate, MainDoctor, MainNarrative FROM KV_MedNote WHERE PatId IN "
        "(SELECT PatId FROM KV_PatBasInf WHERE MedOffice = :office AND MainDoctor = :doctor) ORDER BY PatId, MedType",
        kReferenceColumns, {{":office", OperatorOffice()}, {":doctor", login_.UserText().trimmed()}});
    DBGridEh1->resizeColumnsToContents();
  } else if (shown == Adv44) {
    OpenRegisteredForm(kTemperatureShowDataCommand, QString(), this);
  }
}

void TForm_Zck::DBGridEh1CellClick() {
  if (!referenceList_->IsOpen() || referenceList_->RowCount() == 0) {
    Plain("无记录！", this);
    return;
  }
  const int row = std::max(referenceList_->CurrentRow(), 0);
  const qlonglong number = referenceList_->Value(row, "PatNo").toString().trimmed().toLongLong();
  DocumentEditor& consu = Editors().Reference();
  bool shown = false;
  try {
    const QVariant note = Connection().Scalar("SELECT MedNote FROM KV_MedNote WHERE PatNo = :no", {{":no", number}});
    shown = note.isValid() && consu.SetMimeFileString(note.toString() + " ");
    consu.SetFileProtectType(1);
  } catch (const std::exception&) {
    shown = false;
  }
  if (!shown) Plain("没有参考文档！", this);
  RzSplitter2->setFocus();
}

}  // namespace velmora
