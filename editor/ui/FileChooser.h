#pragma once
// The save and open dialogs the control's methods show when the host passes no file name. They run through the
// one modal runner: offscreen a responder answers for the person, and without one the dialog is cancelled.

#include <QString>
#include <string>

namespace pellon {

struct FileChoice {
  bool save = false;       // a save dialog (asks before replacing a file); otherwise an open dialog
  QString filter;          // e.g. "Pellon对象(*.sbj)"
  QString defaultSuffix;   // added to a name typed without one, e.g. "sbj"
  QString defaultName;     // the name offered at first (may be empty)
};

// The chosen file's path (UTF-8), or "" when the dialog was cancelled.
std::string ChooseFile(const FileChoice& choice);

}  // namespace pellon
