#pragma once
// The order workstation ("医护工作站"): the doctor writes the orders of the selected in-patient admission.
// Long-term orders on the tab "长期医嘱", temporary orders on "临时医嘱", and every order of the in-patient
// number on "浏览医嘱". Lines are picked from the pharmacy stock, from the charge items, copied from order
// templates or typed as free text; they are collected as pending lines of one order group and written together
// by 保存. The tool bar also opens the nurse's execution form, the stop forms and the template forms.
//
// The two entry tabs have the same fields under their own component names; OrderEntryTab gathers the fields of
// one tab so that the handlers serve both.

#include <QDialog>
#include <QMap>
#include <memory>
#include <optional>

#include "main/patients/OrderGrids.h"
#include "main/patients/OrderModel.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class TForm_Zck;

namespace patients {

// The item sources of 医嘱类型, in list order.
inline const QString kDrugSource = QStringLiteral("药品项目");
inline const QString kChargeSource = QStringLiteral("治疗护理");
inline const QString kTemplateSource = QStringLiteral("批量医嘱");

// The fields, lists and data sets of one entry tab.
struct OrderEntryTab {
  OrderKind kind = OrderKind::LongTerm;
  QWidget* page = nullptr;
  QLineEdit* startTime = nullptr;     // 开始时间
  QComboBox* source = nullptr;        // 医嘱类型
  QLineEdit* content = nullptr;       // 医嘱内容
  QLineEdit* spec = nullptr;          // 规格
  QComboBox* pharmacy = nullptr;      // 执行科室
  QComboBox* frequency = nullptr;     // 执行频率
  QComboBox* route = nullptr;         // 用药方式
  QComboBox* dose = nullptr;          // 一次剂量
  QComboBox* doseUnit = nullptr;      // 剂量单位
  QLineEdit* price = nullptr;         // 价格
  QComboBox* daily = nullptr;         // 一天用量
  QComboBox* amountUnit = nullptr;    // 用量单位
  QLineEdit* itemCode = nullptr;      // 药品编号
  QPushButton* addLine = nullptr;     // 继续增加
  QTableView* orders = nullptr;       // the order grid
  QTableView* items = nullptr;        // the item list
  QWidget* templatePanel = nullptr;
  QTableView* heads = nullptr;        // template heads
  QTableView* lines = nullptr;        // template lines
  QRadioButton* ownSelf = nullptr;    // 自己
  QRadioButton* ownOffice = nullptr;  // 本科
  QRadioButton* ownHospital = nullptr;  // 全院
  QRadioButton* ownAll = nullptr;     // 全部
  QAction* deleteTemplateLine = nullptr;  // 删除一行

  std::unique_ptr<platform::Query> orderRows;  // ADO_CQYZ / ADO_LSYZ
  std::unique_ptr<platform::RecordSetModel> orderModel;
  std::unique_ptr<platform::Query> headRows;   // ADO_CQPLYZ / ADO_LSPLYZ
  std::unique_ptr<platform::RecordSetModel> headModel;
  RowFilter* headFilter = nullptr;
  std::unique_ptr<platform::Query> lineRows;   // ADO_CQPLYZMX / ADO_LSPLYZMX
  std::unique_ptr<platform::RecordSetModel> lineModel;
  RowFilter* lineFilter = nullptr;
  RowFilter* itemFilter = nullptr;             // over the drug or charge-item list

  QString chosenPharmacy;
  bool entering = false;  // a group is being entered on this tab
  bool changingContent = false;
};

}  // namespace patients

class TForm_DoctorZyyz : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_DoctorZyyz(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_DoctorZyyz() override;

  // Header.
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
            *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit12 = nullptr;
  QComboBox* ComboBox19 = nullptr;  // 开嘱医生
  QComboBox* ComboBox20 = nullptr;  // 过嘱护士

  // Tool bar.
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton *tb1 = nullptr, *tb2 = nullptr, *tb3 = nullptr, *tb10 = nullptr, *tb5 = nullptr, *tb7 = nullptr,
              *tb6 = nullptr, *AdvDycf = nullptr, *AdvToolBarButton1 = nullptr, *AdvToolBarButton2 = nullptr,
              *AdvToolBarButton3 = nullptr, *tb9 = nullptr, *tb8 = nullptr, *AdvToolBarButton11 = nullptr,
              *tb11 = nullptr, *tb12 = nullptr, *tb13 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // of 打印处方: "打印处方" (ww1), "打印治疗单" (w1)
  QAction *ww1 = nullptr, *w1 = nullptr;

  QTabWidget* PageControl1 = nullptr;  // "长期医嘱", "临时医嘱", "浏览医嘱"

  // Long-term tab.
  QLineEdit* MaskEdit1 = nullptr;
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
            *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr;
  QLineEdit *Edit10 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr, *Edit17 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTableView *DBGridEh1 = nullptr, *DBGrid1 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr;
  QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr, *RadioButton5 = nullptr, *RadioButton9 = nullptr;
  QAction* N2 = nullptr;

  // Temporary tab.
  QLineEdit* MaskEdit2 = nullptr;
  QComboBox *ComboBox10 = nullptr, *ComboBox11 = nullptr, *ComboBox12 = nullptr, *ComboBox13 = nullptr,
            *ComboBox14 = nullptr, *ComboBox15 = nullptr, *ComboBox16 = nullptr, *ComboBox17 = nullptr;
  QLineEdit *Edit15 = nullptr, *Edit16 = nullptr, *Edit18 = nullptr, *Edit20 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QTableView *DBGridEh3 = nullptr, *DBGrid2 = nullptr, *DBGrid5 = nullptr, *DBGrid6 = nullptr;
  QRadioButton *RadioButton6 = nullptr, *RadioButton7 = nullptr, *RadioButton8 = nullptr, *RadioButton10 = nullptr;
  QLabel* Label42 = nullptr;  // 拥有者
  QAction* N1 = nullptr;

  // Browse tab.
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
  QTableView *DBGridEh2 = nullptr, *DBGridEh4 = nullptr;

  // Data sets of the lines (batch editing) and of the item lists.
  platform::Query& ADO_CQYZ() { return *longTerm_.orderRows; }
  platform::Query& ADO_LSYZ() { return *temporary_.orderRows; }
  platform::Query ADO_Yp;
  platform::Query ADO_HLZL;

  // The group being entered: its number and the next line number, shared by both tabs.
  int CurrentGroup() const { return group_ ? group_->Number() : 0; }
  int NextLine() const { return nextLine_; }
  const QString& ChosenPharmacy(patients::OrderKind kind) const { return Tab(kind).chosenPharmacy; }
  bool Entering(patients::OrderKind kind) const { return Tab(kind).entering; }
  // The entry tab shown, or null on "浏览医嘱".
  const patients::OrderEntryTab* ActiveEntryTab() const;
  const patients::OrderEntryTab& Tab(patients::OrderKind kind) const;
  platform::Connection& Connection() const { return connection_; }
  TForm_Zck& Window() const { return window_; }
  // The widest text seen per column of the long-term item list.
  const QMap<int, int>& WidestItemTexts() const { return widestItemText_; }

  // Handlers.
  void FormShow();
  void PageControl1Change();
  void tb1Click();   // 增加
  void tb2Click();   // 保存
  void tb3Click();   // 取消
  void tb10Click();  // 删除
  void tb5Click();   // 医生停止
  void tb6Click();   // 护士停止
  void tb7Click();   // 护士执行
  void tb8Click();   // 显示所有
  void tb9Click();   // 退出
  void tb11Click();  // 自动行宽 of the item lists
  void tb12Click();  // 浏览长期医嘱
  void tb13Click();  // 浏览临时医嘱
  void AdvToolBarButton1Click();   // 打印医嘱
  void ww1Click();                 // 打印处方
  void w1Click();                  // 打印治疗单
  // Copies the lines selected in the active entry tab's grid into the connection's print table (none from the
  // browse tab); returns the lines copied.
  int FillPrintTable();
  // The report variables of the prescription and treatment sheets (xm, xb, nl, zyks, ryrq, yymc); nothing for
  // any other name.
  std::optional<QVariant> RMReport1GetValue(const QString& name) const;
  void AdvToolBarButton2Click();   // 存为模板
  void AdvToolBarButton3Click();   // 维护模板
  void AdvToolBarButton11Click();  // 自动行宽 of the long-term order grid
  void ComboBox1Change() { SourceChanged(longTerm_); }
  void ComboBox10Change() { SourceChanged(temporary_); }
  void ComboBox2Change() { PharmacyChanged(longTerm_); }
  void ComboBox11Change() { PharmacyChanged(temporary_); }
  void BitBtn1Click() { AddLine(longTerm_); }
  void BitBtn2Click() { AddLine(temporary_); }
  void N2Click() { DeleteTemplateLine(longTerm_); }
  void N1Click() { DeleteTemplateLine(temporary_); }
  void RadioButton1Click();
  void RadioButton2Click();

  // What the execution and stop forms call after a success: the admission's list of the entry tab shown, or the
  // browse list of that kind.
  void RefreshAfterExecution(patients::OrderKind kind);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Tab_ = patients::OrderEntryTab;
  void BuildComponents();
  QWidget* BuildHeader();
  void BuildToolBar();
  QWidget* BuildEntryTab(Tab_& tab);
  QWidget* BuildBrowseTab();
  void WireEntryTab(Tab_& tab);
  Tab_& TabOf(patients::OrderKind kind) { return kind == patients::OrderKind::LongTerm ? longTerm_ : temporary_; }
  Tab_* ActiveTab();
  QList<QWidget*> EntryFields(const Tab_& tab) const;

  // Steps of the workstation.
  void PrepareForBrowsing(Tab_& tab);                // opening and changing to a tab: fields emptied, disabled
  void FillPharmacies(Tab_& tab);
  void ListAdmission(Tab_& tab);                     // the saved lines of the admission, read-only
  void StartGroup(Tab_& tab);
  void LoadSourceLists(Tab_& tab);
  void LoadDrugs(const QString& pharmacy);
  void LoadChargeItems();
  void LoadTemplateHeads(Tab_& tab);
  void LoadTemplateLines(Tab_& tab);
  void ShowItemList(Tab_& tab);
  void SourceChanged(Tab_& tab);
  void PharmacyChanged(Tab_& tab);
  void EnableDrugFields(Tab_& tab, bool enabled);
  void ContentChanged(Tab_& tab);
  void MoveInList(Tab_& tab, int step);
  void FollowCurrentHead(Tab_& tab);
  void ContentEnter(Tab_& tab);
  void PickItem(Tab_& tab, bool fromContent);
  void AddLine(Tab_& tab);
  // The start time is a whole date and time; otherwise a message names it and the focus goes there.
  bool StartTimeAccepted(Tab_& tab);
  void CopyTemplate(Tab_& tab, bool fromContent);
  void DeleteTemplateLine(Tab_& tab);
  void FieldEnter(Tab_& tab, QWidget* field);
  void SaveTab(Tab_& tab);
  void CancelTab(Tab_& tab);
  void DeleteLine(Tab_& tab);
  void SetEntering(Tab_& tab, bool entering);
  void ArrangeOrderGrid(Tab_& tab);
  void BrowseLongTerm();
  void BrowseTemporary();
  void MeasureItemTexts();
  void PrintPrescription(const QString& templateFile);
  bool NurseChosen();  // the nurse box holds a name, else the hint and focus on it
  QString Source(const Tab_& tab) const;
  platform::Query* SourceList(const Tab_& tab);
  patients::OrderLine PendingLineFromFields(const Tab_& tab) const;
  // Appends a numbered line to the tab's pending lines; the dose and the daily amount as the fields give them
  // (no value when empty).
  void AppendPendingLine(Tab_& tab, const patients::OrderLine& line, const QVariant& dose, const QVariant& daily,
                         bool fromTemplate);

  TForm_Zck& window_;
  platform::Connection& connection_;
  patients::OrderEntryTab longTerm_;
  patients::OrderEntryTab temporary_;
  std::unique_ptr<platform::RecordSetModel> drugModel_;
  std::unique_ptr<platform::RecordSetModel> chargeModel_;
  std::optional<patients::OrderGroup> group_;
  int nextLine_ = 1;
  QMap<int, int> widestItemText_;
};

// The workstation while it is open.
extern TForm_DoctorZyyz* Form_DoctorZyyz;

}  // namespace velmora
