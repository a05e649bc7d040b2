/*
 * Lists stored phrases by outline and item, shows the text of the clicked one, and adds, changes
 * or deletes phrases through PhraseStore. Two panels share the window, one for browsing and one
 * for adding, and the visible one decides what 保存 does. A click in the outline grid fills Edit3
 * and a click in the item grid fills Edit4; later reloads, saves and deletions work from these
 * hidden boxes. Before a stored phrase is changed or deleted, its existence and creator are read
 * again from the database. In the save-as mode the window opens on the add panel with the
 * clipboard pasted in.
 */
#include "main/workstation/TForm_WHXMB.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/PhraseLists.h"
#include "main/workstation/PhraseStore.h"
#include "main/workstation/TForm_XMB.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

// FormShow compares these with PhraseFormMode as exact text. With another value neither branch
// runs, and the window stays on the browsing panel with the buttons as constructed.
const QString kMaintainMode = QStringLiteral("模板维护");
const QString kSaveAsPhraseMode = QStringLiteral("存为模板");

QComboBox* EditableList(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // A typed outline or item stays in the edit line but does not become a list entry when Enter is
  // pressed.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

}  // namespace

TForm_WHXMB::TForm_WHXMB(TForm_Zck& window, TForm_XMB* browser, QWidget* parent)
    : QDialog(parent), window_(window), browser_(browser) {
  setObjectName("Form_WHXMB");
  setWindowTitle("维护小模板");
  MakeFixedDialog(*this);
  resize(780, 540);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  advtb1 = tools->addAction("增加");
  advtb2 = tools->addAction("保存");
  advtb5 = tools->addAction("取消");
  advtb3 = tools->addAction("删除");
  AdvTB7 = tools->addAction("退出");
  // Two actions carry the caption 退出: AdvTB7 just closes, advtb4 also reloads the browser form.
  // FormShow shows one and hides the other.
  advtb4 = tools->addAction("退出");
  advtb4->setVisible(false);
  advtb6 = tools->addAction("显示");
  advtb6->setVisible(false);
  layout->addWidget(tools);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* browse = new QVBoxLayout(Panel1);
  browse->setContentsMargins(0, 0, 0, 0);
  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel("拥有者", Panel1));
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName("ComboBox2");
  filter->addWidget(ComboBox2, 1);
  browse->addLayout(filter);
  auto* splitter = new QSplitter(Qt::Horizontal, Panel1);
  auto group = [splitter](const char* title, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title), splitter);
    (new QVBoxLayout(box))->addWidget(content);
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
  browse->addWidget(splitter, 1);
  layout->addWidget(Panel1, 1);

  Panel4 = new QWidget(this);
  Panel4->setObjectName("Panel4");
  auto* add = new QFormLayout(Panel4);
  ComboBox1 = new QComboBox(Panel4);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox3 = EditableList(Panel4);
  ComboBox3->setObjectName("ComboBox3");
  ComboBox4 = EditableList(Panel4);
  ComboBox4->setObjectName("ComboBox4");
  RichEdit2 = new QTextEdit(Panel4);
  RichEdit2->setObjectName("RichEdit2");
  add->addRow("拥有者", ComboBox1);
  add->addRow("提纲", ComboBox3);
  add->addRow("项目", ComboBox4);
  add->addRow("内容", RichEdit2);
  layout->addWidget(Panel4, 1);
  Panel4->hide();

  Edit3 = new QLineEdit(this);
  Edit3->hide();
  Edit4 = new QLineEdit(this);
  Edit4->hide();
  PopupMenu1 = PhraseLists::AttachCopyPasteMenu(RichEdit1);
  PopupMenu2 = PhraseLists::AttachCopyPasteMenu(RichEdit2);
  // The lists work on both grids, so this must come after the grids have been created.
  lists_ = std::make_unique<PhraseLists>(window_.Connection(), DBGridEh1, DBGridEh2);

  connect(advtb1, &QAction::triggered, this, [this] { advtb1Click(); });
  connect(advtb2, &QAction::triggered, this, [this] { advtb2Click(); });
  connect(advtb3, &QAction::triggered, this, [this] { advtb3Click(); });
  connect(advtb4, &QAction::triggered, this, [this] { advtb4Click(); });
  connect(advtb5, &QAction::triggered, this, [this] { advtb5Click(); });
  connect(advtb6, &QAction::triggered, this, [this] { advtb6Click(); });
  connect(AdvTB7, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
  connect(ComboBox2, &QComboBox::currentTextChanged, this, [this] { ComboBox2Change(); });
  connect(DBGridEh1, &QTableView::clicked, this, [this] { DBGridEh1CellClick(); });
  connect(DBGridEh2, &QTableView::clicked, this, [this] { DBGridEh2CellClick(); });
  // Enter leads through the add panel from outline to item to text.
  connect(ComboBox3->lineEdit(), &QLineEdit::returnPressed, ComboBox4, [this] { ComboBox4->setFocus(); });
  connect(ComboBox4->lineEdit(), &QLineEdit::returnPressed, RichEdit2, [this] { RichEdit2->setFocus(); });
}

TForm_WHXMB::~TForm_WHXMB() = default;

QString TForm_WHXMB::OperatorName() const { return window_.OperatorName().trimmed(); }

// The mode is read from the main window at each call and not kept, so the opener has to set it
// before the show and leave it alone while this form is open.
bool TForm_WHXMB::SavingAsPhrase() const { return window_.PhraseFormMode == kSaveAsPhraseMode; }

void TForm_WHXMB::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_WHXMB::FormShow() {
  ComboBox3->clearEditText();
  ComboBox4->clearEditText();
  PhraseLists::FillScopeFilter(ComboBox2, window_.OperatorName(), window_.OperatorOffice());
  // ComboBox2 is already connected, so filling it may run ComboBox2Change. Triggering 显示
  // afterwards makes the operator's own outlines the list the form starts with.
  advtb6->trigger();
  if (window_.PhraseFormMode == kMaintainMode) {
    advtb4->setVisible(true);
    AdvTB7->setVisible(false);
  } else if (SavingAsPhrase()) {
    // This has to come before the paste, because advtb1Click clears RichEdit2. The text to be
    // saved must already be on the clipboard when the form is shown.
    advtb1Click();
    RichEdit2->paste();
    AdvTB7->setVisible(true);
    advtb4->setVisible(false);
    advtb3->setVisible(false);
    advtb5->setVisible(false);
  }
}

void TForm_WHXMB::advtb6Click() {
  RunHandler([this] { lists_->LoadOutlines(OperatorName()); }, this);
}

void TForm_WHXMB::ComboBox2Change() {
  const QString holder = ComboBox2->currentText();
  // The text is empty while the box is being cleared or has no entry; the outline list then stays
  // as it is.
  if (holder.isEmpty()) return;
  RunHandler([&] { lists_->LoadOutlines(holder); }, this);
}

void TForm_WHXMB::DBGridEh1CellClick() {
  const QString outline = lists_->CurrentOutline();
  // Kept because the grid's cursor may move later: ReportPhraseGone and advtb3Click list the
  // phrases of this outline again.
  Edit3->setText(outline);
  RunHandler([&] { lists_->LoadPhrasesOfAllOwners(outline); }, this);
  RichEdit1->clear();
  Edit4->clear();  // no phrase is shown: 保存 and 删除 have nothing to act on until one is clicked
}

void TForm_WHXMB::DBGridEh2CellClick() {
  if (lists_->Phrases().RowCount() == 0) return;
  const QString xh = lists_->CurrentPhrase("xh");
  Edit4->setText(xh);
  RichEdit1->clear();
  RunHandler(
      [&] {
        // The settings are loaded again for each store that reads or writes a text (here, in
        // SaveNewPhrase and in SaveChangedText), so the phraseKey in use is the one set at that
        // moment.
        PhraseStore store(window_.Connection(), WorkstationSettings::Load().phraseKey);
        RichEdit1->setPlainText(store.Text(xh));
      },
      this);
}

// One panel is shown exactly when the other is hidden. Keep both calls together, since advtb2Click
// tests Panel4 and advtb3Click tests Panel1.
void TForm_WHXMB::ShowAddPanel(bool shown) {
  Panel4->setVisible(shown);
  Panel1->setVisible(!shown);
}

void TForm_WHXMB::advtb1Click() {
  ComboBox3->clearEditText();
  ComboBox4->clearEditText();
  ShowAddPanel(true);
  RichEdit2->clear();
  ComboBox3->setFocus();
  ComboBox1->clear();
  ComboBox1->addItems(ScopeHolders(window_.OperatorName(), window_.OperatorOffice(), false));
  ComboBox1->setCurrentIndex(0);
  RunHandler(
      [this] {
        PhraseStore store(window_.Connection(), QString());
        // Both lists are read before either box is touched, so a failed read leaves the boxes
        // unchanged and the operator can still type into them.
        const QStringList outlines = store.AllOutlines();
        const QStringList items = store.AllItems();
        // Filling an empty combo box selects its first entry. Putting the kept text back prevents
        // that: with stored outlines A and B the line would otherwise show A, and a phrase could
        // be filed under it unnoticed.
        const QString outlineText = ComboBox3->currentText(), itemText = ComboBox4->currentText();
        ComboBox3->clear();
        ComboBox3->addItems(outlines);
        ComboBox3->setEditText(outlineText);
        ComboBox4->clear();
        ComboBox4->addItems(items);
        ComboBox4->setEditText(itemText);
      },
      this);
}

// The typed text stays in the hidden panel until advtb1Click clears it at the next 增加.
void TForm_WHXMB::advtb5Click() { ShowAddPanel(false); }

void TForm_WHXMB::advtb2Click() {
  // isVisibleTo asks whether the panel would show with the dialog, so the choice does not depend
  // on the dialog itself being on screen.
  if (Panel4->isVisibleTo(this)) SaveNewPhrase();
  else SaveChangedText();
  advtb3->setVisible(true);
  advtb5->setVisible(true);
  if (SavingAsPhrase()) done(QDialog::Accepted);
}

void TForm_WHXMB::SaveNewPhrase() {
  const QString outline = ComboBox3->currentText();
  // One of the two is enough: outline "A" with a blank item passes, and only two blank texts are
  // refused.
  if (outline.trimmed().isEmpty() && ComboBox4->currentText().trimmed().isEmpty()) {
    ShowHint("提纲或项目不能为空！", this);
    ShowAddPanel(true);
    RichEdit2->clear();
    ComboBox3->setFocus();
    return;
  }
  // Outline, item and text are checked as one string, so a single message names the characters to
  // be changed in all three.
  if (!RefuseUnheldCharacters(RichEdit2->toPlainText() + outline + ComboBox4->currentText())) return;
  const bool saved = RunHandler(
      [&] {
        PhraseStore store(window_.Connection(), WorkstationSettings::Load().phraseKey);
        store.Add(outline, ComboBox4->currentText(), RichEdit2->toPlainText(), ComboBox1->currentText(),
                  OperatorName(), WorkstationNow());
      },
      this);
  if (!saved) return;
  ShowHint("项目数据保存成功！", this);
  // The reload has its own handler, after the success message: if it fails, the phrase is stored
  // all the same. The outline is trimmed here, so blanks typed around it do not take part in the
  // lookup.
  RunHandler(
      [&] {
        lists_->LoadOutlines(OperatorName());
        ShowAddPanel(false);
        lists_->LoadPhrasesOfAllOwners(outline.trimmed());
      },
      this);
}

// True means the text can be stored and the caller goes on.
bool TForm_WHXMB::RefuseUnheldCharacters(const QString& text) {
  const QString unheld = platform::UnheldByCp936(text);
  if (unheld.isEmpty()) return true;
  platform::ShowMessage("以下字符不能保存：" + unheld + "\n请删除或改写后再保存！", platform::kHintTitle,
                        platform::MB_OK | platform::MB_ICONWARNING, this);
  return false;
}

void TForm_WHXMB::ReportPhraseGone() {
  platform::ShowMessage("此项目已被其他用户删除！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING,
                        this);
  // RichEdit1 is not touched here, so after a failed change the operator can still copy the edited
  // text; advtb3Click clears it itself. With Edit4 empty, the next 保存 or 删除 asks for a phrase
  // first.
  RunHandler([this] { lists_->LoadPhrasesOfAllOwners(Edit3->text()); }, this);
  Edit4->clear();
}

// Whether the phrase numbered xh is stored, and who made it (blanks cut), as the database holds them now; false when
// the read failed (the failure was shown).
bool TForm_WHXMB::ReadStoredPhrase(const QString& xh, bool& exists, QString& creator) {
  return RunHandler(
      [&] {
        PhraseStore store(window_.Connection(), QString());
        // Existence is asked apart from the creator, so a phrase with a blank creator is not taken
        // for a deleted one.
        exists = store.Exists(xh);
        creator = store.Creator(xh).trimmed();
      },
      this);
}

// Changing and deleting act on the phrase whose text the box shows (the last one clicked), never on the row the
// grid's cursor has moved to since; who may do it is read from the row as stored.
void TForm_WHXMB::SaveChangedText() {
  const QString xh = Edit4->text().trimmed();
  if (xh.isEmpty()) {
    ShowHint("请先选择要修改的项目！", this);
    return;
  }
  QString creator;
  bool exists = false;
  if (!ReadStoredPhrase(xh, exists, creator)) return;
  if (!exists) {
    ReportPhraseGone();
    return;
  }
  if (!IsCreator(creator, OperatorName())) {
    ShowHint("您无权修改此并保存此病历！\n" + creator + "有删修改并保存此病历的权限", this);
    return;
  }
  if (!RefuseUnheldCharacters(RichEdit1->toPlainText())) return;
  int changed = 0;
  const bool saved = RunHandler(
      [&] {
        PhraseStore store(window_.Connection(), WorkstationSettings::Load().phraseKey);
        changed = store.SetText(xh, RichEdit1->toPlainText());
      },
      this);
  if (!saved) return;
  // The check above and this write are separate statements. A phrase deleted by someone else in
  // between changes 0 rows and is reported as gone, not as saved.
  if (changed == 0) {
    ReportPhraseGone();
    return;
  }
  ShowHint("项目数据保存成功！", this);
}

void TForm_WHXMB::advtb3Click() {
  // While the add panel is open no stored phrase is on view, so 删除 does nothing.
  if (!Panel1->isVisibleTo(this)) return;
  const QString xh = Edit4->text().trimmed();
  if (xh.isEmpty()) {
    ShowHint("请先选择要删除的项目！", this);
    return;
  }
  QString creator;
  bool exists = false;
  if (!ReadStoredPhrase(xh, exists, creator)) return;
  if (!exists) {
    ReportPhraseGone();
    RichEdit1->clear();
    return;
  }
  if (!IsCreator(creator, OperatorName())) {
    platform::ShowMessage("您无权删除此项目！只有维护此模板的操作员有此权限", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  // The question comes after the creator check, so only an operator who may delete is asked. While
  // the box is open another user can remove the row, which is why a count of 0 is handled below.
  if (platform::ShowMessage("您确定要删除此记录吗？", platform::kSystemHintTitle,
                            platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) != platform::IDOK)
    return;
  int deleted = 0;
  if (!RunHandler([&] { deleted = PhraseStore(window_.Connection(), QString()).Delete(xh); }, this)) return;
  if (deleted == 0) {
    ReportPhraseGone();
    RichEdit1->clear();
    return;
  }
  platform::ShowMessage("删除成功", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
  RunHandler(
      [this] {
        lists_->LoadOutlines(OperatorName());
        lists_->LoadPhrasesOfAllOwners(Edit3->text());
      },
      this);
  // Cleared even when the reload fails, so a second press of 删除 stops at the empty xh.
  RichEdit1->clear();
  Edit4->clear();
}

void TForm_WHXMB::advtb4Click() {
  // The browser reloads its outlines before this form closes. The pointer is not owned and may be
  // null, but a browser that was given must live as long as this form.
  if (browser_) browser_->advtb6->trigger();
  done(QDialog::Rejected);
}

}  // namespace velmora
