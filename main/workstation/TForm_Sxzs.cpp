/*
 * Maintains a collection of reusable texts, grouped by keyword, and inserts them into the open
 * record. The radio buttons choose whose texts are listed, ToolButton5Click rebuilds the tree from
 * the store, and a click on a node fills the fields and the hidden Edit3 with the text's number.
 * Changing and deleting work from that number, read the row afresh and are refused to anyone but
 * its creator. A change takes two steps: ToolButton4Click checks the right and remembers the
 * number, then ToolButton7Click checks again and writes.
 */
#include "main/workstation/TForm_Sxzs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/PhraseCipher.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/WritingHelpStore.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

constexpr size_t kNumberWithColon = 15;  // ":" and the 14-digit number at the end of a text's node
constexpr size_t kNumberLength = 14;

// The first `bytes` bytes of a code-page text, without a double-byte character cut in two.
QString LeadingBytes(const std::string& text, size_t bytes) {
  size_t end = std::min(bytes, text.size());
  // A cut on the second byte of a character moves back to its first. In "a中b", four bytes long, a
  // limit of 2 falls inside 中, so end becomes 1 and "a" remains. When end equals the size there is
  // no following byte to test.
  if (end < text.size() && end > 0 && platform::CharStartAt(text, end) != end) end = platform::CharStartAt(text, end);
  return platform::Cp936ToQString(text.substr(0, end));
}

}  // namespace

TForm_Sxzs::TForm_Sxzs(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName("Form_Sxzs");
  setWindowTitle("书写助手");
  MakeFixedDialog(*this);
  resize(720, 500);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolButton1 = tools->addAction("新增");
  ToolButton2 = tools->addAction("保存");
  ToolButton3 = tools->addAction("删除");
  ToolButton4 = tools->addAction("修改");
  // Two buttons read 保存: ToolButton2 adds a new text, while this one writes a change and is
  // visible just while a change is in progress.
  ToolButton7 = tools->addAction("保存");
  ToolButton5 = tools->addAction("刷新");
  ToolButton9 = tools->addAction("引用");
  ToolButton6 = tools->addAction("退出");
  layout->addWidget(tools);
  auto* scopes = new QHBoxLayout;
  RadioButton1 = new QRadioButton("自己", this);
  RadioButton2 = new QRadioButton("本科", this);
  RadioButton3 = new QRadioButton("全院", this);
  RadioButton1->setChecked(true);
  for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) {
    scopes->addWidget(button);
    // clicked fires once for the button the user picks; toggled would also fire for the button
    // being switched off and load the tree twice.
    connect(button, &QRadioButton::clicked, this, [this] { ToolButton5Click(); });
  }
  scopes->addStretch(1);
  layout->addLayout(scopes);
  auto* body = new QHBoxLayout;
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  body->addWidget(TreeView1, 1);
  auto* fields = new QGridLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  fields->addWidget(new QLabel("关键字", this), 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(new QLabel("说明", this), 1, 0);
  fields->addWidget(Edit2, 1, 1);
  fields->addWidget(Memo1, 2, 0, 1, 2);
  body->addLayout(fields, 2);
  layout->addLayout(body, 1);
  // Never shown: it carries the number of the clicked text from TreeView1Click to the change and
  // delete handlers.
  Edit3 = new QLineEdit(this);
  Edit3->hide();

  connect(ToolButton1, &QAction::triggered, this, [this] { ToolButton1Click(); });
  connect(ToolButton2, &QAction::triggered, this, [this] { ToolButton2Click(); });
  connect(ToolButton3, &QAction::triggered, this, [this] { ToolButton3Click(); });
  connect(ToolButton4, &QAction::triggered, this, [this] { ToolButton4Click(); });
  connect(ToolButton5, &QAction::triggered, this, [this] { ToolButton5Click(); });
  connect(ToolButton7, &QAction::triggered, this, [this] { ToolButton7Click(); });
  connect(ToolButton9, &QAction::triggered, this, [this] { ToolButton9Click(); });
  connect(ToolButton6, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  connect(Edit1, &QLineEdit::returnPressed, Edit2, [this] { Edit2->setFocus(); });
  connect(Edit2, &QLineEdit::returnPressed, Memo1, [this] { Memo1->setFocus(); });
}

QString TForm_Sxzs::OperatorName() const { return window_.OperatorName().trimmed(); }

// Serves both reading and writing: the tree lists the texts of this holder, and ToolButton2Click
// files a new text under it. The radio button chosen at the moment of saving therefore decides who
// the text belongs to.
QString TForm_Sxzs::ScopeValue() const {
  const OwnerScope scope = RadioButton1->isChecked()   ? OwnerScope::Own
                           : RadioButton2->isChecked() ? OwnerScope::Department
                                                       : OwnerScope::WholeHospital;
  return ScopeHolder(scope, window_.OperatorName(), window_.OperatorOffice());
}

void TForm_Sxzs::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_Sxzs::FormShow() {
  ToolButton7->setVisible(false);
  Edit1->setEnabled(false);
  Edit2->setEnabled(false);
  Edit1->clear();
  Edit2->clear();
  Memo1->clear();
  ToolButton5Click();
}

// Rebuilds the tree for the chosen scope, with keywords on top and one child per text labelled
// "description:number". TreeView1Click takes that label apart again, so its format must not change
// on one side alone. The tree is hidden while it is filled and shown again even if the handler
// fails.
void TForm_Sxzs::ToolButton5Click() {
  TreeView1->hide();
  TreeView1->clear();
  RunHandler(
      [this] {
        WritingHelpStore store(window_.Connection());
        const QString holder = ScopeValue();
        for (const QString& key : store.Keys(holder)) {
          auto* node = new QTreeWidgetItem(TreeView1, {key});
          for (const WritingHelpEntry& entry : store.Entries(holder, key))
            new QTreeWidgetItem(node, {entry.description + ":" + entry.number});
        }
      },
      this);
  TreeView1->show();
}

void TForm_Sxzs::TreeView1Click() {
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return;
  // Climbs to the keyword node, so Edit1 gets the keyword whether it or one of its texts was
  // clicked.
  QTreeWidgetItem* top = node;
  while (top->parent()) top = top->parent();
  Edit1->setText(top->text(0));
  // The label is split by byte count from the end, so a colon inside the description does no harm.
  // "头痛:00000000000123" has 19 bytes: the first 4 go to Edit2 and the last 14 to Edit3. A keyword
  // node shorter than 15 bytes leaves Edit2 empty, which ToolButton4Click takes as no text
  // selected.
  const std::string text = platform::QStringToCp936(node->text(0));
  Edit2->setText(text.size() >= kNumberWithColon ? LeadingBytes(text, text.size() - kNumberWithColon) : QString());
  Edit3->setText(platform::Cp936ToQString(text.substr(text.size() > kNumberLength ? text.size() - kNumberLength : 0)));
  RunHandler(
      [this] {
        const WritingHelpRow row = WritingHelpStore(window_.Connection()).Row(Edit3->text());
        if (row.found) Memo1->setPlainText(FromStoredLineBreaks(row.note));
      },
      this);
}

// Opens the fields for a new text. Edit1 keeps its content, so a text can be added under the
// keyword just clicked.
void TForm_Sxzs::ToolButton1Click() {
  Edit1->setEnabled(true);
  Edit2->setEnabled(true);
  Edit2->clear();
  Memo1->clear();
  Edit1->setFocus();
}

void TForm_Sxzs::ToolButton2Click() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty() || Memo1->toPlainText().isEmpty()) {
    ShowHint("信息不全,请重新录入！", this);
    Edit1->setFocus();
    return;
  }
  WritingHelpStore store(window_.Connection());
  bool taken = false;
  // Stops on a failed lookup; otherwise taken would still be false and the description would pass
  // as unused.
  if (!RunHandler([&] { taken = store.DescriptionTaken(Edit2->text().trimmed()); }, this)) return;
  if (taken) {
    ShowHint("说明不能重复，请修改说明！", this);
    return;
  }
  const bool saved = RunHandler(
      [&] {
        store.Add(Edit1->text().trimmed(), Edit2->text().trimmed(),
                  ToStoredLineBreaks(Memo1->toPlainText()).trimmed(), ScopeValue(), OperatorName(),
                  WorkstationNow());
      },
      this);
  if (!saved) return;
  ShowHint("档案保存成功！", this);
  // Reloads so that the new text appears in the tree under its number.
  ToolButton5Click();
  Edit1->clear();
  Edit2->clear();
  Memo1->clear();
}

// Switches between normal use and a change in progress. Adding, saving new and deleting are locked
// during a change. Ending it forgets the remembered number; starting it does not set one, so the
// caller must do that.
void TForm_Sxzs::SetChanging(bool changing) {
  ToolButton1->setEnabled(!changing);
  ToolButton2->setEnabled(!changing);
  ToolButton3->setEnabled(!changing);
  ToolButton7->setVisible(changing);
  if (!changing) changingNumber_.clear();
}

void TForm_Sxzs::ToolButton4Click() {
  if (Edit2->text().isEmpty()) {
    ShowHint("不正确的选择方式！", this);
    return;
  }
  RunHandler(
      [this] {
        const QString number = Edit3->text().trimmed();
        // Read again from the database, because the tree may be older than another user's
        // deletion.
        const WritingHelpRow row = WritingHelpStore(window_.Connection()).Row(number);
        if (!row.found) {
          ShowHint("此记录已被其他用户删除！", this);
          ToolButton5Click();
          return;
        }
        if (!IsCreator(row.creator, OperatorName())) {
          ShowHint("你无权修改此记录！！！", this);
          return;
        }
        SetChanging(true);
        changingNumber_ = number;
        // The keyword stays locked: Change receives a description and a note but no keyword, so an
        // edit there would be lost.
        Edit1->setEnabled(false);
        Edit2->setEnabled(true);
      },
      this);
}

// 保存 of a change writes the text 修改 was granted for, and only while it is the one shown and still its
// creator's: a click on another text since ends the change unsaved.
void TForm_Sxzs::ToolButton7Click() {
  const QString number = changingNumber_;
  if (number.isEmpty() || Edit3->text().trimmed() != number) {
    SetChanging(false);
    ShowHint("您已选择了另一条记录，修改未保存！\n请对要修改的记录重新点击“修改”", this);
    return;
  }
  // Together with mine this separates the outcomes: mine false is a refusal, written 0 means the
  // row was gone at the read or at the update, and a higher value is success.
  int written = 0;
  bool mine = true;
  const bool changed = RunHandler(
      [&] {
        WritingHelpStore store(window_.Connection());
        const WritingHelpRow row = store.Row(number);
        if (row.found && !IsCreator(row.creator, OperatorName())) {
          mine = false;
          return;
        }
        if (row.found)
          written = store.Change(number, Edit2->text().trimmed(), ToStoredLineBreaks(Memo1->toPlainText()).trimmed());
      },
      this);
  // A failed handler and a refusal both return before SetChanging(false), so the change stays open
  // and the typed text is kept.
  if (!changed) return;
  if (!mine) {
    ShowHint("你无权修改此记录！！！", this);
    return;
  }
  SetChanging(false);
  ToolButton5Click();
  if (written == 0) {
    ShowHint("此记录已被其他用户删除，修改未保存！", this);
    return;
  }
  ShowHint("修改成功！", this);
}

void TForm_Sxzs::ToolButton3Click() {
  RunHandler(
      [this] {
        WritingHelpStore store(window_.Connection());
        const QString number = Edit3->text().trimmed();
        const WritingHelpRow row = store.Row(number);
        if (!row.found) {
          ToolButton5Click();
          ShowHint("此记录已被其他用户删除！", this);
          return;
        }
        if (!IsCreator(row.creator, OperatorName())) {
          ShowHint("你无权删除此记录！！！", this);
          return;
        }
        if (platform::ShowMessage("确定要删除吗？", platform::kSystemHintTitle,
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) != platform::IDOK)
          return;
        // The row can vanish while the question is on screen, so the result of Delete decides the
        // message, not the earlier read.
        const int deleted = store.Delete(number);
        ToolButton5Click();
        ShowHint(deleted > 0 ? "删除成功！！！" : "此记录已被其他用户删除！", this);
      },
      this);
}

// Puts the text into the record wherever its keyword stands in braces: with 主诉 in Edit1, "{主诉}" is
// replaced. The content comes from Memo1 as it stands, including edits not yet saved.
void TForm_Sxzs::ToolButton9Click() {
  window_.Editors().Record().ReplaceAllText("{" + Edit1->text() + "}", ToStoredLineBreaks(Memo1->toPlainText()),
                                            false);
  ShowHint("引用成功！", this);
}

}  // namespace velmora
