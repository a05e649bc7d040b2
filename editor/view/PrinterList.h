#pragma once
// The control's printer: the list of installed printers (made once, in the order the system gives them), the
// printer chosen for all printing with its paper and orientation, and the choice remembered between runs in the
// application profile section "PrinterConfig".

#include <string>
#include <vector>

namespace pellon {

class CPrinterList {
 public:
  struct Printer {
    std::string name, location, shareName, port;
  };
  // The system's printers.
  CPrinterList();
  // A given list (the system's answer, as the module received it).
  explicit CPrinterList(std::vector<Printer> printers) : m_printers(std::move(printers)) {}

  int GetCount() const { return static_cast<int>(m_printers.size()); }
  // "Error" for an index outside the list.
  std::string GetName(int index) const;
  std::string GetPort(int index) const;
  // The index of the first printer of exactly that name (case matters); -1 when none.
  int FindPrinter(const std::string& name) const;
  // All names joined with ",".
  std::string JoinedNames() const;

 private:
  std::vector<Printer> m_printers;
};

// The printer chosen for the control's printing and its settings for the next job.
struct ChosenPrinter {
  bool chosen = false;       // a printer has been chosen (by name, by the profile or by the setup)
  std::string device;        // its name
  std::string driver;        // "winspool" when chosen from the list
  std::string port;
  int orientation = 1;       // 1 portrait, 2 landscape
  int paperCode = 9;         // the paper size code (9 A4, 256 a size of its own)
  int paperWidth = 2100;     // 0.1 mm, of the upright sheet
  int paperLength = 2970;
};

// The module's printer list (made on first use) and chosen printer.
CPrinterList& ModulePrinterList();
ChosenPrinter& ModulePrinter();

// Makes the printer at the list index the chosen one (driver "winspool", the listed port); false outside the list.
bool SelectListedPrinter(const CPrinterList& list, ChosenPrinter& printer, int index);
// The printer by name: an unknown name shows "错误:不存在名称为 <name> 的打印机!" and answers false.
bool SelectPrinterByName(const CPrinterList& list, ChosenPrinter& printer, const std::string& name);
// The chosen printer's name; without a choice the system's default printer is taken first; "Failed" when there is
// none.
std::string DefaultPrinterName(ChosenPrinter& printer);
// Sets the paper and orientation for the next job; false without a printer.
bool SetPrinterPaper(ChosenPrinter& printer, int code, int width, int length, int orientation);
// Orientation 1 or 2; false for others or without a chosen printer.
bool SetPrinterOrientation(ChosenPrinter& printer, int orientation);
// Writes the chosen printer to "PrinterConfig"; false (nothing written) without a chosen printer.
bool SavePrinter(const ChosenPrinter& printer);
// Chooses the printer named in "PrinterConfig" when it is still listed (then its saved orientation); a saved
// printer that is gone shows a warning and leaves the choice alone. False when nothing was restored.
bool RestorePrinter(const CPrinterList& list, ChosenPrinter& printer);

}  // namespace pellon
