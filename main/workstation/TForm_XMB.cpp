/*
 * Lets the operator pick a stored phrase and put it into the record. The choice narrows step by
 * step: the owner scope in ComboBox1 loads the outlines, a clicked outline loads its phrases, a
 * clicked phrase is fetched by its xh and shown in RichEdit1, and 确定 inserts what stands there.
 * PhraseLists fills both grids and knows their current rows, so the handlers ask it instead of the
 * views.
 */
#include "main/workstation/TForm_XMB.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PhraseCipher.h"
#include "main/workstation/PhraseLists.h"
#include "main/workstation/PhraseStore.h"
#include "main/workstation/TForm_WHXMB.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WorkstationSettings.h"

namespace velmora {

TForm_XMB::TForm_XMB(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName("Form_XMB");
  setWindowTitle("小模板");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  advtb1 = tools->addAction("确定");
  advtb2 = tools->addAction("退出");
  advtb3 = tools->addAction("维护");
  advtb6 = tools->addAction("显示");
  advtb6->setVisible(false);
  layout->addWidget(tools);

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel("拥有者", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  filter->addWidget(ComboBox1, 1);
  layout->addLayout(filter);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto group = [splitter](const char* title, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title), splitter);
    (new QVBoxLayout(box))->addWidget(content);
    return box;
  };
  DBGridEh1 = new QTableView;
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh2 = new QTableView;
  DBGridEh2->setObjectName("DBGridEh2");
  RichEdit1 = new QTextEdit;
  RichEdit1->setObjectName("RichEdit1");
  group("提纲", DBGridEh1);
  group("项目", DBGridEh2);
  group("项目详细内容", RichEdit1);
  layout->addWidget(splitter, 1);
  PopupMenu1 = PhraseLists::AttachCopyPasteMenu(RichEdit1);
  // Takes both grids, so it is created after them; the handlers connected below use it without a
  // null test.
  lists_ = std::make_unique<PhraseLists>(window_.Connection(), DBGridEh1, DBGridEh2);

  connect(advtb1, &QAction::triggered, this, [this] { advtb1Click(); });
  connect(advtb2, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
  connect(advtb3, &QAction::triggered, this, [this] { advtb3Click(); });
  connect(advtb6, &QAction::triggered, this, [this] { advtb6Click(); });
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
  connect(DBGridEh1, &QTableView::clicked, this, [this] { DBGridEh1CellClick(); });
  connect(DBGridEh2, &QTableView::clicked, this, [this] { DBGridEh2CellClick(); });
}

// Defined here because the header only forward-declares PhraseLists: unique_ptr needs the complete
// type to delete it.
TForm_XMB::~TForm_XMB() = default;

void TForm_XMB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event again after being hidden; the flag keeps the filter and lists from
  // being filled a second time.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_XMB::FormShow() {
  PhraseLists::FillScopeFilter(ComboBox1, window_.OperatorName(), window_.OperatorOffice());
  // Comes after the filter is filled, so the operator's own outlines are the last ones loaded,
  // even if filling the box has already run ComboBox1Change.
  advtb6->trigger();
}

void TForm_XMB::advtb6Click() {
  RunHandler([this] { lists_->LoadOutlines(window_.OperatorName().trimmed()); }, this);
}

void TForm_XMB::ComboBox1Change() {
  const QString holder = ComboBox1->currentText();
  // A combo box that is being cleared reports an empty text; there is no scope to load then.
  if (holder.isEmpty()) return;
  RunHandler([&] { lists_->LoadOutlines(holder); }, this);
}

void TForm_XMB::DBGridEh1CellClick() {
  const QString outline = lists_->CurrentOutline();
  RunHandler([&] { lists_->LoadPhrasesOfOwner(outline, ComboBox1->currentText()); }, this);
  // The phrase shown so far belonged to the outline clicked before.
  RichEdit1->clear();
}

void TForm_XMB::DBGridEh2CellClick() {
  if (lists_->Phrases().RowCount() == 0) return;
  const QString xh = lists_->CurrentPhrase("xh");
  // Emptied before the read, so a failed read leaves a blank box and not the previous phrase,
  // which 确定 would insert.
  RichEdit1->clear();
  RunHandler(
      [&] {
        PhraseStore store(window_.Connection(), WorkstationSettings::Load().phraseKey);
        RichEdit1->setPlainText(store.Text(xh));
      },
      this);
}

void TForm_XMB::advtb1Click() {
  // Takes the text as it stands in the box, including what the operator typed or pasted there; the
  // stored phrase is not changed by that.
  window_.Editors().Record().InsertTextAtCurCaret(ToStoredLineBreaks(RichEdit1->toPlainText()));
  done(QDialog::Accepted);
}

void TForm_XMB::advtb3Click() {
  // Set before the form is created, so the mode is in place from its constructor on.
  window_.PhraseFormMode = "模板维护";
  TForm_WHXMB form(window_, this, &window_);
  ShowModal(form);
}

}  // namespace velmora
