/*
 * A dialog for entering a patient's timed readings, driven by a SheetLayout that names the table,
 * its columns, their titles and the fields with a special role. OpenRows builds and runs the
 * query, then BindGrid sets captions, editors and write access from mode_, which must be set
 * beforehand. Edits gather in query_ until SaveBatchGuarded writes them. Starting an add batch,
 * switching to modify and closing first go through MayDropPending, while showing and cancelling
 * replace the rows without asking. The concrete forms at the end supply just a layout and an
 * object name.
 */
#include "main/nursing/NursingSheet.h"

#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/nursing/NursingGrid.h"
#include "main/nursing/NursingSupport.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GuardedSave.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/report/Report.h"
#include "platform/win/MessageBox.h"

namespace velmora {

// The order matters: the model wraps query_, Bind gives the grid that model, and only then does
// selectionModel() exist for the memo's connection.
NursingSheet::NursingSheet(const SheetLayout& layout, TForm_Zck& mainWindow, QWidget* parent)
    : QDialog(parent), layout_(layout), main_(mainWindow), query_(mainWindow.Connection()) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  BuildToolBar();
  column->addWidget(AdvToolBar1);
  DBGridEh1 = new NursingGrid(this);
  DBGridEh1->setObjectName("DBGridEh1");
  column->addWidget(DBGridEh1, 1);
  model_ = std::make_unique<platform::RecordSetModel>(query_);
  DBGridEh1->Bind(query_, *model_);
  // Down on the last row of an editable grid adds the next reading's row.
  DBGridEh1->SetRowAppender([this] {
    if (mode_ != Mode::Show) RunHandler([this] { AppendRow(); }, this);
  });
  // The mask and the pick lists belong to the sheet, not to the grid's columns, so BindGrid can
  // detach them and set them again on each pass.
  timeMask_ = new MaskDelegate("09:99;_", this);  // hh:mm, the first hour digit optional
  for (const auto& [field, entries] : layout_.pickLists)
    pickLists_[field] = new PickListDelegate(PickListDelegate::Plain(entries), true, this);
  if (layout_.memoField) {
    column->addWidget(new QLabel("护理记录", this));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName("DBMemo1");
    DBMemo1->setMaximumHeight(120);
    column->addWidget(DBMemo1);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] { StoreMemo(); });
    // The memo shows a field of the current row, so it has to follow each row change in the grid.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LoadMemo(); });
  }
  if (!layout_.legend.isEmpty()) {
    Memo1 = new QPlainTextEdit(layout_.legend.join('\n'), this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(48);
    column->addWidget(Memo1);
  }
  // The size of the main window's document area, centred on the desktop.
  const int width = std::max(640, main_.Panel5->width() + 20);
  // The margins are added before the minimum applies: an area 300 high gives 340, which is raised
  // to 420, while 600 gives 640.
  const int height = std::max(420, main_.Image1->height() + 40);
  resize(width, height);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Child widgets are destroyed by the base class, after members such as model_ are gone. Left to
// that, the grid would still point at a destroyed model.
NursingSheet::~NursingSheet() {
  delete DBGridEh1;  // the grid goes before its model
  DBGridEh1 = nullptr;
}

void NursingSheet::BuildToolBar() {
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A button that is not shown is still created, named and connected, as a hidden child of the
  // dialog, so the member pointers are valid for every layout.
  auto button = [this](QToolButton*& member, const char* name, const char* caption, void (NursingSheet::*handler)(),
                       bool shown) {
    member = new QToolButton(this);
    member->setObjectName(name);
    member->setText(QString::fromUtf8(caption));
    if (handler) connect(member, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    if (shown) AdvToolBar1->addWidget(member);
    else member->hide();
  };
  const bool all = layout_.allCommandsShown;
  // This one stays hidden in every layout; its handler is called directly by FormShow and after a
  // save or a cancel.
  button(AdvTbut6, "AdvTbut6", "显示", &NursingSheet::AdvTbut6Click, false);
  button(AdvTbut1, "AdvTbut1", "增加", &NursingSheet::AdvTbut1Click, all);
  button(AdvTbut2, "AdvTbut2", "保存", &NursingSheet::AdvTbut2Click, all);
  button(AdvTbut3, "AdvTbut3", "删除", &NursingSheet::AdvTbut3Click, all);
  button(AdvTbut7, "AdvTbut7", "取消", &NursingSheet::AdvTbut7Click, all);
  button(AdvToolBarButton1, "AdvToolBarButton1", "修改", &NursingSheet::AdvToolBarButton1Click, all);
  button(AdvTbut4, "AdvTbut4", "打印", &NursingSheet::AdvTbut4Click, true);
  button(AdvTbut5, "AdvTbut5", "退出", &NursingSheet::AdvTbut5Click, true);
}

void NursingSheet::FormShow() {
  if (DBMemo1) DBMemo1->clear();
  AdvTbut6Click();
}

// Each column is selected under the layout's field name, for example "tw AS 体温". The rest of the
// class addresses rows by these names, and OpenRows maps them back to columns for saving.
QString NursingSheet::SelectList() const {
  QStringList columns;
  for (const SheetLayout::Field& field : layout_.fields)
    columns << QString("%1 AS %2").arg(QString::fromLatin1(field.column), QString::fromUtf8(field.name));
  return columns.join(", ");
}

namespace {
// An unlisted name gives empty text, which would leave a gap in the SQL built from it. The fields
// a layout names for patient, admission, owner, entry, date and time must therefore appear in its
// field list.
QString ColumnOfField(const SheetLayout& layout, const char* name) {
  for (const SheetLayout::Field& field : layout.fields)
    if (QString::fromUtf8(field.name) == QString::fromUtf8(name)) return QString::fromLatin1(field.column);
  return {};
}
}  // namespace

// The condition becomes part of the SQL text, so callers write it with placeholders and pass the
// values as bindings. Rows come back in order of date, then time.
void NursingSheet::OpenRows(const QString& condition, const platform::Bindings& bindings) {
  const QString dateColumn = ColumnOfField(layout_, layout_.dateField);
  const QString timeColumn = ColumnOfField(layout_, layout_.timeField);
  query_.SetSql("SELECT " + SelectList() + " FROM " + QString::fromLatin1(layout_.table) + " WHERE " + condition +
                " ORDER BY " + dateColumn + ", " + timeColumn);
  for (const auto& [name, value] : bindings) query_.Bind(name, value);
  // Saving needs the real table, the key column that identifies a row and the column behind each
  // alias; the result's field names alone do not give them.
  query_.SetBatchTable(QString::fromLatin1(layout_.table), {QString::fromLatin1(layout_.keyColumn)});
  for (const SheetLayout::Field& field : layout_.fields)
    query_.MapField(QString::fromUtf8(field.name), QString::fromLatin1(field.column));
  try {
    query_.Open();
  } catch (...) {
    // The model is reloaded on failure too, so the grid does not go on showing rows the query may
    // no longer hold. The error then goes on to the caller.
    model_->Reload();
    throw;
  }
  model_->Reload();
}

// Expects opened rows and the new mode_. Delegates are cleared first, or the pick lists of an
// earlier editable pass would remain when the rows are merely shown.
void NursingSheet::BindGrid(bool editable) {
  DBGridEh1->ClearColumnDelegates();
  QStringList hidden;
  for (const SheetLayout::Field& field : layout_.fields) {
    const QString name = QString::fromUtf8(field.name);
    // A field without a title is still selected, because saving or filling in a row needs it, but
    // its column is hidden.
    if (field.title) model_->SetCaption(name, QString::fromUtf8(field.title));
    else hidden << name;
    model_->SetReadOnly(name, layout_.readOnlyFields.contains(name));
  }
  if (layout_.memoField) hidden << QString::fromUtf8(layout_.memoField);
  model_->SetAllReadOnly(!editable);
  DBGridEh1->SetColumnDelegate(QString::fromUtf8(layout_.timeField), timeMask_);
  if (editable) {
    for (const auto& [field, list] : pickLists_) DBGridEh1->SetColumnDelegate(field, list);
  }
  model_->Reload();
  // Hiding comes after the reload, so it works on the columns the model has by then.
  DBGridEh1->HideFields(hidden);
  if (DBMemo1) {
    // The memo can be typed into in Modify mode alone; while rows are added it stays read-only
    // although the grid is editable.
    DBMemo1->setReadOnly(!(editable && mode_ == Mode::Modify));
    LoadMemo();
  }
}

// Without a current cell the first row is used, and with no rows the memo is emptied. StoreMemo
// picks its row by the same rule; the two must agree, or text would be written to a row it was not
// read from.
void NursingSheet::LoadMemo() {
  if (!DBMemo1) return;
  // setPlainText fires textChanged, which calls StoreMemo. The flag stops it from treating loaded
  // text as typed.
  loadingMemo_ = true;
  const QModelIndex current = DBGridEh1->currentIndex();
  const platform::RecordSet& rows = query_.Rows();
  const int row = current.isValid() ? current.row() : (rows.IsEmpty() ? -1 : 0);
  DBMemo1->setPlainText(row >= 0 && row < rows.RecordCount() ? rows.TextAt(row, QString::fromUtf8(layout_.memoField))
                                                             : QString());
  loadingMemo_ = false;
}

void NursingSheet::StoreMemo() {
  if (loadingMemo_ || !DBMemo1 || DBMemo1->isReadOnly()) return;
  platform::RecordSet& rows = query_.Rows();
  const QModelIndex current = DBGridEh1->currentIndex();
  const int row = current.isValid() ? current.row() : (rows.IsEmpty() ? -1 : 0);
  if (row < 0 || row >= rows.RecordCount()) return;
  const int field = rows.FieldIndex(QString::fromUtf8(layout_.memoField));
  // Comparing first avoids a write when the memo's text already equals the field.
  if (rows.TextAt(row, QString::fromUtf8(layout_.memoField)) != DBMemo1->toPlainText())
    rows.SetValueAt(row, field, DBMemo1->toPlainText());
}

// ---------------------------------------------------------------------------------------------------------------
// Commands.

void NursingSheet::AdvTbut6Click() {
  // Set outside the handler, so the sheet counts as showing even if the read fails, and before
  // BindGrid, which consults it. Pending changes are not asked about here; callers that care
  // settle them first.
  mode_ = Mode::Show;
  RunHandler(
      [this] {
        const QString patient = ColumnOfField(layout_, layout_.patientField);
        const QString admission = ColumnOfField(layout_, layout_.admissionField);
        OpenRows(patient + " = :patid AND " + admission + " = :indate",
                 {{":patid", main_.PatId()}, {":indate", main_.InDate()}});
        BindGrid(false);
      },
      this);
}

// Adds a row and fills in what the operator need not type. DropUntouchedRows lists the same fields
// as defaults; a default added here but not there would make an untouched row look typed and get
// it saved.
void NursingSheet::AppendRow() {
  platform::RecordSet& rows = query_.Rows();
  const int row = rows.Append();
  // The model has to know the new row before an index into it can be made.
  model_->Reload();
  DBGridEh1->setCurrentIndex(model_->index(row, DBGridEh1->ColumnOf(QString::fromUtf8(layout_.dateField))));
  // SetValue takes no row number and writes to the record set's current record, so that is moved
  // to the new row first.
  rows.MoveTo(row);
  rows.SetValue(QString::fromUtf8(layout_.patientField), main_.PatId());
  if (layout_.addFillsToday) rows.SetValue(QString::fromUtf8(layout_.dateField), DateText(QDate::currentDate()));
  rows.SetValue(QString::fromUtf8(layout_.admissionField), DateTimeText(StrToDateTime(main_.InDate())));
  rows.SetValue(QString::fromUtf8(layout_.entryField), NowText());
  rows.SetValue(QString::fromUtf8(layout_.ownerField), main_.Login().UserText());
}

namespace {

// The sheet whose lines are one per patient, date and time (the table's unique key).
bool OneLinePerTime(const SheetLayout& layout) { return QString::fromLatin1(layout.table) == "KV_SMTZGCD"; }

// The reverse of ColumnOfField, with letter case counting. Empty text means the column is not in
// the layout.
QString NameOfColumn(const SheetLayout& layout, const char* column) {
  for (const SheetLayout::Field& field : layout.fields)
    if (QString::fromLatin1(field.column) == QString::fromLatin1(column)) return QString::fromUtf8(field.name);
  return {};
}

// Why a batch of such a sheet was refused: a pending line whose patient, date and time already hold a line
// (entered at another workstation meanwhile, or twice in this batch), with who entered it and when. Empty when
// none does.
QString LineAlreadyThere(const SheetLayout& layout, platform::Connection& connection, const platform::RecordSet& rows) {
  if (!OneLinePerTime(layout)) return {};
  const QString patient = QString::fromUtf8(layout.patientField);
  const QString date = QString::fromUtf8(layout.dateField);
  const QString time = QString::fromUtf8(layout.timeField);
  const QString key = NameOfColumn(layout, layout.keyColumn);
  // Unchanged rows are skipped, since they cannot have caused the refusal. Each remaining row
  // costs one query, and the first clash found is returned.
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.StateAt(row) == platform::RecordSet::RowState::Unchanged) continue;
    const QString when = rows.TextAt(row, date).trimmed() + " " + rows.TextAt(row, time).trimmed();
    platform::Query there(connection);
    there.SetSql("SELECT " + QString::fromLatin1(layout.keyColumn) + " AS k, " +
                 ColumnOfField(layout, layout.ownerField) + " AS owner, " + ColumnOfField(layout, layout.entryField) +
                 " AS entered FROM " + QString::fromLatin1(layout.table) + " WHERE " +
                 ColumnOfField(layout, layout.patientField) + " = :patid AND " +
                 ColumnOfField(layout, layout.dateField) + " = :date AND " + ColumnOfField(layout, layout.timeField) +
                 " = :time");
    there.Bind("patid", rows.ValueAt(row, patient)).Bind("date", rows.ValueAt(row, date)).Bind("time", rows.ValueAt(row, time));
    there.Open();
    for (auto& found = there.Rows(); !found.Eof(); found.Next()) {
      // Modifying a line finds that same line under its own patient, date and time; an equal key
      // tells it apart from a real clash. AppendRow sets no key, so an added row has none to
      // match.
      if (!key.isEmpty() && found.Value("k") == rows.ValueAt(row, key)) continue;  // the line this row changes
      const QString owner = found.Trimmed("owner");
      return when + " 的记录已由 " + (owner.isEmpty() ? QString("其他用户") : owner) + " 于 " +
             found.Trimmed("entered") + " 录入，本次未保存。\r请重新读取后修改该条记录。";
    }
    // Looking back at earlier rows is enough to cover each pair once: row 2 is compared with 0 and
    // 1, row 1 with 0. The database query cannot find such a pair while both lines are unsaved.
    for (int other = 0; other < row; ++other)
      if (rows.StateAt(other) != platform::RecordSet::RowState::Unchanged &&
          rows.TextAt(other, patient) == rows.TextAt(row, patient) &&
          rows.TextAt(other, date).trimmed() == rows.TextAt(row, date).trimmed() &&
          rows.TextAt(other, time).trimmed() == rows.TextAt(row, time).trimmed())
        return when + " 录入了两条记录，本次未保存。\r每个时间只能有一条。";
  }
  return {};
}

}  // namespace

// True tells the caller it may replace the rows or close. The open editor is posted first so that
// its text counts as pending.
bool NursingSheet::MayDropPending() {
  DBGridEh1->PostEditor();
  if (!query_.Rows().HasPendingChanges()) return true;
  const int answer = platform::ShowMessage("数据尚未保存，是否保存？", platform::kHintTitle,
                                           platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
  // No leaves the changes in query_, where the caller's next read or the closing of the dialog
  // discards them. Cancel falls to the next line and stops the command.
  if (answer == platform::IDNO) return true;
  if (answer != platform::IDYES) return false;
  // Yes permits the command only when the batch was really written; another result keeps the rows
  // on screen.
  DropUntouchedRows();
  return SaveBatchGuarded(query_, this, [this] { AdvTbut6Click(); },
                          [this] { return LineAlreadyThere(layout_, main_.Connection(), query_.Rows()); }) ==
         BatchSaveResult::Written;
}

// Removes added rows that hold nothing beyond what AppendRow put there. A row with just patient,
// admission, entry time and owner goes; one with "36.5" in 体温 stays. Blanks do not count as typed.
void NursingSheet::DropUntouchedRows() {
  platform::RecordSet& rows = query_.Rows();
  const QStringList defaults{QString::fromUtf8(layout_.patientField), QString::fromUtf8(layout_.admissionField),
                             QString::fromUtf8(layout_.entryField), QString::fromUtf8(layout_.ownerField)};
  // Walking from the end means a removal does not shift the rows still to be examined.
  for (int row = rows.RecordCount() - 1; row >= 0; --row) {
    if (rows.StateAt(row) != platform::RecordSet::RowState::Inserted) continue;
    bool typed = false;
    for (int field = 0; field < rows.FieldCount() && !typed; ++field) {
      if (defaults.contains(rows.FieldName(field), Qt::CaseInsensitive)) continue;
      // Today's date counts as a default only where the layout fills it in; elsewhere a date was
      // typed and keeps the row.
      if (layout_.addFillsToday && rows.FieldName(field) == QString::fromUtf8(layout_.dateField)) continue;
      typed = !rows.ValueAt(row, field).toString().trimmed().isEmpty();
    }
    if (!typed) rows.DeleteAt(row);
  }
  // The rows were deleted directly in the record set, so the model has to be brought up to date.
  model_->Reload();
}

void NursingSheet::AdvTbut1Click() {
  // A second 增加 adds the next row below the ones typed so far; nothing typed is dropped.
  if (mode_ == Mode::Add && query_.Rows().FieldCount() > 0) {
    // Text in an open cell must reach its row before AppendRow reloads the model.
    DBGridEh1->PostEditor();
    RunHandler([this] { AppendRow(); }, this);
    model_->Reload();
    return;
  }
  if (!MayDropPending()) return;
  // Changed only after the question is settled, so Cancel leaves the sheet in its former mode.
  mode_ = Mode::Add;
  RunHandler(
      [this] {
        // A condition that no row meets yields the columns without data, so the batch starts empty
        // and AppendRow supplies its first line.
        OpenRows("1 = 0", {});
        BindGrid(true);
        AppendRow();
      },
      this);
  // AppendRow writes its defaults straight into the record set after its own reload; this second
  // one lets the grid show them.
  model_->Reload();
}

// Reads the rows of the current patient and admission once more, narrowed to those entered under
// the operator's name, and opens them for editing. Other people's lines are not loaded at all in
// this mode.
void NursingSheet::AdvToolBarButton1Click() {
  if (!MayDropPending()) return;
  mode_ = Mode::Modify;
  RunHandler(
      [this] {
        const QString patient = ColumnOfField(layout_, layout_.patientField);
        const QString admission = ColumnOfField(layout_, layout_.admissionField);
        const QString owner = ColumnOfField(layout_, layout_.ownerField);
        OpenRows(patient + " = :patid AND " + admission + " = :indate AND " + owner + " = :owner",
                 {{":patid", main_.PatId()}, {":indate", main_.InDate()}, {":owner", main_.OperatorName()}});
        BindGrid(true);
      },
      this);
}

void NursingSheet::AdvTbut3Click() {
  platform::RecordSet& rows = query_.Rows();
  if (rows.IsEmpty()) {
    ShowHint("无记录可删除！", this);
    return;
  }
  DBGridEh1->PostEditor();
  const QModelIndex current = DBGridEh1->currentIndex();
  // Without a current cell the record set's position serves, held to the last row: position 5 of 5
  // records gives row 4.
  const int row = current.isValid() ? current.row() : std::min(rows.RecNo(), rows.RecordCount() - 1);
  // Both names are trimmed, since padding in a stored value would otherwise make an operator's own
  // line look like someone else's.
  if (rows.TextAt(row, QString::fromUtf8(layout_.ownerField)).trimmed() != main_.Login().UserText().trimmed()) {
    ShowHint("您无权删除此记录！", this);
    return;
  }
  // Removing through the model keeps the grid in step. No save follows here; that is left to the
  // save command.
  model_->removeRows(row, 1);
}

void NursingSheet::AdvTbut2Click() {
  // Posting has to precede the clean-up: if the sole value of a new row is still in its open
  // editor, the row would look untouched and be deleted.
  DBGridEh1->PostEditor();
  DropUntouchedRows();
  // Rows another workstation changed since they were read are not written over unasked; a line another
  // workstation entered first at the same time refuses this one, said so.
  const BatchSaveResult saved = SaveBatchGuarded(query_, this, [this] { AdvTbut6Click(); },
                                                 [this] { return LineAlreadyThere(layout_, main_.Connection(), query_.Rows()); });
  // On another result there is no success message and no fresh read from here, so the operator can
  // go on with the rows.
  if (saved != BatchSaveResult::Written) return;
  ShowHint("数据保存成功！", this);
  // Reading again replaces the saved batch with the table's rows and returns the sheet to Show
  // mode.
  AdvTbut6Click();
}

void NursingSheet::AdvTbut7Click() {
  // The batch is dropped and the grid refreshed before the new read, so cancelled edits are off
  // the screen even if that read fails.
  query_.CancelBatch();
  model_->Reload();
  AdvTbut6Click();
}

void NursingSheet::AdvTbut5Click() { reject(); }

// QDialog sends Escape and the window's close button here as well, so each of these ways out asks
// about unsaved rows. Returning without the base call keeps the dialog open.
void NursingSheet::reject() {
  if (!MayDropPending()) return;
  QDialog::reject();
}

// Reads from the table itself, under its own column names instead of the layout's aliases, and by
// patient alone. The joined form adds the patient's basic data; being an inner join, it gives no
// rows when that record is absent.
void NursingSheet::PrintRows(platform::Query& rows) {
  const QString table = QString::fromLatin1(layout_.table);
  const QString patient = ColumnOfField(layout_, layout_.patientField);
  const QString date = ColumnOfField(layout_, layout_.dateField);
  const QString time = ColumnOfField(layout_, layout_.timeField);
  if (layout_.answersInstitutionName) {
    rows.SetSql("SELECT t.*, p.* FROM " + table + " t JOIN KV_PatBasInf p ON p.PatId = t." + patient +
                " WHERE t." + patient + " = :patid ORDER BY t." + date + ", t." + time);
  } else {
    rows.SetSql("SELECT * FROM " + table + " WHERE " + patient + " = :patid ORDER BY " + date + ", " + time);
  }
  rows.Bind("patid", main_.PatId());
  rows.Open();
}

void NursingSheet::AdvTbut4Click() {
  RunHandler(
      [this] {
        // A separate query leaves the grid's rows and their pending changes alone. What is printed
        // is therefore the saved state, without edits still in the batch.
        platform::Query rows(main_.Connection());
        PrintRows(rows);
        platform::Report report;
        report.LoadFromFile(QString::fromUtf8(layout_.reportTemplate));
        report.SetDataSet(platform::ReportDataSet::FromRecordSet(rows.Rows()));
        if (layout_.answersInstitutionName) {
          // The callback captures its own copy of the name. It answers for "yymc" in either letter
          // case, and an empty optional marks other names as not answered here.
          const QString institution = InstitutionName;
          report.SetValueCallback([institution](const QString& name) -> std::optional<QVariant> {
            if (name.compare("yymc", Qt::CaseInsensitive) == 0) return QVariant(institution);
            return std::nullopt;
          });
        }
        report.ShowReport(this);
      },
      this);
}

// ---------------------------------------------------------------------------------------------------------------
// The three sheets.

const SheetLayout& TForm_SMTZ::SheetFields() {
  // Built on the first call and kept until the program ends, so it outlasts each dialog that uses
  // it. A field entry gives column, field name and title: {"tw", "体温", "体温|℃"} is read as 体温 and
  // titled on two lines. The special fields further down are given by field name, not by column.
  static const SheetLayout layout{
      "KV_SMTZGCD",
      "ADO_SMTZ",
      "xh",
      {{"xh", "序号", nullptr},          {"patid", "住院号", "住院号"},
       {"clrq", "日期", "日期"},          {"clsj", "时间", "时间"},
       {"tw", "体温", "体温|℃"},          {"mb", "脉搏", "脉搏|次/分"},
       {"xl", "心率", "心率|次/分"},      {"hx", "呼吸", "呼吸|次/分"},
       {"hxj", "呼吸机", "呼吸机|次/分"}, {"xy", "血压", "血压"},
       {"xybhd", "血氧饱和度", "血氧饱和度"}, {"sz", "神志", "神志"},
       {"ytkdx", "右瞳孔大小", "瞳孔大小|右"}, {"ztkdx", "左瞳孔大小", "瞳孔大小|左"},
       {"ztkgfy", "左瞳孔光反应", "瞳孔光反应|左"}, {"ytkgfy", "右瞳孔光反应", "瞳孔光反应|右"},
       {"tx", "胎心", "胎心|次/分"},      {"hsqm", "护士签名", "护士签名"},
       {"Indate", "入院日期", nullptr},   {"RegDate", "RegDate", nullptr}},
      "住院号",
      "入院日期",
      "RegDate",
      "护士签名",
      "日期",
      "时间",
      {"住院号", "护士签名"},
      {{"神志", {"√", "△", "+", "++", "+++"}}, {"左瞳孔光反应", {"√", "+", "++"}}, {"右瞳孔光反应", {"√", "+", "++"}}},
      true,
      false,
      nullptr,
      {"注：1清醒√ 2嗜睡、朦胧△ 3浅昏迷+ 4中昏迷++ 5深昏迷+++ 2.瞳孔对光反应：1灵敏√  2迟钝+ 3消失++",
       "        1口服-PO 2静脉输液-VD 3静脉注射-IV 4肌肉注射-IM 5皮内注射-IC 6皮下注射-IH"},
      "W_生命体征单.rmf",
      true};
  return layout;
}

const SheetLayout& TForm_CCSJDJLB::SheetFields() {
  // No pick lists and no legend are given, so its columns have no drop-downs and Memo1 is not
  // created. InDate and RegDate use their column name as field name, and the special fields below
  // must repeat it exactly.
  static const SheetLayout layout{
      "KV_CCSDDJLB",
      "ADO_CCS",
      "xh",
      {{"xh", "xh", nullptr},          {"PatId", "住院号", "住院号"}, {"InDate", "InDate", nullptr},
       {"BB", "班别", "班别"},          {"RQ", "日期", "日期"},        {"SJ", "时间", "时间"},
       {"XY", "血压", "血压|mmHg"},     {"ND", "浓度", "浓度"},        {"GS", "宫缩", "宫缩"},
       {"DS", "滴数", "滴数"},          {"TW", "胎位", "胎位"},        {"XJ", "衔接", "衔接"},
       {"GKKZ", "宫口扩张", "宫口扩张"}, {"TM", "胎膜", "胎膜"},        {"XL", "先露", "先露"},
       {"TX", "胎心", "胎心|次/分"},    {"JCTJ", "检查途径", "检查途径"}, {"CL", "处理", "处理"},
       {"CZY", "操作员", "操作员"},     {"RegDate", "RegDate", nullptr}},
      "住院号",
      "InDate",
      "RegDate",
      "操作员",
      "日期",
      "时间",
      {"住院号", "操作员"},
      {},
      true,
      false,
      nullptr,
      {},
      "W_催产素静点记录单.rmf",
      true};
  return layout;
}

const SheetLayout& TForm_HLJLBD::SheetFields() {
  // 病情观察及措施 has no title because it is edited in the memo under the grid. The columns titled
  // "出量|…" repeat their upper part, since the header draws each section by itself and joins none.
  // 录入时间 is visible here, so it is listed among the read-only fields.
  static const SheetLayout layout{
      "KV_HLJLBD",
      "ADO_HLJLD",
      "XH",
      {{"XH", "序号", nullptr},           {"Patid", "住院号", "住院号"},        {"InDate", "入院日期", nullptr},
       {"CLRQ", "日期", "日期"},           {"CLSJ", "时间", "时间"},             {"ys", "意识", "意识"},
       {"TW", "体温", "体温"},             {"MB", "脉搏", "脉搏"},               {"HX", "呼吸", "呼吸"},
       {"XY", "血压", "血压"},             {"XL", "心率", "心率"},               {"XYBHD", "血氧饱和度", "血氧饱和度"},
       {"XIYANG", "吸氧", "吸氧"},         {"RLMC", "入量名称", "入量|名称"},    {"RLSL", "入量数量", "入量|ML"},
       {"CLMC", "出量名称", "出量|名称"},  {"CLSL", "出量数量", "出量|ML"},      {"CLYSXZ", "出量颜色性状", "出量|颜色性状"},
       {"PFQK", "皮肤情况", "皮肤情况"},   {"GLQK", "管路情况", "管路情况"},     {"BZ1", "备注1", "备注1"},
       {"BZ2", "备注2", "备注2"},          {"BQGCJCS", "病情观察及措施", nullptr}, {"HSQM", "护士签名", "护士签名"},
       {"regdate", "录入时间", "录入时间"}},
      "住院号",
      "入院日期",
      "录入时间",
      "护士签名",
      "日期",
      "时间",
      {"住院号", "护士签名", "录入时间"},
      {},
      false,
      true,
      "病情观察及措施",
      {},
      "W_护理记录单.rmf",
      false};
  return layout;
}

// The base constructor receives the layout before this object is complete, which works because
// SheetFields is static.
TForm_SMTZ::TForm_SMTZ(TForm_Zck& mainWindow, QWidget* parent) : NursingSheet(SheetFields(), mainWindow, parent) {
  setObjectName("Form_SMTZ");
}

TForm_CCSJDJLB::TForm_CCSJDJLB(TForm_Zck& mainWindow, QWidget* parent)
    : NursingSheet(SheetFields(), mainWindow, parent) {
  setObjectName("Form_CCSJDJLB");
}

TForm_HLJLBD::TForm_HLJLBD(TForm_Zck& mainWindow, QWidget* parent) : NursingSheet(SheetFields(), mainWindow, parent) {
  setObjectName("Form_HLJLBD");
}

namespace {
// Sheet must be constructible from the main window and a parent. The form lives on the stack, so
// it is gone, with unsaved rows, once ShowModal returns.
template <class Sheet>
void OpenSheet(TForm_Zck& mainWindow, const QString& caption) {
  Sheet form(mainWindow, &mainWindow);
  if (!caption.isEmpty()) form.setWindowTitle(caption);
  // Rows are read before the dialog appears, so it opens already filled. An empty caption leaves
  // the window title unset here.
  form.FormShow();
  ShowModal(form);
}
}  // namespace

void OpenVitalSignsSheet(TForm_Zck& mainWindow, const QString& caption) { OpenSheet<TForm_SMTZ>(mainWindow, caption); }
void OpenOxytocinSheet(TForm_Zck& mainWindow, const QString& caption) {
  OpenSheet<TForm_CCSJDJLB>(mainWindow, caption);
}
void OpenNursingRecordSheet(TForm_Zck& mainWindow, const QString& caption) {
  OpenSheet<TForm_HLJLBD>(mainWindow, caption);
}

}  // namespace velmora
