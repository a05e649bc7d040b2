/*
 * Runs a Qt file dialog set up from a FileChoice and turns its outcome into a single path string,
 * empty when nothing was chosen.
 */
#include "editor/ui/FileChooser.h"

#include <QFileDialog>

#include "editor/ui/ModalRun.h"
#include "platform/win/MessageBox.h"

namespace pellon {

std::string ChooseFile(const FileChoice& choice) {
  QFileDialog dialog(nullptr, QString(), QString(), choice.filter);
  dialog.setObjectName(choice.save ? QStringLiteral("SaveFileDialog") : QStringLiteral("OpenFileDialog"));
  // Qt's own dialog, so that the person (or the responder) works the same widgets everywhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile accepts a name that does not exist yet, which saving needs; ExistingFile does not.
  dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(choice.defaultSuffix);
  if (!choice.defaultName.isEmpty()) dialog.selectFile(choice.defaultName);
  // Any result but IDOK gives the same empty string as an empty selection.
  if (RunModal(dialog, [] { return true; }) != platform::IDOK) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? std::string() : chosen.first().toStdString();
}

}  // namespace pellon
