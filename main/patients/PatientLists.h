#pragma once
// The lists of the patient forms: the dictionaries (ethnic groups, marital states, relations, occupations,
// wards) and the area list KV_AllCity, whose Areacode length tells the level (2 a province, 4 a city, 6 a county).
// Every value comes back trimmed, in the order the database returns it.

#include <QString>
#include <QStringList>

namespace platform {
class Connection;
}

namespace velmora::patients {

class PatientLists {
 public:
  explicit PatientLists(platform::Connection& connection) : connection_(connection) {}

  QStringList Folks();        // KV_Folk.Folk, distinct
  QStringList Marriages();    // KV_Marriage.Marriage, distinct
  QStringList Relations();    // KV_Gx.Gx, distinct
  QStringList Occupations();  // KV_Occupation.Occupation, distinct
  QStringList Wards();        // KV_BedRoom.BedRoom, distinct
  // Every province, by area code.
  QStringList Provinces();
  // The cities whose province begins with `province` (taken as it stands, untrimmed).
  QStringList CitiesOf(const QString& province);
  // The counties whose city begins with `city`.
  QStringList CountiesOf(const QString& city);

 private:
  QStringList Column(const QString& sql, const QString& prefix = QString());
  platform::Connection& connection_;
};

}  // namespace velmora::patients
