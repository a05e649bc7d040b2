#pragma once
// Where each column of a front-page row (KV_Basy) is shown on the front page: the column and the name of its
// field ("Edit35", "ComboBox19", "MaskEdit5"). The code pickers find the diagnosis and operation fields by
// these names.

#include <QString>
#include <vector>

namespace velmora {

struct FrontPageBinding {
  QString column;
  QString field;
  QString caption;  // printed beside the field on the page, with the legend of a coded item
};

// A line of the page that belongs to no field: a legend under a group of fields, or the note at the foot of the
// page. It follows the field of the column `after`; an empty `after` puts it at the end of the page.
struct FrontPageLegend {
  QString after;
  QString text;
};

// Every column the page reads and writes, in the order of the page.
const std::vector<FrontPageBinding>& FrontPageBindings();
// The lines of legends and notes, in the order of the page.
const std::vector<FrontPageLegend>& FrontPageLegends();
// The date columns (shown "yyyy-mm-dd") and the date-time columns (shown "yyyy-mm-dd hh:mm").
bool IsFrontPageDateColumn(const QString& column);
bool IsFrontPageDateTimeColumn(const QString& column);
// Columns whose empty date is stored as 1900-01-01 and shown as "0000-00-00".
bool IsFrontPageOptionalDate(const QString& column);

// The diagnosis name fields that ask the disease-code picker, and the operation name fields that ask the
// surgery-code picker.
bool IsDiagnosisNameField(int number);
bool IsOperationNameField(int number);

}  // namespace velmora
