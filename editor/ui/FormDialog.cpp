/*
 * Runs a form either through a responder that answers in code or as a real Qt dialog. Both ways
 * loop: take a button, limit the members, then let OnButton accept or ask for another round. The
 * two responders are process-wide, and their setters return the previous one so that a caller can
 * restore it.
 */
#include "editor/ui/FormDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/Cp936.h"

namespace pellon {

namespace {

DialogResponder& Responder() {
  static DialogResponder responder;
  return responder;
}

FormWidgetResponder& WidgetResponder() {
  static FormWidgetResponder responder;
  return responder;
}

// Ends the run if a widget responder's answers keep being refused: rounds 0 to 19 are asked, then
// the form cancels.
constexpr int kMaxWidgetRounds = 20;

bool CanShowDialogs() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() != QStringLiteral("offscreen");
}

}  // namespace

DialogResponder SetDialogResponder(DialogResponder responder) {
  DialogResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

FormWidgetResponder SetFormWidgetResponder(FormWidgetResponder responder) {
  FormWidgetResponder previous = std::move(WidgetResponder());
  WidgetResponder() = std::move(responder);
  return previous;
}

CFormDialog::CFormDialog(int dialogId, std::string caption, QWidget* parent)
    : m_dialogId(dialogId), m_caption(std::move(caption)), m_parent(parent) {}

int CFormDialog::DoModal() {
  // A DialogResponder comes first, even where real dialogs can be shown. With no responder and no
  // screen, AskButton cancels at once.
  if (!Responder() && (CanShowDialogs() || WidgetResponder())) return RunRealDialog();
  for (;;) {
    const int button = AskButton();
    if (button != kOk && button != kExtraButton) return kCancel;
    LimitMembers();
    if (OnButton(button)) return kOk;
  }
}

int CFormDialog::AskButton() {
  if (!Responder()) return kCancel;
  return Responder()(*this);
}

int CFormDialog::RunRealDialog() {
  QDialog dialog(m_parent);
  dialog.setWindowTitle(platform::Cp936ToQString(m_caption));
  auto* layout = new QVBoxLayout(&dialog);
  BuildWidgets(dialog, *layout);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  int pressed = kCancel;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    pressed = kOk;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (!ExtraButtonText().empty()) {
    QPushButton* extra = buttons->addButton(platform::Cp936ToQString(ExtraButtonText()), QDialogButtonBox::ActionRole);
    // An ActionRole button triggers neither accepted nor rejected, so it closes the dialog itself.
    QObject::connect(extra, &QPushButton::clicked, &dialog, [&] {
      pressed = kExtraButton;
      dialog.accept();
    });
  }
  layout->addWidget(buttons);
  for (int round = 0;; ++round) {
    // Repeated each round, so that after a refusal the widgets show the limited values.
    MembersToWidgets();
    pressed = kCancel;
    // Works on a copy, so the responder may be replaced during its own call.
    if (FormWidgetResponder responder = WidgetResponder()) {
      if (round >= kMaxWidgetRounds) return kCancel;
      dialog.show();
      pressed = responder(*this, dialog);
      dialog.hide();
      if (pressed != kOk && pressed != kExtraButton) return kCancel;
    } else if (dialog.exec() != QDialog::Accepted) {
      return kCancel;
    }
    // Cancelling skips this, but members keep what an earlier refused round stored.
    WidgetsToMembers();
    LimitMembers();
    if (OnButton(pressed)) return kOk;
  }
}

}  // namespace pellon
