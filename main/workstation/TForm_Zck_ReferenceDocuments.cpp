// The record pager's page change, the page "参考文书" (the records of the operator's own patients, listed above a
// second, read-only editor in which a clicked record is shown) and the page "病人信息" (the operator's own
// patients). A reference document is only read: the record being written and the working context stay as they
// are.

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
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

const std::vector<GridColumn> kPatientColumns = {
    {"PatId", "住院号"},          {"InDate", "入院日期"},          {"PatName", "姓名"},
    {"BedNumber", "床位号"},      {"MainNarrative", "主诉"},       {"OutpatientDiagnosis", "门急诊诊断"},
    {"Diagnosis1", "诊断1"},      {"Diagnosis2", "诊断2"},         {"Sex", "性别"},
    {"Age", "年龄"},              {"Folk", "民族"},                {"Native", "出生地"},
    {"CurrAddressTel", "电话"},   {"Linkman", "联系人"},           {"LinkmanRelation", "关系"},
    {"LinkmanTel", "联系电话"},   {"Occupation", "职业"},          {"MainDoctor", "主治医师"},
    {"Operator", "登记人员"},     {"WorkAddress", "工作单位"},     {"DetailedAddress", "详细住址"},
    {"IDNumber", "身份证号"},     {"Marriage", "婚姻"}};

// The height the result text of the page "检验结果" takes when the page is chosen.
constexpr int kLabResultTextHeight = 359;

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
  // The titles are sort buttons: a click turns the clicked title's sort marker and sorts by it.
  QHeaderView* titles = DBGridEh1->horizontalHeader();
  titles->setSectionsClickable(true);
  titles->setSortIndicatorShown(true);
  titles->setSortIndicator(-1, Qt::AscendingOrder);
  connect(titles, &QHeaderView::sectionClicked, this,
          [this](int column) { RunHandler([this, column] { DBGridEh1TitleBtnClick(column); }, this); });
  auto* patients = new QWidget(Adv43);
  auto* patientsLayout = new QVBoxLayout(patients);
  patientsLayout->setContentsMargins(0, 0, 0, 0);
  patientsLayout->setSpacing(0);
  DBGridEh2 = new QTableView(patients);
  DBGridEh2->setObjectName("DBGridEh2");
  DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  patientsLayout->addWidget(DBGridEh2, 1);
  auto* footer = new QWidget(patients);
  footer->setObjectName("DBGridEh2Footer");
  footer->setStyleSheet("background: yellow;");
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(4, 2, 4, 2);
  footerLayout->addWidget(new QLabel("总计：", footer));
  DBGridEh2Count = new QLabel(footer);
  DBGridEh2Count->setObjectName("DBGridEh2Count");
  footerLayout->addWidget(DBGridEh2Count);
  footerLayout->addStretch(1);
  patientsLayout->addWidget(footer);
  Adv43->layout()->addWidget(patients);
  patientList_ = std::make_unique<BatchGrid>(Connection(), DBGridEh2);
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
    DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // read in its own order
    DBGridEh1->resizeColumnsToContents();
  } else if (shown == Adv43) {
    // Every admission of the operator's department and main doctor, archived or not; the age with its unit.
    patientList_->OpenReadOnly(
        "SELECT PatId, InDate, PatName, BedNumber, MainNarrative, OutpatientDiagnosis, Diagnosis1, Diagnosis2, Sex, "
        "COALESCE(Age, '') || COALESCE(AgeUnit, '') AS Age, Folk, Native, CurrAddressTel, Linkman, LinkmanRelation, "
        "LinkmanTel, Occupation, MainDoctor, Operator, WorkAddress, DetailedAddress, IDNumber, Marriage "
        "FROM KV_PatBasInf WHERE MedOffice = :office AND MainDoctor = :doctor ORDER BY PatId",
        kPatientColumns, {{":office", OperatorOffice()}, {":doctor", login_.UserText().trimmed()}});
    DBGridEh2->resizeColumnsToContents();
    DBGridEh2Count->setText(QString::number(patientList_->RowCount()));
  } else if (shown == Adv44) {
    OpenRegisteredForm(kTemperatureShowDataCommand, QString(), this);
  } else if (shown == Adv45) {
    LabResultText->setFixedHeight(kLabResultTextHeight);
  }
}

void TForm_Zck::DBGridEh1TitleBtnClick(int column) {
  if (!referenceList_->IsOpen()) return;
  const QString field = referenceList_->FieldAt(column);
  if (field.isEmpty()) return;
  // The header draws the ascending order as the downward marker.
  const QHeaderView* titles = DBGridEh1->horizontalHeader();
  const bool downward = titles->sortIndicatorSection() == column && titles->sortIndicatorOrder() == Qt::AscendingOrder;
  referenceList_->Rows().Rows().Sort(field, downward ? Qt::AscendingOrder : Qt::DescendingOrder);
  referenceList_->Model()->Reload();
}

void TForm_Zck::DBGridEh1CellClick() {
  if (!referenceList_->IsOpen() || referenceList_->RowCount() == 0) {
    Plain("无记录！", this);
    return;
  }
  const int row = std::max(referenceList_->CurrentRow(), 0);
  const qlonglong number = referenceList_->Value(row, "PatNo").toString().trimmed().toLongLong();
  // The row's in-patient number as stored: with it the record table (in partitions by that number) is read in one.
  const QString patId = referenceList_->Value(row, "PatId").toString();
  DocumentEditor& consu = Editors().Reference();
  bool shown = false;
  try {
    const QVariant note = Connection().Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = :id AND PatNo = :no",
                                              {{":id", patId}, {":no", number}});
    shown = note.isValid() && consu.SetMimeFileString(note.toString() + " ");
    consu.SetFileProtectType(1);
  } catch (const std::exception&) {
    shown = false;
  }
  if (!shown) Plain("没有参考文档！", this);
  RzSplitter2->setFocus();
}

}  // namespace velmora
