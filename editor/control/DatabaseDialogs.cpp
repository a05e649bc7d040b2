/*
 * Holds the dialogs for importing a table, editing the record database, choosing an output range
 * and finding a record, with the commands that open them. CDataSourceTables is shared by the
 * import and the record database dialogs: ListTables must succeed first, as it makes the
 * connection that ReadSelected uses. Results are shown in a grid by FillGrid. The import and the
 * record database dialogs do their work in a method guarded by a flag, reached both from accept()
 * and from the function given to RunModal. The Run functions check the document first, then build
 * the dialog on the stack and run it modally.
 */
#include "editor/control/DatabaseDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

#include "editor/control/DataImport.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/TableView.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

const QString kNoTables = QStringLiteral("数据库中没有数据表！");

void Show(const QString& text, QWidget* parent, int style = platform::MB_OK | platform::MB_ICONEXCLAMATION) {
  platform::ShowMessage(text, QString(), style, parent);
}

// Shows the wait cursor for the life of the object. Qt keeps override cursors on a stack, so each
// set needs exactly one restore; the destructor gives it on early returns and exceptions too, and
// copying is forbidden because a copy would restore twice.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The caller gives the item to a table widget, which then owns it.
QTableWidgetItem* CentredItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

QString CellText(const QVariant& value) {
  if (value.isNull() || value.typeId() == QMetaType::QByteArray) return {};
  return value.toString();
}

// The window a dialog of the view's commands belongs to.
QWidget* DialogParent() { return QApplication::activeWindow(); }

// True also without a view, document or form. The commands that return on true can therefore use
// all three afterwards without testing them again.
bool IsProtected(CTableView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document == nullptr || view->GetCurWorkForm() == nullptr || document->GetProtectionType() != 0;
}

}  // namespace

// Asks for a name, with the first one offered, and returns it in its listed spelling: with "Sales"
// listed, " sales " gives "Sales". ListTables compares with case, so returning the typed spelling
// would make it refuse the name. Cancel and an unlisted name both give an empty string.
QString AskDataSource(const QStringList& names) {
  QString name = names.isEmpty() ? QString() : names.front();
  const QString label = QStringLiteral("数据源名称（") + names.join(QStringLiteral("、")) + QStringLiteral("）:");
  if (!platform::PromptText(QStringLiteral("选择数据源"), label, &name)) return {};
  name = name.trimmed();
  for (const QString& known : names)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return known;
  return {};
}

// ---- data source tables ----

CDataSourceTables::CDataSourceTables() : m_chooser(AskDataSource) {}
CDataSourceTables::~CDataSourceTables() = default;

// Drops the old connection and list before asking, so after a cancel or a failure there is no
// table list left that belongs to another source. The new connection is kept just when its tables
// could be listed.
bool CDataSourceTables::ListTables(QComboBox* tables) {
  tables->clear();
  m_connection.reset();
  const QStringList names = DataSourceNames(m_registryPath);
  const QString chosen = m_chooser ? m_chooser(names) : QString();
  // Only a listed name becomes the connection's data source.
  if (chosen.isEmpty() || !names.contains(chosen)) return false;
  WaitCursor wait;
  // The UUID gives each connection a name of its own, so that two dialogs open at once do not use
  // the same one.
  auto connection = std::make_unique<platform::Connection>(QStringLiteral("ImportData-") +
                                                           QUuid::createUuid().toString(QUuid::WithoutBraces));
  // The connection must look the name up in the same file that the names were listed from.
  if (!m_registryPath.empty()) connection->SetRegistryPath(m_registryPath);
  connection->SetConnectionString(QStringLiteral("Data Source=") + platform::ConnectionStringValue(chosen));
  try {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    tables->addItems(pellon::ListTables(*connection));
  } catch (const platform::DbError&) {
    tables->clear();
    return false;
  }
  m_connection = std::move(connection);
  return true;
}

// Reads the table shown in the combo box. A missing connection or choice and a database error are
// told to the user here, so callers just skip their work on false.
bool CDataSourceTables::ReadSelected(QComboBox* tables, platform::RecordSet* rows) {
  if (tables->currentIndex() < 0 || m_connection == nullptr) {
    Show(kNoTables, tables->window());
    return false;
  }
  try {
    // Declared inside the try block so that the normal cursor is back before the handler opens its
    // message box.
    WaitCursor wait;
    pellon::ReadTable(*m_connection, tables->currentText(), rows);
  } catch (const platform::DbError& error) {
    Show(error.Message(), tables->window());
    return false;
  }
  return true;
}

// clear() removes items and headings but keeps the size, so both counts are set anew. The column
// count comes before the headings, because headings are given just to columns that exist.
void CDataSourceTables::FillGrid(QTableWidget* grid, const platform::RecordSet& rows) {
  grid->clear();
  grid->setColumnCount(rows.FieldCount());
  grid->setHorizontalHeaderLabels(rows.FieldNames());
  grid->setRowCount(rows.RecordCount());
  for (int r = 0; r < rows.RecordCount(); ++r)
    for (int f = 0; f < rows.FieldCount(); ++f) grid->setItem(r, f, CentredItem(CellText(rows.ValueAt(r, f))));
  grid->resizeColumnsToContents();
}

// ---- data import ----

CImportDataDlg::CImportDataDlg(CTableView* view, int mode, QWidget* parent) : QDialog(parent), m_view(view) {
  // The mode decides nothing but the title. The grid starts with blank cells, and the table list
  // and the OK button stay disabled until a data source has been listed.
  setWindowTitle(mode != 0 ? QStringLiteral("打开数据库文件") : QStringLiteral("灌入数据"));
  m_grid = new QTableWidget(20, 15, this);
  m_tables = new QComboBox(this);
  auto* source = new QPushButton(QStringLiteral("&S.选择数据源"), this);
  m_ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* steps = new QVBoxLayout;
  steps->addWidget(new QLabel(QStringLiteral("步骤1:"), this));
  steps->addWidget(source);
  steps->addWidget(new QLabel(QStringLiteral("步骤2:"), this));
  steps->addWidget(new QLabel(QStringLiteral("选择数据表:"), this));
  steps->addWidget(m_tables);
  steps->addWidget(new QLabel(QStringLiteral("步骤3:"), this));
  steps->addWidget(m_ok);
  steps->addWidget(cancel);
  steps->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addLayout(steps);
  m_tables->setEnabled(false);
  m_ok->setEnabled(false);
  connect(source, &QPushButton::clicked, this, [this] { OnChooseDataSource(); });
  connect(m_tables, &QComboBox::currentIndexChanged, this, [this] { OnTableChanged(); });
  connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void CImportDataDlg::OnChooseDataSource() {
  // Clearing and filling the combo box changes its index, and each change would read a table and
  // perhaps show a message. Signals are held back, and OnTableChanged is called once at the end.
  const QSignalBlocker quiet(m_tables);
  const bool listed = m_source.ListTables(m_tables);
  m_tables->setEnabled(listed);
  m_ok->setEnabled(listed);
  if (!listed) return;
  m_tables->setCurrentIndex(m_tables->count() > 0 ? 0 : -1);
  OnTableChanged();
}

// On failure the grid keeps what it showed before.
void CImportDataDlg::OnTableChanged() {
  platform::RecordSet rows;
  if (m_source.ReadSelected(m_tables, &rows)) CDataSourceTables::FillGrid(m_grid, rows);
}

// Pours the chosen table into the document, reading it afresh from the database instead of taking
// the text from the grid. accept() and the function given to RunModal may both come here; the
// flag, set before the work, keeps the records from being poured twice.
bool CImportDataDlg::Import() {
  if (m_imported) return true;
  m_imported = true;
  if (m_view != nullptr) {
    platform::RecordSet rows;
    if (m_source.ReadSelected(m_tables, &rows)) {
      WaitCursor wait;
      PourRecordsetIntoTable(m_view, rows);
    }
  }
  return true;
}

void CImportDataDlg::accept() {
  Import();
  QDialog::accept();
}

// ---- field name ----

CFieldNameDlg::CFieldNameDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("字段名称"));
  m_name = new QLineEdit(this);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("字段名称:"), this), 0, 0);
  layout->addWidget(m_name, 0, 1, 1, 2);
  layout->addWidget(ok, 1, 1);
  layout->addWidget(cancel, 1, 2);
  // The dialog judges nothing about the name; CCreateDatabaseDlg tests for an empty and for a
  // repeated one.
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- record database grid ----

CCreateDatabaseDlg::CCreateDatabaseDlg(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
  setWindowTitle(QStringLiteral("建立新数据库"));
  // Kept as a function so that the question can be replaced. Cancel gives an empty name, which
  // OnAddColumn takes as no column wanted.
  askFieldName = [this] {
    CFieldNameDlg names(this);
    return RunModal(names, [] { return true; }) == platform::IDOK ? names.FieldName() : QString();
  };
  m_grid = new QTableWidget(this);
  m_tables = new QComboBox(this);
  m_tables->setEnabled(false);
  auto* buttons = new QVBoxLayout;
  // The captions are plain char strings and are read as UTF-8 below. connect() keeps its own copy
  // of each function, so the array may end with the constructor.
  const std::pair<const char*, std::function<void()>> actions[] = {
      {"&A.增加列", [this] { OnAddColumn(); }},       {"&B.增加行", [this] { OnAddRow(); }},
      {"&C.删除列", [this] { OnDeleteColumn(); }},    {"&D.删除行", [this] { OnDeleteRow(); }},
      {"&E.导入其它数据库", [this] { OnImportOtherDatabase(); }},
      {"确定", [this] { accept(); }},                 {"取消", [this] { reject(); }},
  };
  for (const auto& [caption, action] : actions) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
  }
  buttons->addWidget(m_tables);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addLayout(buttons);
  connect(m_tables, &QComboBox::currentIndexChanged, this, [this] { OnTableChanged(); });
}

// Reads the file at the path, or creates a new record database when there is none. False means
// that the problem has been shown already and the dialog should not be run. The helpers return the
// text of the problem, empty for success.
bool CCreateDatabaseDlg::Load() {
  if (QFileInfo(m_path).isFile()) {
    RecordGrid grid;
    const QString problem = ReadRecordDatabase(m_path, &grid);
    if (!problem.isEmpty()) {
      Show(problem, this);
      return false;
    }
    // A table without records shows an empty grid: its columns are made anew from the grid when it is written.
    if (!grid.rows.empty()) ShowGrid(grid);
    return true;
  }
  const QString problem = CreateRecordDatabase(m_path);
  if (!problem.isEmpty()) Show(problem, this);
  return problem.isEmpty();
}

void CCreateDatabaseDlg::ShowGrid(const RecordGrid& grid) {
  m_grid->clear();
  m_grid->setColumnCount(static_cast<int>(grid.header.size()));
  m_grid->setHorizontalHeaderLabels(grid.header);
  m_grid->setRowCount(static_cast<int>(grid.rows.size()));
  for (int r = 0; r < static_cast<int>(grid.rows.size()); ++r)
    for (int c = 0; c < grid.rows[r].size(); ++c) m_grid->setItem(r, c, CentredItem(grid.rows[r][c]));
  m_grid->resizeColumnsToContents();
}

// Missing items and headings become empty strings, so each row has as many values as there are
// headings. A table widget has no item for a cell that was never filled.
RecordGrid CCreateDatabaseDlg::GridContents() const {
  RecordGrid grid;
  for (int c = 0; c < m_grid->columnCount(); ++c) {
    const QTableWidgetItem* header = m_grid->horizontalHeaderItem(c);
    grid.header << (header != nullptr ? header->text() : QString());
  }
  for (int r = 0; r < m_grid->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
      const QTableWidgetItem* item = m_grid->item(r, c);
      row << (item != nullptr ? item->text() : QString());
    }
    grid.rows.push_back(row);
  }
  return grid;
}

void CCreateDatabaseDlg::OnAddColumn() {
  const QString name = askFieldName ? askFieldName() : QString();
  if (!name.isEmpty()) AddColumn(name);
}

// Inserts a column before the current one, or at the end when no cell is current: with column 1
// current, the new one becomes 1 and the old one moves to 2. An empty grid also gets its first
// row. A name already in the headings, compared with case, is refused with a message.
bool CCreateDatabaseDlg::AddColumn(const QString& name) {
  for (int c = 0; c < m_grid->columnCount(); ++c) {
    const QTableWidgetItem* header = m_grid->horizontalHeaderItem(c);
    if (header != nullptr && header->text() == name) {
      Show(QStringLiteral("字段名称已存在！"), this);
      return false;
    }
  }
  int at = m_grid->currentColumn();
  if (m_grid->columnCount() == 0) {
    m_grid->setColumnCount(1);
    m_grid->setRowCount(1);
    at = 0;
  } else {
    if (at < 0) at = m_grid->columnCount();
    m_grid->insertColumn(at);
  }
  m_grid->setHorizontalHeaderItem(at, CentredItem(name));
  return true;
}

// Inserts above the current row, or at the end without one. A grid without columns gets one column
// along with the row, as there would be no cell to type into otherwise.
void CCreateDatabaseDlg::OnAddRow() {
  if (m_grid->columnCount() == 0) {
    m_grid->setColumnCount(1);
    m_grid->setRowCount(1);
    return;
  }
  const int at = m_grid->currentRow();
  m_grid->insertRow(at >= 0 ? at : m_grid->rowCount());
}

void CCreateDatabaseDlg::OnDeleteColumn() {
  // The current column is -1 when no cell is current; nothing is removed then.
  if (m_grid->currentColumn() >= 0) m_grid->removeColumn(m_grid->currentColumn());
}

void CCreateDatabaseDlg::OnDeleteRow() {
  if (m_grid->currentRow() >= 0) m_grid->removeRow(m_grid->currentRow());
}

// Replaces the grid's contents with a table of another database. The record database file is not
// touched until WriteGrid.
void CCreateDatabaseDlg::OnImportOtherDatabase() {
  // Held back for the same reason as in CImportDataDlg::OnChooseDataSource: filling the list must
  // not read tables.
  const QSignalBlocker quiet(m_tables);
  const bool listed = m_source.ListTables(m_tables);
  m_tables->setEnabled(listed);
  if (!listed) return;
  m_tables->setCurrentIndex(m_tables->count() > 0 ? 0 : -1);
  OnTableChanged();
}

void CCreateDatabaseDlg::OnTableChanged() {
  platform::RecordSet rows;
  if (m_source.ReadSelected(m_tables, &rows)) CDataSourceTables::FillGrid(m_grid, rows);
}

// Writes the grid to the file once, however often it is called. After a failure the flag stays
// false, so the user can correct the grid and try again. A grid without columns writes nothing and
// counts as done.
bool CCreateDatabaseDlg::WriteGrid() {
  if (m_written) return true;
  if (m_grid->columnCount() > 0) {
    const QString problem = WriteRecordDatabase(m_path, GridContents());
    if (!problem.isEmpty()) {
      Show(problem, this);
      return false;
    }
  }
  m_written = true;
  return true;
}

void CCreateDatabaseDlg::accept() {
  // A failed write leaves the dialog open with the user's entries in it.
  if (WriteGrid()) QDialog::accept();
}

// ---- output options ----

COutputOptionsDlg::COutputOptionsDlg(int first, int last, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("输出选项"));
  m_all = new QRadioButton(QStringLiteral("全部"), this);
  m_range = new QRadioButton(QStringLiteral("从"), this);
  m_first = new QSpinBox(this);
  m_last = new QSpinBox(this);
  // The range must come before the values: a spin box starts with 0 to 99, and setValue would cut
  // a last record of 250 down to 99.
  for (QSpinBox* box : {m_first, m_last}) box->setRange(0, kMaxGridRecords);
  m_first->setValue(first);
  m_last->setValue(last);
  m_all->setChecked(true);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_all, 0, 0);
  layout->addWidget(m_range, 1, 0);
  layout->addWidget(m_first, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("到"), this), 1, 2);
  layout->addWidget(m_last, 1, 3);
  layout->addWidget(ok, 2, 2);
  layout->addWidget(cancel, 2, 3);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- finding in the record database ----

CFindInDatabaseDlg::CFindInDatabaseDlg(CTableView* view, QWidget* parent) : QDialog(parent), m_view(view) {
  setWindowTitle(QStringLiteral("在数据库里查找"));
  m_text = new QLineEdit(this);
  m_field = new QComboBox(this);
  m_field->setEditable(true);
  auto* find = new QPushButton(QStringLiteral("查找下一个"), this);
  auto* close = new QPushButton(QStringLiteral("取消"), this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("查找内容:"), this), 0, 0);
  layout->addWidget(m_text, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("字段名称:"), this), 1, 0);
  layout->addWidget(m_field, 1, 1);
  layout->addWidget(find, 0, 2);
  layout->addWidget(close, 1, 2);
  connect(find, &QPushButton::clicked, this, [this] { OnFindNext(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form != nullptr) {
    const std::string path = form->GetFormDatabasePath(view->GetDocument());
    // Without a database that opens, the field list stays empty and OnFindNext returns without
    // searching.
    if (!path.empty() && m_finder.Open(platform::Cp936ToQString(path))) {
      m_field->addItems(m_finder.Fields());
      m_field->setCurrentIndex(m_finder.Fields().isEmpty() ? -1 : 0);
      m_finder.MoveFirst();
    }
  }
  // Connected after the list has been filled, so that filling it does not count as the user
  // changing the field.
  connect(m_field, &QComboBox::currentIndexChanged, this, [this] { OnFieldChanged(); });
}

// Another field means another search, so it starts again at the first record.
void CFindInDatabaseDlg::OnFieldChanged() {
  if (m_finder.RecordCount() > 0) m_finder.MoveFirst();
}

// Searches on from the finder's position and, at the end, offers to go on from the first record.
// Suppose record 3 is the one match and the search has passed it: Find gives a negative number,
// Yes sets m_fromFirst, and the second round finds 3. The dialog stays open, so the next click
// continues from there.
void CFindInDatabaseDlg::OnFindNext() {
  const QString text = m_text->text();
  const QString field = m_field->currentText().trimmed();
  if (text.isEmpty() || field.isEmpty() || !m_finder.IsOpen()) return;
  for (;;) {
    // Copied because the member is changed below, while the end test has to know how this round
    // was started.
    const bool fromFirst = m_fromFirst;
    const int found = m_finder.Find(field, text, fromFirst);
    if (found >= 0) {
      m_fromFirst = false;
      if (m_view != nullptr && m_view->GetCurWorkForm() != nullptr) {
        // Shows the found record in the form behind the dialog, then has the whole view redrawn.
        m_view->GetCurWorkForm()->OpenRecordDatabase(m_view, found);
        m_view->InvalidateWindowRect(m_view->GetClientRectPixels(), false);
      }
      return;
    }
    // A search from the first record that finds nothing would find nothing again.
    if (fromFirst || m_finder.RecordCount() == 0) {
      m_fromFirst = false;
      Show(QStringLiteral("找不到或达到数据库结尾。"), this, platform::MB_OK | platform::MB_ICONINFORMATION);
      return;
    }
    if (platform::ShowMessage(QStringLiteral("找不到或达到数据库结尾，是否从头开始？"), QString(),
                              platform::MB_YESNO | platform::MB_ICONQUESTION, this) != platform::IDYES) {
      return;
    }
    m_fromFirst = true;
  }
}

// ---- the view's commands ----

void RunImportDataCommand(CTableView* view) {
  if (IsProtected(view)) return;
  CImportDataDlg dialog(view, 0, DialogParent());
  RunModal(dialog, [&dialog] { return dialog.Import(); });
}

// The record database's path is derived from the form and its document, so a document that has not
// been saved is turned away with a message.
void RunCreateDatabaseCommand(CTableView* view) {
  if (IsProtected(view)) return;
  const std::string path = view->GetCurWorkForm()->GetFormDatabasePath(view->GetDocument());
  if (view->GetDocument()->GetPathName().empty() || path.empty()) {
    Show(QStringLiteral("请先保存文件！"), DialogParent());
    return;
  }
  const QString file = platform::Cp936ToQString(path);
  // Made before Load, which may have to create the file in this folder.
  QDir().mkpath(QFileInfo(file).absolutePath());
  CCreateDatabaseDlg dialog(file, DialogParent());
  if (!dialog.Load()) return;
  RunModal(dialog, [&dialog] { return dialog.WriteGrid(); });
}

// Returns false on cancel and leaves the three results as they were.
bool RunOutputOptionsCommand(CTableView* view, bool* all, int* first, int* last) {
  // Asked in a protected document too: putting records out changes nothing of this one.
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return false;
  // Records are counted from 0: 10 records offer 0 to 9. With no records the upper end is held at
  // 0 instead of -1.
  const int count = view->GetCurWorkForm()->GetRecordCount(view);
  COutputOptionsDlg dialog(0, std::max(count - 1, 0), DialogParent());
  if (RunModal(dialog, [] { return true; }) != platform::IDOK) return false;
  *all = dialog.AllRecords();
  *first = dialog.FirstRecord();
  *last = dialog.LastRecord();
  return true;
}

void CPellonOCX::OnImportOutData() { RunImportDataCommand(View()); }

void RunFindInDatabaseCommand(CTableView* view) {
  if (IsProtected(view)) return;
  CFindInDatabaseDlg dialog(view, DialogParent());
  RunModal(dialog, [] { return true; });
}

// The result tells whether the id is one of these commands, not whether it did something: in a
// protected document it is true as well, though no dialog opens.
bool RunDatabaseCommand(CTableView* view, int id) {
  switch (id) {
    case 33145: RunImportDataCommand(view); return true;
    case 33242: RunCreateDatabaseCommand(view); return true;
    case 33285: RunFindInDatabaseCommand(view); return true;
    default: return false;
  }
}

}  // namespace pellon
