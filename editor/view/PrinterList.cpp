/*
 * Lists the system's printers and keeps the one chosen for printing, with its paper and
 * orientation. Names pass from Qt into code page 936 when the list is made and stay in that form
 * for lookups, the chosen printer and the profile. The selecting functions work on the list and
 * the choice handed to them, while the two module functions supply the shared instances. Saving
 * writes the choice to the application profile, and restoring accepts it only while the name is
 * still listed.
 */
#include "editor/view/PrinterList.h"

#include <QPrinterInfo>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"

namespace pellon {

namespace {

constexpr const char* kSection = "PrinterConfig";
constexpr const char* kDriver = "winspool";

// The share name is left empty. QPrinterInfo offers no port, so the printer's name stands in for
// it, which also gives a named printer the non-empty port that RestorePrinter asks for.
std::vector<CPrinterList::Printer> SystemPrinters() {
  std::vector<CPrinterList::Printer> printers;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    CPrinterList::Printer printer;
    printer.name = platform::QStringToCp936(info.printerName());
    printer.location = platform::QStringToCp936(info.location());
    printer.port = platform::QStringToCp936(info.printerName());
    printers.push_back(std::move(printer));
  }
  return printers;
}

}  // namespace

// The list is a snapshot: nothing in the class refreshes it when printers are added or removed
// later.
CPrinterList::CPrinterList() : m_printers(SystemPrinters()) {}

std::string CPrinterList::GetName(int index) const {
  return index >= 0 && index < GetCount() ? m_printers[index].name : "Error";
}

std::string CPrinterList::GetPort(int index) const {
  return index >= 0 && index < GetCount() ? m_printers[index].port : "Error";
}

// Compares bytes, so the name must already be in code page 936.
int CPrinterList::FindPrinter(const std::string& name) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_printers[i].name == name) return i;
  }
  return -1;
}

std::string CPrinterList::JoinedNames() const {
  std::string joined;
  for (const Printer& printer : m_printers) {
    // The comma depends on the text so far: "A" and "B" give "A,B", and an empty list gives an
    // empty string.
    if (!joined.empty()) joined += ",";
    joined += printer.name;
  }
  return joined;
}

CPrinterList& ModulePrinterList() {
  static CPrinterList list;
  return list;
}

ChosenPrinter& ModulePrinter() {
  static ChosenPrinter printer;
  return printer;
}

// The index is checked first, so the "Error" text of GetName and GetPort cannot end up in the
// choice. Paper and orientation stay as they were.
bool SelectListedPrinter(const CPrinterList& list, ChosenPrinter& printer, int index) {
  if (index < 0 || index >= list.GetCount()) return false;
  printer.chosen = true;
  printer.device = list.GetName(index);
  printer.driver = kDriver;
  printer.port = list.GetPort(index);
  return true;
}

bool SelectPrinterByName(const CPrinterList& list, ChosenPrinter& printer, const std::string& name) {
  const int index = list.FindPrinter(name);
  if (index < 0) {
    platform::ShowMessage(QStringLiteral("错误:不存在名称为 ") + platform::Cp936ToQString(name) +
                          QStringLiteral(" 的打印机!"));
    return false;
  }
  return SelectListedPrinter(list, printer, index);
}

// Asking for the name has a lasting effect: without a choice, the system default becomes the
// chosen printer, and later calls answer from it even if the system default changes.
std::string DefaultPrinterName(ChosenPrinter& printer) {
  if (!printer.chosen) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return "Failed";
    printer.chosen = true;
    printer.device = platform::QStringToCp936(info.printerName());
    printer.driver = kDriver;
    printer.port = printer.device;
  }
  return printer.device.empty() ? "Failed" : printer.device;
}

bool SetPrinterPaper(ChosenPrinter& printer, int code, int width, int length, int orientation) {
  printer.paperCode = code;
  printer.paperWidth = width;
  printer.paperLength = length;
  // Any other orientation, such as 0, changes the paper and keeps the present orientation.
  if (orientation == 1 || orientation == 2) printer.orientation = orientation;
  return true;
}

bool SetPrinterOrientation(ChosenPrinter& printer, int orientation) {
  if (!printer.chosen || (orientation != 1 && orientation != 2)) return false;
  printer.orientation = orientation;
  return true;
}

// The paper code and size are not written; only the orientation of the job settings outlives the
// run.
bool SavePrinter(const ChosenPrinter& printer) {
  if (!printer.chosen) return false;
  platform::AppProfile& profile = platform::ApplicationProfile();
  profile.WriteProfileString(kSection, "PrinterName", printer.device);
  profile.WriteProfileString(kSection, "Spooler", printer.driver);
  profile.WriteProfileString(kSection, "Port", printer.port);
  profile.WriteProfileInt(kSection, "Landscape", printer.orientation);
  return true;
}

bool RestorePrinter(const CPrinterList& list, ChosenPrinter& printer) {
  platform::AppProfile& profile = platform::ApplicationProfile();
  const std::string name = profile.GetProfileString(kSection, "PrinterName", "");
  const std::string spooler = profile.GetProfileString(kSection, "Spooler", "");
  const std::string port = profile.GetProfileString(kSection, "Port", "");
  const int landscape = profile.GetProfileInt(kSection, "Landscape", 1);
  // Missing entries end the restoring silently, before the lookup, so a profile with nothing saved
  // shows no warning.
  if (name.empty() || spooler.empty() || port.empty()) return false;
  if (list.FindPrinter(name) < 0) {
    platform::ShowMessage(QStringLiteral(
        "Warning : Unable to re-select your preffered printer\nas it is no longer available. The system default "
        "printer\nwill be used."));
    return false;
  }
  printer.chosen = true;
  printer.device = name;
  printer.driver = spooler;
  printer.port = port;
  // Must follow the setting of chosen, because SetPrinterOrientation refuses a printer not yet
  // chosen. A saved value other than 1 or 2 is ignored and the orientation stays.
  SetPrinterOrientation(printer, landscape);
  return true;
}

}  // namespace pellon
