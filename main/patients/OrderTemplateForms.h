#pragma once
// Order templates (KV_YZMB, one row per template line; the head columns mbmc, mbpym, mbzdym, HoldOperator and
// Operator repeat on each line of a template, whose lines share the 14-digit number mbbh made from the clock).
//
// TForm_YZMB ("医嘱模板") saves the lines selected in the order workstation's grid as a new template;
// TForm_WHYZMB ("维护医嘱模板") lists every template and edits its heads and lines. Both keep additions, edits
// and deletions pending until a save writes them in one batch.

#include <QDialog>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QComboBox;
class QLineEdit;
class QTableView;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_DoctorZyyz;
class TForm_Zck;

namespace patients {
// A template number: the clock's date and time as yyyymmddhhmmss.
QString NewTemplateNumber();
// The number a new template is saved under, inside the save's transaction: the proposed one (NewTemplateNumber at
// the time the template was begun) unless a template holds it already — one another doctor saved in the same
// second — then the next free one. Savers of templates wait for each other from here to their commit.
QString FreeTemplateNumber(platform::Connection& connection, const QString& proposed);
}  // namespace patients

class TForm_YZMB : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_YZMB(TForm_DoctorZyyz& workstation, QWidget* parent = nullptr);
  ~TForm_YZMB() override;

  QLineEdit* Edit1 = nullptr;      // 模析名称
  QLineEdit* Edit2 = nullptr;      // 模板拼音码
  QLineEdit* Edit3 = nullptr;      // 模板自定义码
  QComboBox* ComboBox1 = nullptr;  // 拥有者
  QTableView* DBGridEh1 = nullptr;
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton *AdvToolBarButton1 = nullptr,  // 保存
      *AdvToolBarButton2 = nullptr,          // 退出
      *AdvToolBarButton3 = nullptr,          // 显示
      *AdvToolBarButton4 = nullptr,          // 取消
      *AdvToolBarButton5 = nullptr;          // 删除
  platform::Query ADOQuery1;  // the pending lines

  void FormShow();
  void AdvToolBarButton1Click();
  void AdvToolBarButton2Click() { close(); }
  void AdvToolBarButton3Click() { FormShow(); }
  void AdvToolBarButton4Click();
  void AdvToolBarButton5Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CopySelection();
  TForm_DoctorZyyz& workstation_;
  std::unique_ptr<platform::RecordSetModel> model_;
};

class TForm_WHYZMB : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_WHYZMB(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_WHYZMB() override;

  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;  // name, pinyin code, custom code
  QLineEdit *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr;  // hidden: 模板编号, 序号, chosen template
  QTableView* DBGridEh2 = nullptr;  // templates
  QTableView* DBGridEh1 = nullptr;  // lines
  QToolBar* AdvToolBar1 = nullptr;  // 保存, 退出, 显示, 取消, 删除, 增加, 刷新
  QToolButton *AdvToolBarButton1 = nullptr, *AdvToolBarButton2 = nullptr, *AdvToolBarButton3 = nullptr,
              *AdvToolBarButton4 = nullptr, *AdvToolBarButton5 = nullptr, *AdvToolBarButton6 = nullptr,
              *AdvToolBarButton7 = nullptr;
  QToolBar* AdvToolBar2 = nullptr;  // of the lines: 增加, 保存, 取消, 删除
  QToolButton *AdvToolBarButton8 = nullptr, *AdvToolBarButton9 = nullptr, *AdvToolBarButton10 = nullptr,
              *AdvToolBarButton11 = nullptr;
  platform::Query ADOQuery1;  // templates
  platform::Query ADOQuery2;  // lines

  bool NewTemplateMode() const { return newTemplate_; }

  void FormShow();
  void AdvToolBarButton1Click();  // 保存
  void AdvToolBarButton2Click() { close(); }
  void AdvToolBarButton3Click();  // 显示
  void AdvToolBarButton4Click();  // 取消
  void AdvToolBarButton5Click();  // 删除
  void AdvToolBarButton6Click();  // 增加
  void AdvToolBarButton7Click();  // 刷新
  void DBGridEh2CellClick();
  void AdvToolBarButton8Click();   // line 增加
  void AdvToolBarButton9Click();   // line 保存
  void AdvToolBarButton10Click();  // line 取消
  void AdvToolBarButton11Click();  // line 删除

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EmptyHeadFields();
  void OpenTemplates(bool empty);
  void OpenLines(const QString& condition, const platform::Bindings& bindings, bool numbersReadOnly);
  TForm_Zck& window_;
  std::unique_ptr<platform::RecordSetModel> templateModel_;
  std::unique_ptr<platform::RecordSetModel> lineModel_;
  bool newTemplate_ = false;
};

}  // namespace velmora
