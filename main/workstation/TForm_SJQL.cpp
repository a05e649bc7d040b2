/*
 * Shows three database tables on tabs and deletes chosen rows from them. The list returned by
 * Pages() describes each tab, and its index also selects the view in Grids and the BatchGrid in
 * grids_, so the three must stay in step. The first showing loads page 0, and each tab change
 * loads the page switched to. The buttons act on the BatchGrid of the current tab, and deletions
 * reach the database through its Save.
 */
#include "main/workstation/TForm_SJQL.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"

namespace velmora {
namespace {

// One tab: its title, the query that fills it, and the table and key column handed to BatchGrid
// along with the visible columns. The key has to be among the selected fields even though no grid
// column shows it, as with PatNo and AutoNo below.
struct CleanupPage {
  const char* title;
  const char* sql;
  const char* table;
  const char* key;
  std::vector<GridColumn> columns;
};

// Built once, on the first call, and shared afterwards. The order here is the tab order. Grids and
// grids_ hold three elements each, so a fourth entry would make the constructor write past their
// ends unless both arrays grow too.
const std::vector<CleanupPage>& Pages() {
  static const std::vector<CleanupPage> pages = {
      {"在院病人信息",
       "SELECT PatNo, PatId, PatName, Sex, InDate, MedOffice, MainDoctor, WorkAddress, DetailedAddress "
       "FROM KV_PatBasInf ORDER BY InDate",
       "KV_PatBasInf",
       "PatNo",
       {{"PatId", "住院号", 0, true},
        {"PatName", "姓名", 0, true},
        {"Sex", "性别", 0, true},
        {"InDate", "入院日期", 0, true},
        {"MedOffice", "住院科室", 0, true},
        {"MainDoctor", "主治医师", 0, true},
        {"WorkAddress", "工作单位", 0, true},
        {"DetailedAddress", "详细住址", 0, true}}},
      {"模板信息",
       "SELECT AutoNo, TempletNo, TempletName, TempletType, Operator, HoldOperator FROM KV_Templet "
       "ORDER BY TempletNo",
       "KV_Templet",
       "AutoNo",
       {{"TempletNo", "模板编号", 0, true},
        {"TempletName", "模板名称", 0, true},
        {"TempletType", "模板类型", 0, true},
        {"Operator", "操作员", 0, true},
        {"HoldOperator", "拥有者", 0, true}}},
      {"病历类型信息",
       "SELECT PatNo, PatId, PatName, MedType, InDate, MainDoctor FROM KV_MedNote ORDER BY InDate",
       "KV_MedNote",
       "PatNo",
       {{"PatId", "住院号", 0, true},
        {"PatName", "姓名", 0, true},
        {"MedType", "病历类型", 0, true},
        {"InDate", "入院日期", 0, true},
        {"MainDoctor", "主治医师", 0, true}}},
  };
  return pages;
}

}  // namespace

TForm_SJQL::TForm_SJQL(platform::Connection& connection, QWidget* parent) : QDialog(parent), connection_(connection) {
  setObjectName("Form_SJQL");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  // Adding the first tab already makes it current and emits currentChanged. The signal is
  // connected further down, after this loop, so no query runs while the dialog is still being
  // built.
  for (size_t i = 0; i < Pages().size(); ++i) {
    Grids[i] = new QTableView;
    Grids[i]->setObjectName(QString("DBGridEh%1").arg(i + 1));
    PageControl1->addTab(Grids[i], QString::fromUtf8(Pages()[i].title));
    grids_[i] = std::make_unique<BatchGrid>(connection_, Grids[i]);
  }
  layout->addWidget(PageControl1, 1);
  auto* buttons = new QHBoxLayout;
  DeleteButton = new QPushButton("删除", this);
  SaveButton = new QPushButton("      保存      ", this);
  CancelButton = new QPushButton("取消", this);
  ExitButton = new QPushButton("退出", this);
  for (QPushButton* button : {DeleteButton, SaveButton, CancelButton, ExitButton}) buttons->addWidget(button);
  layout->addLayout(buttons);
  resize(760, 520);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChange(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_SJQL::~TForm_SJQL() = default;

void TForm_SJQL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_SJQL::FormShow() {
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  // Tab 0 is current from the start and sends no change signal on opening, so it is loaded
  // explicitly.
  LoadPage(0);
}

void TForm_SJQL::LoadPage(int page) {
  const CleanupPage& spec = Pages()[page];
  RunHandler(
      [&] {
        grids_[page]->Open(QString::fromUtf8(spec.sql), spec.table, spec.columns, {spec.key});
        Grids[page]->resizeColumnsToContents();
      },
      this);
}

// Runs on every switch, so going back to a tab opens its query again instead of reusing the
// earlier load.
void TForm_SJQL::PageChange() { LoadPage(PageControl1->currentIndex()); }

BatchGrid& TForm_SJQL::CurrentGrid() { return *grids_[PageControl1->currentIndex()]; }

void TForm_SJQL::DeleteButtonClick() {
  // IsOpen is tested first, so DeleteCurrent is not called on a grid whose query has not been
  // opened. An unopened grid and one with nothing to delete give the same hint.
  if (!CurrentGrid().IsOpen() || !CurrentGrid().DeleteCurrent()) ShowHint("无记录可删除！", this);
}

void TForm_SJQL::SaveButtonClick() {
  // The success hint depends on RunHandler returning true; a failed save does not show it.
  if (RunHandler([this] { CurrentGrid().Save(); }, this)) ShowHint("数据保存成功！", this);
}

void TForm_SJQL::CancelButtonClick() { CurrentGrid().Cancel(); }

}  // namespace velmora
