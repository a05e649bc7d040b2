/*
 * Builds a search dialog over a code dictionary and copies the chosen row's name and code into the
 * front page's edit fields. Data runs from a query on the login form's connection through a
 * record-set model and a filtering proxy to the table view, so a row number from the view has to
 * be mapped back before the records are read. The constructor only lays out the widgets; FormShow
 * must run before there is anything to filter or pick. Two small subclasses supply the table
 * description and decide which fields are filled.
 */
#include "main/nursing/CodePicker.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/nursing/TForm_Basy.h"
#include "main/nursing/NursingAttach.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/TForm_LongIn.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_Jbbm* Form_Jbbm = nullptr;
TForm_Ssbm* Form_Ssbm = nullptr;

namespace {

// Keeps the rows in which any of the searched fields contains the text, as typed, anywhere in the value.
class DictionaryFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetSearch(std::vector<int> columns, QString text, bool on) {
    columns_ = std::move(columns);
    // Letters and digits the input method committed in full-width form ("Ｉ１０") also find what they stand for.
    keyboardText_ = AsKeyboardText(text);
    // Moved from only after keyboardText_ has been derived from it; the other order would derive
    // it from an emptied string.
    text_ = std::move(text);
    on_ = on;
    invalidateFilter();
  }

 protected:
  // A row passes on the first matching column, and the comparison is case-sensitive. With the
  // search on and no usable column, every row is refused.
  bool filterAcceptsRow(int sourceRow, const QModelIndex& parent) const override {
    if (!on_) return true;
    for (int column : columns_) {
      // The positions come straight from FieldIndex, so a negative one is passed over instead of
      // being asked of the model.
      if (column < 0) continue;
      const QString value = sourceModel()->index(sourceRow, column, parent).data(Qt::EditRole).toString();
      if (value.contains(text_) || value.contains(keyboardText_)) return true;
    }
    return false;
  }

 private:
  std::vector<int> columns_;
  QString text_;
  QString keyboardText_;
  bool on_ = false;
};

}  // namespace

// The dictionary is kept by reference and must outlive the picker; the function-local statics
// returned by Fields() do.
CodePicker::CodePicker(const Dictionary& dictionary, QWidget* parent) : QDialog(parent), dictionary_(dictionary) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AdvToolBarButton1 = new QToolButton(this);
  AdvToolBarButton1->setObjectName("AdvToolBarButton1");
  AdvToolBarButton1->setText("确定");
  AdvToolBarButton2 = new QToolButton(this);
  AdvToolBarButton2->setObjectName("AdvToolBarButton2");
  AdvToolBarButton2->setText("退出");
  connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] { AdvToolBarButton2Click(); });
  Label1 = new QLabel("代码", this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  AdvToolBar1->addWidget(AdvToolBarButton1);
  AdvToolBar1->addWidget(AdvToolBarButton2);
  AdvToolBar1->addWidget(Label1);
  AdvToolBar1->addWidget(Edit1);
  column->addWidget(AdvToolBar1);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DBGrid1->installEventFilter(this);
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { Pick(); });
  column->addWidget(DBGrid1, 1);
  filter_ = new DictionaryFilter(this);
  DBGrid1->setModel(filter_);
  DBGrid1->setItemDelegate(new GridCellDelegate(DBGrid1));
  FormCreate();
}

// The proxy is a child object and is destroyed after the members, so it is detached here before
// model_ goes away. The model in turn goes before query_, on which it is built, because it is
// declared after it.
CodePicker::~CodePicker() {
  DBGrid1->setModel(nullptr);
  filter_->setSourceModel(nullptr);
}

void CodePicker::FormCreate() {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  resize(dictionary_.size);
}

// May be null: FormShow then leaves the search text alone and Pick does nothing.
TForm_Basy* CodePicker::FrontPage() const { return frontPage_ ? frontPage_ : FrontPageForm(); }

int CodePicker::ShownRowCount() const { return filter_->rowCount(); }

// Reads the dictionary afresh at each showing, which also brings the list back after Escape has
// closed the query.
void CodePicker::FormShow() {
  RunHandler(
      [this] {
        // Connect to the login form's connection.
        if (!Form_LongIn) throw std::runtime_error("没有数据库连接");
        // The old chain is taken down from the view's end: proxy, model, then query, so that
        // nothing refers to a destroyed source.
        filter_->setSourceModel(nullptr);
        model_.reset();
        query_ = std::make_unique<platform::Query>(Form_LongIn->ADOConnection1);
        model_ = std::make_unique<platform::RecordSetModel>(*query_);
        filter_->setSourceModel(model_.get());
        // The front page's key; a changed text filters at once.
        if (const TForm_Basy* page = FrontPage()) Edit1->setText(RequestKey(*page));
        // Read the whole dictionary; the filter stays in force over the new rows.
        query_->SetSql("SELECT * FROM " + QString::fromLatin1(dictionary_.table));
        // UpdateBatch is reached only for editable dictionaries, so only these name a batch table.
        if (dictionary_.editable) query_->SetBatchTable(QString::fromLatin1(dictionary_.table), {"AutoNo"});
        query_->Open();
        model_->Reload();
        model_->SetAllReadOnly(!dictionary_.editable);
        const platform::RecordSet& rows = query_->Rows();
        // Widths go by the position in shownColumns, not in the table: 拼音码 is entry 2 of the
        // disease list and gets 87 wherever the table holds it. A hidden column such as ICD is
        // still searched and picked from.
        for (int column = 0; column < rows.FieldCount(); ++column) {
          const int shown = dictionary_.shownColumns.indexOf(rows.FieldName(column));
          DBGrid1->setColumnHidden(column, !dictionary_.shownColumns.isEmpty() && shown < 0);
          if (shown >= 0 && shown < int(dictionary_.columnWidths.size()))
            DBGrid1->setColumnWidth(column, dictionary_.columnWidths[shown]);
        }
        // An edit is written back at once. The edit comes after FormShow has returned, hence a
        // RunHandler of its own. The connection ends with its model, so repeated showings do not
        // pile up handlers.
        if (dictionary_.editable)
          connect(model_.get(), &QAbstractItemModel::dataChanged, this,
                  [this] { RunHandler([this] { query_->UpdateBatch(); }, this); });
        // The key was entered before the rows were read, so the field positions are looked up
        // again here. setText also emits nothing when the text is unchanged.
        Edit1Change();
        if (filter_->rowCount() > 0) DBGrid1->setCurrentIndex(filter_->index(0, 0));
      },
      this);
}

// Blank text switches the filter off. Trimming serves only this test: other text is searched with
// its blanks.
void CodePicker::Edit1Change() {
  if (!model_) return;
  const QString text = Edit1->text();
  if (text.trimmed().isEmpty()) {
    static_cast<DictionaryFilter*>(filter_)->SetSearch({}, {}, false);
    // Clearing calls this method once more through textChanged; the text is then empty, so it ends
    // there.
    if (!text.isEmpty()) Edit1->clear();
    return;
  }
  const platform::RecordSet& rows = query_->Rows();
  std::vector<int> columns;
  for (const char* field : {"自定义码", "拼音码", dictionary_.codeColumn, dictionary_.nameColumn})
    columns.push_back(rows.FieldIndex(QString::fromUtf8(field)));
  static_cast<DictionaryFilter*>(filter_)->SetSearch(columns, text, true);
  // A search that matched nothing leaves no current row; when rows match again, the first one
  // becomes current.
  if (filter_->rowCount() > 0 && !DBGrid1->currentIndex().isValid()) DBGrid1->setCurrentIndex(filter_->index(0, 0));
}

void CodePicker::MoveCurrentRow(int step) {
  const int count = filter_->rowCount();
  if (count == 0) return;
  const QModelIndex current = DBGrid1->currentIndex();
  // Stops at the ends: on row 4 of 5, a step of 1 gives clamp(5, 0, 4) = 4. Without a current row
  // either direction starts at row 0.
  const int row = current.isValid() ? std::clamp(current.row() + step, 0, count - 1) : 0;
  DBGrid1->setCurrentIndex(filter_->index(row, current.isValid() ? current.column() : 0));
}

// Reads both values before touching the front page, so a failed read leaves its fields unchanged
// and the picker open.
void CodePicker::Pick() {
  TForm_Basy* page = FrontPage();
  if (!page) return;
  const int target = RequestTarget(*page);
  // The subclass sets the range and the code field: surgery target 100 puts the code into field
  // 97, disease target 40 into field 41. A target out of range leaves the picker open and changes
  // nothing.
  if (!AcceptsTarget(target)) return;
  QLineEdit* nameField = page->EditField(target);
  QLineEdit* codeField = page->EditField(CodeFieldOf(target));
  if (!nameField) return;  // the front page has not asked for a code
  QString name, code;
  bool nothingToPick = false;
  const bool read = RunHandler(
      [&] {
        if (!query_) throw std::runtime_error("没有数据集");
        const platform::RecordSet& rows = query_->Rows();
        const QString nameColumn = QString::fromUtf8(dictionary_.nameColumn);
        const QString codeColumn = QString::fromUtf8(dictionary_.codeColumn);
        if (!rows.HasField(nameColumn) || !rows.HasField(codeColumn))
          throw platform::DbError(QString("没有找到字段“%1”").arg(nameColumn));
        if (filter_->rowCount() == 0) {  // nothing to pick: what was typed stays as it is
          nothingToPick = true;
          return;
        }
        QModelIndex current = DBGrid1->currentIndex();
        if (!current.isValid()) current = filter_->index(0, 0);
        // If the filter shows only records 3 and 7, view row 1 is record 7.
        const int row = filter_->mapToSource(current).row();
        name = rows.TextAt(row, nameColumn);
        code = rows.TextAt(row, codeColumn);
      },
      this);
  if (!read) return;
  if (nothingToPick) {
    reject();
    if (page->isVisible()) nameField->setFocus();
    return;
  }
  nameField->setText(name);
  if (codeField) codeField->setText(code);
  accept();
  if (page->isVisible()) nameField->setFocus();
}

// Any answer but OK keeps the record. The row is mapped to the unfiltered model before removal,
// and UpdateBatch then writes the deletion to the database.
void CodePicker::DeleteCurrentRow() {
  if (!dictionary_.editable || !query_) return;
  const QModelIndex current = DBGrid1->currentIndex();
  if (!current.isValid()) return;
  if (platform::ShowMessage("删除记录吗？", QString(), platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) !=
      platform::IDOK)
    return;
  const int row = filter_->mapToSource(current).row();
  RunHandler(
      [&] {
        model_->removeRows(row, 1);
        query_->UpdateBatch();
      },
      this);
}

void CodePicker::AdvToolBarButton2Click() { reject(); }

// Returning true consumes the key; false passes it on to the watched widget. Up and Down typed in
// the search box thus move the list's row while the focus stays in the box.
bool CodePicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == Edit1) {
    switch (key->key()) {
      case Qt::Key_Down:
        MoveCurrentRow(1);
        return true;
      case Qt::Key_Up:
        MoveCurrentRow(-1);
        return true;
      // Consumed here, so Escape in the search box closes the query but not the dialog.
      case Qt::Key_Escape:
        if (query_) query_->Close();
        if (model_) model_->Reload();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Pick();
        return true;
      default:
        return false;
    }
  }
  if (watched == DBGrid1) {
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      DeleteCurrentRow();
      return true;
    }
    // Return carries text too and therefore picks, while arrow keys and F2 carry none and reach
    // the table. Delete is excluded by name because it can carry a control character.
    const bool typesCharacter = !key->text().isEmpty() && key->key() != Qt::Key_Delete &&
                                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typesCharacter) {
      Pick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------------
// The two pickers.

const CodePicker::Dictionary& TForm_Jbbm::Fields() {
  // Editable: cell edits and Ctrl+Delete change the table itself.
  static const Dictionary dictionary{"KV_Jbbm", "ADO_Jbbm", "ICD", "疾病名称", {"编号", "疾病名称", "拼音码", "自定义码"},
                                     {38, 126, 87, 110}, true, QSize(462, 334)};
  return dictionary;
}

TForm_Jbbm::TForm_Jbbm(QWidget* parent) : CodePicker(Fields(), parent) {
  setObjectName("Form_Jbbm");
  setWindowTitle("疾病编码");
}

// The key is read when the picker is shown but the target only at Pick, so the page's request has
// to stay in place until then.
QString TForm_Jbbm::RequestKey(const TForm_Basy& page) const { return page.DiseaseKey; }
int TForm_Jbbm::RequestTarget(const TForm_Basy& page) const { return page.DiseaseTarget; }

const CodePicker::Dictionary& TForm_Ssbm::Fields() {
  // Empty column lists show every column at its default width. The list is read-only, so
  // Ctrl+Delete is consumed without effect.
  static const Dictionary dictionary{"KV_Ssbm", "ADO_SSBM", "手术代码", "手术名称", {}, {}, false, QSize(609, 403)};
  return dictionary;
}

TForm_Ssbm::TForm_Ssbm(QWidget* parent) : CodePicker(Fields(), parent) {
  setObjectName("Form_Ssbm");
  setWindowTitle("手术编码");
}

QString TForm_Ssbm::RequestKey(const TForm_Basy& page) const { return page.SurgeryKey; }
int TForm_Ssbm::RequestTarget(const TForm_Basy& page) const { return page.SurgeryTarget; }

}  // namespace velmora
