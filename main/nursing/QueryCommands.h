#pragma once
// The main window's commands of the queries, work progress and record printing: 在院基本信息查询,
// 出院基本信息查询, 出院病历查询 and 转科查询 open the combined query over their source; 工作进度 opens the
// work-progress list; 打印文件 (menu and tool bar) opens the print form once the main window hosts the editor
// control (the print form is also registered by name, "TForm_Prints").

namespace velmora {

class TForm_Zck;

void N6Click(TForm_Zck& window);           // 在院基本信息查询
void N7Click(TForm_Zck& window);           // 出院基本信息查询
void NCYBLCXClick(TForm_Zck& window);      // 出院病历查询
void NZKCXClick(TForm_Zck& window);        // 转科查询
void NGZJDClick(TForm_Zck& window);        // 工作进度

// Enables and connects the commands of one main window.
void AttachQueryCommands(TForm_Zck& window);
// Registers the print form's opener under "TForm_Prints" (once, at start).
void RegisterPrintForm();

}  // namespace velmora
