#pragma once
// CLabelTextDlg: the caption-less pop-up that takes the text of an annotation label ("保存" keeps it, "取消"
// drops it), opened at the label's top-left corner. At most 250 characters; Enter starts a new line.

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace structured::annot {

class CLabelTextDlg : public QDialog {
 public:
  static constexpr int kMaxChars = 250;
  explicit CLabelTextDlg(QWidget* parent = nullptr);
  int DoModal();
  void accept() override;

  int x = 0, y = 0;  // screen point of the top-left corner
  std::string text;  // UTF-8; lines end with CR LF

 private:
  QPlainTextEdit* edit_;
};

}  // namespace structured::annot
