/*
 * Draws combo boxes with a one-pixel frame that follows the mouse, and adds font name and size
 * boxes that show a sample beside their open list. Mouse handlers set m_buttonDown and m_hover,
 * CurrentLook turns the two into a look, and paintEvent draws that look over the finished box.
 * While a list is open, a timer finds the highlighted entry and passes it to the derived class's
 * ShowSample; showPopup and hidePopup start and end the tip and the timer together. Sizes travel
 * as one code: zero or negative for a named size, positive for points.
 */
#include "editor/ui/FlatComboBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "editor/ui/UiBarStrings.h"
#include "platform/gdi/FontAliases.h"
#include "platform/text/Cp936.h"

namespace pellon {

// ---- flat combo box ----

CFlatComboBox::CFlatComboBox(QWidget* parent) : QComboBox(parent) {
  setAttribute(Qt::WA_Hover);
  // Keys pressed while the list is open go to the view, not to the box, so they have to be caught
  // there.
  view()->installEventFilter(this);
}

bool CFlatComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress && isEditable() && lineEdit() != nullptr) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace and Delete are named because their text is not printable. Arrows, Enter, Escape
    // and Ctrl or Alt combinations fail the test and keep their usual effect in the list.
    const bool typed = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                       (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (typed) {
      hidePopup();
      QLineEdit* edit = lineEdit();
      edit->setFocus();
      edit->selectAll();
      // The edit field gets its own copy of the key, and returning true keeps the original from
      // the list's search. The field is selected beforehand, so a typed character replaces the old
      // value.
      QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                     static_cast<quint16>(key->count()));
      QApplication::sendEvent(edit, &copy);
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

// A held button wins over hover, so m_hover may still be true while the look is kLookButtonDown.
int CFlatComboBox::CurrentLook() const {
  if (m_buttonDown) return kLookButtonDown;
  return m_hover ? kLookHover : kLookNormal;
}

// Repaints only on a real change; entering with the button held counts as not hovering.
void CFlatComboBox::TrackHover(bool inside) {
  const bool hover = inside && !m_buttonDown;
  if (hover == m_hover) return;
  m_hover = hover;
  update();
}

void CFlatComboBox::enterEvent(QEnterEvent* event) {
  TrackHover(true);
  QComboBox::enterEvent(event);
}

void CFlatComboBox::leaveEvent(QEvent* event) {
  TrackHover(false);
  QComboBox::leaveEvent(event);
}

void CFlatComboBox::mousePressEvent(QMouseEvent* event) {
  // Set before the base handler runs, so whatever that handler opens or repaints already finds the
  // button down.
  if (event->button() == Qt::LeftButton) m_buttonDown = true;
  QComboBox::mousePressEvent(event);
}

void CFlatComboBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_buttonDown = false;
    update();
  }
  QComboBox::mouseReleaseEvent(event);
}

// Text and icon are cleared so that the style draws only frame and button. A box too small to have
// an edit field gets no picture, and picture() is not called for it.
void PaintComboPicture(QComboBox& box, QStyleOptionComboBox& option, const std::function<QImage(QSize)>& picture) {
  option.currentText.clear();
  option.currentIcon = QIcon();
  QStylePainter painter(&box);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
  if (field.isEmpty()) return;
  const QImage shown = picture(field.size());
  if (!shown.isNull()) painter.drawImage(field.topLeft(), shown);
}

void CFlatComboBox::paintEvent(QPaintEvent* event) {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const QImage picture = field.isEmpty() ? QImage() : ClosedPicture(field.size());
  if (!picture.isNull()) {
    // The picture is already made, so the callback ignores its size argument and ClosedPicture
    // runs once per paint.
    PaintComboPicture(*this, option, [&picture](QSize) { return picture; });
  } else {
    QComboBox::paintEvent(event);
  }
  // Opened only after the box itself is drawn: a widget takes one active painter at a time, and
  // the frame must lie on top.
  QPainter painter(this);
  const QPalette& colours = palette();
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  // In the normal look all four sides take the button colour, so the frame blends in; otherwise
  // dark above and light below make it look sunken.
  QColor topLeft = colours.color(QPalette::Button);
  QColor bottomRight = topLeft;
  if (CurrentLook() != kLookNormal) {
    topLeft = colours.color(QPalette::Dark);
    bottomRight = colours.color(QPalette::Light);
  }
  painter.setPen(topLeft);
  painter.drawLine(outer.topLeft(), outer.topRight());
  painter.drawLine(outer.topLeft(), outer.bottomLeft());
  painter.setPen(bottomRight);
  painter.drawLine(outer.bottomLeft(), outer.bottomRight());
  painter.drawLine(outer.topRight(), outer.bottomRight());
}

// ---- boxes with a font sample ----

CFontSampleComboBox::CFontSampleComboBox(QWidget* parent, QString sampleText)
    : CFlatComboBox(parent), m_sampleText(std::move(sampleText)) {
  m_timer.setInterval(100);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnSampleTimer(); });
}

// Each opening gets a new tip. Ticks that come before the list is visible do nothing, because
// HighlightedIndex answers -1 until then.
void CFontSampleComboBox::showPopup() {
  m_tip = std::make_unique<CFontSampleTip>();
  m_tip->Create(this, QStringLiteral("ABC"));
  m_tip->SetSampleText(m_sampleText);
  m_timer.start();
  CFlatComboBox::showPopup();
}

void CFontSampleComboBox::hidePopup() {
  m_tip.reset();
  m_timer.stop();
  CFlatComboBox::hidePopup();
}

int CFontSampleComboBox::HighlightedIndex() const {
  if (view() == nullptr || !view()->isVisible()) return -1;
  const QModelIndex index = view()->currentIndex();
  return index.isValid() ? index.row() : -1;
}

void CFontSampleComboBox::OnSampleTimer() {
  // The tip exists only between showPopup and hidePopup.
  if (!m_tip) return;
  const int index = HighlightedIndex();
  if (index < 0 || index >= count()) return;
  if (itemText(index).isEmpty()) return;
  // QRect::right() is the last column inside, so +1 is the first one beside the list. A list at x
  // 200, 120 wide, puts the sample at x 320; with top 400 and a parent 30 high, y is 433.
  const QRect dropped(view()->mapToGlobal(QPoint(0, 0)), view()->size());
  const int parentHeight = parentWidget() != nullptr ? parentWidget()->height() : 0;
  ShowSample(*m_tip, dropped.right() + 1, dropped.top() + parentHeight + 3, index);
}

// ---- font name box ----

CFontNameComboBox::CFontNameComboBox(QWidget* parent)
    : CFontSampleComboBox(parent, LoadUiString(IDS_FONT_NAME_SAMPLE)) {
  setObjectName(QStringLiteral("FontName"));
}

QStringList CFontNameComboBox::DocumentFamilies() {
  QStringList names;
  for (const platform::DocumentFontFace& face : platform::DocumentFontFaces()) names.append(face.name);
  return names;
}

void CFontNameComboBox::FillFaces(const std::vector<platform::DocumentFontFace>& faces) {
  clear();
  for (const platform::DocumentFontFace& face : faces) {
    // The search covers the entries added so far, so for a repeated name the first face stays as
    // the tip.
    if (face.name.contains(QStringLiteral("711")) || findText(face.name, Qt::MatchExactly) >= 0) continue;
    addItem(face.name);
    setItemData(count() - 1, face.name + QStringLiteral(" → ") + face.face, Qt::ToolTipRole);
  }
}

bool CFontNameComboBox::Create() {
  FillFaces(platform::DocumentFontFaces());
  // The box's own tip names the face the shown name is drawn with.
  connect(this, &QComboBox::currentTextChanged, this,
          [this](const QString& name) { setToolTip(platform::FontFaceMappingText(name)); });
  // Filling an empty box already selects its first entry. If 宋体 is that entry, setCurrentIndex
  // changes nothing and sends no signal, which is why the tip is also set directly below.
  const int song = findText(QStringLiteral("宋体"), Qt::MatchExactly);
  if (song >= 0) setCurrentIndex(song);
  setToolTip(platform::FontFaceMappingText(currentText()));
  return true;
}

void CFontNameComboBox::ShowSample(CFontSampleTip& tip, int x, int y, int index) {
  tip.ShowFontName(x, y, itemText(index));
}

// ---- font size box ----

namespace {

// Indexed like the start of SizeEntries(), so both must keep the same order: index 9 is 五号 with
// 370.
constexpr int kNamedSizeHeights[CFontSizeComboBox::kNamedSizes] = {1267, 1110, 966, 842, 740, 637, 555, 493,
                                                                  425,  370,  315, 281, 247, 221, 185};

// Rounds halves away from zero for a positive denominator; the 64-bit product keeps large values
// from overflowing.
int MulDivRound(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

CFontSizeComboBox::CFontSizeComboBox(QWidget* parent)
    : CFontSampleComboBox(parent, LoadUiString(IDS_FONT_SIZE_SAMPLE)) {
  setObjectName(QStringLiteral("FontSize"));
}

QStringList CFontSizeComboBox::SizeEntries() {
  return {QStringLiteral("初号"), QStringLiteral("小初号"), QStringLiteral("一号"), QStringLiteral("小一号"),
          QStringLiteral("二号"), QStringLiteral("小二号"), QStringLiteral("三号"), QStringLiteral("四号"),
          QStringLiteral("小四号"), QStringLiteral("五号"), QStringLiteral("小五号"), QStringLiteral("六号"),
          QStringLiteral("小六号"), QStringLiteral("七号"), QStringLiteral("小七号"), QStringLiteral("5"),
          QStringLiteral("6"),    QStringLiteral("7"),    QStringLiteral("8"),    QStringLiteral("9"),
          QStringLiteral("10"),   QStringLiteral("11"),   QStringLiteral("12"),   QStringLiteral("14"),
          QStringLiteral("16"),   QStringLiteral("18"),   QStringLiteral("21"),   QStringLiteral("24"),
          QStringLiteral("27"),   QStringLiteral("31"),   QStringLiteral("36"),   QStringLiteral("48"),
          QStringLiteral("72"),   QStringLiteral("96"),   QStringLiteral("128"),  QStringLiteral("168"),
          QStringLiteral("272"),  QStringLiteral("405"),  QStringLiteral("524"),  QStringLiteral("624"),
          QStringLiteral("748")};
}

int CFontSizeComboBox::NamedSizeHeight(int index) {
  return index >= 0 && index < kNamedSizes ? kNamedSizeHeights[index] : 0;
}

// "10" gives 10 x 2540 / 72 = 353. Text that is no number reads as 0 and so gets the height of 五号.
int CFontSizeComboBox::SampleHeight(int index, const QString& text) {
  if (index >= 0 && index < kNamedSizes) return kNamedSizeHeights[index];
  const int points = text.trimmed().toInt();
  const int height = MulDivRound(points, 2540, 72);
  return height == 0 ? 370 : height;
}

// Code 0 is a real size (初号), so "no size" has to be nullopt.
std::optional<int> CFontSizeComboBox::SelectedSizeCode() const {
  const int index = currentIndex();
  const QString shown = currentText();
  // In an editable box the text can differ from the current entry, so the index counts only while
  // both agree.
  if (index >= 0 && index < kNamedSizes && itemText(index) == shown) return -index;
  // Catches a named size typed by hand: 五号 gives -9. A points entry such as "12" is also found,
  // but past the named sizes, and goes on to the number test.
  const int named = SizeEntries().indexOf(shown.trimmed());
  if (named >= 0 && named < kNamedSizes) return -named;
  bool ok = false;
  const int points = shown.trimmed().toInt(&ok);
  if (ok && points > 0) return points;
  return std::nullopt;
}

// Relies on the list holding SizeEntries() in order, which the constructor does not fill in. Code
// -9 selects 五号; 12 selects the entry "12".
void CFontSizeComboBox::ShowSizeCode(int code) {
  if (code <= 0 && -code < kNamedSizes) {
    setCurrentIndex(-code);
    return;
  }
  const QString points = QString::number(code);
  const int entry = findText(points, Qt::MatchExactly);
  if (entry >= 0) {
    setCurrentIndex(entry);
  } else {
    // For a size not in the list, such as 13. Dropping the selection clears the edit field, so the
    // text must be written afterwards.
    setCurrentIndex(-1);
    setEditText(points);
  }
}

void CFontSizeComboBox::ShowSample(CFontSampleTip& tip, int x, int y, int index) {
  const int height = SampleHeight(index, itemText(index));
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // Hundredths of a millimetre to pixels, 2540 to the inch: 353 at 96 dpi gives 13.
  tip.ShowFontSize(x, y, MulDivRound(height, dpi, 2540));
}

}  // namespace pellon
