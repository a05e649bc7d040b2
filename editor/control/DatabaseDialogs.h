#pragma once
// The record-database and data-import dialogs of the editing view:
//   CImportDataDlg ("灌入数据"): pours a table of a named data source into a table of the document;
//   CCreateDatabaseDlg ("建立新数据库"): shows, edits and writes the work form's record database as a grid;
//   CFieldNameDlg ("字段名称"), COutputOptionsDlg ("输出选项"), CFindInDatabaseDlg ("在数据库里查找").
// Data sources are the named entries of DataSources.ini (SQLite or PostgreSQL); the one to use is asked for by
// name through the prompt service and must be one of them. The dialogs' steps are public so that they can be
// driven without a screen.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "editor/control/RecordDatabase.h"

namespace platform {
class Connection;
}

namespace pellon {

class CTableView;

// Asks for a data source by name; the empty text when cancelled or not one of `names`.
using DataSourceChooser = std::function<QString(const QStringList& names)>;
QString AskDataSource(const QStringList& names);

// The steps shared by the dialogs that list the tables of a data source and show one in a grid.
class CDataSourceTables {
 public:
  CDataSourceTables();
  ~CDataSourceTables();
  void SetChooser(DataSourceChooser chooser) { m_chooser = std::move(chooser); }
  void SetRegistryPath(std::string path) { m_registryPath = std::move(path); }
  // Asks for the data source and fills the combo box with its tables; false when none was chosen or it cannot
  // be reached (the combo box is then empty).
  bool ListTables(QComboBox* tables);
  // Reads the selected table; false (with the message shown) when none is selected or it cannot be read.
  bool ReadSelected(QComboBox* tables, platform::RecordSet* rows);
  // Shows the records in the grid: the field names as the header row, one row per record.
  static void FillGrid(QTableWidget* grid, const platform::RecordSet& rows);

 private:
  std::unique_ptr<platform::Connection> m_connection;
  DataSourceChooser m_chooser;
  std::string m_registryPath;
};

class CImportDataDlg : public QDialog {
 public:
  CImportDataDlg(CTableView* view, int mode, QWidget* parent = nullptr);
  CDataSourceTables& Source() { return m_source; }

  // Button "&S.选择数据源".
  void OnChooseDataSource();
  // A table chosen in the combo box: shown in the preview grid.
  void OnTableChanged();
  // OK: pours the selected table into the view's document, then closes.
  void accept() override;
  // The pouring of OK, done once however often the dialog is accepted; true.
  bool Import();

  QComboBox* Tables() const { return m_tables; }
  QTableWidget* Grid() const { return m_grid; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  CTableView* m_view;
  bool m_imported = false;
  CDataSourceTables m_source;
  QComboBox* m_tables;
  QTableWidget* m_grid;
  QPushButton* m_ok;
};

class CFieldNameDlg : public QDialog {
 public:
  explicit CFieldNameDlg(QWidget* parent = nullptr);
  QString FieldName() const { return m_name->text().trimmed(); }
  QLineEdit* Edit() const { return m_name; }

 private:
  QLineEdit* m_name;
};

class CCreateDatabaseDlg : public QDialog {
 public:
  CCreateDatabaseDlg(const QString& path, QWidget* parent = nullptr);
  CDataSourceTables& Source() { return m_source; }
  // Asks for a field name with CFieldNameDlg; the empty text when cancelled. Replaceable for unattended runs.
  std::function<QString()> askFieldName;

  // Shows the file (or makes it when it does not exist); false when it could not be read or made.
  bool Load();
  void OnAddColumn();
  bool AddColumn(const QString& name);  // false when the name is there already ("字段名称已存在！")
  void OnAddRow();
  void OnDeleteColumn();
  void OnDeleteRow();
  void OnImportOtherDatabase();
  void OnTableChanged();
  // OK: writes the grid into the file (the dialog stays open when that fails).
  void accept() override;
  // The writing of OK, done once however often the dialog is accepted; false (with its message) when it failed.
  bool WriteGrid();

  RecordGrid GridContents() const;
  QTableWidget* Grid() const { return m_grid; }
  QComboBox* Tables() const { return m_tables; }

 private:
  void ShowGrid(const RecordGrid& grid);

  QString m_path;
  bool m_written = false;
  CDataSourceTables m_source;
  QTableWidget* m_grid;
  QComboBox* m_tables;
};

class COutputOptionsDlg : public QDialog {
 public:
  COutputOptionsDlg(int first, int last, QWidget* parent = nullptr);
  bool AllRecords() const { return m_all->isChecked(); }
  int FirstRecord() const { return m_first->value(); }
  int LastRecord() const { return m_last->value(); }
  QRadioButton* AllButton() const { return m_all; }
  QRadioButton* RangeButton() const { return m_range; }
  QSpinBox* FirstBox() const { return m_first; }
  QSpinBox* LastBox() const { return m_last; }

 private:
  QRadioButton* m_all;
  QRadioButton* m_range;
  QSpinBox* m_first;
  QSpinBox* m_last;
};

class CFindInDatabaseDlg : public QDialog {
 public:
  explicit CFindInDatabaseDlg(CTableView* view, QWidget* parent = nullptr);
  // Button "查找下一个".
  void OnFindNext();
  void OnFieldChanged();
  QLineEdit* TextEdit() const { return m_text; }
  QComboBox* FieldBox() const { return m_field; }
  const RecordFinder& Finder() const { return m_finder; }

 private:
  CTableView* m_view;
  RecordFinder m_finder;
  bool m_fromFirst = false;
  QLineEdit* m_text;
  QComboBox* m_field;
};

// The view's commands: data import (33145), the record database (33242), output options (33279, answers
// whether OK was pressed and the choice), finding in the record database (33285). Nothing happens while the
// document is protected.
void RunImportDataCommand(CTableView* view);
void RunCreateDatabaseCommand(CTableView* view);
bool RunOutputOptionsCommand(CTableView* view, bool* all, int* first, int* last);
void RunFindInDatabaseCommand(CTableView* view);
// Runs 33145, 33242 or 33285 for the view (the frame passes on the commands its view does not take); false for
// other numbers.
bool RunDatabaseCommand(CTableView* view, int id);

}  // namespace pellon
