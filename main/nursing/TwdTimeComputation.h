#pragma once
// The four-hour slots of the temperature chart. A reading is stored with its date (Clrq) and a slot code
// (Htime 4, 8, 12, 16, 20, 24: slot 1 to 6 of the day, shown as the hours 2, 6, 10, 14, 18, 22); its time
// point is the date plus Htime hours. Its tag counts four-hour slots from the day of the patient's first
// reading (1 to 6 on that day, 7 to 12 on the next …) and its day number (zyts) counts complete 24-hour periods
// from the first reading's time point, plus one. A week of the chart is 42 tags.

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace platform {
class Connection;
}

namespace velmora {

inline constexpr int kSlotsPerDay = 6;
inline constexpr int kSlotsPerWeek = 42;

// Slot of the day 1..6 for the codes 4..24; 0 for any other code.
int SlotOfHtime(int htime);
// The hour shown for a code ("2" for 4 … "22" for 24).
int ShownHourOfHtime(int htime);

struct ReadingTime {
  QVariant key;        // the row's number (xh)
  QDate date;          // Clrq; invalid when the row has none
  int htime = 0;       // Htime; 0 when the row has none
  QVariant storedTag;  // tag as stored
};

struct ReadingTag {
  QVariant key;
  QVariant tag;
  QString zyts;
};

// Tags and day numbers of a patient's readings given in time order (Clrq, then Htime). Readings without a date
// or a valid slot code have no time point: they are left out (their stored tag stays), and the first reading
// that has one is the reference of all others.
std::vector<ReadingTag> ComputeReadingTags(const std::vector<ReadingTime>& ordered);

// Reads every ZUZ_TWD row of the in-patient number, computes the tags and writes those that differ from the
// stored ones back (in one transaction). Returns the number of rows written.
int RunTimeComputation(platform::Connection& connection, const QString& patId);

}  // namespace velmora
