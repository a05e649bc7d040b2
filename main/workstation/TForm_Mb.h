#pragma once
// "模板管理": the template manager. Lists templates by owner scope (本科, 全院, 自己), the reference templates and
// the record types' initial pages; opens one into its own editor, stores it (only its creator may), creates,
// renames and deletes templates, replaces texts by placeholders, and applies the open template to the record of
// the main window. Its editor is a DocumentEditor over the host MyMemo.

#include <QDialog>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QWidget;

namespace velmora {

class DocumentEditor;
class TemplateList;
class BatchGrid;
class TForm_Zck;

// The search text of the manager's active tab when it was last left with 退出 (for the rest of the run).
extern QString TemplateSearchText;

class TForm_Mb : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Mb(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_Mb() override;

  static constexpr int kTemplateTab = 0, kReferenceTab = 1, kInitialPageTab = 2;

  TForm_Zck& Window() const { return window_; }
  DocumentEditor& Editor() { return *editor_; }
  TemplateList& Templates() { return *templates_; }
  TemplateList& References() { return *references_; }
  BatchGrid& RecordTypes() { return *recordTypes_; }
  QAction* MenuItem(const QString& path) const;

  QMenuBar* MainMenu1 = nullptr;
  QToolBar* AdvToolBar1 = nullptr;
  QAction *AdvToolBarButton1 = nullptr, *AdvToolBarButton2 = nullptr, *AdvTB3 = nullptr,
          *AdvToolBarButton4 = nullptr, *AdvToolBarButton5 = nullptr, *AdvToolBarButton6 = nullptr,
          *AdvToolBarButton7 = nullptr, *AdvToolBarButton8 = nullptr, *AdvToolBarButton9 = nullptr,
          *AdvToolBarButton10 = nullptr, *AdvToolBarButton3 = nullptr, *Button1 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;  // 本科, 全院, 自己
  QLabel* SearchLabel1 = nullptr;  // "查找" of 模板列表
  QLineEdit* Edit15 = nullptr;
  QTableView* DBGridEh2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;  // "模板信息"
  QLabel* SearchLabel2 = nullptr;  // "查找" of 参考模板
  QLineEdit* Edit4 = nullptr;
  QRadioButton *RadioButton5 = nullptr, *RadioButton6 = nullptr;  // 模板名称, 模板类型
  QTableView* DBGridEh1 = nullptr;
  QLabel* FooterCount = nullptr;  // "总计：" and the number of reference templates
  QTableView* DBGrid1 = nullptr;
  QWidget* MyMemo = nullptr;     // host of the manager's editor
  QWidget* Panel7 = nullptr;     // content replace
  QLineEdit* Edit12 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QLabel* Label3 = nullptr;
  QWidget* Panel8 = nullptr;     // hospital name
  QLineEdit *Edit13 = nullptr, *Edit14 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* Label5 = nullptr;
  // Selection: Edit1 number (MedId), Edit2 type (MedType), Edit3 name (MedId trimmed), Edit5..Edit11 the texts
  // that stand for patient data.
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr,
            *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // the editor's pop-up menu

  void FormShow();
  void Button1Click();             // 产生目录树: the template list of the checked scope
  void LoadReferenceList();        // 刷新参考模板
  void LoadRecordTypes();
  void PageControl1Change();
  void Edit15Change();
  void Edit4Change();
  void DBGridEh2CellClick();
  void DBGridEh1CellClick();
  void DBGrid1CellClick();
  void AdvTB3Click();              // 网络保存
  void AdvToolBarButton4Click();   // 删除
  void AdvToolBarButton5Click();   // 改名
  void AdvToolBarButton1Click();   // 新增
  void AdvToolBarButton7Click();   // 使用
  void AdvToolBarButton8Click();   // 退出
  void AdvToolBarButton3Click();   // 增加初始页面
  void LocalOpenClick();           // 本地打开
  void LocalSaveClick();           // 本地保存
  void AdvToolBarButton9Click();   // 存为文本
  void BitBtn1Click();             // 替换为新内容
  void Button2Click();             // 更改为新医院名称
  void ToggleReplacePanel();       // double-click on "查找"
  void ToggleHospitalPanel();      // 编辑 > 替换
  void SymbolClick();              // 插入 > 符号
  void SelectObjectClick();        // 工具 > 选中对象
  void PopupCopyClick();           // 复制 of the pop-up menu
  void PopupPasteAsPlainClick();   // 粘贴(按现格式粘贴)

  // The proposed name of a local file: "中医-" + name + "-" + type of the template list's current row.
  QString ProposedFileName() const;
  // Where local saves go by default: the folder "Export" beside the program.
  static QString ExportFolder();
  // How file names are asked for; tests replace it. Returns an empty text when cancelled.
  using FileChooser = std::function<QString(const QString& folder, const QString& proposed, const QString& filter)>;
  static FileChooser SetFileChooser(FileChooser chooser);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildLists();
  void BuildEditorArea();
  void OpenTemplateRow(TemplateList& list, bool templateGrid);
  void ShowEditor(bool shown);
  bool EditorShown() const;
  void LoadInto(const QString& mime);
  void ClearSelection();

  TForm_Zck& window_;
  std::unique_ptr<DocumentEditor> editor_;
  std::unique_ptr<TemplateList> templates_;
  std::unique_ptr<TemplateList> references_;
  std::unique_ptr<BatchGrid> recordTypes_;
  QMap<QString, QAction*> menuItems_;
  bool shownOnce_ = false;
};

}  // namespace velmora
