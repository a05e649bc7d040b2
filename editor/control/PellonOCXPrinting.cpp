// The control's printing: the print dialog, direct printing, the preview, the printer setup, and printing to a
// file (PDF, or PostScript for a name ending in ".ps"), each file written whole or not at all.

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUuid>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/WorkForm.h"
#include "editor/ui/ModalRun.h"
#include "editor/view/PrinterList.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

void ShowCannotPrint() { platform::ShowMessage(QStringLiteral("无法启动打印作业。"), ModuleMessageTitle()); }

// Runs a job's print dialog; a cancelled dialog drops the options that hold for one job only.
bool RunPrintDialog(QPrintDialog& dialog, CTableView& view) {
  dialog.setWindowModality(Qt::ApplicationModal);
  if (RunModal(dialog, [] { return true; }) == platform::IDOK) return true;
  view.m_oversizePrint = false;
  view.m_printSelectionOnly = false;
  return false;
}

// The paper of the job: the work form's (remembered as the printer's, the one-shot orientation used up), or,
// when the host keeps the printer setup, the paper the setup chose.
CTableView::PrinterPaper JobPaper(const CWorkForm* form, bool useDefaultSetup) {
  ChosenPrinter& printer = ModulePrinter();
  if (!useDefaultSetup) {
    const CTableView::PrinterPaper paper = CTableView::PaperOfWorkForm(form, ModuleState().printOrientation);
    ModuleState().printOrientation = -1;
    SetPrinterPaper(printer, paper.code, paper.width, paper.length, paper.orientation);
    return paper;
  }
  CTableView::PrinterPaper paper;
  paper.code = printer.paperCode;
  paper.width = printer.paperWidth;
  paper.length = printer.paperLength;
  paper.orientation = printer.orientation;
  return paper;
}

// Converts a PDF file into PostScript with poppler's converter (an argument list, no shell).
bool PdfToPostScript(const QString& pdf, const QString& ps) {
  QProcess converter;
  converter.start(QStringLiteral("pdftops"), {QStringLiteral("-paper"), QStringLiteral("match"), pdf, ps});
  if (!converter.waitForStarted(10000)) return false;
  if (!converter.waitForFinished(120000)) {
    converter.kill();
    converter.waitForFinished(1000);
    return false;
  }
  return converter.exitStatus() == QProcess::NormalExit && converter.exitCode() == 0;
}

// The paper code of a size in 0.1 mm (upright), 256 when it is none of the table's.
int PaperCodeOf(int width, int length) {
  for (const CTableView::PaperSize& size : CTableView::kPaperSizes) {
    if (std::abs(size.width * 10 - width) <= 2 && std::abs(size.height * 10 - length) <= 2) return size.code;
  }
  return 256;
}

}  // namespace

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

bool CPellonOCX::PreparePrinting() {
  CTableView* view = View();
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return false;
  return view->PreparePrinting(m_printScale, bShowPrintSettingDlg, [this] { OnPrintSetup(); });
}

bool CPellonOCX::PrintOn(QPrinter& printer) {
  CTableView* view = View();
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return false;
  CTableView::PrintRequest request;
  if (printer.printRange() == QPrinter::PageRange) {
    request.fromPage = printer.fromPage();
    request.toPage = printer.toPage();
  }
  request.copies = printer.copyCount();
  request.collate = printer.collateCopies();
  request.paper = JobPaper(view->GetCurWorkForm(), m_useDefaultPrintSetup != 0);
  printer.setCopyCount(1);
  const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  if (target.isEmpty()) return view->PrintPages(printer, request) > 0;

  // A file: printed into the private temporary folder, then put in place whole.
  const QString unique = QUuid::createUuid().toString(QUuid::Id128);
  const QString pdf = QString::fromStdString(platform::TempFolder()) + QStringLiteral("/print-%1.pdf").arg(unique);
  const QString ps = QString::fromStdString(platform::TempFolder()) + QStringLiteral("/print-%1.ps").arg(unique);
  printer.setOutputFileName(pdf);
  bool printed = view->PrintPages(printer, request) > 0;
  printer.setOutputFileName(target);
  const bool postscript = target.endsWith(QStringLiteral(".ps"), Qt::CaseInsensitive);
  if (printed && postscript) printed = PdfToPostScript(pdf, ps);
  std::string bytes;
  if (printed) printed = platform::ReadFileBytes((postscript ? ps : pdf).toStdString(), &bytes);
  if (printed) printed = platform::SaveFileAtomically(target.toStdString(), bytes);
  QFile::remove(pdf);
  QFile::remove(ps);
  return printed;
}

void CPellonOCX::OnPrint() {
  CTableView* view = View();
  if (view == nullptr || !PreparePrinting()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrepareOutput(printer)) {
    ShowCannotPrint();
    return;
  }
  QPrintDialog dialog(&printer, Frame());
  const int pages = view->m_oversizePrint ? 1 : view->GetCurWorkForm()->GetPageCount();
  dialog.setMinMax(1, std::max(pages, 1));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, !view->m_oversizePrint);
  if (RunPrintDialog(dialog, *view) && !PrintOn(printer)) ShowCannotPrint();
}

void CPellonOCX::OnDirectPrint() {
  CTableView* view = View();
  if (view == nullptr || !PreparePrinting()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrepareOutput(printer)) {
    ShowCannotPrint();
    return;
  }
  // Without a printer there is nothing to print to directly: the print dialog shows the PDF file instead.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    QPrintDialog dialog(&printer, Frame());
    if (!RunPrintDialog(dialog, *view)) return;
  }
  if (!PrintOn(printer)) ShowCannotPrint();
}

void CPellonOCX::OnPrintPreview() {
  COFrame* frame = Frame();
  if (frame == nullptr || !PreparePrinting()) return;
  // The preview shows the sheet the job would print on.
  frame->OpenPrintPreview(frame->PreviewWindow() != nullptr
                              ? std::nullopt
                              : std::optional(JobPaper(View()->GetCurWorkForm(), m_useDefaultPrintSetup != 0)));
}

void CPellonOCX::OnPrintSetup() {
  COFrame* frame = Frame();
  if (frame == nullptr) return;  // no window yet: nothing to set up for, and no dialog without a parent
  QPrinter printer(QPrinter::HighResolution);
  const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
  if (!PrepareOutput(printer)) {
    ShowCannotPrint();
    return;
  }
  ChosenPrinter& chosen = ModulePrinter();
  printer.setPageSize(
      QPageSize(QSizeF(chosen.paperWidth / 10.0, chosen.paperLength / 10.0), QPageSize::Millimeter));
  printer.setPageOrientation(chosen.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Setup only: the printer, its paper and orientation; no pages, selection or copies to choose, and a file
  // only when no printer is installed.
  QPrintDialog dialog(&printer, frame);
  dialog.setWindowTitle(QStringLiteral("设置打印机"));
  dialog.setOption(QAbstractPrintDialog::PrintToFile, !printers);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
  // Setting up prints nothing: the accepting button says 确定, not 打印.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok)) accept->setText(QStringLiteral("确定"));
  }
  dialog.setWindowModality(Qt::ApplicationModal);
  if (RunModal(dialog, [] { return true; }) != platform::IDOK) return;
  if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) {
    SelectPrinterByName(ModulePrinterList(), chosen, platform::QStringToCp936(printer.printerName()));
  }
  const QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  const int width = static_cast<int>(std::lround(std::min(size.width(), size.height()) * 10));
  const int length = static_cast<int>(std::lround(std::max(size.width(), size.height()) * 10));
  const int orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
  SetPrinterPaper(chosen, PaperCodeOf(width, length), width, length, orientation);
}

void ControlModuleStart() { RestorePrinter(ModulePrinterList(), ModulePrinter()); }

void ControlModuleEnd() { SavePrinter(ModulePrinter()); }

}  // namespace pellon
