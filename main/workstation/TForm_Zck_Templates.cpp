// The main window's commands of the shared texts: phrases (小模板), the writing assistant, treatment plans, and the
// editor area that their forms reach.

#include <QAction>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_ClinicProgram.h"
#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_Sxzs.h"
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
  hook("病历/书写助手", &TForm_Zck::NSXZSClick);
  hook("工具/诊疗方案", &TForm_Zck::NZLFAClick);
  hook("病历/模板管理", &TForm_Zck::NMBGLClick);
  ToolButton("模板管理")->setEnabled(true);  // clicks 病历 > 模板管理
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

void TForm_Zck::NSXZSClick() {
  TForm_Sxzs form(*this, this);
  ShowModal(form);
}

void TForm_Zck::NZLFAClick() {
  TForm_ClinicProgram form(*this, this);
  form.setWindowTitle("诊疗方案");
  ShowModal(form);
}

void TForm_Zck::NMBGLClick() {
  TForm_Mb form(*this, this);
  ShowModal(form);
}

}  // namespace velmora
