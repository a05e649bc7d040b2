/*
 * Implements one dialog for four actions on a patient's orders: executing long-term or temporary
 * orders, a doctor's stop and a nurse's confirmation of it. The action picks the texts, the grid
 * columns, the time field and the OrderStore calls. Showing the dialog fills the time and lists
 * the candidate lines with tick boxes; tb1Click then writes the ticked lines in one transaction
 * and reports the outcome. The kept lines and the grid rows share their index, and the patient
 * number and the names of doctor and nurse are read from the workstation form when needed.
 */
#include "main/patients/OrderActionForms.h"

#include <optional>

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "main/patients/TForm_DoctorZyyz.h"
#include "main/workstation/FormSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

namespace {

// The texts in which the four actions differ. BuildComponents and List take the button and the
// tick column's title; tb1Click takes the messages, where `counted` stands directly before the
// number of rows.
struct ActionTexts {
  const char* objectName;
  const char* caption;
  const char* button;
  const char* tickTitle;
  const char* noTick;
  const char* success;
  const char* counted;
  const char* failure;
};

const ActionTexts& TextsOf(OrderActionForm::Action action) {
  // The action's numeric value is the index, so these rows must stand in the order of the Action
  // enumerators, and a new action needs its row at the matching place.
  static const ActionTexts texts[] = {
      {"Form_Zxcqyz", "执行长期医嘱", "执行", "是否执行", "没有选择需要执行的长期医嘱", "长期医嘱执行成功", "成功执行",
       "长期医嘱执行失败"},
      {"Form_Zxlsyz", "执行临医嘱", "执行", "是否执行", "没有选择需要执行的临时医嘱", "临时医嘱执行成功", "成功执行",
       "临时医嘱执行失败"},
      {"Form_Tzcqyz", "停止长期医嘱--医生", "医生停止", "是否停止", "没有选择需要停止的长期医嘱", "医嘱停止成功",
       "成功停止", "医嘱停止失败"},
      {"Form_HsTzcqyz", "停止长期医嘱--护士", "护士停止", "是否停止", "没有选择需要停止的长期医嘱", "医嘱停止成功",
       "成功停止", "医嘱停止失败"}};
  return texts[static_cast<int>(action)];
}

// The list's columns after the tick: title and the line's value.
struct ListColumn {
  // The value is a plain function pointer, so the lambdas assigned to it cannot capture anything.
  const char* title;
  QString (*value)(const OrderLine&);
};

// Uses Qt's default of six significant digits without trailing zeros: 2.0 shows as "2" and 0.25 as
// "0.25".
QString Number(double value) { return QString::number(value); }

const std::vector<ListColumn>& ColumnsOf(OrderActionForm::Action action) {
  static const std::vector<ListColumn> common = {
      {"组号", [](const OrderLine& l) { return QString::number(l.zyzh); }},
      {"医嘱类型", [](const OrderLine& l) { return l.yzlx; }},
      {"医嘱内容", [](const OrderLine& l) { return l.yzlr; }},
      {"执行频率", [](const OrderLine& l) { return l.zxpl; }},
      {"一次剂量", [](const OrderLine& l) { return Number(l.ycjl); }},
      {"剂量单位", [](const OrderLine& l) { return l.jldw; }},
      {"用药方式", [](const OrderLine& l) { return l.yyfs; }},
      {"一天用量", [](const OrderLine& l) { return Number(l.ytyl); }},
      {"用量单位", [](const OrderLine& l) { return l.yldw; }},
      {"开嘱医师", [](const OrderLine& l) { return l.kzys; }}};
  // Starts from a copy of `common`, which is declared first and so is already built when this
  // lambda runs.
  static const std::vector<ListColumn> executions = [] {
    auto columns = common;
    columns.push_back({"执行护士", [](const OrderLine& l) { return l.gzhs; }});
    columns.push_back({"最后执行时间", [](const OrderLine& l) { return l.zhzxsj; }});
    return columns;
  }();
  static const std::vector<ListColumn> confirmations = [] {
    auto columns = common;
    columns.push_back({"执行护士", [](const OrderLine& l) { return l.gzhs; }});
    columns.push_back({"停止医师", [](const OrderLine& l) { return l.tzys; }});
    columns.push_back({"医生停止时间", [](const OrderLine& l) { return l.tzsjys; }});
    columns.push_back({"最后执行时间", [](const OrderLine& l) { return l.zhzxsj; }});
    columns.push_back({"停止护士", [](const OrderLine& l) { return l.tzhs; }});
    return columns;
  }();
  switch (action) {
    case OrderActionForm::Action::ExecuteTemporary: return common;
    case OrderActionForm::Action::ConfirmStop: return confirmations;
    // Covers executing long-term orders and the doctor's stop, which show the same columns.
    default: return executions;
  }
}

}  // namespace

OrderActionForm::OrderActionForm(Action action, TForm_DoctorZyyz& workstation, QWidget* parent)
    : QDialog(parent), action_(action), workstation_(workstation) {
  const ActionTexts& texts = TextsOf(action);
  setObjectName(texts.objectName);
  setWindowTitle(texts.caption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  BuildComponents();
  resize(900, 500);
}

// View and model are both children of the dialog and are destroyed after this body. Detaching the
// model first means that the view no longer refers to it, whichever goes first.
OrderActionForm::~OrderActionForm() { DBGridEh1->setModel(nullptr); }

void OrderActionForm::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  auto button = [this](QToolButton*& target, const char* name, const QString& caption, void (OrderActionForm::*handler)()) {
    target = new QToolButton(AdvToolBar1);
    target->setObjectName(name);
    target->setText(caption);
    // Without a focus policy a click leaves the focus where it was, for instance in the stop time
    // field.
    target->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(target);
    // The handler is captured by value, because this parameter is gone by the time the button is
    // clicked.
    connect(target, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  };
  button(tb1, "tb1", QString::fromUtf8(TextsOf(action_).button), &OrderActionForm::tb1Click);
  button(tb2, "tb2", "退出", &OrderActionForm::tb2Click);
  button(tb3, "tb3", "显示", &OrderActionForm::tb3Click);
  button(tb4, "tb4", "全选", &OrderActionForm::tb4Click);
  button(tb5, "tb5", "全清", &OrderActionForm::tb5Click);
  layout->addWidget(AdvToolBar1);
  // Exactly one of MaskEdit1 and Edit1 is created. FormShow and Write choose between them by the
  // same action, so a change to this condition must be made there too.
  if (action_ == Action::DoctorStop) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("停止时间", this));
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    MaskEdit1->setInputMask("0000-00-00 00:00; ");  // digits only, none required
    row->addWidget(MaskEdit1);
    row->addStretch();
    layout->addLayout(row);
  } else {
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->hide();
  }
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  model_ = new QStandardItemModel(this);
  // List refills this same model each time, so the view is connected to it just once.
  DBGridEh1->setModel(model_);
  layout->addWidget(DBGridEh1, 1);
}

// Takes all its input as arguments and reads no widget, so the candidates can be found without a
// filled dialog.
std::vector<OrderLine> OrderActionForm::Candidates(Action action, platform::Connection& connection,
                                                   const QString& patId) {
  OrderStore store(connection);
  switch (action) {
    case Action::ExecuteLongTerm: return store.LinesToExecute(OrderKind::LongTerm, patId);
    case Action::ExecuteTemporary: return store.LinesToExecute(OrderKind::Temporary, patId);
    case Action::DoctorStop: return store.LinesToStop(patId);
    case Action::ConfirmStop: return store.StopsToConfirm(patId);
  }
  return {};
}

void OrderActionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for example when a minimized window is
  // restored. Skipping it keeps the user's ticks and typed stop time.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

void OrderActionForm::FormShow() {
  if (action_ == Action::DoctorStop) {
    // The doctor's proposed stop time comes from the database clock, so it does not depend on how
    // the workstation's clock is set.
    platform::Connection& connection = workstation_.Connection();
    const QString now = connection.Scalar("SELECT " + connection.SqlDialect().CurrentDateTimeText()).toString();
    // The first 16 characters reach to the minutes, the form that the mask shows and tb1Click
    // parses.
    MaskEdit1->setText(now.left(16));
  } else {
    // Taken once when the dialog is shown, so all lines written from it carry the same time,
    // however long it stays open.
    Edit1->setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
  }
  List(false);
}

// Reads the candidates anew and rebuilds the grid, which discards the earlier ticks. Lines and
// rows are filled in the same order, so grid row n belongs to lines_[n]; tb1Click depends on that.
void OrderActionForm::List(bool tickAll) {
  lines_ = Candidates(action_, workstation_.Connection(), workstation_.Edit1->text());
  const std::vector<ListColumn>& columns = ColumnsOf(action_);
  // This removes the header labels together with the rows, so the titles are set again below.
  model_->clear();
  // The tick column comes first, so entry i of ColumnsOf appears in grid column i + 1.
  QStringList titles = {QString::fromUtf8(TextsOf(action_).tickTitle)};
  for (const ListColumn& column : columns) titles << QString::fromUtf8(column.title);
  model_->setHorizontalHeaderLabels(titles);
  for (const OrderLine& line : lines_) {
    QList<QStandardItem*> cells;
    auto* tick = new QStandardItem;
    tick->setCheckable(true);
    tick->setEditable(false);
    tick->setCheckState(tickAll ? Qt::Checked : Qt::Unchecked);
    cells << tick;
    for (const ListColumn& column : columns) {
      auto* cell = new QStandardItem(column.value(line));
      cell->setEditable(false);
      cells << cell;
    }
    // The model takes ownership of the items and deletes them at the next clear.
    model_->appendRow(cells);
  }
}

bool OrderActionForm::Ticked(int row) const {
  const QStandardItem* tick = model_->item(row, 0);
  // A row without an item counts as not ticked.
  return tick && tick->checkState() == Qt::Checked;
}

void OrderActionForm::SetTicked(int row, bool ticked) {
  if (QStandardItem* tick = model_->item(row, 0)) tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Writes one line through the store and returns the store's row count. tb1Click adds these counts
// up and takes 0 to mean that the line is no longer in the state the list showed. The doctor's
// stop passes the doctor's name and the edited time; the other three pass the nurse's name and the
// hidden field's time.
int OrderActionForm::Write(OrderStore& store, const OrderLine& line) {
  const QString patId = workstation_.Edit1->text();
  const QString doctor = workstation_.ComboBox19->currentText();
  const QString nurse = workstation_.ComboBox20->currentText();
  switch (action_) {
    case Action::ExecuteLongTerm:
      return store.Execute(OrderKind::LongTerm, patId, line.zyzh, line.fyzh, nurse, Edit1->text());
    case Action::ExecuteTemporary:
      return store.Execute(OrderKind::Temporary, patId, line.zyzh, line.fyzh, nurse, Edit1->text());
    case Action::DoctorStop: return store.DoctorStop(patId, line.zyzh, line.fyzh, doctor, MaskEdit1->text());
    case Action::ConfirmStop: return store.ConfirmStop(patId, line.zyzh, line.fyzh, nurse, Edit1->text());
  }
  return 0;
}

// Explains why Write returned 0 by reading the line again as it is now. Shared numbers are checked
// first, because with two lines under one pair of numbers the line read back might be the other
// one. After that come a deleted line and the line's present state, with the person and time
// belonging to it.
QString OrderActionForm::DoneElsewhere(OrderStore& store, const OrderLine& line) const {
  // Only executing temporary orders works on that kind; the other three actions concern long-term
  // orders.
  const OrderKind kind = action_ == Action::ExecuteTemporary ? OrderKind::Temporary : OrderKind::LongTerm;
  const QString patId = workstation_.Edit1->text();
  const QString which = QString("第%1组第%2条 %3").arg(line.zyzh).arg(line.fyzh).arg(line.yzlr.trimmed());
  // An old database may hold these numbers on another line too: neither row is written for this line.
  if (store.SharesNumbers(kind, patId, line.zyzh, line.fyzh)) return which + "：组号与其他医嘱重复，请系统管理员处理";
  const std::optional<OrderLine> now = store.Line(kind, patId, line.zyzh, line.fyzh);
  if (!now) return which + "：已被删除";
  switch (StateOf(*now)) {
    case OrderState::StopConfirmed:
      return which + "：已由 " + now->tzhs.trimmed() + " 于 " + now->tzsjhs.trimmed() + " 确认停止";
    case OrderState::DoctorStopped:
      return which + "：已由 " + now->tzys.trimmed() + " 于 " + now->tzsjys.trimmed() + " 停止";
    case OrderState::Executed:
      // Temporary orders give their execution time in zxsj, long-term orders the last one in
      // zhzxsj.
      return which + "：已由 " + now->gzhs.trimmed() + " 于 " +
             (kind == OrderKind::Temporary ? now->zxsj : now->zhzxsj).trimmed() + " 执行";
    // No person or time is named for this state, so the general message below is used.
    case OrderState::Entered:
      break;
  }
  return which + "：已被其他用户更改";
}

// Checks the stop time, writes the ticked lines, then reports. A database error shows the failure
// text and keeps the dialog open. If nothing was written, the dialog also stays open, with the
// reason shown. As soon as one row was written, the success message follows, the dialog closes and
// the workstation is told.
void OrderActionForm::tb1Click() {
  const ActionTexts& texts = TextsOf(action_);
  // The doctor's stop time is stored as shown: it must be a whole date and time.
  if (action_ == Action::DoctorStop &&
      !QDateTime::fromString(MaskEdit1->text(), "yyyy-MM-dd hh:mm").isValid()) {
    ShowHint("请输入正确的停止时间", this);
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    return;
  }
  platform::Connection& connection = workstation_.Connection();
  OrderStore store(connection);
  int count = 0;
  QStringList doneElsewhere;
  size_t reached = 0;  // the ticked lines before this row were written
  try {
    // The whole step is one transaction: one commit however many lines it writes.
    std::optional<platform::Transaction> step;
    if (!connection.InTransaction()) step.emplace(connection);
    for (size_t row = 0; row < lines_.size(); ++row) {
      // Set before the write, so that after an exception it holds the failing row. If row 2 fails,
      // `reached` is 2 and the handler writes the ticked ones among rows 0 and 1 again.
      reached = row;
      if (!Ticked(static_cast<int>(row))) continue;
      const int written = Write(store, lines_[row]);
      // Asked while the step is still open, so the answer reflects what this transaction sees.
      if (written == 0) doneElsewhere << DoneElsewhere(store, lines_[row]);
      count += written;
    }
    // From here on only the commit can fail; the handler then tries all ticked lines again.
    reached = lines_.size();
    if (step) step->Commit();
  } catch (const platform::DbError&) {
    // The lines before the failing one stay written: they are written again, by themselves, in one transaction.
    try {
      std::optional<platform::Transaction> again;
      // `step` belongs to the try block above and was destroyed uncommitted before this handler
      // began, so InTransaction now tells whether the caller has a transaction of its own.
      if (!connection.InTransaction()) again.emplace(connection);
      for (size_t row = 0; row < reached && row < lines_.size(); ++row)
        if (Ticked(static_cast<int>(row))) Write(store, lines_[row]);
      if (again) again->Commit();
    } catch (const platform::DbError&) {
    }
    // Shown whether or not the second pass succeeded, because the failing line was not written in
    // either case.
    ShowHint(QString::fromUtf8(texts.failure), this);
    return;
  }
  if (!doneElsewhere.isEmpty()) {
    // Lines another workstation dealt with since the list was read keep what it wrote; the list is read again.
    platform::ShowMessage("以下医嘱在您读取后已被其他用户处理，未再写入：\r" + doneElsewhere.join("\r"),
                          platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
    // Nothing was written, so the list is read again and the dialog stays open. With at least one
    // row written, the code goes on to the success message instead.
    if (count == 0) {
      List(false);
      return;
    }
  }
  // Ticked lines that wrote nothing were dealt with above, so a zero here means that no line was
  // ticked.
  if (count == 0) {
    ShowHint(QString::fromUtf8(texts.noTick), this);
    return;
  }
  // The number is the sum of the store's row counts: three rows executed end the message with
  // "成功执行3行".
  ShowHint(QString::fromUtf8(texts.success) + "\r" + QString::fromUtf8(texts.counted) + QString::number(count) + "行",
           this);
  close();
  // Passes on the kind of order that was changed; both stop actions count as long-term.
  workstation_.RefreshAfterExecution(action_ == Action::ExecuteTemporary ? OrderKind::Temporary
                                                                         : OrderKind::LongTerm);
}

// The four dialog classes differ only in the action they pass on; all behaviour follows from it in
// OrderActionForm.
TForm_Zxcqyz::TForm_Zxcqyz(TForm_DoctorZyyz& workstation, QWidget* parent)
    : OrderActionForm(Action::ExecuteLongTerm, workstation, parent) {}
TForm_Zxlsyz::TForm_Zxlsyz(TForm_DoctorZyyz& workstation, QWidget* parent)
    : OrderActionForm(Action::ExecuteTemporary, workstation, parent) {}
TForm_Tzcqyz::TForm_Tzcqyz(TForm_DoctorZyyz& workstation, QWidget* parent)
    : OrderActionForm(Action::DoctorStop, workstation, parent) {}
TForm_HsTzcqyz::TForm_HsTzcqyz(TForm_DoctorZyyz& workstation, QWidget* parent)
    : OrderActionForm(Action::ConfirmStop, workstation, parent) {}

}  // namespace velmora
