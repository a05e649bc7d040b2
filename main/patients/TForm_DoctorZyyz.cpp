/*
 * Builds the order workstation's widgets and routes their signals to handler methods; the
 * handlers' own work is not done here. Both entry tabs come out of the same two steps, one that
 * fills an OrderEntryTab record with widgets and one that connects them, and differ only by the
 * record's kind. The constructor fixes the order: kinds, then queries and models, then widgets
 * that attach to those models, then connections. The browse page makes no data of its own but
 * shows the entry tabs' order models. Showing the dialog starts the data side through FormShow.
 */
#include "main/patients/TForm_DoctorZyyz.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

using namespace patients;

// Set in the constructor, so it is already non-null for a form that is built but not yet shown.
// With two instances it names the one built last.
TForm_DoctorZyyz* Form_DoctorZyyz = nullptr;

namespace {

QLineEdit* NewEdit(QWidget* parent, const QString& name, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  if (readOnly) ShowHeadOfValue(edit);
  return edit;
}

// A date-time box never narrower than its whole text in its font ("2026-12-27 22:40"): the text shows from its
// first digit to its last, whatever the layout gives the other fields.
void FitWholeText(QLineEdit* edit, const QString& sample) {
  // The minimum is computed from the font, style and text margins the box has at this moment; a
  // later change of any of them needs another call.
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  const QMargins text = edit->textMargins();
  constexpr int kInnerMargin = 2;  // the line edit's own space on each side of its text
  // With no text margins set this is the sample's advance plus 2 * 2 + 2 = 6 pixels, before any
  // frame.
  const int width = edit->fontMetrics().horizontalAdvance(sample) + 2 * kInnerMargin + text.left() + text.right() +
                    2;  // and the caret
  // The style adds its own frame and padding around the content size, so the result fits whichever
  // style is active.
  const QSize size = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                     QSize(width, edit->fontMetrics().height()), edit);
  // Only a lower bound is set: the layout may still make the box wider.
  edit->setMinimumWidth(size.width());
}

QComboBox* NewBox(QWidget* parent, const QString& name, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(editable);
  // By default Qt appends typed text to an editable box's list when Enter is pressed; NoInsert
  // keeps the list as it was loaded while still accepting free text.
  if (editable) box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QTableView* NewGrid(QWidget* parent, const QString& name) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(name);
  grid->verticalHeader()->setDefaultSectionSize(22);
  return grid;
}

QRadioButton* NewRadio(QWidget* parent, const QString& name, const QString& caption) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(name);
  return radio;
}

// The component names of one entry tab.
struct TabNames {
  // The two tables below fill these members by position. They are all plain strings, so a swapped
  // pair still compiles and merely names the wrong widgets, and an entry left out shifts the later
  // ones and leaves the last member null.
  const char *startTime, *source, *content, *spec, *pharmacy, *frequency, *route, *dose, *doseUnit, *price,
      *daily, *amountUnit, *itemCode, *addLine, *orders, *items, *heads, *lines, *self, *office, *hospital, *all,
      *deleteLine;
};

// Read against TabNames: the 10th entry, Edit13, is the price and the 13th, Edit17, the item code.
// The assignments at the end of BuildEntryTab must pair the same names with the same fields, or a
// member and its object name would point to different widgets.
const TabNames kLongTermNames = {"MaskEdit1", "ComboBox1", "Edit10",  "Edit14",     "ComboBox2",    "ComboBox3",
                                 "ComboBox4", "ComboBox5", "ComboBox6", "Edit13",   "ComboBox7",    "ComboBox8",
                                 "Edit17",    "BitBtn1",   "DBGridEh1", "DBGrid1",  "DBGrid3",      "DBGrid4",
                                 "RadioButton3", "RadioButton4", "RadioButton5", "RadioButton9", "N2"};
const TabNames kTemporaryNames = {"MaskEdit2",  "ComboBox10", "Edit15",     "Edit16",    "ComboBox11", "ComboBox12",
                                  "ComboBox13", "ComboBox14", "ComboBox15", "Edit18",    "ComboBox16", "ComboBox17",
                                  "Edit20",     "BitBtn2",    "DBGridEh3",  "DBGrid2",   "DBGrid5",    "DBGrid6",
                                  "RadioButton6", "RadioButton7", "RadioButton8", "RadioButton10", "N1"};

}  // namespace

// ADO_Yp and ADO_HLZL are declared ahead of connection_ in the class and so are initialized before
// it. They must take the connection from the window argument; using connection_ there would read
// an unset reference.
TForm_DoctorZyyz::TForm_DoctorZyyz(TForm_Zck& window, QWidget* parent)
    : QDialog(parent),
      ADO_Yp(window.Connection()),
      ADO_HLZL(window.Connection()),
      window_(window),
      connection_(window.Connection()) {
  Form_DoctorZyyz = this;
  setObjectName("Form_DoctorZyyz");
  setWindowTitle("医护工作站");
  MakeFixedDialog(*this);
  // The kinds must be set before BuildComponents, which picks names and members by them. Both
  // records start as LongTerm, so without the next line but one the temporary tab would overwrite
  // the long-term widgets' members.
  longTerm_.kind = OrderKind::LongTerm;
  temporary_.kind = OrderKind::Temporary;
  for (Tab_* tab : {&longTerm_, &temporary_}) {
    // Each query exists before the model built on it. OrderEntryTab declares them in the same
    // order, so on destruction the model goes first and its query after it.
    tab->orderRows = std::make_unique<platform::Query>(connection_);
    tab->orderModel = std::make_unique<platform::RecordSetModel>(*tab->orderRows);
    tab->headRows = std::make_unique<platform::Query>(connection_);
    tab->headModel = std::make_unique<platform::RecordSetModel>(*tab->headRows);
    tab->lineRows = std::make_unique<platform::Query>(connection_);
    tab->lineModel = std::make_unique<platform::RecordSetModel>(*tab->lineRows);
  }
  // The drug and charge lists exist once for both tabs. Each tab puts its own RowFilter on top, so
  // narrowing the list on one tab leaves the other's alone.
  drugModel_ = std::make_unique<platform::RecordSetModel>(ADO_Yp);
  chargeModel_ = std::make_unique<platform::RecordSetModel>(ADO_HLZL);
  // Must follow the models, because the grids are given them while being built.
  BuildComponents();
  resize(1100, 720);
}

TForm_DoctorZyyz::~TForm_DoctorZyyz() {
  // The models are members and are destroyed right after this body, while the grids are child
  // widgets that the base class deletes later. Detaching them here means no grid is left holding a
  // destroyed model.
  for (QTableView* grid : findChildren<QTableView*>()) grid->setModel(nullptr);
  // If another workstation was built since, the pointer already names that one and must stay.
  if (Form_DoctorZyyz == this) Form_DoctorZyyz = nullptr;
}

void TForm_DoctorZyyz::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildToolBar();
  layout->addWidget(AdvToolBar1);
  layout->addWidget(BuildHeader());
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->addTab(BuildEntryTab(longTerm_), "长期医嘱");
  PageControl1->addTab(BuildEntryTab(temporary_), "临时医嘱");
  PageControl1->addTab(BuildBrowseTab(), "浏览医嘱");
  layout->addWidget(PageControl1, 1);
  // Connected only after the pages are in: adding the first page makes it current and emits
  // currentChanged, which would run PageControl1Change while the other pages do not exist yet.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  WireEntryTab(longTerm_);
  WireEntryTab(temporary_);
}

void TForm_DoctorZyyz::BuildToolBar() {
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  // Creates one button, stores it in the member passed by reference and connects its handler. A
  // null handler leaves the click unconnected, for the two print buttons that are set up
  // separately below. The order of the calls is the order on the bar.
  auto button = [this](QToolButton*& target, const char* name, const char* caption,
                       void (TForm_DoctorZyyz::*handler)()) {
    target = new QToolButton(AdvToolBar1);
    target->setObjectName(name);
    target->setText(QString::fromUtf8(caption));
    // A click leaves the keyboard focus in the field being edited, so pressing a button does not
    // by itself make that field lose focus.
    target->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(target);
    if (handler) connect(target, &QToolButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }, this); });
  };
  button(tb1, "tb1", "增加", &TForm_DoctorZyyz::tb1Click);
  button(tb2, "tb2", "保存", &TForm_DoctorZyyz::tb2Click);
  button(tb3, "tb3", "取消", &TForm_DoctorZyyz::tb3Click);
  button(tb10, "tb10", "删除", &TForm_DoctorZyyz::tb10Click);
  button(tb5, "tb5", "医生停止", &TForm_DoctorZyyz::tb5Click);
  button(tb7, "tb7", "护士执行", &TForm_DoctorZyyz::tb7Click);
  button(tb6, "tb6", "护士停止", &TForm_DoctorZyyz::tb6Click);
  button(AdvDycf, "AdvDycf", "打印处方", nullptr);
  button(AdvToolBarButton1, "AdvToolBarButton1", "打印医嘱", nullptr);
  button(AdvToolBarButton2, "AdvToolBarButton2", "存为模板", &TForm_DoctorZyyz::AdvToolBarButton2Click);
  button(AdvToolBarButton3, "AdvToolBarButton3", "维护模板", &TForm_DoctorZyyz::AdvToolBarButton3Click);
  button(tb9, "tb9", "退出", &TForm_DoctorZyyz::tb9Click);
  button(tb8, "tb8", "显示所有", &TForm_DoctorZyyz::tb8Click);
  button(AdvToolBarButton11, "AdvToolBarButton11", "自动行宽", &TForm_DoctorZyyz::AdvToolBarButton11Click);
  button(tb11, "tb11", "自动行宽", &TForm_DoctorZyyz::tb11Click);
  button(tb12, "tb12", "浏览长期医嘱", &TForm_DoctorZyyz::tb12Click);
  button(tb13, "tb13", "浏览临时医嘱", &TForm_DoctorZyyz::tb13Click);
  // 打印处方 only carries the menu of the two sheets.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  ww1 = PopupMenu1->addAction("打印处方");
  ww1->setObjectName("ww1");
  w1 = PopupMenu1->addAction("打印治疗单");
  w1->setObjectName("w1");
  connect(ww1, &QAction::triggered, this, [this] { RunHandler([this] { ww1Click(); }, this); });
  connect(w1, &QAction::triggered, this, [this] { RunHandler([this] { w1Click(); }, this); });
  AdvDycf->setMenu(PopupMenu1);
  // A press opens the menu at once and the button emits no click of its own, which is why AdvDycf
  // has no handler; the two menu actions carry the work.
  AdvDycf->setPopupMode(QToolButton::InstantPopup);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { RunHandler([this] { AdvToolBarButton1Click(); }, this); });
}

QWidget* TForm_DoctorZyyz::BuildHeader() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  // Each entry holds the address of a member pointer, so the loop below both creates the box and
  // sets the member. The array order is the display order, hence Edit6 ahead of Edit5.
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* label;
  } fields[] = {{&Edit1, "Edit1", "住院号"},   {&Edit2, "Edit2", "姓名"},     {&Edit3, "Edit3", "性别"},
                {&Edit4, "Edit4", "年龄"},     {&Edit6, "Edit6", "床号"},     {&Edit5, "Edit5", "住院科室"},
                {&Edit7, "Edit7", "费用类别"}, {&Edit8, "Edit8", "入院日期"}, {&Edit9, "Edit9", "诊断"}};
  int column = 0, row = 0;
  auto place = [&](const char* label, QWidget* field) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), panel), row, column);
    grid->addWidget(field, row, column + 1);
    column += 2;
    // A label and its field take two columns, so a row holds six pairs. The nine boxes of the
    // table fill the first row and half of the second; the two combo boxes and the system time
    // added afterwards complete it.
    if (column >= 12) {
      column = 0;
      ++row;
    }
  };
  for (const auto& field : fields) {
    *field.edit = NewEdit(panel, field.name, true);
    place(field.label, *field.edit);
  }
  FitWholeText(Edit8, "0000-00-00 00:00:00");  // the admission time, to its last digit
  ComboBox19 = NewBox(panel, "ComboBox19", true);
  place("开嘱医生", ComboBox19);
  ComboBox20 = NewBox(panel, "ComboBox20", true);
  place("过嘱护士", ComboBox20);
  Edit12 = NewEdit(panel, "Edit12", true);
  FitWholeText(Edit12, "0000-00-00 00:00:00");
  place("系统时间", Edit12);
  return panel;
}

// Fills the given record with a complete page and then sets the form's public members to the same
// widgets, so both refer to one set of objects. It connects no tab handlers; WireEntryTab does
// that and relies on every widget made here.
QWidget* TForm_DoctorZyyz::BuildEntryTab(Tab_& tab) {
  const TabNames& names = tab.kind == OrderKind::LongTerm ? kLongTermNames : kTemporaryNames;
  auto* page = new QWidget(this);
  // ActiveEntryTab recognizes the shown tab by comparing against this pointer.
  tab.page = page;
  auto* layout = new QVBoxLayout(page);
  auto* fields = new QWidget(page);
  auto* grid = new QGridLayout(fields);
  grid->setContentsMargins(0, 0, 0, 0);
  tab.startTime = NewEdit(fields, names.startTime);
  // In a Qt mask 0 is an optional digit and 9 a required one, and the character after the
  // semicolon is the blank. The separators stay in text() even when nothing is typed, so isEmpty()
  // does not detect an empty time.
  tab.startTime->setInputMask("0000-00-00 99:99; ");
  FitWholeText(tab.startTime, "0000-00-00 00:00");
  tab.source = NewBox(fields, names.source, false);
  tab.source->addItems({kDrugSource, kChargeSource, kTemplateSource});
  tab.content = NewEdit(fields, names.content);
  tab.spec = NewEdit(fields, names.spec, true);
  tab.pharmacy = NewBox(fields, names.pharmacy, false);
  tab.frequency = NewBox(fields, names.frequency, true);
  tab.route = NewBox(fields, names.route, true);
  tab.dose = NewBox(fields, names.dose, true);
  tab.doseUnit = NewBox(fields, names.doseUnit, true);
  tab.price = NewEdit(fields, names.price);
  tab.daily = NewBox(fields, names.daily, true);
  tab.amountUnit = NewBox(fields, names.amountUnit, true);
  tab.itemCode = NewEdit(fields, names.itemCode, true);
  tab.addLine = new QPushButton("继续增加", fields);
  tab.addLine->setObjectName(names.addLine);
  // Push buttons in a QDialog are auto-default, so Enter in a field could press this one and add a
  // line; switching that off prevents it.
  tab.addLine->setAutoDefault(false);
  const std::pair<const char*, QWidget*> placed[] = {
      {"开始时间", tab.startTime}, {"医嘱类型", tab.source},   {"医嘱内容", tab.content},
      {"规格", tab.spec},          {"执行科室", tab.pharmacy}, {"执行频率", tab.frequency},
      {"用药方式", tab.route},     {"一次剂量", tab.dose},     {"剂量单位", tab.doseUnit},
      {"价格", tab.price},         {"一天用量", tab.daily},    {"用量单位", tab.amountUnit},
      {"药品编号", tab.itemCode}};
  int index = 0;
  // Seven pairs per row: index 6, the route, lands in row 0 at columns 12 and 13, and index 7, the
  // dose, starts row 1 at column 0.
  for (const auto& [label, field] : placed) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), fields), index / 7, (index % 7) * 2);
    grid->addWidget(field, index / 7, (index % 7) * 2 + 1);
    ++index;
  }
  // The thirteen fields leave the last slot of row 1 free; the button takes that slot's field
  // column, (13 % 7) * 2 + 1 = 13.
  grid->addWidget(tab.addLine, 1, 13);
  // An input method's digits reach the time, dose, amount and price fields as the same keys typed.
  for (QWidget* typed : std::initializer_list<QWidget*>{tab.startTime, tab.dose, tab.daily, tab.price})
    TypeInputMethodAsKeys(typed);
  layout->addWidget(fields);

  auto* splitter = new QSplitter(Qt::Vertical, page);
  tab.orders = NewGrid(splitter, names.orders);
  tab.orders->setModel(tab.orderModel.get());
  tab.orders->setItemDelegate(new GridCellDelegate(tab.orders));
  tab.orders->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several lines can be selected together, which FillPrintTable needs, as it copies the selected
  // lines.
  tab.orders->setSelectionMode(QAbstractItemView::ExtendedSelection);
  splitter->addWidget(tab.orders);

  tab.items = NewGrid(splitter, names.items);
  tab.items->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tab.items->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The filter is a child of its grid and is deleted with it. It starts on the drug list, matching
  // the first entry of the source box.
  tab.itemFilter = new RowFilter(tab.items);
  tab.itemFilter->setSourceModel(drugModel_.get());
  tab.items->setModel(tab.itemFilter);
  splitter->addWidget(tab.items);

  tab.templatePanel = new QWidget(splitter);
  auto* panelLayout = new QVBoxLayout(tab.templatePanel);
  auto* owners = new QHBoxLayout;
  // Only the temporary tab has this label, so Label42 stays null until that tab is built, and code
  // handling both tabs must check the kind before using it.
  if (tab.kind == OrderKind::Temporary) {
    Label42 = new QLabel("拥有者", tab.templatePanel);
    Label42->setObjectName("Label42");
    owners->addWidget(Label42);
  }
  // Radio buttons with the same parent exclude one another. Each tab has its own panel as parent,
  // so the owner chosen on one tab does not affect the other.
  tab.ownSelf = NewRadio(tab.templatePanel, names.self, "自己");
  tab.ownOffice = NewRadio(tab.templatePanel, names.office, "本科");
  tab.ownHospital = NewRadio(tab.templatePanel, names.hospital, "全院");
  tab.ownAll = NewRadio(tab.templatePanel, names.all, "全部");
  tab.ownSelf->setChecked(true);
  for (QRadioButton* radio : {tab.ownSelf, tab.ownOffice, tab.ownHospital, tab.ownAll}) owners->addWidget(radio);
  owners->addStretch();
  panelLayout->addLayout(owners);
  auto* lists = new QHBoxLayout;
  tab.heads = NewGrid(tab.templatePanel, names.heads);
  tab.headFilter = new RowFilter(tab.heads);
  tab.headFilter->setSourceModel(tab.headModel.get());
  tab.heads->setModel(tab.headFilter);
  tab.lines = NewGrid(tab.templatePanel, names.lines);
  tab.lineFilter = new RowFilter(tab.lines);
  tab.lineFilter->setSourceModel(tab.lineModel.get());
  tab.lines->setModel(tab.lineFilter);
  for (QTableView* list : {tab.heads, tab.lines}) {
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  lists->addWidget(tab.heads, 2);
  lists->addWidget(tab.lines, 3);
  panelLayout->addLayout(lists, 1);
  tab.deleteTemplateLine = new QAction("删除一行", tab.lines);
  tab.deleteTemplateLine->setObjectName(names.deleteLine);
  tab.lines->addAction(tab.deleteTemplateLine);
  // With this policy a right click shows the actions added to the grid, so addAction above is all
  // that puts the entry in the menu.
  tab.lines->setContextMenuPolicy(Qt::ActionsContextMenu);
  splitter->addWidget(tab.templatePanel);
  // Hidden explicitly, so they stay hidden when the page is shown and the order grid has the
  // splitter to itself until a list is asked for.
  tab.items->hide();
  tab.templatePanel->hide();
  layout->addWidget(splitter, 1);

  // The component names of the form.
  const bool longTerm = tab.kind == OrderKind::LongTerm;
  (longTerm ? MaskEdit1 : MaskEdit2) = tab.startTime;
  (longTerm ? ComboBox1 : ComboBox10) = tab.source;
  (longTerm ? Edit10 : Edit15) = tab.content;
  (longTerm ? Edit14 : Edit16) = tab.spec;
  (longTerm ? ComboBox2 : ComboBox11) = tab.pharmacy;
  (longTerm ? ComboBox3 : ComboBox12) = tab.frequency;
  (longTerm ? ComboBox4 : ComboBox13) = tab.route;
  (longTerm ? ComboBox5 : ComboBox14) = tab.dose;
  (longTerm ? ComboBox6 : ComboBox15) = tab.doseUnit;
  (longTerm ? Edit13 : Edit18) = tab.price;
  (longTerm ? ComboBox7 : ComboBox16) = tab.daily;
  (longTerm ? ComboBox8 : ComboBox17) = tab.amountUnit;
  (longTerm ? Edit17 : Edit20) = tab.itemCode;
  (longTerm ? BitBtn1 : BitBtn2) = tab.addLine;
  (longTerm ? DBGridEh1 : DBGridEh3) = tab.orders;
  (longTerm ? DBGrid1 : DBGrid2) = tab.items;
  (longTerm ? DBGrid3 : DBGrid5) = tab.heads;
  (longTerm ? DBGrid4 : DBGrid6) = tab.lines;
  (longTerm ? RadioButton3 : RadioButton6) = tab.ownSelf;
  (longTerm ? RadioButton4 : RadioButton7) = tab.ownOffice;
  (longTerm ? RadioButton5 : RadioButton8) = tab.ownHospital;
  (longTerm ? RadioButton9 : RadioButton10) = tab.ownAll;
  (longTerm ? N2 : N1) = tab.deleteTemplateLine;
  return page;
}

QWidget* TForm_DoctorZyyz::BuildBrowseTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QHBoxLayout;
  RadioButton1 = NewRadio(page, "RadioButton1", "长期医嘱");
  RadioButton2 = NewRadio(page, "RadioButton2", "临时医嘱");
  RadioButton1->setChecked(true);
  buttons->addWidget(RadioButton1);
  buttons->addWidget(RadioButton2);
  buttons->addStretch();
  layout->addLayout(buttons);
  DBGridEh2 = NewGrid(page, "DBGridEh2");
  // The same model as the long-term tab's order grid: whatever is loaded into that tab's query
  // appears here too, and the reverse. The temporary grid below works likewise.
  DBGridEh2->setModel(longTerm_.orderModel.get());
  DBGridEh4 = NewGrid(page, "DBGridEh4");
  DBGridEh4->setModel(temporary_.orderModel.get());
  for (QTableView* grid : {DBGridEh2, DBGridEh4}) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid, 1);
  }
  // Matches RadioButton1 being checked above, so the page opens with one grid, the long-term one.
  DBGridEh4->hide();
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  return page;
}

// The slots keep a reference to the tab, which is valid because both records are members of the
// form. Call it once per tab: a second call would connect everything twice and run each handler
// twice per signal.
void TForm_DoctorZyyz::WireEntryTab(Tab_& tab) {
  // Wraps a handler into a slot that takes no arguments, so the index, text or model index a
  // signal carries is dropped and the handlers read the widgets instead.
  auto run = [this](auto handler) { return [this, handler] { RunHandler(handler, this); }; };
  // activated is emitted only for a choice by the user; code that sets the current entry must call
  // SourceChanged itself.
  connect(tab.source, &QComboBox::activated, this, run([this, &tab] { SourceChanged(tab); }));
  connect(tab.pharmacy, &QComboBox::activated, this, run([this, &tab] { PharmacyChanged(tab); }));
  // Unlike textEdited, textChanged is also emitted when code calls setText, so filling the content
  // field from a handler runs ContentChanged as well.
  connect(tab.content, &QLineEdit::textChanged, this, run([this, &tab] { ContentChanged(tab); }));
  connect(tab.addLine, &QPushButton::clicked, this, run([this, &tab] { AddLine(tab); }));
  connect(tab.items, &QTableView::doubleClicked, this, run([this, &tab] { PickItem(tab, false); }));
  connect(tab.heads, &QTableView::doubleClicked, this, run([this, &tab] { CopyTemplate(tab, false); }));
  // Clicking the row that is already current changes no row, and moving with the arrow keys makes
  // no click, so both signals are needed to follow the current head.
  connect(tab.heads, &QTableView::clicked, this, [this, &tab] { FollowCurrentHead(tab); });
  // setModel gives a view a new selection model, so this connection holds only while the grid
  // keeps the filter it got in BuildEntryTab.
  connect(tab.heads->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, &tab] { FollowCurrentHead(tab); });
  // clicked is emitted for an already checked button too, so clicking the same owner again reloads
  // the heads.
  for (QRadioButton* radio : {tab.ownSelf, tab.ownOffice, tab.ownHospital, tab.ownAll})
    connect(radio, &QRadioButton::clicked, this, run([this, &tab] { LoadTemplateHeads(tab); }));
  connect(tab.deleteTemplateLine, &QAction::triggered, this, run([this, &tab] { DeleteTemplateLine(tab); }));
  for (QWidget* field : EntryFields(tab)) field->installEventFilter(this);
  for (QWidget* grid : {static_cast<QWidget*>(tab.orders), static_cast<QWidget*>(tab.items)})
    grid->installEventFilter(this);
  if (tab.kind == OrderKind::Temporary) Label42->installEventFilter(this);
}

// The thirteen input fields in the order they stand on the page, including the read-only
// specification and item code. The add button and the grids are not among them.
QList<QWidget*> TForm_DoctorZyyz::EntryFields(const Tab_& tab) const {
  return {tab.startTime, tab.source, tab.content, tab.spec,  tab.pharmacy,   tab.frequency, tab.route,
          tab.dose,      tab.doseUnit, tab.price, tab.daily, tab.amountUnit, tab.itemCode};
}

const OrderEntryTab& TForm_DoctorZyyz::Tab(OrderKind kind) const {
  return kind == OrderKind::LongTerm ? longTerm_ : temporary_;
}

// Compares pages rather than tab indexes, so the order of the tabs does not matter. Callers must
// handle the null returned for the browse page.
const OrderEntryTab* TForm_DoctorZyyz::ActiveEntryTab() const {
  if (PageControl1->currentWidget() == longTerm_.page) return &longTerm_;
  if (PageControl1->currentWidget() == temporary_.page) return &temporary_;
  return nullptr;
}

// Dropping const is sound here: the pointer leads to a member of this form, which is not const in
// this method. Null passes through unchanged.
OrderEntryTab* TForm_DoctorZyyz::ActiveTab() { return const_cast<Tab_*>(ActiveEntryTab()); }

void TForm_DoctorZyyz::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Skipping them keeps FormShow from running again in the middle of an entry; it runs
  // each time the program itself shows the form.
  if (!event->spontaneous()) RunHandler([this] { FormShow(); }, this);
}

}  // namespace velmora
