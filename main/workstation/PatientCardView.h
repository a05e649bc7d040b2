#pragma once
// The card view of the main window's page "当前文书": one picture card per patient listed by the last tree
// rebuild. Each card is drawn by the program: its picture stretched over the card (the "man" picture for a male
// patient, the "woman" picture otherwise; the "2_" pictures for the selected card) with the patient's number,
// name, sex and age, bed, admission time and first diagnosis in red. The pictures come from the data folder's
// "GIF" folder; a missing picture leaves a plain card, so the list stays usable on an installation without them.

#include <QListWidget>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <utility>
#include <vector>

#include "main/workstation/PatientTreeNodes.h"

namespace velmora {

class PatientCardView : public QListWidget {
  Q_OBJECT

 public:
  explicit PatientCardView(QWidget* parent = nullptr);

  static constexpr int kCardWidth = 199;
  static constexpr int kCardHeight = 102;
  static constexpr int kSpacingHeight = 122;
  // The item's bounds a card picture is stretched over: the spacing less a gap between rows, so that the six
  // lines of text (the last one starts 100 pixels down) stay inside the card's frame.
  static constexpr int kCardFrameHeight = kSpacingHeight - 2;
  // The card text's size: 10 points on the 96-dpi layout.
  static constexpr int kCardTextPixels = 13;

  // The card list (the records) and the view's items: SetCards replaces both, one item per card.
  void ClearCards();
  void AppendCard(TListDataView card);  // to the card list only; ShowCards gives the view its items
  void ShowCards();
  const std::vector<TListDataView>& Cards() const { return cards_; }
  // The card of the view's item at `row`; null when there is none.
  const TListDataView* CardAt(int row) const;

  // What a card shows: each text with its offset from the card's top left.
  static std::vector<std::pair<QPoint, QString>> CardTexts(const TListDataView& card, bool selected);
  // The picture file of a card: "1_man.bmp" / "1_woman.bmp", or "2_…" when selected, in the GIF folder.
  static QString CardPicturePath(const QString& sex, bool selected);
  static QString BackgroundPicturePath();
  // The admission time as a card shows it ("yyyy-mm-dd hh:mm"); text that is no date and time stays as stored.
  static QString CardDateText(const QString& inDate);

  // Draws one card (also used for pictures of the view in tests).
  static void PaintCard(QPainter& painter, const QRect& bounds, const TListDataView& card, bool selected);

 private:
  std::vector<TListDataView> cards_;
  QPixmap background_;
};

}  // namespace velmora
