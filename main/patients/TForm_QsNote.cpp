/*
 * Shows a patient's details beside the notes stored under the in-patient number. Each time the
 * form is shown by the program, FormShow copies the details from the main window, runs the query
 * with the copied number and reloads the grid model. A click in the grid then copies that row's
 * note from the open query into the text box. The query, the model and the grid therefore have to
 * stay in step.
 */
#include "main/patients/TForm_QsNote.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/OrderGrids.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

using namespace patients;

TForm_QsNote* Form_QsNote = nullptr;

namespace {
// A context field that counts as unset gives an empty text, so its filler text is not copied into
// this form.
QString ContextText(const QLineEdit* field) { return WorkingContext::IsUnset(field) ? QString() : field->text(); }
}  // namespace

TForm_QsNote::TForm_QsNote(TForm_Zck& window, QWidget* parent)
    : QDialog(parent), ADOQuery1(window.Connection()), window_(window) {
  Form_QsNote = this;
  setObjectName("Form_QsNote");
  setWindowTitle("意见及建议");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  ToolBar1 = new QToolBar(this);
  ToolButton1 = new QToolButton(ToolBar1);
  ToolButton1->setObjectName("ToolButton1");
  ToolButton1->setText("  关闭  ");
  ToolBar1->addWidget(ToolButton1);
  layout->addWidget(ToolBar1);
  auto* fields = new QFormLayout;
  // Each entry holds the address of a member pointer, so the loop can create the edit and store it
  // in that member.
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* label;
  } edits[] = {{&Edit1, "Edit1", "住院号"},   {&Edit2, "Edit2", "主治医师"}, {&Edit3, "Edit3", "姓名"},
               {&Edit4, "Edit4", "住院科室"}, {&Edit5, "Edit5", "性别"}};
  for (const auto& edit : edits) {
    *edit.edit = new QLineEdit(this);
    (*edit.edit)->setObjectName(edit.name);
    (*edit.edit)->setReadOnly(true);
    ShowHeadOfValue(*edit.edit);
    fields->addRow(QString::fromUtf8(edit.label), *edit.edit);
  }
  layout->addLayout(fields);
  auto* opinion = new QGroupBox("意见及建议", this);
  auto* opinionLayout = new QVBoxLayout(opinion);
  RzMemo1 = new QPlainTextEdit(opinion);
  RzMemo1->setObjectName("RzMemo1");
  opinionLayout->addWidget(RzMemo1);
  layout->addWidget(opinion, 1);
  auto* history = new QGroupBox("历史意见及建议", this);
  auto* historyLayout = new QVBoxLayout(history);
  DBGridEh1 = new QTableView(history);
  DBGridEh1->setObjectName("DBGridEh1");
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The model is tied to the query before any SQL is set; FormShow opens the query and reloads the
  // model.
  model_ = std::make_unique<platform::RecordSetModel>(ADOQuery1);
  DBGridEh1->setModel(model_.get());
  historyLayout->addWidget(DBGridEh1);
  layout->addWidget(history, 1);
  connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
  connect(DBGridEh1, &QTableView::clicked, this, [this] { DBGridEh1CellClick(); });
}

TForm_QsNote::~TForm_QsNote() {
  // The view is a child widget and is destroyed after the members, so it must let go of the model
  // before model_ is freed.
  DBGridEh1->setModel(nullptr);
  // A newer form may have taken over the global pointer, which then stays as it is.
  if (Form_QsNote == this) Form_QsNote = nullptr;
}

void TForm_QsNote::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. They are skipped, so the text and the chosen note survive.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

void TForm_QsNote::FormShow() {
  Edit1->setText(ContextText(window_.Edit4));
  Edit2->setText(ContextText(window_.Edit9));
  Edit3->setText(ContextText(window_.Edit3));
  Edit4->setText(ContextText(window_.Edit7));
  Edit5->setText(ContextText(window_.Edit16));
  RzMemo1->clear();
  ADOQuery1.SetSql("SELECT PatId, ShDate, ShOperator, Note FROM KV_blth WHERE PatId = :id");
  // Edit1 has to be filled before this point, since its text is the search key.
  ADOQuery1.Bind("id", Edit1->text());
  ADOQuery1.Open();
  model_->Reload();
  ArrangeColumns(DBGridEh1, *model_, ADOQuery1.Rows(),
                 {{"PatId", "住院号"}, {"ShDate", "日期"}, {"ShOperator", "操作员"}});
  const platform::RecordSet& rows = ADOQuery1.Rows();
  const std::pair<const char*, int> widths[] = {{"PatId", 85}, {"ShDate", 148}, {"ShOperator", 83}};
  // Columns are found by field name, so the widths do not depend on the order of the SELECT list.
  for (const auto& [field, width] : widths) DBGridEh1->setColumnWidth(rows.FieldIndex(field), width);
}

void TForm_QsNote::DBGridEh1CellClick() {
  const int row = CurrentSourceRow(DBGridEh1);
  // A negative row means there is no current note, and the text stays unchanged.
  if (row < 0) return;
  RzMemo1->setPlainText(ADOQuery1.Rows().TextAt(row, "Note"));
}

}  // namespace velmora
