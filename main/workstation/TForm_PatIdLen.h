#pragma once
// "设置住院号位数": the length of in-patient numbers. Shortening keeps the last characters of every number of the
// patient and record tables; lengthening by one to four puts that many zeros in front; the stored length counts
// from the next login.

#include <QDialog>

#include "platform/db/Connection.h"

class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_PatIdLen : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_PatIdLen(platform::Connection& connection, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;        // "住院号位数"
  QPushButton* Button1 = nullptr;    // "     确定     "
  QPushButton* Button2 = nullptr;    // "     退出     "

  void FormShow();
  // Digits, backspace and Enter pass; any other key is refused with "非法的字符！". True when the key passes.
  bool Edit1KeyPress(QChar key);
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::Connection& connection_;
  bool shownOnce_ = false;
};

}  // namespace velmora
