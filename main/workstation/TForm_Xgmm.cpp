/*
 * Changes the operator's password in KV_User, where the row is found by user name and department
 * together. Each time the dialog is shown, the two identity boxes are filled and the three
 * password boxes emptied. Enter leads from box to box and finally into Button1Click, which checks
 * the old password, compares the two new ones, and stores the hash on condition that the row still
 * holds the password just checked. The result is kept as an Outcome and reported after the
 * database work.
 */
#include "main/workstation/TForm_Xgmm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "main/workstation/FormSupport.h"
#include "main/workstation/PasswordHash.h"
#include "platform/db/Query.h"

namespace velmora {

TForm_Xgmm::TForm_Xgmm(platform::Connection& connection, QString operatorName, QString operatorOffice,
                       QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      operatorName_(std::move(operatorName)),
      operatorOffice_(std::move(operatorOffice)) {
  setObjectName("Form_Xgmm");
  setWindowTitle("修改密码");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  auto makeEdit = [this](const char* name, bool secret) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (secret) {
      edit->setEchoMode(QLineEdit::Password);
      // 42 is the character code of the asterisk, shown in place of each typed character.
      edit->setStyleSheet("lineedit-password-character: 42");
      // The filter sits on the three password boxes only, so eventFilter needs no test for the
      // read-only ones.
      edit->installEventFilter(this);
    } else {
      edit->setReadOnly(true);
    }
    return edit;
  };
  Edit1 = makeEdit("Edit1", false);
  Edit2 = makeEdit("Edit2", false);
  Edit3 = makeEdit("Edit3", true);
  Edit4 = makeEdit("Edit4", true);
  Edit5 = makeEdit("Edit5", true);
  form->addRow("用户名称", Edit1);
  form->addRow("用户科室", Edit2);
  form->addRow("原密码", Edit3);
  form->addRow("新密码", Edit4);
  form->addRow("效验密码", Edit5);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("  确定  ", this);
  Button1->setObjectName("Button1");
  // Inside a QDialog push buttons are auto-default, and Enter would press one. Both are switched
  // off, which leaves Enter to eventFilter.
  Button1->setAutoDefault(false);
  Button2 = new QPushButton("退出", this);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  form->addRow(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Done last, when all rows are in the layout and count towards the size hint.
  setFixedSize(sizeHint());
}

void TForm_Xgmm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm_Xgmm::FormShow() {
  Edit1->setText(operatorName_);
  Edit2->setText(operatorOffice_);
  EmptyPasswordBoxes();
}

void TForm_Xgmm::EmptyPasswordBoxes() {
  Edit3->clear();
  Edit4->clear();
  Edit5->clear();
  Edit3->setFocus();
}

bool TForm_Xgmm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The tests compare the box that received the key, not the one that now has the focus. One
      // press in Edit3 therefore moves to Edit4 and stops there.
      if (watched == Edit3) Edit4->setFocus();
      if (watched == Edit4) Edit5->setFocus();
      // Enter in the last box confirms, as 确定 does.
      if (watched == Edit5) Button1Click();
      // Swallows Enter, so neither the line edit nor the dialog acts on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_Xgmm::Button1Click() {
  enum class Outcome { Failed, WrongOld, Mismatch, ChangedMeanwhile, Gone, Stored };
  // Stays Failed when the handler is broken off by an error before it reaches a result.
  Outcome outcome = Outcome::Failed;
  RunHandler(
      [&] {
        platform::Query query(connection_);
        query.SetSql("SELECT PassWord FROM KV_User WHERE UserName = :name AND MedOffice = :office");
        query.Bind("name", Edit1->text());
        query.Bind("office", Edit2->text());
        query.Open();
        const QString stored = query.Eof() ? QString() : query.Text("PassWord");
        // An operator without a row gets the same answer as a wrong password. Eof is tested first,
        // so the empty substitute for a missing row is never checked as a password.
        if (query.Eof() || !CheckPassword(Edit3->text(), stored)) {
          outcome = Outcome::WrongOld;
          return;
        }
        if (Edit4->text().trimmed() != Edit5->text().trimmed()) {
          outcome = Outcome::Mismatch;
          return;
        }
        const QString hashed = HashPassword(Edit4->text());
        // An empty std::function throws when called, hence the test.
        if (beforeStore) beforeStore();
        // Only the password that was checked is replaced: one changed at another workstation since the check
        // stays, and the operator is told.
        const int changed = connection_.Execute(
            "UPDATE KV_User SET PassWord = :password WHERE UserName = :name AND MedOffice = :office "
            "AND COALESCE(PassWord, '') = :stored",
            {{":password", hashed}, {":name", Edit1->text()}, {":office", Edit2->text()}, {":stored", stored}});
        if (changed > 0) {
          outcome = Outcome::Stored;
          return;
        }
        // No row updated has two possible causes. If the row still exists, its password was
        // replaced after the check; if the count is 0, the operator was deleted or no longer has
        // this name and department.
        const bool present =
            connection_
                .Scalar("SELECT COUNT(*) FROM KV_User WHERE UserName = :name AND MedOffice = :office",
                        {{":name", Edit1->text()}, {":office", Edit2->text()}})
                .toInt() > 0;
        outcome = present ? Outcome::ChangedMeanwhile : Outcome::Gone;
      },
      this);
  // Only Stored closes the dialog. The other reported outcomes empty the password boxes for a new
  // try, while Failed shows no hint here and leaves the typed text in place.
  switch (outcome) {
    case Outcome::WrongOld:
      ShowHint("原密码不正确,请重新录入！", this);
      EmptyPasswordBoxes();
      break;
    case Outcome::Mismatch:
      ShowHint("新密码与效验密码不一致,请重新录入！", this);
      EmptyPasswordBoxes();
      break;
    case Outcome::ChangedMeanwhile:
      ShowHint("密码已在其他工作站修改,未能保存！请重新录入原密码。", this);
      EmptyPasswordBoxes();
      break;
    case Outcome::Gone:
      ShowHint("此操作员已在其他工作站删除,密码未能修改！", this);
      EmptyPasswordBoxes();
      break;
    case Outcome::Stored:
      ShowHint("密码修改成功！", this);
      accept();
      break;
    case Outcome::Failed:
      break;
  }
}

}  // namespace velmora
