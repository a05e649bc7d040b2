/*
 * Connects the main window's query, work-progress and print menu items to the functions that open
 * the matching forms. AttachQueryCommands pairs menu paths with click functions through Connect,
 * and the click functions here pass on the window's database connection and the window itself as
 * parent. RegisterPrintForm adds a second route to the print form, by name.
 */
#include "main/nursing/QueryCommands.h"

#include <QAction>

#include "main/nursing/TForm_Prints.h"
#include "main/nursing/TForm_WorkSpeed.h"
#include "main/nursing/TForm_Zhcx.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/TForm_Zck.h"

namespace velmora {
namespace {

// The window is also the connection's context object, so the captured reference is not used after
// the window is destroyed. A path without a menu item is passed over.
void Connect(TForm_Zck& window, const char* path, void (*command)(TForm_Zck&)) {
  QAction* item = window.MenuItem(QString::fromUtf8(path));
  if (!item) return;
  item->setEnabled(true);
  QObject::connect(item, &QAction::triggered, &window, [&window, command] { command(window); });
}

}  // namespace

void N6Click(TForm_Zck& window) { OpenCombinedQuery(window.Connection(), "KV_PatBasInf", &window); }
void N7Click(TForm_Zck& window) { OpenCombinedQuery(window.Connection(), "KV_PatBasInfOut", &window); }
void NCYBLCXClick(TForm_Zck& window) { OpenCombinedQuery(window.Connection(), "出院病历查询", &window); }
void NZKCXClick(TForm_Zck& window) { OpenCombinedQuery(window.Connection(), "KV_PatSwith", &window); }
void NGZJDClick(TForm_Zck& window) { OpenWorkSpeed(window.Connection(), &window); }

// Run it once per window, after the menus exist: a second run would connect the items again, and
// one click would then run its command twice.
void AttachQueryCommands(TForm_Zck& window) {
  Connect(window, "病历/在院查询/在院基本信息查询", &N6Click);
  Connect(window, "病历/出院查询/出院基本信息查询", &N7Click);
  Connect(window, "病历/出院查询/出院病历查询", &NCYBLCXClick);
  Connect(window, "病历/转科查询", &NZKCXClick);
  Connect(window, "病历/工作进度", &NGZJDClick);  // shown only with the "SQL" database kind
  // A record can be open and saved only in the hosted editor; without it there is nothing to print.
  if (window.Editors().Record().Connected()) {
    Connect(window, "文件/打印文件", &NDYWJClick);
    if (QAction* button = window.ToolButton("打印")) button->setEnabled(true);
  }
}

void RegisterPrintForm() {
  RegisterFormOpener("TForm_Prints", [](const QString& caption, QWidget* parent) {
    // A parent that is null or not a main window falls back to Form_Zck; if that is null too,
    // nothing opens.
    TForm_Zck* window = qobject_cast<TForm_Zck*>(parent);
    if (!window) window = Form_Zck;
    if (window) OpenPrintForm(*window, caption);
  });
}

}  // namespace velmora
