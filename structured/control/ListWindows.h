#pragma once
// Two list windows over data the document or the engine already holds: CRevisionListDlg lists the revision
// records of the current document ("修订版本"), CKeywordListDlg lets the user pick a registered keyword by its
// pinyin initials ("系统注册的关键词").

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace structured {

class CRevisionListDlg : public QDialog {
 public:
  // records: one text a record, "id(fragment);level;name;code;time;terminal" (code-page text).
  CRevisionListDlg(const std::vector<std::string>& records, QWidget* parent = nullptr);
  QTreeWidget* List() const { return list_; }
  // The six column texts of a record: the text before each ";" for the first five, the rest for the last.
  static std::vector<std::string> SplitRecord(const std::string& record);

 private:
  QTreeWidget* list_;
};

class CKeywordListDlg : public QDialog {
 public:
  // entries: the initials padded to 16 characters, then the keyword (code-page text).
  CKeywordListDlg(const std::vector<std::string>& entries, QWidget* parent = nullptr);
  // The keyword chosen (code-page text), after OK.
  const std::string& Keyword() const { return keyword_; }
  QLineEdit* InitialsEdit() const { return initials_; }
  QListWidget* List() const { return list_; }

  void accept() override;

 private:
  void OnInitialsChanged(const QString& text);

  QLineEdit* initials_;
  QListWidget* list_;
  std::vector<std::string> entries_;
  std::string keyword_;
};

}  // namespace structured
