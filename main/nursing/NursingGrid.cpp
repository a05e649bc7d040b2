/*
 * Cell editors, a header that splits titles at a bar, and a table view that joins them over the
 * rows of a bound query. An editor's shown text is noted when its cell opens and compared when it
 * closes, so an untouched cell leaves the model unwritten. Bind has to come before calls that take
 * a field name, because ColumnOf asks the bound query and answers -1 without one. Columns without
 * a delegate of their own fall back to the shared cells_ delegate. The key handler posts the open
 * editor before Down changes the row.
 */
#include "main/nursing/NursingGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"
#include "main/workstation/FormSupport.h"

namespace velmora {

// ---------------------------------------------------------------------------------------------------------------
// Drop-down lists.

PickListDelegate::PickListDelegate(Entries entries, bool editable, QObject* parent)
    : QStyledItemDelegate(parent), entries_(std::move(entries)), editable_(editable) {}

PickListDelegate::Entries PickListDelegate::Plain(const QStringList& texts) {
  Entries entries;
  for (const QString& text : texts) entries.emplace_back(text, text);
  return entries;
}

// Values are compared as text, so a stored number 1 matches an entry stored as "1"; the first
// match wins. Null is kept out because its text is empty and would match an entry stored as empty
// text. A value outside the list is shown by the base class.
QString PickListDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  if (!value.isNull()) {
    for (const auto& [shown, stored] : entries_)
      if (stored.toString() == value.toString()) return shown;
  }
  return QStyledItemDelegate::displayText(value, locale);
}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  box->setEditable(editable_);
  // Without this, Enter on typed text would add that text to the open box's list.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& [shown, stored] : entries_) box->addItem(shown, stored);
  return box;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  const QVariant value = index.data(Qt::EditRole);
  // A combo box filled by addItem already stands on its first entry. For null or an unlisted value
  // a fixed list is therefore set to -1, or it would show an entry the cell does not hold. An
  // editable box gets the raw text instead.
  const int found = value.isNull() ? -1 : box->findData(value.toString());
  if (found >= 0) box->setCurrentIndex(found);
  else if (editable_) box->setEditText(value.toString());
  else box->setCurrentIndex(-1);
  RememberShownText(editor, box->currentText());
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  if (StillShowsOpenedText(editor, box->currentText())) return;  // opened and left
  // The text decides here, not the current index, since setEditText changes the text without
  // choosing an entry. Text equal to an entry stores that entry's value; with the entries "+" and
  // "++", typing "+++" finds -1 and stores "+++" itself.
  if (editable_) {
    const QString typed = box->currentText();
    const int found = box->findText(typed);
    model->setData(index, found >= 0 ? box->itemData(found) : QVariant(typed));
    return;
  }
  // Index -1 means nothing was chosen, and the cell keeps its value.
  if (box->currentIndex() >= 0) model->setData(index, box->currentData());
}

// ---------------------------------------------------------------------------------------------------------------
// Masked fields.

MaskDelegate::MaskDelegate(QString mask, QObject* parent) : QStyledItemDelegate(parent), mask_(std::move(mask)) {}

QWidget* MaskDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* edit = new QLineEdit(parent);
  edit->setInputMask(mask_);
  return edit;
}

void MaskDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QStyledItemDelegate::setEditorData(editor, index);
  RememberShownText(editor, static_cast<QLineEdit*>(editor)->text());
}

// With the mask "09:99;_", an emptied editor returns ":". Its required digits are missing and
// nothing is left once the colon is stripped, so null is stored. One digit is enough to skip that
// branch and store the text as the editor returns it.
void MaskDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* edit = static_cast<QLineEdit*>(editor);
  if (StillShowsOpenedText(editor, edit->text())) return;  // opened and left
  // A mask left blank stores nothing rather than its separators.
  if (!edit->hasAcceptableInput() && edit->text().remove(QRegularExpression("[^0-9A-Za-z]")).isEmpty()) {
    model->setData(index, QVariant());
    return;
  }
  model->setData(index, edit->text());
}

// ---------------------------------------------------------------------------------------------------------------
// Two-line titles.

MultiTitleHeader::MultiTitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A QHeaderView made by hand starts with unclickable sections, unlike the one QTableView makes
  // for itself.
  setSectionsClickable(true);
  setDefaultAlignment(Qt::AlignCenter);
}

namespace {
QString TitleText(const QAbstractItemModel* model, int section) {
  return model ? model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}
}  // namespace

// Titles without a bar keep the style's own drawing. The others split the height in two, and an
// odd pixel goes to the lower half: 31 pixels give 15 and 16. The lower text is everything after
// the first bar.
void MultiTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QString title = TitleText(model(), logicalIndex);
  if (!title.contains('|')) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  painter->save();
  painter->fillRect(rect, palette().button());
  painter->setPen(palette().color(QPalette::Mid));
  // drawRect reaches one pixel beyond the given width and height, so the frame is drawn one
  // smaller to stay inside its section.
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  const QRect upper(rect.left(), rect.top(), rect.width(), rect.height() / 2);
  const QRect lower(rect.left(), upper.bottom() + 1, rect.width(), rect.height() - upper.height());
  painter->drawLine(lower.topLeft(), lower.topRight());
  painter->setPen(palette().color(QPalette::ButtonText));
  painter->drawText(upper, Qt::AlignCenter, title.section('|', 0, 0));
  painter->drawText(lower, Qt::AlignCenter, title.section('|', 1));
  painter->restore();
}

// The result can only grow from the base size. Height makes room for two lines even for a plain
// title: a font 16 pixels high gives at least 2 * 16 + 8 = 40.
QSize MultiTitleHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  const QString title = TitleText(model(), logicalIndex);
  const QFontMetrics metrics(font());
  int width = 0;
  for (const QString& part : title.split('|')) width = std::max(width, metrics.horizontalAdvance(part) + 12);
  size.setWidth(std::max(size.width(), width));
  size.setHeight(std::max(size.height(), 2 * metrics.height() + 8));
  return size;
}

// ---------------------------------------------------------------------------------------------------------------
// The grid.

NursingGrid::NursingGrid(QWidget* parent) : QTableView(parent) {
  setHorizontalHeader(new MultiTitleHeader(this));
  cells_ = new GridCellDelegate(this);
  // The view does not take ownership of a delegate; cells_ is freed as a child of the grid.
  setItemDelegate(cells_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

// Both objects are kept by pointer and must outlive their use here. A new model brings a new
// selection model, so connections to selectionModel() belong after this call.
void NursingGrid::Bind(platform::Query& query, platform::RecordSetModel& model) {
  query_ = &query;
  if (this->model() != &model) setModel(&model);
}

platform::RecordSetModel* NursingGrid::RecordModel() const { return qobject_cast<platform::RecordSetModel*>(model()); }

int NursingGrid::ColumnOf(const QString& field) const {
  return query_ ? query_->Rows().FieldIndex(field) : -1;
}

void NursingGrid::SetColumnDelegate(const QString& field, QAbstractItemDelegate* delegate) {
  const int column = ColumnOf(field);
  if (column >= 0) setItemDelegateForColumn(column, delegate);
}

void NursingGrid::SetNumberField(const QString& field, const QString& caption, int decimals) {
  cells_->SetNumber(ColumnOf(field), caption, decimals);
}

// A null delegate hands the column back to cells_. The removed delegates are not deleted, so their
// owner can set them again.
void NursingGrid::ClearColumnDelegates() {
  cells_->ClearColumns();
  if (!model()) return;
  for (int column = 0; column < model()->columnCount(); ++column) setItemDelegateForColumn(column, nullptr);
}

void NursingGrid::HideFields(const QStringList& fields) {
  if (!model()) return;
  // Showing every column first makes the new list replace the former one instead of adding to it.
  for (int column = 0; column < model()->columnCount(); ++column) setColumnHidden(column, false);
  for (const QString& field : fields) {
    const int column = ColumnOf(field);
    if (column >= 0) setColumnHidden(column, true);
  }
}

// Open editors are child widgets of the viewport. The commit comes first because closing alone
// would drop the typed text, and NoHint keeps the view from opening a neighbouring cell.
void NursingGrid::PostEditor() {
  for (QObject* child : viewport()->children()) {
    auto* editor = qobject_cast<QWidget*>(child);
    if (!editor || !editor->isVisible()) continue;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// With columns 2 and 3 of five hidden, a move from 1 lands on 4. Past the last shown column the
// index reaches columnCount and the cursor stays.
void NursingGrid::MoveToNextColumn() {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  int next = current.column() + 1;
  while (next < model()->columnCount() && isColumnHidden(next)) ++next;
  if (next < model()->columnCount()) setCurrentIndex(model()->index(current.row(), next));
}

void NursingGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down) {
    event->accept();
    if (!appender_) return;  // neither moves down nor appends a row
    const QModelIndex current = currentIndex();
    if (!model() || !current.isValid()) return;
    PostEditor();
    if (current.row() + 1 < model()->rowCount()) {
      setCurrentIndex(model()->index(current.row() + 1, current.column()));
    } else if (model()->flags(current) & Qt::ItemIsEditable) {
      // The column is noted before the appender runs, since the appender may reload the model.
      // From row 2 of 3, a successful append gives 4 rows and the cursor goes to row 3; if no row
      // was added it stays.
      const int column = current.column();
      appender_();
      if (model()->rowCount() > current.row() + 1) setCurrentIndex(model()->index(model()->rowCount() - 1, column));
    }
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepting the key keeps it from travelling on to a parent dialog, where Enter would press a
    // default button.
    event->accept();
    MoveAfterCellEdit(*this, [this] { MoveToNextColumn(); });
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace velmora
