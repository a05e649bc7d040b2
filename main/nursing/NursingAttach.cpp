#include "main/nursing/NursingAttach.h"

#include <QLayout>
#include <QTabWidget>
#include <QToolButton>

#include "main/nursing/TwdDataPage.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

void InstallNursing() {
  TForm_Zck::SetCommandInstaller("nursing", &AttachNursing);
}

TwdDataPage* TwdPageOf(const TForm_Zck& window) {
  return window.Adv44 ? window.Adv44->findChild<TwdDataPage*>() : nullptr;
}

void AttachNursing(TForm_Zck& window) {
  if (TwdPageOf(window)) return;
  auto* page = new TwdDataPage(window, window.Adv44);
  window.Adv44->layout()->addWidget(page);
  QObject::connect(window.Adv4, &QTabWidget::currentChanged, page, [&window, page](int index) {
    if (window.Adv4->widget(index) == window.Adv44) page->AdvToolBarButton32->click();
  });
}

}  // namespace velmora
