#pragma once
// The four forms that move order lines through their states, opened from the order workstation: a nurse
// executes long-term lines (TForm_Zxcqyz) and temporary lines (TForm_Zxlsyz), a doctor stops executed long-term
// lines (TForm_Tzcqyz) and a nurse confirms the stops (TForm_HsTzcqyz). Each lists the workstation patient's
// lines that may take the step, over every admission of the in-patient number, lets the operator tick lines and
// writes the signature and time into every ticked line. Ticks live in the list only.

#include <QDialog>
#include <vector>

#include "main/patients/OrderModel.h"

class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmora {

class TForm_DoctorZyyz;

class OrderActionForm : public QDialog {
  Q_OBJECT

 public:
  enum class Action { ExecuteLongTerm, ExecuteTemporary, DoctorStop, ConfirmStop };

  ~OrderActionForm() override;

  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* tb1 = nullptr;  // the action
  QToolButton* tb2 = nullptr;  // 退出
  QToolButton* tb3 = nullptr;  // 显示
  QToolButton* tb4 = nullptr;  // 全选
  QToolButton* tb5 = nullptr;  // 全清
  QTableView* DBGridEh1 = nullptr;
  QLineEdit* Edit1 = nullptr;      // the nurse forms' time, not shown (null in the doctor's form)
  QLineEdit* MaskEdit1 = nullptr;  // the doctor's 停止时间 (null in the nurse forms)

  Action FormAction() const { return action_; }
  const std::vector<patients::OrderLine>& Lines() const { return lines_; }
  bool Ticked(int row) const;
  void SetTicked(int row, bool ticked);

  // Handlers.
  void FormShow();
  void tb1Click();
  void tb2Click() { close(); }
  void tb3Click() { List(false); }
  void tb4Click() { List(true); }
  void tb5Click() { List(false); }

  // The lines the action takes, for the workstation's opening checks.
  static std::vector<patients::OrderLine> Candidates(Action action, platform::Connection& connection,
                                                     const QString& patId);

 protected:
  OrderActionForm(Action action, TForm_DoctorZyyz& workstation, QWidget* parent);
  void showEvent(QShowEvent* event) override;

 private:
  void BuildComponents();
  void List(bool tickAll);
  // Writes one ticked line; returns the rows changed.
  int Write(patients::OrderStore& store, const patients::OrderLine& line);
  // What became of a line that another workstation dealt with since the list was read: who did what, and when.
  QString DoneElsewhere(patients::OrderStore& store, const patients::OrderLine& line) const;

  Action action_;
  TForm_DoctorZyyz& workstation_;
  QStandardItemModel* model_ = nullptr;
  std::vector<patients::OrderLine> lines_;
};

class TForm_Zxcqyz : public OrderActionForm {
  Q_OBJECT
 public:
  explicit TForm_Zxcqyz(TForm_DoctorZyyz& workstation, QWidget* parent = nullptr);
};

class TForm_Zxlsyz : public OrderActionForm {
  Q_OBJECT
 public:
  explicit TForm_Zxlsyz(TForm_DoctorZyyz& workstation, QWidget* parent = nullptr);
};

class TForm_Tzcqyz : public OrderActionForm {
  Q_OBJECT
 public:
  explicit TForm_Tzcqyz(TForm_DoctorZyyz& workstation, QWidget* parent = nullptr);
};

class TForm_HsTzcqyz : public OrderActionForm {
  Q_OBJECT
 public:
  explicit TForm_HsTzcqyz(TForm_DoctorZyyz& workstation, QWidget* parent = nullptr);
};

}  // namespace velmora
