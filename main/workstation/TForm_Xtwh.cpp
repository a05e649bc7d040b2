/*
 * Maintains the system's base tables in one window: a tree of table names on the left, one
 * editable grid on the right and explanatory notes below it. A click in the tree goes through
 * TreeView1Click to ShowTable, which opens the grid on that table with its captions, key and cell
 * choices. The toolbar handlers then act on whatever the shared grid_ holds, and currentTable_
 * tells them which table needs special treatment. Passwords, cleanup, the number length and new
 * external menu entries have dialogs of their own.
 */
#include "main/workstation/TForm_Xtwh.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/GridPickList.h"
#include "main/workstation/RecordTypeNotes.h"
#include "main/workstation/TForm_PatIdLen.h"
#include "main/workstation/TForm_SJQL.h"
#include "main/workstation/TForm_Szmm.h"
#include "main/workstation/TForm_WHBLLX.h"
#include "main/workstation/TForm_Wjcd.h"
#include "platform/db/Query.h"

namespace velmora {

// The form constructed last, or null. It does not own the form; constructor and destructor keep it
// up to date.
TForm_Xtwh* Form_Xtwh = nullptr;

namespace {

const char* const kUserNote[] = {
    "    1、操作员的“级别”代表医师的级别高低，高级别的医师可以修改低级别医师的病历。职称项只起到一个提示的作用，在实际中不起作用。",
    "    2、“编号”列一般录入数字。",
    "    3、“用户名称”列中录入的医生将会在软件登录时在“用户名”框中显示。",
    "    4、“科室”列中的数据可以自己维护，也可以先维护科室名称后直接用后面的下拉框中选择。"};

// The value column of the settings: the choices 是 and 否 on the first row, none on the others.
class FirstRowChoiceDelegate : public GridPickListDelegate {
 public:
  FirstRowChoiceDelegate() : GridPickListDelegate({"是", "否"}) {}
  // Row 0 gets the pick list, the other rows a plain cell editor. The three overrides must make
  // the same choice, because the editor made here is later filled and read back by the matching
  // class. The row number decides, not the setting's Type.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() == 0) return GridPickListDelegate::createEditor(parent, option, index);
    return GridCellDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (index.row() == 0) GridPickListDelegate::setEditorData(editor, index);
    else GridCellDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (index.row() == 0) GridPickListDelegate::setModelData(editor, model, index);
    else GridCellDelegate::setModelData(editor, model, index);
  }
};

// A dictionary of code, pinyin code, custom code and name.
std::vector<GridColumn> DictionaryColumns(const QString& nameColumn, const QString& caption) {
  // Only the last column differs between the dictionaries. For KV_Folk it is Folk with the caption
  // 民族, after the same three code columns.
  return {{"DM", "代码"}, {"PYM", "拼音码"}, {"ZDYM", "自定义码"}, {nameColumn, caption}};
}

}  // namespace

TForm_Xtwh::TForm_Xtwh(platform::Connection& connection, QWidget* parent) : QDialog(parent), connection_(connection) {
  setObjectName("Form_Xtwh");
  setWindowTitle("系统维护");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setWindowState(Qt::WindowMaximized);
  BuildComponents();
  // Set when the components exist, so whoever reaches the form through the pointer finds its grid
  // and buttons built.
  Form_Xtwh = this;
}

TForm_Xtwh::~TForm_Xtwh() {
  // If a second form was created in the meantime, the pointer already names that one and must
  // survive the end of this one.
  if (Form_Xtwh == this) Form_Xtwh = nullptr;
}

void TForm_Xtwh::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QToolBar(this);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AddButton = tools->addAction("增加");
  SaveButton = tools->addAction("保存");
  DeleteButton = tools->addAction("删除");
  CancelButton = tools->addAction("取消");
  PasswordButton = tools->addAction("密码");
  CleanupButton = tools->addAction("数据清理");
  PatIdLenButton = tools->addAction("住院号长度");
  ExitButton = tools->addAction("退出");
  layout->addWidget(tools);

  auto* pages = new QTabWidget(this);
  auto* page = new QSplitter(Qt::Horizontal);
  pages->addTab(page, "信息列表");
  // A splitter takes in widgets created with it as parent, in order of creation. The tree is thus
  // pane 0 and the right-hand side pane 1, which the stretch factors below rely on.
  TreeView1 = new QTreeWidget(page);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The node text doubles as the key by which ShowTable chooses the table, so it has to be passed
  // on unaltered.
  for (const QString& node : TableNodes()) new QTreeWidgetItem(TreeView1, {node});
  auto* right = new QSplitter(Qt::Vertical, page);
  DBGridEh1 = new QTableView(right);
  DBGridEh1->setObjectName("DBGridEh1");
  GroupBox1 = new QGroupBox("说明", right);
  auto* notes = new QVBoxLayout(GroupBox1);
  Memo1 = new QPlainTextEdit(TraceTypeExplanation(), GroupBox1);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  QStringList userNote;
  for (const char* line : kUserNote) userNote << QString::fromUtf8(line);
  Memo2 = new QPlainTextEdit(userNote.join('\n'), GroupBox1);
  Memo2->setObjectName("Memo2");
  Memo2->setReadOnly(true);
  notes->addWidget(Memo1);
  notes->addWidget(Memo2);
  // Both memos and the group box must exist by now. No table is chosen yet, so the whole note area
  // starts hidden.
  ShowNotes(nullptr);
  page->setStretchFactor(1, 1);
  // The sizes act as proportions: in a window 2000 wide the tree gets about 320 and the rest about
  // 1680. Further width goes to the right side, which alone has a stretch factor.
  page->setSizes({160, 840});
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 1);
  layout->addWidget(pages, 1);
  // Needs the finished view; the handlers use grid_ without a null test, also before a table is
  // chosen.
  grid_ = std::make_unique<BatchGrid>(connection_, DBGridEh1);

  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  connect(AddButton, &QAction::triggered, this, [this] { AddButtonClick(); });
  connect(SaveButton, &QAction::triggered, this, [this] { SaveButtonClick(); });
  connect(DeleteButton, &QAction::triggered, this, [this] { DeleteButtonClick(); });
  connect(CancelButton, &QAction::triggered, this, [this] { CancelButtonClick(); });
  connect(PasswordButton, &QAction::triggered, this, [this] { PasswordButtonClick(); });
  connect(CleanupButton, &QAction::triggered, this, [this] { CleanupButtonClick(); });
  connect(PatIdLenButton, &QAction::triggered, this, [this] { PatIdLenButtonClick(); });
  connect(ExitButton, &QAction::triggered, this, [this] { ExitButtonClick(); });
}

QStringList TForm_Xtwh::TableNodes() {
  // Each name must have an equal branch in ShowTable. A name without one would close the grid and
  // open nothing in its place.
  return {"职业", "民族", "婚姻", "科室", "操作员", "病历类型", "疾病编码", "系统设置", "医师", "科室对应", "外接菜单",
          "病区"};
}

void TForm_Xtwh::ShowNotes(QPlainTextEdit* note) {
  // Takes Memo1, Memo2 or null. Null equals neither memo, so both are hidden, and the box around
  // them as well.
  Memo1->setVisible(note == Memo1);
  Memo2->setVisible(note == Memo2);
  GroupBox1->setVisible(note != nullptr);
}

void TForm_Xtwh::TreeView1Click() {
  // The current item may be null, for instance when nothing in the tree is selected.
  if (QTreeWidgetItem* node = TreeView1->currentItem()) ShowTable(node->text(0));
}

void TForm_Xtwh::ShowTable(const QString& node) {
  // The name is set and the old grid closed before the new query runs. If that query fails, the
  // rows of the former table do not stay on view under the new name, where 保存 would treat them as
  // the new table's.
  currentTable_ = node;
  grid_->Close();
  RunHandler(
      [&] {
        // Stays null for tables without an explanation; only 操作员 and 病历类型 set it.
        QPlainTextEdit* note = nullptr;
        auto dictionary = [&](const char* table, const char* column, const QString& caption) {
          // Both names are literals from the branches below. KV_Folk and Folk give "SELECT AutoNo,
          // DM, PYM, ZDYM, Folk FROM KV_Folk". AutoNo is read as the row key but has no caption,
          // as in most branches below.
          grid_->Open(QString("SELECT AutoNo, DM, PYM, ZDYM, %1 FROM %2").arg(column, table), table,
                      DictionaryColumns(column, caption), {"AutoNo"});
        };
        if (node == "职业") {
          dictionary("KV_Occupation", "Occupation", "职业");
        } else if (node == "民族") {
          dictionary("KV_Folk", "Folk", "民族");
        } else if (node == "医师") {
          dictionary("KV_MainDoctor", "MainDoctor", "医师");
        } else if (node == "科室") {
          dictionary("KV_MedOffice", "MedOffice", "科室");
        } else if (node == "婚姻") {
          dictionary("KV_Marriage", "Marriage", "婚姻");
        } else if (node == "操作员") {
          // The administrator is left out of the list. In SQL a NULL name compared with <> is not
          // true, so without the IS NULL part rows that have no user name yet would vanish too.
          grid_->Open("SELECT AutoNo, UserId, UserName, Headship, Distinction, MedOffice FROM KV_User "
                      "WHERE UserName IS NULL OR UserName <> :manager",
                      "KV_User",
                      {{"UserId", "编号"}, {"UserName", "用户名称"}, {"Headship", "职称"}, {"Distinction", "级别"},
                       {"MedOffice", "科室"}},
                      {"AutoNo"}, {{":manager", "Manager"}});
          // Titles and stored values pair up by position: 主治医师 goes with 8, 医师 with 6. The first
          // two titles share 9, so the stored value alone does not tell them apart.
          grid_->SetDelegate("Distinction",
                             new GridKeyListDelegate({"主任医师", "副主任医师", "主治医师", "住院医师", "医师"},
                                                 {"9", "9", "8", "7", "6"}));
          QStringList offices;
          platform::Query names(connection_);
          names.SetSql("SELECT MedOffice FROM KV_MedOffice");
          names.Open();
          // The departments are collected once, when this node is opened. One added later under 科室
          // is offered after 操作员 has been clicked again.
          for (auto& row = names.Rows(); !row.Eof(); row.Next()) offices << row.Text("MedOffice");
          grid_->SetDelegate("MedOffice", new GridPickListDelegate(offices));
          note = Memo2;
        } else if (node == "病历类型") {
          grid_->Open("SELECT AutoNo, MedId, MedType, Flag, Traces FROM KV_MedType ORDER BY MedId", "KV_MedType",
                      {{"MedId", "编号"}, {"MedType", "病历类型"}, {"Flag", "显示"}, {"Traces", "留痕类型"}},
                      {"AutoNo"});
          grid_->SetDelegate("Flag", new GridPickListDelegate({"1", "0"}));
          grid_->SetDelegate("Traces", new GridPickListDelegate({"1", "2", "3", "4", "5", "6"}));
          note = Memo1;
        } else if (node == "疾病编码") {
          grid_->Open("SELECT AutoNo, ICD, 拼音码, 自定义码, 疾病名称 FROM KV_Jbbm", "KV_Jbbm",
                      {{"ICD", "ICD", 53}, {"拼音码", "拼音码", 94}, {"自定义码", "自定义码", 108},
                       {"疾病名称", "疾病名称", 254}},
                      {"AutoNo"});
        } else if (node == "系统设置") {
          // The key xh is also a visible column here, so this table needs no AutoNo.
          grid_->Open("SELECT xh, Type, Parameter, Notes FROM KV_System", "KV_System",
                      {{"xh", "序号", 53, true}, {"Type", "类型", 100, true}, {"Parameter", "值", 100},
                       {"Notes", "备注", 150, true}},
                      {"xh"});
          // Attached to the whole 值 column; the delegate itself limits the choices 是 and 否 to the
          // first row.
          grid_->SetDelegate("Parameter", new FirstRowChoiceDelegate);
        } else if (node == "科室对应") {
          grid_->Open("SELECT AutoNo, KvOffice, HisOffice FROM KV_OfficeCorrespondence", "KV_OfficeCorrespondence",
                      {{"KvOffice", "电子病历科室"}, {"HisOffice", "His科室"}}, {"AutoNo"});
        } else if (node == "外接菜单") {
          grid_->Open("SELECT AutoNo, Menuheader, Menuitem, ExePath FROM KV_ExternalMenu ORDER BY Menuheader",
                      "KV_ExternalMenu",
                      {{"Menuheader", "菜单头", 0, true}, {"Menuitem", "菜单项", 0, true},
                       {"ExePath", "外接程序路径和名称", 0, true}},
                      {"AutoNo"});
        } else if (node == "病区") {
          grid_->Open("SELECT AutoNo, XH, BedRoom FROM KV_BedRoom", "KV_BedRoom",
                      {{"XH", "序号"}, {"BedRoom", "病区"}}, {"AutoNo"});
        }
        // Reached after the table has opened; an error above skips it and leaves the notes as they
        // were.
        ShowNotes(note);
      },
      this);
}

void TForm_Xtwh::AddButtonClick() {
  if (currentTable_ == "外接菜单") {
    // A menu entry is made up in its own dialog instead of a blank row. The dialog receives this
    // form, whose AppendExternalMenu turns three values into a row.
    TForm_Wjcd form(*this, this);
    ShowModal(form);
    ShowNotes(nullptr);
    return;
  }
  // Without an open table there is nothing to append to, and the click has no effect.
  if (grid_->IsOpen()) grid_->Append();
}

void TForm_Xtwh::AppendExternalMenu(const QString& header, const QString& item, const QString& program) {
  // Expects the grid to be open on KV_ExternalMenu, since the values are assigned by that table's
  // column names.
  grid_->AppendValues({{"Menuheader", header}, {"Menuitem", item}, {"ExePath", program}});
  // The flags are set by column name and so hold for the whole column, not just for the new row:
  // menu header and item can be edited afterwards, the program path cannot.
  grid_->Model()->SetReadOnly("Menuheader", false);
  grid_->Model()->SetReadOnly("Menuitem", false);
  grid_->Model()->SetReadOnly("ExePath", true);
}

void TForm_Xtwh::SaveButtonClick() {
  if (currentTable_ == "操作员" && grid_->IsOpen()) {
    // The administrator's account is kept out of this grid: no row becomes another one with his name.
    EndCellEdit(*DBGridEh1);
    for (int row = 0; row < grid_->RowCount(); ++row) {
      // Rows as loaded need no test: the query has already kept the administrator out, and a row
      // can become him only by being added or edited.
      if (grid_->Rows().Rows().StateAt(row) == platform::RecordSet::RowState::Unchanged) continue;
      // Compared without outer blanks and case, so " manager " is refused as well as "Manager".
      if (grid_->Value(row, "UserName").toString().trimmed().compare("Manager", Qt::CaseInsensitive) != 0) continue;
      // The offending row is made current so the operator sees which one is meant. Leaving here
      // saves nothing, including the valid changes in other rows.
      grid_->SetCurrentRow(row);
      ShowHint("用户名称不能为 Manager，未保存！", this);
      return;
    }
  }
  const bool saved = RunHandler(
      [this] {
        if (grid_->IsOpen()) grid_->Save();
        // Runs after Save in the same handler, so it works on the record types as just stored and
        // is skipped when saving fails.
        if (currentTable_ == "病历类型") MarkEmptyInitialPages(connection_);
      },
      this);
  if (saved) ShowHint("保存成功!", this);
}

void TForm_Xtwh::DeleteButtonClick() {
  // The order of the tests matters: with no table open DeleteCurrent is not called. A closed grid
  // and a deletion that did not take place give the same hint.
  if (!grid_->IsOpen() || !grid_->DeleteCurrent()) ShowHint("无记录可删除！", this);
}

void TForm_Xtwh::CancelButtonClick() {
  if (grid_->IsOpen()) grid_->Cancel();
}

void TForm_Xtwh::PasswordButtonClick() {
  if (currentTable_ != "操作员") {
    ShowHint("请选择操作员后再设置密码！", this);
    return;
  }
  // Brings a value still in the open cell editor into the row first. Otherwise a 编号 being typed
  // would leave the row Unchanged and slip past the test below.
  EndCellEdit(*DBGridEh1);
  const int row = grid_->CurrentRow();
  // The password goes to the user of the row as stored: a row whose 编号 or 用户名称 were changed (or that was
  // added) and not saved yet names a user the table does not hold, or another one.
  if (row >= 0 && grid_->Rows().Rows().StateAt(row) != platform::RecordSet::RowState::Unchanged) {
    ShowHint("此操作员的修改尚未保存，密码未能设置！\n请先保存或取消修改后再设置密码", this);
    return;
  }
  // Without a current row both values stay empty, and the password form opens with them all the
  // same.
  const QString id = row < 0 ? QString() : grid_->Value(row, "UserId").toString();
  const QString name = row < 0 ? QString() : grid_->Value(row, "UserName").toString();
  TForm_Szmm form(connection_, id, name, this);
  ShowModal(form);
}

void TForm_Xtwh::CleanupButtonClick() {
  TForm_SJQL form(connection_, this);
  // Set after construction, so it replaces a title given by the form's own constructor.
  form.setWindowTitle("数据清理");
  ShowModal(form);
}

void TForm_Xtwh::PatIdLenButtonClick() {
  TForm_PatIdLen form(connection_, this);
  ShowModal(form);
}

void TForm_Xtwh::ExitButtonClick() {
  // The grid is closed while the form is still up, before the dialog ends.
  grid_->Close();
  done(QDialog::Rejected);
}

}  // namespace velmora
