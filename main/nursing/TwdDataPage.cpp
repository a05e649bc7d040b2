/*
 * Builds a tabbed editor for the chart rows of the selected patient and carries out its tool bar
 * commands. Each data tab has its own chain: a query selects rows under Chinese field names, a
 * record-set model hands them to a grid, and column delegates shape what is typed. Edits stay
 * pending in the query's record set until the save command checks them, writes them and goes on to
 * the time computation, which ends by listing the shown tab again. Commands pick query and grid by
 * the current tab, while shownTab_ keeps the tab last accepted, so that a tab change can still
 * deal with the rows left behind.
 */
#include "main/nursing/TwdDataPage.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/nursing/NursingGrid.h"
#include "main/nursing/NursingSupport.h"
#include "main/nursing/TForm_Twd.h"
#include "main/nursing/TwdTimeComputation.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GuardedSave.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

// Fields of the readings grid: (column, field name of the query).
const char* const kReadingFields[][2] = {
    {"PatId", "住院号"}, {"Clrq", "测量日期"}, {"Htime", "时间"}, {"cllx", "体温类型"}, {"kb", "体温"},
    {"wljw", "物理降温"}, {"hx", "呼吸"}, {"mb", "脉搏"}, {"xl", "心率"}, {"event", "事件"},
    {"eventtime", "事件时间"}};

// Fields of the per-day grid: (column, field name, title; "upper|lower" for the two-level titles).
const char* const kDailyFields[][3] = {
    {"PatId", "住院号", "住院号"},      {"Clrq", "测量日期", "测量日期"},     {"ssts", "手术天数", "手术天数"},
    {"xyam", "上午", "血压|上午"},      {"xypm", "下午", "血压|下午"},        {"zryl", "总入液量", "总入液量"},
    {"db", "大便", "出液量|大便"},      {"nl", "尿量", "出液量|尿量"},        {"qt", "其它1", "出液量|其它1"},
    {"tz", "体重", "体重"},             {"ps", "皮试药品", "皮试药品"},       {"psjg", "皮试结果", "皮试结果"},
    {"PsTwo", "皮试药品2", "皮试药品2"}, {"PsjgTwo", "皮试结果2", "皮试结果2"}, {"lastqt", "其它2", "其它2"}};

// Selected with the rows but kept out of sight: xh is the key of the batch update, and the add
// command fills InDate and RegDate of a new row, so none of them may be dropped from the SELECT.
const QStringList kHiddenFields = {"xh", "InDate", "RegDate"};

// One opener shared by all pages, created on first use. While it is empty, the print command opens
// the default chart window.
TwdDataPage::ChartOpener& Opener() {
  static TwdDataPage::ChartOpener opener;
  return opener;
}

void Warn(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, parent);
}

QString SelectList(const QStringList& parts) { return parts.join(", "); }

}  // namespace

TwdDataPage::TwdDataPage(TForm_Zck& mainWindow, QWidget* parent)
    : QWidget(parent), ADO_tw3(mainWindow.Connection()), ADO_tw4(mainWindow.Connection()), main_(mainWindow) {
  setObjectName("TwdDataPage");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildToolBar();
  layout->addWidget(ToolBar);
  BuildPages();
  layout->addWidget(PageControl1, 1);
  model3_ = std::make_unique<platform::RecordSetModel>(ADO_tw3);
  model4_ = std::make_unique<platform::RecordSetModel>(ADO_tw4);
  DBGridEh3->Bind(ADO_tw3, *model3_);
  DBGridEh4->Bind(ADO_tw4, *model4_);
  // Connected last because adding the first tab already changes the current page: the handler
  // would then run inside BuildPages, before the grids and models it uses exist. The constructor
  // lists no rows itself; that starts with a command or a tab change.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// C++ destroys the members before the QWidget base deletes its children, so without the explicit
// delete the grids would outlive model3_, model4_ and both queries. Deleting PageControl1 takes
// its tabs and grids along and removes it from this page's children, so the base does not delete
// it again.
TwdDataPage::~TwdDataPage() {
  // The grids go before the models they show.
  delete PageControl1;
  PageControl1 = nullptr;
}

// Hands back the opener that was in force so that the caller can restore it later. Passing an
// empty function brings back the default window.
TwdDataPage::ChartOpener TwdDataPage::SetChartOpener(ChartOpener opener) {
  ChartOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

// Each entry becomes one line of Memo2. The empty first entry leaves a blank line at the top.
QStringList TwdDataPage::ReferenceLines() {
  return {"",
          "1、体温：腋温正常值为36~37℃，低热 37.3-38℃ 中等热度 38.1-39 ℃ 高热 39.1-41℃ 超高热 41℃。",
          "2、呼吸：18-22次",
          "3、脉博：（ 一般情况下脉博和心率一致）",
          "    正常成人为60--100次/分，平均为75次/分钟，女性少快,老年人偏慢,儿童偏快,",
          "    3岁一下儿童多在100次/分以上,",
          "    成人心率超过100次/分,婴幼儿心率超过150次/分为心率过速,",
          "    也有人的经常锻炼心脏供血能力较强会出现心率在55次/分钟,虽然低于60次分钟,但是也是正常的心率。",
          " （运动和情绪激动时可使心率增快，而休息，睡眠则使心率减慢。 正常情况下心跳偏慢好，这说明心脏每搏输出量大，心功能强健。）",
          "4、血压",
          "    理想血压（＜120／80mmHg） ",
          "    正常血压（＜130／85mmHg）  ",
          "    正常高值（130—139／85—89mmHg） ",
          "    1级高血压（140—159／90—99mmHg）  ",
          "    2级高血压（160—179／100—109mmHg） ",
          "    3级高血压（≥180／110mmHg） "};
}

void TwdDataPage::BuildToolBar() {
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName("AdvToolBar4");
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Stores the new button in the given member and connects its click to the given handler. The
  // connected lambda copies the member function pointer, because it outlives this call. Shown
  // buttons stand on the bar in the order of the calls below.
  auto button = [this](QToolButton*& member, const char* name, const char* caption, void (TwdDataPage::*handler)(),
                       bool shown) {
    member = new QToolButton(ToolBar);
    member->setObjectName(name);
    member->setText(QString::fromUtf8(caption));
    connect(member, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    if (shown) {
      ToolBar->addWidget(member);
    } else {
      member->setParent(this);  // a hidden command the page clicks itself
      member->hide();
    }
  };
  button(AdvToolBarButton28, "AdvToolBarButton28", "增加", &TwdDataPage::AdvToolBarButton28Click, true);
  button(AdvToolBarButton29, "AdvToolBarButton29", "修改", &TwdDataPage::AdvToolBarButton29Click, true);
  button(AdvToolBarButton30, "AdvToolBarButton30", "保存", &TwdDataPage::AdvToolBarButton30Click, true);
  button(AdvToolBarButton31, "AdvToolBarButton31", "取消", &TwdDataPage::AdvToolBarButton31Click, true);
  button(AdvTBDelTw, "AdvTBDelTw", "删除", &TwdDataPage::AdvTBDelTwClick, true);
  button(AdvToolBarButton32, "AdvToolBarButton32", "显示数据", &TwdDataPage::AdvToolBarButton32Click, false);
  button(AdvToolBarButton34, "AdvToolBarButton34", "时间计算", &TwdDataPage::AdvToolBarButton34Click, false);
  button(AdvToolBarButton35, "AdvToolBarButton35", "打印", &TwdDataPage::AdvToolBarButton35Click, true);
}

void TwdDataPage::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // Creates a tab and returns its layout so that the caller can put the content in. The position
  // of a tab is free as far as ActiveTab and PageOf go, since they work with the page widgets and
  // not with indexes.
  auto page = [this](QWidget*& member, const char* name, const char* title) {
    member = new QWidget;
    member->setObjectName(name);
    PageControl1->addTab(member, QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(member);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
  };
  // The first tab added becomes the current one, which matches the initial value Readings of
  // shownTab_. The call to page() is evaluated before the argument of addWidget, so TabSheet1 is
  // already set when the grid takes it as its parent.
  page(TabSheet1, "TabSheet1", "体温")->addWidget(DBGridEh3 = new NursingGrid(TabSheet1));
  DBGridEh3->setObjectName("DBGridEh3");
  page(TabSheet2, "TabSheet2", "血压")->addWidget(DBGridEh4 = new NursingGrid(TabSheet2));
  DBGridEh4->setObjectName("DBGridEh4");
  QVBoxLayout* notes = page(TabSheet3, "TabSheet3", "说明");
  Memo2 = new QPlainTextEdit(TabSheet3);
  Memo2->setObjectName("Memo2");
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(13);
  Memo2->setFont(font);
  Memo2->setPlainText(ReferenceLines().join('\n'));
  notes->addWidget(Memo2);

  // The list shows the hour of measurement, while the field holds the end of its four-hour slot,
  // two hours later. Picking "10" stores 12, which SlotOfHtime turns into slot 3, and
  // ShownHourOfHtime leads back from 12 to 10.
  hourList_ = new PickListDelegate({{"2", 4}, {"6", 8}, {"10", 12}, {"14", 16}, {"18", 20}, {"22", 24}}, false, this);
  siteList_ = new PickListDelegate(PickListDelegate::Plain({"腋表", "口表", "肛表"}), false, this);
  resultList_ = new PickListDelegate(PickListDelegate::Plain({"(阴性)", "(阳性)"}), false, this);
  dateMask_ = new MaskDelegate("9999-99-99", this);
  dailyDateMask_ = new MaskDelegate("9999-99-99", this);
  timeMask_ = new MaskDelegate("09:99;_", this);  // hh:mm, the first hour digit optional
}

// Whatever is not one of the two data pages counts as Notes, also when there is no current page,
// and the commands then touch no grid.
TwdDataPage::Tab TwdDataPage::ActiveTab() const {
  const QWidget* current = PageControl1->currentWidget();
  if (current == TabSheet1) return Tab::Readings;
  if (current == TabSheet2) return Tab::Daily;
  return Tab::Notes;
}

// Gives a null string when no patient is selected, so main_ is asked for an id only when it has
// one.
QString TwdDataPage::PatId() const { return main_.HasPatient() ? main_.PatId() : QString(); }

// ---------------------------------------------------------------------------------------------------------------
// Opening the queries and binding the grids.

void TwdDataPage::OpenReadings(bool orderedByTimeToo) {
  // xh is selected under its own name because SetBatchTable names it as the key. The other columns
  // get the field names that the grids and handlers use, for example "Htime AS 时间".
  QStringList columns{"xh"};
  for (const auto& [column, field] : kReadingFields) columns << QString("%1 AS %2").arg(column, QString::fromUtf8(field));
  columns << "InDate" << "RegDate";
  // The list command sorts by time within a day. The add command asks for date order alone, which
  // leaves the order of readings of one day to the database.
  ADO_tw3.SetSql("SELECT " + SelectList(columns) + " FROM ZUZ_TWD WHERE PatId = :patid ORDER BY Clrq" +
                 (orderedByTimeToo ? ", Htime" : ""));
  ADO_tw3.Bind("patid", PatId());
  ADO_tw3.SetBatchTable("ZUZ_TWD", {"xh"});
  // Leads back from the alias to the table column for writing: a change in 体温 has to reach kb. xh,
  // InDate and RegDate carry their column names already and need no mapping.
  for (const auto& [column, field] : kReadingFields) ADO_tw3.MapField(QString::fromUtf8(field), column);
  try {
    // The model is reloaded after a failure too, so that the grid follows the state the query is
    // left in. The exception then goes on to the calling command, which runs inside RunHandler.
    ADO_tw3.Open();
  } catch (...) {
    model3_->Reload();
    throw;
  }
  model3_->Reload();
}

// Works like OpenReadings for the per-day table. Sorting by date is enough, because the save check
// admits one line per patient and date. The titles in kDailyFields are left to BindDailyGrid.
void TwdDataPage::OpenDaily() {
  QStringList columns{"xh"};
  for (const auto& [column, field, title] : kDailyFields)
    columns << QString("%1 AS %2").arg(column, QString::fromUtf8(field));
  columns << "InDate" << "RegDate";
  ADO_tw4.SetSql("SELECT " + SelectList(columns) + " FROM ZUZ_TWDclz WHERE PatId = :patid ORDER BY Clrq");
  ADO_tw4.Bind("patid", PatId());
  ADO_tw4.SetBatchTable("ZUZ_TWDclz", {"xh"});
  for (const auto& [column, field, title] : kDailyFields) ADO_tw4.MapField(QString::fromUtf8(field), column);
  try {
    ADO_tw4.Open();
  } catch (...) {
    model4_->Reload();
    throw;
  }
  model4_->Reload();
}

// The list command passes true, so date, time and site of listed readings cannot be typed over
// until the modify command unlocks them. The add command passes false, because its new row still
// needs a time and a site.
void TwdDataPage::BindReadingsGrid(bool keyColumnsLocked) {
  DBGridEh3->ClearColumnDelegates();
  DBGridEh3->HideFields(kHiddenFields);
  DBGridEh3->SetColumnDelegate("测量日期", dateMask_);
  DBGridEh3->SetColumnDelegate("时间", hourList_);
  DBGridEh3->SetColumnDelegate("体温类型", siteList_);
  DBGridEh3->SetColumnDelegate("事件时间", timeMask_);
  // The readings are numbers: what is not one is refused in its cell, naming it, before anything is written.
  for (const char* field : {"体温", "物理降温", "呼吸", "脉搏", "心率"})
    DBGridEh3->SetNumberField(QString::fromUtf8(field), QString::fromUtf8(field));
  model3_->SetReadOnly("住院号", true);
  for (const char* field : {"测量日期", "时间", "体温类型"})
    model3_->SetReadOnly(QString::fromUtf8(field), keyColumnsLocked);
  model3_->Reload();
  DBGridEh3->HideFields(kHiddenFields);
}

void TwdDataPage::BindDailyGrid() {
  DBGridEh4->ClearColumnDelegates();
  for (const auto& [column, field, title] : kDailyFields)
    model4_->SetCaption(QString::fromUtf8(field), QString::fromUtf8(title));
  model4_->SetReadOnly("住院号", true);
  QStringList drugs;
  platform::Query drugQuery(main_.Connection());
  drugQuery.SetSql("SELECT psyp FROM KV_Psyp");
  drugQuery.Open();
  for (auto& row = drugQuery.Rows(); !row.Eof(); row.Next()) drugs << row.Text("psyp");
  // The choices come from KV_Psyp at each binding, so the delegate is built anew. The old one may
  // be deleted only after the grid has let go of it, which ClearColumnDelegates at the top
  // ensures; on the first binding the pointer is null and the delete does nothing.
  delete drugList_;
  drugList_ = new PickListDelegate(PickListDelegate::Plain(drugs), true, this);
  DBGridEh4->SetColumnDelegate("测量日期", dailyDateMask_);
  DBGridEh4->SetColumnDelegate("皮试药品", drugList_);
  DBGridEh4->SetColumnDelegate("皮试药品2", drugList_);
  DBGridEh4->SetColumnDelegate("皮试结果", resultList_);
  DBGridEh4->SetColumnDelegate("皮试结果2", resultList_);
  model4_->Reload();
  DBGridEh4->HideFields(kHiddenFields);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands.

void TwdDataPage::AdvToolBarButton32Click() {
  AdvTBDelTw->setEnabled(true);  // a fresh list may be deleted from again
  RunHandler(
      [this] {
        // Tab changes, cancel, the time computation and the callback given to SaveBatchGuarded all
        // come through here. Opening the query again gives up edits still pending, so a caller
        // that wants to keep them must save or ask first.
        switch (ActiveTab()) {
          case Tab::Readings:
            OpenReadings(true);
            BindReadingsGrid(true);
            break;
          case Tab::Daily:
            OpenDaily();
            BindDailyGrid();
            break;
          case Tab::Notes:
            break;
        }
      },
      this);
}

// The reverse of ActiveTab, used to switch back to a tab known only by its enum value.
QWidget* TwdDataPage::PageOf(Tab tab) const {
  return tab == Tab::Readings ? TabSheet1 : tab == Tab::Daily ? TabSheet2 : TabSheet3;
}

// Looking at the shown tab is enough, because PageControl1Change settles the pending rows of a tab
// before it lets go of it. The editor is posted first, since text still in an open cell would not
// yet count as a pending change.
bool TwdDataPage::MayLeavePatient() {
  const Tab tab = ActiveTab();
  if (tab == Tab::Notes) return true;
  platform::Query& query = tab == Tab::Readings ? ADO_tw3 : ADO_tw4;
  (tab == Tab::Readings ? DBGridEh3 : DBGridEh4)->PostEditor();
  if (!query.Rows().HasPendingChanges()) return true;
  const int answer = platform::ShowMessage("数据尚未保存，是否保存？", platform::kHintTitle,
                                           platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
  if (answer == platform::IDNO) {
    query.CancelBatch();
    (tab == Tab::Readings ? model3_ : model4_)->Reload();
    return true;
  }
  if (answer != platform::IDYES) return false;
  // The save command returns no result, so success is read from the record set. A refused level,
  // an incomplete reading or a conflict leaves the rows pending, and the patient is then not left.
  AdvToolBarButton30Click();
  return !query.Rows().HasPendingChanges();
}

void TwdDataPage::PageControl1Change() {
  // The tab widget has already switched when this runs, so the tab being left can only be known
  // from shownTab_.
  const Tab left = shownTab_;
  const Tab now = ActiveTab();
  // Rows typed on the tab being left and not yet saved are not dropped unasked: 是 saves them, 否 drops them,
  // 取消 stays on that tab with them.
  if (left != now && left != Tab::Notes) {
    platform::Query& query = left == Tab::Readings ? ADO_tw3 : ADO_tw4;
    (left == Tab::Readings ? DBGridEh3 : DBGridEh4)->PostEditor();
    if (query.Rows().HasPendingChanges()) {
      const int answer = platform::ShowMessage("数据尚未保存，是否保存？", platform::kHintTitle,
                                               platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
      if (answer == platform::IDNO) {
        query.CancelBatch();
        (left == Tab::Readings ? model3_ : model4_)->Reload();
      } else {
        {
          // Going back to the old tab must not signal currentChanged, or this handler would start
          // again from within itself. The step is needed for saving too, because the save command
          // works on whatever ActiveTab returns.
          const QSignalBlocker blocker(PageControl1);
          PageControl1->setCurrentWidget(PageOf(left));
        }
        // On cancel the old tab is shown again and shownTab_ still names it, so both agree for the
        // next change.
        if (answer != platform::IDYES) return;
        AdvToolBarButton30Click();
        if (query.Rows().HasPendingChanges()) return;  // not saved: the rows stay where they were typed
        // Saved: the tab the user had chosen is shown after all. Leaving Readings for Daily with 是
        // thus runs Daily, back to Readings, save, Daily again, and the lines below then list
        // Daily.
        const QSignalBlocker blocker(PageControl1);
        PageControl1->setCurrentWidget(PageOf(now));
      }
    }
  }
  // Set only once the change stands; the early returns above leave it at the old tab.
  shownTab_ = now;
  AdvToolBarButton32Click();
}

void TwdDataPage::AdvToolBarButton28Click() {
  // Deleting stays off until the rows are listed afresh, by a save, a cancel or a tab change.
  AdvTBDelTw->setEnabled(false);
  RunHandler(
      [this] {
        const Tab tab = ActiveTab();
        if (tab == Tab::Notes) return;
        platform::Query& query = tab == Tab::Readings ? ADO_tw3 : ADO_tw4;
        (tab == Tab::Readings ? DBGridEh3 : DBGridEh4)->PostEditor();
        // Rows typed but not yet saved stay: the new row goes below them.
        if (!query.Rows().HasPendingChanges()) {
          // With nothing pending the stored rows are read again, so the new row is appended to a
          // current list.
          if (tab == Tab::Readings) OpenReadings(false);
          else OpenDaily();
        }
        platform::RecordSet& rows = query.Rows();
        rows.Last();
        const int row = rows.Append();
        // The admission date is the starting value for the date of measurement. If it cannot be
        // parsed, InDate keeps the raw text and the date stays empty, which for a reading makes
        // ReadingsAreComplete ask for it before saving.
        const QDateTime admission = ParseDateTime(main_.InDate());
        rows.SetValue("住院号", PatId());
        rows.SetValue("InDate", admission.isValid() ? DateTimeText(admission) : main_.InDate());
        rows.SetValue("RegDate", NowText());
        rows.SetValue("测量日期", admission.isValid() ? QVariant(DateText(admission.date())) : QVariant());
        if (tab == Tab::Readings) {
          // Starting values to be typed over. They are ordinary field values, so one left as it is
          // gets saved with the row. The time is left unset on purpose of the check: without a
          // choice from the list the reading is not saved.
          rows.SetValue("体温", 36.5);
          rows.SetValue("呼吸", 20);
          rows.SetValue("脉搏", 75);
          rows.SetValue("心率", 75);
          // Binding reloads the model, so the index of the new row is made and selected only
          // afterwards.
          BindReadingsGrid(false);
          DBGridEh3->setCurrentIndex(model3_->index(row, DBGridEh3->ColumnOf("测量日期")));
        } else {
          BindDailyGrid();
          DBGridEh4->setCurrentIndex(model4_->index(row, DBGridEh4->ColumnOf("测量日期")));
        }
      },
      this);
}

// Two things lead to a refusal: the comparison fails to run, or the operator's level is below the
// required one. Only the second shows the given text. below starts as true, so permission needs a
// comparison that was carried through.
bool TwdDataPage::LevelAllows(const QString& refusal) {
  bool below = true;
  if (!RunHandler([&] { below = OperatorLevelBelowMainDoctor(main_.OperatorLevel(), main_.MainDoctorLevel()); },
                  this))
    return false;
  if (below) {
    Warn(refusal, this);
    return false;
  }
  return true;
}

// Changes no data, only the column locks. For readings the next listing puts the locks back,
// because it binds the grid with keyColumnsLocked set.
void TwdDataPage::AdvToolBarButton29Click() {
  if (!LevelAllows("您无权修改此数据！")) return;
  switch (ActiveTab()) {
    case Tab::Readings:
      model3_->SetReadOnly("住院号", true);
      for (const char* field : {"测量日期", "时间", "体温类型"}) model3_->SetReadOnly(QString::fromUtf8(field), false);
      break;
    case Tab::Daily:
      model4_->SetReadOnly("住院号", false);
      break;
    case Tab::Notes:
      break;
  }
}

// Looks at new and changed rows only and stops at the first incomplete one, placing the cursor in
// the cell to fill: the date if that is missing, otherwise the time.
bool TwdDataPage::ReadingsAreComplete() {
  const platform::RecordSet& rows = ADO_tw3.Rows();
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.StateAt(row) == platform::RecordSet::RowState::Unchanged) continue;
    const bool dated = ParseDate(rows.TextAt(row, "测量日期")).isValid();
    bool ok = false;
    const int htime = rows.ValueAt(row, "时间").toInt(&ok);
    // A time counts only if it is one of the slot ends 4, 8 to 24: 12 gives slot 3 and passes,
    // while 10 gives 0 and is refused, as is an empty cell, for which toInt reports failure.
    if (!dated || !ok || SlotOfHtime(htime) == 0) {
      Warn("请输入测量日期和时间！", this);
      DBGridEh3->setCurrentIndex(model3_->index(row, DBGridEh3->ColumnOf(dated ? "时间" : "测量日期")));
      return false;
    }
  }
  return true;
}

namespace {

// Whether the stored row `xh` is one of the rows the page lists (entered here before, or read here): then it was
// no other user's doing.
bool Listed(const platform::RecordSet& rows, const QVariant& xh) {
  // Inserted rows are passed over, because the add command gives them no xh and they stand for no
  // stored row.
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (rows.StateAt(row) != platform::RecordSet::RowState::Inserted && rows.ValueAt(row, "xh") == xh) return true;
  return false;
}

// Why a readings batch was refused: a pending reading whose patient, date and time point already hold a reading
// (entered at another workstation meanwhile, or twice in this batch). Empty when none does.
QString ReadingAlreadyThere(platform::Connection& connection, const platform::RecordSet& rows) {
  // Each pending row is compared first with the stored rows and then with the pending rows above
  // it. The first clash found ends the search, so the user is told of one at a time.
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.StateAt(row) == platform::RecordSet::RowState::Unchanged) continue;
    const QString date = rows.TextAt(row, "测量日期").trimmed();
    const int htime = rows.ValueAt(row, "时间").toInt();
    // The message names the hour as the pick list shows it: a stored 12 reads as 10时.
    const QString when = QString("%1 %2时").arg(date).arg(ShownHourOfHtime(htime));
    platform::Query there(connection);
    there.SetSql("SELECT xh, kb, cllx, RegDate FROM ZUZ_TWD WHERE PatId = :patid AND Clrq = :date AND Htime = :htime");
    there.Bind("patid", rows.TextAt(row, "住院号")).Bind("date", date).Bind("htime", htime);
    there.Open();
    for (auto& found = there.Rows(); !found.Eof(); found.Next()) {
      if (found.Value("xh") == rows.ValueAt(row, "xh")) continue;  // the reading this row changes
      // Tells two cases apart for the user: a reading already in the list can be corrected there,
      // while one that is not listed has to be read in first.
      if (Listed(rows, found.Value("xh")))
        return when + " 已有一条体温（" + found.Trimmed("cllx") + " " + found.Trimmed("kb") + "℃，" +
               found.Trimmed("RegDate") + " 录入），本次未保存。\r每个时间点只能有一条，请修改列表中已有的那条。";
      return when + " 的体温已由其他用户于 " + found.Trimmed("RegDate") + " 录入（" + found.Trimmed("cllx") + " " +
             found.Trimmed("kb") + "℃），本次未保存。\r请重新读取后修改该条记录。";
    }
    // Comparing with earlier rows alone covers every pair once: row 3 is held against rows 0 to 2,
    // and row 4 later against row 3. Unchanged rows can be skipped here, as they are stored and
    // the query above looks for those.
    for (int other = 0; other < row; ++other)
      if (rows.StateAt(other) != platform::RecordSet::RowState::Unchanged &&
          rows.TextAt(other, "测量日期").trimmed() == date && rows.ValueAt(other, "时间").toInt() == htime &&
          rows.TextAt(other, "住院号") == rows.TextAt(row, "住院号"))
        return when + " 录入了两条体温，本次未保存。\r每个时间点只能有一条。";
  }
  return {};
}

// The same for a batch of per-day values: one line per patient and date.
QString DayAlreadyThere(platform::Connection& connection, const platform::RecordSet& rows) {
  // Follows the same two steps as ReadingAlreadyThere, with the time left out of the key, so two
  // lines of one patient clash as soon as their dates are equal.
  for (int row = 0; row < rows.RecordCount(); ++row) {
    if (rows.StateAt(row) == platform::RecordSet::RowState::Unchanged) continue;
    const QString date = rows.TextAt(row, "测量日期").trimmed();
    platform::Query there(connection);
    there.SetSql("SELECT xh, RegDate FROM ZUZ_TWDclz WHERE PatId = :patid AND Clrq = :date");
    there.Bind("patid", rows.TextAt(row, "住院号")).Bind("date", date);
    there.Open();
    for (auto& found = there.Rows(); !found.Eof(); found.Next()) {
      if (found.Value("xh") == rows.ValueAt(row, "xh")) continue;
      if (Listed(rows, found.Value("xh")))
        return date + " 已有一条每日数据（" + found.Trimmed("RegDate") +
               " 录入），本次未保存。\r每天只能有一条，请修改列表中已有的那条。";
      return date + " 的每日数据已由其他用户于 " + found.Trimmed("RegDate") +
             " 录入，本次未保存。\r请重新读取后修改该条记录。";
    }
    for (int other = 0; other < row; ++other)
      if (rows.StateAt(other) != platform::RecordSet::RowState::Unchanged &&
          rows.TextAt(other, "测量日期").trimmed() == date && rows.TextAt(other, "住院号") == rows.TextAt(row, "住院号"))
        return date + " 录入了两条每日数据，本次未保存。\r每天只能有一条。";
  }
  return {};
}

}  // namespace

void TwdDataPage::AdvToolBarButton30Click() {
  if (!LevelAllows("您无权保存此数据！")) return;
  const Tab tab = ActiveTab();
  if (tab != Tab::Notes) {
    NursingGrid* grid = tab == Tab::Readings ? DBGridEh3 : DBGridEh4;
    // Text in an open cell editor has to reach the record set before the checks and the write, or
    // the last value typed would be left out.
    grid->PostEditor();
    if (tab == Tab::Readings && !ReadingsAreComplete()) return;
    platform::Query& query = tab == Tab::Readings ? ADO_tw3 : ADO_tw4;
    // Readings another workstation changed since they were read are not written over unasked.
    // One reading per time point, one line of per-day values per date: what another workstation entered there
    // first refuses this one, said so.
    const auto refusal = [this, &query, tab]() -> QString {
      // Evaluated when SaveBatchGuarded calls it, so it sees the rows as they are at that moment.
      // An empty string means that no clash was found.
      return tab == Tab::Readings ? ReadingAlreadyThere(main_.Connection(), query.Rows())
                                  : DayAlreadyThere(main_.Connection(), query.Rows());
    };
    // Any result other than Written ends the command here, without the success hint and without
    // the time computation.
    if (SaveBatchGuarded(query, this, [this] { AdvToolBarButton32Click(); }, refusal) != BatchSaveResult::Written)
      return;
    ShowHint("数据保存成功！", this);
  }
  // Runs after a successful write, and on the notes tab without one. It also lists the rows again,
  // which locks the key columns of the readings and turns deleting back on.
  AdvToolBarButton34Click();
}

// Cancelling is simply listing again: the reopened query replaces the pending edits with what is
// stored.
void TwdDataPage::AdvToolBarButton31Click() { AdvToolBarButton32Click(); }

// Takes the row out of the batch only. The table changes with the next save, and until then cancel
// brings the row back.
void TwdDataPage::AdvTBDelTwClick() {
  const Tab tab = ActiveTab();
  if (tab == Tab::Notes) return;
  NursingGrid* grid = tab == Tab::Readings ? DBGridEh3 : DBGridEh4;
  platform::Query& query = tab == Tab::Readings ? ADO_tw3 : ADO_tw4;
  if (query.Rows().RecordCount() == 0) {
    ShowHint("无记录可删除！", this);
    return;
  }
  grid->PostEditor();
  const QModelIndex current = grid->currentIndex();
  // Without a current cell the record set's own position is used, held to the last row: with 3
  // rows and a position of 3 the result is row 2. The check for an empty list above keeps this
  // from becoming -1.
  const int row = current.isValid() ? current.row() : std::min(query.Rows().RecNo(), query.Rows().RecordCount() - 1);
  grid->model()->removeRows(row, 1);
}

// Covers all readings of the patient, since tags count from the first one and an earlier entry
// shifts the rest. With a first reading at 8 (slot 2), one at 12 the next day lies 28 hours later
// and gets tag 2 + 7 = 9 and day 2. The result of RunHandler is not looked at, so the list is
// refreshed even when the computation fails.
void TwdDataPage::AdvToolBarButton34Click() {
  RunHandler([this] { RunTimeComputation(main_.Connection(), PatId()); }, this);
  AdvToolBarButton32Click();
}

void TwdDataPage::AdvToolBarButton35Click() {
  // An opener that has been set takes the place of the default window; an empty std::function
  // tests as false.
  if (Opener()) Opener()(main_);
  else OpenTemperatureChart(main_);
}

}  // namespace velmora
