// Documents recreate table frames, bands, cells and charts by class name, the XML forms make tables by element
// name, the view finds the table-placing tool by its id, and pages ask the tables layer about their tables.
// Whatever links the tables library gets these registrations through this anchor, which the library's link
// options mark as needed.

#include "editor/tables/TableClasses.h"

#include "editor/model/XmlDoc.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/tables/ChartAxis.h"
#include "editor/tables/LocateTool.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"

namespace pellon {

namespace {

// A table of either XML form, read inside its element.
CBasicObj* MakeXmlTable(CPellonData*) { return new CTableFrame(nullptr, CRect(200, 200, 600, 600)); }

void ReadXmlTable(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  if (!xml->EnterElement()) return;
  static_cast<CTableFrame&>(object).ReadTableXml(view, xml);
  xml->LeaveElement();
}

bool RegisterTableKinds() {
  RegisterXmlObjectKind(XmlForm::kDocument, "TableFrame", {MakeXmlTable, ReadXmlTable});
  RegisterXmlObjectKind(XmlForm::kReport, "TableFrame", {MakeXmlTable, ReadXmlTable});
  AddStaticToolMaker(RegisterTableTools);
  InstallPageTableService();
  return true;
}

const bool kKindsRegistered = RegisterTableKinds();

}  // namespace

}  // namespace pellon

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
  return pellon::kKindsRegistered ? classes : nullptr;
}
