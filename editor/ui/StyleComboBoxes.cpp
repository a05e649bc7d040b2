/*
 * Shows line styles, hatches and negative-number samples as drawn entries instead of plain text.
 * In the two combo boxes the item data carries the style code; the delegate and the closed box
 * both draw through RenderEntry, which reads that code, so the order of the rows is free. When the
 * user picks an entry, the box stores its code and reports it to m_sink if one is set. The DDX
 * functions move the code between a box and a dialog variable. The list of negative samples works
 * differently: its colours depend on the row number.
 */
#include "editor/ui/StyleComboBoxes.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include "editor/ui/UiBarStrings.h"
#include "platform/gdi/Color.h"

namespace pellon {

namespace {

// COLORREF keeps red in the lowest byte, then green, then blue, so 0x0000FF is red.
QColor ToQColor(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// Outline of an entry: blue when selected, white otherwise.
void DrawOutline(QPainter& painter, const QRect& rect, bool selected) {
  // White on the white entry background hides the outline, so selecting an entry changes no
  // positions.
  painter.setPen(selected ? QColor(0, 0, 255) : QColor(Qt::white));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size; the
  // adjustment keeps them inside.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Codes 0 to 4 are one-pixel pens, 5 is the text for no line, 100 to 102 are solid bars and 103 to
// 107 are double lines. The bars are filled rectangles centred on the middle of the area.
void DrawLineStyle(QPainter& painter, const QRect& area, int style, const QColor& colour) {
  const int middle = area.center().y();
  painter.setBackgroundMode(Qt::TransparentMode);
  switch (style) {
    case 5:
      painter.setPen(Qt::black);
      painter.drawText(area, Qt::AlignCenter, LoadUiString(IDS_NONE));
      return;
    case 100:
    case 101:
    case 102: {
      const int width = style - 98;  // 2, 3, 4 pixels
      painter.fillRect(QRect(area.left(), middle - width / 2, area.width(), width), colour);
      return;
    }
    case 103:
    case 104:
    case 105:
    case 106:
    case 107: {
      // Two lines: thin/thin, fat/fat, fat above thin, thin above fat.
      const int top = style == 104 || style == 105 ? 2 : 1;
      const int bottom = style == 104 || style == 106 ? 2 : 1;
      // The gap is 4 pixels whatever the thickness. In an entry 18 pixels high the area covers y 4
      // to 13 and the middle is 8, so style 105 fills 4 and 5 above and 10 below.
      painter.fillRect(QRect(area.left(), middle - 2 - top, area.width(), top), colour);
      painter.fillRect(QRect(area.left(), middle + 2, area.width(), bottom), colour);
      return;
    }
    default: {
      static constexpr Qt::PenStyle kPens[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                Qt::DashDotDotLine};
      // The clamp keeps the index inside the table: a negative code is drawn solid, and an
      // unlisted one such as 50 as dash-dot-dot.
      painter.setPen(QPen(colour, 1, kPens[std::clamp(style, 0, 4)]));
      painter.drawLine(area.left(), middle, area.right(), middle);
      return;
    }
  }
}

// The position in the table is the hatch code stored by FillHatchStyles. A code outside 0 to 5
// gives no fill, and RenderEntry then draws just the frame.
Qt::BrushStyle HatchBrush(int code) {
  static constexpr Qt::BrushStyle kStyles[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::BDiagPattern,
                                                Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return code >= 0 && code < 6 ? kStyles[code] : Qt::NoBrush;
}

// Draws the entries of a box through its RenderEntry.
template <typename Box>
class EntryDelegate : public QStyledItemDelegate {
 public:
  // The box is also the delegate's parent, so the delegate is deleted with it and m_box does not
  // outlive its target.
  explicit EntryDelegate(Box* box) : QStyledItemDelegate(box), m_box(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    // The image is made in the exact size of the cell and covers it completely, so nothing of the
    // standard item painting is needed.
    painter->drawImage(option.rect.topLeft(), m_box->RenderEntry(index.row(), option.rect.size(), selected));
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(80, 18); }

 private:
  Box* m_box;
};

}  // namespace

// ---- line styles ----

CLineStyleComboBox::CLineStyleComboBox(QWidget* parent, int controlId) : CFlatComboBox(parent), m_id(controlId) {
  setObjectName(QStringLiteral("LineStyle%1").arg(controlId));
  setItemDelegate(new EntryDelegate<CLineStyleComboBox>(this));
  // activated comes from a choice by the user, not from setCurrentIndex, so SelectStyle does not
  // send a message. m_style is set before the sink is called, and the sink can already read the
  // new value from the box.
  QObject::connect(this, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    m_style = static_cast<short>(itemData(index).toInt());
    if (m_sink) m_sink({kMsgLineStyle, m_style, m_id});
  });
}

// The texts are not painted; RenderEntry uses only the code. Entries are appended, so this and
// FillDoubleStyles can fill the same box one after the other.
void CLineStyleComboBox::FillBasicStyles() {
  static const std::pair<const char*, int> kStyles[] = {
      {"PS_NULL", 5},    {"PS_SOLID", 0},         {"PS_DASH", 1},         {"PS_DOT", 2},         {"PS_DASHDOT", 3},
      {"PS_DASHDOTDOT", 4}, {"PS_2PIXEL_SOLID", 100}, {"PS_3PIXEL_SOLID", 101}, {"PS_4PIXEL_SOLID", 102}};
  for (const auto& [text, code] : kStyles) addItem(QString::fromLatin1(text), code);
}

void CLineStyleComboBox::FillDoubleStyles() {
  static const std::pair<const char*, int> kStyles[] = {
      {"PS_DOUBLE_THIN", 103}, {"PS_DOUBLE_FAT", 104}, {"PS_T_FAT_B_THIN", 105}, {"PS_T_THIN_B_FAT", 106}};
  for (const auto& [text, code] : kStyles) addItem(QString::fromLatin1(text), code);
}

// Looks for the code in the item data. When no entry has it, the current row stays as it was.
void CLineStyleComboBox::SelectStyle(int style) {
  const int index = findData(style);
  if (index >= 0) setCurrentIndex(index);
}

// An index outside the list gives a white picture with only the outline, so no item data is read
// for it.
QImage CLineStyleComboBox::RenderEntry(int index, QSize size, bool selected) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QRect rect = QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2);
  DrawOutline(painter, rect, selected);
  if (index >= 0 && index < count()) {
    DrawLineStyle(painter, rect.adjusted(4, 2, -4, -2), itemData(index).toInt(), ToQColor(m_colour));
  }
  return image;
}

// Always drawn as unselected, so the closed box has no blue outline. Without a current entry the
// result is a null image.
QImage CLineStyleComboBox::ClosedPicture(QSize size) const {
  if (currentIndex() < 0) return {};
  return RenderEntry(currentIndex(), size, false);
}

// ---- hatches ----

CHatchStyleComboBox::CHatchStyleComboBox(QWidget* parent, int controlId) : QComboBox(parent), m_id(controlId) {
  setObjectName(QStringLiteral("Hatch%1").arg(controlId));
  setItemDelegate(new EntryDelegate<CHatchStyleComboBox>(this));
  QObject::connect(this, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    m_hatch = itemData(index).toInt();
    if (m_sink) m_sink({kMsgHatchStyle, m_hatch, m_id});
  });
}

// All six hatches carry the same text, so an entry can be told apart only by its code. As the
// "NULL" entry takes row 0, the code is the row less 1: row 3 has code 2, the backward diagonal
// pattern.
void CHatchStyleComboBox::FillHatchStyles() {
  addItem(QStringLiteral("NULL"), kNoHatch);
  for (int code = 0; code < 6; ++code) addItem(QStringLiteral("HS_HORIZONTA"), code);
}

QImage CHatchStyleComboBox::RenderEntry(int index, QSize size, bool selected) const {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const QRect rect = QRect(QPoint(0, 0), size).adjusted(2, 2, -2, -2);
  DrawOutline(painter, rect, selected);
  if (index < 0 || index >= count()) return image;
  const QRect area = rect.adjusted(2, 2, -2, -2);
  const int code = itemData(index).toInt();
  // Has to be handled before HatchBrush, which would give an empty frame instead of the text.
  if (code == kNoHatch) {
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter, LoadUiString(IDS_NONE));
    return image;
  }
  const QColor colour = ToQColor(m_colour);
  painter.setPen(QPen(colour, 1));
  // Pen and brush share the colour, so the sample is a framed rectangle filled with the pattern.
  painter.setBrush(QBrush(colour, HatchBrush(code)));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  return image;
}

// With no current entry the normal combo box is painted. Otherwise PaintComboPicture gets a
// callback that renders the entry for the size it passes in.
void CHatchStyleComboBox::paintEvent(QPaintEvent* event) {
  if (currentIndex() < 0) {
    QComboBox::paintEvent(event);
    return;
  }
  QStyleOptionComboBox option;
  initStyleOption(&option);
  PaintComboPicture(*this, option, [this](QSize size) { return RenderEntry(currentIndex(), size, false); });
}

// With save true the box's style is copied to the variable; otherwise the variable sets the box.
// The row is then looked up with the value the box holds, after the narrowing to short.
void DDX_LineStyle(bool save, CLineStyleComboBox& box, int& style) {
  if (save) {
    style = box.CurrentStyle();
  } else {
    box.SetCurrentStyle(static_cast<short>(style));
    box.SelectStyle(box.CurrentStyle());
  }
}

void DDX_HatchStyle(bool save, CHatchStyleComboBox& box, int& hatch) {
  if (save) {
    hatch = box.CurrentHatch();
  } else {
    box.SetCurrentHatch(static_cast<short>(hatch));
  }
}

// ---- negative-number samples ----

namespace {

class NegativeSampleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The painter is shared with the other items, so save and restore keep the pen changes from
  // reaching them. An item with the focus gets the blue outline even when it is not selected.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, Qt::white);
    painter->setPen(selected ? QColor(0, 0, 255) : QColor(Qt::white));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QColor(0, 0, 255));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    if (index.isValid()) {
      const QRect text = option.rect.adjusted(4, 2, -4, -2);
      painter->setPen(CNegNumListBox::SampleColour(index.row()));
      painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    painter->restore();
  }
};

}  // namespace

CNegNumListBox::CNegNumListBox(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("NegativeStyles"));
  setItemDelegate(new NegativeSampleDelegate(this));
}

// Adds at most four samples, or fewer when the string holds fewer. The list should be empty at
// this point, because SampleColour goes by row: appended to existing items, the samples would take
// the colours of later rows.
void CNegNumListBox::AddSamples() {
  const QStringList samples = SplitItemList(LoadUiString(IDS_NEGATIVE_SAMPLES));
  for (int i = 0; i < 4 && i < samples.size(); ++i) addItem(samples.at(i));
}

// Of the four rows AddSamples adds to an empty list, the second and fourth are red; rows 5 and 6
// matter only for a longer list.
QColor CNegNumListBox::SampleColour(int item) {
  const bool red = item == 1 || item == 3 || item == 5 || item == 6;
  return red ? QColor(255, 0, 0) : QColor(Qt::black);
}

}  // namespace pellon
