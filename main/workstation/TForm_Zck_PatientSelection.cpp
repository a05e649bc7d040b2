// Loading the selected admission into the working context, the patient cards, the search on the page "定位"
// and the laboratory results of the selected patient.

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"

namespace velmora {
namespace {

// `text` filled up with blanks to at least `bytes` bytes of code page 936 (a Chinese character counts two).
QString PadToBytes(const QString& text, int bytes) {
  // The width is counted in code page 936 bytes because a Chinese character takes two columns in
  // the fixed-pitch text. "血红蛋白" is 8 bytes, so padding to 30 adds 22 blanks; a text already at or
  // over the width comes back uncut.
  const int length = static_cast<int>(platform::QStringToCp936(text).size());
  return length >= bytes ? text : text + QString(bytes - length, ' ');
}

// A stored birth date as "yyyy-mm-dd"; empty when the text holds no date.
QString BirthdateText(const QString& stored) {
  const QString text = stored.trimmed();
  // The formats are tried in turn, and each must match the whole text: "1980/3/5" fails the first
  // two and is read by the third as "1980-03-05".
  for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyy/M/d h:mm:ss"}) {
    const QDateTime time = QDateTime::fromString(text, QString::fromLatin1(format));
    if (time.isValid()) return time.toString("yyyy-MM-dd");
  }
  // Catches a date followed by something no format above covers: of "1980-03-05 08:00" the first
  // ten characters are still a date.
  const QDate date = QDate::fromString(text.left(10), "yyyy-MM-dd");
  return date.isValid() ? date.toString("yyyy-MM-dd") : QString();
}

}  // namespace

// The page is created without a parent, so the caller must place it in a widget that owns it. The
// signals of its fields are connected later, in ConnectPatientSelection.
QWidget* TForm_Zck::BuildSearchPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel("值", page));
  Edit53 = new QLineEdit(page);
  Edit53->setObjectName("Edit53");
  layout->addWidget(Edit53);
  layout->addWidget(new QLabel("条件", page));
  ComboBox1 = new QComboBox(page);
  ComboBox1->setObjectName("ComboBox1");
  // BitBtn1Click and Edit53KeyPress compare the chosen text with these literals, so a changed
  // caption must be changed there too.
  ComboBox1->addItems({"住院号", "姓名", "床号"});
  layout->addWidget(ComboBox1);
  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton("定位", page);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("清除", page);
  BitBtn2->setObjectName("BitBtn2");
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);
  layout->addStretch(1);
  return page;
}

void TForm_Zck::BuildLabResultsPage(QWidget* page) {
  LabResultGrid = new QTableView(page);
  LabResultGrid->setObjectName("LabResultGrid");
  LabResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // ShowLabResults casts the grid's model back to QStandardItemModel without a check, so no other
  // model type may be set here.
  LabResultGrid->setModel(new QStandardItemModel(LabResultGrid));
  LabResultText = new QPlainTextEdit(page);
  LabResultText->setObjectName("LabResultText");
  LabResultText->setReadOnly(true);
  LabResultText->setFont(QFont("宋体", 10));
  page->layout()->addWidget(LabResultGrid);
  page->layout()->addWidget(LabResultText);
}

// ---------------------------------------------------------------------------------------------------------------
// The admission load.

void TForm_Zck::Edit4Change() {
  // Runs on each text change of Edit4: laboratory results first, if switched on, then the
  // admission row that fills the working context.
  RunHandler(
      [this] {
        const QString patId = PatId().trimmed();
        if (LisFlag() == "yes") ShowLabResults(patId);
        platform::Query admission(Connection());
        // Numbers are compared without their outer blanks on both sides: the tree and the cards hand the number
        // over trimmed, and an admission whose number was stored with blanks is still the one they stand for.
        admission.SetSql("SELECT * FROM KV_PatBasInf WHERE TRIM(PatId) = :id");
        admission.Bind("id", patId);
        admission.Open();
        // Without a matching row a null pointer is handed on, so the fields are emptied instead of
        // keeping the previous patient's values.
        FillAdmission(admission.Eof() ? nullptr : &admission.Rows());
      },
      this);
}

void TForm_Zck::FillAdmission(const platform::RecordSet* row) {
  // With a null row each column reads as empty text, so the same assignments both fill and clear.
  auto value = [row](const char* column) { return row ? row->Trimmed(QString::fromLatin1(column)) : QString(); };
  SetInDate(value("InDate"));
  SetPatOffice(value("MedOffice"));
  SetMainDoctor(value("MainDoctor"));
  SetSex(value("Sex"));
  SetAgeText(value("Age") + value("AgeUnit"));
  // Fields named as the admission's columns.
#define VELMORA_FILL(field) Set##field(value(#field));
  // Each entry turns its name into a setter and a column: Folk becomes SetFolk(value("Folk")). A
  // field can be listed only if both names agree.
  VELMORA_FILL(Folk) VELMORA_FILL(Occupation) VELMORA_FILL(Marriage) VELMORA_FILL(IDNumber)
  VELMORA_FILL(Birthplace) VELMORA_FILL(BirthplaceCity) VELMORA_FILL(BirthplaceCounties) VELMORA_FILL(Native)
  VELMORA_FILL(NativeCity) VELMORA_FILL(CurrentAddress) VELMORA_FILL(CurrentCity) VELMORA_FILL(CurrentCounties)
  VELMORA_FILL(CurrAddressTel) VELMORA_FILL(CurrAddressZipCode) VELMORA_FILL(DetailedAddress)
  VELMORA_FILL(AnmeldungAddress) VELMORA_FILL(AnmelAddCity) VELMORA_FILL(AnmelAddCounties)
  VELMORA_FILL(AnmelAddZipCode) VELMORA_FILL(WorkAddress) VELMORA_FILL(WorkAddressTel)
  VELMORA_FILL(WorkAddressZipCode) VELMORA_FILL(Linkman) VELMORA_FILL(LinkmanRelation) VELMORA_FILL(LinkmanTel)
  VELMORA_FILL(LinkmanAddress) VELMORA_FILL(BedRoom) VELMORA_FILL(BedNumber) VELMORA_FILL(MainNarrative)
  VELMORA_FILL(OutpatientDiagnosis) VELMORA_FILL(Diagnosis1) VELMORA_FILL(Diagnosis2) VELMORA_FILL(Diagnosis3)
  VELMORA_FILL(Diagnosis4)
#undef VELMORA_FILL
  const QString inDate = InDate();
  // The parts are cut by position, so the date must read like "2023-04-15 08:30:00", giving 2023,
  // 04, 15, 08 and 30. Past the end of a shorter text mid() gives empty text, so a date without a
  // time leaves hour and minute empty.
  SetInYear(inDate.mid(0, 4));
  SetInMonth(inDate.mid(5, 2));
  SetInDay(inDate.mid(8, 2));
  SetInHour(inDate.mid(11, 2));
  SetInMinute(inDate.mid(14, 2));
  for (QLineEdit* field : {Edit35, Edit52, Edit43, Edit81, Edit24, Edit76, Edit77, Edit25}) field->clear();
  SetBirthdate(BirthdateText(value("Birthdate")));

  if (!row) {
    Memo1->clear();
  } else {
    // The admission date is an entry separate from its label, which puts it on a line of its own.
    const QStringList lines = {"【主治医师：】" + value("MainDoctor"), "【住院号：】" + value("PatId"),
                               "【病人姓名：】" + value("PatName"),   "【性别：】" + value("Sex"),
                               "【年龄：】" + value("Age"),           "【民族：】" + value("Folk"),
                               "【科室：】" + value("MedOffice"),     "【籍贯：】" + value("Native") + value("NativeCity"),
                               "【职业：】" + value("Occupation"),    "【床位号：】" + value("BedNumber"),
                               "【入院日期：】",                      value("InDate")};
    Memo1->setPlainText(lines.join("\r\n"));
  }
  // The temperature page in front would still show the previous admission, so it is told to show
  // its data again.
  if (Adv4->currentWidget() == Adv44) OpenRegisteredForm(kTemperatureShowDataCommand, QString(), this);
}

void TForm_Zck::Edit9Change() {
  RunHandler(
      [this] {
        // When no user matches, the invalid result converts to empty text and the level is
        // cleared.
        const QVariant level =
            Connection().Scalar("SELECT Distinction FROM KV_User WHERE MedOffice = :office AND UserName = :doctor",
                                {{":office", OperatorOffice().trimmed()}, {":doctor", MainDoctor().trimmed()}});
        SetMainDoctorLevel(level.toString().trimmed());
      },
      this);
}

void TForm_Zck::ShowLabResults(const QString& patId) {
  platform::Connection& laboratory = Login().ADOConnection_LIS;
  // A table name cannot be bound as a parameter, so it goes through CheckedTableName before it is
  // joined into the statement; the patient number is bound.
  const QString table = laboratory.CheckedTableName(LisTable().trimmed());
  platform::Query results(laboratory);
  results.SetSql("SELECT * FROM " + table + " WHERE 病历号 = :id");
  results.Bind("id", patId);
  results.Open();

  auto* model = static_cast<QStandardItemModel*>(LabResultGrid->model());
  // Clearing drops the headers along with the rows, so they are set again from this result's
  // fields, even when it has no rows.
  model->clear();
  model->setHorizontalHeaderLabels(results.Rows().FieldNames());
  QStringList lines;
  for (auto& row = results.Rows(); !row.Eof(); row.Next()) {
    QList<QStandardItem*> cells;
    for (const QString& field : row.FieldNames()) cells << new QStandardItem(row.Trimmed(field));
    model->appendRow(cells);
    // The four columns take 20, 30, 10 and 10 bytes; a longer value pushes the rest of its line to
    // the right.
    lines << PadToBytes(row.Trimmed("项目代号"), 20) + PadToBytes(row.Trimmed("项目名称"), 30) +
                 PadToBytes(row.Trimmed("参考上限"), 10) + PadToBytes(row.Trimmed("参考下限"), 10);
  }
  LabResultGrid->resizeColumnsToContents();
  LabResultText->setPlainText(lines.join("\n"));
  LabResultGrid->show();
  LabResultText->show();
}

// ---------------------------------------------------------------------------------------------------------------
// Cards.

void TForm_Zck::ListView1Click() {
  const TListDataView* card = ListView1->CardAt(ListView1->currentRow());
  if (!card || !ListView1->currentItem()->isSelected()) return;
  // Copied because the pointer leads into the card list, which Button1Click empties, and
  // MayLeaveRecord may wait for the operator's answer before the values are used.
  const TListDataView chosen = *card;
  if (!MayLeaveRecord()) {  // the open record stays, and its patient's card is the highlighted one again
    AdvTB15Click();
    return;
  }
  SetPatId(chosen.PatId);
  SetPatName(chosen.PatName);
  TreeView1->collapseAll();
  // The card keeps the values as stored, the tree shows them without outer blanks: the node is found by the
  // values as the tree shows them, so the highlight never stays on another patient.
  QTreeWidgetItem* node = FindNodeByText(
      MakePatientNodeText(chosen.PatId.trimmed(), chosen.PatName.trimmed(), chosen.BedNumber.trimmed()));
  if (!node) return;
  // Making the node current emits no itemClicked, so the click handler is called directly. It
  // works on the current node, which must therefore be set first.
  TreeView1->setCurrentItem(node);
  TreeView1Click();
  node->setExpanded(true);
}

void TForm_Zck::AdvTB14Click() {
  const bool show = !ListView1->isVisible();
  ListView1->setVisible(show);
  AdvTB14->setText(show ? "关闭卡片" : "显示卡片");
}

// Each row is made current before its number is compared, so the matching card is the one left
// highlighted when the loop stops. This emits no itemClicked, so ListView1Click can call it
// without being started again.
void TForm_Zck::AdvTB15Click() {
  const auto& cards = ListView1->Cards();
  for (int i = 0; i < ListView1->count() && i < static_cast<int>(cards.size()); ++i) {
    ListView1->setFocus();
    ListView1->setCurrentRow(i);
    if (cards[i].PatId.trimmed() == SelectedPatId.trimmed()) break;  // cards keep the stored blanks
  }
}

// ---------------------------------------------------------------------------------------------------------------
// The search on the page "定位".

void TForm_Zck::BitBtn1Click() {
  TreeView1->collapseAll();
  const QString condition = ComboBox1->currentText();
  // A number or bed the input method committed in full-width characters is the one typed on the keyboard.
  const QString value = condition == "姓名" ? Edit53->text() : AsKeyboardText(Edit53->text());
  QTreeWidgetItem* found = nullptr;
  // Walks the whole tree from top to bottom and returns the first node whose number part equals
  // the number exactly.
  auto byNumber = [this](const QString& number) -> QTreeWidgetItem* {
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
      if (NodeNumberPart((*it)->text(0)) == number) return *it;
    return nullptr;
  };
  if (condition == "住院号") {
    found = byNumber(value);
  } else if (condition == "姓名") {
    // Only top-level nodes hold a P_BRDA, so the search stays on that level. The name must match
    // in full, and the first of several patients with the same name wins.
    for (int i = 0; i < TreeView1->topLevelItemCount() && !found; ++i) {
      QTreeWidgetItem* node = TreeView1->topLevelItem(i);
      if (node->data(0, Qt::UserRole).value<P_BRDA>().PatName == value) found = node;
    }
  } else if (condition == "床号") {
    // The bed is looked up in the database within the operator's department; if several admissions
    // carry it, the highest PatId is taken. The result is written to a local by reference, so the
    // handler must finish before SelectFoundNode reads it.
    RunHandler(
        [&] {
          const QVariant patId = Connection().Scalar(
              "SELECT PatId FROM KV_PatBasInf WHERE MedOffice = :office AND BedNumber = :bed "
              "ORDER BY PatId DESC LIMIT 1",
              {{":office", OperatorOffice()}, {":bed", value}});
          if (patId.isValid()) found = byNumber(patId.toString());
        },
        this);
  }
  SelectFoundNode(found);
}

// Moves the highlight and opens the node, but does not run TreeView1Click, so the working context
// keeps its patient until the node is clicked. A null node changes nothing.
void TForm_Zck::SelectFoundNode(QTreeWidgetItem* node) {
  if (!node) return;
  TreeView1->setCurrentItem(node);
  TreeView1->setFocus();
  node->setExpanded(true);
}

void TForm_Zck::BitBtn2Click() { Edit53->clear(); }

void TForm_Zck::Edit53KeyPress(QChar key) {
  if (key != '\r') return;
  // Only an admission number is padded, and only on Enter; the button searches for the text as it
  // stands in the box.
  if (ComboBox1->currentText() == "住院号") Edit53->setText(PadPatId(AsKeyboardText(Edit53->text())));
  BitBtn1Click();
}

void TForm_Zck::Adv2Change() {
  // The search page is recognised as the parent of Edit53, which holds while BuildSearchPage
  // creates the box directly on the page that becomes the tab.
  if (Adv2->currentWidget() == Edit53->parentWidget()) Edit53->setFocus();
}

}  // namespace velmora
