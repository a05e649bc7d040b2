/*
 * Builds and drives the dialog shared by registering, editing and deleting an admission; the kind
 * passed to the constructor decides widgets, captions and row order. BuildLayout creates the
 * fields and enters them in fields_, the map from column name to widget through which ShowRecord
 * and RecordFromFields carry an AdmissionRecord to and from the screen. The fields, Panel2 and
 * CmB24 send their events through eventFilter, which handles Enter, the number field's keys,
 * leaving a field and the mouse highlight. Each non-spontaneous show resets closing_, centres the
 * dialog and calls FormShow.
 */
#include "main/patients/PatientForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/InputMethods.h"
#include "main/patients/PatientLists.h"
#include "main/patients/PatientNumber.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"

namespace velmora::patients {
namespace {

// Dynamic property in which MakeFlat keeps a field's colour, so that FieldColour can read it back
// without parsing the style sheet.
const char* const kColourProperty = "velmoraFieldColour";

const QStringList kApproaches = {"门诊", "急诊", "其他医疗机构转入", "其他"};

}  // namespace

// The callback runs before the base class opens the popup, so items it loads are already in the
// list the operator sees. A list without a callback opens as usual.
void DropDownComboBox::showPopup() {
  if (onDropDown) onDropDown();
  QComboBox::showPopup();
}

QString IllegalPatIdCharacterMessage() { return "非法字符！\n\n住院号只能是字母或数字！"; }

QString IncompletePatientMessage() {
  return "病人信息不全,请重新录入！\n请检查<住院号,姓名,住院科室，主治医师>是否已经录入";
}

// kind_ has to be set before BuildLayout, which branches on it. BuildLayout in turn has to come
// before the rest of the body, because it creates CmB24 and fills flatFields_.
PatientForm::PatientForm(Kind kind, TForm_Zck& window, QWidget* parent) : QDialog(parent), kind_(kind), window_(window) {
  BuildLayout();
  // FormCreate: a fixed single-line border with only the system menu, normal state, centred on the main window.
  MakeFixedDialog(*this);
  setWindowState(Qt::WindowNoState);
  // Read after BuildLayout, which has set the form's Window role to WindowColour(). The fields
  // therefore start in the same colour that Panel2MouseMove later gives back to highlighted ones.
  const QColor panel = palette().color(QPalette::Window);
  for (QWidget* field : flatFields_) MakeFlat(field, panel);
  CmB24->addItems(InstalledInputMethods());
  CmB24->setEditable(false);
}

PatientForm::~PatientForm() = default;

platform::Connection& PatientForm::Connection() const { return window_.Connection(); }

QColor PatientForm::SkyBlue() { return QColor(0xA6, 0xCA, 0xF0); }
QColor PatientForm::WindowColour() { return QApplication::palette().color(QPalette::Base); }

QColor PatientForm::FieldColour(const QWidget* field) { return field->property(kColourProperty).value<QColor>(); }

// The style rule selects by object name, so the name must be set before this call. It also keeps
// the rule off child widgets such as the line edit inside a list. For Edit1 in sky blue it reads
// "#Edit1 { ... background-color: #a6caf0; }".
void PatientForm::MakeFlat(QWidget* field, const QColor& colour) {
  field->setProperty(kColourProperty, colour);
  field->setStyleSheet(QString("#%1 { border: none; border-bottom: 1px solid #9a9a9a; background-color: %2; }")
                           .arg(field->objectName(), colour.name()));
}

// Panel2 must exist already, as it becomes the parent. Mouse tracking makes move events arrive
// with no button pressed, which the highlight in FieldMouseMove depends on.
QLineEdit* PatientForm::NewEdit(const char* name) {
  auto* edit = new QLineEdit(Panel2);
  edit->setObjectName(name);
  edit->setMouseTracking(true);
  edit->installEventFilter(this);
  flatFields_ << edit;
  return edit;
}

// The operator may type a value that is not among the items, and NoInsert keeps such text from
// being added to them. Adding items to an empty combo box selects the first one, so the edit text
// is emptied afterwards; otherwise CmB1 would start as "男".
DropDownComboBox* PatientForm::NewList(const char* name, QStringList items) {
  auto* list = new DropDownComboBox(Panel2);
  list->setObjectName(name);
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->addItems(items);
  list->setEditText(QString());
  list->installEventFilter(this);
  flatFields_ << list;
  return list;
}

// A cell with an empty caption gets no label and so stands directly behind the field before it, as
// the age unit CmB2 does behind the age Edit3.
void PatientForm::AddRow(QVBoxLayout* rows, const QList<std::pair<QString, QWidget*>>& cells) {
  auto* row = new QHBoxLayout;
  for (const auto& [caption, field] : cells) {
    if (!caption.isEmpty()) row->addWidget(new QLabel(caption, Panel2));
    row->addWidget(field, 1);
  }
  rows->addLayout(row);
}

void PatientForm::BuildLayout() {
  setObjectName(kind_ == Kind::Registration ? "Form_BRXXDJ"
                : kind_ == Kind::Editing    ? "Form_BRXXDJ_XG"
                                            : "Form_Scbrxx");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  AdvToolBarButton1 = new QToolButton(AdvToolBar1);
  AdvToolBarButton1->setObjectName("AdvToolBarButton1");
  AdvToolBarButton1->setText(kind_ == Kind::Deleting ? "  删除  " : "  保存  ");
  AdvToolBarButton3 = new QToolButton(AdvToolBar1);
  AdvToolBarButton3->setObjectName("AdvToolBarButton3");
  AdvToolBarButton3->setText("  退出  ");
  for (QToolButton* button : {AdvToolBarButton1, AdvToolBarButton3}) {
    // A button that takes no focus leaves it in the current field when clicked. Clicking 保存, 删除 or
    // 退出 thus causes no FocusOut, and Edit1Exit does not run because of the click.
    button->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(button);
  }
  layout->addWidget(AdvToolBar1);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setMouseTracking(true);
  Panel2->installEventFilter(this);
  layout->addWidget(Panel2, 1);

  // Pointers to the members, so that the loop can assign them. The order must follow the member
  // numbers, since index i gets the object name "Edit" plus i + 1: index 0 becomes Edit1, index 24
  // Edit25.
  QLineEdit** edits[] = {&Edit1,  &Edit2,  &Edit3,  &Edit4,  &Edit5,  &Edit6,  &Edit7,  &Edit8,  &Edit9,
                         &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15, &Edit16, &Edit17, &Edit18,
                         &Edit19, &Edit20, &Edit21, &Edit22, &Edit23, &Edit24, &Edit25};
  for (int i = 0; i < 25; ++i) *edits[i] = NewEdit(QString("Edit%1").arg(i + 1).toLatin1().constData());
  // Edit9 stands in no row and has no column in fields_, so ShowRecord and RecordFromFields pass
  // it by.
  Edit9->hide();
  // The number field takes what an input method commits as the same keys typed.
  TypeInputMethodAsKeys(Edit1);
  // Read-only stops typing only; SetTextOf and ClearFields still change these two fields.
  Edit20->setReadOnly(true);
  Edit25->setReadOnly(true);

  CmB1 = NewList("CmB1", {"男", "女"});
  // Hours can be picked as the age unit only when registering; the other kinds offer years, months
  // and days.
  CmB2 = NewList("CmB2", kind_ == Kind::Registration ? QStringList{"岁", "月", "天", "小时"}
                                                     : QStringList{"岁", "月", "天"});
  CmB3 = NewList("CmB3");
  CmB4 = NewList("CmB4");
  CmB5 = NewList("CmB5");
  CmB6 = NewList("CmB6");
  CmB7 = NewList("CmB7");
  CmB8 = NewList("CmB8");
  Cmb9 = NewList("Cmb9");
  CmB10 = NewList("CmB10");
  CmB11 = NewList("CmB11");
  CmB12 = NewList("CmB12");
  CmB13 = NewList("CmB13");
  CmB14 = NewList("CmB14", kApproaches);
  CmB15 = NewList("CmB15");
  CmB16 = NewList("CmB16");
  CmB17 = NewList("CmB17");
  CmB18 = NewList("CmB18");
  CmB19 = NewList("CmB19");

  DateTimePicker1 = new QDateTimeEdit(Panel2);
  DateTimePicker1->setObjectName("DateTimePicker1");
  DateTimePicker1->hide();
  QWidget* birth = nullptr;
  QWidget* admitted = nullptr;
  // Registration works with date pickers, the other kinds with masked line edits. Later code tells
  // them apart by testing the pointers for null rather than by kind_, so just one set may be
  // created. birth and admitted hold whichever widget was made, for the column map and the rows.
  if (kind_ == Kind::Registration) {
    DateTimePicker2 = new QDateEdit(Panel2);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setDisplayFormat("yyyy-MM-dd");
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker3 = new QDateTimeEdit(Panel2);
    DateTimePicker3->setObjectName("DateTimePicker3");
    DateTimePicker3->setDisplayFormat("yyyy-MM-dd hh:mm");
    DateTimePicker3->setCalendarPopup(true);
    birth = DateTimePicker2;
    admitted = DateTimePicker3;
  } else {
    MaskEdit2 = NewEdit("MaskEdit2");
    MaskEdit2->setInputMask("0000-00-00;_");
    MaskEdit1 = NewEdit("MaskEdit1");
    MaskEdit1->setInputMask("0000-00-00 99:99;_");
    MaskEdit1->setReadOnly(true);
    birth = MaskEdit2;
    admitted = MaskEdit1;
  }
  // A birth date committed in full-width digits is the date typed.
  if (MaskEdit2) TypeInputMethodAsKeys(MaskEdit2);
  // The masked edits came from NewEdit, which has already installed the filter and listed them in
  // flatFields_. The pickers were made directly and need both steps here.
  if (kind_ == Kind::Registration) {
    birth->installEventFilter(this);
    admitted->installEventFilter(this);
    flatFields_ << birth << admitted;
  }

  // Each column of the record with the widget that shows it. A field left out is neither filled by
  // ShowRecord nor read by RecordFromFields; that holds for CmB15, although it stands in the row
  // of the admission time.
  const QList<std::pair<const char*, QWidget*>> columns = {
      {"PatId", Edit1},           {"PatName", Edit2},         {"Sex", CmB1},
      {"IDNumber", Edit4},        {"Folk", CmB3},             {"Occupation", CmB4},
      {"Marriage", CmB5},         {"Birthdate", birth},       {"Age", Edit3},
      {"AgeUnit", CmB2},          {"Birthplace", CmB6},       {"BirthplaceCity", CmB7},
      {"BirthplaceCounties", CmB8}, {"Native", Cmb9},         {"NativeCity", CmB10},
      {"CurrentAddress", CmB11},  {"CurrentCity", CmB12},     {"CurrentCounties", CmB13},
      {"CurrAddressTel", Edit7},  {"CurrAddressZipCode", Edit8}, {"AnmeldungAddress", CmB16},
      {"AnmelAddCity", CmB17},    {"AnmelAddCounties", CmB18}, {"AnmelAddZipCode", Edit10},
      {"DetailedAddress", Edit11}, {"InHisApproach", CmB14},  {"WorkAddress", Edit6},
      {"WorkAddressTel", Edit12}, {"WorkAddressZipCode", Edit13}, {"Linkman", Edit14},
      {"LinkmanRelation", CmB19}, {"LinkmanTel", Edit15},     {"LinkmanAddress", Edit16},
      {"MedOffice", Edit20},      {"BedRoom", Edit18},        {"BedNumber", Edit19},
      {"InDate", admitted},       {"MainDoctor", Edit25},     {"MainNarrative", Edit17},
      {"OutpatientDiagnosis", Edit5}, {"Diagnosis1", Edit21}, {"Diagnosis2", Edit23},
      {"Diagnosis3", Edit22},     {"Diagnosis4", Edit24}};
  for (const auto& [column, field] : columns) fields_.insert(QString::fromLatin1(column), field);

  auto* rows = new QVBoxLayout(Panel2);
  if (kind_ == Kind::Registration) {
    AddRow(rows, {{"住院号:", Edit1}, {"姓名:", Edit2}, {"性别:", CmB1}, {"身份证号:", Edit4}});
    AddRow(rows, {{"民族:", CmB3}, {"职业:", CmB4}, {"婚姻:", CmB5}, {"出生日期:", birth}, {"年龄:", Edit3},
                  {"", CmB2}});
  } else {
    AddRow(rows, {{"住院号:", Edit1}, {"姓名:", Edit2}, {"性别:", CmB1}, {"出生日期:", birth}, {"年龄:", Edit3},
                  {"", CmB2}});
    AddRow(rows, {{"民族:", CmB3}, {"职业:", CmB4}, {"婚姻:", CmB5}, {"身份证号:", Edit4}});
  }
  AddRow(rows, {{"出生地:", CmB6}, {"市:", CmB7}, {"县区:", CmB8}, {"籍贯:", Cmb9}, {"市:", CmB10}});
  AddRow(rows, {{"现住址:", CmB11}, {"市:", CmB12}, {"县区:", CmB13}, {"电话:", Edit7}, {"邮编:", Edit8}});
  const QList<std::pair<QString, QWidget*>> registered = {
      {"户口地址:", CmB16}, {"市:", CmB17}, {"县区:", CmB18}, {"邮编:", Edit10}};
  const QList<std::pair<QString, QWidget*>> detailed = {{"详细住址:", Edit11}, {"入院途径:", CmB14}};
  // Registration shows the registered address above the detailed one; the other kinds show them
  // the other way round.
  AddRow(rows, kind_ == Kind::Registration ? registered : detailed);
  AddRow(rows, kind_ == Kind::Registration ? detailed : registered);
  AddRow(rows, {{"工作单位:", Edit6}, {"单位电话:", Edit12}, {"邮编:", Edit13}});
  AddRow(rows, {{"联系人:", Edit14}, {"关系:", CmB19}, {"电话:", Edit15}, {"地址:", Edit16}});
  AddRow(rows, {{"住院科室:", Edit20}, {"病房:", Edit18}, {"床号:", Edit19}, {"入院时间:", admitted}, {"", CmB15}});
  AddRow(rows, {{"主治医师:", Edit25}, {"主诉:", Edit17}, {"门急诊诊断:", Edit5}});
  AddRow(rows, {{"诊断1:", Edit21}, {"诊断2:", Edit23}});
  AddRow(rows, {{"诊断3:", Edit22}, {"诊断4:", Edit24}});

  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  auto* bottom = new QHBoxLayout(Panel3);
  if (kind_ == Kind::Registration) {
    HintLabel = new QLabel("提示：输入身份证号后按回车键，可以自动计算出生日期及年龄。", Panel3);
    HintLabel->setObjectName("HintLabel");
    bottom->addWidget(HintLabel);
  }
  bottom->addStretch(1);
  bottom->addWidget(new QLabel("默认输入法：", Panel3));
  CmB24 = new QComboBox(Panel3);
  CmB24->setObjectName("CmB24");
  CmB24->installEventFilter(this);
  bottom->addWidget(CmB24);
  layout->addWidget(Panel3);
  // The form and the panel below the fields take the window colour.
  for (QWidget* part : {static_cast<QWidget*>(this), Panel3}) {
    QPalette colours = part->palette();
    colours.setColor(QPalette::Window, WindowColour());
    part->setPalette(colours);
    part->setAutoFillBackground(true);
  }

  // The area cascade and the address copying.
  for (DropDownComboBox* list : {CmB7, CmB8, CmB10, CmB12, CmB13, CmB17, CmB18})
    list->onDropDown = [this, list] { AreaDropDown(list); };
  // activated and textEdited are emitted for the operator's actions only, not when code sets a
  // text. CmB8Change can therefore write into CmB12 and CmB13 without setting off
  // AddressPartChange for each of them.
  auto byOperator = [this](DropDownComboBox* list, void (PatientForm::*handler)()) {
    connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    connect(list->lineEdit(), &QLineEdit::textEdited, this, [this, handler] { (this->*handler)(); });
  };
  byOperator(CmB8, &PatientForm::CmB8Change);
  for (DropDownComboBox* list : {CmB7, CmB12, CmB13}) byOperator(list, &PatientForm::AddressPartChange);
  connect(AdvToolBarButton3, &QToolButton::clicked, this, [this] { CloseForm(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Field texts.

QString PatientForm::TextOf(const QWidget* field) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
    if (edit->inputMask().isEmpty()) return edit->text();
    return QString(edit->displayText()).replace('_', ' ');
  }
  if (const auto* list = qobject_cast<const QComboBox*>(field)) return list->currentText();
  if (const auto* date = qobject_cast<const QDateTimeEdit*>(field)) return date->text();
  return QString();
}

// Date pickers are neither line edits nor combo boxes and are left unchanged here, which is why
// ShowRecord sets them itself.
void PatientForm::SetTextOf(QWidget* field, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setText(text);
  else if (auto* list = qobject_cast<QComboBox*>(field)) list->setEditText(text);
}

// The two date columns have rules of their own; any other column gives its field's trimmed text,
// or an empty string if no field shows it.
QString PatientForm::FieldValue(const QString& column) const {
  if (column == "Birthdate") {
    if (DateTimePicker2) return DateTimePicker2->date().toString("yyyy-MM-dd");
    return TextOf(MaskEdit2);  // as the mask holds it, not trimmed
  }
  if (column == "InDate") {
    // The fields show no seconds, so ":00" is added: 2024-03-05 08:30 becomes "2024-03-05
    // 08:30:00". A masked text that is no valid date and time is returned trimmed, without
    // seconds, instead of being replaced by an empty value.
    if (DateTimePicker3) return DateTimePicker3->dateTime().toString("yyyy-MM-dd hh:mm") + ":00";
    const QDateTime shown = QDateTime::fromString(MaskEdit1->text(), "yyyy-MM-dd hh:mm");
    return shown.isValid() ? shown.toString("yyyy-MM-dd hh:mm") + ":00" : TextOf(MaskEdit1).trimmed();
  }
  const QWidget* field = FieldOf(column);
  return field ? TextOf(field).trimmed() : QString();
}

// Columns that have no field on the form are left out of the record instead of being set to an
// empty text.
AdmissionRecord PatientForm::RecordFromFields() const {
  AdmissionRecord record;
  for (const QString& column : AdmissionColumns())
    if (FieldOf(column)) record.Set(column, FieldValue(column));
  return record;
}

QString PatientForm::OperatorName() const { return window_.OperatorName().trimmed(); }
QString PatientForm::OperatorOffice() const { return window_.OperatorOffice().trimmed(); }

// findChildren also returns the line edits inside combo boxes and date pickers. These are skipped:
// the lists are emptied by the second loop, and the pickers keep their dates. CmB24 is a plain
// QComboBox, not a DropDownComboBox, so the chosen input method stays.
void PatientForm::ClearFields() {
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    if (qobject_cast<QComboBox*>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
      continue;
    edit->clear();
  }
  for (DropDownComboBox* list : findChildren<DropDownComboBox*>()) {
    list->setCurrentIndex(-1);
    list->setEditText(QString());
  }
}

// The date texts are cut to the length the fields show: left(10) turns "1980-05-17 00:00:00" into
// "1980-05-17", and left(16) drops the seconds of the admission time. If the value is empty or no
// valid date, a picker keeps the date it had, so one from an earlier record can remain.
void PatientForm::ShowRecord(const AdmissionRecord& record) {
  for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
    const QString value = record.Value(it.key());
    if (it.value() == DateTimePicker2) {
      const QDate date = QDate::fromString(value.left(10), "yyyy-MM-dd");
      if (date.isValid()) DateTimePicker2->setDate(date);
    } else if (it.value() == DateTimePicker3) {
      const QDateTime time = QDateTime::fromString(value.left(16), "yyyy-MM-dd hh:mm");
      if (time.isValid()) DateTimePicker3->setDateTime(time);
    } else if (it.value() == MaskEdit1) {
      MaskEdit1->setText(value.left(16));
    } else {
      SetTextOf(it.value(), value);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Lists, cascade and addresses.

void PatientForm::FillLists() {
  PatientLists lists(Connection());
  // Refilling a list also empties its text. FillLists therefore has to run before ShowRecord, or
  // the values shown in these lists are lost.
  auto fill = [](QComboBox* list, const QStringList& values) {
    list->clear();
    list->addItems(values);
    list->setEditText(QString());
  };
  fill(CmB3, lists.Folks());
  fill(CmB5, lists.Marriages());
  fill(CmB19, lists.Relations());
  fill(CmB4, lists.Occupations());
  fill(CmB15, lists.Wards());
  // Read once and used for the birthplace, native place, current address and registered address
  // alike.
  const QStringList provinces = lists.Provinces();
  for (QComboBox* list : {static_cast<QComboBox*>(CmB6), static_cast<QComboBox*>(Cmb9),
                          static_cast<QComboBox*>(CmB11), static_cast<QComboBox*>(CmB16)})
    fill(list, provinces);
}

// Loads a city or county list when it is opened, from the text of the list one level above it.
// Opening CmB8 reads the counties of the city in CmB7, and opening CmB7 the cities of the province
// in CmB6. If the upper list is empty, a message asks for it and the items stay as they were.
void PatientForm::AreaDropDown(DropDownComboBox* list) {
  struct Cascade {
    DropDownComboBox* list;
    DropDownComboBox* parent;
    const char* message;
    bool counties;
  };
  // Each row holds the list opened, the list above it, the message for an empty upper list, and
  // whether counties (true) or cities (false) are read.
  const Cascade cascades[] = {{CmB7, CmB6, "请选择出生地！", false},   {CmB8, CmB7, "请选择出生城市！", true},
                              {CmB10, Cmb9, "请选择籍贯！", false},    {CmB12, CmB11, "请选择现住址！", false},
                              {CmB13, CmB12, "请选择现住址城市！", true}, {CmB17, CmB16, "请选择户口地址！", false},
                              {CmB18, CmB17, "请选择户口城市！", true}};
  for (const Cascade& cascade : cascades) {
    if (cascade.list != list) continue;
    const QString parent = cascade.parent->currentText();
    if (parent.isEmpty()) {
      platform::ShowMessage(QString::fromUtf8(cascade.message), kAreaMessageTitle,
                            platform::MB_OK | platform::MB_ICONINFORMATION, this);
      return;
    }
    RunHandler(
        [&] {
          PatientLists lists(Connection());
          // The query runs before the list is cleared, so if it throws, the old items are still
          // there.
          const QStringList values = cascade.counties ? lists.CountiesOf(parent) : lists.CitiesOf(parent);
          list->clear();
          list->addItems(values);
        },
        this);
    return;
  }
}

// Runs when the operator picks or types the birthplace county and copies the birthplace over the
// other addresses, replacing what they held. The province goes to Cmb9, CmB11 and CmB16, the city
// to CmB10, CmB12 and CmB17, the county to CmB13 and CmB18; the native place has no county list.
// The detailed address is composed last because it reads the lists just written.
void PatientForm::CmB8Change() {
  const QString province = CmB6->currentText(), city = CmB7->currentText(), county = CmB8->currentText();
  for (QComboBox* list : {static_cast<QComboBox*>(Cmb9), static_cast<QComboBox*>(CmB11),
                          static_cast<QComboBox*>(CmB16)})
    list->setEditText(province);
  for (QComboBox* list : {static_cast<QComboBox*>(CmB10), static_cast<QComboBox*>(CmB12),
                          static_cast<QComboBox*>(CmB17)})
    list->setEditText(city);
  for (QComboBox* list : {static_cast<QComboBox*>(CmB13), static_cast<QComboBox*>(CmB18)}) list->setEditText(county);
  if (composing_) ComposeDetailedAddress(countyAfterBirthplaceCopy_);
}

void PatientForm::AddressPartChange() {
  if (composing_) ComposeDetailedAddress(true);
}

// Joins the current address into Edit11, overwriting its text. With 甲, 乙 and 丙 in CmB11, CmB12 and
// CmB13 the result is 甲省乙市丙县, or 甲省乙市丙 without withCounty, which drops only the suffix and not the
// county's name.
void PatientForm::ComposeDetailedAddress(bool withCounty) {
  Edit11->setText(CmB11->currentText().trimmed() + "省" + CmB12->currentText().trimmed() + "市" +
                  CmB13->currentText().trimmed() + (withCounty ? "县" : ""));
}

// ---------------------------------------------------------------------------------------------------------------
// Input method, highlight, keys and focus.

void PatientForm::CmB24Exit() {
  if (kind_ != Kind::Registration) return;  // the edit and delete forms switch no input method
  const QString name = CmB24->currentText();
  // Fields not listed, Edit1 among them, keep the input method they have.
  for (QWidget* field : QList<QWidget*>{Edit2, Edit6, Edit11, Edit12, Edit13, Edit14, Edit16, Edit17, Edit21,
                                         Edit22, Edit23, Edit24, CmB3, CmB4, CmB5, CmB6, CmB7, CmB8, CmB11, CmB12,
                                         CmB13, CmB16, CmB17, CmB18})
    AssignInputMethod(field, name);
}

// The filter calls this for every watched widget except Panel2, so the test against highlighted_
// decides which of them change colour. The colour stays until the mouse moves over Panel2 itself.
void PatientForm::FieldMouseMove(QWidget* field) {
  if (highlighted_.contains(field)) MakeFlat(field, SkyBlue());
}

void PatientForm::Panel2MouseMove() {
  for (QWidget* field : highlighted_) MakeFlat(field, WindowColour());
}

// Stores each field with its successor: Edit1, Edit2, CmB1 gives Edit1 to Edit2 and Edit2 to CmB1.
// The last field gets no successor, so Enter leaves the focus there unless another chain continues
// from it.
void PatientForm::AddEnterChain(const QList<QWidget*>& chain) {
  for (int i = 0; i + 1 < chain.size(); ++i) nextField_.insert(chain[i], chain[i + 1]);
}

void PatientForm::MoveFocusOn(QWidget* field) {
  if (QWidget* next = nextField_.value(field)) next->setFocus(Qt::TabFocusReason);
}

// True means Enter has been dealt with and the filter must not follow the chain. For Edit1 this is
// so, which leaves any move of the focus to Edit1Enter.
bool PatientForm::EnterPressed(QWidget* field) {
  if (field == Edit1) {
    Edit1Enter();
    return true;
  }
  return false;
}

// Keys without text, such as the arrows, pass, and so do control characters: Ctrl+C arrives as
// 0x03. The first illegal character brings a beep and the message, and the whole key event is
// refused even if it carries other, legal characters.
bool PatientForm::AcceptPatIdKey(QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty() || event->key() == Qt::Key_Backspace) return true;
  for (const QChar c : text) {
    if (c.unicode() < 0x20) continue;  // control keys (Backspace, Enter, editing shortcuts)
    if (!IsPatIdCharacter(c)) {
      QApplication::beep();
      platform::ShowMessage(IllegalPatIdCharacterMessage(), platform::kHintTitle,
                            platform::MB_OK | platform::MB_ICONINFORMATION, this);
      return false;
    }
  }
  return true;
}

// Goes through the main window's own button, so whatever is connected to its click does the work.
// A disabled button ignores click().
void PatientForm::RebuildPatientTree() { window_.Button1->click(); }

void PatientForm::CloseForm() {
  // Set before close(), because hiding the dialog can take the focus from a field, and the filter
  // must not run Edit1Exit or CmB24Exit for that.
  closing_ = true;
  close();
}

void PatientForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored. It must not run FormShow again over what the operator has entered.
  if (event->spontaneous()) return;
  closing_ = false;
  // The difference of the two centres is the new top left corner. For a main window of 1000 x 800
  // at 0,0 and a dialog of 600 x 400 that is 499,399 minus 299,199, so the dialog moves to
  // 200,200.
  if (QWidget* main = parentWidget()) move(main->geometry().center() - rect().center());
  FormShow();
}

bool PatientForm::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Enter is consumed whether or not the focus moves, so it never reaches the dialog, where it
      // could press a default button.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!EnterPressed(field)) MoveFocusOn(field);
        return true;
      }
      // Returning true swallows a refused key before the line edit sees it, so the illegal
      // character does not appear in the number.
      if (field == Edit1 && !AcceptPatIdKey(key)) return true;
      break;
    }
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Only a move to another field of this form leaves a field (a message box or a list's drop-down does not).
      const QWidget* now = QApplication::focusWidget();
      // Qt has already switched the focus widget when FocusOut arrives, so now is the widget being
      // entered. It is null when nothing takes the focus, and it belongs to another window when a
      // different dialog does.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || closing_ || !now ||
          now->window() != this)
        break;
      if (field == Edit1) Edit1Exit();
      else if (field == CmB24) CmB24Exit();
      break;
    }
    case QEvent::MouseMove:
      if (field == Panel2) Panel2MouseMove();
      else FieldMouseMove(field);
      break;
    default:
      break;
  }
  // Events not consumed above go on to their widget, so leaving a field or moving the mouse keeps
  // its normal effect besides the handling here.
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora::patients
