// The control's methods that reach the editing view and its frame: work-form switching events, tools, the
// selected text, printing and the printer.

#include <QDir>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/view/PrinterList.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

void ShowCannotPrint() { platform::ShowMessage(QStringLiteral("无法启动打印作业。"), ModuleMessageTitle()); }

}  // namespace

void CPellonOCX::FireChangeWorkForm(const std::string& name) { FireEvent(ocx::kEventChangeWorkForm, platform::Cp936ToUtf8(name)); }

void CPellonOCX::FireMenuSelchanged(const std::string& item, const std::string& command) {
  FireEvent(ocx::kEventMenuSelchanged, platform::Cp936ToUtf8(item), platform::Cp936ToUtf8(command));
}

void CPellonOCX::SetSelObjState(bool on) {
  if (CTableView* view = View()) view->SetSelObjState(on);
}

void CPellonOCX::OnCopyAllPage() {
  if (CTableView* view = View()) view->CopyPagesToClipboard(true);
}

void CPellonOCX::OnInsertPen() {
  if (CTableView* view = View()) view->SetPenTool(true);
}

void CPellonOCX::OnInsertPolyPen() {
  if (CTableView* view = View()) view->SetPenTool(false);
}

std::string CPellonOCX::GetSelectedText() {
  CTableView* view = View();
  return view != nullptr ? platform::Cp936ToUtf8(view->GetSelectedText()) : std::string();
}

bool CPellonOCX::PrintOn(QPrinter& printer) {
  CTableView* view = View();
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return false;
  // The printer takes the work form's paper unless the host keeps the printer's own setup; a one-shot
  // orientation override goes with this job only.
  if (m_useDefaultPrintSetup == 0) {
    const CTableView::PrinterPaper paper =
        CTableView::PaperOfWorkForm(view->GetCurWorkForm(), ModuleState().printOrientation);
    ModuleState().printOrientation = -1;
    SetPrinterPaper(ModulePrinter(), paper.code, paper.width, paper.length, paper.orientation);
  }
  view->m_printScale = CTableView::PrintScaleFor(m_printScale, view->GetCurWorkForm());
  CTableView::PrintRequest request;
  if (printer.printRange() == QPrinter::PageRange) {
    request.fromPage = printer.fromPage();
    request.toPage = printer.toPage();
  }
  request.copies = printer.copyCount();
  request.collate = printer.collateCopies();
  printer.setCopyCount(1);
  return view->PrintPages(printer, request) > 0;
}

QString CPellonOCX::PdfOutputFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("打印文件.pdf"));
}

bool CPellonOCX::PrepareOutput(QPrinter& printer) {
  if (DefaultPrinterName(ModulePrinter()) != "Failed") {
    printer.setPrinterName(QString::fromStdString(platform::Cp936ToUtf8(ModulePrinter().device)));
    return true;
  }
  // Printers without a default one: nothing is guessed.
  if (!QPrinterInfo::availablePrinters().isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(PdfOutputFile());
  return true;
}

void CPellonOCX::OnPrint() {
  if (View() == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrepareOutput(printer)) {
    ShowCannotPrint();
    return;
  }
  QPrintDialog dialog(&printer, Frame());
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintOn(printer)) ShowCannotPrint();
}

void CPellonOCX::OnDirectPrint() {
  if (View() == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrepareOutput(printer)) {
    ShowCannotPrint();
    return;
  }
  // Without a printer there is nothing to print to directly: the print dialog shows the PDF file instead.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    QPrintDialog dialog(&printer, Frame());
    if (dialog.exec() != QDialog::Accepted) return;
  }
  if (!PrintOn(printer)) ShowCannotPrint();
}

void CPellonOCX::OnPrintPreview() {
  if (COFrame* frame = Frame()) frame->OpenPrintPreview();
}

std::string CPellonOCX::GetAllPrinterName() { return platform::Cp936ToUtf8(ModulePrinterList().JoinedNames()); }

bool CPellonOCX::SelectPrinter(const std::string& name) {
  return pellon::SelectPrinterByName(ModulePrinterList(), ModulePrinter(), platform::Utf8ToCp936(name));
}

std::string CPellonOCX::GetDefaultPrinterName() {
  return platform::Cp936ToUtf8(DefaultPrinterName(ModulePrinter()));
}

// ---- the frame's rulers ----

void CPellonOCX::ShowRuler(bool horizontal, bool show) {
  if (COFrame* frame = Frame()) frame->ShowRuler(horizontal, show);
}

bool CPellonOCX::IsRulerShown(bool horizontal) const {
  COFrame* frame = Frame();
  if (frame == nullptr) return false;
  const QWidget* ruler = horizontal ? static_cast<const QWidget*>(frame->HorRuler()) : frame->VerRuler();
  return ruler != nullptr && !ruler->isHidden();
}

}  // namespace pellon
