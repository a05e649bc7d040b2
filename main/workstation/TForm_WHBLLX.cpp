/*
 * Edits the rows of KV_MedType in a batch grid that is loaded at the first show. The tool bar
 * actions hand adding, deleting, cancelling and saving on to that grid, and a save is followed by
 * filling in the empty initial pages. Leaving runs the template manager's reload command before
 * the dialog closes.
 */
#include "main/workstation/TForm_WHBLLX.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridPickList.h"
#include "main/workstation/RecordTypeNotes.h"

namespace velmora {

// A NULL InitialPage does not satisfy the = comparison, so such a row stays as it is. Running this
// twice changes nothing more.
void MarkEmptyInitialPages(platform::Connection& connection) {
  connection.Execute("UPDATE KV_MedType SET InitialPage = :none WHERE InitialPage = :empty",
                     {{":none", "无内容"}, {":empty", QString("")}});
}

TForm_WHBLLX::TForm_WHBLLX(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
  setObjectName("Form_WHBLLX");
  setWindowTitle("增加初始页面");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AdvToolBarButton1 = tools->addAction("增加");
  AdvToolBarButton2 = tools->addAction("保存");
  AdvToolBarButton3 = tools->addAction("删除");
  AdvToolBarButton4 = tools->addAction("取消");
  AdvToolBarButton8 = tools->addAction("退出");
  layout->addWidget(tools);
  auto* pages = new QTabWidget(this);
  auto* splitter = new QSplitter(Qt::Vertical);
  pages->addTab(splitter, "信息列表");
  DBGridEh1 = new QTableView(splitter);
  DBGridEh1->setObjectName("DBGridEh1");
  auto* notes = new QGroupBox("说明", splitter);
  Memo1 = new QPlainTextEdit(notes);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  (new QVBoxLayout(notes))->addWidget(Memo1);
  layout->addWidget(pages, 1);
  resize(720, 560);
  grid_ = std::make_unique<BatchGrid>(connection_, DBGridEh1);

  connect(AdvToolBarButton1, &QAction::triggered, this, [this] { AdvToolBarButton1Click(); });
  connect(AdvToolBarButton2, &QAction::triggered, this, [this] { AdvToolBarButton2Click(); });
  connect(AdvToolBarButton3, &QAction::triggered, this, [this] { AdvToolBarButton3Click(); });
  connect(AdvToolBarButton4, &QAction::triggered, this, [this] { AdvToolBarButton4Click(); });
  connect(AdvToolBarButton8, &QAction::triggered, this, [this] { AdvToolBarButton8Click(); });
}

// Members are destroyed before the QDialog base deletes its child widgets, so grid_ goes while
// DBGridEh1 still exists.
TForm_WHBLLX::~TForm_WHBLLX() = default;

void TForm_WHBLLX::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_WHBLLX::FormShow() {
  // Centres the dialog over its parent: with the parent's centre at (500, 400) and a size of 720 x
  // 560, rect().center() is (359, 279) and the corner goes to (141, 121).
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  Memo1->setPlainText(TraceTypeExplanation());
  RunHandler(
      [this] {
        // InitialPage is not among the columns, so it cannot be typed in this grid;
        // MarkEmptyInitialPages looks after it once the rows are saved.
        grid_->Open("SELECT AutoNo, MedId, MedType, Flag, Traces, HoldOperator FROM KV_MedType ORDER BY AutoNo",
                    "KV_MedType",
                    {{"MedId", "编号"}, {"MedType", "病历类型"}, {"Flag", "显示"}, {"Traces", "留痕类型"},
                     {"HoldOperator", "拥有者"}},
                    {"AutoNo"});
        grid_->SetDelegate("Flag", new GridPickListDelegate({"1", "0"}));
        grid_->SetDelegate("Traces", new GridPickListDelegate({"1", "2", "3", "4", "5", "6"}));
        grid_->SetDelegate("HoldOperator", new GridPickListDelegate({"公用"}));
      },
      this);
}

void TForm_WHBLLX::AdvToolBarButton1Click() { grid_->Append(); }

void TForm_WHBLLX::AdvToolBarButton2Click() {
  const bool saved = RunHandler(
      [this] {
        // Save comes first so that the marking also reaches the rows it has just written. If Save
        // throws, the marking is skipped and no success is reported.
        grid_->Save();
        MarkEmptyInitialPages(connection_);
      },
      this);
  if (saved) ShowHint("保存成功!", this);
}

void TForm_WHBLLX::AdvToolBarButton3Click() {
  if (!grid_->DeleteCurrent()) ShowHint("无记录可删除！", this);
}

void TForm_WHBLLX::AdvToolBarButton4Click() { grid_->Cancel(); }

void TForm_WHBLLX::AdvToolBarButton8Click() {
  OpenRegisteredForm(kTemplateManagerReloadCommand, QString(), this);
  // The result is Rejected even after a successful save, so a caller cannot tell from it whether
  // anything was stored.
  done(QDialog::Rejected);
}

}  // namespace velmora
