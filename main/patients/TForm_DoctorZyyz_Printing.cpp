// The order workstation's prints: prescriptions and treatment sheets of the chosen lines, and the order sheets.

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "main/patients/OrderPrinting.h"
#include "main/patients/TForm_DoctorZyyz.h"
#include "main/patients/TForm_PrintYz.h"
#include "main/workstation/FormSupport.h"
#include "platform/report/Report.h"

namespace velmora {

using namespace patients;

// Rebuilds the print table from the lines chosen on the active entry tab and returns how many it
// appended. The table is created before the tab is checked, so without a tab the result is 0 and
// PrintPrescription goes on to open the new table.
int TForm_DoctorZyyz::FillPrintTable() {
  CreatePrintTable(connection_);
  const OrderEntryTab* tab = ActiveEntryTab();
  if (!tab) return 0;
  // In the grid's order, whatever order the lines were chosen in.
  std::vector<int> chosen;
  for (const QModelIndex& selected : tab->orders->selectionModel()->selectedRows()) chosen.push_back(selected.row());
  std::sort(chosen.begin(), chosen.end());
  // The selected row number directly indexes the tab's order rows, so grid and rows must keep the
  // same order. Lines chosen as 7, 2, 5 are appended as 2, 5, 7.
  for (int row : chosen) AppendPrintRow(connection_, tab->orderRows->Rows(), row);
  return static_cast<int>(chosen.size());
}

// Names match in either case, so "XM" and "xm" both give Edit2. An unknown name returns nullopt,
// which differs from a known field that is empty.
std::optional<QVariant> TForm_DoctorZyyz::RMReport1GetValue(const QString& name) const {
  const QString key = name.toLower();
  if (key == "xm") return QVariant(Edit2->text());
  if (key == "xb") return QVariant(Edit3->text());
  if (key == "nl") return QVariant(Edit4->text());
  if (key == "zyks") return QVariant(Edit5->text());
  if (key == "ryrq") return QVariant(Edit8->text());
  if (key == "yymc") return QVariant(HospitalNameForReports());
  return std::nullopt;
}

// The table must be filled before it is opened, as the report takes its data from the opened rows.
void TForm_DoctorZyyz::PrintPrescription(const QString& templateFile) {
  FillPrintTable();
  platform::Query rows(connection_);
  OpenPrintTable(rows);
  platform::Report report;
  report.LoadFromFile(templateFile);
  report.SetDataSet(platform::ReportDataSet::FromRecordSet(rows.Rows()));
  report.SetValueCallback([this](const QString& name) { return RMReport1GetValue(name); });
  report.ShowReport(this);
}

void TForm_DoctorZyyz::ww1Click() { PrintPrescription(PrescriptionTemplate(PrescriptionSheet::Prescription)); }

void TForm_DoctorZyyz::w1Click() { PrintPrescription(PrescriptionTemplate(PrescriptionSheet::TreatmentSheet)); }

void TForm_DoctorZyyz::AdvToolBarButton1Click() {
  TForm_PrintYz form(connection_, this);
  ShowModal(form);
}

}  // namespace velmora
