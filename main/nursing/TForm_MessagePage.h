#pragma once
// The borderless transfer message "正在传输，请稍等......" shown while record pages are sent: a sky-blue panel
// with navy text, the moving picture GIF/11.gif of the data folder stretched over a strip above the text, kept
// above the other windows. Created hidden at start-up and shown without being modal; the upload hides it.

#include <QDialog>

class QLabel;
class QMovie;
class QWidget;

namespace velmora {

class TForm_MessagePage : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_MessagePage(QWidget* parent = nullptr);
  ~TForm_MessagePage() override;

  QWidget* Panel1 = nullptr;  // the sky-blue panel
  QLabel* Image1 = nullptr;   // the picture strip, 302 by 17
  QLabel* Label1 = nullptr;   // the text

  void FormCreate();
  void FormShow();
  // The moving picture (the data folder's GIF/11.gif); null while it is missing or unreadable.
  QMovie* Picture() const { return movie_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QMovie* movie_ = nullptr;
};

extern TForm_MessagePage* Form_MessagePage;

}  // namespace velmora
