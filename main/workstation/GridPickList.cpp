/*
 * Edits grid cells through combo boxes, either storing the chosen text itself or translating
 * between shown texts and stored values by their position in two parallel lists. Both delegates
 * remember what the box shows once it is filled and skip the write when that has not changed,
 * which protects stored values the list does not offer.
 */
#include "main/workstation/GridPickList.h"

#include <QComboBox>
#include <QLineEdit>

namespace velmora {

GridPickListDelegate::GridPickListDelegate(QStringList items, bool editable, QObject* parent)
    : GridCellDelegate(parent), items_(std::move(items)), editable_(editable) {}

// The items are copied into the box here, so a later SetItems shows in editors opened afterwards,
// not in one already open.
QWidget* GridPickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  box->setEditable(editable_);
  box->addItems(items_);
  return box;
}

void GridPickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  if (!box) return GridCellDelegate::setEditorData(editor, index);
  const QString value = index.data(Qt::EditRole).toString();
  if (box->isEditable()) {
    box->setEditText(value);
    // A key that opens the cell replaces its value, as in the grid's plain text cells.
    box->lineEdit()->selectAll();
  } else {
    // A value not in the list gives index -1 and an empty box.
    box->setCurrentIndex(box->findText(value));
  }
  // Remembers the box's text, not the stored value: for a value "C" outside a fixed list of "A"
  // and "B" that is the empty text, so leaving the cell keeps "C".
  RememberShownText(editor, box->currentText());
}

void GridPickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  if (!box) return GridCellDelegate::setModelData(editor, model, index);
  // Opened and left: the stored value stays, whether the list offers it or not.
  if (StillShowsOpenedText(editor, box->currentText())) return;
  model->setData(index, box->currentText(), Qt::EditRole);
}

GridKeyListDelegate::GridKeyListDelegate(QStringList texts, QStringList values, QObject* parent)
    : GridCellDelegate(parent), texts_(std::move(texts)), values_(std::move(values)) {}

QString GridKeyListDelegate::TextOf(const QString& value) const {
  const qsizetype at = values_.indexOf(value.trimmed());
  // The lookup ignores outer blanks, but a value without a text is returned uncut. The size check
  // covers lists of unequal length.
  return at < 0 || at >= texts_.size() ? value : texts_[at];
}

// With "主任医师" and "9" both at position 0, the text gives "9". When a text occurs twice, the first
// one counts.
QString GridKeyListDelegate::ValueOf(const QString& text) const {
  const qsizetype at = texts_.indexOf(text);
  return at < 0 || at >= values_.size() ? QString() : values_[at];
}

QString GridKeyListDelegate::displayText(const QVariant& value, const QLocale&) const {
  return TextOf(value.toString());
}

QWidget* GridKeyListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  box->addItems(texts_);
  return box;
}

void GridKeyListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The cast relies on createEditor making a combo box; a subclass with another editor must
  // override this method and setModelData as well.
  auto* box = static_cast<QComboBox*>(editor);
  box->setCurrentIndex(box->findText(TextOf(index.data(Qt::EditRole).toString())));
  RememberShownText(editor, box->currentText());
}

void GridKeyListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QString text = static_cast<QComboBox*>(editor)->currentText();
  if (StillShowsOpenedText(editor, text)) return;
  const QString value = ValueOf(text);
  // An empty result means there is nothing to store, and the cell keeps its value.
  if (!value.isEmpty()) model->setData(index, value, Qt::EditRole);
}

}  // namespace velmora
