/*
 * Fills and reads the two grids of a phrase form: outlines of one owner, and the phrases of a
 * chosen outline. The SQL comes from PhraseStore and runs through a BatchGrid per table view; the
 * column lists pair each field with its heading. The static helpers work on the widget they are
 * given and use neither grid.
 */
#include "main/workstation/PhraseLists.h"

#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <QTextEdit>

#include "main/workstation/OwnerScope.h"
#include "main/workstation/PhraseStore.h"

namespace velmora {

PhraseLists::PhraseLists(platform::Connection& connection, QTableView* outlines, QTableView* phrases)
    : outlines_(std::make_unique<BatchGrid>(connection, outlines)),
      phrases_(std::make_unique<BatchGrid>(connection, phrases)) {
  for (QTableView* view : {outlines, phrases}) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
}

void PhraseLists::FillScopeFilter(QComboBox* filter, const QString& operatorName, const QString& department) {
  // The earlier blocking state is kept and put back, so a caller that had already blocked the
  // signals finds them still blocked.
  const bool blocked = filter->blockSignals(true);
  filter->clear();
  filter->addItems(ScopeHolders(operatorName, department, true));
  filter->setCurrentIndex(0);
  filter->blockSignals(blocked);
}

void PhraseLists::LoadOutlines(const QString& holder) {
  outlines_->OpenReadOnly(PhraseStore::OutlinesSql(), {{"tgmc", "提纲名称"}}, {{":holder", holder}});
}

void PhraseLists::LoadPhrases(const QString& outline, bool ofOneOwner, const QString& holder) {
  platform::Bindings bindings{{":outline", outline}};
  // The same flag decides whether the statement contains :holder, so the binding and the
  // placeholder appear together.
  if (ofOneOwner) bindings.emplace_back(":holder", holder);
  phrases_->OpenReadOnly(PhraseStore::PhrasesSql(ofOneOwner),
                         {{"tgmc", "提纲名称"}, {"xmmc", "项目名称"}, {"HoldOperator", "拥有者"},
                          {"Operator", "操作员"}, {"xh", "编号"}},
                         bindings);
}

QString PhraseLists::CurrentOutline() const {
  const int row = outlines_->CurrentRow();
  return row < 0 || row >= outlines_->RowCount() ? QString() : outlines_->Value(row, "tgmc").toString();
}

QString PhraseLists::CurrentPhrase(const QString& field) const {
  if (phrases_->RowCount() == 0) return QString();
  // Unlike CurrentOutline, a grid with rows but no current one answers from its first row.
  const int row = phrases_->CurrentRow() < 0 ? 0 : phrases_->CurrentRow();
  return phrases_->Value(row, field).toString();
}

QMenu* PhraseLists::AttachCopyPasteMenu(QTextEdit* box) {
  // The box is the menu's parent and deletes it, so callers must not delete the returned pointer.
  auto* menu = new QMenu(box);
  QObject::connect(menu->addAction("复制"), &QAction::triggered, box, &QTextEdit::copy);
  QObject::connect(menu->addAction("粘贴"), &QAction::triggered, box, &QTextEdit::paste);
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so the viewport does the mapping.
  QObject::connect(box, &QWidget::customContextMenuRequested, menu,
                   [box, menu](const QPoint& at) { menu->popup(box->viewport()->mapToGlobal(at)); });
  return menu;
}

}  // namespace velmora
