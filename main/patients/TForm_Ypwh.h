#pragma once
// The drug entry form ("药品维护"): adds one drug at a time to the catalogue under the next free drug number.
// It toggles between ready to save ("保存" enabled, "增加" disabled) and saved ("增加" enabled, "保存" disabled).

#include <QDialog>
#include <QList>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_Ypwh : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Ypwh(platform::Connection& connection, QWidget* parent = nullptr);
  ~TForm_Ypwh() override;

  QToolBar* AdvToolBar1 = nullptr;
  QToolButton *AdvToolBarButton3 = nullptr;  // 增加
  QToolButton *AdvToolBarButton1 = nullptr;  // 保存
  QToolButton *AdvToolBarButton4 = nullptr;  // 取消
  QToolButton *AdvToolBarButton2 = nullptr;  // 退出
  QWidget* Panel1 = nullptr;                 // the panel between the fields
  QLineEdit *Edit1 = nullptr,   // 药品编号 (read-only)
      *Edit2 = nullptr,         // 药品名称
      *Edit3 = nullptr,         // 别名
      *Edit4 = nullptr,         // 拼音码
      *Edit5 = nullptr,         // 自定义码
      *Edit6 = nullptr,         // 五笔码
      *Edit7 = nullptr,         // 规格
      *Edit8 = nullptr,         // 拆分比例
      *Edit9 = nullptr,         // 加成率
      *Edit10 = nullptr,        // 购入价
      *Edit11 = nullptr,        // 零售价
      *Edit12 = nullptr;        // 零售单价
  QComboBox *ComboBox1 = nullptr,  // 进货包装
      *ComboBox2 = nullptr,        // 零售单位
      *ComboBox3 = nullptr,        // 剂量单位
      *ComboBox4 = nullptr,        // 药品大类
      *ComboBox5 = nullptr,        // 剂型
      *ComboBox6 = nullptr,        // 医保分类
      *ComboBox7 = nullptr;        // 农合分类

  // Called after each saved drug (the dictionary form shows it in its grid).
  std::function<void()> onSaved;

  // Handlers.
  void FormShow();
  void AdvToolBarButton3Click();  // 增加
  void AdvToolBarButton1Click();  // 保存
  void AdvToolBarButton4Click();  // 取消
  void AdvToolBarButton2Click();  // 退出

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildComponents();
  void ShowNextNumber();
  void SetSaving(bool ready);
  void ClearTexts();
  // Key filters: true when the key is dropped.
  bool DropRatioKey(QLineEdit* field, const QKeyEvent* key);
  bool DropPriceKey(QLineEdit* field, const QKeyEvent* key);

  platform::Connection& connection_;
  QList<QWidget*> order_;
};

extern TForm_Ypwh* Form_Ypwh;

}  // namespace velmora
