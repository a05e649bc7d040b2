/*
 * Answers modal forms from a table of test callbacks keyed by object name, and reads or clicks
 * grids through their models. SetUp puts in the fake editors, a clock that reads now_ and the form
 * hook; TearDown puts the earlier clock back. A test registers its callback before the step that
 * opens the form.
 */
#include "tests/main/workstation/TemplateTestSupport.h"

#include <QTableView>
#include <QTest>

#include "platform/db/RecordSetModel.h"

namespace velmora::test {

void TemplateFixture::SetUp() {
  MainWindowFixture::SetUp();
  if (IsSkipped()) return;
  editors_ = std::make_unique<InstalledFakeEditors>();
  previousClock_ = SetWorkstationClock([this] { return now_; });
  onForm = [this](QDialog& form) {
    // A form with no registered callback is rejected without being shown and leaves no entry in
    // formResults_.
    const auto act = formActs_.find(form.objectName());
    if (act == formActs_.end()) return int(QDialog::Rejected);
    // Set beforehand, so a callback that never calls done() yields Rejected.
    form.setResult(QDialog::Rejected);
    form.show();
    act.value()(form);
    formResults_[form.objectName()] = form.result();
    form.hide();
    return form.result();
  };
}

void TemplateFixture::TearDown() {
  // The installed clock captures this fixture, so it must be replaced before the fixture is
  // destroyed.
  SetWorkstationClock(std::move(previousClock_));
  editors_.reset();
  MainWindowFixture::TearDown();
}

void TemplateFixture::OnForm(const QString& objectName, std::function<void(QDialog&)> act) {
  formActs_[objectName] = std::move(act);
}

int TemplateFixture::Count(const QString& sql, const platform::Bindings& bindings) {
  return Db().Scalar(sql, bindings).toInt();
}

QString TemplateFixture::Text(const QString& sql, const platform::Bindings& bindings) {
  return Db().Scalar(sql, bindings).toString();
}

void ClickRow(QTableView* grid, int row) {
  QAbstractItemModel* model = grid->model();
  ASSERT_NE(model, nullptr);
  ASSERT_LT(row, model->rowCount());
  // With every column hidden the index is invalid, its rectangle too, and the assertion below
  // fails.
  int column = 0;
  while (column < model->columnCount() && grid->isColumnHidden(column)) ++column;
  const QModelIndex index = model->index(row, column);
  grid->scrollTo(index);
  const QRect area = grid->visualRect(index);
  ASSERT_TRUE(grid->isVisible() && area.isValid()) << "the grid is not shown";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, area.center());
}

QStringList GridColumn(QTableView* grid, const QString& field) {
  QStringList values;
  auto* model = grid->model();
  if (!model) return values;
  // A later matching column replaces an earlier one, as the loop does not stop at a match.
  int column = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString().compare(field, Qt::CaseInsensitive) == 0 ||
        model->headerData(c, Qt::Horizontal).toString() == field)
      column = c;
  if (column < 0) return values;
  for (int row = 0; row < model->rowCount(); ++row) values << model->index(row, column).data().toString();
  return values;
}

}  // namespace velmora::test
