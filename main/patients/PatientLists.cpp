/*
 * Reads the choices offered by the patient forms' lists straight from the database, with no cache,
 * so each call runs its query again. The dictionary and area methods differ only in their SQL and
 * pass it to one shared reader, which returns the first column of the result. The area queries
 * form a cascade: the text chosen at one level becomes the prefix that filters the next.
 */
#include "main/patients/PatientLists.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace velmora::patients {

QStringList PatientLists::Column(const QString& sql, const QString& prefix) {
  platform::Query query(connection_);
  query.SetSql(sql);
  // Only the city and county queries contain the placeholder; the other statements have nothing to
  // bind.
  if (sql.contains(":prefix")) query.Bind("prefix", platform::Dialect::StartsWithPattern(prefix));
  query.Open();
  QStringList values;
  auto& rows = query.Rows();
  for (rows.First(); !rows.Eof(); rows.Next()) values << rows.Value(rows.FieldName(0)).toString().trimmed();
  return values;
}

// DISTINCT works on the stored values, before Column trims them, so two entries that differ only
// in leading blanks both appear.
QStringList PatientLists::Folks() { return Column("SELECT DISTINCT Folk FROM KV_Folk"); }
QStringList PatientLists::Marriages() { return Column("SELECT DISTINCT Marriage FROM KV_Marriage"); }
QStringList PatientLists::Relations() { return Column("SELECT DISTINCT Gx FROM KV_Gx"); }
QStringList PatientLists::Occupations() { return Column("SELECT DISTINCT Occupation FROM KV_Occupation"); }
QStringList PatientLists::Wards() { return Column("SELECT DISTINCT BedRoom FROM KV_BedRoom"); }

QStringList PatientLists::Provinces() {
  return Column("SELECT Province FROM KV_AllCity WHERE LENGTH(TRIM(Areacode)) = 2 ORDER BY Areacode");
}

QStringList PatientLists::CitiesOf(const QString& province) {
  return Column("SELECT City FROM KV_AllCity WHERE LENGTH(TRIM(Areacode)) = 4 AND Province LIKE :prefix" +
                    platform::Dialect::LikeEscape(),
                province);
}

QStringList PatientLists::CountiesOf(const QString& city) {
  return Column("SELECT County FROM KV_AllCity WHERE LENGTH(TRIM(Areacode)) = 6 AND City LIKE :prefix" +
                    platform::Dialect::LikeEscape(),
                city);
}

}  // namespace velmora::patients
