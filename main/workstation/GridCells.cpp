/*
 * Reads typed text into stored cell values and shows stored values as text. The grid delegate puts
 * a cell's text into a line box and remembers it as a property of that box; on commit it compares
 * the two, and a changed text is read by the kind ColumnOf gives, then either written to the model
 * or refused with a hint. The readers and formatters are free functions, so plain form fields can
 * use the same rules. Separately, an event filter turns input method commits into key presses, so
 * that a field's key handling sees them.
 */
#include "main/workstation/GridCells.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include "main/workstation/FormSupport.h"

namespace velmora {

namespace {

constexpr char kOpenedText[] = "velmoraOpenedText";

QString EditorText(const QWidget* editor) {
  if (const auto* box = qobject_cast<const QLineEdit*>(editor)) return box->text();
  return {};
}

// Turns an input method's commit into key presses of the same characters.
class InputMethodKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false lets the event go on to the field. While busy_ is set, input method events
  // sent from inside this filter pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::InputMethod || busy_) return false;
    auto* input = static_cast<QInputMethodEvent*>(event);
    if (input->commitString().isEmpty()) return false;
    const QString typed = AsKeyboardText(input->commitString());
    // A key press may run code that deletes the field, and this filter with it, as its child. The
    // pointer then turns null and the loop stops; from there on just local variables are used, no
    // members.
    QPointer<QObject> target(watched);
    busy_ = true;
    // What is still being composed stays; the committed part arrives as keys.
    QInputMethodEvent rest(input->preeditString(), input->attributes());
    QCoreApplication::sendEvent(watched, &rest);
    busy_ = false;
    for (QChar c : typed) {
      if (!target) break;
      // For ASCII the key code is that of the upper-case character: "a" gives 0x41, which is
      // Qt::Key_A. Other characters have no such code and travel in the event's text alone.
      const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(target, &press);
      if (!target) break;
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(target, &release);
    }
    // The original event stops here; passing it on as well would insert the committed text a
    // second time.
    return true;
  }

 private:
  bool busy_ = false;
};

}  // namespace

QString AsKeyboardText(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    // The full-width block runs parallel to ASCII 0x21 to 0x7E, so a fixed shift is enough: "５" is
    // 0xFF15, and 0xFF15 - 0xFF01 + 0x21 = 0x35, which is "5".
    if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFF01 + 0x21));
    else if (u == 0x3000) c = QChar(u' ');
  }
  return result;
}

TypedNumber ReadTypedNumber(const QString& text, int decimals) {
  static const QRegularExpression kNumber(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)");
  TypedNumber number;
  number.text = AsKeyboardText(text).trimmed();
  // Blank input keeps the kind Empty, which counts as accepted; callers must look at the kind
  // before using value, which is 0 here.
  if (number.text.isEmpty()) return number;
  if (!kNumber.match(number.text).hasMatch()) {
    number.kind = TypedNumber::Kind::NotANumber;
    return number;
  }
  const qsizetype point = number.text.indexOf('.');
  // Counts the characters behind the point: "0.125" has size 5 and its point at 1, so 5 - 1 - 1 =
  // 3, too many for a limit of 2. Trailing zeros count as well, while "5." has none and passes a
  // limit of 0.
  if (decimals >= 0 && point >= 0 && number.text.size() - point - 1 > decimals) {
    number.kind = TypedNumber::Kind::TooManyDecimals;
    return number;
  }
  bool ok = false;
  number.value = number.text.toDouble(&ok);
  // A text of the right form can still fail, for example when it has so many digits that it
  // overflows a double.
  number.kind = ok ? TypedNumber::Kind::Number : TypedNumber::Kind::NotANumber;
  return number;
}

QString NumberRefusal(const TypedNumber& number, const QString& field, int decimals) {
  switch (number.kind) {
    case TypedNumber::Kind::NotANumber:
      return field + "必须是数字！";
    case TypedNumber::Kind::TooManyDecimals:
      return decimals == 0 ? field + "必须是整数！" : QString("%1最多%2位小数！").arg(field).arg(decimals);
    default:
      return {};
  }
}

QString NumberText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      // Takes the fewest digits that read back as the same double, so 0.1 does not grow a tail of
      // rounding digits.
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
      return value.toString();
  }
}

bool ReadTypedDateTime(const QString& text, const QString& format, QString* normalised) {
  const QString typed = AsKeyboardText(text).trimmed();
  for (const QString& one : format.split('|')) {
    const QDateTime instant = QDateTime::fromString(typed, one);
    // Writing the instant back must give the typed text exactly, so a looser spelling that the
    // parser lets through is still refused. The formats are tried in order and the first that fits
    // wins; when none does, normalised is left untouched.
    if (!instant.isValid() || instant.toString(one) != typed) continue;
    if (normalised) *normalised = typed;
    return true;
  }
  return false;
}

void TypeInputMethodAsKeys(QWidget* field) {
  static constexpr char kName[] = "velmoraInputMethodKeys";
  // The named child marks a field that already has its filter, which makes repeated calls
  // harmless. Looking at direct children alone keeps the filter of a nested field from counting as
  // this one's.
  if (!field || field->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* keys = new InputMethodKeys(field);
  keys->setObjectName(kName);
  field->installEventFilter(keys);
}

void RememberShownText(QWidget* editor, const QString& text) { editor->setProperty(kOpenedText, text); }

// An editor without a remembered text counts as changed. The validity check matters for an empty
// text, which would otherwise equal the empty string of a missing property.
bool StillShowsOpenedText(const QWidget* editor, const QString& text) {
  const QVariant opened = editor->property(kOpenedText);
  return opened.isValid() && opened.toString() == text;
}

// ---------------------------------------------------------------------------------------------------------------

GridCellDelegate::GridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Replaces what the column was given before. A negative column is ignored, so an index from a
// failed lookup can be passed in.
void GridCellDelegate::SetNumber(int column, const QString& caption, int decimals, bool storeText) {
  if (column < 0) return;
  Column format;
  format.kind = Kind::Number;
  format.caption = caption;
  format.decimals = decimals;
  format.storeText = storeText;
  columns_[column] = format;
}

void GridCellDelegate::SetDateTime(int column, const QString& caption, const QString& format) {
  if (column < 0) return;
  Column kind;
  kind.kind = Kind::DateTime;
  kind.caption = caption;
  kind.format = format;
  columns_[column] = kind;
}

GridCellDelegate::Column GridCellDelegate::ColumnOf(const QModelIndex& index) const {
  if (auto given = columns_.find(index.column()); given != columns_.end()) return *given;
  Column column;
  // Without a given kind the type of the cell's own value decides, so two cells of one column may
  // differ: one holding a double is a number, one holding nothing is a text.
  const QVariant value = index.data(Qt::EditRole);
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      column.kind = Kind::Number;
      break;
    default:
      break;
  }
  // The header text stands in as caption, so that a refusal can still name the column.
  if (column.kind == Kind::Number && index.model())
    column.caption = index.model()->headerData(index.column(), Qt::Horizontal).toString();
  return column;
}

QString GridCellDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  // Floating-point values bypass the view's locale, so the shown digits match those the editor
  // opens with.
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return NumberText(value);
  return QStyledItemDelegate::displayText(value, locale);
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Must follow the base call, which fills in the text by way of displayText. Whole numbers are
  // thereby shown without the locale's digit grouping too.
  if (ColumnOf(index).kind == Kind::Number) option->text = NumberText(index.data(Qt::DisplayRole));
}

// A line box is used for numbers as well, where Qt's default would be a spin box that limits and
// reformats what is typed.
QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QLineEdit(parent);
  box->setFrame(false);
  return box;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = qobject_cast<QLineEdit*>(editor);
  if (!box) return QStyledItemDelegate::setEditorData(editor, index);
  const QVariant value = index.data(Qt::EditRole);
  const QString text = ColumnOf(index).kind == Kind::Number ? NumberText(value) : value.toString();
  box->setText(text);
  // The formatted text is remembered, not the raw value, because setModelData compares it with
  // what the box shows.
  RememberShownText(editor, text);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QLineEdit*>(editor);
  if (!box) return QStyledItemDelegate::setModelData(editor, model, index);
  const QString text = EditorText(editor);
  if (StillShowsOpenedText(editor, text)) return;  // opened and left: the stored value stays as it is
  const Column column = ColumnOf(index);
  switch (column.kind) {
    case Kind::Text:
      model->setData(index, text, Qt::EditRole);
      return;
    case Kind::Number: {
      const TypedNumber number = ReadTypedNumber(text, column.decimals);
      // A refusal leaves the model untouched, so the cell goes back to showing its stored value.
      if (!number.Accepted()) {
        ShowHint(NumberRefusal(number, column.caption, column.decimals), editor->window());
        return;
      }
      // Blank input writes an invalid QVariant, which empties the cell. With storeText the digits
      // stay as typed: "0.50" is stored as "0.50", where a double would give 0.5.
      QVariant value;
      if (number.kind == TypedNumber::Kind::Number) value = column.storeText ? QVariant(number.text) : QVariant(number.value);
      model->setData(index, value, Qt::EditRole);
      return;
    }
    case Kind::DateTime: {
      const QString typed = AsKeyboardText(text).trimmed();
      QString normalised;
      if (typed.isEmpty()) {
        model->setData(index, QVariant(), Qt::EditRole);
      } else if (ReadTypedDateTime(typed, column.format, &normalised)) {
        model->setData(index, normalised, Qt::EditRole);
      } else {
        // The hint names the first format in lower case: "yyyy-MM-dd hh:mm|yyyy-MM-dd" is shown as
        // "yyyy-mm-dd hh:mm".
        ShowHint(QString("%1不是有效的时间，格式为%2！").arg(column.caption, column.format.section('|', 0, 0).toLower()),
                 editor->window());
      }
      return;
    }
  }
}

}  // namespace velmora
