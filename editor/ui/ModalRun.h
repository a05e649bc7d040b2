#pragma once
// Runs the bars' dialogs (page setup, page numbers, split cell, restore rows, symbols) modally. On a screen the
// dialog's own event loop runs. Where nothing can be shown (the offscreen platform of the tests) or while a
// responder is installed, the responder stands in for the person: it gets the dialog with its controls made,
// changes them, and answers IDOK or IDCANCEL; an IDOK whose values are refused asks it again. Without a
// responder such a dialog is cancelled, so nothing ever waits.

#include <QDialog>
#include <functional>

namespace pellon {

using ModalResponder = std::function<int(QDialog& dialog)>;
// Installs a responder (an empty function removes it); returns the previous one.
ModalResponder SetModalResponder(ModalResponder responder);

bool HasModalResponder();
// False on the offscreen platform and without an application: nothing can be shown to a person.
bool CanShowModalDialogs();

// Runs the dialog; onOk checks and takes its values (false keeps it open). IDOK or IDCANCEL.
int RunModal(QDialog& dialog, const std::function<bool()>& onOk);

}  // namespace pellon
