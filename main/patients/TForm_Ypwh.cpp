/*
 * Enters new drugs into the catalogue. Showing the form or pressing the add button fetches a fresh
 * number and enables saving; saving or cancelling clears the texts and leaves adding as the next
 * step. The seven list boxes are filled from the code tables on each show. One event filter serves
 * the panel and the fields: it moves the focus on Enter, screens the keys of the number fields and
 * paints the highlight. order_ holds the fields in Enter order and is also used to reset their
 * colours.
 */
#include "main/patients/TForm_Ypwh.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/DrugCatalogue.h"
#include "main/patients/PatientNumber.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "platform/db/DbError.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

TForm_Ypwh* Form_Ypwh = nullptr;

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// The style rule selects the widget by its object name, so the name must be set before this is
// called. For Edit2 and kSkyBlue the rule starts with "#Edit2" and the background is #a6caf0.
void Paint(QWidget* field, const QColor& colour) {
  field->setStyleSheet(QString("#%1 { border: none; border-bottom: 1px solid #9a9a9a; background-color: %2; }")
                           .arg(field->objectName(), colour.name()));
  field->setProperty("velmoraFieldColour", colour);
}

}  // namespace

TForm_Ypwh::TForm_Ypwh(platform::Connection& connection, QWidget* parent) : QDialog(parent), connection_(connection) {
  Form_Ypwh = this;
  setObjectName("Form_Ypwh");
  setWindowTitle("药品维护");
  BuildComponents();
  MakeFixedDialog(*this);
  setWindowState(Qt::WindowNoState);
}

TForm_Ypwh::~TForm_Ypwh() {
  if (Form_Ypwh == this) Form_Ypwh = nullptr;
}

void TForm_Ypwh::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = new QToolBar(this);
  // Creates one tool button, stores it in the given member and connects it. The handler pointer is
  // captured by value because the parameter is gone when the click comes.
  auto button = [this](QToolButton*& target, const char* name, const char* caption, void (TForm_Ypwh::*handler)()) {
    target = new QToolButton(AdvToolBar1);
    target->setObjectName(name);
    target->setText(QString::fromUtf8(caption));
    target->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(target);
    connect(target, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  button(AdvToolBarButton3, "AdvToolBarButton3", "增加", &TForm_Ypwh::AdvToolBarButton3Click);
  button(AdvToolBarButton1, "AdvToolBarButton1", "保存", &TForm_Ypwh::AdvToolBarButton1Click);
  button(AdvToolBarButton4, "AdvToolBarButton4", "取消", &TForm_Ypwh::AdvToolBarButton4Click);
  button(AdvToolBarButton2, "AdvToolBarButton2", "退出", &TForm_Ypwh::AdvToolBarButton2Click);
  layout->addWidget(AdvToolBar1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  // With tracking on, mouse moves arrive without a pressed button; the highlight in eventFilter
  // depends on that.
  Panel1->setMouseTracking(true);
  Panel1->installEventFilter(this);
  auto* grid = new QGridLayout(Panel1);
  int cell = 0;
  // Lays out three caption and field pairs per grid row. ComboBox1 is cell 7, so it goes to row 2
  // with its caption in column 2 and the field in column 3.
  auto place = [&](const char* caption, QWidget* field) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), Panel1), cell / 3, (cell % 3) * 2);
    grid->addWidget(field, cell / 3, (cell % 3) * 2 + 1);
    ++cell;
    field->installEventFilter(this);
    Paint(field, palette().color(QPalette::Base));
  };
  auto edit = [&](QLineEdit*& target, const char* name, const char* caption) {
    target = new QLineEdit(Panel1);
    target->setObjectName(name);
    target->setMouseTracking(true);
    place(caption, target);
    order_ << target;
  };
  auto list = [&](QComboBox*& target, const char* name, const char* caption) {
    target = new QComboBox(Panel1);
    target->setObjectName(name);
    target->setEditable(true);
    // Text typed into a list box is not added to its entries when Enter is pressed.
    target->setInsertPolicy(QComboBox::NoInsert);
    place(caption, target);
    order_ << target;
  };
  edit(Edit1, "Edit1", "药品编号:");
  Edit1->setReadOnly(true);
  // The number is read-only, so Enter must not stop there. Being outside order_, Edit1 needs its
  // own repaint in eventFilter.
  order_.removeAll(Edit1);
  edit(Edit2, "Edit2", "药品名称:");
  edit(Edit3, "Edit3", "别名:");
  edit(Edit4, "Edit4", "拼音码:");
  edit(Edit5, "Edit5", "自定义码:");
  edit(Edit6, "Edit6", "五笔码:");
  edit(Edit7, "Edit7", "规格:");
  list(ComboBox1, "ComboBox1", "进货包装:");
  list(ComboBox2, "ComboBox2", "零售单位:");
  list(ComboBox3, "ComboBox3", "剂量单位:");
  edit(Edit8, "Edit8", "拆分比例:");
  edit(Edit9, "Edit9", "加成率:");
  edit(Edit10, "Edit10", "购入价:");
  edit(Edit11, "Edit11", "零售价:");
  edit(Edit12, "Edit12", "零售单价:");
  // An input method's digits go through the fields' key rules as typed keys.
  for (QLineEdit* number : {Edit8, Edit9, Edit10, Edit11, Edit12}) TypeInputMethodAsKeys(number);
  list(ComboBox4, "ComboBox4", "药品大类:");
  list(ComboBox5, "ComboBox5", "剂型:");
  list(ComboBox6, "ComboBox6", "医保分类:");
  list(ComboBox7, "ComboBox7", "农合分类:");
  layout->addWidget(Panel1, 1);
}

void TForm_Ypwh::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring the window must not run FormShow, which would wipe a half-entered drug.
  if (event->spontaneous()) return;
  // Centres the form on its owner. With an owner of 1000 by 800 at 0,0 and a form of 400 by 300,
  // the centres are 499,399 and 199,149, so the form moves to 300,250.
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  FormShow();
}

// Callers clear Edit1 first. If the number cannot be fetched it stays empty, and the
// required-field check then refuses to save.
void TForm_Ypwh::ShowNextNumber() {
  RunHandler([this] { Edit1->setText(DrugCatalogue(connection_).NextDrugNumber()); }, this);
}

// Adding and saving exclude each other: exactly one of the two buttons is enabled after each call.
void TForm_Ypwh::SetSaving(bool ready) {
  AdvToolBarButton3->setEnabled(!ready);
  AdvToolBarButton1->setEnabled(ready);
}

// Empties the twelve line edits, including the number, but not the list boxes. A caller that needs
// a number must fetch it afterwards.
void TForm_Ypwh::ClearTexts() {
  for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
    field->clear();
}

void TForm_Ypwh::FormShow() {
  ClearTexts();
  for (QComboBox* field : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7})
    field->setEditText(QString());
  ShowNextNumber();
  // One handler covers all the lists, so an error stops the filling at that list and the later
  // ones keep their former entries.
  RunHandler(
      [this] {
        DrugCatalogue codes(connection_);
        const std::pair<QComboBox*, std::pair<const char*, const char*>> lists[] = {
            {ComboBox1, {"KV_Bz", "进货包装"}},   {ComboBox2, {"KV_Dw", "零售单位"}},
            {ComboBox3, {"KV_jldw", "剂量单位"}}, {ComboBox4, {"KV_Ypdl", "药品大类"}},
            {ComboBox5, {"KV_Jx", "剂型"}},       {ComboBox6, {"KV_Ybfl", "医保分类"}},
            {ComboBox7, {"KV_NHfl", "农合分类"}}};
        for (const auto& [field, source] : lists) {
          field->clear();
          field->addItems(codes.CodeTexts(source.first, QString::fromUtf8(source.second)));
          // Adding entries to an empty combo box selects the first one. The text is blanked so
          // that the user has to choose, and the required-field check can notice a missing choice.
          field->setEditText(QString());
        }
      },
      this);
  SetSaving(true);
  Edit2->setFocus(Qt::OtherFocusReason);
}

// The list boxes keep their texts, so the unit, form and class of the last drug carry over to the
// next one.
void TForm_Ypwh::AdvToolBarButton3Click() {
  SetSaving(true);
  ClearTexts();
  ShowNextNumber();
  Edit2->setFocus(Qt::OtherFocusReason);
}

// Saves the drug once the required fields hold text; the first empty one stops the save with a
// hint. Aliases, input codes, purchase price, dosage unit and the two insurance classes may stay
// empty.
void TForm_Ypwh::AdvToolBarButton1Click() {
  const QList<QWidget*> required = {Edit1, Edit2, Edit7, ComboBox1, ComboBox2, Edit8,
                                    Edit9, Edit11, Edit12, ComboBox4, ComboBox5};
  for (QWidget* field : required) {
    const auto* line = qobject_cast<QLineEdit*>(field);
    // A field that is not a line edit is taken to be a combo box without a check, so no other
    // widget type may be put in these lists.
    const QString text = line ? line->text() : static_cast<QComboBox*>(field)->currentText();
    if (text.isEmpty()) {
      ShowHint("数据不全,请检查!", this);
      return;
    }
  }
  // Maps column names to trimmed texts. The number in Edit1 is required above but is not part of
  // the map.
  QMap<QString, QString> drug;
  const std::pair<const char*, QWidget*> columns[] = {
      {"MedName", Edit2}, {"SecName", Edit3}, {"Pym", Edit4},     {"zdym", Edit5},      {"wbm", Edit6},
      {"Medgg", Edit7},   {"bz", ComboBox1},  {"dw", ComboBox2},  {"jldw", ComboBox3},  {"cfbl", Edit8},
      {"jcl", Edit9},     {"grj", Edit10},    {"lsj", Edit11},    {"lsdj", Edit12},     {"dl", ComboBox4},
      {"jx", ComboBox5},  {"ybfl", ComboBox6}, {"nhfl", ComboBox7}};
  for (const auto& [column, field] : columns) {
    const auto* line = qobject_cast<QLineEdit*>(field);
    drug[column] = (line ? line->text() : static_cast<QComboBox*>(field)->currentText()).trimmed();
  }
  // After an error the texts and the enabled save button remain, so the user can try again.
  if (!RunHandler([&] { DrugCatalogue(connection_).Save(drug); }, this)) return;
  SetSaving(false);
  // The callback is optional and runs after the save has succeeded, before the hint is shown.
  if (onSaved) onSaved();
  ShowHint("保存成功!", this);
  ClearTexts();
}

void TForm_Ypwh::AdvToolBarButton4Click() {
  ClearTexts();
  for (QComboBox* field : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7})
    field->setEditText(QString());
  // Nothing can be saved after a cancel until the add button has fetched a new number.
  SetSaving(false);
}

void TForm_Ypwh::AdvToolBarButton2Click() { close(); }

// ---------------------------------------------------------------------------------------------------------------
// Keys and the field highlight.

bool TForm_Ypwh::DropRatioKey(QLineEdit* field, const QKeyEvent* key) {
  const QString text = key->text();
  // In both key filters true means that the key is dropped. Backspace and keys without text, such
  // as the arrows, pass.
  if (key->key() == Qt::Key_Backspace || text.isEmpty()) return false;
  const QString current = field->text();
  const int point = current.indexOf('.');
  // Allows three decimals. In "1.234" the point is at 1 and 5 - 1 - 1 = 3, so another digit after
  // the point is dropped, while one typed before the point is still accepted.
  if (point >= 0 && field->cursorPosition() > point && current.size() - point - 1 >= 3) return true;
  const QChar c = text.front();
  // isDigit also accepts the digits of other scripts; the limit of 0x80 keeps to ASCII 0 to 9.
  if (c.isDigit() && c.unicode() < 0x80) return false;
  if (c == '.') return point >= 0;
  return true;  // anything else is dropped silently
}

bool TForm_Ypwh::DropPriceKey(QLineEdit* field, const QKeyEvent* key) {
  const QString text = key->text();
  if (key->key() == Qt::Key_Backspace || text.isEmpty()) return false;
  const QChar c = text.front();
  if (c.isDigit() && c.unicode() < 0x80) return false;
  // A second point is dropped without a hint, and unlike the ratio the number of decimals is not
  // limited.
  if (c == '.') return field->text().contains('.');
  if (c.unicode() < 0x20) return false;  // editing shortcuts
  ShowHint("输入的字符不正确！", this);
  return true;
}

bool TForm_Ypwh::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      const int at = order_.indexOf(field);
      // The last field has no successor, so Enter leaves the focus there. The key is consumed in
      // either case and does not reach the dialog.
      if (at >= 0 && at + 1 < order_.size()) order_[at + 1]->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (field == Edit8 && DropRatioKey(Edit8, key)) return true;
    for (QLineEdit* price : {Edit9, Edit10, Edit11, Edit12})
      if (field == price && DropPriceKey(price, key)) return true;
  } else if (event->type() == QEvent::MouseMove) {
    if (field == Panel1) {
      // Fields get their base colour back when the mouse moves over the bare panel, not at the
      // moment it leaves a field.
      for (QWidget* each : order_) Paint(each, palette().color(QPalette::Base));
      Paint(Edit1, palette().color(QPalette::Base));
    } else if (qobject_cast<QLineEdit*>(field)) {
      // Line edits are highlighted, including the read-only number; combo boxes keep the base
      // colour.
      Paint(field, kSkyBlue);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
