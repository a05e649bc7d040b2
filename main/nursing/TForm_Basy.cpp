/*
 * Shows the front page of one admission as a scrolling sheet of named fields, fills it from
 * KV_Basy or from the registration, saves it back and prints the stored row. The bindings from
 * FrontPageBindings tie a field name to a table column; building, reading, saving and comparing
 * the page walk that same list, and fields_ finds the widget by name. The constructor builds the
 * sheet once, then FormShow reads the admission selected in the main window through Button2Click.
 * Two snapshots guard the data: shownTexts_ reveals unsaved typing, loadedState_ reveals a save
 * made elsewhere, and both are renewed after a read or a save. Enter and wheel events arrive
 * through eventFilter.
 */
#include "main/nursing/TForm_Basy.h"

#include <algorithm>

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "main/nursing/CodePicker.h"
#include "main/nursing/FrontPageFields.h"
#include "main/nursing/NursingSupport.h"
#include "main/nursing/NursingAttach.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GuardedSave.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace velmora {

// The destructor resets this to null, so code that outlives the form can test it.
TForm_Basy* Form_Basy = nullptr;

namespace {

// An optional date with no value has two forms: the sheet shows kNoDate, the table holds
// kStoredNoDate. ReadStoredPage and Button4Click translate between them, and PrintData turns the
// stored form into a null, so the three must change together.
const QString kNoDate = QStringLiteral("0000-00-00");
const QString kStoredNoDate = QStringLiteral("1900-01-01 00:00:00");

// A name field asks its picker when its text is 1 to 9 bytes long in the code page.
bool AsksPicker(const QString& text) {
  // Counted in code page bytes, where a Chinese character takes two: four characters (8 bytes) ask
  // the picker, five (10 bytes) do not, and neither does an empty field.
  const size_t bytes = platform::QStringToCp936(text).size();
  return bytes >= 1 && bytes <= 9;
}

// The number behind the prefix, or -1 when the prefix or the number is missing: with prefix
// "Edit", "Edit12" gives 12, while "MaskEdit3" gives -1 because it does not start with it.
int NumberOf(const QString& name, const char* prefix) {
  if (!name.startsWith(QLatin1String(prefix))) return -1;
  bool ok = false;
  const int number = name.mid(int(strlen(prefix))).toInt(&ok);
  return ok ? number : -1;
}

QString E(int n) { return QString("Edit%1").arg(n); }
QString C(int n) { return QString("ComboBox%1").arg(n); }
QString M(int n) { return QString("MaskEdit%1").arg(n); }

// The chains of the Enter order: each field leads to the one after it; the last of a chain leads nowhere.
std::vector<QStringList> EnterChains() {
  std::vector<QStringList> chains;
  QStringList first{C(1), E(3), E(4), E(5), E(6), C(2), M(3), E(10), E(11)};
  for (int n = 3; n <= 8; ++n) first << C(n);
  first << E(17) << C(9) << C(10) << E(28) << E(18) << E(19) << E(29);
  for (int n = 20; n <= 24; ++n) first << E(n);
  first << C(17) << E(25) << E(26) << C(18) << C(26) << M(1) << E(31) << E(32) << E(33) << M(2) << E(38) << E(39)
        << E(40) << E(41) << E(42) << E(35) << E(36);
  for (int n = 11; n <= 15; ++n) first << C(n);
  // Seven rows of six fields, with the edits advancing by 4 and the lists by 1 a row: row 0 is
  // Edit43, Edit44, ComboBox19, Edit45, Edit46, ComboBox27, and row 6 ends with Edit70,
  // ComboBox33.
  for (int row = 0; row < 7; ++row)
    first << E(43 + 4 * row) << E(44 + 4 * row) << C(19 + row) << E(45 + 4 * row) << E(46 + 4 * row) << C(27 + row);
  first << E(77) << E(78) << E(79) << E(80) << E(82) << C(36) << E(83) << C(37) << C(38) << C(39);
  for (int n = 84; n <= 91; ++n) first << E(n);
  first << C(40) << E(92) << E(93) << M(4) << E(97) << M(5) << E(99) << E(100) << E(101) << E(102) << E(103) << C(41)
        << C(35);
  chains.push_back(first);
  // One separate chain for each further operation row, so Enter stops at the end of a row instead
  // of running into the next. For n = 2, k is 9 and the chain runs Edit105, Edit106, MaskEdit6,
  // Edit108 to Edit112, ComboBox42, ComboBox51; each later row adds 9 to the edit numbers and 1 to
  // the others.
  for (int n = 2; n <= 8; ++n) {
    const int k = 9 * (n - 1);
    chains.push_back({E(105 + 9 * (n - 2)), E(97 + k), M(4 + n), E(99 + k), E(100 + k), E(101 + k), E(102 + k),
                      E(103 + k), C(40 + n), C(49 + n)});
  }
  QStringList last{E(168), C(49), E(169), E(170), C(50), E(171)};
  for (int n = 172; n <= 207; ++n) last << E(n);
  chains.push_back(last);
  return chains;
}

const QMap<QString, QString>& EnterOrder() {
  // Built once, on first use. A chain A, B, C yields the pairs A to B and B to C; C gets no entry,
  // so looking it up gives an empty name. A field can have just one successor: a name repeated in
  // the chains would keep the last one inserted.
  static const QMap<QString, QString> order = [] {
    QMap<QString, QString> next;
    for (const QStringList& chain : EnterChains())
      for (int i = 0; i + 1 < chain.size(); ++i) next.insert(chain[i], chain[i + 1]);
    return next;
  }();
  return order;
}

// Marriage and admission-route texts of the registration and their codes on the page.
QString MarriageCode(const QString& text) {
  static const QMap<QString, QString> codes{{"未婚", "1"}, {"已婚", "2"}, {"丧偶", "3"}, {"离婚", "4"}, {"其他", "9"}};
  // A text without a code comes back unchanged, which StartNewPage uses to recognise it.
  return codes.value(text, text);
}

// Unlike MarriageCode, a text without a code gives an empty string, so the list on the page stays
// blank.
QString ApproachCode(const QString& text) {
  static const QMap<QString, QString> codes{{"急诊", "1"}, {"门诊", "2"}, {"其他医疗机构转入", "3"}, {"其他", "9"}};
  return codes.value(text);
}

// An empty masked field still returns its separators, such as "--", so blankness is judged by the
// absence of digits and not by an empty text.
bool MaskIsBlank(const QString& text) {
  for (const QChar c : text)
    if (c.isDigit()) return false;
  return true;
}

}  // namespace

// The order matters: BuildSheet needs ScrollBox1, FillChoiceLists needs the fields BuildSheet
// registers, and FormCreate comes last because it measures the finished layout and empties the
// fields. The emptying is needed after the lists are filled, since the first entry added to an
// empty combo box becomes its text.
TForm_Basy::TForm_Basy(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_Basy");
  setWindowTitle("病案首页");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  BuildMenu();
  column->setMenuBar(MainMenu1);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  // Wheel turns that the sheet's widgets do not take reach the viewport, so it is filtered as well
  // as the fields.
  ScrollBox1->viewport()->installEventFilter(this);
  column->addWidget(ScrollBox1);
  BuildSheet();
  FillChoiceLists();
  FormCreate();
}

TForm_Basy::~TForm_Basy() {
  if (Form_Basy == this) Form_Basy = nullptr;
}

void TForm_Basy::BuildMenu() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  N1 = MainMenu1->addAction("保存");
  N3 = MainMenu1->addAction("打印");
  N2 = MainMenu1->addAction("退出");
  connect(N1, &QAction::triggered, this, [this] { Button4Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N3, &QAction::triggered, this, [this] { N3Click(); });
}

QLabel* TForm_Basy::LegendLine(const QString& text) {
  auto* line = new QLabel(text, Panel1);
  line->setWordWrap(true);  // within the sheet's width
  return line;
}

void TForm_Basy::BuildSheet() {
  // Created without a parent, because QScrollArea::setWidget takes ownership of it below.
  Panel1 = new QWidget;
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  auto* form = new QFormLayout(Panel1);
  form->addRow(new QLabel("中 医 住 院 病 案 首 页", Panel1));
  for (const FrontPageBinding& binding : FrontPageBindings()) {
    QWidget* field = nullptr;
    // The name's prefix decides the widget: ComboBox gives an editable list, anything else a line
    // edit, and MaskEdit adds a date mask. A new binding therefore needs a name with the right
    // prefix as well as its column.
    if (binding.field.startsWith("ComboBox")) {
      auto* box = new QComboBox(Panel1);
      box->setEditable(true);
      // The list is editable so that a stored text outside its entries can still be shown;
      // NoInsert keeps typed texts from being added to the entries.
      box->setInsertPolicy(QComboBox::NoInsert);
      field = box;
    } else {
      auto* edit = new QLineEdit(Panel1);
      // A "9" in the mask demands a digit, so a partly filled date is not acceptable input;
      // FieldText depends on that to treat it separately.
      if (binding.field.startsWith("MaskEdit"))
        edit->setInputMask(IsFrontPageDateTimeColumn(binding.column) ? "9999-99-99 99:99;_" : "9999-99-99;_");
      field = edit;
    }
    // eventFilter passes this object name on to FieldEnter, so it has to equal the key in fields_.
    field->setObjectName(binding.field);
    field->installEventFilter(this);
    fields_.insert(binding.field, field);
    auto* caption = new QLabel(binding.caption, Panel1);
    caption->setBuddy(field);
    form->addRow(caption, field);
    // Legends go directly below the field of the column they name; those naming no column are
    // collected at the foot of the sheet.
    for (const FrontPageLegend& legend : FrontPageLegends())
      if (legend.after.compare(binding.column, Qt::CaseInsensitive) == 0) form->addRow(LegendLine(legend.text));
  }
  for (const FrontPageLegend& legend : FrontPageLegends())
    if (legend.after.isEmpty()) form->addRow(LegendLine(legend.text));
  // These fields are used without a null check, here and in other methods, so the bindings must
  // contain them. The read-only ones are filled by the program: institution, organisation code,
  // patient id and patient name.
  for (int n : {1, 2, 5, 6}) EditField(n)->setReadOnly(true);
  for (int n : {4, 12, 13, 14, 40}) EditField(n)->setAlignment(Qt::AlignCenter);
  Panel1->setMinimumWidth(873);
  ScrollBox1->setWidget(Panel1);
  ScrollBox1->setWidgetResizable(true);
}

void TForm_Basy::FillChoiceLists() {
  // Both ends of the range are included, and numbers without a combo box on the page are skipped.
  // Lists 35 and 51 to 57 are left out here because FormShow fills them from the database.
  auto fill = [this](int from, int to, const QStringList& entries) {
    for (int n = from; n <= to; ++n)
      if (QComboBox* box = ComboField(n)) box->addItems(entries);
  };
  // A single space, so that the operator can pick an empty-looking entry. It still differs from an
  // empty text when HasUnsavedChanges compares; after a save and a new read it comes back empty,
  // as ReadStoredPage trims.
  const QString blank = " ";
  fill(1, 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  fill(2, 2, {"1", "2"});
  fill(10, 10, {blank, "-", "1", "2", "3", "4", "9"});
  for (int n : {11, 26, 40}) fill(n, n, {blank, "-", "1", "2", "3"});
  fill(12, 15, {blank, "-", "1", "2"});
  for (int n : {36, 37, 50}) fill(n, n, {blank, "-", "1", "2"});
  fill(18, 18, {blank, "-", "1", "2", "3", "9"});
  fill(19, 25, {blank, "-", "1", "2", "3", "4"});
  fill(27, 33, {blank, "-", "1", "2", "3", "4"});
  fill(38, 38, {blank, "-", "1", "2", "3", "4", "5", "6", blank});
  fill(39, 39, {blank, "-", "1", "2", "3", "4", blank, blank});
  fill(41, 48, {blank, "Ⅰ/甲", "Ⅰ/乙", "Ⅰ/丙", "Ⅰ/其他", "Ⅱ/甲", "Ⅱ/乙", "Ⅱ/丙", "Ⅱ/其他", "Ⅲ/甲", "Ⅲ/乙", "Ⅲ/丙",
                "Ⅲ/其他"});
  fill(49, 49, {blank, "-", "1", "2", "3", "4", "5", "9"});
}

// Null both when the page has no field of that name and when the field is of another kind; the two
// lookups below behave the same way.
QLineEdit* TForm_Basy::EditField(int number) const {
  return qobject_cast<QLineEdit*>(fields_.value(QString("Edit%1").arg(number)));
}

QComboBox* TForm_Basy::ComboField(int number) const {
  return qobject_cast<QComboBox*>(fields_.value(QString("ComboBox%1").arg(number)));
}

QLineEdit* TForm_Basy::MaskField(int number) const {
  return qobject_cast<QLineEdit*>(fields_.value(QString("MaskEdit%1").arg(number)));
}

// A name the page does not have is ignored.
void TForm_Basy::SetFieldText(const QString& name, const QString& text) {
  QWidget* field = fields_.value(name);
  if (auto* box = qobject_cast<QComboBox*>(field)) box->setEditText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(text);
}

QString TForm_Basy::FieldText(const QString& name) const {
  QWidget* field = fields_.value(name);
  if (auto* box = qobject_cast<QComboBox*>(field)) return box->currentText();
  // For an incomplete mask, text() drops the unfilled positions and would turn "2024-__-__" into
  // "2024--". The display text with blanks for the underscores, "2024-  -  ", keeps what was typed
  // in its place.
  if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->hasAcceptableInput() || edit->inputMask().isEmpty()
                                                              ? edit->text()
                                                              : edit->displayText().replace('_', ' ');
  return {};
}

// ---------------------------------------------------------------------------------------------------------------
// Creation, showing, emptying.

void TForm_Basy::FormCreate() {
  // The flags ask for no close button; leaving goes through the menu or Escape, and both end in
  // N2Click.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  // The sheet is at least the printed page's height, and never less than its captioned fields need.
  Panel1->setMinimumHeight(std::max(2170, Panel1->layout()->sizeHint().height()));
  Button3Click();
}

void TForm_Basy::FormShow() {
  // Over the main window's document area.
  if (Form_Zck) {
    // Measured from the main window's corner (the screen's, when it is maximised as it opens); the document
    // area's height stands in for its background picture while the picture is hidden behind an open record.
    const QPoint corner = Form_Zck->frameGeometry().topLeft();
    const int left = Form_Zck->Panel4 ? Form_Zck->Panel4->width() : 0;
    const int picture = Form_Zck->Image1->isVisible() ? Form_Zck->Image1->height() : Form_Zck->Adv41->height();
    setGeometry(corner.x() + left, corner.y() + Form_Zck->AdvToolBar1->height() + 53, Form_Zck->Panel5->width() + 45,
                picture + 40);
    // Levels are whole numbers ("10" is above "9"); a level that is empty or unreadable gives no right to save.
    const std::optional<int> mine = LevelValue(Form_Zck->OperatorLevel());
    const std::optional<int> doctors = LevelValue(Form_Zck->MainDoctorLevel());
    // N2Click reads this state too: an operator who may not save is not asked about unsaved
    // changes. If either level is missing, saving is off.
    N1->setEnabled(mine && doctors && *mine >= *doctors);
  }
  RunHandler(
      [this] {
        const QList<int> lists{35, 51, 52, 53, 54, 55, 56, 57};
        // The form is reused for later showings, so the lists are emptied first; otherwise each
        // showing would append the methods again.
        for (int n : lists) ComboField(n)->clear();
        // This leaves just the handler: the steps after RunHandler, including the reading of the
        // page, still follow.
        if (!Form_LongIn) return;
        platform::Query methods(Form_LongIn->ADOConnection1);
        methods.SetSql("SELECT 麻醉方式 FROM KV_Mzfs ORDER BY 代码");
        methods.Open();
        for (auto& row = methods.Rows(); !row.Eof(); row.Next())
          for (int n : lists) ComboField(n)->addItem(row.Trimmed("麻醉方式"));
      },
      this);
  EditField(6)->setFocus();
  // Has to come after the lists are filled, because filling an emptied list puts its first entry
  // into the field and the read then replaces it with the page's own value.
  Button2Click();
  ScrollBox1->verticalScrollBar()->setValue(0);  // a page read again starts at its head
}

// Empties the texts but keeps the entries of the lists. Sex is then preset to "1", the code
// StartNewPage uses for 男.
void TForm_Basy::Button3Click() {
  for (auto field = fields_.cbegin(); field != fields_.cend(); ++field) {
    if (auto* box = qobject_cast<QComboBox*>(field.value())) box->setEditText(QString());
    else if (auto* edit = qobject_cast<QLineEdit*>(field.value())) edit->clear();
  }
  ComboField(2)->setEditText("1");
}

// The texts follow the order of the bindings, so two snapshots can be compared position by
// position.
QStringList TForm_Basy::ShownTexts() const {
  QStringList texts;
  for (const FrontPageBinding& binding : FrontPageBindings()) texts << FieldText(binding.field);
  return texts;
}

// Compares with the snapshot of the last read or save. Values the program sets afterwards count as
// changes too, for instance the days ComputeStayDays writes.
bool TForm_Basy::HasUnsavedChanges() const { return ShownTexts() != shownTexts_; }

void TForm_Basy::N2Click() {
  // What was typed is never dropped unasked; a page this operator may not save is simply left.
  if (HasUnsavedChanges() && N1->isEnabled()) {
    const int answer = platform::ShowMessage("数据尚未保存，是否保存？", platform::kSystemHintTitle,
                                             platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, this);
    if (answer == platform::IDCANCEL) return;
    if (answer == platform::IDYES) {
      Button4Click();
      // Button4Click returns no result; a successful save renews the snapshot, so remaining
      // differences mean that nothing was saved.
      if (HasUnsavedChanges()) return;  // not saved: the page stays with what was typed
    }
  }
  // The form is hidden and not destroyed, since it is shown again for the next admission.
  hide();
}

// Replaces QDialog's own handling, which would close the page without asking about unsaved typing.
void TForm_Basy::reject() { N2Click(); }

// ---------------------------------------------------------------------------------------------------------------
// Reading and saving.

void TForm_Basy::Button2Click() {
  RunHandler(
      [this] {
        if (!Form_LongIn || !Form_Zck) return;
        platform::Connection& connection = Form_LongIn->ADOConnection1;
        const QString organisation =
            connection.Scalar("SELECT Parameter FROM KV_System WHERE Type = :type", {{":type", "组织机构代码"}})
                .toString()
                .trimmed();
        EditField(2)->setText(organisation);
        EditField(1)->setText(InstitutionName);
        platform::Query row(connection);
        row.SetSql("SELECT * FROM KV_Basy WHERE PatID = :patid AND InDate = :indate");
        row.Bind("patid", Form_Zck->PatId());
        // The admission time is parsed and written out again, so the key has the same form as the
        // one Button4Click stores.
        row.Bind("indate", DateTimeText(ParseDateTime(Form_Zck->InDate())));
        row.Open();
        // Kept before any field is filled; an empty state records that the page did not exist,
        // which lets Button4Click notice a page created elsewhere in the meantime.
        loadedState_ = StoredState(row);
        if (!row.Eof()) {
          ReadStoredPage(row);
        } else {
          // Emptying removes the previous patient's texts but also the organisation and
          // institution set above, so those two are set again before the registration is copied
          // in.
          Button3Click();
          EditField(2)->setText(organisation);
          EditField(1)->setText(InstitutionName);
          StartNewPage();
        }
      },
      this);
  // Taken after the page is filled, so values copied from the registration do not count as typing:
  // a new page that is left untouched closes without a question.
  shownTexts_ = ShownTexts();
}

void TForm_Basy::ReadStoredPage(platform::Query& row) {
  for (const FrontPageBinding& binding : FrontPageBindings()) {
    if (binding.field == "Edit1" || binding.field == "Edit2") continue;  // always from the settings
    // A column the row does not have leaves its field as it stands.
    if (!row.Rows().HasField(binding.column)) continue;
    const QString stored = row.Text(binding.column).trimmed();
    if (IsFrontPageDateColumn(binding.column)) {
      const QDateTime value = ParseDateTime(stored);
      // For an optional date 1900-01-01 stands for no date and is shown as "0000-00-00"; in other
      // date columns the same day is shown as it is. An unreadable date leaves the field empty.
      if (IsFrontPageOptionalDate(binding.column) && value.isValid() && value.date() == QDate(1900, 1, 1))
        SetFieldText(binding.field, kNoDate);
      else SetFieldText(binding.field, value.isValid() ? DateText(value.date()) : QString());
    } else if (IsFrontPageDateTimeColumn(binding.column)) {
      const QDateTime value = ParseDateTime(stored);
      // Seconds are not shown: 08:30:15 appears as 08:30.
      SetFieldText(binding.field, value.isValid() ? value.toString("yyyy-MM-dd hh:mm") : QString());
    } else {
      SetFieldText(binding.field, stored);
    }
  }
}

void TForm_Basy::StartNewPage() {
  platform::Query registration(Form_LongIn->ADOConnection1);
  // The working context holds the admission without outer blanks; a registration stored with blanks around its
  // number or time is still this admission's.
  registration.SetSql("SELECT * FROM KV_PatBasInf WHERE TRIM(PatId) = :patid AND TRIM(InDate) = :indate");
  registration.Bind("patid", Form_Zck->PatId().trimmed());
  registration.Bind("indate", Form_Zck->InDate().trimmed());
  registration.Open();
  // These three are set before the registration is checked, so an admission without one still gets
  // its patient id, the country and the current time as discharge time.
  EditField(5)->setText(Form_Zck->PatId());
  EditField(11)->setText("中国");
  MaskField(2)->setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm"));
  if (registration.Eof()) return;
  auto t = [&](const char* column) { return registration.Trimmed(QString::fromLatin1(column)); };
  EditField(6)->setText(registration.Text("PatName"));
  ComboField(2)->setEditText(registration.Text("Sex") == "男" ? "1" : "2");
  const QDate birth = ParseDate(registration.Text("Birthdate"));
  MaskField(3)->setText(birth.isValid() ? DateText(birth) : QString());
  EditField(10)->setText(registration.Text("Age"));
  ComboField(3)->setEditText(t("Birthplace"));
  ComboField(4)->setEditText(t("BirthplaceCity"));
  ComboField(5)->setEditText(t("BirthplaceCounties"));
  ComboField(6)->setEditText(t("Native"));
  ComboField(7)->setEditText(t("NativeCity"));
  ComboField(8)->setEditText(t("Folk"));
  EditField(17)->setText(t("IDNumber"));
  ComboField(9)->setEditText(t("Occupation"));
  ComboField(10)->setEditText(MarriageCode(registration.Text("Marriage")));
  // Equality means that MarriageCode found no code: "已婚" has become "2" and stays, while a text
  // outside its table is shown as registered, without outer blanks.
  if (ComboField(10)->currentText() == registration.Text("Marriage")) ComboField(10)->setEditText(t("Marriage"));
  // The address parts are joined without a separator; an empty part simply drops out.
  EditField(28)->setText(t("CurrentAddress") + t("CurrentCity") + t("CurrentCounties"));
  EditField(29)->setText(t("AnmeldungAddress") + t("AnmelAddCity") + t("AnmelAddCounties"));
  EditField(18)->setText(t("CurrAddressTel"));
  EditField(19)->setText(t("CurrAddressZipCode"));
  EditField(20)->setText(t("AnmelAddZipCode"));
  EditField(21)->setText(t("WorkAddress"));
  EditField(22)->setText(t("WorkAddressTel"));
  EditField(23)->setText(t("WorkAddressZipCode"));
  EditField(24)->setText(t("Linkman"));
  ComboField(17)->setEditText(t("LinkmanRelation"));
  EditField(25)->setText(t("LinkmanAddress"));
  EditField(26)->setText(t("LinkmanTel"));
  ComboField(18)->setEditText(ApproachCode(registration.Text("InHisApproach")));
  const QDateTime admitted = ParseDateTime(registration.Text("InDate"));
  MaskField(1)->setText(admitted.isValid() ? admitted.toString("yyyy-MM-dd hh:mm") : QString());
}

// Works in three stages: convert the fields, compare the stored row with the one read earlier,
// then write and read back. Nothing is written until the first two have succeeded, and both
// snapshots change after the commit, so a failed save leaves the page marked as unsaved.
void TForm_Basy::Button4Click() {
  bool reload = false;  // the operator chose to read again a page saved at another workstation
  RunHandler(
      [this, &reload] {
        if (!Form_LongIn || !Form_Zck) throw ConversionError("没有选择病人");
        // Every conversion first: a text that is no date stops the save before anything is written.
        const QString admission = DateTimeText(StrToDateTime(Form_Zck->InDate()));
        std::vector<std::pair<QString, QVariant>> values;
        for (const FrontPageBinding& binding : FrontPageBindings()) {
          // The patient id is part of the row's key and is set once, when the row is added below.
          if (binding.column == "PatID") continue;
          const QString text = FieldText(binding.field);
          // A date that is no date names its field, so the operator knows what to mend.
          const auto toDateTime = [&binding](const QString& typed) {
            try {
              return StrToDateTime(typed);
            } catch (const ConversionError& error) {
              throw ConversionError(binding.caption.trimmed() + "：" + QString::fromStdString(error.what()));
            }
          };
          if (IsFrontPageOptionalDate(binding.column)) {
            // No digits or "0000-00-00" is stored as 1900-01-01, which ReadStoredPage turns back.
            // An optional date must be bound to a MaskEdit field: for another name NumberOf gives
            // -1 and MaskField returns null.
            const QString typed = MaskField(NumberOf(binding.field, "MaskEdit"))->text();
            values.emplace_back(binding.column, MaskIsBlank(typed) || typed == kNoDate
                                                    ? kStoredNoDate
                                                    : DateTimeText(toDateTime(typed)));
          } else if (IsFrontPageDateColumn(binding.column) || IsFrontPageDateTimeColumn(binding.column)) {
            values.emplace_back(binding.column, DateTimeText(toDateTime(text)));
          } else {
            values.emplace_back(binding.column, text);
          }
        }
        platform::Query row(Form_LongIn->ADOConnection1);
        row.SetSql("SELECT * FROM KV_Basy WHERE PatID = :patid AND InDate = :indate");
        row.Bind("patid", Form_Zck->PatId());
        row.Bind("indate", admission);
        row.SetBatchTable("KV_Basy", {"AutoNo"});
        // The check, the write and the new state read back are one transaction: no other save slips between.
        platform::Transaction transaction(Form_LongIn->ADOConnection1);
        row.Open();
        if (!MaySaveOver(StoredState(row), &reload)) return;
        // Must be noted before Append, as the record set no longer stands at its end afterwards.
        // It is also true when the page was deleted elsewhere and the operator chose to save over
        // that, so the page is then added anew.
        const bool adding = row.Eof();
        platform::RecordSet& rows = row.Rows();
        if (adding) {
          rows.Append();
          rows.SetValue("PatID", Form_Zck->PatId());
        }
        rows.SetValue("InDate", admission);
        for (const auto& [column, value] : values) rows.SetValue(column, value);
        row.UpdateBatch();
        // The state is read back from the table instead of being built from the fields, so that
        // the next save compares database values with database values. Otherwise a column filled
        // or reformatted by the database would look like another user's change.
        platform::Query saved(Form_LongIn->ADOConnection1);
        saved.SetSql("SELECT * FROM KV_Basy WHERE PatID = :patid AND InDate = :indate");
        saved.Bind("patid", Form_Zck->PatId());
        saved.Bind("indate", admission);
        saved.Open();
        transaction.Commit();
        loadedState_ = StoredState(saved);
        shownTexts_ = ShownTexts();
        platform::ShowMessage(adding ? "保存成功！！" : "保存成功！", QString(), platform::MB_OK, this);
      },
      this);
  // Done after the handler, when the transaction object of the abandoned save is gone. The read
  // replaces what was typed with the stored page.
  if (reload) Button2Click();
}

// One "column=value" entry for each column of the current row, with the column name in lower case.
// No row gives an empty list, which MaySaveOver takes as a missing page.
QStringList TForm_Basy::StoredState(const platform::Query& row) {
  QStringList state;
  if (row.Eof()) return state;
  const platform::RecordSet& rows = row.Rows();
  for (int field = 0; field < rows.FieldCount(); ++field)
    state << rows.FieldName(field).toLower() + "=" + rows.ValueAt(rows.RecNo(), field).toString();
  return state;
}

bool TForm_Basy::MaySaveOver(const QStringList& current, bool* reload) {
  // Two empty states also match: a new page that nobody has stored meanwhile is saved without a
  // question. An empty current state after a loaded page means it was deleted; any other
  // difference means it was saved elsewhere. *reload is written just when the question is asked,
  // so the caller must initialise it.
  if (current == loadedState_) return true;
  const OtherChangeChoice choice = AskAboutOtherChange(
      current.isEmpty() ? "此病案首页在您打开后已被其他用户删除！" : "此病案首页在您打开后已被其他用户保存！", this);
  *reload = choice == OtherChangeChoice::Reload;
  return choice == OtherChangeChoice::SaveOver;
}

// Reads the table and not the fields, so changes that have not been saved are missing from the
// print. Without a main window it returns false and shows no message.
bool TForm_Basy::PrintRow(platform::Query& row) {
  if (!Form_Zck) return false;
  row.SetSql("SELECT * FROM KV_Basy WHERE PatID = :patid AND InDate = :indate");
  row.Bind("patid", Form_Zck->PatId());
  row.Bind("indate", DateTimeText(ParseDateTime(Form_Zck->InDate())));
  row.Open();
  if (row.Eof()) {
    platform::ShowMessage("\n请保存后再进行打印！\n", platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION,
                          this);
    return false;
  }
  return true;
}

// Copies the stored row value by value with the same columns, because the report must get a null
// where an optional date holds 1900-01-01; other values pass unchanged.
platform::ReportDataSet TForm_Basy::PrintData(const platform::RecordSet& row) {
  const platform::ReportDataSet stored = platform::ReportDataSet::FromRecordSet(row);
  std::vector<std::vector<QVariant>> rows;
  for (int r = 0; r < stored.RowCount(); ++r) {
    std::vector<QVariant> values;
    for (int c = 0; c < stored.Columns().size(); ++c) {
      QVariant value = stored.Value(r, c);
      // A date the page shows as "0000-00-00" prints as an empty blank.
      if (IsFrontPageOptionalDate(stored.Columns()[c])) {
        const QDateTime date = ParseDateTime(value.toString().trimmed());
        if (date.isValid() && date.date() == QDate(1900, 1, 1)) value = QVariant();
      }
      values.push_back(std::move(value));
    }
    rows.push_back(std::move(values));
  }
  return platform::ReportDataSet(stored.Columns(), std::move(rows));
}

void TForm_Basy::N3Click() {
  RunHandler(
      [this] {
        if (!Form_LongIn) return;
        platform::Query row(Form_LongIn->ADOConnection1);
        if (!PrintRow(row)) return;
        platform::Report report;
        report.LoadFromFile(QStringLiteral("W_病案首页.rmf"));
        report.SetDataSet(PrintData(row.Rows()));
        // Copied and captured by value, so the callback does not depend on the global or on this
        // form when the report calls it.
        const QString institution = InstitutionName;
        report.SetValueCallback([institution](const QString& name) -> std::optional<QVariant> {
          if (name.compare("yymc", Qt::CaseInsensitive) == 0) return QVariant(institution);
          return std::nullopt;
        });
        report.ShowReport(this);
      },
      this);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys and the wheel.

QString TForm_Basy::NextInEnterOrder(const QString& name) { return EnterOrder().value(name); }

void TForm_Basy::ComputeStayDays() {
  RunHandler(
      [this] {
        const QDateTime admitted = StrToDateTime(MaskField(1)->text());
        const QDateTime discharged = StrToDateTime(MaskField(2)->text());
        // Counts full periods of 24 hours, not calendar days: from the 1st at 10:00 to the 4th at
        // 09:00 is 255600 seconds, which gives 2. The sign is dropped, so the order of the two
        // times does not matter. If either text is no date, the conversion throws and both the
        // days and the focus stay as they were.
        const qint64 days = std::llabs(admitted.secsTo(discharged)) / 86400;
        EditField(40)->setText(QString::number(days));
        EditField(38)->setFocus();
      },
      this);
}

void TForm_Basy::FieldEnter(const QString& name) {
  // Handled before the Enter order is consulted, since ComputeStayDays moves the focus to Edit38
  // itself. The order names the same successor, so a change has to be made in both places.
  if (name == "MaskEdit2") {
    ComputeStayDays();
    return;
  }
  // List and mask names give -1 here and go on to the plain Enter order at the end.
  const int number = NumberOf(name, "Edit");
  const bool diagnosis = number > 0 && IsDiagnosisNameField(number);
  const bool operation = number > 0 && IsOperationNameField(number);
  if (diagnosis || operation) {
    const QString text = EditField(number)->text();
    if (AsksPicker(text)) {
      CodePicker* picker =
          diagnosis ? static_cast<CodePicker*>(DiseaseCodeForm()) : static_cast<CodePicker*>(SurgeryCodeForm());
      // Key and target are set before the picker opens, as they carry the typed text and the
      // number of the field that receives the pick.
      if (diagnosis) {
        DiseaseKey = text;
        DiseaseTarget = number;
      } else {
        SurgeryKey = text;
        SurgeryTarget = number;
      }
      if (picker) {
        picker->FormShow();
        ShowModal(*picker);
      }
      return;
    }
    // A name field that is empty or holds 10 bytes or more moves to the edit with the next number,
    // normally without using the Enter order.
    if (QLineEdit* next = EditField(number + 1)) next->setFocus();
    return;
  }
  const QString next = NextInEnterOrder(name);
  // At the end of a chain the name is empty, no field is found and the focus stays.
  if (QWidget* field = fields_.value(next)) field->setFocus();
}

bool TForm_Basy::FormMouseWheel(int delta) {
  QScrollBar* bar = ScrollBox1->verticalScrollBar();
  // One usual wheel notch of 120 moves the sheet by 12; a positive delta scrolls towards the top,
  // and the scroll bar keeps the value within its range.
  bar->setValue(bar->value() - delta / 10);
  QWidget* focused = focusWidget();
  const int list = focused ? NumberOf(focused->objectName(), "ComboBox") : -1;
  return list >= 1 && list <= 50;
}

bool TForm_Basy::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FieldEnter(watched->objectName());
      // Reporting Enter as handled keeps it from the field and from QDialog, which would otherwise
      // use it to press a default button.
      return true;
    }
  }
  if (event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // When a choice list has the focus the result is true and the event ends here, so scrolling
    // the sheet does not change the chosen entry.
    return FormMouseWheel(wheel->angleDelta().y());
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
