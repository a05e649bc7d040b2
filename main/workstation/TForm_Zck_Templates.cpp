// The main window's commands of the shared texts (phrases, templates, the writing assistant, treatment plans), the
// template side panel, the symbol picker, the about box, and the editor area that their forms reach.

#include <QAction>
#include <QSplitter>

#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_About.h"
#include "main/workstation/TForm_ClinicProgram.h"
#include "main/workstation/TForm_SaveToMb.h"
#include "main/workstation/TemplateSidePanel.h"
#include "main/workstation/TfrmRVInsertSymbol.h"
#include "platform/win/MessageBox.h"
#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_Sxzs.h"
#include "main/workstation/TForm_WHXMB.h"
#include "main/workstation/TForm_Wjxd.h"
#include "main/workstation/TForm_XMB.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {

void TForm_Zck::ConnectTemplateCommands() {
  // The three editor hosts are gathered before any command is hooked and before the side panel is
  // built from this window, so code that runs later can count on the area being there.
  editors_ = new EditorArea(MyMemo, MyConsu, TempMemo, this);
  // Looks up a menu item by its path, enables it and binds one member function to it. The path is
  // used only during the call, while the handler pointer is copied into the connection and so may
  // outlive the hook.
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
  hook("帮助/关于", &TForm_Zck::NGYClick);
  QAction* saveAsTemplate = ToolButton("存为模板");
  saveAsTemplate->setEnabled(true);
  connect(saveAsTemplate, &QAction::triggered, this, [this] { AdvTb2Click(); });
  QAction* symbol = MenuItem("插入/符号");
  symbol->setEnabled(true);
  connect(symbol, &QAction::triggered, this, [this] {
    // An empty string from the picker means there is nothing to insert, so the record stays
    // untouched.
    const QString chosen = PickSymbol(this);
    if (!chosen.isEmpty()) Editors().Record().InsertTextAtCurCaret(chosen);
  });
  // NMBGLClick and AdvTb2Click call TemplatesChanged on this panel with no null test, so it has to
  // exist before a user can click either command.
  AdvToolPanelTab1 = new TemplateSidePanel(*this);
  AdvSplitter1->addWidget(AdvToolPanelTab1);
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
  // The copy runs before the form exists, and the mode is set before the form is constructed, so
  // both are in place when the constructor runs.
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

// The form lives on the stack, so ShowModal has to block until it is closed. The panel is then
// told of a change whatever the form's result was, since the result is not read.
void TForm_Zck::NMBGLClick() {
  TForm_Mb form(*this, this);
  ShowModal(form);
  AdvToolPanelTab1->TemplatesChanged();
}

void TForm_Zck::AdvTb2Click() {
  // The guard compares the shown type with this exact text. A reworded text for the state without
  // a record type would pass the test and open the form.
  if (ShownMedType() == "没有选择类型") {
    platform::ShowMessage("没有选择类型,不能进行保存", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING,
                          this);
    return;
  }
  TForm_SaveToMb form(*this, this);
  ShowModal(form);
  AdvToolPanelTab1->TemplatesChanged();
}

void TForm_Zck::NWJXDClick() {
  if (ShownMedType() == "没有选择类型") {
    ShowHint("请选择病历类型后再进行此操作！", this);
    return;
  }
  // This form is given the record editor itself, not the window, so the type check above has to
  // come first.
  TForm_Wjxd form(Editors().Record(), this);
  ShowModal(form);
}

void TForm_Zck::NGYClick() {
  TForm_About form;
  ShowModal(form);
}

}  // namespace velmora
