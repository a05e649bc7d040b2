#pragma once
// Drop-down choices of grid columns: a pick list offers values that are stored as they stand (typing other
// values stays possible), a key list shows texts and stores the value belonging to each ("主任医师" stores
// "9"; a stored value shows as the first text that stores it). A cell only opened and left keeps its value, one
// the list does not offer included.

#include <QStringList>
#include "main/workstation/GridCells.h"

namespace velmora {

class GridPickListDelegate : public GridCellDelegate {
 public:
  explicit GridPickListDelegate(QStringList items, bool editable = true, QObject* parent = nullptr);
  const QStringList& Items() const { return items_; }
  // The choices offered; a column may change them while the grid is shown.
  void SetItems(QStringList items) { items_ = std::move(items); }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QStringList items_;
  bool editable_;
};

class GridKeyListDelegate : public GridCellDelegate {
 public:
  GridKeyListDelegate(QStringList texts, QStringList values, QObject* parent = nullptr);
  // The text a stored value shows as (the value itself when no text stores it).
  QString TextOf(const QString& value) const;
  // The value a text stores (empty when the text is not offered).
  QString ValueOf(const QString& text) const;

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QStringList texts_;
  QStringList values_;
};

}  // namespace velmora
