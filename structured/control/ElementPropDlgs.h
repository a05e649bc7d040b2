#pragma once
// The property dialogs of single elements: CBlockPropDlg (title locator, fixed text, keyword and micro-field
// elements), CElementPropDlg (the prompt element), CFormatPropDlg (the format element) and CDateTimeFormatDlg
// (the date-time field). The caller sets the public members (code-page text), runs DoModal and reads the
// members back when it answered QDialog::Accepted; the dialogs never touch the document themselves.

#include <QDialog>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace structured {

class CBlockPropDlg : public QDialog {
 public:
  explicit CBlockPropDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();

  std::string captionPrefix;
  int linkFlag = 0;
  std::string name;
  std::string layerNumber;
  std::string content;
  std::string code;
  std::string codeSystem;
  int locatorFlag = 0;
  int styleIndex = -1;  // 0 "普通", 1 "按钮"; below 0 the style box is disabled
  int buttonVisible = 1;
  int print = 0;
  int border = 0;

 public:
  void accept() override;

 private:
  void ReadControls();

  QComboBox* style_;
  QCheckBox* link_;
  QLineEdit* name_;
  QLineEdit* layer_;
  QLineEdit* content_;
  QLineEdit* code_;
  QComboBox* codeSystem_;
  QCheckBox* locator_;
  QCheckBox* visible_;
  QCheckBox* print_;
  QCheckBox* border_;
};

class CElementPropDlg : public QDialog {
 public:
  explicit CElementPropDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();
  // "编译": the whole prompt becomes marked text.
  void OnCompile();

  std::string captionPrefix;
  std::string name;
  std::string prompt;
  std::string code;
  std::string codeSystem;
  int dataTypeIndex = -1;  // 0 "全部", 1 "字符", 2 "数字"
  int border = 0;

 public:
  void accept() override;

 private:
  void ReadControls();

  QLineEdit* name_;
  QPlainTextEdit* prompt_;
  QLineEdit* code_;
  QComboBox* codeSystem_;
  QComboBox* dataType_;
  QCheckBox* border_;
};

class CFormatPropDlg : public QDialog {
 public:
  explicit CFormatPropDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();

  std::string name;
  int kind = -1;  // 0 characters, 1 number, 2 date-time; -1 none chosen
  std::string lowerBound;
  std::string upperBound;
  int length = 0;
  std::string formatString;
  int decimals = 0;
  std::string content;
  std::string code;
  std::string codeSystem;
  int calculated = 0;
  int mustClick = 0;

 public:
  // Refuses a length below 1, or below decimals + 2, for the character and number kinds.
  void accept() override;

 private:
  bool ReadControls();

  QLineEdit* name_;
  QButtonGroup* kind_;
  QLineEdit* lower_;
  QLineEdit* upper_;
  QLineEdit* length_;
  QLineEdit* format_;
  QLineEdit* decimals_;
  QLineEdit* content_;
  QLineEdit* code_;
  QComboBox* codeSystem_;
  QCheckBox* calculated_;
  QCheckBox* mustClick_;
};

class CDateTimeFormatDlg : public QDialog {
 public:
  explicit CDateTimeFormatDlg(QWidget* parent = nullptr);
  int DoModal();
  void LoadControls();

  // The strftime format (code-page text), in and out.
  std::string format;

  static int FormatCount();
  // The shown form and the format of an entry (UTF-8).
  static const char* ShownForm(int index);
  static const char* FormatOf(int index);

 public:
  void accept() override;

 private:
  QListWidget* shown_;
};

}  // namespace structured
