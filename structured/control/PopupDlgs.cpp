/*
 * Frameless pop-ups for choosing list items and for typing a number, text or date next to an
 * element. The caller passes a data object by reference; DoModal places the pop-up and fills its
 * controls from that object, and only an accepted pop-up writes the result back into it.
 * PlacePopup decides between below and above the element, and the controls swap places to match.
 * Both pop-ups end themselves when they lose activation, so each sets a flag before closing to
 * stop its own disappearance from being handled as a click elsewhere.
 */
#include "structured/control/PopupDlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QValidator>

#include "structured/control/DlgCommon.h"

namespace structured {

using dlg::FromCp936;
using dlg::Text;
using dlg::ToCp936;

namespace {

const QColor kPopupBack(93, 183, 255);
const QColor kPopupFrame(0, 84, 227);
constexpr int kButtonWidth = 44;
constexpr int kButtonHeight = 20;

// The list pop-up's design: its size, the list and the button row below it.
constexpr QSize kListSize(150, 170);
// The list covers y 5 to 134 and the buttons y 142 to 161, inside the height of 170. A change to
// one of these sizes needs the others checked.
constexpr QRect kListRect(5, 5, 140, 130);
constexpr int kListButtonsY = 142;
// The format pop-up's design.
constexpr QSize kFormatSize(170, 60);
constexpr QRect kEditRect(5, 5, 160, 22);
constexpr int kFormatButtonsY = 34;

QPushButton* NewPopupButton(QDialog* popup, const char* label, const char* objectName) {
  auto* button = new QPushButton(Text(label), popup);
  button->setObjectName(QLatin1String(objectName));
  button->resize(kButtonWidth, kButtonHeight);
  // Without this, a button in a dialog that gets the focus would take over Enter from the default
  // button.
  button->setAutoDefault(false);
  return button;
}

void PaintPopupFrame(QWidget* popup, const QRect& mainControl) {
  QPainter painter(popup);
  painter.fillRect(popup->rect(), kPopupBack);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
  // the right and bottom edges are drawn in by one to stay visible.
  painter.drawRect(popup->rect().adjusted(0, 0, -1, -1));
  painter.setPen(kPopupFrame);
  // The frame lies just outside the control: for a list at 5,5 of 140 x 130 its lines run at 4 and
  // 145 across, and at 4 and 135 down.
  painter.drawRect(mainControl.adjusted(-1, -1, 0, 0));
}

// Moves the main control and the buttons for a pop-up that opens above the element: buttons in the top row,
// 3 pixels from the top; the main control 5 pixels above the bottom edge, centred.
void ArrangeAbove(QWidget* popup, QWidget* main, std::initializer_list<QWidget*> buttons) {
  for (QWidget* button : buttons) button->move(button->x(), 3);
  // For the list pop-up this gives x (150 - 140) / 2 = 5 and y 170 - 5 - 130 = 35, clear of the
  // buttons, which end at y 22.
  main->move((popup->width() - main->width()) / 2, popup->height() - 5 - main->height());
}

void EraseAll(QString& text, const QString& word) { text.remove(word); }

}  // namespace

// y is the lower edge of the element and the first choice for the pop-up's top. With y 700, height
// 170, limit 800 and an element 20 high, 870 is past the limit, so the top becomes 700 - 20 - 170
// = 510 and the pop-up ends at 680, where the element begins. Sideways, a pop-up that would pass
// the right limit ends at x instead of starting there. Reaching a limit exactly still fits.
PopupPlacement PlacePopup(int x, int y, QSize size, int rightLimit, int bottomLimit, int elementHeight) {
  PopupPlacement placement;
  int top = y;
  if (y + size.height() > bottomLimit) {
    placement.above = true;
    top = y - elementHeight - size.height();
  }
  const int left = x + size.width() > rightLimit ? x - size.width() : x;
  placement.topLeft = QPoint(left, top);
  return placement;
}

// ---------------------------------------------------------------------------------------------------------
// CPopupBase

void CPopupBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  dragging_ = true;
  // The distance from the pop-up's corner to the cursor is kept, so the window follows the mouse
  // without jumping; a frameless window has no title bar to drag.
  grab_ = event->globalPosition().toPoint() - pos();
}

void CPopupBase::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - grab_);
}

void CPopupBase::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QDialog::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// CNumberEdit

namespace {

// Text that reaches the box other than by a key (the clipboard, a drop) holds only what the keys may type.
class CNumberValidator : public QValidator {
 public:
  explicit CNumberValidator(CNumberEdit* edit) : QValidator(edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    for (const QChar c : input) {
      // Invalid, not Intermediate, makes the line edit refuse the insertion: pasting "12a" into a
      // digits-only box changes nothing.
      if (!edit_->Accepts(c)) return Invalid;
    }
    return Acceptable;
  }

 private:
  CNumberEdit* edit_;
};

}  // namespace

// The edit is the validator's parent and so deletes it; the pointer held by the validator cannot
// outlive the edit.
CNumberEdit::CNumberEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new CNumberValidator(this)); }

// Judges one character without the text around it, so it cannot tell a second decimal point from
// the first. Both the key handler and the validator ask here, which keeps typing and pasting under
// the same rule.
bool CNumberEdit::Accepts(QChar c) const {
  if (c == QChar(0x08) || anyCharacter != 0) return true;
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  return c == QLatin1Char('.') && decimalPoint != 0;
}

void CNumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Only printable characters are filtered; cursor keys and shortcuts such as paste go on to the
  // line edit. A refused key is marked as handled so that it does not travel on to the dialog.
  if (event->key() != Qt::Key_Backspace && typed.size() == 1 && typed[0].isPrint() && !Accepts(typed[0])) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// CListSelectDlg

CListSelectDlg::CListSelectDlg(CListSelectData& data, QWidget* parent)
    : CPopupBase(parent, Qt::FramelessWindowHint | Qt::Tool),
      data_(data),
      list_(new QListWidget(this)),
      selectAll_(new QCheckBox(Text("全选"), this)),
      ok_(NewPopupButton(this, "确定", "ok")),
      cancel_(NewPopupButton(this, "取消", "cancel")) {
  resize(kListSize);
  list_->setObjectName(QStringLiteral("items"));
  list_->setGeometry(kListRect);
  list_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255,255,240); color: rgb(0,128,128); }"));
  ok_->setDefault(true);  // Enter accepts, as the OK button does
  ok_->move(5, kListButtonsY);
  cancel_->move(5 + kButtonWidth + 4, kListButtonsY);
  selectAll_->setObjectName(QStringLiteral("selectAll"));
  selectAll_->move(5 + 2 * (kButtonWidth + 4), kListButtonsY);
  selectAll_->setStyleSheet(QStringLiteral("color: rgb(0,0,255); background: transparent;"));
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // clicked reports only the user's clicks, so setting the box from code would not change the
  // rows.
  connect(selectAll_, &QCheckBox::clicked, this, [this](bool on) { OnSelectAll(on); });
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnItemChanged(item); });
  connect(list_, &QListWidget::itemClicked, this, [this] {
    // With single choice one click is the answer. The double-click signal may still follow;
    // closing_ makes that second accept do nothing.
    if (!data_.multiple) accept();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

int CListSelectDlg::DoModal() {
  InitDialog();
  return exec();
}

void CListSelectDlg::InitDialog() {
  // Setting check states below emits itemChanged; while ready_ is false OnItemChanged ignores it,
  // so the group rule cannot undo the ticks being restored.
  ready_ = false;
  const PopupPlacement placement =
      PlacePopup(data_.anchorX, data_.anchorY, size(), data_.right, data_.bottom, data_.elementHeight);
  move(placement.topLeft);
  above_ = placement.above;
  if (above_) ArrangeAbove(this, list_, {ok_, cancel_, selectAll_});
  selectAll_->setVisible(data_.multiple);
  // With multiple choice the ticks carry the choice, so row selection is switched off; accept
  // reads whichever of the two applies.
  list_->setSelectionMode(data_.multiple ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
  list_->clear();
  states_.assign(data_.items.size(), false);
  for (size_t i = 0; i < data_.items.size(); ++i) {
    auto* item = new QListWidgetItem(FromCp936(data_.DisplayItem(i)), list_);
    // The chosen array may be shorter than the items; rows beyond its end start unticked.
    const bool on = i < data_.chosen.size() && data_.chosen[i] != 0;
    if (data_.multiple) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      states_[i] = on;
    } else if (on) {
      item->setSelected(true);
      list_->setCurrentItem(item);
    }
  }
  list_->setFocus();
  ready_ = true;
}

// Keeps ticks within one group. With groups 1, 1, 2 and the first two rows ticked, ticking the
// third clears both others. After "全选" has ticked all three, unticking the first clears the third
// too and leaves the second.
void CListSelectDlg::OnItemChanged(QListWidgetItem* item) {
  if (!data_.multiple || !ready_ || data_.groups.empty()) return;
  const int row = list_->row(item);
  if (row < 0 || static_cast<size_t>(row) >= data_.groups.size()) return;
  const bool on = item->checkState() == Qt::Checked;
  // itemChanged is also sent for changes other than the tick; states_ holds the last known tick of
  // each row and tells them apart.
  if (states_[row] == on) return;
  // The check states set below would call this method again for each row.
  ready_ = false;
  const unsigned group = data_.GroupOf(row);
  for (int i = 0; i < list_->count(); ++i) {
    if (data_.GroupOf(i) != group) {
      list_->item(i)->setCheckState(Qt::Unchecked);
      states_[i] = false;
    }
  }
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  states_[row] = on;
  ready_ = true;
}

void CListSelectDlg::OnSelectAll(bool on) {
  // "全选" checks every row, of every group: the group rule is that of a single row's tick.
  const bool ready = ready_;
  // Keeps OnItemChanged out, which would otherwise clear the other groups again; states_ is
  // updated by hand in its place.
  ready_ = false;
  for (int i = 0; i < list_->count(); ++i) {
    list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    states_[i] = on;
  }
  ready_ = ready;
}

void CListSelectDlg::accept() {
  if (closing_) return;
  // Set before the base call, because hiding the pop-up can deactivate it and bring changeEvent
  // back here. InitDialog does not clear it.
  closing_ = true;
  data_.chosen.assign(data_.items.size(), 0);
  for (int i = 0; i < list_->count() && static_cast<size_t>(i) < data_.items.size(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    const bool on = data_.multiple ? item->checkState() == Qt::Checked : item->isSelected();
    data_.chosen[i] = on ? 1 : 0;
  }
  QDialog::accept();
}

void CListSelectDlg::reject() {
  if (closing_) return;
  // Must come before the base call: otherwise the deactivation caused by closing would reach
  // changeEvent and turn the cancel into an accept.
  closing_ = true;
  QDialog::reject();
}

void CListSelectDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Clicking elsewhere keeps the choice.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !closing_) accept();
}

void CListSelectDlg::paintEvent(QPaintEvent*) { PaintPopupFrame(this, list_->geometry()); }

// ---------------------------------------------------------------------------------------------------------
// CFormatInputDlg

CFormatInputDlg::CFormatInputDlg(CFormatInputData& data, QWidget* parent)
    : CPopupBase(parent, Qt::FramelessWindowHint | Qt::Tool),
      data_(data),
      main_(new CNumberEdit(this)),
      script_(new CNumberEdit(this)),
      picker_(new QDateTimeEdit(this)) {
  resize(kFormatSize);
  main_->setObjectName(QStringLiteral("value"));
  script_->setObjectName(QStringLiteral("script"));
  picker_->setObjectName(QStringLiteral("picker"));
  main_->setGeometry(kEditRect);
  QPushButton* ok = NewPopupButton(this, "确定", "ok");
  QPushButton* cancel = NewPopupButton(this, "取消", "cancel");
  ok->setDefault(true);  // Enter accepts, as the OK button does
  ok->move(5, kFormatButtonsY);
  cancel->move(5 + kButtonWidth + 4, kFormatButtonsY);
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

int CFormatInputDlg::DoModal() {
  InitDialog();
  return exec();
}

void CFormatInputDlg::InitDialog() {
  const PopupPlacement placement =
      PlacePopup(data_.anchorX, data_.anchorY, size(), data_.right, data_.bottom, data_.elementHeight);
  move(placement.topLeft);
  above_ = placement.above;
  if (above_) {
    // The buttons are not kept as members, so they are looked up among the children.
    for (QPushButton* button : findChildren<QPushButton*>()) button->move(button->x(), 3);
    main_->move((width() - main_->width()) / 2, height() - 5 - main_->height());
  }
  // Both take the main box's place only now, after it may have moved for the position above the
  // element.
  picker_->setGeometry(main_->geometry());
  script_->setGeometry(main_->geometry());
  script_->hide();
  // Type 2 uses the date picker alone, which starts at the current time; the number boxes and
  // their limits below do not apply.
  if (data_.formatType == 2) {
    main_->hide();
    picker_->show();
    picker_->setDisplayFormat(data_.mask.empty() ? QStringLiteral("yyyy-MM-dd") : FromCp936(data_.mask));
    picker_->setDateTime(QDateTime::currentDateTime());
    return;
  }
  picker_->hide();
  // A negative limit allows one character; 0 means no limit of its own and becomes 32767, the line
  // edit's default.
  const int length = data_.maxLength < 0 ? 1 : data_.maxLength;
  main_->setMaxLength(length == 0 ? 32767 : length);
  // Type 0 takes any character; type 1 takes digits, plus the point if decimals are allowed.
  main_->anyCharacter = data_.formatType == 0 ? 1 : 0;
  main_->decimalPoint = data_.formatType == 1 && data_.decimals != 0 ? 1 : 0;
  QString value = FromCp936(data_.value);
  // The colour word goes (from "\textcolor" up to and including the next blank).
  const qsizetype colour = value.indexOf(QStringLiteral("\\textcolor"));
  if (colour >= 0) {
    const qsizetype blank = value.indexOf(QLatin1Char(' '), colour);
    // "\textcolor255 12" becomes "12". If no blank follows the word, everything from it to the end
    // is removed.
    value.remove(colour, blank < 0 ? value.size() - colour : blank + 1 - colour);
  }
  EraseAll(value, QStringLiteral("\\textcolor0 "));
  const qsizetype script = value.indexOf(QStringLiteral("\\script"));
  if (script < 0) {
    main_->setText(value);
    return;
  }
  // "5\script1 2\script0 " is split into "5" for the main box and "2" for the script box. The
  // first eight characters of the rest, "\script1", are kept in scriptKind_ so that accept can put
  // the same mark back.
  main_->setText(value.left(script));
  QString rest = value.mid(script);
  scriptKind_ = ToCp936(rest.left(8));
  for (const char* word : {"\\script1 ", "\\script2 ", "\\script0 "}) EraseAll(rest, QLatin1String(word));
  script_->setText(rest);
  const QRect edit = main_->geometry();
  // The row is shared two to one with a gap of 5: from x 5 and width 160, the main box gets 106 up
  // to 111, and the script box starts at 116 with width 48.
  const int right = edit.left() + edit.width() * 2 / 3;
  main_->setGeometry(edit.left(), edit.top(), right - edit.left(), edit.height());
  script_->setGeometry(right + 5, edit.top(), edit.right() - right - 5, edit.height());
  script_->show();
}

void CFormatInputDlg::accept() {
  if (data_.formatType == 2) {
    data_.value = ToCp936(picker_->text());
  } else {
    std::string result;
    std::string message;
    // Refused input shows the message and leaves the pop-up open with data_.value unchanged.
    if (!data_.Accept(ToCp936(main_->text()), result, message)) {
      dlg::ShowHint(this, FromCp936(message));
      return;
    }
    if (!scriptKind_.empty() && !script_->text().isEmpty()) {
      // Rebuilds the form that InitDialog takes apart: "5" and "2" give "5\script1 2\script0 ". An
      // emptied script box drops the marks as well.
      result += scriptKind_ + " " + ToCp936(script_->text()) + "\\script0 ";
    }
    data_.value = result;
  }
  // Tells changeEvent that the coming deactivation belongs to an accepted close and must not be
  // answered with reject.
  accepted_ = true;
  QDialog::accept();
}

void CFormatInputDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Clicking elsewhere discards the input, unless the picker's calendar took the activation.
  if (event->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow() || accepted_) return;
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && picker_->isAncestorOf(active)) return;
  reject();
}

void CFormatInputDlg::paintEvent(QPaintEvent*) {
  // The frame goes round whichever control is in use: the picker for a date, otherwise the main
  // box.
  PaintPopupFrame(this, main_->isVisible() ? main_->geometry() : picker_->geometry());
}

}  // namespace structured
