#pragma once
// The main window's template side panel "模板列表": a tab at the right edge of the work area that slides out a
// list of templates by owner; a click on a template pastes its document into the open record as the work form
// "模板" and runs the placeholder fill; "取消模板" removes that work form again. Its scratch editor TempMemo
// loads the clicked template. The panel checks no right of the operator.

#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QTableView;
class QToolButton;

namespace velmora {

class TemplateList;
class TForm_Zck;

class TemplateSidePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TemplateSidePanel(TForm_Zck& window);
  ~TemplateSidePanel() override;

  QToolButton* Tab = nullptr;                // "模板列表   ": slides the panel out and in
  QWidget* Panel = nullptr;                  // what slides out
  QAction* AdvToolBarButton40 = nullptr;     // "取消模板"
  QLineEdit* Edit79 = nullptr;               // "检索"
  QComboBox* ComboBox3 = nullptr;            // "拥有者": "", 自己, 本科, 全院
  QTableView* DBGridEh5 = nullptr;
  TemplateList& List() { return *list_; }

  void AdvToolPanelTab1TabSlideOut();
  void ComboBox3Change();
  void Edit79Change();
  void DBGridEh5CellClick();
  void AdvToolBarButton40Click();
  // After templates were saved or changed elsewhere: the list, while it is out, shows them at once.
  void TemplatesChanged();

 private:
  void LoadList();

  TForm_Zck& window_;
  std::unique_ptr<TemplateList> list_;
};

}  // namespace velmora
