#pragma once
// Hooks the nursing forms into the program: the temperature-chart data page on the main window's page
// "体温单" (run its 显示数据 whenever the page becomes active), the nursing sheets opened from the patient
// tree's nodes, and the disease-code look-up of the Tools menu. The program calls InstallNursing() once at
// start; each new main window then gets the page and the commands.

namespace velmora {

class TForm_Zck;
class TwdDataPage;

void InstallNursing();
// What InstallNursing() does for one main window.
void AttachNursing(TForm_Zck& window);
// The data page of a main window; null when none is attached.
TwdDataPage* TwdPageOf(const TForm_Zck& window);

}  // namespace velmora
