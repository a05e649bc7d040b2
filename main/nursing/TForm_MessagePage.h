#pragma once
// The borderless transfer message "正在传输，请稍等......" with its moving picture, created hidden at start-up
// and shown while record pages are sent.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace velmora {

class TForm_MessagePage : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_MessagePage(QWidget* parent = nullptr);
  QLabel* Label1 = nullptr;
  QProgressBar* Animate1 = nullptr;  // a busy indicator in place of the animated picture
};

extern TForm_MessagePage* Form_MessagePage;

}  // namespace velmora
