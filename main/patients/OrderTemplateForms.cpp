/*
 * Two dialogs for order templates, kept as lines of KV_YZMB that repeat the template's number,
 * name and codes. TForm_YZMB copies the lines selected in the order workstation into an empty
 * record set and saves them together as a new template. TForm_WHYZMB maintains existing ones with
 * two record sets on the same table: ADOQuery1 lists templates by number and name, ADOQuery2 holds
 * single lines. Edits collect in the record sets until a save button calls UpdateBatch. New
 * numbers come from NewTemplateNumber and are settled by FreeTemplateNumber inside the saving
 * transaction.
 */
#include "main/patients/OrderTemplateForms.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/OrderGrids.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/GridPickList.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

namespace {

// Shared by both dialogs, which append their own WHERE clause. AutoNo has to stay in the list
// because it is the key the line updates are matched on, and the head columns because new lines
// are filled with them.
const char* const kTemplateColumns =
    "SELECT AutoNo, mbbh, mbxh, yzlx, yzlr, zxpl, ycjl, jldw, yyfs, ytyl, yldw, jg, jjje, HoldOperator, mbmc, mbpym, "
    "mbzdym, Operator, dm, jjzl FROM KV_YZMB";
const QString kMissingHead = QStringLiteral("请输入模板名称\r请输入模板拼音码\r请输入模板自定义码");
const QString kSaved = QStringLiteral("数据保存成功！");
const QString kNothingToDelete = QStringLiteral("无记录可删除！");

const std::vector<ShownField> kPendingLineList = {
    {"yzlx", "医嘱类型"}, {"yzlr", "医嘱内容"}, {"zxpl", "执行频率"}, {"ycjl", "一次剂量"}, {"jldw", "剂量单位"},
    {"yyfs", "用药方式"}, {"ytyl", "一天用量"}, {"yldw", "用量单位"}, {"jg", "单价"},       {"jjje", "总金额"}};
const std::vector<ShownField> kLineGrid = {
    {"mbbh", "模板编号"}, {"mbxh", "模板序号"}, {"yzlx", "医嘱类型"}, {"yzlr", "医嘱内容"}, {"zxpl", "执行频率"},
    {"ycjl", "一次剂量"}, {"jldw", "剂量单位"}, {"yyfs", "用药方式"}, {"ytyl", "一天用量"}, {"yldw", "用量单位"},
    {"jg", "单价"},       {"jjje", "总金额"},   {"HoldOperator", "拥有者"}};
const std::vector<ShownField> kTemplateList = {{"mbbh", "模板编号"}, {"mbmc", "模板名称"}};

// The button takes no focus when clicked, so a grid cell may still be in editing when its handler
// runs; a handler that saves grid cells has to end the edit itself.
QToolButton* AddButton(QToolBar* bar, const char* name, const char* caption) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(QString::fromUtf8(caption));
  button->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(button);
  return button;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

// A value copied from an order line: text as it stands (trimmed when asked), numbers as numbers.
QVariant Copied(const QVariant& value, bool trim) {
  // Nulls and numbers pass through unchanged, so an unset dose does not turn into an empty text.
  if (value.isNull() || value.typeId() != QMetaType::QString) return value;
  return trim ? value.toString().trimmed() : value.toString();
}

}  // namespace

// Strips the separators from the workstation's time, leaving 14 digits from year to second; a
// template made at 14:07:09 has a number ending in 140709. Two calls within one second give the
// same number, which is why savers pass it through FreeTemplateNumber.
QString patients::NewTemplateNumber() {
  return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").remove('-').remove(':').remove(' ');
}

// Returns the proposed number, or the next one no template line uses. The proposal must be decimal
// text, because a taken number is raised arithmetically. The caller inserts its lines before
// committing, so that the next saver's count finds them.
QString patients::FreeTemplateNumber(platform::Connection& connection, const QString& proposed) {
  if (!connection.InTransaction()) throw platform::DbError("a template number is taken inside the save's transaction");
  // The advisory lock is held until the transaction ends, so a second saver waits here instead of
  // counting before the first one's lines are visible. It only works between callers that use the
  // same key pair.
  if (connection.Kind() == platform::DbKind::PostgreSQL) connection.Scalar("SELECT pg_advisory_xact_lock(7303, 0)");
  else connection.Execute("UPDATE KV_YZMB SET mbbh = mbbh WHERE 1 = 0");  // the write lock, as the first statement
  QString number = proposed;
  // Counts up by one until no line has the number: if those ending in 140709 and 140710 are taken,
  // the result ends in 140711. It may pass a full minute, 140759 being followed by 140760, so the
  // number cannot be relied on as a time.
  while (connection.Scalar("SELECT COUNT(*) FROM KV_YZMB WHERE mbbh = :bh", {{":bh", number}}).toInt() > 0)
    number = QString::number(number.toLongLong() + 1);
  return number;
}

// ---------------------------------------------------------------------------------------------------------------
// Saving the workstation's lines as a template.

TForm_YZMB::TForm_YZMB(TForm_DoctorZyyz& workstation, QWidget* parent)
    : QDialog(parent), ADOQuery1(workstation.Connection()), workstation_(workstation) {
  setObjectName("Form_YZMB");
  setWindowTitle("医嘱模板");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBarButton1 = AddButton(AdvToolBar1, "AdvToolBarButton1", "保存");
  AdvToolBarButton2 = AddButton(AdvToolBar1, "AdvToolBarButton2", "退出");
  AdvToolBarButton3 = AddButton(AdvToolBar1, "AdvToolBarButton3", "显示");
  AdvToolBarButton4 = AddButton(AdvToolBar1, "AdvToolBarButton4", "取消");
  AdvToolBarButton5 = AddButton(AdvToolBar1, "AdvToolBarButton5", "删除");
  layout->addWidget(AdvToolBar1);
  auto* head = new QFormLayout;
  Edit1 = NewEdit(this, "Edit1");
  Edit2 = NewEdit(this, "Edit2");
  Edit3 = NewEdit(this, "Edit3");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  head->addRow("模析名称", Edit1);
  head->addRow("模板拼音码", Edit2);
  head->addRow("模板自定义码", Edit3);
  head->addRow("拥有者", ComboBox1);
  layout->addLayout(head);
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The model shows the query's own record set. Code that changes the rows directly, as
  // CopySelection does, has to call Reload afterwards for the grid to follow.
  model_ = std::make_unique<platform::RecordSetModel>(ADOQuery1);
  DBGridEh1->setModel(model_.get());
  layout->addWidget(DBGridEh1, 1);
  for (QLineEdit* edit : {Edit1, Edit2}) edit->installEventFilter(this);
  // Binds a button to a member function and runs it through RunHandler with this dialog as the
  // parent.
  auto wire = [this](QToolButton* button, void (TForm_YZMB::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  };
  wire(AdvToolBarButton1, &TForm_YZMB::AdvToolBarButton1Click);
  wire(AdvToolBarButton2, &TForm_YZMB::AdvToolBarButton2Click);
  wire(AdvToolBarButton3, &TForm_YZMB::AdvToolBarButton3Click);
  wire(AdvToolBarButton4, &TForm_YZMB::AdvToolBarButton4Click);
  wire(AdvToolBarButton5, &TForm_YZMB::AdvToolBarButton5Click);
  resize(800, 460);
}

// The model is a member and is destroyed before the grid, which the QWidget base deletes later as
// a child. Detaching it first keeps the grid from holding a model that is gone.
TForm_YZMB::~TForm_YZMB() { DBGridEh1->setModel(nullptr); }

void TForm_YZMB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Resetting the form on those would throw away the entered head and the pending lines.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

// Enter steps from the name to the pinyin code and on to the custom code. The third field has no
// filter installed, so Enter there is handled by the dialog as usual.
bool TForm_YZMB::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == Edit1) Edit2->setFocus(Qt::OtherFocusReason);
      else if (watched == Edit2) Edit3->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_YZMB::FormShow() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit3}) edit->clear();
  TForm_Zck& window = workstation_.Window();
  ComboBox1->clear();
  ComboBox1->addItems({window.OperatorName(), window.OperatorOffice(), "全院"});
  ComboBox1->setCurrentIndex(0);
  // The condition matches no row: the query is opened just to get the columns of the table, so
  // that the copied lines can be appended as new rows.
  ADOQuery1.SetSql(QString(kTemplateColumns) + " WHERE 1 = 0");
  ADOQuery1.SetBatchTable("KV_YZMB", {"AutoNo"});
  ADOQuery1.Open();
  CopySelection();
  model_->Reload();
  ArrangeColumns(DBGridEh1, *model_, ADOQuery1.Rows(), kPendingLineList);
}

// Appends a pending row for each selected order line of the active tab. With no active tab the
// list stays empty. Nothing reaches the database until the save button is used.
void TForm_YZMB::CopySelection() {
  const OrderEntryTab* tab = workstation_.ActiveEntryTab();
  if (!tab) return;
  const bool temporary = tab->kind == OrderKind::Temporary;
  const platform::RecordSet& lines = tab->orderRows->Rows();
  platform::RecordSet& pending = ADOQuery1.Rows();
  QStringList columns = {"yzlx", "yzlr", "zxpl", "ycjl", "jldw", "ytyl", "jjzl", "yldw", "yyfs", "jg", "jjje"};
  // The dm column is copied from long-term lines; for temporary lines it stays unset in the
  // pending row.
  if (!temporary) columns << "dm";
  for (const QModelIndex& selected : tab->orders->selectionModel()->selectedRows()) {
    const int row = pending.Append();
    for (const QString& column : columns) {
      // The order rows spell two fields differently from the template table, so dm is read from Dm
      // and jjzl from JJzl.
      const QString source = column == "dm" ? "Dm" : column == "jjzl" ? "JJzl" : column;
      pending.SetValueAt(row, pending.FieldIndex(column), Copied(lines.ValueAt(selected.row(), source), temporary));
    }
  }
}

void TForm_YZMB::AdvToolBarButton1Click() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty() || Edit3->text().isEmpty()) {
    ShowHint(kMissingHead, this);
    return;
  }
  // Numbered by the time to the second: one another doctor saved in the same second keeps its number and its
  // lines, and this one takes the next free number.
  platform::Transaction transaction(workstation_.Connection());
  // The transaction above must already be open, as FreeTemplateNumber throws without one, and it
  // stays open across UpdateBatch so that the number is still free when the lines are written.
  const QString number = FreeTemplateNumber(workstation_.Connection(), NewTemplateNumber());
  platform::RecordSet& pending = ADOQuery1.Rows();
  const QString owner = ComboBox1->currentText();
  const QString operatorName = workstation_.Window().Login().UserText();
  // The table has no separate head record, so the number, name and codes are repeated on every
  // line. Line numbers follow the row order from 1: three pending lines get 1, 2 and 3.
  // HoldOperator takes the chosen owner, Operator the logged-in user.
  for (int row = 0; row < pending.RecordCount(); ++row) {
    auto set = [&](const char* field, const QVariant& value) { pending.SetValueAt(row, pending.FieldIndex(field), value); };
    set("mbbh", number);
    set("mbxh", row + 1);
    set("mbmc", Edit1->text());
    set("mbpym", Edit2->text());
    set("mbzdym", Edit3->text());
    set("HoldOperator", owner);
    set("Operator", operatorName);
  }
  ADOQuery1.UpdateBatch();
  transaction.Commit();
  // Saving filled in fields behind the model's back, so the grid is refreshed from the record set.
  model_->Reload();
  ShowHint(kSaved, this);
}

void TForm_YZMB::AdvToolBarButton4Click() {
  ADOQuery1.CancelBatch();
  model_->Reload();
}

void TForm_YZMB::AdvToolBarButton5Click() {
  if (ADOQuery1.RecordCount() == 0) {
    ShowHint(kNothingToDelete, this);
    return;
  }
  // Without a current row the index is below zero and the first line is removed instead. The
  // removal goes through the model so that the grid is updated with it.
  const int current = CurrentSourceRow(DBGridEh1);
  model_->removeRows(current < 0 ? 0 : current, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Maintaining templates.

TForm_WHYZMB::TForm_WHYZMB(TForm_Zck& window, QWidget* parent)
    : QDialog(parent), ADOQuery1(window.Connection()), ADOQuery2(window.Connection()), window_(window) {
  setObjectName("Form_WHYZMB");
  setWindowTitle("维护医嘱模板");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBarButton1 = AddButton(AdvToolBar1, "AdvToolBarButton1", "保存");
  AdvToolBarButton2 = AddButton(AdvToolBar1, "AdvToolBarButton2", "退出");
  AdvToolBarButton3 = AddButton(AdvToolBar1, "AdvToolBarButton3", "显示");
  AdvToolBarButton4 = AddButton(AdvToolBar1, "AdvToolBarButton4", "取消");
  AdvToolBarButton5 = AddButton(AdvToolBar1, "AdvToolBarButton5", "删除");
  AdvToolBarButton6 = AddButton(AdvToolBar1, "AdvToolBarButton6", "增加");
  AdvToolBarButton7 = AddButton(AdvToolBar1, "AdvToolBarButton7", "刷新");
  layout->addWidget(AdvToolBar1);
  auto* head = new QFormLayout;
  Edit1 = NewEdit(this, "Edit1");
  Edit2 = NewEdit(this, "Edit2");
  Edit3 = NewEdit(this, "Edit3");
  head->addRow("模析名称", Edit1);
  head->addRow("模板拼音码", Edit2);
  head->addRow("模板自定义码", Edit3);
  layout->addLayout(head);
  // These hidden fields carry values between handlers: Edit4 the number a new template is saved
  // under, Edit6 the number that lines added to the opened template receive. Removing them as
  // unused widgets would break both saves.
  Edit4 = NewEdit(this, "Edit4");
  Edit5 = NewEdit(this, "Edit5");
  Edit6 = NewEdit(this, "Edit6");
  for (QLineEdit* hidden : {Edit4, Edit5, Edit6}) hidden->hide();
  auto* lists = new QHBoxLayout;
  DBGridEh2 = new QTableView(this);
  DBGridEh2->setObjectName("DBGridEh2");
  DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
  templateModel_ = std::make_unique<platform::RecordSetModel>(ADOQuery1);
  DBGridEh2->setModel(templateModel_.get());
  lists->addWidget(DBGridEh2, 1);
  auto* linePanel = new QVBoxLayout;
  AdvToolBar2 = new QToolBar(this);
  AdvToolBarButton8 = AddButton(AdvToolBar2, "AdvToolBarButton8", "增加");
  AdvToolBarButton9 = AddButton(AdvToolBar2, "AdvToolBarButton9", "保存");
  AdvToolBarButton10 = AddButton(AdvToolBar2, "AdvToolBarButton10", "取消");
  AdvToolBarButton11 = AddButton(AdvToolBar2, "AdvToolBarButton11", "删除");
  linePanel->addWidget(AdvToolBar2);
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lineModel_ = std::make_unique<platform::RecordSetModel>(ADOQuery2);
  DBGridEh1->setModel(lineModel_.get());
  // OpenLines casts the grid's delegate back to GridCellDelegate with static_cast, so a delegate
  // of another type must not be set here.
  DBGridEh1->setItemDelegate(new GridCellDelegate(DBGridEh1));
  DBGridEh1->installEventFilter(this);
  linePanel->addWidget(DBGridEh1, 1);
  lists->addLayout(linePanel, 3);
  layout->addLayout(lists, 1);

  auto wire = [this](QToolButton* button, void (TForm_WHYZMB::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  };
  wire(AdvToolBarButton1, &TForm_WHYZMB::AdvToolBarButton1Click);
  wire(AdvToolBarButton2, &TForm_WHYZMB::AdvToolBarButton2Click);
  wire(AdvToolBarButton3, &TForm_WHYZMB::AdvToolBarButton3Click);
  wire(AdvToolBarButton4, &TForm_WHYZMB::AdvToolBarButton4Click);
  wire(AdvToolBarButton5, &TForm_WHYZMB::AdvToolBarButton5Click);
  wire(AdvToolBarButton6, &TForm_WHYZMB::AdvToolBarButton6Click);
  wire(AdvToolBarButton7, &TForm_WHYZMB::AdvToolBarButton7Click);
  wire(AdvToolBarButton8, &TForm_WHYZMB::AdvToolBarButton8Click);
  wire(AdvToolBarButton9, &TForm_WHYZMB::AdvToolBarButton9Click);
  wire(AdvToolBarButton10, &TForm_WHYZMB::AdvToolBarButton10Click);
  wire(AdvToolBarButton11, &TForm_WHYZMB::AdvToolBarButton11Click);
  // The signal comes from mouse clicks, so moving through the template list with the arrow keys
  // does not load lines.
  connect(DBGridEh2, &QTableView::clicked, this, [this] { RunHandler([this] { DBGridEh2CellClick(); }, this); });
  resize(1000, 560);
}

// As in the other dialog, the grids outlive the models held as members and are detached from them
// first.
TForm_WHYZMB::~TForm_WHYZMB() {
  DBGridEh1->setModel(nullptr);
  DBGridEh2->setModel(nullptr);
}

void TForm_WHYZMB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window restored by the window system must not be reset, or unsaved line edits would be lost.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

bool TForm_WHYZMB::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex current = DBGridEh1->currentIndex();
    // Down on the last line is consumed, so the grid does not see the key there; new lines come
    // from the add button.
    if (key == Qt::Key_Down && current.isValid() && current.row() == lineModel_->rowCount() - 1) return true;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
      // The move to the next cell is handed over as a callback, and the current cell is read again
      // inside it rather than taken from the index captured before the edit ended.
      MoveAfterCellEdit(*DBGridEh1, [this] {
        const QModelIndex cell = DBGridEh1->currentIndex();
        if (!cell.isValid()) return;
        const int visual = DBGridEh1->horizontalHeader()->visualIndex(cell.column());
        // Searches by visual position, since columns may be shown in another order than the record
        // set has them, and skips hidden ones: from position 3 with position 4 hidden, the cursor
        // goes to 5. In the last visible column it stays where it is.
        for (int next = visual + 1; next < lineModel_->columnCount(); ++next) {
          const int column = DBGridEh1->horizontalHeader()->logicalIndex(next);
          if (DBGridEh1->isColumnHidden(column)) continue;
          DBGridEh1->setCurrentIndex(lineModel_->index(cell.row(), column));
          break;
        }
      });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_WHYZMB::EmptyHeadFields() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5}) edit->clear();
}

void TForm_WHYZMB::FormShow() {
  EmptyHeadFields();
  // Opening the line grid with a condition that matches nothing gives it its columns and cell
  // rules before a template is chosen.
  OpenLines("1 = 0", {}, false);
  AdvToolBarButton7Click();
}

// With empty set, the list has its columns but no rows, ready to take the head of a new template.
void TForm_WHYZMB::OpenTemplates(bool empty) {
  // One row per template number and name; the list writes new template heads, and removing a template from it
  // removes every line of that template.
  ADOQuery1.SetSql(QString("SELECT mbbh, mbmc, MAX(mbpym) AS mbpym, MAX(mbzdym) AS mbzdym FROM KV_YZMB") +
                   (empty ? " WHERE 1 = 0" : "") + " GROUP BY mbbh, mbmc ORDER BY mbbh");
  // A template is its number and name (two made in one second share the number); its pinyin and custom code are
  // those of one of its lines, which need not all carry the same.
  ADOQuery1.SetBatchTable("KV_YZMB", {"mbbh", "mbmc"});
  ADOQuery1.Open();
  templateModel_->Reload();
  ArrangeColumns(DBGridEh2, *templateModel_, ADOQuery1.Rows(), kTemplateList);
}

// Reopens the line grid for a condition. The condition is pasted into the statement, so callers
// pass fixed text and hand values over as bindings. The read-only marks and cell rules come after
// Open because they depend on the fields of the opened rows.
void TForm_WHYZMB::OpenLines(const QString& condition, const platform::Bindings& bindings, bool numbersReadOnly) {
  ADOQuery2.SetSql(QString(kTemplateColumns) + " WHERE " + condition + " ORDER BY mbbh, mbxh");
  for (const auto& [name, value] : bindings) ADOQuery2.Bind(name, value);
  ADOQuery2.SetBatchTable("KV_YZMB", {"AutoNo"});
  ADOQuery2.Open();
  lineModel_->Reload();
  ArrangeColumns(DBGridEh1, *lineModel_, ADOQuery2.Rows(), kLineGrid);
  // A line's template number and owner are filled in by the add handler and cannot be typed over;
  // the line number is locked just when the caller asks for it.
  lineModel_->SetReadOnly("mbbh");
  lineModel_->SetReadOnly("HoldOperator");
  lineModel_->SetReadOnly("mbxh", numbersReadOnly);
  // The doses and amounts keep their digits (three decimals at most, as order entry types them), the prices
  // theirs; the line number is a whole number.
  auto* cells = static_cast<GridCellDelegate*>(DBGridEh1->itemDelegate());
  // The same delegate serves every opening of the grid, so the rules of the previous opening are
  // removed before new ones are set.
  cells->ClearColumns();
  const platform::RecordSet& lines = ADOQuery2.Rows();
  cells->SetNumber(lines.FieldIndex("mbxh"), "模板序号", 0);
  cells->SetNumber(lines.FieldIndex("ycjl"), "一次剂量", 3);
  cells->SetNumber(lines.FieldIndex("ytyl"), "一天用量", 3);
  cells->SetNumber(lines.FieldIndex("jg"), "单价");
  cells->SetNumber(lines.FieldIndex("jjje"), "总金额");
  const int typeColumn = ADOQuery2.Rows().FieldIndex("yzlx");
  auto* types = new GridPickListDelegate({"药品项目", "治疗护理"}, true, DBGridEh1);
  // Qt does not delete a column delegate that is replaced, and each one is a child of the grid, so
  // they would pile up with every template opened. The old one is deleted after the new one is in
  // place, so the grid does not point to a deleted object; on the first opening it is null and the
  // delete does nothing.
  QAbstractItemDelegate* old = DBGridEh1->itemDelegateForColumn(typeColumn);
  DBGridEh1->setItemDelegateForColumn(typeColumn, types);
  delete old;
}

void TForm_WHYZMB::AdvToolBarButton7Click() {
  EmptyHeadFields();
  OpenTemplates(false);
}

void TForm_WHYZMB::DBGridEh2CellClick() {
  const int row = CurrentSourceRow(DBGridEh2);
  if (row < 0) return;
  // Cleared before loading, so if the template's lines have been deleted meanwhile, the head does
  // not keep showing the previous template.
  EmptyHeadFields();
  const QString number = ADOQuery1.Rows().TextAt(row, "mbbh").trimmed();
  OpenLines("mbbh = :bh", {{":bh", number}}, false);
  const platform::RecordSet& lines = ADOQuery2.Rows();
  // The head is taken from the first line by line number, not from the list, whose codes are
  // maximums over the group. Edit6 remembers the number for lines added later.
  if (lines.RecordCount() > 0) {
    Edit1->setText(lines.TextAt(0, "mbmc"));
    Edit2->setText(lines.TextAt(0, "mbpym"));
    Edit3->setText(lines.TextAt(0, "mbzdym"));
    Edit4->setText(lines.TextAt(0, "mbbh"));
    Edit5->setText(lines.TextAt(0, "mbxh"));
    Edit6->setText(lines.TextAt(0, "mbbh"));
  }
}

// Enters the state in which the save button writes a new template head. Adding and deleting are
// disabled until the save succeeds or the operator cancels. The number set here is a proposal; the
// save may raise it.
void TForm_WHYZMB::AdvToolBarButton6Click() {
  newTemplate_ = true;
  AdvToolBarButton6->setEnabled(false);
  AdvToolBarButton5->setEnabled(false);
  Edit4->setText(NewTemplateNumber());
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit5}) edit->clear();
  Edit1->setFocus(Qt::OtherFocusReason);
  // The list is emptied, so the save that follows deals with the new head alone.
  OpenTemplates(true);
}

// Does one of two jobs depending on newTemplate_: it inserts the head being entered, or it writes
// the removals made in the template list.
void TForm_WHYZMB::AdvToolBarButton1Click() {
  if (newTemplate_) {
    // The name and the pinyin code are required; the custom code may be left empty here, unlike
    // when saving lines from the workstation.
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
      ShowHint(kMissingHead, this);
      return;
    }
    platform::RecordSet& templates = ADOQuery1.Rows();
    const int row = templates.Append();
    templates.SetValueAt(row, templates.FieldIndex("mbmc"), Edit1->text());
    templates.SetValueAt(row, templates.FieldIndex("mbpym"), Edit2->text());
    templates.SetValueAt(row, templates.FieldIndex("mbzdym"), Edit3->text());
    try {
      // The number proposed when 新增 was clicked, unless another doctor's template took it meanwhile.
      platform::Transaction transaction(window_.Connection());
      // The number is settled inside the transaction and before it is put into the row, so the row
      // is written with the number actually reserved and the hidden field agrees with it.
      Edit4->setText(FreeTemplateNumber(window_.Connection(), Edit4->text()));
      templates.SetValueAt(row, templates.FieldIndex("mbbh"), Edit4->text());
      ADOQuery1.UpdateBatch();
      transaction.Commit();
    } catch (...) {
      // The row was appended before the attempt. Taking it out again keeps a second click from
      // finding two new heads; newTemplate_ is still true, so the operator can correct the entry
      // and retry.
      templates.DeleteAt(row);
      templateModel_->Reload();
      throw;
    }
    templateModel_->Reload();
    ShowHint(kSaved, this);
    // Reached after a successful commit, so a failed save leaves the form in the entry state.
    newTemplate_ = false;
    AdvToolBarButton6->setEnabled(true);
    AdvToolBarButton5->setEnabled(true);
    return;
  }
  // Removing a template removes every line of its number and name, whatever pinyin a line carries; one gone
  // meanwhile is still refused (no line of it left to remove).
  ADOQuery1.UpdateBatch(platform::RecordSet::Criteria::KeyOnly);
  templateModel_->Reload();
  ShowHint(kSaved, this);
}

// Leaves the entry state as well as dropping pending removals, then reads the list anew, because
// starting a new template had emptied it.
void TForm_WHYZMB::AdvToolBarButton4Click() {
  newTemplate_ = false;
  AdvToolBarButton6->setEnabled(true);
  AdvToolBarButton5->setEnabled(true);
  ADOQuery1.CancelBatch();
  AdvToolBarButton7Click();
}

void TForm_WHYZMB::AdvToolBarButton5Click() {
  if (ADOQuery1.RecordCount() == 0) {
    ShowHint(kNothingToDelete, this);
    return;
  }
  const int current = CurrentSourceRow(DBGridEh2);
  // The template disappears from the list at once, but its lines are deleted from the table when
  // the save button runs UpdateBatch; cancelling before that brings it back.
  templateModel_->removeRows(current < 0 ? 0 : current, 1);
}

void TForm_WHYZMB::AdvToolBarButton3Click() {
  // Lists the operator's own lines across templates, sorted by template and line number, with the
  // line numbers locked against editing.
  OpenLines("HoldOperator = :owner", {{":owner", window_.OperatorName()}}, true);
}

void TForm_WHYZMB::AdvToolBarButton8Click() {
  platform::RecordSet& lines = ADOQuery2.Rows();
  // The count before inserting is the index of the new row: with three lines, at indexes 0 to 2,
  // the new one is at 3.
  const int row = lines.RecordCount();
  lineModel_->insertRows(row, 1);
  // A new line has to carry the template's number, name and codes itself, since the table keeps
  // them per line. They come from the head fields filled by the last click in the template list;
  // the owner is the current operator.
  auto set = [&](const char* field, const QVariant& value) { lines.SetValueAt(row, lines.FieldIndex(field), value); };
  set("mbbh", Edit6->text());
  set("mbmc", Edit1->text());
  set("mbpym", Edit2->text());
  set("mbzdym", Edit3->text());
  set("HoldOperator", window_.OperatorName());
  SetCurrentViewRow(DBGridEh1, row);
}

void TForm_WHYZMB::AdvToolBarButton9Click() {
  // A value still in an open cell editor is not yet in the record set, so the edit is ended before
  // the batch is written.
  EndCellEdit(*DBGridEh1);
  try {
    ADOQuery2.UpdateBatch();
  } catch (const platform::DbError& error) {
    // A database error is shown and the handler returns before the reload and the success message,
    // leaving the grid as it was for another attempt.
    ShowHint(error.Message(), this);
    return;
  }
  lineModel_->Reload();
  ShowHint(kSaved, this);
}

void TForm_WHYZMB::AdvToolBarButton10Click() {
  ADOQuery2.CancelBatch();
  lineModel_->Reload();
}

void TForm_WHYZMB::AdvToolBarButton11Click() {
  if (ADOQuery2.RecordCount() == 0) {
    ShowHint(kNothingToDelete, this);
    return;
  }
  // Falls back to the first line when no cell is current. The line leaves the grid now and the
  // table when the line save button is used.
  const int current = CurrentSourceRow(DBGridEh1);
  lineModel_->removeRows(current < 0 ? 0 : current, 1);
}

}  // namespace velmora
