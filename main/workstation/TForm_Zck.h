#pragma once
// The main window: menus and tool bars that open every other form, the patient list on the left, the record
// pager on the right, the status bar with its one-second clock, and the working context (WorkingContext) that
// every other form reads. Created by the login and shown modally until the program ends; its frame cannot
// close it — "关闭程序" ends the program.
//
// Commands whose forms are not part of the program yet stay in their menus, disabled. The editor areas
// (MyMemo, MyConsu, TempMemo) are empty hosts until the document-editor control is embedded in them.

#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QStringList>
#include <QIcon>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

#include "main/workstation/GuardedSave.h"
#include "main/workstation/RecordTable.h"
#include "main/workstation/WorkingContext.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class Connection;
class RecordSet;
}

namespace velmora {

class TForm_LongIn;
class EditorArea;
class BatchGrid;
class TemplateSidePanel;
class PatientCardView;
struct P_BRDA;
struct RecordNodeRow;
struct RecordKey;

class TForm_Zck : public QDialog, public WorkingContext {
  Q_OBJECT

 public:
  explicit TForm_Zck(TForm_LongIn& login, QWidget* parent = nullptr);
  ~TForm_Zck() override;

  // Layout.
  QMenuBar* AdvMainMenu1 = nullptr;
  QToolBar* AdvToolBar1 = nullptr;        // the main tool bar
  QWidget* Panel4 = nullptr;              // left panel: view switches, patient list, patient information
  QRadioButton* RadioButton1 = nullptr;   // "主治"
  QRadioButton* RadioButton2 = nullptr;   // "本科"
  QComboBox* ComboBox2 = nullptr;         // view box "全部" / "退回"
  QTabWidget* Adv1 = nullptr;             // "病人列表"
  QTreeWidget* TreeView1 = nullptr;
  QSplitter* AdvSplitter1 = nullptr;
  QSplitter* AdvSplitter2 = nullptr;
  QTabWidget* Adv2 = nullptr;             // "病人信息", "定位"
  QPlainTextEdit* Memo1 = nullptr;        // the patient text
  QLineEdit* Edit53 = nullptr;            // page "定位": the value ("值")
  QComboBox* ComboBox1 = nullptr;         // page "定位": the condition ("条件")
  QPushButton* BitBtn1 = nullptr;         // page "定位": "定位"
  QPushButton* BitBtn2 = nullptr;         // page "定位": "清除"
  QWidget* Panel5 = nullptr;              // work area
  QTabWidget* Adv4 = nullptr;             // record pager
  QWidget *Adv41 = nullptr, *Adv42 = nullptr, *Adv43 = nullptr, *Adv44 = nullptr, *Adv45 = nullptr;
  QLabel* Image1 = nullptr;               // background of the record page
  QWidget* MyMemo = nullptr;              // host of the record editor
  QWidget* MyConsu = nullptr;             // host of the reference editor
  QWidget* TempMemo = nullptr;            // host of the template preview editor
  QToolBar* AdvDockPanel2 = nullptr;      // editor tool bars
  QComboBox* CBFontName = nullptr;
  QComboBox* CBFontSize = nullptr;
  QComboBox* cbxzoom = nullptr;
  PatientCardView* ListView1 = nullptr;   // card view
  QTableView* LabResultGrid = nullptr;    // page "检验结果": the laboratory results
  QPlainTextEdit* LabResultText = nullptr;  // page "检验结果": one line per result
  QAction* AdvTB14 = nullptr;             // tool button "显示卡片" / "关闭卡片"
  QAction* AdvTB15 = nullptr;             // tool button "定位卡片"
  QPlainTextEdit* Memo3 = nullptr;        // plain-text copy buffer (never shown)
  QTabWidget* ADV3 = nullptr;             // hidden page of the working-context fields
  QPushButton* Button1 = nullptr;         // hidden: rebuilds the patient tree
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanels[5] = {};
  QTimer* EditI = nullptr;                // the clock

  // Menu items by path ("病历/关闭程序", "系统/修改密码", "其它/设置修订状态") and tool buttons by caption.
  QAction* MenuItem(const QString& path) const { return menuItems_.value(path); }
  QAction* ToolButton(const QString& caption) const { return toolButtons_.value(caption); }
  // The menus built from KV_ExternalMenu, in the order they were appended.
  const QList<QMenu*>& ExternalMenus() const { return externalMenus_; }
  // Subsystems outside this library hook their forms into the window: each installer (one per name; a second
  // one under the same name replaces the first) runs when a main window has been built, and may enable and
  // connect MenuItem(...) and ToolButton(...) or add commands of its own.
  using CommandInstaller = std::function<void(TForm_Zck&)>;
  static void SetCommandInstaller(const QString& name, CommandInstaller installer);

  TForm_LongIn& Login() const { return login_; }
  platform::Connection& Connection() const;

  // Handlers.
  void FormCreate();
  void FormShow();
  void EditITimer();
  void NGBCXClick();    // 关闭程序
  void NDTCJCDClick();  // 动态创建菜单
  void ExternalMenuItemClick(QAction* item);
  void NXGMMClick();    // 修改密码
  void HospitalNameClick();
  void UsageNotesClick();
  void ParameterBarClick();  // 打开参数栏 / 关闭参数栏

  // Patient tree (TForm_Zck_PatientTree.cpp).
  void Button1Click();       // rebuilds the tree and the card list
  void TreeView1Click();     // selects the current node
  static int TreeView1GetImageIndex(const QTreeWidgetItem* node);
  void S_XZJJClick();        // 选中接点: selects and expands the node of PatientNodeText again
  void ReselectShownNode();  // selects the node of the record shown again, without a click
  // False, and the user told so, when neither the front-page program nor the front page held in this program is
  // there; *builtIn says the held one is to be shown.
  bool StartFrontPageProgram(const QString& patId, bool* builtIn);
  void AdvSplitter1Moved();
  // Patient cards and patient selection (TForm_Zck_PatientSelection.cpp).
  void Edit4Change();        // loads the admission of PatId
  void Edit9Change();        // the main doctor's level
  void ListView1Click();
  void AdvTB14Click();       // 显示卡片 / 关闭卡片
  void AdvTB15Click();       // 定位卡片
  void BitBtn1Click();       // 定位
  void BitBtn2Click();       // 清除
  void Edit53KeyPress(QChar key);
  void Adv2Change();
  // Record types and the record row (TForm_Zck_RecordTypes.cpp).
  void NZJLXClick();         // 增加类型
  void Edit44Change();       // the document key changed: loads the record document of the selected record type
  // Saving, submitting and deleting record documents, the trace modes and the placeholder fill
  // (TForm_Zck_RecordDocuments.cpp, TForm_Zck_TraceModes.cpp).
  QAction* Adv40 = nullptr;  // "提交" on the editor tool bar, shown in trace mode 7 only
  void NWLBCClick();              // 网络保存
  [[nodiscard]] bool SaveShownRecord();         // 网络保存; true when the record was written
  // A record document is open in the record editor (a record-type node's, not a system page).
  bool RecordShown() const;
  // The open record changed in the editor since it was loaded or last saved here (a refused document never is).
  bool RecordUnsaved() const;
  // The save flag follows the editor: an edit since the load or the last save makes it "未保存".
  void NoteRecordEdits();
  // Before the open record is left (another node, the patient list rebuilt, the program closed): unsaved changes
  // bring the question "保存修改吗？". 是 saves through the normal save and leaves only when the record was
  // written; 否 drops the changes; 取消 stays. True when the record may be left.
  bool MayLeaveRecord();
  // Other unsaved work of the window (a page's typed rows) asked about first, the same way, when the patient is
  // left: a guard returns false when the operator chose to stay.
  void AddLeaveGuard(std::function<bool()> guard) { leaveGuards_.push_back(std::move(guard)); }
  void Adv40Click();              // 提交
  void AdvToolBarButton4Click();  // 删除类型
  void MyMemoEventKeyDown();      // the edit gate, after every key the record editor applied
  void S_SZXJZTClick();           // 设置修订状态
  void S_QWTHClick();             // 全文替换
  // The revision user of the operator: user name, ":" and the trace number.
  QString RevisionUser() const;
  // The stored document of the open record could not be read by the editor: the record is shown read-only
  // and the save refuses to write, so the stored text is never replaced by what the editor then holds.
  bool RecordDocumentRefused() const { return documentRefused_; }
  // Editor commands (TForm_Zck_EditorCommands.cpp): the code a font-size entry sends ("小初" 37, "小四" -8,
  // "624" 624) and the value a zoom entry sends ("10%" 10, "页宽" 2); none for any other text.
  static std::optional<int> FontSizeCode(const QString& entry);
  static std::optional<int> ZoomValue(const QString& entry);
  QMenu* PopupMenu1 = nullptr;  // the record editor's pop-up menu
  QMenu* PopupMenu2 = nullptr;  // the reference editor's pop-up menu ("复制")
  void InsertWardVisitLine();  // 插入 > 摘要
  void ExportPageImages();     // 文件 > 导出图像: pages 0 to 10 as JPEG files in the program's Export folder
  // System maintenance (TForm_Zck_RecordTypes.cpp).
  void N8Click();            // 系统设置
  // Phrases, templates, the writing assistant, treatment plans and the small dialogs (TForm_Zck_Templates.cpp).
  EditorArea& Editors() const { return *editors_; }  // the record, reference and scratch editors
  QString PhraseFormMode;    // "模板维护" or "存为模板": set before the phrase maintenance form is opened
  void N2Click();            // record editor's pop-up "调用小模板"
  void N3Click();            // 维护小模板
  void N5Click();            // record editor's pop-up "存为小模板"
  void NSXZSClick();         // 书写助手
  void NZLFAClick();         // 诊疗方案
  void NMBGLClick();         // 模板管理
  void AdvTb2Click();        // tool button "存为模板"
  void NGYClick();           // 帮助 > 关于
  void NWJXDClick();         // 文件 > 文件续打
  void Adv4Change();         // the record pager shows another page
  void DBGridEh1CellClick();  // a click in the reference list: the record is shown read-only in MyConsu
  // A click on a title of the reference list: the list sorted by that column's field, ascending while the title
  // shows the downward sort marker, else descending.
  void DBGridEh1TitleBtnClick(int column);
  QSplitter* RzSplitter2 = nullptr;  // page "参考文书": the reference list above the reference editor
  QTableView* DBGridEh1 = nullptr;   // the reference list: records of the operator's own patients
  BatchGrid& ReferenceList() const { return *referenceList_; }
  QTableView* DBGridEh2 = nullptr;   // page "病人信息": the operator's own patients
  QLabel* DBGridEh2Count = nullptr;  // its yellow footer's row count (beside "总计：")
  BatchGrid& PatientList() const { return *patientList_; }
  void NBDBCClick();         // 文件 > 本地保存: the record editor's document to a ".Mxt" file
  void NBDDKClick();         // 文件 > 本地打开: a ".Mxt" or ".txt" file into the record editor
  // How the local save and open ask for a file (save: true for the save dialog); empty: cancelled. The default
  // uses the file dialogs. Returns the previous chooser.
  using LocalFileChooser = std::function<QString(bool save, const QString& filter)>;
  static LocalFileChooser SetLocalFileChooser(LocalFileChooser chooser);
  TemplateSidePanel* AdvToolPanelTab1 = nullptr;  // the template side panel at the right of the work area

  // "系统时间:" + date and time in the user's format + " 星期" + day name (Sunday "天").
  static QString ClockText(const QDateTime& now);
  // How an external program is started: program and argument list, never through a shell.
  using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
  static ProgramStarter SetProgramStarter(ProgramStarter starter);
  static bool StartDetachedProgram(const QString& program, const QStringList& arguments);
  // Requests of the exit command to print the record editor's document (the editor prints when it is hosted).
  int EditorPrintRequests() const { return editorPrintRequests_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  std::vector<std::function<bool()>> leaveGuards_;
  void BuildMenus();
  void BuildToolBars();
  void BuildWorkArea();
  void BuildStatusBar();
  QAction* AddItem(QMenu* menu, const QString& path, const QString& caption, std::function<void()> command = {});
  QAction* AddToolButton(const QString& caption, QAction* menuItem);
  void ApplyWorkAreaLayout();
  void CountReturnedRecords();
  void SelectCommandLinePatient();
  void PrintEditorDocument();
  void ConnectPatientSelection();
  void ConnectRecordCommands();
  void ConnectTemplateCommands();
  void ConnectRecordDocumentCommands();
  void ConnectEditorCommands();
  void ConnectReferenceDocuments();
  void BuildEditorPopupMenus();
  void BuildOtherMenu(QMenu* other);
  void CopyClipboardTextToMemo3();
  void LoadRecordDocument();
  void ApplyTraceModeAtLoad();
  void ApplyTimeLock(const RecordRow& row, const RecordTypeSettings& type);
  [[nodiscard]] bool WriteRecordDocument(bool superior);
  OtherChangeChoice AskAboutOtherSave(const LastSave& other);
  void DeleteRecordRow();
  void RecordGoneOnDelete();
  // The key of the record row that the open record is: the current admission (the selected in-patient number as
  // the tree gave it, or the working context's for a save or delete) and the selected record type.
  RecordKey ShownRecordKey() const;
  RecordKey SavedRecordKey() const;
  void RefuseKey(const QString& text);
  QWidget* BuildSearchPage();
  void BuildLabResultsPage(QWidget* page);
  // A patient's node with its record and system nodes, not yet in the tree.
  QTreeWidgetItem* MakePatientNode(const P_BRDA& patient, const QList<RecordNodeRow>& records);
  // Makes the record-type and system nodes of a patient node that has none yet (a patient opened the first time).
  void MakeChildNodes(QTreeWidgetItem* node);
  QTreeWidgetItem* FindNodeByText(const QString& text) const;
  void SelectFoundNode(QTreeWidgetItem* node);
  void HideRecordEditor();
  void ShowLabResults(const QString& patId);
  void FillAdmission(const platform::RecordSet* row);

  TForm_LongIn& login_;
  std::unique_ptr<BatchGrid> referenceList_;
  std::unique_ptr<BatchGrid> patientList_;
  QMap<QString, QAction*> menuItems_;
  QMap<QString, QAction*> toolButtons_;
  QList<QMenu*> externalMenus_;
  bool shownOnce_ = false;
  bool exiting_ = false;
  int editorPrintRequests_ = 0;
  QList<QIcon> treeImages_;  // the tree's image list
  EditorArea* editors_ = nullptr;
  bool documentRefused_ = false;
  RecordSaveState loadedState_;  // the open record's row as it was loaded or last saved here
};

// The main window of the program run, while it exists.
extern TForm_Zck* Form_Zck;
// Unit globals of the main window.
extern QString SelectedPatId;    // in-patient number of the last clicked tree node
extern QString SelectedMedType;  // record type or system-node key of the last clicked node
extern QString QuerySource;      // source of the combined query, set by its four openers

}  // namespace velmora
