// What push buttons on pages ask of the control: the click event to the host, and the commands of their macros,
// run by the frame and its view once the macro has finished.

#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

void CPellonOCX::FireOButtonClick(const std::string& buttonName) {
  FireEvent(ocx::kEventOButtonClick, platform::Cp936ToUtf8(buttonName));
}

void CPellonOCX::PostCommand(Target target, int command) {
  COFrame* frame = Frame();
  if (frame == nullptr) return;
  QPointer<COFrame> alive(frame);
  QTimer::singleShot(0, frame, [this, alive, target, command] {
    if (alive.isNull()) return;
    if (target == Target::kTopWindow) {
      alive->window()->close();
      return;
    }
    if (command == kCmdFileOpen) {
      const std::string path = std::move(m_pathToOpen);
      m_pathToOpen.clear();
      if (!path.empty()) alive->OpenChosenFile(path);
      return;
    }
    alive->OnCommand(command);
  });
}

void CPellonOCX::ActivateSheet(const std::string& workFormName) {
  COFrame* frame = Frame();
  if (frame == nullptr) return;
  if (!frame->SetCurWorkForm(workFormName)) {
    platform::ShowMessage(QStringLiteral("工作表不存在!"), ModuleMessageTitle(),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}

void CPellonOCX::ScrollView(int scrollCode) {
  COFrame* frame = Frame();
  if (frame == nullptr) return;
  QScrollBar* bar = frame->verticalScrollBar();
  if (scrollCode == kScrollPageUp) bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  if (scrollCode == kScrollPageDown) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

}  // namespace pellon
