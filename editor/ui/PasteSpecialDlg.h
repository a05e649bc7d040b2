#pragma once
// The paste-special dialog ("选择性粘贴"): the forms the clipboard offers, one chosen. The list (object name
// "formats") shows "Pellon Object", "Pellon FormatText" and "无格式文字" for the forms present.

#include <QDialog>
#include <vector>

class QListWidget;

namespace pellon {

class CPasteSpecialDlg : public QDialog {
 public:
  enum Form { kObjects = 0, kFormattedText = 1, kPlainText = 2 };
  CPasteSpecialDlg(const std::vector<Form>& offered, QWidget* parent = nullptr);
  Form m_form = kPlainText;  // the chosen form after OK

  void accept() override;

 private:
  std::vector<Form> m_offered;
  QListWidget* m_list;
};

}  // namespace pellon
