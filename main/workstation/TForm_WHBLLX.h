#pragma once
// "增加初始页面": the record types in one editing grid (编号, 病历类型, 显示, 留痕类型, 拥有者) with the explanation of
// the trace types below it. Changes stay in the form until "保存" writes them; "取消" drops them.

#include <QDialog>
#include <memory>

#include "main/workstation/BatchGrid.h"

class QAction;
class QPlainTextEdit;
class QTableView;

namespace velmora {

class TForm_WHBLLX : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_WHBLLX(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_WHBLLX() override;

  QAction* AdvToolBarButton1 = nullptr;  // "增加"
  QAction* AdvToolBarButton2 = nullptr;  // "保存"
  QAction* AdvToolBarButton3 = nullptr;  // "删除"
  QAction* AdvToolBarButton4 = nullptr;  // "取消"
  QAction* AdvToolBarButton8 = nullptr;  // "退出"
  QTableView* DBGridEh1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;       // the explanation of the trace types

  BatchGrid& Grid() { return *grid_; }

  void FormShow();
  void AdvToolBarButton1Click();
  void AdvToolBarButton2Click();
  void AdvToolBarButton3Click();
  void AdvToolBarButton4Click();
  void AdvToolBarButton8Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  platform::Connection& connection_;
  std::unique_ptr<BatchGrid> grid_;
  bool shownOnce_ = false;
};

// Sets the initial page "无内容" for every record type whose initial page is the empty text.
void MarkEmptyInitialPages(platform::Connection& connection);
// The command that reloads the template manager's record types; run by "退出" when it is registered.
inline constexpr const char* kTemplateManagerReloadCommand = "模板管理/刷新初始页面";

}  // namespace velmora
