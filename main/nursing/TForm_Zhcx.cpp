/*
 * Builds a query from conditions the user collects, lists the result in a grid and, for archived
 * records, opens the clicked record in an embedded read-only editor. OpenCombinedQuery stores the
 * source in the global QuerySource, and FormShow turns it into source_, which decides which
 * fields, panes and buttons appear. ToolButton1Click copies the collected conditions into
 * queried_; RunQuery, its further pages and the full printout all work from that copy. Sources
 * listed by page continue from the last row shown together with lastAdmission_, so these must stay
 * in step with the rows in ADOQuery1.
 */
#include "main/nursing/TForm_Zhcx.h"

#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main/nursing/EditorCommands.h"
#include "main/nursing/GridPrint.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_Zhcx* Form_Zhcx = nullptr;

namespace {

// FormShow checks this key to enable the button and ToolButton12Click opens the form by it, so
// both must use the same name.
constexpr const char* kOrderSheetQueryForm = "TForm_CYYZCX";
constexpr const char* kGridFooter = "第 &[page] 页  共 &[pages] 页          &[date]";
constexpr int kWideLeftPane = 1200;

}  // namespace

TForm_Zhcx::TForm_Zhcx(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), ADOQuery1(connection) {
  setObjectName("Form_Zhcx");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  BuildToolBar();
  column->addWidget(ToolBar1);

  RzSplitter1 = new QSplitter(Qt::Horizontal, this);
  RzSplitter1->setObjectName("RzSplitter1");
  RzSplitter1->setFocusPolicy(Qt::StrongFocus);
  // QSplitter takes its child widgets as panes in the order they are created, so this pane has to
  // exist before BuildEditorPanel creates Panel2 for the right-hand side.
  auto* left = new QWidget(RzSplitter1);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(2, 2, 2, 2);
  BuildConditionPanel();
  // BuildConditionPanel creates Panel1 as a child of the dialog; adding it to this layout moves it
  // into the left pane.
  leftColumn->addWidget(Panel1);
  DBGridEh1 = new QTableView(left);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  leftColumn->addWidget(DBGridEh1, 1);
  RowCountLabel = new QLabel(left);
  RowCountLabel->setObjectName("RowCountLabel");
  leftColumn->addWidget(RowCountLabel);
  // The model reads ADOQuery1 directly, so after each change of the query's rows the code has to
  // call Reload on it.
  model_ = std::make_unique<platform::RecordSetModel>(ADOQuery1);
  model_->SetAllReadOnly(true);
  DBGridEh1->setModel(model_.get());
  connect(DBGridEh1, &QTableView::clicked, this, [this](const QModelIndex& index) { DBGridEh1CellClick(index.row()); });
  BuildEditorPanel();
  column->addWidget(RzSplitter1, 1);

  // This gives the window its size for when it is no longer maximized. The resize comes first
  // because the move centres the window by its new rectangle.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    resize(screen->availableGeometry().size());
    move(screen->availableGeometry().center() - rect().center());
  }
  setWindowState(Qt::WindowMaximized);
  Form_Zhcx = this;
}

TForm_Zhcx::~TForm_Zhcx() {
  // The pointer is cleared only while it names this form, so a form opened later keeps its
  // registration.
  if (Form_Zhcx == this) Form_Zhcx = nullptr;
  delete DBGridEh1;  // the grid goes before its model
  DBGridEh1 = nullptr;
}

// Creates the buttons in the order they appear on the bar. Which of them are visible or enabled is
// settled later, by FormShow and after each query.
void TForm_Zhcx::BuildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto button = [this](QToolButton*& member, const char* name, const char* caption, void (TForm_Zhcx::*handler)()) {
    member = new QToolButton(this);
    member->setObjectName(name);
    member->setText(QString::fromUtf8(caption));
    connect(member, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    ToolBar1->addWidget(member);
  };
  button(ToolButton3, "ToolButton3", "添加", &TForm_Zhcx::ToolButton3Click);
  button(ToolButton4, "ToolButton4", "删除", &TForm_Zhcx::ToolButton4Click);
  button(ToolButton1, "ToolButton1", "查询", &TForm_Zhcx::ToolButton1Click);
  button(MoreButton, "MoreButton", "更多…", &TForm_Zhcx::MoreButtonClick);
  MoreButton->setToolTip(QString("显示后面的 %1 条").arg(kQueryPageRows));
  button(ToolButton9, "ToolButton9", "打印", &TForm_Zhcx::ToolButton9Click);
  button(ToolButton11, "ToolButton11", "打印", &TForm_Zhcx::ToolButton11Click);
  button(ToolButton10, "ToolButton10", "打印设置", &TForm_Zhcx::ToolButton10Click);
  button(ToolButton12, "ToolButton12", "医嘱打印", &TForm_Zhcx::ToolButton12Click);
  button(ToolButton2, "ToolButton2", "退出", &TForm_Zhcx::ToolButton2Click);
}

void TForm_Zhcx::BuildConditionPanel() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* form = new QFormLayout(Panel1);
  form->setContentsMargins(0, 0, 0, 0);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems(ConditionOperators());
  ComboBox3 = new QComboBox(Panel1);
  ComboBox3->setObjectName("ComboBox3");
  ComboBox3->addItems(ConditionJoiners());
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName("Edit1");
  // Enter in the value field takes the same path as the 添加 button, by way of Edit1KeyPress.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyPress(QChar('\r')); });
  form->addRow("字段", ComboBox1);
  form->addRow("关系", ComboBox2);
  form->addRow("值", Edit1);
  form->addRow("连接", ComboBox3);
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setMaximumHeight(120);
  form->addRow(ListBox1);
  CheckListBox1 = new QListWidget(Panel1);
  CheckListBox1->setObjectName("CheckListBox1");
  CheckListBox1->setMaximumHeight(120);
  for (const QString& field : OutputFields()) {
    auto* item = new QListWidgetItem(field, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Setting a state is what makes the item draw a check box; the flag alone only lets the user
    // change it.
    item->setCheckState(Qt::Unchecked);
  }
  form->addRow(CheckListBox1);
  // Both radio buttons have Panel1 as parent, which makes them exclude each other. The choice is
  // read when a record is clicked, so changing it does not alter a record already open.
  RadioButton1 = new QRadioButton("清洁模式", Panel1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("原始模式", Panel1);
  RadioButton2->setObjectName("RadioButton2");
  auto* modes = new QHBoxLayout;
  modes->addWidget(RadioButton1);
  modes->addWidget(RadioButton2);
  form->addRow(modes);
}

void TForm_Zhcx::BuildEditorPanel() {
  Panel2 = new QWidget(RzSplitter1);
  Panel2->setObjectName("Panel2");
  auto* layout = new QVBoxLayout(Panel2);
  layout->setContentsMargins(0, 0, 0, 0);
  MyMemoHost = new QWidget(Panel2);
  MyMemoHost->setObjectName("MyMemo");
  // The host gets its layout before the editor is created inside it.
  new QVBoxLayout(MyMemoHost);
  MyMemoHost->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MyMemoHost);
  MyMemoHost->hide();
  editor_ = std::make_unique<DocumentEditor>(MyMemoHost);
  editor_->OnEvent("EventBeforeShowContextMenu", [this] { MyMemoEventBeforeShowContextMenu(); });
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  connect(PopupMenu1->addAction("复制"), &QAction::triggered, this, [this] { N1Click(); });
  connect(PopupMenu1->addAction("粘贴"), &QAction::triggered, this, [this] { N2Click(); });
}

// The fields come in the order of the list, not in the order in which they were checked.
QStringList TForm_Zhcx::CheckedOutputFields() const {
  QStringList fields;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->item(i)->checkState() == Qt::Checked) fields << CheckListBox1->item(i)->text();
  return fields;
}

// isHidden reports only whether the host itself was hidden. isVisible would also be false while
// the dialog has not been shown yet.
bool TForm_Zhcx::EditorShown() const { return !MyMemoHost->isHidden(); }

void TForm_Zhcx::ShowEditor(bool shown) { MyMemoHost->setVisible(shown); }

void TForm_Zhcx::ShowButton(QToolButton* button, bool shown) {
  // A tool bar shows and hides its widgets through their actions: a widget hidden by itself alone is shown again
  // when the tool bar lays out. The widget follows at once, also in a form not laid out yet.
  for (QAction* action : ToolBar1->actions())
    if (ToolBar1->widgetForAction(action) == button) action->setVisible(shown);
  button->setVisible(shown);
}

void TForm_Zhcx::FormShow() {
  // 1. The editor: no context menu, no work-form menu, no rulers, read-only; hidden until a record is loaded.
  editor_->SetContextMenuType(0);
  editor_->SetShowWorkFormMenu(false);
  editor_->ShowVerRuler(false);
  editor_->ShowHorRuler(false);
  editor::SetFileProtectType(*editor_, 1);
  ShowEditor(false);
  // 2. The source, the first field, an empty value, both 打印 buttons.
  source_ = QuerySourceFromText(QuerySource);
  // Text that names no known source leaves source_ empty, and the form then behaves as for
  // InHospital. The other methods use the same fallback.
  const QuerySourceKind source = source_.value_or(QuerySourceKind::InHospital);
  ComboBox1->clear();
  ComboBox1->addItems(ConditionFields(source));
  ComboBox1->setCurrentIndex(0);
  Edit1->clear();
  ShowButton(ToolButton9, true);
  ShowButton(ToolButton11, true);
  // The button and the row count stay hidden until a query has run; ShowRowCount then shows them
  // for sources listed by page.
  ShowButton(MoreButton, false);
  RowCountLabel->hide();
  // 3. By source.
  const bool archived = source == QuerySourceKind::ArchivedRecords;
  // Only archived records are opened in the editor, so the editor pane, the choice of mode and the
  // editor's own 打印 button appear for that source alone.
  Panel2->setVisible(archived);
  RadioButton1->setVisible(archived);
  RadioButton2->setVisible(archived);
  ShowButton(ToolButton9, archived);
  CheckListBox1->setVisible(source == QuerySourceKind::InHospital);
  ShowButton(ToolButton10, source != QuerySourceKind::InHospital);
  // The left pane asks for 1200 and the right one gets the rest: a width of 1920 gives 1200 and
  // 720, while a width of 1000 gives 1200 and 0, never a negative size.
  if (!archived) RzSplitter1->setSizes({kWideLeftPane, std::max(0, width() - kWideLeftPane)});
  // The commands of the editor need the editor; the order-sheet query needs its form.
  ToolButton9->setEnabled(editor_->Connected());
  ToolButton10->setEnabled(editor_->Connected());
  ToolButton12->setEnabled(HasFormOpener(kOrderSheetQueryForm));
}

void TForm_Zhcx::ToolButton3Click() {
  const QString value = Edit1->text().trimmed();
  if (value.isEmpty()) {
    ShowHint("请在值中输入内容后再按“添加”键!", this);
    return;
  }
  QueryCondition condition{ComboBox1->currentText(), ComboBox2->currentText(), value, QString()};
  // The first condition has nothing before it to be joined to, so its joiner stays empty.
  if (!conditions_.empty()) condition.joiner = ComboBox3->currentText();
  ListBox1->addItem(ConditionLineText(condition, conditions_.empty()));
  // ListBox1 and conditions_ run in parallel: row i of the list is the text of conditions_[i].
  // Whatever adds or removes in one must do the same in the other.
  conditions_.push_back(condition);
  Edit1->clear();
  ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TForm_Zhcx::ToolButton4Click() {
  const int row = ListBox1->currentRow();
  // currentRow is -1 when nothing is selected, for example when the list is empty.
  if (row < 0 || row >= static_cast<int>(conditions_.size())) return;
  // takeItem only detaches the item and leaves its ownership to the caller, hence the delete. The
  // condition at the same row goes with it.
  delete ListBox1->takeItem(row);
  conditions_.erase(conditions_.begin() + row);
  ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TForm_Zhcx::Edit1KeyPress(QChar key) {
  if (key == QChar('\r')) ToolButton3Click();
}

void TForm_Zhcx::ToolButton1Click() {
  if (conditions_.empty()) {
    ShowHint("请添加查询条件!", this);
    return;
  }
  const QuerySourceKind source = source_.value_or(QuerySourceKind::InHospital);
  // The conditions are copied so that later edits to the list do not change what “更多…” and the
  // printout ask for; those have to match the rows on screen.
  queried_ = conditions_;
  // The checked output fields count only for InHospital, the one source for which the list is
  // shown.
  queriedOutputs_ = source == QuerySourceKind::InHospital ? CheckedOutputFields() : QStringList();
  RunQuery(false);
  const bool archived = source == QuerySourceKind::ArchivedRecords;
  // Once a query has run, just one of the two 打印 buttons remains: the editor's for archived
  // records, the grid's for the other sources.
  ShowButton(ToolButton9, archived);
  ShowButton(ToolButton11, !archived);
}

void TForm_Zhcx::MoreButtonClick() {
  // A disabled button sends no click, but the method can also be called directly, so it checks for
  // itself that there is a query to continue and that rows follow.
  if (queried_.empty() || !MoreButton->isEnabled()) return;
  RunQuery(true);
}

namespace {

// The page key of a fetched row: its 序号, for archived records after its admission's 序号.
std::pair<qlonglong, qlonglong> PageKeyAt(const platform::RecordSet& rows, int row, const QString& hiddenKeyField) {
  // Without a hidden key field the group is 0 for each row, so the comparison of two keys rests on
  // 序号 alone.
  const qlonglong group = hiddenKeyField.isEmpty() ? 0 : rows.ValueAt(row, hiddenKeyField).toLongLong();
  return {group, rows.ValueAt(row, "序号").toLongLong()};
}

// How many of the fetched rows make the page: `pageRows`, or fewer when the row after the page has the key of the
// page's last rows. The next page continues below the last key shown, so the rows of one key (archived records
// an earlier system numbered alike) stay on one page.
int RowsOfPage(const platform::RecordSet& fetched, int pageRows, const QString& hiddenKeyField) {
  if (fetched.RecordCount() <= pageRows) return fetched.RecordCount();
  // The row just past the page decides the cut. With pageRows 3 and the keys 9, 8, 7, 7 the next
  // key is 7; row 2 has it too and is dropped, row 1 has 8, so the page is 2 rows long and both
  // rows with 7 open the next page.
  const auto next = PageKeyAt(fetched, pageRows, hiddenKeyField);
  int rows = pageRows;
  while (rows > 0 && PageKeyAt(fetched, rows - 1, hiddenKeyField) == next) --rows;
  return rows > 0 ? rows : pageRows;  // a whole page of one key: shown as it came
}

// The values of the first `count` rows, without the field `leftOut` (when given).
std::vector<std::vector<QVariant>> RowValues(const platform::RecordSet& rows, int count, int leftOut = -1) {
  // The count is capped at the rows present, so a caller may ask for more than there are. The
  // default leftOut of -1 matches no field and keeps them all.
  std::vector<std::vector<QVariant>> values(std::min(count, rows.RecordCount()));
  for (size_t row = 0; row < values.size(); ++row)
    for (int field = 0; field < rows.FieldCount(); ++field)
      if (field != leftOut) values[row].push_back(rows.ValueAt(int(row), field));
  return values;
}

}  // namespace

// Runs the query kept in queried_, either afresh or, with `more`, for the next page, which is
// appended to the rows shown. It needs queried_ and queriedOutputs_ to be set beforehand.
void TForm_Zhcx::RunQuery(bool more) {
  const QuerySourceKind source = source_.value_or(QuerySourceKind::InHospital);
  // A further page continues below the last row shown, newest first.
  const platform::RecordSet& shown = ADOQuery1.Rows();
  const QStringList shownFields = shown.FieldNames();
  // The rows shown are copied out first, because opening the query again replaces them in the same
  // record set.
  std::vector<std::vector<QVariant>> rows = more ? RowValues(shown, shown.RecordCount()) : decltype(rows){};
  std::optional<PageStart> after;
  // The admission key is not among the fields in the grid, so it comes from lastAdmission_, saved
  // when the previous page was read. The first page has no start and begins at the newest row.
  if (more && !shown.IsEmpty())
    after = PageStart{shown.ValueAt(shown.RecordCount() - 1, "序号").toLongLong(), lastAdmission_};
  bool moreFollow = false;
  RunHandler(
      [&] {
        const CombinedStatement statement =
            BuildCombinedQuery(ADOQuery1.GetConnection().Kind(), source, queried_, queriedOutputs_, after);
        ADOQuery1.SetSql(statement.sql);
        for (const auto& [name, value] : statement.bindings) ADOQuery1.Bind(name, value);
        try {
          ADOQuery1.Open();
        } catch (...) {
          // The first page leaves the grid empty; a further page keeps the rows shown.
          if (more) ADOQuery1.Rows().Reset(shownFields, std::move(rows));
          model_->Reload();
          throw;
        }
        // Without a page size the rows stay just as the query returned them. Otherwise the page is
        // cut, the hidden key removed and the earlier pages put in front.
        if (statement.pageRows > 0) {
          platform::RecordSet& fetched = ADOQuery1.Rows();
          // The statement can return rows beyond the page, and a surplus shows that more follow.
          // With a page of 3, 4 fetched rows set this to true; rows that RowsOfPage cuts off come
          // with the next page.
          moreFollow = fetched.RecordCount() > statement.pageRows;
          const int pageRows = RowsOfPage(fetched, statement.pageRows, statement.hiddenKeyField);
          // The hidden key is kept for the next page and left out of the rows shown.
          QStringList fields = fetched.FieldNames();
          const int hidden = statement.hiddenKeyField.isEmpty() ? -1 : int(fields.indexOf(statement.hiddenKeyField));
          // The key is taken from the last row kept, not the last one fetched, since the next page
          // continues below it. It has to be read before Reset drops the column.
          if (hidden >= 0 && pageRows > 0) lastAdmission_ = fetched.ValueAt(pageRows - 1, hidden).toLongLong();
          if (hidden >= 0) fields.removeAt(hidden);
          for (auto& values : RowValues(fetched, pageRows, hidden)) rows.push_back(std::move(values));
          // With the hidden field removed, the field list again fits the earlier pages, and the
          // record set now holds all the rows shown so far.
          fetched.Reset(fields, std::move(rows));
        }
        model_->Reload();
        DBGridEh1->resizeColumnsToContents();
      },
      this);
  ShowRowCount(moreFollow);
}

// Updates the button and the label from the rows now in ADOQuery1. Because further pages are
// appended there, the count covers all pages shown and not just the latest.
void TForm_Zhcx::ShowRowCount(bool moreFollow) {
  const bool paged = ListedByPage(source_.value_or(QuerySourceKind::InHospital));
  ShowButton(MoreButton, paged);
  MoreButton->setEnabled(paged && moreFollow);
  RowCountLabel->setVisible(paged);
  const int count = ADOQuery1.Rows().RecordCount();
  RowCountLabel->setText(moreFollow ? QString("已显示最近的 %1 条，按“更多…”显示后面的 %2 条").arg(count).arg(kQueryPageRows)
                                    : QString("共 %1 条").arg(count));
}

void TForm_Zhcx::DBGridEh1CellClick(int row) {
  // An empty source_ does not equal ArchivedRecords either, so clicks then do nothing.
  if (source_ != QuerySourceKind::ArchivedRecords) return;
  const platform::RecordSet& rows = ADOQuery1.Rows();
  if (rows.IsEmpty() || row < 0 || row >= rows.RecordCount()) return;
  const QString patId = rows.TextAt(row, "住院号").trimmed();
  const QString number = rows.TextAt(row, "序号").trimmed();
  QString medNote;
  try {
    bool isNumber = false;
    const qlonglong patNo = number.toLongLong(&isNumber);
    // The record is read through a query of its own, so the rows in ADOQuery1 and with them the
    // grid and the place to continue from stay untouched.
    platform::Query record(ADOQuery1.GetConnection());
    record.SetSql("SELECT MedNote FROM KV_MedNoteOut WHERE PatId = :id AND PatNo = :no");
    record.Bind(":id", patId);
    // toLongLong returns 0 for text that is not a number, so in that case an empty value is bound
    // rather than a search for record 0.
    record.Bind(":no", isNumber ? QVariant(patNo) : QVariant());
    record.Open();
    if (!record.Eof()) medNote = record.Text("MedNote");
  } catch (const std::exception& error) {
    platform::ShowMessage(QString::fromUtf8(error.what()), QString(), platform::MB_OK, this);
    return;
  }
  // The text 无内容 marks a record without a document; the editor is hidden so that the record
  // clicked before does not stay on screen.
  if (medNote.trimmed() == "无内容") {
    ShowEditor(false);
  } else {
    const bool clean = RadioButton1->isChecked();
    try {
      ShowEditor(true);
      editor_->SetMimeFileString(medNote);
      // The control accepts nothing in a read-only document, and a record saved read-only opens so: the copy is
      // opened for the acceptance, then protected.
      if (clean) {
        editor::SetFileProtectType(*editor_, 0);
        editor::AcceptAllEmend(*editor_);
      }
      // Both modes end here, so the document is protected whether or not its changes were
      // accepted.
      editor::SetFileProtectType(*editor_, 1);
    } catch (const std::exception&) {
      // The code in the message tells which mode failed: CX001 for 清洁模式, CX002 for 原始模式.
      platform::ShowMessage(clean ? "错误代码：CX001！" : "错误代码：CX002！", platform::kHintTitle,
                            platform::MB_OK, this);
    }
  }
  // The focus goes to the splitter, so it stays neither in the grid nor in the editor.
  RzSplitter1->setFocus();
}

void TForm_Zhcx::ToolButton9Click() { editor::OnPrint(*editor_); }

GridContents TForm_Zhcx::PrintedGrid() {
  const QuerySourceKind source = source_.value_or(QuerySourceKind::InHospital);
  // When the source is not listed by page, or no further rows follow, the grid already holds the
  // whole result and is printed without another query.
  if (!ListedByPage(source) || !MoreButton->isEnabled()) return GridContentsOf(*DBGridEh1->model());
  // The rows below the pages shown are read for the print; the grid keeps its pages.
  platform::Query whole(ADOQuery1.GetConnection());
  // The statement is built from the copied conditions and with no start, so the printout covers
  // the rows already on screen as well as those below them.
  const CombinedStatement statement =
      BuildCombinedQuery(whole.GetConnection().Kind(), source, queried_, queriedOutputs_, std::nullopt, true);
  whole.SetSql(statement.sql);
  for (const auto& [name, value] : statement.bindings) whole.Bind(name, value);
  whole.Open();
  platform::RecordSet& rows = whole.Rows();
  const int hidden = statement.hiddenKeyField.isEmpty() ? -1 : rows.FieldIndex(statement.hiddenKeyField);
  // The hidden key is removed here as in RunQuery, so the printout has the same columns as the
  // grid.
  if (hidden >= 0) {
    QStringList fields = rows.FieldNames();
    fields.removeAt(hidden);
    rows.Reset(fields, RowValues(rows, rows.RecordCount(), hidden));
  }
  platform::RecordSetModel model(whole);
  return GridContentsOf(model);
}

void TForm_Zhcx::ToolButton11Click() {
  GridContents grid;
  // Reading the whole result can fail, and then no preview opens; otherwise it would show an empty
  // grid.
  if (!RunHandler([&] { grid = PrintedGrid(); }, this)) return;
  PreviewGrid(this, grid, QString(), QString::fromUtf8(kGridFooter));
}

void TForm_Zhcx::ToolButton10Click() { editor::OnPrintSetup(*editor_); }

void TForm_Zhcx::ToolButton12Click() { OpenRegisteredForm(kOrderSheetQueryForm, QString(), this); }

void TForm_Zhcx::ToolButton2Click() { close(); }

void TForm_Zhcx::N1Click() { editor_->OnEditCopy(); }

void TForm_Zhcx::N2Click() { editor_->OnEditPaste(); }

// Runs just before the editor would show its own menu: that one is switched off again and
// PopupMenu1 appears at the mouse pointer instead. popup returns at once, so the editor's event is
// not held up while the menu is open.
void TForm_Zhcx::MyMemoEventBeforeShowContextMenu() {
  editor_->SetContextMenuType(0);
  PopupMenu1->popup(QCursor::pos());
}

void OpenCombinedQuery(platform::Connection& connection, const QString& source, QWidget* parent) {
  TForm_Zhcx form(connection, parent);
  form.setWindowTitle("综合查询");
  // This must come before FormShow, which reads the source from this global; the constructor does
  // not use it.
  QuerySource = source;
  form.FormShow();
  ShowModal(form);
}

}  // namespace velmora
