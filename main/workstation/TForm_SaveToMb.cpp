/*
 * Turns the open record's current work form into a reusable template. On the first showing
 * FormShow proposes a number, copies the form into the dialog's own editor, replaces the patient's
 * data with placeholders and fills the owner list. The user can edit the result before AdvTb1Click
 * writes it. The flag stored_ decides whether that click adds a template or updates the one added
 * before, with the number in Edit1 as its key. The record's own editor is used just as the source
 * of the copy.
 */
#include "main/workstation/TForm_SaveToMb.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TemplateStore.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_SaveToMb::TForm_SaveToMb(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName("Form_SaveToMb");
  setWindowTitle("存为模板");
  MakeFixedDialog(*this);
  resize(900, 600);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AdvTb1 = tools->addAction("保存");
  AdvTb2 = tools->addAction("退出");
  AdvTb3 = tools->addAction("复制模板");
  AdvTb4 = tools->addAction("参数");
  layout->addWidget(tools);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(splitter);
  auto* fields = new QVBoxLayout(left);
  Edit1 = new QLineEdit(left);
  Edit1->setReadOnly(true);
  Edit2 = new QLineEdit(left);
  ComboBox1 = new QComboBox(left);
  fields->addWidget(new QLabel("模板编号：", left));
  fields->addWidget(Edit1);
  fields->addWidget(new QLabel("模板名称：", left));
  fields->addWidget(Edit2);
  fields->addWidget(new QLabel("拥有者：", left));
  fields->addWidget(ComboBox1);
  fields->addStretch(1);
  auto* right = new QWidget(splitter);
  right->setStyleSheet("background: #808080;");
  auto* editorLayout = new QVBoxLayout(right);
  MyMemo = new QWidget(right);
  MyMemo->setObjectName("MyMemo");
  editorLayout->addWidget(MyMemo);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
  // The editor is built on MyMemo, so the host widget has to exist first.
  editor_ = std::make_unique<DocumentEditor>(MyMemo);

  PopupMenu1 = new QMenu(this);
  // Each pair is a menu caption and the editor command it sends. A null command marks a separator,
  // whose caption is not used.
  const std::pair<const char*, const char*> items[] = {
      {"复制", "OnEditCopy"},         {"粘贴", "OnEditPaste"},        {"删除", "OnEditClear"},   {"-", nullptr},
      {"字体", "OnFontSetting"},      {"段落", "OnParagraphSetting"}, {"-", nullptr},
      {"合并表格", "OnUniteTableCell"}, {"分解表格", "OnSplitTableCell"}, {"-", nullptr},
      {"单元转换", "OnMacroRange"},   {"对象属性", "OnOpenObjProDlg"}};
  for (const auto& [caption, method] : items) {
    if (!method) {
      PopupMenu1->addSeparator();
      continue;
    }
    // Captured by value below, because the click comes long after this loop has ended.
    const QString name = QString::fromUtf8(method);
    connect(PopupMenu1->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            [this, name] { editor_->Command(name); });
  }
  editor_->OnEvent("EventBeforeShowContextMenu", [this] {
    editor_->SetContextMenuType(0);
    PopupMenu1->popup(QCursor::pos());
  });
  connect(AdvTb1, &QAction::triggered, this, [this] { AdvTb1Click(); });
  // Leaving always reports Rejected, even after a successful save, so the dialog's result does not
  // tell a caller whether a template was stored.
  connect(AdvTb2, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
  connect(AdvTb3, &QAction::triggered, this, [this] { AdvTb3Click(); });
  connect(AdvTb4, &QAction::triggered, this, [this] { AdvTb4Click(); });
}

// Defined here because the header merely forward-declares DocumentEditor, and unique_ptr needs the
// complete type to delete it.
TForm_SaveToMb::~TForm_SaveToMb() = default;

void TForm_SaveToMb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Guards against a repeated show event, which would copy the record again and discard edits made
  // in the dialog.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_SaveToMb::FormShow() {
  Edit2->clear();
  RunHandler(
      [this] {
        Edit1->setText(FreeClockRowNumber(window_.Connection(), "KV_Templet", "TempletNo", WorkstationNow()));
      },
      this);
  MyMemo->show();
  editor_->SetShowWorkFormMenu(false);
  editor_->ShowHorRuler(false);
  editor_->ShowVerRuler(false);
  // The copy has to come before the placeholders: AdvTb4Click works on whatever the dialog's
  // editor holds at that moment.
  AdvTb3Click();
  AdvTb4Click();
  ComboBox1->clear();
  ComboBox1->addItems(ScopeHolders(window_.OperatorName(), window_.OperatorOffice(), false));
  // Preselects the first holder. With an empty list the text stays empty, and AdvTb1Click then
  // refuses to save.
  ComboBox1->setCurrentIndex(0);
  Edit2->setFocus();
}

// Replaces the dialog's form with a fresh copy of the record's. The present form is first renamed
// to "sheet1", so it can be deleted by a known name once the copy is pasted after it. The copy
// takes that name last, when it is free again, which leaves the same state for the next click.
// Earlier edits and placeholders go with the deleted form, so 参数 has to be clicked again after a
// manual 复制模板.
void TForm_SaveToMb::AdvTb3Click() {
  window_.Editors().Record().OnCopyWorkForm();
  editor_->RenameWorkForm(editor_->GetCurWorkFormName(), "sheet1");
  editor_->OnPasteWorkFormAfter();
  editor_->DeleteWorkForm("sheet1");
  editor_->RenameWorkForm(editor_->GetCurWorkFormName(), "sheet1");
}

void TForm_SaveToMb::AdvTb4Click() {
  const std::pair<QString, const char*> values[] = {
      {window_.PatOffice(), "{住院科室}"}, {window_.PatId(), "{住院号}"},   {window_.PatName().trimmed(), "{姓名}"},
      {window_.AgeText(), "{年龄}"},      {window_.Sex(), "{性别}"},       {window_.Folk(), "{民族}"},
      {window_.IDNumber(), "{身份证号}"}, {window_.OperatorName(), "{操作员}"}};
  // Empty values are skipped, since an empty search text identifies nothing in the document.
  for (const auto& [value, placeholder] : values)
    if (!value.isEmpty()) editor_->ReplaceAllText(value, QString::fromUtf8(placeholder), false);
  // The admission time is searched as one string: the parts 2001, 02, 03, 04 and 05 give
  // "2001-02-03 04:05". A date written in another layout in the document is not matched.
  const QString admitted = window_.InYear() + "-" + window_.InMonth() + "-" + window_.InDay() + " " +
                           window_.InHour() + ":" + window_.InMinute();
  editor_->ReplaceAllText(admitted, "{入院日期}", false);
}

void TForm_SaveToMb::AdvTb1Click() {
  // Both fields are tested trimmed, as they are stored trimmed; blanks alone do not count as a
  // name or owner.
  if (Edit2->text().trimmed().isEmpty() || ComboBox1->currentText().trimmed().isEmpty()) {
    ShowHint("请输入模板名称及拥有者！", this);
    return;
  }
  // The document is taken whole before anything is written: a control that cannot hand it out leaves the
  // stored templates as they are.
  const QString document = editor_->GetMimeFileString();
  if (document.trimmed().isEmpty()) {
    ShowHint("保存失败！", this);
    return;
  }
  // Set inside the handler when the update meets no row. It is separate from saved, because a
  // deleted template is an ordinary outcome and not a failed handler.
  bool gone = false;
  const bool saved = RunHandler(
      [this, &document, &gone] {
        TemplateStore store(window_.Connection());
        if (stored_) {
          // The template this opening stored: another workstation may have deleted it meanwhile.
          platform::Transaction transaction(window_.Connection());
          gone = window_.Connection().Execute(
                     "UPDATE KV_Templet SET TempletName = :name, HoldOperator = :holder WHERE TempletNo = :number",
                     {{":name", Edit2->text().trimmed()}, {":holder", ComboBox1->currentText().trimmed()},
                      {":number", Edit1->text()}}) == 0;
          // Leaves before the note is written and before Commit.
          if (gone) return;
          store.SetNote(Edit1->text(), document);
          transaction.Commit();
          return;
        }
        // A new template takes its number as it is written: the number shown since the dialog opened may have
        // gone to another workstation's template meanwhile.
        Edit1->setText(store.AddWithNote(Edit2->text().trimmed(), SelectedMedType, ComboBox1->currentText().trimmed(),
                                         window_.OperatorName().trimmed(), WorkstationNow(), document));
      },
      this);
  // A failure leaves stored_ as it was, so another click takes the same branch again.
  if (!saved) return;
  if (gone) {
    // Nothing was written; the next 保存 stores the copy as a new template under a number free then.
    stored_ = false;
    platform::ShowMessage("此模板已被其他用户删除，未保存！", platform::kHintTitle,
                          platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  // From now on the number in Edit1 belongs to a row this dialog added, and further saves update
  // that row.
  stored_ = true;
  ShowHint("保存成功！", this);
}

}  // namespace velmora
