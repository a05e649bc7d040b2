#include "main/nursing/TwdTimeComputation.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "main/nursing/NursingSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace velmora {

int SlotOfHtime(int htime) {
  if (htime < 4 || htime > 24 || htime % 4 != 0) return 0;
  return htime / 4;
}

int ShownHourOfHtime(int htime) { return htime - 2; }

namespace {

// Hours from one reading's time point to another's, counted on the calendar (24 hours a day): the same on every
// day of the year in any time zone, a day of a daylight-saving change included.
qint64 HoursBetween(const ReadingTime& from, const ReadingTime& to) {
  return from.date.daysTo(to.date) * 24 + (to.htime - from.htime);
}

bool HasTimePoint(const ReadingTime& reading) { return reading.date.isValid() && SlotOfHtime(reading.htime) > 0; }

}  // namespace

std::vector<ReadingTag> ComputeReadingTags(const std::vector<ReadingTime>& ordered) {
  std::vector<ReadingTag> result;
  const ReadingTime* first = nullptr;
  for (const ReadingTime& reading : ordered) {
    if (!HasTimePoint(reading)) continue;
    if (!first) {
      first = &reading;
      result.push_back({reading.key, SlotOfHtime(reading.htime), "1"});
      continue;
    }
    const qint64 hours = HoursBetween(*first, reading);
    const int tag = SlotOfHtime(first->htime) + static_cast<int>(hours / 4);
    const qint64 days = hours / 24;
    result.push_back({reading.key, tag, QString::number(1 + days)});
  }
  return result;
}

int RunTimeComputation(platform::Connection& connection, const QString& patId) {
  platform::Query rows(connection);
  rows.SetSql("SELECT xh, Clrq, Htime, tag, zyts FROM ZUZ_TWD WHERE PatId = :patid ORDER BY Clrq, Htime");
  rows.Bind("patid", patId);
  rows.Open();
  std::vector<ReadingTime> readings;
  std::map<QString, std::pair<QVariant, QVariant>> stored;  // tag and zyts as stored, by the row's number
  for (auto& row = rows.Rows(); !row.Eof(); row.Next()) {
    bool ok = false;
    const int htime = row.Value("Htime").toInt(&ok);
    readings.push_back({row.Value("xh"), ParseDate(row.Text("Clrq")), ok ? htime : 0, row.Value("tag")});
    stored[row.Text("xh")] = {row.Value("tag"), row.Value("zyts")};
  }
  // Only the rows whose tag or day number changes are written: after the first computation of a stay that is
  // usually none, and then the step takes no row lock at all.
  std::vector<ReadingTag> tags;
  for (ReadingTag& tag : ComputeReadingTags(readings)) {
    const auto& [storedTag, storedDay] = stored[tag.key.toString()];
    const bool same = !storedTag.isNull() && storedTag.toString() == tag.tag.toString() && !storedDay.isNull() &&
                      storedDay.toString() == tag.zyts;
    if (!same) tags.push_back(std::move(tag));
  }
  if (tags.empty()) return 0;
  platform::Transaction transaction(connection);
  {
    // The readings in a few statements of many rows each (one round trip per statement, not per reading).
    constexpr size_t kRowsPerStatement = 200;
    for (size_t first = 0; first < tags.size(); first += kRowsPerStatement) {
      const size_t last = std::min(tags.size(), first + kRowsPerStatement);
      QStringList rows;
      platform::Bindings bindings;
      for (size_t i = first; i < last; ++i) {
        const QString n = QString::number(i - first);
        rows << QString("(:xh%1, :tag%1, :zyts%1)").arg(n);
        bindings.emplace_back(":xh" + n, tags[i].key);
        bindings.emplace_back(":tag" + n, tags[i].tag);
        bindings.emplace_back(":zyts" + n, tags[i].zyts);
      }
      connection.Execute("UPDATE ZUZ_TWD SET tag = v.column2, zyts = v.column3 FROM (VALUES " + rows.join(", ") +
                             ") AS v WHERE ZUZ_TWD.xh = v.column1",
                         bindings);
    }
  }
  transaction.Commit();
  return static_cast<int>(tags.size());
}

}  // namespace velmora
