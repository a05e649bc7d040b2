#pragma once
// The main window's commands of the queries and of work progress: 在院基本信息查询, 出院基本信息查询,
// 出院病历查询 and 转科查询 open the combined query over their source; 工作进度 opens the work-progress list.

namespace velmora {

class TForm_Zck;

void N6Click(TForm_Zck& window);           // 在院基本信息查询
void N7Click(TForm_Zck& window);           // 出院基本信息查询
void NCYBLCXClick(TForm_Zck& window);      // 出院病历查询
void NZKCXClick(TForm_Zck& window);        // 转科查询
void NGZJDClick(TForm_Zck& window);        // 工作进度

// Enables and connects the commands of one main window.
void AttachQueryCommands(TForm_Zck& window);

}  // namespace velmora
