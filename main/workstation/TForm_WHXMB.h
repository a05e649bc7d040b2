#pragma once
// "维护小模板": maintain phrases (add, change the text, delete), and save the record editor's selection as a new
// phrase. The main window's PhraseFormMode, set by the opener, says which: "模板维护" or "存为模板". Only the
// operator who added a phrase changes or deletes it.

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QTableView;
class QTextEdit;
class QWidget;

namespace velmora {

class PhraseLists;
class TForm_XMB;
class TForm_Zck;

class TForm_WHXMB : public QDialog {
  Q_OBJECT

 public:
  // `browser`: the open "小模板" form whose outline list "退出" reloads in maintain mode (may be null).
  TForm_WHXMB(TForm_Zck& window, TForm_XMB* browser, QWidget* parent = nullptr);
  ~TForm_WHXMB() override;

  QAction* advtb1 = nullptr;  // "增加"
  QAction* advtb2 = nullptr;  // "保存"
  QAction* advtb5 = nullptr;  // "取消"
  QAction* advtb3 = nullptr;  // "删除"
  QAction* AdvTB7 = nullptr;  // "退出"
  QAction* advtb4 = nullptr;  // "退出" of maintain mode (hidden otherwise)
  QAction* advtb6 = nullptr;  // "显示" (hidden)
  QComboBox* ComboBox2 = nullptr;  // owner-scope filter of the outline list
  QWidget* Panel1 = nullptr;       // browsing area
  QTableView* DBGridEh1 = nullptr;
  QTableView* DBGridEh2 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  QWidget* Panel4 = nullptr;       // add panel
  QComboBox* ComboBox1 = nullptr;  // owner of the new phrase
  QComboBox* ComboBox3 = nullptr;  // outline
  QComboBox* ComboBox4 = nullptr;  // item
  QTextEdit* RichEdit2 = nullptr;  // text of the new phrase
  QLineEdit* Edit3 = nullptr;      // hidden: the last clicked outline
  QLineEdit* Edit4 = nullptr;      // hidden: xh of the last shown phrase
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;

  PhraseLists& Lists() { return *lists_; }

  void FormShow();
  void advtb1Click();
  void advtb2Click();
  void advtb3Click();
  void advtb4Click();
  void advtb5Click();
  void advtb6Click();
  void ComboBox2Change();
  void DBGridEh1CellClick();
  void DBGridEh2CellClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool SavingAsPhrase() const;
  void ShowAddPanel(bool shown);
  void SaveNewPhrase();
  void SaveChangedText();
  // False (after saying which) when the text holds characters the stored code page cannot hold.
  bool RefuseUnheldCharacters(const QString& text);
  // The shown phrase is no longer stored: says so and lists the outline's phrases again.
  void ReportPhraseGone();
  bool ReadStoredPhrase(const QString& xh, bool& exists, QString& creator);
  QString OperatorName() const;

  TForm_Zck& window_;
  TForm_XMB* browser_;
  std::unique_ptr<PhraseLists> lists_;
  bool shownOnce_ = false;
};

}  // namespace velmora
