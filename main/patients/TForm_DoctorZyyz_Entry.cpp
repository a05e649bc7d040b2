// The order workstation's steps: opening, listing the admission, starting a group, the item sources, searching
// and picking, adding lines, templates, saving, cancelling, deleting and browsing.

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "main/patients/DrugCatalogue.h"
#include "main/patients/OrderActionForms.h"
#include "main/patients/OrderTemplateForms.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

namespace {

// The columns a data set of lines reads: first the long-term grid's, then what the entry writes.
const char* const kLongTermSelect =
    "SELECT kssj, zyzh, yzlx, yzlr, zxpl, ycjl, jldw, yyfs, ytyl, yldw, kzys, gzhs, shhs, tzsjys, tzsjhs, tzys, "
    "tzhs, tzshhs, zhzxsj, Jg, Jjje, AutoNo, Patid, InDate, fyzh, Dm, JJzl, zxks, lrsj, fzbz FROM KV_cqyz";
// AutoNo must stay in both selects: SetBatchTable names it as the key by which a changed or
// deleted line finds its stored row. The temporary select has psjg and zxsj and none of the stop
// columns, so code shared by both kinds must not set a stop column on a temporary line.
const char* const kTemporarySelect =
    "SELECT kssj, zyzh, yzlx, yzlr, psjg, zxpl, ycjl, jldw, yyfs, ytyl, yldw, kzys, gzhs, zxsj, Jg, Jjje, AutoNo, "
    "Patid, InDate, fyzh, Dm, JJzl, zxks, lrsj, fzbz FROM KV_lsyz";

// Pairs of field name and column title for the entry page. Jg, Jjje, AutoNo and the patient keys
// are read by the select but left out of this list.
const std::vector<ShownField> kLongTermGrid = {
    {"kssj", "开始时间"},     {"zyzh", "组号"},         {"yzlx", "医嘱类型"},  {"yzlr", "医嘱内容"},
    {"zxpl", "执行频率"},     {"ycjl", "一次剂量"},     {"jldw", "剂量单位"},  {"yyfs", "用药方式"},
    {"ytyl", "一天用量"},     {"yldw", "用量单位"},     {"kzys", "开嘱医生"},  {"gzhs", "过嘱护士"},
    {"shhs", "审核护士"},     {"tzsjys", "医生停止时间"}, {"tzsjhs", "护士停止时间"}, {"tzys", "停止医生"},
    {"tzhs", "停止护士"},     {"tzshhs", "审核护士"},   {"zhzxsj", "最后执行时间"}};
// The browsing list adds the price and amount columns Jg and Jjje and leaves out the two checking
// columns shhs and tzshhs.
const std::vector<ShownField> kLongTermBrowseGrid = {
    {"kssj", "开始时间"},  {"zyzh", "组号"},     {"yzlx", "医嘱类型"},         {"yzlr", "医嘱内容"},
    {"zxpl", "执行频率"},  {"ycjl", "一次剂量"}, {"jldw", "剂量单位"},         {"yyfs", "用药方式"},
    {"ytyl", "一天用量"},  {"yldw", "用量单位"}, {"Jg", "单价"},               {"Jjje", "总金额"},
    {"kzys", "开嘱医生"},  {"gzhs", "过嘱护士"}, {"tzsjys", "医生停止时间"},   {"tzsjhs", "护士停止时间"},
    {"tzys", "停止医生"},  {"tzhs", "停止护士"}, {"zhzxsj", "最后执行时间"}};
const std::vector<ShownField> kTemporaryGrid = {
    {"kssj", "开始时间"}, {"zyzh", "组号"},     {"yzlx", "医嘱类型"}, {"yzlr", "医嘱内容"}, {"psjg", "皮试结果"},
    {"zxpl", "执行频率"}, {"ycjl", "一次剂量"}, {"jldw", "剂量单位"}, {"yyfs", "用药方式"}, {"ytyl", "一天用量"},
    {"yldw", "用量单位"}, {"kzys", "开嘱医生"}, {"gzhs", "过嘱护士"}, {"zxsj", "执行时间"}};
// The same columns as the temporary entry grid, with Jg and Jjje added before the signatures.
const std::vector<ShownField> kTemporaryBrowseGrid = {
    {"kssj", "开始时间"}, {"zyzh", "组号"},     {"yzlx", "医嘱类型"}, {"yzlr", "医嘱内容"}, {"psjg", "皮试结果"},
    {"zxpl", "执行频率"}, {"ycjl", "一次剂量"}, {"jldw", "剂量单位"}, {"yyfs", "用药方式"}, {"ytyl", "一天用量"},
    {"yldw", "用量单位"}, {"Jg", "单价"},       {"Jjje", "总金额"},   {"kzys", "开嘱医生"}, {"gzhs", "过嘱护士"},
    {"zxsj", "执行时间"}};
// The columns the operator may change in the lines of a group being entered.
const QStringList kLongTermEditable = {"kssj", "yzlx", "yzlr", "zxpl", "ycjl", "jldw", "yyfs", "ytyl", "yldw"};
// Unlike the long-term list, this one has psjg and leaves yldw read-only. ArrangeOrderGrid makes
// each field that is not named here read-only.
const QStringList kTemporaryEditable = {"kssj", "yzlx", "yzlr", "psjg", "zxpl", "ycjl", "jldw", "yyfs", "ytyl"};

// These names have no aliases, so they double as the field names that the search and PickItem look
// up in the result.
const char* const kDrugColumns =
    "编号, 代码, 药品名称, 规格, 别名, 拼音码, 自定义码, 五笔码, 入库包装, 单价, 数量, 零售单位, 剂量单位, 药房名称";
// The aliases are the field names used afterwards by kChargeSearchColumns and PickItem; renaming
// one here means renaming it there too. LoadChargeItems binds :flag.
const char* const kChargeSelect =
    "SELECT sfdm AS 收费代码, pym AS 拼音码, zdym AS 自定义码, xmdl AS 项目大类, sfxm AS 收费项目, dw AS 单位, "
    "je AS 单价, flag AS 使用标志, Yblx AS 医保类型, Hllx AS 合疗类型, sm1 AS 说明1, sm2 AS 说明2, sm3 AS 说明3 "
    "FROM KV_sfxm WHERE flag = :flag ORDER BY sfdm";
// There is no condition on the template: the lines of all templates are read at once and
// FollowCurrentHead narrows them in memory. CopyTemplate reads some columns by alias and others,
// such as dm and jjzl, by their stored names.
const char* const kTemplateLineSelect =
    "SELECT mbbh AS 模板编号, mbxh AS 序号, dm, mbmc AS 模板名称, yzlx, yzlr AS 医嘱内容, zxpl AS 执行频率, "
    "yyfs AS 用药方式, ycjl AS 一次剂量, jldw AS 剂量单位, ytyl AS 一天用量, yldw AS 用量单位, jjzl, jg, jjje, "
    "Operator AS 操作员, AutoNo FROM KV_YZMB ORDER BY mbbh, mbxh";
// 操作员 is read with the heads but not listed here; DeleteTemplateLine uses it to decide whether the
// user may delete.
const std::vector<ShownField> kTemplateHeadList = {
    {"模板编号", "模板编号"}, {"模板名称", "模板名称"}, {"拼音码", "拼音码"}, {"自定义码", "自定义码"},
    {"拥有者", "拥有者"}};
const std::vector<ShownField> kTemplateLineList = {
    {"模板编号", "模板编号"}, {"序号", "序号"},         {"模板名称", "模板名称"}, {"医嘱内容", "医嘱内容"},
    {"执行频率", "执行频率"}, {"用药方式", "用药方式"}, {"一次剂量", "一次剂量"}, {"剂量单位", "剂量单位"},
    {"一天用量", "一天用量"}, {"用量单位", "用量单位"}, {"操作员", "操作员"}};

// Every name here must be a column of kDrugColumns, since ContentChanged turns the names into
// column indexes of the drug result.
const QStringList kDrugSearchColumns = {"拼音码", "自定义码", "五笔码", "药品名称"};
const QStringList kChargeSearchColumns = {"收费代码", "拼音码", "自定义码", "收费项目"};
const QStringList kTemplateSearchColumns = {"模板名称", "拼音码", "自定义码", "模板编号"};

// A field that the working context counts as unset gives an empty text, so that whatever it
// displays does not end up as patient data.
QString ContextText(const QLineEdit* field) { return WorkingContext::IsUnset(field) ? QString() : field->text(); }

void Focus(QWidget* field) { field->setFocus(Qt::OtherFocusReason); }

// An editable box is emptied through its text, which leaves its current index alone; a fixed list
// can only be emptied by selecting no entry.
void Empty(QComboBox* box) {
  if (box->isEditable()) box->setEditText(QString());
  else box->setCurrentIndex(-1);
}

// Adding entries to an empty box makes the first one current. Emptying it afterwards keeps a
// frequency, route or unit from being preselected without the doctor's choice.
void Refill(QComboBox* box, const QStringList& entries) {
  box->clear();
  box->addItems(entries);
  Empty(box);
}

// A text as a number for a numeric column: empty text is no value, and so is a text that is not a number.
QVariant NumberOrNull(const QString& text) {
  // AddLine tells a missing number from a zero by this result: "0" gives a valid 0, while "" and
  // "abc" give an invalid QVariant.
  const TypedNumber number = ReadTypedNumber(text);
  return number.kind == TypedNumber::Kind::Number ? QVariant(number.value) : QVariant();
}

// The start time of the entry fields and of the grid's cells.
const QString kStartTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");
// Two layouts parted by '|', with and without seconds, for the kssj cells of the order grid.
const QString kStoredTimeFormats = QStringLiteral("yyyy-MM-dd hh:mm|yyyy-MM-dd hh:mm:ss");

std::vector<int> FieldIndexes(const platform::RecordSet& rows, const QStringList& fields) {
  std::vector<int> indexes;
  for (const QString& field : fields) indexes.push_back(rows.FieldIndex(field));
  return indexes;
}

// A field the result does not have gives an empty text instead of being looked up.
QString TrimmedAt(const platform::RecordSet& rows, int row, const QString& field) {
  return rows.HasField(field) ? rows.TextAt(row, field).trimmed() : QString();
}

}  // namespace

// The text of the source box is what the whole form branches on, so the entries of the box must
// equal the kDrugSource, kChargeSource and kTemplateSource constants exactly.
QString TForm_DoctorZyyz::Source(const Tab_& tab) const { return tab.source->currentText(); }

// Drugs and charge items are read into form-wide queries that both tabs use, while template heads
// belong to the tab. Any text other than the two named sources counts as templates.
platform::Query* TForm_DoctorZyyz::SourceList(const Tab_& tab) {
  if (Source(tab) == kDrugSource) return &ADO_Yp;
  if (Source(tab) == kChargeSource) return &ADO_HLZL;
  return tab.headRows.get();
}

// ---------------------------------------------------------------------------------------------------------------
// Opening, tabs and listing.

void TForm_DoctorZyyz::FormShow() {
  // Opening state of the three buttons: a group can be started, but there is nothing to save or
  // cancel yet.
  tb1->setEnabled(true);
  tb2->setEnabled(false);
  tb3->setEnabled(false);
  // Edit1 and Edit8 become the Patid and InDate of every listing and new group, so the fields have
  // to be filled before ListAdmission runs at the end.
  Edit1->setText(ContextText(window_.Edit4));
  Edit2->setText(ContextText(window_.Edit3));
  Edit3->setText(ContextText(window_.Edit16));
  Edit4->setText(ContextText(window_.Edit17));
  Edit6->setText(ContextText(window_.Edit73));
  Edit5->setText(ContextText(window_.Edit7));
  Edit7->setText("自费");
  Edit8->setText(ContextText(window_.Edit5));
  Edit9->setText(ContextText(window_.Edit75));
  // clear() makes the text null, which stands for no pharmacy chosen yet; PendingLineFromFields
  // tests for it.
  longTerm_.chosenPharmacy.clear();
  temporary_.chosenPharmacy.clear();
  longTerm_.price->clear();
  longTerm_.itemCode->clear();
  const QString user = window_.Login().UserText();
  // Both signature boxes, the doctor's in ComboBox19 and the nurse's in ComboBox20, start with the
  // logged-in user as their single entry.
  for (QComboBox* box : {ComboBox19, ComboBox20}) {
    box->clear();
    box->addItem(user);
    box->setCurrentIndex(0);
  }
  {
    // The signals are held back so that switching the page does not start a listing of its own;
    // the two calls below prepare and list the tab once.
    const QSignalBlocker blocker(PageControl1);
    PageControl1->setCurrentWidget(longTerm_.page);
  }
  PrepareForBrowsing(longTerm_);
  ListAdmission(longTerm_);
}

// Brings a tab to its idle state: fields emptied and disabled, lists hidden, pharmacies reread.
// entering is cleared first because ShowItemList shows a list only while it is set.
void TForm_DoctorZyyz::PrepareForBrowsing(Tab_& tab) {
  tab.entering = false;
  // The source box is among the entry fields but must keep a selection, since Source() reads its
  // text; it goes back to its first entry below instead of being emptied.
  for (QWidget* field : EntryFields(tab)) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->clear();
    else if (auto* box = qobject_cast<QComboBox*>(field); box && box != tab.source) Empty(box);
  }
  tab.source->setCurrentIndex(0);
  tab.items->hide();
  tab.templatePanel->hide();
  // Comes after the source is reset, because SourceChanged ends in EnableDrugFields, which can
  // switch five of these fields on again.
  for (QWidget* field : EntryFields(tab)) field->setEnabled(false);
  tab.addLine->setEnabled(false);
  FillPharmacies(tab);
}

// Offers the pharmacy names found in the drug stock, behind an empty first entry that stands for
// no choice.
void TForm_DoctorZyyz::FillPharmacies(Tab_& tab) {
  platform::Query query(connection_);
  query.SetSql("SELECT DISTINCT 药房名称 FROM KV_Ypkf ORDER BY 药房名称");
  query.Open();
  QStringList entries = {QString()};
  // DISTINCT still returns names apart that differ only in surrounding blanks, so duplicates are
  // checked again after trimming. Blank names are dropped, as the first entry already covers them.
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
    if (const QString name = rows.Trimmed("药房名称"); !name.isEmpty() && !entries.contains(name)) entries << name;
  tab.pharmacy->clear();
  tab.pharmacy->addItems(entries);
  tab.pharmacy->setCurrentIndex(0);
}

// Lays out one data set in two grids: the entry page's and the browsing page's share the tab's
// order model and differ only in their column lists. It must run after each Open, because the
// column rules are set by field index of the current result, and after entering has its final
// value, which decides what can be edited.
void TForm_DoctorZyyz::ArrangeOrderGrid(Tab_& tab) {
  const bool longTerm = tab.kind == OrderKind::LongTerm;
  const platform::RecordSet& rows = tab.orderRows->Rows();
  tab.orderModel->Reload();
  ArrangeColumns(tab.orders, *tab.orderModel, rows, longTerm ? kLongTermGrid : kTemporaryGrid);
  ArrangeColumns(longTerm ? DBGridEh2 : DBGridEh4, *tab.orderModel, rows,
                 longTerm ? kLongTermBrowseGrid : kTemporaryBrowseGrid);
  const QStringList& editable = longTerm ? kLongTermEditable : kTemporaryEditable;
  // The cast is unchecked: the order grid must have been given a GridCellDelegate before the first
  // listing.
  auto* cells = static_cast<GridCellDelegate*>(tab.orders->itemDelegate());
  cells->ClearColumns();
  cells->SetDateTime(rows.FieldIndex("kssj"), "开始时间", kStoredTimeFormats);
  // The 3 matches the limit AddLine applies to the typed dose, so a dose changed in the grid meets
  // the same rule as one typed in the field.
  cells->SetNumber(rows.FieldIndex("ycjl"), "一次剂量", 3);
  cells->SetNumber(rows.FieldIndex("ytyl"), "一天用量", 3);
  // Outside entry the whole model is read-only. The loop after it sets each field's own flag, so
  // during entry just the columns of the editable list accept changes.
  tab.orderModel->SetAllReadOnly(!tab.entering);
  for (const QString& field : rows.FieldNames())
    tab.orderModel->SetReadOnly(field, !editable.contains(field, Qt::CaseInsensitive));
  // The read-only flags guard the data; the triggers decide whether typing or a double click opens
  // an editor at all.
  tab.orders->setEditTriggers(tab.entering ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
  if (rows.RecordCount() > 0) SetCurrentViewRow(tab.orders, 0);
}

// Shows the stored lines of this patient's present admission, ordered by start time, then group,
// then line within the group. It also ends entry mode, which is why saving and cancelling finish
// with it.
void TForm_DoctorZyyz::ListAdmission(Tab_& tab) {
  tab.entering = false;
  tab.orderRows->SetSql(QString(tab.kind == OrderKind::LongTerm ? kLongTermSelect : kTemporarySelect) +
                        " WHERE Patid = :id AND InDate = :inDate ORDER BY kssj, zyzh, fyzh");
  tab.orderRows->Bind("id", Edit1->text()).Bind("inDate", Edit8->text());
  // Names the table and key that UpdateBatch writes to; DeleteLine depends on it for stored lines.
  tab.orderRows->SetBatchTable(OrderTable(tab.kind), {"AutoNo"});
  // If the query fails, the model is reloaded before the error goes on, so the grid does not keep
  // showing rows the record set may no longer hold.
  try {
    tab.orderRows->Open();
  } catch (...) {
    tab.orderModel->Reload();
    throw;
  }
  ArrangeOrderGrid(tab);
  tab.items->hide();
  tab.templatePanel->hide();
}

// Switches all entry fields alike, including the drug-only ones. When a group starts,
// LoadSourceLists must therefore run afterwards to disable those again for charge items and
// templates.
void TForm_DoctorZyyz::SetEntering(Tab_& tab, bool entering) {
  tab.entering = entering;
  for (QWidget* field : EntryFields(tab)) field->setEnabled(entering);
  tab.addLine->setEnabled(entering);
}

// Without an active entry tab the browsing page is showing, and the radio buttons choose which
// kind to read. Both kinds of page reuse the tabs' data sets, so each page change has to read
// again.
void TForm_DoctorZyyz::PageControl1Change() {
  RunHandler(
      [this] {
        if (Tab_* tab = ActiveTab()) {
          PrepareForBrowsing(*tab);
          ListAdmission(*tab);
        } else if (RadioButton1->isChecked()) {
          BrowseLongTerm();
        } else {
          BrowseTemporary();
        }
      },
      this);
}

void TForm_DoctorZyyz::tb8Click() {
  if (Tab_* tab = ActiveTab()) ListAdmission(*tab);
}

void TForm_DoctorZyyz::tb9Click() { close(); }

// ---------------------------------------------------------------------------------------------------------------
// Starting a group and the item sources.

void TForm_DoctorZyyz::tb1Click() {
  // Starts a group in the active tab. The order matters: entering is set before the lists are
  // loaded, because ShowItemList depends on it, and before the grid is arranged, because that
  // decides which columns can be edited.
  Tab_* active = ActiveTab();
  if (!active) return;
  Tab_& tab = *active;
  // Done before any button or field changes, so a failure here leaves the form as it was.
  OrderGroup group = OrderStore(connection_).StartGroup(tab.kind, Edit1->text(), Edit8->text());
  tb1->setEnabled(false);
  tb2->setEnabled(false);
  tb3->setEnabled(true);
  SetEntering(tab, true);
  tab.startTime->setText(group.StartTime());
  for (QLineEdit* edit : {tab.content, tab.spec, tab.price}) edit->clear();
  tab.pharmacy->setCurrentIndex(0);
  for (QComboBox* box : {tab.frequency, tab.route, tab.dose, tab.doseUnit, tab.daily, tab.amountUnit}) Empty(box);
  if (tab.kind == OrderKind::LongTerm) tab.itemCode->clear();
  else tab.chosenPharmacy.clear();
  // Follows SetEntering, which has just enabled all fields: the call narrows them to those the
  // chosen source uses and shows its list.
  LoadSourceLists(tab);
  DrugCatalogue codes(connection_);
  Refill(tab.frequency, codes.CodeTexts("KV_zxpl", "执行频率"));
  Refill(tab.route, codes.CodeTexts("KV_yyfs", "用药方式"));
  Refill(tab.doseUnit, codes.CodeTexts("KV_jldw", "剂量单位"));
  // The condition matches no row, so the result brings the columns with an empty list. The grid
  // then shows the new group alone, and the batch holds no stored lines.
  tab.orderRows->SetSql(QString(tab.kind == OrderKind::LongTerm ? kLongTermSelect : kTemporarySelect) +
                        " WHERE 1 = 0");
  tab.orderRows->SetBatchTable(OrderTable(tab.kind), {"AutoNo"});
  tab.orderRows->Open();
  // The entry time is read before the group is moved into group_; the local object must not be
  // used after that.
  Edit12->setText(group.EntryTime());
  group_ = std::move(group);
  // Lines count from 1 in each group; AppendPendingLine moves this on from the number the group
  // gave the line.
  nextLine_ = 1;
  ArrangeOrderGrid(tab);
  Focus(tab.content);
}

// Loads and shows what the chosen source offers. Template heads come before template lines,
// because the lines are narrowed to the current head as soon as they are loaded.
void TForm_DoctorZyyz::LoadSourceLists(Tab_& tab) {
  const QString source = Source(tab);
  if (source == kTemplateSource) {
    LoadTemplateHeads(tab);
    LoadTemplateLines(tab);
  } else if (source == kDrugSource) {
    // A null text asks for the drugs of all pharmacies, so the list is complete until a pharmacy
    // is chosen.
    LoadDrugs(QString());
  } else {
    LoadChargeItems();
  }
  ShowItemList(tab);
  EnableDrugFields(tab, source == kDrugSource);
}

// Specification, frequency, route, dose and dose unit apply to drugs. Content, price, daily amount
// and amount unit are not touched here, since charge items need them as well.
void TForm_DoctorZyyz::EnableDrugFields(Tab_& tab, bool enabled) {
  for (QWidget* field : {static_cast<QWidget*>(tab.spec), static_cast<QWidget*>(tab.frequency),
                         static_cast<QWidget*>(tab.route), static_cast<QWidget*>(tab.dose),
                         static_cast<QWidget*>(tab.doseUnit)})
    field->setEnabled(enabled);
}

// Shows the template panel or the item list, never both, and neither outside entry. Templates need
// no more than that, as their grids are set up when they are loaded.
void TForm_DoctorZyyz::ShowItemList(Tab_& tab) {
  const bool templates = Source(tab) == kTemplateSource;
  tab.templatePanel->setVisible(tab.entering && templates);
  tab.items->setVisible(tab.entering && !templates);
  if (templates) return;
  const bool drugs = Source(tab) == kDrugSource;
  platform::RecordSetModel* model = drugs ? drugModel_.get() : chargeModel_.get();
  // Drugs and charge items take turns behind one filter. The model is exchanged only when it
  // differs, and the old search is then cleared, because its column indexes belong to the former
  // source.
  if (tab.itemFilter->sourceModel() != model) tab.itemFilter->setSourceModel(model);
  tab.itemFilter->ClearFilter();
  const platform::RecordSet& rows = (drugs ? ADO_Yp : ADO_HLZL).Rows();
  // The two sources have different columns, so a column hidden for one must not stay hidden for
  // the other.
  for (int column = 0; column < rows.FieldCount(); ++column) tab.items->setColumnHidden(column, false);
  if (rows.RecordCount() > 0) SetCurrentViewRow(tab.items, 0);
  if (tab.kind == OrderKind::LongTerm) MeasureItemTexts();
}

// Null and empty differ here: a null pharmacy leaves out the condition and reads every drug, while
// an empty text is bound and matches only rows whose pharmacy name is empty. The parameter is
// bound under the same test that puts it into the statement.
void TForm_DoctorZyyz::LoadDrugs(const QString& pharmacy) {
  ADO_Yp.SetSql(QString("SELECT ") + kDrugColumns + " FROM KV_Ypkf" +
                (pharmacy.isNull() ? QString() : QString(" WHERE 药房名称 = :pharmacy")) + " ORDER BY 编号");
  if (!pharmacy.isNull()) ADO_Yp.Bind("pharmacy", pharmacy);
  ADO_Yp.Open();
  drugModel_->Reload();
}

void TForm_DoctorZyyz::LoadChargeItems() {
  ADO_HLZL.SetSql(kChargeSelect);
  ADO_HLZL.Bind("flag", "1");
  ADO_HLZL.Open();
  chargeModel_->Reload();
}

// Templates are stored as lines that each repeat the head's data; DISTINCT folds them into one row
// per head, provided those repeated values agree. The owner looked for is the operator, the
// operator's office or 全院, depending on the radio button.
void TForm_DoctorZyyz::LoadTemplateHeads(Tab_& tab) {
  QString condition;
  QString owner;
  if (tab.ownSelf->isChecked()) owner = window_.OperatorName();
  else if (tab.ownOffice->isChecked()) owner = window_.OperatorOffice();
  else if (tab.ownHospital->isChecked()) owner = "全院";
  // With all owners shown the statement has no :owner, so the parameter must not be bound either.
  const bool all = tab.ownAll->isChecked();
  tab.headRows->SetSql(QString("SELECT DISTINCT mbbh AS 模板编号, mbmc AS 模板名称, mbpym AS 拼音码, mbzdym AS 自定义码, "
                               "HoldOperator AS 拥有者, Operator AS 操作员 FROM KV_YZMB") +
                       (all ? "" : " WHERE HoldOperator = :owner") + " ORDER BY 模板编号");
  if (!all) tab.headRows->Bind("owner", owner);
  tab.headRows->Open();
  tab.headModel->Reload();
  tab.headFilter->ClearFilter();
  ArrangeColumns(tab.heads, *tab.headModel, tab.headRows->Rows(), kTemplateHeadList);
  if (tab.headRows->RecordCount() > 0) SetCurrentViewRow(tab.heads, 0);
}

// Expects the heads to be loaded and one of them current, since the last step filters the lines by
// that head's number.
void TForm_DoctorZyyz::LoadTemplateLines(Tab_& tab) {
  tab.lineRows->SetSql(kTemplateLineSelect);
  tab.lineRows->Open();
  tab.lineModel->Reload();
  ArrangeColumns(tab.lines, *tab.lineModel, tab.lineRows->Rows(), kTemplateLineList);
  FollowCurrentHead(tab);
}

// Values picked from the former source would not fit the new one, so they are emptied before the
// new source's list is loaded.
void TForm_DoctorZyyz::SourceChanged(Tab_& tab) {
  for (QComboBox* box : {tab.frequency, tab.route, tab.dose, tab.doseUnit}) Empty(box);
  tab.spec->clear();
  if (tab.kind == OrderKind::Temporary) {
    tab.price->clear();
    tab.itemCode->clear();
  }
  LoadSourceLists(tab);
}

void TForm_DoctorZyyz::PharmacyChanged(Tab_& tab) {
  // A pharmacy narrows nothing but the drug list; for charge items and templates the choice is
  // ignored.
  if (Source(tab) != kDrugSource) return;
  tab.chosenPharmacy = tab.pharmacy->currentText();
  Focus(tab.content);
  // A null text would make LoadDrugs read all pharmacies, so it is turned into an empty one and
  // the condition stays in place.
  LoadDrugs(tab.chosenPharmacy.isNull() ? QString("") : tab.chosenPharmacy);
  ShowItemList(tab);
  EnableDrugFields(tab, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Searching, moving and picking.

void TForm_DoctorZyyz::ContentChanged(Tab_& tab) {
  // Set while the code itself changes the content. Without this check, filling in a picked name
  // would start a new search with it and move the list away from the picked row.
  if (tab.changingContent) return;
  const QString text = tab.content->text();
  const QString source = Source(tab);
  const bool templates = source == kTemplateSource;
  // Blanks alone count as no search: the full list comes back and the field is really emptied,
  // under the guard so that clearing it does not call this method again.
  if (text.trimmed().isEmpty()) {
    (templates ? tab.headFilter : tab.itemFilter)->ClearFilter();
    if (templates && tab.kind == OrderKind::LongTerm) tab.lineFilter->ClearFilter();
    tab.changingContent = true;
    tab.content->clear();
    tab.changingContent = false;
    return;
  }
  // Only codes and other single-byte text search the list. Content written in Chinese is taken as
  // free text and leaves the list as it stands.
  if (!IsSingleByteText(text)) return;
  const QStringList& columns =
      source == kDrugSource ? kDrugSearchColumns : source == kChargeSource ? kChargeSearchColumns
                                                                             : kTemplateSearchColumns;
  const platform::Query* list = SourceList(tab);
  RowFilter* filter = templates ? tab.headFilter : tab.itemFilter;
  // The match is tried on several columns, so one typed text can hit the pinyin code, the custom
  // code or the name. The indexes are looked up each time because they depend on the source's own
  // select.
  filter->FilterContains(FieldIndexes(list->Rows(), columns), text);
  QTableView* view = templates ? tab.heads : tab.items;
  // Enter picks the current row, so the first match is made current if the search left none.
  if (!view->currentIndex().isValid()) SetCurrentViewRow(view, 0);
  if (templates) FollowCurrentHead(tab);
}

// Lets the arrow keys move through the list while the cursor stays in the content field. The ends
// hold: in a list of 5 rows, a step of 1 from row 4 gives clamp(5, 0, 4) = 4. Without a current
// row the first one is taken, whatever the step.
void TForm_DoctorZyyz::MoveInList(Tab_& tab, int step) {
  const bool templates = Source(tab) == kTemplateSource;
  QTableView* view = templates ? tab.heads : tab.items;
  const int rows = view->model()->rowCount();
  if (rows == 0) return;
  const QModelIndex current = view->currentIndex();
  const int row = current.isValid() ? std::clamp(current.row() + step, 0, rows - 1) : 0;
  SetCurrentViewRow(view, row);
  if (templates && IsSingleByteText(tab.content->text())) FollowCurrentHead(tab);
}

// Narrows the template lines to the head that is current. The view's row has to be mapped back to
// the unfiltered one first, because headRows knows nothing of the search.
void TForm_DoctorZyyz::FollowCurrentHead(Tab_& tab) {
  const int head = CurrentSourceRow(tab.heads);
  const QString number = head < 0 ? QString() : tab.headRows->Rows().TextAt(head, "模板编号");
  tab.lineFilter->FilterEquals(tab.lineRows->Rows().FieldIndex("模板编号"), number);
}

void TForm_DoctorZyyz::ContentEnter(Tab_& tab) {
  // PickItem handles the empty field by showing its hint and moving the focus; nothing is picked.
  if (tab.content->text().isEmpty()) {
    PickItem(tab, true);
    return;
  }
  const QString source = Source(tab);
  const bool singleByte = IsSingleByteText(tab.content->text());
  // A drug or template is taken only for a typed code; with Chinese text Enter does nothing for
  // them. Charge items always go on, because PickItem can keep free text as the order itself.
  if (source == kDrugSource && singleByte) PickItem(tab, true);
  else if (source == kChargeSource) PickItem(tab, true);
  else if (source == kTemplateSource && singleByte) CopyTemplate(tab, true);
}

// Fills the entry fields from the current list row and moves the focus to the next field to
// complete. fromContent tells Enter in the content field, where typed text may be kept, from Enter
// in the list, where the row is meant.
void TForm_DoctorZyyz::PickItem(Tab_& tab, bool fromContent) {
  const QString source = Source(tab);
  if (tab.content->text().isEmpty()) {
    ShowHint("请重新输入", this);
    tab.spec->clear();
    const bool toDaily = tab.kind == OrderKind::Temporary && source != kDrugSource;
    Focus(toDaily ? static_cast<QWidget*>(tab.daily) : tab.content);
    return;
  }
  const int row = CurrentSourceRow(tab.items);
  // Held until all fields are set, so that setting the content does not filter the list the values
  // are being read from. The early return above comes before it, so the flag cannot stay set
  // there.
  tab.changingContent = true;
  if (source == kDrugSource) {
    if (row >= 0) {
      const platform::RecordSet& drugs = ADO_Yp.Rows();
      tab.content->setText(TrimmedAt(drugs, row, "药品名称"));
      tab.spec->setText(TrimmedAt(drugs, row, "规格"));
      tab.price->setText(TrimmedAt(drugs, row, "单价"));
      tab.itemCode->setText(TrimmedAt(drugs, row, "代码"));
      // A long-term order takes the drug's dose unit and its retail unit. A temporary order takes
      // the dose unit as unit of the daily amount and leaves the dose unit box as it is.
      if (tab.kind == OrderKind::LongTerm) {
        tab.doseUnit->setEditText(TrimmedAt(drugs, row, "剂量单位"));
        tab.amountUnit->setEditText(TrimmedAt(drugs, row, "零售单位"));
      } else {
        tab.amountUnit->setEditText(TrimmedAt(drugs, row, "剂量单位"));
      }
      Focus(tab.frequency);
    }
  } else if (source == kChargeSource) {
    // Free text typed by the doctor is kept as the order, with price 1 and no unit; the same goes
    // for a list without a current row. So "护理" plus Enter stays as typed, while a code with a
    // matching row is replaced by that item's name, price and unit.
    if ((fromContent && !IsSingleByteText(tab.content->text())) || row < 0) {
      tab.price->setText("1");
      tab.amountUnit->setEditText(QString());
    } else {
      const platform::RecordSet& items = ADO_HLZL.Rows();
      tab.content->setText(TrimmedAt(items, row, "收费项目"));
      tab.price->setText(TrimmedAt(items, row, "单价"));
      tab.amountUnit->setEditText(TrimmedAt(items, row, "单位"));
    }
    // The fields in between are disabled for charge items, so the daily amount is next.
    Focus(tab.daily);
  }
  tab.changingContent = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Adding lines.

OrderLine TForm_DoctorZyyz::PendingLineFromFields(const Tab_& tab) const {
  // Takes over just what was typed. Group number, line number, patient, times and amount are not
  // set here; AddLine hands the line to the group and goes on with the one it returns. The number
  // texts are not checked here, so the caller must have done that.
  OrderLine line;
  line.yzlx = tab.source->currentText();
  line.yzlr = tab.content->text();
  line.zxpl = tab.frequency->currentText();
  line.yyfs = tab.route->currentText();
  line.ycjl = ReadTypedNumber(tab.dose->currentText()).value;
  line.jldw = tab.doseUnit->currentText();
  line.ytyl = ReadTypedNumber(tab.daily->currentText()).value;
  line.yldw = tab.amountUnit->currentText();
  line.dm = tab.itemCode->text();
  line.jg = ReadTypedNumber(tab.price->text()).value;
  // Without a chosen pharmacy an empty text is stored, not a null.
  line.zxks = tab.chosenPharmacy.isNull() ? QString("") : tab.chosenPharmacy;
  line.kzys = ComboBox19->currentText();
  return line;
}

// Puts a finished line at the end of the grid as a pending row. Dose and daily amount come as
// QVariant because a missing value must stay null, which the plain numbers in the line cannot
// express.
void TForm_DoctorZyyz::AppendPendingLine(Tab_& tab, const OrderLine& line, const QVariant& dose,
                                         const QVariant& daily, bool fromTemplate) {
  platform::RecordSet& rows = tab.orderRows->Rows();
  const int row = rows.RecordCount();
  // Inserting through the model gives the row its Inserted state, by which SaveTab finds the lines
  // to number and DeleteLine tells them from stored ones.
  tab.orderModel->insertRows(row, 1);
  // Values go straight into the record set, past the model and its read-only columns. The views
  // learn of them only through the dataChanged signal sent at the end.
  auto set = [&](const char* field, const QVariant& value) {
    rows.SetValueAt(row, rows.FieldIndex(field), value);
  };
  set("zyzh", line.zyzh);
  set("fyzh", line.fyzh);
  set("Patid", line.patId);
  set("InDate", line.inDate);
  set("Dm", line.dm);
  set("JJzl", fromTemplate ? QVariant(line.jjzl) : daily);
  set("Jg", line.jg);
  set("Jjje", line.jjje);
  // For a line copied from a template the pharmacy is not set at all.
  if (!fromTemplate) set("zxks", line.zxks);
  set("kssj", line.kssj);
  set("yzlx", line.yzlx);
  set("yzlr", line.yzlr);
  set("zxpl", line.zxpl);
  set("yyfs", line.yyfs);
  set("ycjl", dose);
  set("jldw", line.jldw);
  set("ytyl", daily);
  set("yldw", line.yldw);
  set("kzys", line.kzys);
  set("gzhs", QString(""));
  // These two columns are read by the long-term select only.
  if (tab.kind == OrderKind::LongTerm) {
    set("tzys", QString(""));
    set("tzhs", QString(""));
  }
  set("lrsj", line.lrsj);
  emit tab.orderModel->dataChanged(tab.orderModel->index(row, 0),
                                   tab.orderModel->index(row, tab.orderModel->columnCount() - 1));
  SetCurrentViewRow(tab.orders, row);
  nextLine_ = line.fyzh + 1;
}

// Called before a line is built, so that a group cannot take on a start time that does not parse;
// on refusal the cursor goes back to the field.
bool TForm_DoctorZyyz::StartTimeAccepted(Tab_& tab) {
  if (ReadTypedDateTime(tab.startTime->text(), kStartTimeFormat)) return true;
  ShowHint("开始时间不是有效的时间，格式为yyyy-mm-dd hh:mm！", this);
  Focus(tab.startTime);
  return false;
}

// Checks the fields, lets the group complete the line and appends it to the grid. Nothing reaches
// the database before SaveTab. Each refusal shows a hint, focuses the field concerned and leaves
// the typed values in place.
void TForm_DoctorZyyz::AddLine(Tab_& tab) {
  // From the first press on, the source stays fixed until SetEntering enables the fields again.
  tab.source->setEnabled(false);
  if (tab.content->text().isEmpty()) {
    ShowHint("请输入医嘱内容", this);
    Focus(tab.content);
    return;
  }
  // group_ is kept after a save or a cancel and may belong to the other tab, so its presence alone
  // is not enough: kind and entry mode have to fit as well.
  if (!group_ || group_->Kind() != tab.kind || !tab.entering) return;
  if (!StartTimeAccepted(tab)) return;
  const TypedNumber dose = ReadTypedNumber(tab.dose->currentText(), 3);
  if (!dose.Accepted()) {
    ShowHint(NumberRefusal(dose, "一次剂量", 3), this);
    Focus(tab.dose);
    return;
  }
  // The amount is the price times the daily amount: both must be numbers, or no line is added.
  const QVariant price = NumberOrNull(tab.price->text());
  if (!price.isValid()) {
    ShowHint("请输入价格", this);
    Focus(tab.price);
    return;
  }
  const QVariant daily = NumberOrNull(tab.daily->currentText());
  if (!daily.isValid()) {
    ShowHint("请输入一天用量", this);
    Focus(tab.daily);
    return;
  }
  // Set before AddLine, so that the line is made with the time standing in the field now; a doctor
  // may change it between two lines.
  group_->SetStartTime(AsKeyboardText(tab.startTime->text()).trimmed());
  const OrderLine& line = group_->AddLine(PendingLineFromFields(tab));
  AppendPendingLine(tab, line, NumberOrNull(tab.dose->currentText()), daily, false);
  // Content, code and price are reset for the next line; frequency, route, dose and daily amount
  // stay, so several drugs given alike need not be typed in full. The guard keeps the list as it
  // is.
  tab.changingContent = true;
  tab.content->clear();
  tab.changingContent = false;
  tab.itemCode->clear();
  tab.price->setText("1");
  Focus(tab.content);
  // From now on there is at least one line to save.
  tb2->setEnabled(true);
}

// Adds the lines of the current template to the group being entered. Unlike AddLine it does not
// check the numbers: price, quantity and amount are taken as the template stores them.
void TForm_DoctorZyyz::CopyTemplate(Tab_& tab, bool fromContent) {
  if (!group_ || group_->Kind() != tab.kind || !tab.entering) return;
  if (!StartTimeAccepted(tab)) return;
  const platform::RecordSet& templateRows = tab.lineRows->Rows();
  // The filter holds the lines of the current head, so walking its rows copies that template
  // alone. Each row is mapped back because the values are read from the unfiltered result.
  for (int viewRow = 0; viewRow < tab.lineFilter->rowCount(); ++viewRow) {
    const int row = tab.lineFilter->mapToSource(tab.lineFilter->index(viewRow, 0)).row();
    // The head row of a template kept by the maintenance form carries no order.
    if (templateRows.ValueAt(row, "序号").isNull() && TrimmedAt(templateRows, row, "医嘱内容").isEmpty()) continue;
    OrderLine line;
    line.dm = templateRows.TextAt(row, "dm");
    // A null number becomes 0 here; dose and daily amount are handed on as stored further down, so
    // for them null stays null.
    line.jjzl = templateRows.ValueAt(row, "jjzl").toDouble();
    line.jg = templateRows.ValueAt(row, "jg").toDouble();
    line.jjje = templateRows.ValueAt(row, "jjje").toDouble();
    line.yzlx = templateRows.TextAt(row, "yzlx");
    line.yzlr = templateRows.TextAt(row, "医嘱内容");
    line.zxpl = templateRows.TextAt(row, "执行频率");
    line.yyfs = templateRows.TextAt(row, "用药方式");
    line.jldw = templateRows.TextAt(row, "剂量单位");
    line.yldw = templateRows.TextAt(row, "用量单位");
    line.kzys = ComboBox19->currentText();
    group_->SetStartTime(AsKeyboardText(tab.startTime->text()).trimmed());
    const OrderLine& added = group_->AddTemplateLine(line);
    // Dose and daily amount bypass the line, which has no way to hold an empty value.
    AppendPendingLine(tab, added, templateRows.ValueAt(row, "一次剂量"), templateRows.ValueAt(row, "一天用量"), true);
  }
  Focus(tab.content);
  tb2->setEnabled(true);
  if (fromContent && tab.kind == OrderKind::LongTerm) {
    tab.changingContent = true;
    tab.content->clear();
    tab.changingContent = false;
    tab.itemCode->clear();
    tab.price->setText("1");
  }
}

// Only the operator recorded with the template's head may delete its lines. Names are compared
// without surrounding blanks, and with no current head the name compared is empty.
void TForm_DoctorZyyz::DeleteTemplateLine(Tab_& tab) {
  const int head = CurrentSourceRow(tab.heads);
  const QString owner = head < 0 ? QString() : tab.headRows->Rows().TextAt(head, "操作员").trimmed();
  if (owner != window_.Login().UserText().trimmed()) {
    ShowHint("您无权删除此记录", this);
    return;
  }
  const int line = CurrentSourceRow(tab.lines);
  if (line >= 0) {
    // Deletes the one row with this key at once; it is not part of the order batch and cannot be
    // cancelled.
    connection_.Execute("DELETE FROM KV_YZMB WHERE AutoNo = :no",
                        {{":no", tab.lineRows->Rows().ValueAt(line, "AutoNo")}});
    LoadTemplateLines(tab);
  }
  ShowHint("删除成功", this);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys of the fields and grids.

void TForm_DoctorZyyz::FieldEnter(Tab_& tab, QWidget* field) {
  // Enter walks through the fields in the order of entry: source, content, frequency, route, dose,
  // dose unit, daily amount, amount unit, then the add button. PickItem makes the step out of the
  // content field, and AddLine returns the focus there. Frequency and daily amount do not let go
  // while empty.
  if (field == tab.source) {
    Focus(tab.content);
  } else if (field == tab.content) {
    ContentEnter(tab);
  } else if (field == tab.frequency) {
    if (tab.frequency->currentText().isEmpty()) ShowHint("请选择执行频率", this);
    else Focus(tab.route);
  } else if (field == tab.route) {
    Focus(tab.dose);
  } else if (field == tab.dose) {
    Focus(tab.doseUnit);
  } else if (field == tab.doseUnit || field == tab.price) {
    Focus(tab.daily);
  } else if (field == tab.daily) {
    if (tab.daily->currentText().trimmed().isEmpty()) ShowHint("请输入一天用量", this);
    else Focus(tab.amountUnit);
  } else if (field == tab.amountUnit) {
    // click() does nothing on a disabled button, so no line is added outside entry this way.
    tab.addLine->click();
  }
}

// Handles keys before the watched widget sees them. Returning true ends the event there; false
// lets the widget go on with it.
bool TForm_DoctorZyyz::eventFilter(QObject* watched, QEvent* event) {
  // The release is not consumed, so the label still handles it as usual.
  if (event->type() == QEvent::MouseButtonRelease && watched == Label42) {
    RunHandler([this] { LoadTemplateHeads(temporary_); }, this);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Looks for the tab that owns the widget. A widget belonging to neither falls through to the
  // dialog's own handling.
  for (Tab_* tab : {&longTerm_, &temporary_}) {
    if (watched == tab->orders) {
      if (key->key() == Qt::Key_Delete) {
        RunHandler([this, tab] { DeleteLine(*tab); }, this);
        return true;
      }
      return false;
    }
    if (watched == tab->items) {
      if (!enter) return false;
      RunHandler([this, tab] { PickItem(*tab, false); }, this);
      return true;
    }
    auto* field = qobject_cast<QWidget*>(watched);
    if (!field || !EntryFields(*tab).contains(field)) continue;
    // In the content field the arrows move the list's selection instead of acting on the text.
    if (field == tab->content && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
      MoveInList(*tab, key->key() == Qt::Key_Down ? 1 : -1);
      return true;
    }
    // Keys that would not leave a number are swallowed before they reach the box. Enter and
    // Backspace are passed to the check as '\r' and '\b'; other keys without a printable
    // character, such as the arrows, are not checked.
    if (field == tab->dose || field == tab->daily) {
      auto* box = static_cast<QComboBox*>(field);
      QChar typed;
      if (enter) typed = '\r';
      else if (key->key() == Qt::Key_Backspace) typed = '\b';
      else if (!key->text().isEmpty() && key->text().at(0).isPrint()) typed = key->text().at(0);
      if (!typed.isNull() && box->lineEdit() &&
          !AcceptsNumericKey(box->lineEdit()->text(), box->lineEdit()->cursorPosition(), typed))
        return true;
    }
    if (!enter) return false;
    RunHandler([this, tab, field] { FieldEnter(*tab, field); }, this);
    // Consumed, because the dialog would otherwise get the Enter and could press its default
    // button.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------------
// Saving, cancelling and deleting.

void TForm_DoctorZyyz::tb2Click() {
  if (Tab_* tab = ActiveTab()) SaveTab(*tab);
}

void TForm_DoctorZyyz::SaveTab(Tab_& tab) {
  // The lines are written first: a refused batch leaves the group open with its lines, to be saved again.
  EndCellEdit(*tab.orders);
  // Remembered to tell the doctor if the group ends up under another number; 0 means that no group
  // was started.
  const int proposed = group_ ? group_->Number() : 0;
  int number = proposed;
  {
    // The group's number is taken now, in the save's transaction: another doctor may have saved a group of
    // this patient since this one was started, and two groups never share a number.
    platform::Transaction transaction(connection_);
    number = OrderStore(connection_).TakeGroupNumber(tab.kind, Edit1->text());
    platform::RecordSet& rows = tab.orderRows->Rows();
    const int groupField = rows.FieldIndex("zyzh");
    // Only the new lines get the number; a stored line keeps the group it was saved in.
    for (int row = 0; row < rows.RecordCount(); ++row)
      if (rows.StateAt(row) == platform::RecordSet::RowState::Inserted) rows.SetValueAt(row, groupField, number);
    tab.orderRows->UpdateBatch();
    transaction.Commit();
  }
  // Reached only after the commit, so the group does not take a number whose save failed.
  if (group_) group_->Renumber(number);
  SetEntering(tab, false);
  tb1->setEnabled(true);
  tb2->setEnabled(false);
  QString saved = tab.kind == OrderKind::LongTerm ? "长期医嘱保存成功" : "临时医嘱保存成功";
  // If the group was started as 5 and another user has saved a group 5 since, the number taken may
  // be 6, and the message then names both.
  if (proposed != 0 && number != proposed)
    saved += QString("\r第%1组已由其他用户使用，本组保存为第%2组").arg(proposed).arg(number);
  ShowHint(saved, this);
  ListAdmission(tab);
}

void TForm_DoctorZyyz::tb3Click() {
  if (Tab_* tab = ActiveTab()) CancelTab(*tab);
}

void TForm_DoctorZyyz::CancelTab(Tab_& tab) {
  // The false drops an open cell edit, where SaveTab finishes it so that the last typed value is
  // stored too.
  EndCellEdit(*tab.orders, false);
  tb1->setEnabled(true);
  tb2->setEnabled(false);
  SetEntering(tab, false);
  tab.items->hide();
  for (QLineEdit* edit : {tab.startTime, tab.content, tab.spec}) edit->clear();
  tab.pharmacy->setCurrentIndex(0);
  for (QComboBox* box : {tab.frequency, tab.route, tab.dose, tab.doseUnit, tab.daily, tab.amountUnit}) Empty(box);
  // The record set drops its pending lines without the model's help, so the model has to be
  // reloaded before the views read it again. ListAdmission then brings back the stored lines.
  tab.orderRows->CancelBatch();
  tab.orderModel->Reload();
  ListAdmission(tab);
}

void TForm_DoctorZyyz::tb10Click() {
  if (Tab_* tab = ActiveTab()) DeleteLine(*tab);
}

// Deletes one line after a confirmation. A pending line just leaves the list, while a stored one
// is deleted from the table at once; a refused deletion is rolled back in memory so that nothing
// waits for a later save.
void TForm_DoctorZyyz::DeleteLine(Tab_& tab) {
  platform::RecordSet& rows = tab.orderRows->Rows();
  if (rows.RecordCount() == 0) {
    ShowHint("无记录可删除！", this);
    return;
  }
  const int current = CurrentSourceRow(tab.orders);
  // With no current line the first one is taken; the confirmation follows in either case.
  const int row = current < 0 ? 0 : current;
  // A nurse's name in gzhs marks the line as executed. Blanks alone do not count, matching the
  // rule in NurseChosen.
  if (!rows.TextAt(row, "gzhs").trimmed().isEmpty()) {
    ShowHint(kExecutedOrderNotDeleted, this);
    return;
  }
  // A group is written whole when it is saved: a line of the group being entered only leaves the group (writing
  // the batch here would store the group's other lines half entered, under a number its save then takes again).
  const bool pendingLine = rows.StateAt(row) == platform::RecordSet::RowState::Inserted;
  if (platform::ShowMessage("确定要删除吗？", platform::kSystemHintTitle,
                            platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) != platform::IDOK)
    return;
  tab.orderModel->removeRows(row, 1);
  if (pendingLine) {
    // Keeps the selection near the removed line: after deleting row 2 of 3, two rows are left and
    // min(2, 1) = 1 selects the new last one.
    if (rows.RecordCount() > 0) SetCurrentViewRow(tab.orders, std::min(row, rows.RecordCount() - 1));
    return;
  }
  try {
    tab.orderRows->UpdateBatch();
  } catch (const platform::RowChangedError&) {
    // Executed or changed at another workstation since it was listed: the line stays as that workstation left it.
    tab.orderRows->CancelBatch();
    tab.orderModel->Reload();
    platform::ShowMessage("此医嘱在您读取后已被其他用户修改，未删除！", platform::kSystemHintTitle,
                          platform::MB_OK | platform::MB_ICONWARNING, this);
    ListAdmission(tab);
    return;
  } catch (const std::exception& error) {
    // Refused: the line stays stored, and is listed again where it was; nothing is left pending.
    tab.orderRows->CancelBatch();
    tab.orderModel->Reload();
    ShowError(error, this);
    // The listing can fail again while the first error is being handled, so it runs through its
    // own handler and does not throw out of this block.
    RunHandler([&] { ListAdmission(tab); }, this);
    if (row < rows.RecordCount()) SetCurrentViewRow(tab.orders, row);
    return;
  }
  tab.orderModel->Reload();
  if (rows.RecordCount() > 0) SetCurrentViewRow(tab.orders, std::min(row, rows.RecordCount() - 1));
}

// ---------------------------------------------------------------------------------------------------------------
// Browsing and column widths.

void TForm_DoctorZyyz::RadioButton1Click() { tb12->click(); }
void TForm_DoctorZyyz::RadioButton2Click() { tb13->click(); }

void TForm_DoctorZyyz::tb12Click() {
  // The radio button is checked again because this handler can also be reached by the button
  // itself and by RefreshAfterExecution; it acts only if long-term orders are the ones being
  // browsed.
  if (RadioButton1->isChecked()) BrowseLongTerm();
}

void TForm_DoctorZyyz::tb13Click() {
  if (RadioButton2->isChecked()) BrowseTemporary();
}

// Reads the patient's lines from all admissions, by group and line, into the same data set the
// entry tab uses. That replaces what the tab had listed, so going back to it needs a new
// ListAdmission, which PageControl1Change does.
void TForm_DoctorZyyz::BrowseLongTerm() {
  DBGridEh4->hide();
  DBGridEh2->show();
  longTerm_.entering = false;
  longTerm_.orderRows->SetSql(QString(kLongTermSelect) + " WHERE Patid = :id ORDER BY zyzh, fyzh");
  longTerm_.orderRows->Bind("id", Edit1->text());
  longTerm_.orderRows->SetBatchTable("KV_cqyz", {"AutoNo"});
  longTerm_.orderRows->Open();
  ArrangeOrderGrid(longTerm_);
}

void TForm_DoctorZyyz::BrowseTemporary() {
  DBGridEh2->hide();
  DBGridEh4->show();
  temporary_.entering = false;
  temporary_.orderRows->SetSql(QString(kTemporarySelect) + " WHERE Patid = :id ORDER BY zyzh, fyzh");
  temporary_.orderRows->Bind("id", Edit1->text());
  temporary_.orderRows->SetBatchTable("KV_lsyz", {"AutoNo"});
  temporary_.orderRows->Open();
  ArrangeOrderGrid(temporary_);
}

// Repeats the listing that shows the orders just changed. If the kind's own entry tab is active,
// its admission is listed again; otherwise the browsing button is pressed, whose handler checks
// the radio button. For temporary orders this happens only if no entry tab is active.
void TForm_DoctorZyyz::RefreshAfterExecution(OrderKind kind) {
  Tab_& tab = TabOf(kind);
  if (ActiveEntryTab() == &tab) tb8->click();
  else if (kind == OrderKind::LongTerm) tb12->click();
  else if (!ActiveEntryTab()) tb13->click();
}

// Remembers the widest text per column for tb11Click. The widths are kept by column number, not by
// field, and only ever grow here, so a column keeps the widest text of any list measured in it.
void TForm_DoctorZyyz::MeasureItemTexts() {
  const QFontMetrics metrics(DBGrid1->font());
  const QAbstractItemModel* model = DBGrid1->model();
  for (int row = 0; row < model->rowCount(); ++row)
    for (int column = 0; column < model->columnCount(); ++column) {
      const int width = metrics.horizontalAdvance(model->index(row, column).data().toString());
      if (width > widestItemText_.value(column)) widestItemText_[column] = width;
    }
}

// Sizes each visible column to its widest text or its title, whichever is wider, plus 5 pixels: a
// text of 120 under a title of 56 gives 125. Both lists use the widths measured on DBGrid1; a
// column never measured counts as 0 and follows its title.
void TForm_DoctorZyyz::tb11Click() {
  for (QTableView* list : {DBGrid1, DBGrid2}) {
    const QFontMetrics metrics(list->font());
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      if (list->isColumnHidden(column)) continue;
      const int title = metrics.horizontalAdvance(list->model()->headerData(column, Qt::Horizontal).toString());
      list->setColumnWidth(column, 5 + std::max(widestItemText_.value(column), title));
    }
  }
}

void TForm_DoctorZyyz::AdvToolBarButton11Click() { DBGridEh1->resizeColumnsToContents(); }

// ---------------------------------------------------------------------------------------------------------------
// The execution and stop forms.

bool TForm_DoctorZyyz::NurseChosen() {
  // A name of blanks only signs nothing: the line would count as executed or stopped by nobody.
  if (!ComboBox20->currentText().trimmed().isEmpty()) return true;
  ShowHint("请选择过嘱护士", this);
  Focus(ComboBox20);
  return false;
}

void TForm_DoctorZyyz::tb7Click() {
  if (!NurseChosen()) return;
  // On the browsing page there is no entry tab, and the radio button decides which kind is
  // executed.
  const bool longTerm = ActiveEntryTab() == &longTerm_ || (!ActiveEntryTab() && RadioButton1->isChecked());
  const auto action = longTerm ? OrderActionForm::Action::ExecuteLongTerm : OrderActionForm::Action::ExecuteTemporary;
  // The same search for candidates decides beforehand whether there is anything to do, so the form
  // does not open on an empty list.
  if (OrderActionForm::Candidates(action, connection_, Edit1->text()).empty()) {
    ShowHint("没有需要执行的医嘱", this);
    return;
  }
  if (longTerm) {
    TForm_Zxcqyz form(*this, this);
    ShowModal(form);
  } else {
    TForm_Zxlsyz form(*this, this);
    ShowModal(form);
  }
}

void TForm_DoctorZyyz::tb5Click() {
  // The stop is signed with the doctor's box: without a name the line would stay unstopped.
  if (ComboBox19->currentText().trimmed().isEmpty()) {
    ShowHint("请选择开嘱医生", this);
    Focus(ComboBox19);
    return;
  }
  // Looks for lines by patient alone, not by admission.
  if (OrderActionForm::Candidates(OrderActionForm::Action::DoctorStop, connection_, Edit1->text()).empty()) {
    ShowHint("没有需要停止的医嘱", this);
    return;
  }
  TForm_Tzcqyz form(*this, this);
  ShowModal(form);
}

void TForm_DoctorZyyz::tb6Click() {
  // The nurse's name is required before the stop can be confirmed, just as it is for executing.
  if (!NurseChosen()) return;
  if (OrderActionForm::Candidates(OrderActionForm::Action::ConfirmStop, connection_, Edit1->text()).empty()) {
    ShowHint("没有需要停止的医嘱", this);
    return;
  }
  TForm_HsTzcqyz form(*this, this);
  ShowModal(form);
}

// ---------------------------------------------------------------------------------------------------------------
// The template forms.

void TForm_DoctorZyyz::AdvToolBarButton2Click() {
  TForm_YZMB form(*this, this);
  ShowModal(form);
}

void TForm_DoctorZyyz::AdvToolBarButton3Click() {
  TForm_WHYZMB form(window_, this);
  ShowModal(form);
}

}  // namespace velmora
