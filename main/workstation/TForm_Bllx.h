#pragma once
// "病历类型": adds record types to the selected patient. The grid offers every record type the patient does not
// have yet (under any admission of the in-patient number); the operator ticks the wanted ones and "保存" creates
// one empty record row ("无内容") per ticked type, all in one transaction. The check list below offers the same
// choice by name ("CheckListBox保存"), copying the trace mode and initial page from the record type afterwards.

#include <QDialog>
#include <memory>

#include "platform/db/Query.h"

class QAction;
class QListWidget;
class QLineEdit;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;

namespace velmora {

class TForm_Zck;

class TForm_Bllx : public QDialog {
  Q_OBJECT

 public:
  // Shown when the database holds no record type at all.
  static inline const QString kNoRecordTypesHint = QStringLiteral(
      "还没有任何病历类型\r\r    病历类型在 模板管理 的“增加初始页面”中建立，并在“初始页面”中编辑其初始页面");

  explicit TForm_Bllx(TForm_Zck& main, QWidget* parent = nullptr);
  ~TForm_Bllx() override;

  QAction* AdvTB2 = nullptr;              // "保存"
  QAction* AdvToolBarButton3 = nullptr;   // "退出"
  QAction* AdvTB1 = nullptr;              // "DBGrideh查找"
  QAction* AdvToolBarButton2 = nullptr;   // "CheckListBox保存"
  QRadioButton* AdvRadioButton1 = nullptr;  // "本科"
  QRadioButton* AdvRadioButton2 = nullptr;  // "公用"
  QRadioButton* AdvRadioButton3 = nullptr;  // "所有"
  QLineEdit* Edit1 = nullptr;             // "查找："
  QTableView* DBGridEh1 = nullptr;
  QListWidget* CheckListBox1 = nullptr;

  void FormShow();
  void AdvTB1Click();
  void AdvTB2Click();
  void AdvToolBarButton2Click();
  void AdvToolBarButton3Click();
  void AdvRadioButtonClick();  // refills the check list for the checked scope
  void Edit1Change();

  // The grid's rows as shown (filter in force): names and ticks.
  int ShownRowCount() const;
  QString ShownName(int row) const;
  bool ShownTicked(int row) const;
  void SetShownTicked(int row, bool ticked);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildComponents();
  void ShowWhereTypesComeFrom();
  QString PatientScopeCondition() const;
  QString ScopeFlagCondition(bool forCheckList) const;
  int SourceRow(int shownRow) const;
  void AfterTypesAdded();

  TForm_Zck& main_;
  platform::Query ADOQuery1;
  class RecordTypeTickModel* model_ = nullptr;
  QSortFilterProxyModel* filter_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace velmora
