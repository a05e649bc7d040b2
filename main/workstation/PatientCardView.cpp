/*
 * Shows patients as cards in an icon-mode list whose items are empty and merely hold places: what
 * a card shows comes from the record in cards_ with the same row number. AppendCard adds records
 * without touching the items, so ShowCards has to follow the last append. When an item is painted,
 * the delegate fetches its record through CardAt and hands it to PaintCard, which gets the texts
 * and the picture path from helpers that depend on the record and the selection alone.
 */
#include "main/workstation/PatientCardView.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/win/Folders.h"

namespace velmora {
namespace {

QString GifPath(const char* file) {
  return QString::fromStdString(platform::MapWindowsPath(std::string("C:\\KVData\\GIF\\") + file));
}

class CardDelegate : public QStyledItemDelegate {
 public:
  explicit CardDelegate(PatientCardView* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const TListDataView* card = view_->CardAt(index.row());
    if (!card) return;
    const QRect bounds(option.rect.topLeft(), QSize(PatientCardView::kCardWidth, PatientCardView::kCardFrameHeight));
    PatientCardView::PaintCard(*painter, bounds, *card, option.state & QStyle::State_Selected);
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {PatientCardView::kCardWidth, PatientCardView::kCardFrameHeight};
  }

 private:
  // Not owned. The view is also the delegate's Qt parent and deletes it, so the pointer stays
  // valid for the delegate's life.
  PatientCardView* view_;
};

}  // namespace

PatientCardView::PatientCardView(QWidget* parent) : QListWidget(parent) {
  setObjectName("ListView1");
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize({kCardWidth, kCardHeight});
  setGridSize({kCardWidth, kSpacingHeight});
  setUniformItemSizes(true);
  setItemDelegate(new CardDelegate(this));
  // With static contents a resize would repaint just the newly exposed strip; switched off, the
  // whole viewport is drawn again.
  viewport()->setAttribute(Qt::WA_StaticContents, false);
  // The background picture is read once and tiled from the top left.
  if (background_.load(BackgroundPicturePath())) {
    QPalette palette = viewport()->palette();
    palette.setBrush(QPalette::Base, QBrush(background_));
    viewport()->setPalette(palette);
  }
}

void PatientCardView::ClearCards() {
  clear();
  cards_.clear();
}

void PatientCardView::AppendCard(TListDataView card) {
  // The number is the list's size before the push, so the first card gets 0.
  card.Caption = "说明第" + QString::number(cards_.size()) + "个名称";
  cards_.push_back(std::move(card));
}

void PatientCardView::ShowCards() {
  // This clear() is the list widget's own: it drops the items and leaves cards_ as it is.
  clear();
  for (size_t i = 0; i < cards_.size(); ++i) addItem(new QListWidgetItem(QString()));
}

const TListDataView* PatientCardView::CardAt(int row) const {
  // Both counts are checked because items and records differ between an AppendCard and the next
  // ShowCards.
  if (row < 0 || row >= count() || row >= static_cast<int>(cards_.size())) return nullptr;
  // Points into the vector, so the next AppendCard or ClearCards can invalidate it; use it at once
  // and do not keep it.
  return &cards_[row];
}

QString PatientCardView::CardDateText(const QString& inDate) {
  // The formats are tried in order and must fit the whole text. "2024/3/5 8:05:09" fails the first
  // three, fits the last and gives "2024-03-05 08:05".
  for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd h:mm:ss", "yyyy/M/d h:mm:ss"}) {
    const QDateTime time = QDateTime::fromString(inDate.trimmed(), QString::fromLatin1(format));
    if (time.isValid()) return time.toString("yyyy-MM-dd hh:mm");
  }
  // A date alone gets the start of its day: "2024-03-05" becomes "2024-03-05 00:00".
  const QDate date = QDate::fromString(inDate.trimmed(), "yyyy-MM-dd");
  if (date.isValid()) return date.startOfDay().toString("yyyy-MM-dd hh:mm");
  return inDate;
}

std::vector<std::pair<QPoint, QString>> PatientCardView::CardTexts(const TListDataView& card, bool selected) {
  // Selection moves each line two pixels to the right and not down, so the first line starts at 55
  // instead of 53.
  const int shift = selected ? 2 : 0;
  return {
      {{53 + shift, 15}, "住院号：" + card.PatId},
      {{60 + shift, 32}, "  姓名：" + card.PatName},
      {{60 + shift, 49}, "  性别：" + card.Sex + "  年龄：" + card.Age + card.AgeUnit},
      {{60 + shift, 66}, "  床号：" + card.BedNumber},
      {{15 + shift, 83}, "入院日期：" + CardDateText(card.InDate)},
      {{15 + shift, 100}, "诊断：" + card.Diagnosis1},
  };
}

QString PatientCardView::CardPicturePath(const QString& sex, bool selected) {
  const bool male = sex == "男";
  if (selected) return GifPath(male ? "2_man.bmp" : "2_woman.bmp");
  return GifPath(male ? "1_man.bmp" : "1_woman.bmp");
}

QString PatientCardView::BackgroundPicturePath() { return GifPath("Sys_Back.bmp"); }

void PatientCardView::PaintCard(QPainter& painter, const QRect& bounds, const TListDataView& card, bool selected) {
  // Paired with the restore at the end, so the clip, pen and font set here do not reach whatever
  // the same painter draws next.
  painter.save();
  QPixmap picture;
  if (picture.load(CardPicturePath(card.Sex, selected))) {
    painter.drawPixmap(bounds, picture);
  } else {
    painter.setPen(QColor(selected ? 0x3070c0 : 0x90a0b8));
    painter.setBrush(QColor(selected ? 0xe4eefa : 0xf8fafd));
    painter.drawRoundedRect(bounds.adjusted(1, 1, -2, -2), 6, 6);
  }
  // Each line keeps its offset and stays inside the frame: a line too long for the room to the frame's right
  // edge is set smaller (down to 10 pixels), and only then shortened with "…".
  const QRect inside = bounds.adjusted(3, 3, -4, -3);
  painter.setClipRect(inside);
  painter.setPen(Qt::red);
  painter.setBackgroundMode(Qt::TransparentMode);
  for (const auto& [offset, text] : CardTexts(card, selected)) {
    const QPoint topLeft = bounds.topLeft() + offset;
    // right() is the last pixel inside, hence the + 1. For a card at x = 0 the inside ends at
    // pixel 194, which leaves 135 pixels for a line at offset 60 and 180 for one at 15.
    const int room = inside.right() + 1 - topLeft.x();
    // The font is built anew for each line, so one long line does not shrink those after it.
    QFont font("宋体");
    font.setPixelSize(kCardTextPixels);
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > 10)
      font.setPixelSize(font.pixelSize() - 1);
    // Measured after the shrinking, since both the baseline and the shortening depend on the final
    // size.
    const QFontMetrics metrics(font);
    painter.setFont(font);
    // The offsets name the top of each line; drawText takes the baseline.
    painter.drawText(topLeft + QPoint(0, metrics.ascent()), metrics.elidedText(text, Qt::ElideRight, room));
  }
  painter.restore();
}

}  // namespace velmora
