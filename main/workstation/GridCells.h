#pragma once
// The cell editors of every grid of the program and the typed text of the number fields.
//
// One editor per kind of value: a number, with the column's decimals or the value's own digits; a date or a date
// and time in the column's format; a text. Each shows the stored value as it stands and changes nothing when the
// cell is only opened and left. An input method commits full-width digits, point and signs ("０.５", "１００１");
// they are taken as the same characters typed on the keyboard. A cell given what is not a number (or not a date)
// keeps its value, and a message naming the column says why.

#include <QMap>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

class QWidget;

namespace velmora {

// The text with every full-width character of the keyboard's range ("０" … "９", "．", "－", "：", "Ａ" …) and the
// ideographic blank turned into the character typed on the keyboard.
QString AsKeyboardText(const QString& text);

// A number typed into a field or cell: the text (outer blanks removed, full-width characters as typed) must be
// digits with at most one point and a sign in front. `decimals` limits the digits behind the point (-1: any).
struct TypedNumber {
  enum class Kind { Empty, Number, NotANumber, TooManyDecimals };
  Kind kind = Kind::Empty;
  QString text;     // the digits as typed ("0.125", "-3", ".5")
  double value = 0;
  bool Accepted() const { return kind == Kind::Empty || kind == Kind::Number; }
};
TypedNumber ReadTypedNumber(const QString& text, int decimals = -1);
// Why a number was refused, naming the field: "一次剂量必须是数字！", "一次剂量最多3位小数！"; empty when it was not.
QString NumberRefusal(const TypedNumber& number, const QString& field, int decimals);

// A stored number with its own digits: 0.125 shows "0.125", 5 shows "5", a text shows as it stands.
QString NumberText(const QVariant& value);

// A date or date-and-time typed in `format` ("yyyy-MM-dd", "yyyy-MM-dd hh:mm", …; several formats separated by "|",
// the first named in a refusal), full-width characters as typed.
// True when the whole text (outer blanks removed) is one valid instant of that format; `normalised` gets it.
bool ReadTypedDateTime(const QString& text, const QString& format, QString* normalised = nullptr);

// What an input method commits into `field` arrives there as the same characters typed one by one, as key
// presses (full-width characters as their keyboard characters): the field's key rules then take or refuse them
// as they take or refuse the keys. Composition text shows as usual while it is being composed.
void TypeInputMethodAsKeys(QWidget* field);

// The cell editor of a grid: every column edits in a line box, except those given a kind here.
class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Kind { Text, Number, DateTime };
  struct Column {
    Kind kind = Kind::Text;
    QString caption;       // the name a refusal gives
    int decimals = -1;     // Number: digits allowed behind the point (-1: any)
    bool storeText = false;  // Number: the typed digits are stored as text (a text column), not as a number
    QString format;        // DateTime: the format the text must have
  };

  explicit GridCellDelegate(QObject* parent = nullptr);

  void SetNumber(int column, const QString& caption, int decimals = -1, bool storeText = false);
  void SetDateTime(int column, const QString& caption, const QString& format);
  void ClearColumns() { columns_.clear(); }
  // The kind of a column: as given, or a number for a cell that holds one.
  Column ColumnOf(const QModelIndex& index) const;

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QMap<int, Column> columns_;
};

// The text an editor showed when its cell was opened (set by the grid delegates); a commit of the same text
// changes nothing.
void RememberShownText(QWidget* editor, const QString& text);
bool StillShowsOpenedText(const QWidget* editor, const QString& text);

}  // namespace velmora
