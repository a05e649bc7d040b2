/*
 * Builds a slide-out template list and turns a click on a row into a work form of the open record.
 * Sliding out, a change of owner and TemplatesChanged lead to LoadList, while the search text only
 * hides rows. A clicked template travels from the store into the scratch editor, and from there by
 * work form copy and paste into the record editor. Both editors belong to the window, and the
 * panel reaches them through window_.
 */
#include "main/workstation/TemplateSidePanel.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/RecordTable.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TemplateList.h"
#include "main/workstation/TemplateStore.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

// Pasting renames to this name, and both replacing and cancelling delete by it, so the three stay
// in step through this one constant.
const QString kTemplateWorkForm = QStringLiteral("模板");
// Compared with the window's ShownMedType(), so it must equal the text shown there character for
// character.
const QString kNoRecordTypeShown = QStringLiteral("没有选择类型");

void Warn(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, parent);
}

}  // namespace

TemplateSidePanel::TemplateSidePanel(TForm_Zck& window) : QWidget(&window), window_(window) {
  setObjectName("AdvToolPanelTab1");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Panel = new QWidget(this);
  auto* panel = new QVBoxLayout(Panel);
  auto* tools = new QToolBar(Panel);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AdvToolBarButton40 = tools->addAction("取消模板");
  panel->addWidget(tools);
  auto* search = new QHBoxLayout;
  Edit79 = new QLineEdit(Panel);
  search->addWidget(new QLabel("检索", Panel));
  search->addWidget(Edit79, 1);
  panel->addLayout(search);
  auto* owner = new QHBoxLayout;
  ComboBox3 = new QComboBox(Panel);
  ComboBox3->addItems({"", "自己", "本科", "全院"});
  // Set before the signals are connected and before list_ exists, so it triggers no load; the
  // first one comes when the tab slides out.
  ComboBox3->setCurrentText("全院");
  owner->addWidget(new QLabel("拥有者", Panel));
  owner->addWidget(ComboBox3, 1);
  panel->addLayout(owner);
  DBGridEh5 = new QTableView(Panel);
  DBGridEh5->setObjectName("DBGridEh5");
  panel->addWidget(DBGridEh5, 1);
  // The window's editor is moved into this panel, which becomes its Qt parent. At 4 by 4 pixels it
  // takes almost no room from the list.
  window.TempMemo->setParent(Panel);
  window.TempMemo->setFixedSize(4, 4);
  panel->addWidget(window.TempMemo);
  Panel->hide();
  Tab = new QToolButton(this);
  Tab->setText("模板列表   ");
  Tab->setCheckable(true);
  layout->addWidget(Panel, 1);
  layout->addWidget(Tab);
  list_ = std::make_unique<TemplateList>(window.Connection(), DBGridEh5,
                                         std::vector<GridColumn>{{"TempletName", "模板名称"},
                                                                 {"TempletType", "模板类型"},
                                                                 {"CreateDate", "创建时间"},
                                                                 {"TempletNo", "模板编号"}});
  connect(Tab, &QToolButton::toggled, this, [this](bool out) {
    Panel->setVisible(out);
    if (out) AdvToolPanelTab1TabSlideOut();
  });
  connect(AdvToolBarButton40, &QAction::triggered, this, [this] { AdvToolBarButton40Click(); });
  connect(ComboBox3, &QComboBox::currentTextChanged, this, [this] { ComboBox3Change(); });
  connect(Edit79, &QLineEdit::textChanged, this, [this] { Edit79Change(); });
  connect(DBGridEh5, &QTableView::clicked, this, [this] { DBGridEh5CellClick(); });
  // A right click in the scratch editor opens the reference editor's menu ("复制" copies from that editor).
  window.Editors().Scratch().OnEvent("EventBeforeShowContextMenu", [this] {
    window_.Editors().Scratch().SetContextMenuType(0);
    // The menu is looked up at each right click, so it may be created after this panel.
    if (window_.PopupMenu2) window_.PopupMenu2->popup(QCursor::pos());
  });
}

TemplateSidePanel::~TemplateSidePanel() = default;

void TemplateSidePanel::LoadList() {
  const QString owner = ComboBox3->currentText();
  if (owner.isEmpty()) return;  // the empty item keeps what the list shows
  // Whatever is neither "自己" nor "本科" falls through to the whole hospital, so a new item in the
  // box needs its own branch here.
  const OwnerScope scope = owner == "自己"   ? OwnerScope::Own
                           : owner == "本科" ? OwnerScope::Department
                                             : OwnerScope::WholeHospital;
  const QString holder = ScopeHolder(scope, window_.OperatorName(), window_.OperatorOffice());
  // One statement serves each scope; only the bound holder differs. The empty order adds no ORDER
  // BY, and a search text already entered stays in force.
  RunHandler([&] { list_->Load(TemplateStore::PanelListSql(), {{":holder", holder}}, QString()); }, this);
}

void TemplateSidePanel::AdvToolPanelTab1TabSlideOut() { LoadList(); }

void TemplateSidePanel::TemplatesChanged() {
  // A closed panel needs no refresh, because sliding it out loads the list anyway.
  if (Panel->isVisible()) LoadList();
}

void TemplateSidePanel::ComboBox3Change() { LoadList(); }

void TemplateSidePanel::Edit79Change() {
  const QString text = Edit79->text();
  if (text.trimmed().isEmpty()) {
    list_->SetFilter("TempletName", QString());
    // Clearing emits textChanged and enters this method once more, now with an empty text, so the
    // inner call stops at this check.
    if (!text.isEmpty()) Edit79->clear();
    return;
  }
  list_->SetFilter("TempletName", text);
}

void TemplateSidePanel::DBGridEh5CellClick() {
  if (window_.ShownMedType() == kNoRecordTypeShown) {
    Warn("请单击患者病历文书类型，然后再调用模板", this);
    return;
  }
  if (ComboBox3->currentText().isEmpty()) {
    Warn("请选择模板拥有者", this);
    return;
  }
  DocumentEditor& scratch = window_.Editors().Scratch();
  DocumentEditor& record = window_.Editors().Record();
  RunHandler(
      [&] {
        const TemplateRow row = TemplateStore(window_.Connection()).Row(list_->CurrentValue("TempletNo").trimmed());
        if (!row.found) {
          window_.TempMemo->hide();
          return;
        }
        window_.TempMemo->show();
        scratch.ShowHorRuler(false);
        // A template the editor cannot read leaves the record as it is.
        if (RecordTable::HoldsNoDocument(row.note) || !scratch.SetMimeFileString(row.note + " ")) return;
        scratch.OnCopyWorkForm();
        // The earlier template form goes first, so the new one can take its name, and before the
        // current name is noted, so the comparison below does not see a deleted form.
        record.DeleteWorkForm(kTemplateWorkForm);
        const QString before = record.GetCurWorkFormName();
        record.OnPasteWorkFormAfter();
        const QString pasted = record.GetCurWorkFormName();
        // A changed current name is the sign that the paste worked. If it goes from "A" to "B",
        // "B" is renamed; if it is still "A", renaming would hit a form of the record itself, so
        // it is skipped.
        if (!pasted.isEmpty() && pasted != before) record.RenameWorkForm(pasted, kTemplateWorkForm);
        if (QAction* fill = window_.MenuItem("其它/全文替换")) fill->trigger();
      },
      this);
  // Reached also when the handler above left early, but not after the two warnings.
  window_.Memo1->setFocus();
}

void TemplateSidePanel::AdvToolBarButton40Click() { window_.Editors().Record().DeleteWorkForm(kTemplateWorkForm); }

}  // namespace velmora
