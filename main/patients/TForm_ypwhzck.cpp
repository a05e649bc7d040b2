/*
 * Runs a maintenance window in which a tree click loads one dictionary table into ADOQuery1, and a
 * record-set model feeds it through a sort and filter proxy to the grid. Edits wait as pending
 * changes in the record set until Post writes them, which happens when the cursor leaves a row or
 * a toolbar handler calls for it. Grid positions are proxy rows and record-set positions are
 * source rows, so code crossing between them maps the index first. While posting_ is set, cursor
 * moves made by the code itself neither write nor drop anything.
 */
#include "main/patients/TForm_ypwhzck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/patients/DrugCatalogue.h"
#include "main/patients/GridExport.h"
#include "main/patients/TForm_Ypwh.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridFind.h"
#include "platform/db/DbError.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_ypwhzck* Form_ypwhzck = nullptr;

namespace {

// The function-local static is built on first use and shared by every instance of the form.
TForm_ypwhzck::ExportPathChooser& Chooser() {
  static TForm_ypwhzck::ExportPathChooser chooser;
  return chooser;
}

// An installed chooser replaces the file dialog altogether. Otherwise *type follows the file
// filter selected in the dialog, not the extension typed, and it is set even when the dialog is
// cancelled and the path comes back empty.
QString ChooseExportPath(const QString& folder, const QString& proposedName, QString* type) {
  if (Chooser()) return Chooser()(folder, proposedName, type);
  const QString xls = "Excel 文件 (*.xls)", rtf = "RTF 文件 (*.rtf)";
  QString filter = xls;
  const QString path = QFileDialog::getSaveFileName(nullptr, "导出", QDir(folder).filePath(proposedName),
                                                    xls + ";;" + rtf, &filter);
  *type = filter == rtf ? "rtf" : "xls";
  return path;
}

// Text of spaces alone counts as blank, while a number 0 does not, because its text is "0".
bool IsBlank(const QVariant& value) { return value.isNull() || value.toString().trimmed().isEmpty(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pick lists.

namespace patients {

QWidget* PickListColumns::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // A column without a pick list gets the base delegate's editor. The two methods below tell the
  // cases apart by whether the editor is a combo box.
  if (!lists_.contains(index.column())) return GridCellDelegate::createEditor(parent, option, index);
  auto* editor = new QComboBox(parent);
  editor->setEditable(true);
  editor->addItems(lists_.value(index.column()));
  return editor;
}

void PickListColumns::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* list = qobject_cast<QComboBox*>(editor);
  if (!list) return GridCellDelegate::setEditorData(editor, index);
  list->setEditText(index.data(Qt::EditRole).toString());
  // The text is remembered after it has been put in the box, so that setModelData can tell an
  // edited cell from one that was merely opened.
  RememberShownText(editor, list->currentText());
}

void PickListColumns::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* list = qobject_cast<QComboBox*>(editor);
  if (!list) return GridCellDelegate::setModelData(editor, model, index);
  // Writing an unchanged text back would mark the row as changed and cause a needless database
  // write when the cursor leaves it.
  if (!StillShowsOpenedText(editor, list->currentText())) model->setData(index, list->currentText(), Qt::EditRole);
}

}  // namespace patients

// ---------------------------------------------------------------------------------------------------------------
// The form.

TForm_ypwhzck::TForm_ypwhzck(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), ADOQuery1(connection), connection_(connection), chosenNode_(kNoNode) {
  Form_ypwhzck = this;
  setObjectName("Form_ypwhzck");
  setWindowTitle("药品及收费项目维护");
  BuildComponents();
  FormCreate();
}

TForm_ypwhzck::~TForm_ypwhzck() {
  // Members such as model_ and ADOQuery1 are destroyed before QWidget deletes the child widgets.
  // Taking the model off the grid first keeps the view from reading rows that are already gone.
  DBGridEh1->setModel(nullptr);
  if (Form_ypwhzck == this) Form_ypwhzck = nullptr;
}

TForm_ypwhzck::ExportPathChooser TForm_ypwhzck::SetExportPathChooser(ExportPathChooser chooser) {
  // The previous chooser is handed back so that the caller can reinstall it later; installing an
  // empty one brings the file dialog back.
  ExportPathChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

void TForm_ypwhzck::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  auto button = [this](QToolButton*& target, const char* name, const char* caption, void (TForm_ypwhzck::*handler)()) {
    target = new QToolButton(AdvToolBar1);
    target->setObjectName(name);
    target->setText(QString::fromUtf8(caption));
    // Without a focus policy a click leaves the focus in the grid, so a cell editor can still be
    // open when a handler runs. That is why Post and DropUntouchedNewRow end the cell edit
    // themselves.
    target->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(target);
    connect(target, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  button(AdvToolBarButton1, "AdvToolBarButton1", "增加", &TForm_ypwhzck::AdvToolBarButton1Click);
  button(AdvToolBarButton2, "AdvToolBarButton2", "保存", &TForm_ypwhzck::AdvToolBarButton2Click);
  button(AdvToolBarButton3, "AdvToolBarButton3", "删除", &TForm_ypwhzck::AdvToolBarButton3Click);
  button(AdvToolBarButton4, "AdvToolBarButton4", "取消", &TForm_ypwhzck::AdvToolBarButton4Click);
  button(AdvToolBarButton5, "AdvToolBarButton5", "导出", &TForm_ypwhzck::AdvToolBarButton5Click);
  button(AdvToolBarButton8, "AdvToolBarButton8", "退出", &TForm_ypwhzck::AdvToolBarButton8Click);
  layout->addWidget(AdvToolBar1);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  TreeView1 = new QTreeWidget(splitter);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  // The tree has two levels: group nodes, and under each the tables whose group equals its text.
  // Only the lower level leads to a table.
  for (const QString& top : DictionaryTreeTopNodes()) {
    auto* node = new QTreeWidgetItem(TreeView1, {top});
    for (const DictionaryTable& table : DictionaryTables()) {
      if (table.group == top) new QTreeWidgetItem(node, {table.node});
    }
  }
  TreeView1->expandAll();
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1Click(node); });

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto searchBar = [&](QWidget*& bar, const char* name, QLineEdit*& box, const char* boxName,
                       std::initializer_list<std::pair<QCheckBox**, const char*>> checks) {
    bar = new QWidget(right);
    bar->setObjectName(name);
    auto* row = new QHBoxLayout(bar);
    row->addWidget(new QLabel("查询：", bar));
    box = new QLineEdit(bar);
    box->setObjectName(boxName);
    row->addWidget(box, 1);
    for (const auto& [check, caption] : checks) {
      *check = new QCheckBox(QString::fromUtf8(caption), bar);
      row->addWidget(*check);
    }
    rightLayout->addWidget(bar);
  };
  searchBar(DrugSearchBar, "DrugSearchBar", Edit51, "Edit51",
            {{&DrugNameBox, "药品名称"}, {&DrugPinyinBox, "拼音码"}, {&DrugOwnCodeBox, "自定义码"},
             {&DrugFuzzyBox, "模糊查询"}});
  searchBar(ChargeSearchBar, "ChargeSearchBar", Edit53, "Edit53",
            {{&ChargeCodeBox, "代码"}, {&ChargePinyinBox, "拼音码"}, {&ChargeOwnCodeBox, "自定义码"},
             {&ChargeNameBox, "收费项目"}, {&ChargeFuzzyBox, "模糊查询"}});
  connect(Edit51, &QLineEdit::textChanged, this, [this] { Edit51Change(); });
  connect(Edit53, &QLineEdit::textChanged, this, [this] { Edit53Change(); });

  DBGridEh1 = new QTableView(right);
  DBGridEh1->setObjectName("DBGridEh1");
  proxy_ = new QSortFilterProxyModel(this);
  // With dynamic sorting and filtering off, a row does not jump or vanish while its cells are
  // being edited; the order and the filter are applied when they are set.
  proxy_->setDynamicSortFilter(false);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
  // The grid keeps this proxy for its whole life and LoadTable swaps only the source behind it.
  // Setting another model on the view would create a new selection model and lose the
  // currentRowChanged connection made below.
  DBGridEh1->setModel(proxy_);
  pickLists_ = new PickListColumns(DBGridEh1);
  DBGridEh1->setItemDelegate(pickLists_);
  OfferFindDialog(DBGridEh1);
  DBGridEh1->horizontalHeader()->setSectionsClickable(true);
  connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { DBGridEh1TitleBtnClick(section); });
  connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) { CurrentRowChanged(current, previous); });
  rightLayout->addWidget(DBGridEh1, 1);
  splitter->addWidget(TreeView1);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
}

void TForm_ypwhzck::FormCreate() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowState(Qt::WindowMaximized);
}

void TForm_ypwhzck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Those must not hide the search bars and empty their boxes in the middle of work.
  if (!event->spontaneous()) FormShow();
}

void TForm_ypwhzck::FormShow() {
  DrugSearchBar->hide();
  ChargeSearchBar->hide();
  Edit51->clear();
  Edit53->clear();
}

QTreeWidgetItem* TForm_ypwhzck::Node(const QString& text) const {
  const auto found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

int TForm_ypwhzck::GridColumn(const QString& column) const {
  // The field index also serves as the grid column, since the proxy filters and sorts rows but
  // leaves the columns in place. Before the first table is loaded the answer is -1.
  return model_ ? ADOQuery1.Rows().FieldIndex(column) : -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Choosing a table.

void TForm_ypwhzck::TreeView1Click(QTreeWidgetItem* node) {
  if (!node) return;
  // The node text is stored before the table lookup, so it changes on a group node too, while
  // shownTable_ then stays as it was.
  chosenNode_ = node->text(0);
  DrugSearchBar->hide();
  const DictionaryTable* table = DictionaryTableOf(chosenNode_);
  if (!table) return;  // a group node: the grid keeps its table
  RunHandler([&] { LoadTable(*table); }, this);
}

void TForm_ypwhzck::LoadTable(const DictionaryTable& table) {
  ADOQuery1.SetSql(DictionarySelect(table));
  ADOQuery1.SetBatchTable(table.table);
  // If opening throws, the steps below are skipped, and model_ and shownTable_ still refer to the
  // previous table.
  ADOQuery1.Open();
  auto model = std::make_unique<platform::RecordSetModel>(ADOQuery1);
  for (const DictionaryColumn& column : table.columns) model->SetCaption(column.column, column.caption);
  if (table.node == kDrugNode) model->SetReadOnly("MedNumber");
  ClearSearch();
  // Column -1 puts the proxy back into source order, so the new table does not inherit the sorting
  // of the last one.
  proxy_->sort(-1);
  // The proxy takes the new model before the assignment to model_ destroys the old one, so it does
  // not hold a deleted source in between.
  proxy_->setSourceModel(model.get());
  model_ = std::move(model);
  // Only the address is kept, so the table description must outlive its use here; DrugSaved later
  // passes the same object back in.
  shownTable_ = &table;
  sortColumn_ = -1;
  DBGridEh1->horizontalHeader()->setSortIndicatorShown(false);
  for (int c = 0; c < proxy_->columnCount(); ++c)
    DBGridEh1->setColumnHidden(c, ADOQuery1.Rows().FieldName(c).compare("AutoNo", Qt::CaseInsensitive) == 0);

  // Pick lists and number formats are keyed by column number, so those of the previous table would
  // land on unrelated columns of the new one. They are filled again below through GridColumn,
  // which needs model_ to be set already.
  pickLists_->Clear();
  DrugCatalogue codes(connection_);
  const bool drugs = table.node == kDrugNode, charges = table.node == kChargeItemNode;
  if (drugs) {
    QStringList texts;
    platform::Query query(connection_);
    query.SetSql("SELECT 农合分类 FROM KV_NHfl ORDER BY 农合分类");
    query.Open();
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) texts << rows.Trimmed("农合分类");
    pickLists_->SetPickList(GridColumn("nhfl"), texts);
  }
  if (charges) {
    pickLists_->SetPickList(GridColumn("xmdl"), codes.DistinctCodeTexts("KV_Xmdl", "项目大类"));
    pickLists_->SetPickList(GridColumn("Yblx"), codes.DistinctCodeTexts("KV_Yblx", "医保类型"));
    pickLists_->SetPickList(GridColumn("Hllx"), codes.DistinctCodeTexts("KV_Hllx", "合疗类型"));
  }
  // The prices and rates: numbers with the digits typed (the drug catalogue keeps them as text, the charge
  // items' price as a number); the split ratio takes three decimals, as the entry form does.
  const auto number = [&](const char* column, const char* caption, int decimals, bool text) {
    pickLists_->SetNumber(GridColumn(column), QString::fromUtf8(caption), decimals, text);
  };
  if (drugs) {
    number("cfbl", "拆分比率", 3, true);
    number("jcl", "加成率", -1, true);
    number("grj", "购入价", -1, true);
    number("lsj", "零售价", -1, true);
    number("lsdj", "零售单价", -1, true);
  }
  if (charges) number("je", "金额", -1, false);
  if (drugs || charges) {
    // The common width is set first, because the wider name columns are then set over it: 80 for
    // the two drug names, 100 for the charge item.
    for (int c = 0; c < proxy_->columnCount(); ++c) DBGridEh1->setColumnWidth(c, 50);
    const QStringList wide = drugs ? QStringList{"MedName", "SecName"} : QStringList{"sfxm"};
    for (const QString& column : wide) DBGridEh1->setColumnWidth(GridColumn(column), drugs ? 80 : 100);
  }
  DrugSearchBar->setVisible(drugs);
  ChargeSearchBar->setVisible(charges);
}

// ---------------------------------------------------------------------------------------------------------------
// Editing.

bool TForm_ypwhzck::DropUntouchedNewRow(int sourceRow) {
  EndCellEdit(*DBGridEh1);  // text still in an open cell editor counts as typed
  platform::RecordSet& rows = ADOQuery1.Rows();
  if (sourceRow < 0 || sourceRow >= rows.RecordCount()) return false;
  // Only a row that is still unsaved and blank in every field, hidden ones included, is dropped. A
  // new row holding just spaces goes; one where a 0 was entered stays and is left for Post.
  if (rows.StateAt(sourceRow) != platform::RecordSet::RowState::Inserted) return false;
  for (int c = 0; c < rows.FieldCount(); ++c)
    if (!IsBlank(rows.ValueAt(sourceRow, c))) return false;
  // The row goes with no selection or cursor on it (the selection model cannot follow the removal of the row it
  // stands on behind the proxy); a cursor on another row stays there.
  const QModelIndex current = DBGridEh1->currentIndex();
  // A persistent index follows its row through the removal: with the cursor on source row 5 and
  // row 2 removed, it points to row 4 afterwards.
  const QPersistentModelIndex elsewhere =
      current.isValid() && proxy_->mapToSource(current).row() != sourceRow ? QPersistentModelIndex(current)
                                                                             : QPersistentModelIndex();
  // The old value is put back at the end instead of false, so a guard already set by a caller
  // stays in force.
  const bool posting = posting_;
  posting_ = true;
  DBGridEh1->selectionModel()->clear();
  model_->removeRows(sourceRow, 1);
  if (elsewhere.isValid()) DBGridEh1->setCurrentIndex(elsewhere);
  posting_ = posting;
  return true;
}

bool TForm_ypwhzck::Post() {
  // True means that nothing stands in the way of going on, so it is also the answer when no table
  // is shown, when nothing is pending, or when the call comes from within a guarded step.
  if (!shownTable_ || posting_) return true;
  EndCellEdit(*DBGridEh1);  // an open cell editor hands its text over first
  if (!ADOQuery1.Rows().HasPendingChanges()) return true;
  try {
    ADOQuery1.UpdateBatch();
    return true;
  } catch (const platform::DbError& error) {
    // Only database errors are turned into a message and false; any other exception passes on to
    // the caller.
    ShowError(error, this);
    return false;
  }
}

void TForm_ypwhzck::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
  // A move between cells of the same row writes nothing, nor does the first cursor placement,
  // which has no previous row.
  if (posting_ || !previous.isValid() || !model_ || current.row() == previous.row()) return;
  // Dropping or writing the row can shift positions, so the way back is kept as a persistent index
  // and not as a plain one.
  const QPersistentModelIndex back(previous);
  const int left = proxy_->mapToSource(previous).row();
  if (DropUntouchedNewRow(left)) return;
  // Reaching the lines below means that the row had changes and the database refused them. For
  // example, after a click from row 3 to row 7 the cursor returns to row 3, under the guard so
  // that this return does not try to write again.
  if (left < 0 || ADOQuery1.Rows().StateAt(left) == platform::RecordSet::RowState::Unchanged || Post()) return;
  posting_ = true;
  if (back.isValid()) DBGridEh1->setCurrentIndex(back);  // the grid keeps the row being edited
  posting_ = false;
}

void TForm_ypwhzck::AdvToolBarButton1Click() {
  if (!shownTable_) return;
  if (chosenNode_ == kDrugNode) {
    // Drugs are added in their own modal form. Its onSaved runs while that form is still open, so
    // the grid behind it is loaded again after each saved drug.
    TForm_Ypwh entry(connection_, this);
    entry.onSaved = [this] { DrugSaved(); };
    ShowModal(entry);
    return;
  }
  if (!Post()) return;  // the row being edited is written before a new one is started
  ClearSearch();        // the new row is shown to be typed into, whatever the search was
  // The row count before the insertion is the source row of the new record. The proxy may show it
  // at another position, so the cursor is placed through mapFromSource, on the first column that
  // is not hidden.
  const int row = model_->rowCount();
  model_->insertRows(row, 1);
  const QModelIndex first = proxy_->mapFromSource(model_->index(row, 0));
  int column = 0;
  while (column < proxy_->columnCount() && DBGridEh1->isColumnHidden(column)) ++column;
  DBGridEh1->setCurrentIndex(first.sibling(first.row(), column));
}

void TForm_ypwhzck::AdvToolBarButton2Click() {
  if (!shownTable_) return;
  const QModelIndex current = DBGridEh1->currentIndex();
  // An untouched new row is removed first, or Post would send an empty record to the table.
  if (current.isValid()) DropUntouchedNewRow(proxy_->mapToSource(current).row());
  if (Post()) ShowHint("保存成功!", this);
}

void TForm_ypwhzck::AdvToolBarButton3Click() {
  const QModelIndex current = DBGridEh1->currentIndex();
  if (!shownTable_ || proxy_->rowCount() == 0 || !current.isValid()) {
    ShowHint("无记录可删除！", this);
    return;
  }
  if (!Post()) return;  // the row being edited is written first: a refused delete then drops nothing else
  // The row number is kept because reloading the model makes the old index unusable for finding
  // the row again.
  const int shownRow = current.row();
  posting_ = true;
  model_->removeRows(proxy_->mapToSource(current).row(), 1);
  // The guard must be off before the next Post, which otherwise returns true at once and leaves
  // the deletion unwritten.
  posting_ = false;
  if (!Post()) {
    // The row stays stored: the grid shows the table as stored again, in its order, on the same row.
    posting_ = true;
    ADOQuery1.CancelBatch();
    RunHandler([this] { ADOQuery1.Open(); }, this);
    model_->Reload();
    posting_ = false;
    // The table read again may hold fewer rows than before, so the old row number is checked
    // first.
    if (shownRow < proxy_->rowCount()) DBGridEh1->setCurrentIndex(proxy_->index(shownRow, current.column()));
  }
}

void TForm_ypwhzck::AdvToolBarButton4Click() {
  if (!shownTable_) return;
  const int row = DBGridEh1->currentIndex().row();
  // Resetting the model moves the cursor; without the guard that move could try to write rows
  // while they are being taken back.
  posting_ = true;
  ADOQuery1.CancelBatch();
  model_->Reload();
  posting_ = false;
  if (row >= 0 && row < proxy_->rowCount()) DBGridEh1->setCurrentIndex(proxy_->index(row, 0));
}

void TForm_ypwhzck::AdvToolBarButton5Click() {
  const QString folder = QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
  QDir().mkpath(folder);
  QString type = "xls";
  const QString chosen = ChooseExportPath(folder, ProposedExportName(QDate::currentDate()), &type);
  if (chosen.isEmpty()) return;
  GridContents grid;
  QList<int> columns;
  // The export follows the grid as shown: visible columns under their captions, and only the rows
  // that pass the filter, in the current sort order. Cells are taken as edit values, not as
  // display text.
  for (int c = 0; c < proxy_->columnCount(); ++c) {
    if (DBGridEh1->isColumnHidden(c)) continue;
    columns << c;
    grid.captions << proxy_->headerData(c, Qt::Horizontal).toString();
  }
  for (int r = 0; r < proxy_->rowCount(); ++r) {
    std::vector<QVariant> cells;
    for (int c : columns) cells.push_back(proxy_->index(r, c).data(Qt::EditRole));
    grid.rows.push_back(std::move(cells));
  }
  QString error;
  if (!ExportGrid(grid, type, ExportFileName(chosen, type), &error))
    platform::ShowMessage(error, QString(), platform::MB_OK | platform::MB_ICONERROR, this);
}

void TForm_ypwhzck::AdvToolBarButton8Click() { close(); }

void TForm_ypwhzck::DBGridEh1TitleBtnClick(int column) {
  if (!model_) return;
  // A first click on a column sorts ascending, a second click on the same one descending, a third
  // ascending again. Since sortColumn_ is -1 after a load, the first click there is ascending
  // whatever order was used last.
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  sortColumn_ = column;
  proxy_->sort(column, sortOrder_);
  DBGridEh1->horizontalHeader()->setSortIndicatorShown(true);
  DBGridEh1->horizontalHeader()->setSortIndicator(column, sortOrder_);
}

// ---------------------------------------------------------------------------------------------------------------
// Searching.

void TForm_ypwhzck::ApplySearch(QLineEdit* box, QCheckBox* first, const QString& firstColumn, QCheckBox* second,
                                const QString& secondColumn) {
  if (!model_) return;
  const QString text = box->text().trimmed();
  auto filter = [&](const QString& column) {
    if (text.isEmpty()) {
      proxy_->setFilterFixedString(QString());
      // Emptying the box removes leftover spaces; with its signals blocked this does not start the
      // search again from inside itself.
      const QSignalBlocker quiet(box);
      box->clear();
      return;
    }
    proxy_->setFilterKeyColumn(GridColumn(column));
    // A fixed string is matched literally anywhere in the cell and without regard to case, so a
    // typed "." finds a point and not just any character.
    proxy_->setFilterFixedString(text);
  };
  if (first->isChecked()) filter(firstColumn);
  if (second->isChecked()) filter(secondColumn);
}

void TForm_ypwhzck::ClearSearch() {
  if (proxy_->filterRegularExpression().pattern().isEmpty()) {
    proxy_->setFilterFixedString(QString());
  } else {
    // The proxy maps the rows afresh from an unfiltered start: with sorting held still, a filter dropped in place
    // leaves a mapping that rows added and removed next corrupt.
    QAbstractItemModel* source = proxy_->sourceModel();
    proxy_->setSourceModel(nullptr);
    proxy_->setFilterFixedString(QString());
    proxy_->setSourceModel(source);
  }
  // The filter is already gone here, so the boxes are emptied silently; otherwise each would run
  // its search handler again.
  for (QLineEdit* box : {Edit51, Edit53}) {
    const QSignalBlocker quiet(box);
    box->clear();
  }
}

void TForm_ypwhzck::Edit51Change() { ApplySearch(Edit51, DrugNameBox, "MedName", DrugPinyinBox, "Pym"); }
void TForm_ypwhzck::Edit53Change() { ApplySearch(Edit53, ChargeCodeBox, "sfdm", ChargePinyinBox, "pym"); }

// ---------------------------------------------------------------------------------------------------------------
// The drug entry form's saves.

void TForm_ypwhzck::DrugSaved() {
  if (shownTable_ && shownTable_->node == kDrugNode) {
    // Loading the table reads it afresh, so pending edits are written first. If they are refused,
    // the reload is skipped and the operator keeps them in the grid.
    if (!Post()) return;
    RunHandler([this] { LoadTable(*shownTable_); }, this);
  }
}

}  // namespace velmora
