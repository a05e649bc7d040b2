/*
 * Changes the digit count of in-patient numbers and rewrites the numbers already stored to match.
 * The first showing loads the stored length into Edit1, the key filter screens what is typed
 * there, and Button1Click validates the number and does all the writing. The rewrite of both
 * number tables and the stored length share one transaction. The dialog closes as accepted only
 * after a change was committed; otherwise it stays open.
 */
#include "main/workstation/TForm_PatIdLen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_PatIdLen::TForm_PatIdLen(platform::Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
  setObjectName("Form_PatIdLen");
  setWindowTitle("设置住院号位数");
  MakeFixedDialog(*this);
  auto* form = new QFormLayout(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->installEventFilter(this);
  TypeInputMethodAsKeys(Edit1);
  form->addRow("住院号位数", Edit1);
  form->addRow(new QLabel("    设置住院号的长度是几位，设置完成后需要退出软件重新进入软件", this));
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("     确定     ", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("     退出     ", this);
  Button2->setObjectName("Button2");
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  form->addRow(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_PatIdLen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time a hidden dialog is shown again; the flag keeps a later one
  // from overwriting what was typed or moving the window.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_PatIdLen::FormShow() {
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  RunHandler([this] { Edit1->setText(connection_.Scalar("SELECT PatIdLen FROM KV_PatIdLen").toString().trimmed()); },
             this);
}

bool TForm_PatIdLen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return false;
    if (key->text().isEmpty()) return false;  // navigation and modifier keys carry no character
    // A filter returns true to swallow an event, the reverse of Edit1KeyPress, where true lets the
    // key through; hence the negation.
    return !Edit1KeyPress(key->text().front());
  }
  return QDialog::eventFilter(watched, event);
}

bool TForm_PatIdLen::Edit1KeyPress(QChar key) {
  if ((key >= '0' && key <= '9') || key == '\b' || key == '\r') return true;
  platform::ShowMessage("非法的字符！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
  return false;
}

void TForm_PatIdLen::Button1Click() {
  bool typed = false;
  // toInt clears typed for empty text and for a value beyond int, such as 99999999999; both end
  // here without a message.
  const int wanted = Edit1->text().trimmed().toInt(&typed);
  if (!typed) return;
  if (wanted < 1) {  // a number of no digits would empty every in-patient number
    platform::ShowMessage("住院号位数不能为0！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  // Stays false when the handler leaves early because the length needs no rewrite, so that case is
  // told apart from a committed change.
  bool changed = false;
  const bool done = RunHandler(
      [&] {
        const int current = connection_.Scalar("SELECT PatId FROM KV_PatBasInf").toString().size();
        QString rewrite;
        platform::Bindings bindings;
        if (wanted < current) {
          // SUBSTR counts from 1: going from 8 to 6 gives start 3 and length 6, so 12345678
          // becomes 345678.
          rewrite = "SET PatId = SUBSTR(PatId, :start, :length)";
          bindings = {{":start", current - wanted + 1}, {":length", wanted}};
        } else if (wanted > current && wanted <= 10 && wanted - current <= 4) {
          // Going from 8 to 10 binds "00", and 12345678 becomes 0012345678. From 6 to 10 is still
          // accepted with four zeros; from 5 to 10 is not.
          rewrite = "SET PatId = :zeros || PatId";
          bindings = {{":zeros", QString(wanted - current, '0')}};
        } else {
          return;  // the same length, more than ten, or five and more zeros: nothing changes
        }
        // Both tables change together or not at all.
        platform::Transaction transaction(connection_);
        connection_.Execute("UPDATE KV_PatBasInf " + rewrite, bindings);
        connection_.Execute("UPDATE KV_MedNote " + rewrite, bindings);
        // An update that touches no row means no length is stored yet, so the row is inserted
        // instead.
        if (connection_.Execute("UPDATE KV_PatIdLen SET PatIdLen = :length", {{":length", wanted}}) == 0)
          connection_.Execute("INSERT INTO KV_PatIdLen (PatIdLen) VALUES (:length)", {{":length", wanted}});
        transaction.Commit();
        changed = true;
      },
      this);
  if (!done || !changed) return;
  ShowHint("设置成功!", this);
  accept();
}

}  // namespace velmora
