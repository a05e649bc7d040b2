/*
 * Offers the record types that the current admission does not hold yet and inserts a record row
 * for each one picked. The first show runs AdvTB1Click, which reads the candidates into ADOQuery1;
 * the tick model keeps its ticks in those rows, a filter proxy narrows them by the search text,
 * and AdvTB2Click inserts the ticked rows still shown in one transaction. A second route with its
 * own ticks runs through the check list: AdvRadioButtonClick fills it and AdvToolBarButton2Click
 * saves it. Patient, operator and connection come from the main form at each use, and after a
 * successful save that form's own handlers are called.
 */
#include "main/workstation/TForm_Bllx.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordSetModel.h"
#include "platform/win/MessageBox.h"

namespace velmora {

// The candidate grid's model: the tick column SelFlag is a check box. The ticks belong to this dialog: they are
// kept in the rows read, never written into the shared record-type rows, so two workstations adding types at the
// same time neither clear nor set each other's ticks.
class RecordTypeTickModel : public platform::RecordSetModel {
 public:
  // The query is held by reference and shared with the base model, so it must outlive this object.
  // A tick set here is therefore also what the save loop finds in the query's rows.
  RecordTypeTickModel(platform::Query& query, QObject* parent) : RecordSetModel(query, parent), query_(query) {}

  int TickColumn() const { return query_.Rows().FieldIndex("SelFlag"); }
  // Any number other than 0 counts as ticked; a value that cannot be read as a number converts to
  // 0 and counts as unticked.
  bool Ticked(int row) const { return query_.Rows().ValueAt(row, TickColumn()).toInt() != 0; }

  // The tick is given out as a check state alone. Display and edit text stay empty for this
  // column, otherwise the stored 0 or 1 would be drawn beside the box.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == TickColumn()) {
      if (role == Qt::CheckStateRole) return Ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole || role == Qt::EditRole) return {};
    }
    return RecordSetModel::data(index, role);
  }

  // ItemIsUserCheckable is what lets a click on the box reach setData. The other columns lose the
  // editable flag whatever the base model grants, so the grid opens no cell editor.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (index.isValid() && index.column() == TickColumn())
      return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return RecordSetModel::flags(index) & ~Qt::ItemIsEditable;
  }

  // Refuses everything but a check-state change in the tick column, so no other cell can be
  // changed through this override.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || index.column() != TickColumn() || role != Qt::CheckStateRole) return false;
    // Qt::Checked is 2, so 2 is stored as 1, while 0 and the partial state 1 are both stored as 0.
    const bool ticked = value.toInt() == Qt::Checked;
    query_.Rows().SetValueAt(index.row(), TickColumn(), ticked ? 1 : 0);
    // The row value was changed directly in the query's rows, so this signal is what makes the
    // proxy and the grid notice it and redraw the box.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
  }

 private:
  platform::Query& query_;
};

namespace {

// A "like" pattern with wildcards on both sides, as a regular expression: "%" any text, "_" one character.
QRegularExpression ContainsLike(const QString& typed) {
  QString pattern;
  for (const QChar c : typed) {
    // Typing "a%b_" gives the pattern "a.*b."; any other character is escaped, so a typed "(" or
    // "." stands for itself.
    if (c == '%') pattern += ".*";
    else if (c == '_') pattern += ".";
    else pattern += QRegularExpression::escape(QString(c));
  }
  // The pattern has no anchors, so a match anywhere in the name is enough; this supplies the
  // wildcards on both sides. Upper and lower case are treated alike.
  return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Takes the workstation's clock, not the database's, in 24-hour form such as "2024-03-05
// 14:07:09".
QString Now() { return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"); }

// Records are added only to an admission that is still in the ward (in hospital or returned): another workstation
// may have deleted or archived it since it was selected here.
void RequireOpenAdmission(platform::Connection& connection, const QString& patId, const QString& inDate) {
  // Callers run this inside their transaction and before the first insert, so the exception leaves
  // before anything is written or committed. The columns are trimmed in the statement, the two
  // arguments are expected to be trimmed already.
  if (connection
          .Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE TRIM(PatId) = :patId AND TRIM(InDate) = :inDate AND "
                  "TRIM(PigeonholeTag) IN ('0', '1')",
                  {{":patId", patId}, {":inDate", inDate}})
          .toInt() == 0)
    throw platform::DbError("此病人的住院记录已被其他用户删除或归档");
}

}  // namespace

// The main form is kept by reference and also serves as the parent when none is given; it has to
// outlive the dialog.
TForm_Bllx::TForm_Bllx(TForm_Zck& main, QWidget* parent)
    : QDialog(parent ? parent : &main), main_(main), ADOQuery1(main.Connection()) {
  setObjectName("Form_Bllx");
  setWindowTitle("病历类型");
  MakeFixedDialog(*this);
  BuildComponents();
}

// The grid is a child widget and is destroyed only after this body, so it is detached first. The
// proxy goes before its source model, and the model before ADOQuery1, which it refers to and which
// is destroyed as a member after this body.
TForm_Bllx::~TForm_Bllx() {
  DBGridEh1->setModel(nullptr);
  delete filter_;
  delete model_;
}

void TForm_Bllx::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AdvTB2 = tools->addAction("保存");
  AdvToolBarButton3 = tools->addAction("退出");
  AdvTB1 = tools->addAction("DBGrideh查找");
  AdvToolBarButton2 = tools->addAction("CheckListBox保存");
  // Hiding an action removes it from view but leaves its handler connected; AdvTB1Click is also
  // called directly by FormShow.
  AdvTB1->setVisible(false);
  AdvToolBarButton2->setVisible(false);
  layout->addWidget(tools);

  auto* scope = new QHBoxLayout;
  AdvRadioButton1 = new QRadioButton("本科", this);
  AdvRadioButton2 = new QRadioButton("公用", this);
  AdvRadioButton3 = new QRadioButton("所有", this);
  // With this default the first load of the grid gets no Flag condition.
  AdvRadioButton1->setChecked(true);
  scope->addWidget(AdvRadioButton1);
  scope->addWidget(AdvRadioButton2);
  scope->addWidget(AdvRadioButton3);
  scope->addStretch(1);
  scope->addWidget(new QLabel("查找：", this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setFrame(false);
  Edit1->setStyleSheet(
      "QLineEdit { border: none; border-bottom: 1px solid #808080; background: rgb(218, 234, 253); }"
      "QLineEdit:hover { background: palette(base); }");
  scope->addWidget(Edit1);
  layout->addLayout(scope);

  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(DBGridEh1, 1);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  layout->addWidget(CheckListBox1);
  resize(560, 480);

  // Model and proxy get no parent because the destructor has to delete them itself in a fixed
  // order.
  model_ = new RecordTypeTickModel(ADOQuery1, nullptr);
  filter_ = new QSortFilterProxyModel(nullptr);
  filter_->setSourceModel(model_);
  // The grid works on the proxy, so its row numbers are those of the filtered list and must pass
  // through SourceRow before they are used on ADOQuery1.
  DBGridEh1->setModel(filter_);

  connect(AdvTB2, &QAction::triggered, this, [this] { AdvTB2Click(); });
  connect(AdvToolBarButton3, &QAction::triggered, this, [this] { AdvToolBarButton3Click(); });
  connect(AdvTB1, &QAction::triggered, this, [this] { AdvTB1Click(); });
  connect(AdvToolBarButton2, &QAction::triggered, this, [this] { AdvToolBarButton2Click(); });
  // clicked is used rather than toggled: switching from one button to another toggles both, which
  // would fill the check list twice.
  for (QRadioButton* button : {AdvRadioButton1, AdvRadioButton2, AdvRadioButton3})
    connect(button, &QRadioButton::clicked, this, [this] { AdvRadioButtonClick(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
}

void TForm_Bllx::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event can come again after hiding or minimizing. Loading again then would clear the
  // ticks already set.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_Bllx::FormShow() {
  // Subtracting the dialog's own centre gives its top-left corner: with the parent's centre at
  // (800, 450) and a dialog of 560 by 480, whose centre is (279, 239), it moves to (521, 211).
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  AdvTB1Click();
  ShowWhereTypesComeFrom();
}

// A database without any record type offers nothing to add; the user is told where record types are made.
void TForm_Bllx::ShowWhereTypesComeFrom() {
  // An empty grid may just mean that the patient already has every type in scope, so the whole
  // type table is counted before the hint is shown. If that count fails, none stays false and no
  // hint appears. The grid must have been loaded before this call.
  if (filter_->rowCount() > 0) return;
  bool none = false;
  RunHandler([&] { none = main_.Connection().Scalar("SELECT COUNT(*) FROM KV_MedType").toInt() == 0; }, this);
  if (none) ShowHint(kNoRecordTypesHint, this);
}

// Record types whose name (trailing blanks cut) the patient's record rows of the current admission do not hold
// yet: rows an earlier stay under the same number left in the table do not keep a type from the new stay.
QString TForm_Bllx::PatientScopeCondition() const {
  // A table name cannot be bound as a parameter, so it is checked and joined into the text. The
  // condition leaves :patId and :inDate open, and a query that uses it must bind both before it
  // opens.
  const QString records = main_.Connection().CheckedTableName(MedNoteTableName);
  return "NOT EXISTS (SELECT 1 FROM " + records +
         " n WHERE n.PatId = :patId AND n.InDate = :inDate AND RTRIM(n.MedType) = RTRIM(KV_MedType.MedType))";
}

// The grid: 本科 none, 公用 Flag "1", 所有 Flag equal to 1 as a number. The check list: 本科 and 公用 Flag "1".
QString TForm_Bllx::ScopeFlagCondition(bool forCheckList) const {
  // The result is appended to an existing condition, so it starts with " AND" or is empty.
  if (forCheckList) return AdvRadioButton3->isChecked() ? QString() : " AND Flag = '1'";
  if (AdvRadioButton2->isChecked()) return " AND Flag = '1'";
  if (AdvRadioButton3->isChecked()) {
    // PostgreSQL raises an error when it casts a text that is no number, which would fail the
    // whole query. The CASE lets only whole numbers reach the cast: " 1 ", "01" and "+1" equal 1,
    // while "x" becomes NULL and the row drops out.
    if (main_.Connection().Kind() == platform::DbKind::PostgreSQL)
      return " AND (CASE WHEN TRIM(Flag) ~ '^[+-]?[0-9]+$' THEN CAST(TRIM(Flag) AS integer) END) = 1";
    return " AND CAST(TRIM(Flag) AS INTEGER) = 1";
  }
  return QString();
}

void TForm_Bllx::AdvTB1Click() {
  RunHandler(
      [this] {
        // "limit" is quoted because it is a keyword in SQL. Columns the grid hides are read too,
        // since the save copies Traces from these rows.
        ADOQuery1.SetSql("SELECT AutoNo, SelFlag, RTRIM(MedType) AS MedType1, HoldOperator, MedId, Flag, Traces, "
                         "\"limit\" AS TimeLimitFlag, comment FROM KV_MedType WHERE " +
                         PatientScopeCondition() + ScopeFlagCondition(false) + " ORDER BY MedId");
        ADOQuery1.Bind("patId", main_.PatId().trimmed());
        ADOQuery1.Bind("inDate", main_.InDate().trimmed());
        ADOQuery1.Open();
        // Every opening starts with nothing ticked, whatever the shared rows hold.
        for (int row = 0; row < ADOQuery1.RecordCount(); ++row)
          ADOQuery1.Rows().SetValueAt(row, ADOQuery1.Rows().FieldIndex("SelFlag"), 0);
        // Comes after both the opening and the clearing of the ticks, so the grid starts from the
        // new rows with empty boxes.
        model_->Reload();
        model_->SetCaption("SelFlag", "选择");
        model_->SetCaption("MedType1", "病历类型名称");
        model_->SetCaption("HoldOperator", "所属科室");
        model_->SetCaption("MedId", "编号");
        // The column is looked up by name after opening because its position follows the select
        // list; here it is 2.
        filter_->setFilterKeyColumn(ADOQuery1.Rows().FieldIndex("MedType1"));
        const QStringList shown = {"SelFlag", "MedType1", "HoldOperator", "MedId"};
        for (int i = 0; i < ADOQuery1.Rows().FieldCount(); ++i)
          DBGridEh1->setColumnHidden(i, !shown.contains(ADOQuery1.Rows().FieldName(i), Qt::CaseInsensitive));
        if (filter_->rowCount() > 0) DBGridEh1->selectRow(0);
      },
      this);
}

void TForm_Bllx::Edit1Change() {
  if (Edit1->text().trimmed().isEmpty()) {
    // An empty expression matches every row, so the full list returns.
    filter_->setFilterRegularExpression(QRegularExpression());
    // Text made of blanks is cleared, which emits textChanged and enters this method once more;
    // the text is then empty and the chain ends.
    if (!Edit1->text().isEmpty()) Edit1->clear();
    return;
  }
  // The text is passed untrimmed, so a blank before or after a word must occur in the name too.
  filter_->setFilterRegularExpression(ContainsLike(Edit1->text()));
}

// Counts the rows that pass the search, not all rows read. It is the upper bound for the row
// numbers the following methods take.
int TForm_Bllx::ShownRowCount() const { return filter_->rowCount(); }

// If five rows were read and the search leaves rows 1 and 4, counted from 0, shown row 1 maps to
// source row 4.
int TForm_Bllx::SourceRow(int shownRow) const { return filter_->mapToSource(filter_->index(shownRow, 0)).row(); }

QString TForm_Bllx::ShownName(int row) const { return ADOQuery1.Rows().TextAt(SourceRow(row), "MedType1"); }

bool TForm_Bllx::ShownTicked(int row) const { return model_->Ticked(SourceRow(row)); }

// Goes through the model's setData like a click on the box, so the grid is notified as well.
void TForm_Bllx::SetShownTicked(int row, bool ticked) {
  model_->setData(model_->index(SourceRow(row), model_->TickColumn()), ticked ? Qt::Checked : Qt::Unchecked,
                  Qt::CheckStateRole);
}

void TForm_Bllx::AdvTB2Click() {
  platform::Connection& connection = main_.Connection();
  int count = 0;
  try {
    const QString records = connection.CheckedTableName(MedNoteTableName);
    // The transaction ends with the try block, so the lookup in the catch block runs outside it.
    // On PostgreSQL a statement after a failed one would be refused while the same transaction was
    // still open.
    platform::Transaction transaction(connection);
    RequireOpenAdmission(connection, main_.PatId().trimmed(), main_.InDate().trimmed());
    // Runs over the shown rows: a type that was ticked and then hidden by the search keeps its
    // tick but is not added.
    for (int row = 0; row < ShownRowCount(); ++row) {
      if (!ShownTicked(row)) continue;
      const int source = SourceRow(row);
      // Adds up the row counts the inserts return, so three added types give 3 for the closing
      // message. The note text "无内容" marks the new record as holding no document yet, and the
      // trace mode is the one read when the grid was loaded.
      count += connection.Execute(
          "INSERT INTO " + records +
              " (PatId, PatName, MedType, Traces, InDate, MedNote, Operator, RegDate, MainDoctor, MainNarrative, "
              "MarkState, DocNurse) VALUES (:patId, :patName, :medType, :traces, :inDate, :note, :operator, "
              ":regDate, :doctor, :narrative, :mark, :kind)",
          {{":patId", main_.PatId().trimmed()},
           {":patName", main_.PatName().trimmed()},
           {":medType", ADOQuery1.Rows().TextAt(source, "MedType1").trimmed()},
           {":traces", ADOQuery1.Rows().TextAt(source, "Traces").trimmed()},
           {":inDate", main_.InDate().trimmed()},
           {":note", "无内容"},
           {":operator", main_.OperatorName().trimmed()},
           {":regDate", Now()},
           {":doctor", main_.MainDoctor().trimmed()},
           {":narrative", main_.MainNarrative().trimmed()},
           {":mark", "1"},
           {":kind", "医"}});
    }
    transaction.Commit();
  } catch (const std::exception& error) {
    // A database error carries its own message text; any other exception is taken as UTF-8.
    QString reason =
        dynamic_cast<const platform::DbError*>(&error) ? static_cast<const platform::DbError&>(error).Message()
                                                       : QString::fromUtf8(error.what());
    // A type another workstation added to this admission meanwhile: the admission holds one record of a type.
    try {
      // Looks for the first ticked type that the admission now holds. The inserts of this save
      // were not committed, so such a row came from elsewhere and explains the failure better than
      // the database's text. If the lookup itself fails, the first reason is kept.
      for (int row = 0; row < ShownRowCount(); ++row) {
        if (!ShownTicked(row)) continue;
        const QString type = ADOQuery1.Rows().TextAt(SourceRow(row), "MedType1").trimmed();
        if (connection
                .Scalar("SELECT COUNT(*) FROM " + connection.CheckedTableName(MedNoteTableName) +
                            " WHERE PatId = :patId AND InDate = :inDate AND MedType = :medType",
                        {{":patId", main_.PatId().trimmed()}, {":inDate", main_.InDate().trimmed()}, {":medType", type}})
                .toInt() > 0) {
          reason = "病历类型【" + type + "】已由其他用户为此病人增加";
          break;
        }
      }
    } catch (const std::exception&) {
    }
    platform::ShowMessage("增加病历类型失败!\r\r    原因:" + reason + "\r", platform::kSystemHintTitle,
                          platform::MB_OK | platform::MB_ICONWARNING, this);
    // The dialog stays open with its ticks, so the user can change the choice and save again.
    return;
  }
  // Reached with 0 when no shown row was ticked; the transaction then committed without an insert.
  if (count == 0) {
    ShowHint("您尚未有效选择病历类型\r\r    请在病历类型前面的框中打√选择病历类型", this);
    return;
  }
  ShowHint("增加病历类型成功\r\r    您选择了【" + QString::number(count) + "】条病历类型", this);
  // The dialog is closed before the main form is driven, and AfterTypesAdded touches the main form
  // alone.
  done(QDialog::Accepted);
  AfterTypesAdded();
}

void TForm_Bllx::AfterTypesAdded() {
  // click() runs the connected handlers before it returns, so their work is done before the list
  // is shown and AdvTB15Click runs. A disabled button would do nothing here.
  main_.Button1->click();
  main_.ListView1->setVisible(true);
  main_.AdvTB14->setText("关闭卡片");
  main_.AdvTB15Click();
}

void TForm_Bllx::AdvRadioButtonClick() {
  // Cleared before the query, so a failed read leaves an empty list instead of the types of the
  // previous scope. Checks set earlier are lost; the grid and its ticks are left as they are.
  CheckListBox1->clear();
  RunHandler(
      [this] {
        platform::Query names(main_.Connection());
        names.SetSql("SELECT RTRIM(MedType) AS MedType1 FROM KV_MedType WHERE " + PatientScopeCondition() +
                     ScopeFlagCondition(true) + " ORDER BY MedId");
        names.Bind("patId", main_.PatId().trimmed());
        names.Bind("inDate", main_.InDate().trimmed());
        names.Open();
        for (auto& row = names.Rows(); !row.Eof(); row.Next()) {
          auto* item = new QListWidgetItem(row.Text("MedType1"), CheckListBox1);
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          // An item shows a box only once it has a check state, so setting Unchecked is needed for
          // the box to appear.
          item->setCheckState(Qt::Unchecked);
        }
      },
      this);
}

void TForm_Bllx::AdvToolBarButton2Click() {
  // Holds the types inserted; it drives the second pass and tells afterwards whether anything was
  // checked.
  QStringList added;
  const bool stored = RunHandler(
      [&] {
        platform::Connection& connection = main_.Connection();
        const QString records = connection.CheckedTableName(MedNoteTableName);
        const QString patId = main_.PatId().trimmed();
        const QString inDate = main_.InDate().trimmed();
        // All or nothing: a refused insert or update leaves none of the checked types added.
        platform::Transaction transaction(connection);
        RequireOpenAdmission(connection, patId, inDate);
        for (int i = CheckListBox1->count() - 1; i >= 0; --i) {
          if (CheckListBox1->item(i)->checkState() != Qt::Checked) continue;
          const QString type = CheckListBox1->item(i)->text();
          connection.Execute(
              "INSERT INTO " + records +
                  " (PatId, PatName, MedType, InDate, MedNote, Operator, RegDate, MainDoctor, MainNarrative, "
                  "MarkState, DocNurse) VALUES (:patId, :patName, :medType, :inDate, :note, :operator, :regDate, "
                  ":doctor, :narrative, :mark, :kind)",
              {{":patId", patId},
               {":patName", main_.PatName().trimmed()},
               {":medType", type},
               {":inDate", inDate},
               {":note", "无内容"},
               {":operator", main_.OperatorName().trimmed()},
               {":regDate", Now()},
               {":doctor", main_.MainDoctor().trimmed()},
               {":narrative", main_.MainNarrative().trimmed()},
               {":mark", "1"},
               {":kind", "医"}});
          added << type;
        }
        // The trace mode and the initial page of each added record's type. The admission's other records keep
        // theirs: a record's mode is its type's as it was when the record was made (a submitted record stays so).
        const QString sameType = "FROM KV_MedType t WHERE t.MedType = " + records + ".MedType";
        for (const QString& type : added) {
          const platform::Bindings key = {{":patId", patId}, {":inDate", inDate}, {":medType", type}};
          // When several type rows share the name, the lowest AutoNo decides: of 3 and 8, row 3
          // gives the trace mode. Without the EXISTS test a record whose type row is gone would
          // have Traces set to NULL.
          connection.Execute("UPDATE " + records + " SET Traces = (SELECT t.Traces " + sameType +
                                 " ORDER BY t.AutoNo LIMIT 1) WHERE PatId = :patId AND InDate = :inDate AND "
                                 "MedType = :medType AND EXISTS (SELECT 1 " +
                                 sameType + ")",
                             key);
          // A copy, because the first update has no :empty parameter. The extra condition puts the
          // initial page in place of "无内容" and leaves any other note untouched.
          platform::Bindings empty = key;
          empty.push_back({":empty", "无内容"});
          connection.Execute("UPDATE " + records + " SET MedNote = (SELECT t.InitialPage " + sameType +
                                 " ORDER BY t.AutoNo LIMIT 1) WHERE PatId = :patId AND InDate = :inDate AND "
                                 "MedType = :medType AND MedNote = :empty AND EXISTS (SELECT 1 " +
                                 sameType + ")",
                             empty);
        }
        transaction.Commit();
      },
      this);
  // A failure inside the handler ends here with the dialog still open and the checks in place.
  if (!stored) return;
  if (added.isEmpty()) {
    ShowHint("您尚未有效选择病历类型\r\r    请在病历类型前面的框中打√选择病历类型", this);
    return;
  }
  ShowHint("档案保存成功！", this);
  // Here the main form's button is clicked while the dialog is still open; the tree receives the
  // focus after closing, and S_XZJJClick runs last.
  main_.Button1->click();
  done(QDialog::Accepted);
  main_.TreeView1->setFocus();
  main_.S_XZJJClick();
}

// The ticks exist only in memory, so leaving this way drops them and writes nothing.
void TForm_Bllx::AdvToolBarButton3Click() { done(QDialog::Rejected); }

}  // namespace velmora
