#pragma once
// The drug and charge-item dictionary form ("药品及收费项目维护"): a tree on the left chooses one table, an
// editable grid on the right shows it. A changed row is written to its table when the operator leaves it;
// "保存" writes the row being edited, "删除" deletes the current row at once, "取消" drops the edit of the
// current row, "导出" writes the grid to an Excel sheet or an RTF file, and the search bars of the drug
// catalogue and the charge items filter the loaded rows.

#include <QDialog>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "main/patients/DictionaryTables.h"
#include "main/workstation/GridCells.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QCheckBox;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class TForm_Zck;

namespace patients {

// Editors of the grid's cells: the pick-list columns get a list of the code table's texts that also takes typed
// text, the price and rate columns edit as numbers, the others as text.
class PickListColumns : public GridCellDelegate {
  Q_OBJECT

 public:
  using GridCellDelegate::GridCellDelegate;
  void SetPickList(int column, QStringList items) { lists_[column] = std::move(items); }
  QStringList PickList(int column) const { return lists_.value(column); }
  void Clear() {
    lists_.clear();
    ClearColumns();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QMap<int, QStringList> lists_;
};

}  // namespace patients

class TForm_ypwhzck : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_ypwhzck(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_ypwhzck() override;

  QTreeWidget* TreeView1 = nullptr;
  QTableView* DBGridEh1 = nullptr;
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton *AdvToolBarButton1 = nullptr, *AdvToolBarButton2 = nullptr, *AdvToolBarButton3 = nullptr,
              *AdvToolBarButton4 = nullptr, *AdvToolBarButton5 = nullptr, *AdvToolBarButton8 = nullptr;
  // The drug search bar and the charge-item search bar.
  QWidget* DrugSearchBar = nullptr;
  QLineEdit* Edit51 = nullptr;
  QCheckBox *DrugNameBox = nullptr, *DrugPinyinBox = nullptr, *DrugOwnCodeBox = nullptr, *DrugFuzzyBox = nullptr;
  QWidget* ChargeSearchBar = nullptr;
  QLineEdit* Edit53 = nullptr;
  QCheckBox *ChargeCodeBox = nullptr, *ChargePinyinBox = nullptr, *ChargeOwnCodeBox = nullptr,
            *ChargeNameBox = nullptr, *ChargeFuzzyBox = nullptr;

  platform::Query ADOQuery1;

  // The text of the chosen tree node ("无项目" until one is chosen).
  const QString& ChosenNode() const { return chosenNode_; }
  // The table shown in the grid (null before any).
  const patients::DictionaryTable* ShownTable() const { return shownTable_; }
  // The tree node of a text (for tests and for choosing in code).
  QTreeWidgetItem* Node(const QString& text) const;
  QSortFilterProxyModel* GridRows() const { return proxy_; }
  patients::PickListColumns* PickLists() const { return pickLists_; }
  // The grid column of a table column (-1 when not shown).
  int GridColumn(const QString& column) const;

  // Handlers.
  void FormCreate();
  void FormShow();
  void TreeView1Click(QTreeWidgetItem* node);
  void AdvToolBarButton1Click();  // 增加
  void AdvToolBarButton2Click();  // 保存
  void AdvToolBarButton3Click();  // 删除
  void AdvToolBarButton4Click();  // 取消
  void AdvToolBarButton5Click();  // 导出
  void AdvToolBarButton8Click();  // 退出
  void Edit51Change();
  void Edit53Change();
  void DBGridEh1TitleBtnClick(int column);
  // Writes the pending change of the grid; false (message shown) when the database refused it.
  bool Post();
  // The drug entry form saved a drug: pending changes are written and the drug catalogue is read again.
  void DrugSaved();

  // How the export asks for a file: folder to start in, proposed name, the file types; returns the chosen path
  // (empty: cancelled) and sets *type to "xls" or "rtf". Tests replace it.
  using ExportPathChooser =
      std::function<QString(const QString& folder, const QString& proposedName, QString* type)>;
  static ExportPathChooser SetExportPathChooser(ExportPathChooser chooser);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildComponents();
  void LoadTable(const patients::DictionaryTable& table);
  // Drops the search bars' filter and empties their boxes: every loaded row is shown.
  void ClearSearch();
  void ApplySearch(QLineEdit* box, QCheckBox* first, const QString& firstColumn, QCheckBox* second,
                   const QString& secondColumn);
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  bool DropUntouchedNewRow(int sourceRow);

  platform::Connection& connection_;
  QString chosenNode_;
  const patients::DictionaryTable* shownTable_ = nullptr;
  std::unique_ptr<platform::RecordSetModel> model_;
  QSortFilterProxyModel* proxy_ = nullptr;
  patients::PickListColumns* pickLists_ = nullptr;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  bool posting_ = false;
};

extern TForm_ypwhzck* Form_ypwhzck;

}  // namespace velmora
