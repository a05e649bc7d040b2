/*
 * Runs a dialog either in its own event loop or against the installed responder, which is asked up
 * to kMaxRounds times until it cancels or onOk takes the values.
 */
#include "editor/ui/ModalRun.h"

#include <QGuiApplication>

#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// A function-local static is built on first use, so a responder can be installed even during
// static initialization.
ModalResponder& Responder() {
  static ModalResponder responder;
  return responder;
}

bool CanShowDialogs() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

// A responder that keeps answering OK with refused values is stopped after this many rounds.
constexpr int kMaxRounds = 20;

}  // namespace

ModalResponder SetModalResponder(ModalResponder responder) {
  ModalResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

bool HasModalResponder() { return static_cast<bool>(Responder()); }

bool CanShowModalDialogs() { return CanShowDialogs(); }

int RunModal(QDialog& dialog, const std::function<bool()>& onOk) {
  // exec() leaves checking to the dialog's own handlers; onOk is called only for a responder's OK.
  if (!Responder() && CanShowDialogs()) return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
  if (!Responder()) {
    dialog.reject();
    return platform::IDCANCEL;
  }
  dialog.show();
  for (int round = 0; round < kMaxRounds; ++round) {
    if (Responder()(dialog) != platform::IDOK) break;
    if (onOk()) {
      dialog.accept();
      return platform::IDOK;
    }
  }
  dialog.reject();
  return platform::IDCANCEL;
}

}  // namespace pellon
