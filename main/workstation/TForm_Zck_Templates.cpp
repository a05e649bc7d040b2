// The main window's commands of the shared texts: phrases (小模板), and the editor area that their forms reach.

#include <QAction>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_WHXMB.h"
#include "main/workstation/TForm_XMB.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

void TForm_Zck::ConnectTemplateCommands() {
  editors_ = new EditorArea(MyMemo, MyConsu, TempMemo, this);
  auto hook = [this](const char* path, void (TForm_Zck::*handler)()) {
    QAction* item = MenuItem(QString::fromUtf8(path));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  hook("系统/系统维护/维护小模板", &TForm_Zck::N3Click);
}

void TForm_Zck::N2Click() {
  TForm_XMB form(*this, this);
  ShowModal(form);
}

void TForm_Zck::N3Click() {
  TForm_XMB form(*this, this);
  ShowModal(form);
}

void TForm_Zck::N5Click() {
  Editors().Record().OnEditCopy();
  PhraseFormMode = "存为模板";
  TForm_WHXMB form(*this, nullptr, this);
  ShowModal(form);
}

}  // namespace velmora
