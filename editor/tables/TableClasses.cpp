// Documents recreate table frames, bands, cells and charts by class name, the view finds the table-placing tool by
// its id, and pages ask the tables layer about their tables. Whatever links the tables library gets these
// registrations through this anchor, which the library's link options mark as needed.

#include "editor/tables/TableClasses.h"

#include "editor/tables/ChartAxis.h"
#include "editor/tables/LocateTool.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"

namespace {

bool RegisterTableKinds() {
  pellon::AddStaticToolMaker(pellon::RegisterTableTools);
  pellon::InstallPageTableService();
  return true;
}

const bool kKindsRegistered = RegisterTableKinds();

}  // namespace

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
  return kKindsRegistered ? classes : nullptr;
}
