#pragma once
// The record front page of one admission (KV_Basy): identity and addresses, admission and discharge,
// diagnoses with disease codes, staff and quality control, operations with their codes, discharge and costs.
// The fields are named as the page's columns are bound to them ("Edit35", "ComboBox19", "MaskEdit5"); the code
// pickers find them by name. A diagnosis or operation name field asks its picker on Enter when it holds a short
// text (1 to 9 bytes in the code page): DiseaseKey/DiseaseTarget or SurgeryKey/SurgeryTarget say what was typed
// and where the pick goes.

#include <QDialog>
#include <QMap>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QScrollArea;

namespace platform {
class Query;
class RecordSet;
class ReportDataSet;
}

namespace velmora {

class TForm_Basy : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Basy(QWidget* parent = nullptr);
  ~TForm_Basy() override;

  QString DiseaseKey;
  int DiseaseTarget = 0;
  QString SurgeryKey;
  int SurgeryTarget = 0;

  QMenuBar* MainMenu1 = nullptr;
  QAction* N1 = nullptr;  // 保存
  QAction* N3 = nullptr;  // 打印
  QAction* N2 = nullptr;  // 退出
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* Panel1 = nullptr;  // the sheet

  // Handlers.
  void FormCreate();
  void FormShow();      // run by the opener as the page is shown
  void Button3Click();  // 初始化: empties the page
  void Button2Click();  // 读取: the stored page of the working context's admission, or a new one
  void Button4Click();  // 保存
  void N2Click();       // 退出: hides the page, asking first about what was typed and not saved
  void reject() override;  // Escape and the window's close: as 退出
  bool HasUnsavedChanges() const;
  // Wheel over the page: scrolls by delta / 10; true when the event is used up (a choice list has the focus).
  bool FormMouseWheel(int delta);
  // The stored row a printed page receives (false with the message when the page is not stored yet).
  bool PrintRow(platform::Query& row);
  void N3Click();  // 打印: the stored page through the front-page report template, in the preview
  // What the report receives of the stored row: every column, the dates the page shows as "0000-00-00" null.
  static platform::ReportDataSet PrintData(const platform::RecordSet& row);
  // The field Enter moves to from `name`; empty at the end of the order or for fields outside it.
  static QString NextInEnterOrder(const QString& name);

  // Fields by name; null when the page has no such field.
  QWidget* Field(const QString& name) const { return fields_.value(name); }
  QLineEdit* EditField(int number) const;
  QComboBox* ComboField(int number) const;
  QLineEdit* MaskField(int number) const;

  // Enter in a field (the per-field key handlers).
  void FieldEnter(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* LegendLine(const QString& text);  // a line of legend or note across the sheet
  void BuildSheet();
  void BuildMenu();
  void FillChoiceLists();
  void SetFieldText(const QString& name, const QString& text);
  QString FieldText(const QString& name) const;
  void ReadStoredPage(platform::Query& row);
  void StartNewPage();
  void ComputeStayDays();
  // The stored page as a row read from it holds it (no row: empty), to tell whether another workstation saved
  // the page since it was read here.
  static QStringList StoredState(const platform::Query& row);
  // Whether the save may go on: the page is as it was read, or the operator chose to save over another
  // workstation's save. Otherwise *reload tells whether the operator chose to read the page again.
  bool MaySaveOver(const QStringList& current, bool* reload);

  QMap<QString, QWidget*> fields_;
  QStringList ShownTexts() const;
  QStringList shownTexts_;  // the fields as last read or saved
  QStringList loadedState_;  // the stored page as it was read or last saved here
};

// The front page created at start-up.
extern TForm_Basy* Form_Basy;

}  // namespace velmora
