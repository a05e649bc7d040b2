/*
 * Shows the work-progress rows that RunWorkSpeed reads from the database in a read-only grid that
 * can be filtered, sorted, searched and exported. Rows pass from ADOStoredProc1 through rows_ to
 * sorted_; the grid, the search and the export read sorted_, so they agree on the row order.
 * FormShow makes the first call with default parameters and ToolButton1Click the later ones, both
 * through Run, which drops the sort before it reloads. OpenWorkSpeed builds the form, fills it
 * with FormShow and then shows it modally.
 */
#include "main/nursing/TForm_WorkSpeed.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "main/nursing/GridPrint.h"
#include "main/workstation/FormSupport.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_WorkSpeed* Form_WorkSpeed = nullptr;

namespace {

struct ExportFormat {
  const char* format;
  const char* filter;
};
// The order counts: ChooseExportPath turns the position of the chosen filter into the format at
// the same position, and the first entry is both the preselected filter and the fallback.
const ExportFormat kExportFormats[] = {{"xls", "xls (*.xls)"},
                                       {"html", "html (*.html)"},
                                       {"rtf", "rtf (*.rtf)"},
                                       {"txt", "txt (*.txt)"}};

// Holds the replacement for the file dialog. It starts as an empty function, which
// ChooseExportPath takes as the sign to use the real dialog.
TForm_WorkSpeed::ExportPathChooser& Chooser() {
  static TForm_WorkSpeed::ExportPathChooser chooser;
  return chooser;
}

QString ChooseExportPath(QWidget* parent, const QString& folder, const QString& proposedName, QString* format) {
  if (Chooser()) return Chooser()(folder, proposedName, format);
  QStringList filters;
  for (const ExportFormat& f : kExportFormats) filters << QString::fromUtf8(f.filter);
  QString chosenFilter = filters.first();
  // The dialog writes the picked filter into chosenFilter. With "rtf (*.rtf)" indexOf gives 2 and
  // the format becomes "rtf"; a filter that is not in the list gives -1, which max raises to 0, so
  // the format is "xls".
  const QString path = QFileDialog::getSaveFileName(parent, "导出", QDir(folder).filePath(proposedName),
                                                    filters.join(";;"), &chosenFilter);
  *format = QString::fromUtf8(kExportFormats[std::max<qsizetype>(0, filters.indexOf(chosenFilter))].format);
  return path;
}

}  // namespace

TForm_WorkSpeed::TForm_WorkSpeed(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), ADOStoredProc1(connection) {
  setObjectName("Form_WorkSpeed");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto button = [this](QToolButton*& member, const char* name, const char* caption,
                       void (TForm_WorkSpeed::*handler)()) {
    member = new QToolButton(this);
    member->setObjectName(name);
    member->setText(QString::fromUtf8(caption));
    connect(member, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    ToolBar1->addWidget(member);
  };
  button(ToolButton1, "ToolButton1", "查询", &TForm_WorkSpeed::ToolButton1Click);
  button(ToolButton4, "ToolButton4", "导出", &TForm_WorkSpeed::ToolButton4Click);
  button(ToolButton2, "ToolButton2", "退出", &TForm_WorkSpeed::ToolButton2Click);
  column->addWidget(ToolBar1);

  auto* body = new QHBoxLayout;
  auto* left = new QFormLayout;
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);  // the filter accepts typing
  ComboBox1->addItems(WorkSpeedFilters());
  ComboBox1->setCurrentText("主治医师");
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItem("=");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  left->addRow("条件", ComboBox1);
  left->addRow("关系", ComboBox2);
  left->addRow("值", Edit1);
  body->addLayout(left);

  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_ = std::make_unique<platform::RecordSetModel>(ADOStoredProc1);
  rows_->SetAllReadOnly(true);
  sorted_ = new WorkSpeedModel(this);
  sorted_->setSourceModel(rows_.get());
  DBGridEh1->setModel(sorted_);
  DBGridEh1->horizontalHeader()->setSectionsClickable(true);
  DBGridEh1->horizontalHeader()->setSortIndicatorShown(true);
  // Section -1 means that no column carries the sort arrow; Run sets it again whenever it clears
  // the sort.
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { DBGridEh1TitleBtnClick(section); });
  body->addWidget(DBGridEh1, 1);
  column->addLayout(body, 1);

  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] { FindInGrid(); });

  setWindowState(Qt::WindowMaximized);
  Form_WorkSpeed = this;
}

TForm_WorkSpeed::~TForm_WorkSpeed() {
  // A form created later may have taken over the pointer, so it is cleared only while it still
  // names this form.
  if (Form_WorkSpeed == this) Form_WorkSpeed = nullptr;
  delete DBGridEh1;  // the grid goes before its models
  DBGridEh1 = nullptr;
  // As a child of the dialog, sorted_ would otherwise be deleted by the base class, after the
  // member rows_, its source model, is already destroyed.
  delete sorted_;
  sorted_ = nullptr;
}

// Handing back the previous chooser lets the caller restore it later; setting an empty function
// brings the dialog back.
TForm_WorkSpeed::ExportPathChooser TForm_WorkSpeed::SetExportPathChooser(ExportPathChooser chooser) {
  ExportPathChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

// With the format "xls", "report" becomes "report.xls", "report.XLS" stays as it is, and
// "report.txt" becomes "report.txt.xls".
QString TForm_WorkSpeed::ExportFileName(const QString& chosen, const QString& format) {
  const QString extension = "." + format;
  return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

void TForm_WorkSpeed::Run(const WorkSpeedParameters& parameters) {
  // Stored before the call, so LastParameters tells what was asked for even when the call fails.
  last_ = parameters;
  sorted_->ClearSort();
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  RunHandler(
      [&] {
        // The model is reloaded on failure too, because it must follow whatever the query now
        // holds; the rethrow then hands the error to RunHandler.
        try {
          RunWorkSpeed(ADOStoredProc1, parameters);
        } catch (...) {
          rows_->Reload();  // the grid stays empty
          throw;
        }
        rows_->Reload();
      },
      this);
  FitColumns();
}

void TForm_WorkSpeed::FitColumns() {
  DBGridEh1->resizeColumnsToContents();
  DBGridEh1->horizontalHeader()->setSectionsClickable(true);  // every title a button
}

void TForm_WorkSpeed::FormShow() {
  Run(WorkSpeedParameters{});
  Edit1->clear();
}

void TForm_WorkSpeed::ToolButton1Click() {
  const std::optional<WorkSpeedParameters> parameters = WorkSpeedParametersFor(ComboBox1->currentText(), Edit1->text());
  if (!parameters) return;  // a filter outside the list runs nothing; the grid keeps its rows
  Run(*parameters);
}

void TForm_WorkSpeed::DBGridEh1TitleBtnClick(int column) {
  if (column < 0 || column >= sorted_->columnCount()) return;
  // The model chooses the direction and returns it, so the arrow in the title matches the order of
  // the rows.
  const Qt::SortOrder order = sorted_->SortBy(column);
  DBGridEh1->horizontalHeader()->setSortIndicator(column, order);
}

void TForm_WorkSpeed::ToolButton4Click() {
  RunHandler(
      [&] {
        const QString folder = QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
        std::string why;
        // The folder is created before the dialog opens, since the dialog starts in it. A failure
        // is thrown so that it reaches RunHandler with the reason.
        if (!platform::EnsureFolder(folder.toStdString(), &why))
          throw std::runtime_error("无法创建导出文件夹 " + folder.toStdString() + ": " + why);
        QString format = "xls";
        const QString chosen = ChooseExportPath(this, folder, patients::ProposedExportName(QDate::currentDate()), &format);
        if (chosen.isEmpty()) return;  // cancelled: nothing written
        QString error;
        // The contents come from sorted_ and not from rows_, so the file has the rows in the order
        // seen in the grid.
        if (!ExportGridAs(GridContentsOf(*sorted_), format, ExportFileName(chosen, format), &error))
          throw std::runtime_error(error.toStdString());
      },
      this);
}

void TForm_WorkSpeed::ToolButton2Click() { close(); }

void TForm_WorkSpeed::FindInGrid() {
  QString text;
  if (!platform::PromptText("查找", "查找内容:", &text, false, this) || text.isEmpty()) return;
  FindNext(text);
}

// Searches row by row from the cell after the current one, wraps at the end and tests the current
// cell last. In 3 rows of 4 columns with the current cell at row 1, column 2, start is 1*4+2+1 =
// 7, which is row 1, column 3; the twelfth step reaches cell 18 % 12 = 6, the current cell again.
// Without a current cell the search begins at cell 0.
bool TForm_WorkSpeed::FindNext(const QString& text) {
  const int rows = sorted_->rowCount();
  const int columns = sorted_->columnCount();
  if (rows == 0 || columns == 0) return false;
  const QModelIndex current = DBGridEh1->currentIndex();
  const int start = current.isValid() ? current.row() * columns + current.column() + 1 : 0;
  for (int step = 0; step < rows * columns; ++step) {
    const int cell = (start + step) % (rows * columns);
    const QModelIndex index = sorted_->index(cell / columns, cell % columns);
    if (!index.data().toString().contains(text, Qt::CaseInsensitive)) continue;
    DBGridEh1->setCurrentIndex(index);
    return true;
  }
  return false;
}

// The form lives on the stack, so it is destroyed when ShowModal returns, and its destructor
// clears Form_WorkSpeed.
void OpenWorkSpeed(platform::Connection& connection, QWidget* parent) {
  TForm_WorkSpeed form(connection, parent);
  form.setWindowTitle("工作进度");
  form.FormShow();
  ShowModal(form);
}

}  // namespace velmora
