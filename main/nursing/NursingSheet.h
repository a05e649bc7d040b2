#pragma once
// The nursing observation sheets: the vital-signs sheet (TForm_SMTZ, KV_SMTZGCD), the oxytocin-infusion labour
// record (TForm_CCSJDJLB, KV_CCSDDJLB) and the nursing record sheet (TForm_HLJLBD, KV_HLJLBD). Each keeps the
// observations of the selected in-patient's current admission, one row per observation time, edited in a
// grid in batches: Show lists the admission's rows read-only, Add offers one new row, Modify the operator's own
// rows; 保存 writes the batch, 取消 drops it. 打印 hands the rows of PrintRows() to the sheet's report template and
// shows the report in the preview.

#include <QDialog>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"

class QLabel;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace velmora {

class MaskDelegate;
class NursingGrid;
class PickListDelegate;
class TForm_Zck;

// How one sheet differs from the others.
struct SheetLayout {
  struct Field {
    const char* column;  // in the table
    const char* name;    // in the form's data set
    const char* title;   // grid title ("upper|lower" for two lines); null: no grid column
  };
  const char* table;
  const char* queryName;
  const char* keyColumn;
  std::vector<Field> fields;
  const char* patientField;    // data-set names of the admission key, the entry time and the owner
  const char* admissionField;
  const char* entryField;
  const char* ownerField;
  const char* dateField;
  const char* timeField;
  QStringList readOnlyFields;  // in Add and Modify
  std::map<QString, QStringList> pickLists;
  bool allCommandsShown = true;  // false: only 打印 and 退出
  bool addFillsToday = false;
  const char* memoField = nullptr;  // shown in a memo below the grid, editable in Modify only
  QStringList legend;               // read-only note below the grid
  const char* reportTemplate;
  bool answersInstitutionName;
};

class NursingSheet : public QDialog {
  Q_OBJECT

 public:
  NursingSheet(const SheetLayout& layout, TForm_Zck& mainWindow, QWidget* parent);
  ~NursingSheet() override;

  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvTbut6 = nullptr;            // 显示
  QToolButton* AdvTbut1 = nullptr;            // 增加
  QToolButton* AdvTbut2 = nullptr;            // 保存
  QToolButton* AdvTbut3 = nullptr;            // 删除
  QToolButton* AdvTbut7 = nullptr;            // 取消
  QToolButton* AdvToolBarButton1 = nullptr;   // 修改
  QToolButton* AdvTbut4 = nullptr;            // 打印
  QToolButton* AdvTbut5 = nullptr;            // 退出
  NursingGrid* DBGridEh1 = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;          // nursing record only
  QPlainTextEdit* Memo1 = nullptr;            // the legend note, vital signs only

  const SheetLayout& Layout() const { return layout_; }
  platform::Query& SheetQuery() { return query_; }
  enum class Mode { Show, Add, Modify };
  Mode CurrentMode() const { return mode_; }

  void FormShow();  // run by the opener as the sheet is shown
  void AdvTbut6Click();           // 显示
  void AdvTbut1Click();           // 增加
  void AdvToolBarButton1Click();  // 修改
  void AdvTbut3Click();           // 删除
  void AdvTbut2Click();           // 保存
  void AdvTbut7Click();           // 取消
  void AdvTbut4Click();           // 打印
  void AdvTbut5Click();           // 退出
  // Closing asks first when readings are typed but not saved.
  void reject() override;

  // The rows a printed sheet receives: every row of the patient (all admissions) joined with its registration
  // rows (the nursing record: the patient's rows), ordered by date and time.
  void PrintRows(platform::Query& rows);

 private:
  void BuildToolBar();
  QString SelectList() const;
  void OpenRows(const QString& condition, const platform::Bindings& bindings);
  void BindGrid(bool editable);
  void LoadMemo();
  void StoreMemo();
  // Appends a row carrying the admission key, the entry time and the owner (and today's date where the sheet
  // fills it); the grid moves onto it.
  void AppendRow();
  // Before the pending batch would be dropped: asks whether to save it (是 saves, 否 drops, 取消 stays). True
  // when the caller may go on.
  bool MayDropPending();
  // New rows into which nothing but their defaults went are not written.
  void DropUntouchedRows();

  const SheetLayout& layout_;
  TForm_Zck& main_;
  platform::Query query_;
  std::unique_ptr<platform::RecordSetModel> model_;
  MaskDelegate* timeMask_ = nullptr;
  std::map<QString, PickListDelegate*> pickLists_;
  Mode mode_ = Mode::Show;
  bool loadingMemo_ = false;
};

class TForm_SMTZ : public NursingSheet {
  Q_OBJECT
 public:
  explicit TForm_SMTZ(TForm_Zck& mainWindow, QWidget* parent = nullptr);
  static const SheetLayout& SheetFields();
};

class TForm_CCSJDJLB : public NursingSheet {
  Q_OBJECT
 public:
  explicit TForm_CCSJDJLB(TForm_Zck& mainWindow, QWidget* parent = nullptr);
  static const SheetLayout& SheetFields();
};

class TForm_HLJLBD : public NursingSheet {
  Q_OBJECT
 public:
  explicit TForm_HLJLBD(TForm_Zck& mainWindow, QWidget* parent = nullptr);
  static const SheetLayout& SheetFields();
};

// Create the sheet over the main window, give it the caption, show it modally and free it.
void OpenVitalSignsSheet(TForm_Zck& mainWindow, const QString& caption);
void OpenOxytocinSheet(TForm_Zck& mainWindow, const QString& caption);
void OpenNursingRecordSheet(TForm_Zck& mainWindow, const QString& caption);

}  // namespace velmora
