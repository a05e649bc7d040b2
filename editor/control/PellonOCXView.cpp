// The control's methods that reach the editing view and its frame: work-form switching events, tools, the
// selected text, printing and the printer.


#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/view/PrinterList.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon {

// The work form's name arrives as CP936 bytes and is turned into UTF-8 before the event leaves the
// control; the other events and texts here follow the same rule.
void CPellonOCX::FireChangeWorkForm(const std::string& name) { FireEvent(ocx::kEventChangeWorkForm, platform::Cp936ToUtf8(name)); }

void CPellonOCX::FireMenuSelchanged(const std::string& item, const std::string& command) {
  FireEvent(ocx::kEventMenuSelchanged, platform::Cp936ToUtf8(item), platform::Cp936ToUtf8(command));
}

// Without a view the call does nothing, as with the copy and pen methods below.
void CPellonOCX::SetSelObjState(bool on) {
  if (CTableView* view = View()) view->SetSelObjState(on);
}

void CPellonOCX::OnCopyAllPage() {
  if (CTableView* view = View()) view->CopyPagesToClipboard(true);
}

// Shares SetPenTool with OnInsertPolyPen; only the flag tells the two apart, true here and false
// there.
void CPellonOCX::OnInsertPen() {
  if (CTableView* view = View()) view->SetPenTool(true);
}

void CPellonOCX::OnInsertPolyPen() {
  if (CTableView* view = View()) view->SetPenTool(false);
}

// The empty string stands both for an empty selection and for a control without a view.
std::string CPellonOCX::GetSelectedText() {
  CTableView* view = View();
  return view != nullptr ? platform::Cp936ToUtf8(view->GetSelectedText()) : std::string();
}

std::string CPellonOCX::GetAllPrinterName() { return platform::Cp936ToUtf8(ModulePrinterList().JoinedNames()); }

// The name makes the opposite trip, UTF-8 to CP936, so a name taken from GetAllPrinterName can be
// handed back here. List and printer come from the module, so no view is needed.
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
  // isHidden tells whether the ruler itself is hidden; isVisible would also turn false while a
  // parent window is not shown.
  return ruler != nullptr && !ruler->isHidden();
}

}  // namespace pellon
