/*
 * Lets the user pick one of two order kinds and previews that kind's sheet for SelectedPatId. The
 * chosen kind steers the whole print: the marks written, the rows read and the template loaded. A
 * click first updates the stored bracket marks, then reads the rows, then hands them to the
 * report. The patient number is read at the click, so it is not fixed when the form is built.
 */
#include "main/patients/TForm_PrintYz.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/OrderPrinting.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

namespace velmora {

using namespace patients;

TForm_PrintYz::TForm_PrintYz(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
  setObjectName("Form_PrintYz");
  setWindowTitle("打印医嘱");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBarButton1 = new QToolButton(AdvToolBar1);
  AdvToolBarButton1->setObjectName("AdvToolBarButton1");
  AdvToolBarButton1->setText("确定");
  AdvToolBarButton2 = new QToolButton(AdvToolBar1);
  AdvToolBarButton2->setObjectName("AdvToolBarButton2");
  AdvToolBarButton2->setText("退出");
  for (QToolButton* button : {AdvToolBarButton1, AdvToolBarButton2}) {
    // Without focus on the buttons, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    AdvToolBar1->addWidget(button);
  }
  layout->addWidget(AdvToolBar1);
  auto* kinds = new QHBoxLayout;
  RadioButton1 = new QRadioButton("长期医嘱", this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton("临时医嘱", this);
  RadioButton2->setObjectName("RadioButton2");
  // One kind is checked from the start and the two buttons exclude each other, so the print
  // handler can treat "not RadioButton1" as temporary.
  RadioButton1->setChecked(true);
  kinds->addWidget(RadioButton1);
  kinds->addWidget(RadioButton2);
  layout->addLayout(kinds);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { RunHandler([this] { AdvToolBarButton1Click(); }, this); });
  connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] { AdvToolBarButton2Click(); });
}

void TForm_PrintYz::AdvToolBarButton1Click() {
  const OrderKind kind = RadioButton1->isChecked() ? OrderKind::LongTerm : OrderKind::Temporary;
  // The marks are written before the rows are opened, so that the sheet is read with the marks of
  // this run.
  OrderStore(connection_).WriteBracketMarks(kind, SelectedPatId);
  platform::Query rows(connection_);
  OpenOrderSheetRows(rows, kind, SelectedPatId);
  platform::Report report;
  report.LoadFromFile(OrderSheetTemplate(kind));
  report.SetDataSet(platform::ReportDataSet::FromRecordSet(rows.Rows()));
  // Fetched once and copied into the callback, which then needs nothing from the form.
  const QString hospital = HospitalNameForReports();
  report.SetValueCallback([hospital](const QString& name) -> std::optional<QVariant> {
    if (name.compare("yymc", Qt::CaseInsensitive) == 0) return QVariant(hospital);
    return std::nullopt;
  });
  report.ShowReport(this);
}

}  // namespace velmora
