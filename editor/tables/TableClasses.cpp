// Documents recreate table frames, bands, cells and charts by class name. Whatever links the tables library gets their
// registrations through this anchor, which the library's link options mark as needed.

#include "editor/model/ChartAxis.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"

extern "C" const void* PellonTableClasses() {
  static const platform::RuntimeClass* const classes[] = {
      pellon::CTableFrame::ThisClass(),
      pellon::CTableRC::ThisClass(),
      pellon::CTableCell::ThisClass(),
      pellon::CAxis::ThisClass(),
      pellon::CSeriesArray::ThisClass(),
      pellon::CTableChart::ThisClass(),
      pellon::CPieChart::ThisClass(),
      pellon::CPieCell::ThisClass(),
  };
  return classes;
}
