#pragma once
// "注册医院名称": the hospital name kept in MyKvConfig.ini of the data folder (section and key YYMC), stored
// without its final character "院" and shown with it.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_ZCYYMC : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_ZCYYMC(QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;        // the hospital name
  QPushButton* Button1 = nullptr;    // "确定"
  QPushButton* Button2 = nullptr;    // "退出"
  QLabel* Label2 = nullptr;          // "说明："
  QLabel* Label3 = nullptr;          // the note

  void FormShow();
  void Button1Click();

  // The profile file and the stored/shown forms of the name.
  static QString ConfigPath();
  static QString StoredName();                       // as the file holds it, "" when missing
  static QString DisplayName(const QString& stored);  // with "院" appended unless it already ends in it
  static QString WithoutLastCharacter(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
};

// "使用须知": the usage notes, read-only, with "退出".
class TForm_Redme : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Redme(QWidget* parent = nullptr);
  QPushButton* Button1 = nullptr;  // "退出"
  static QString NotesText();
};

}  // namespace velmora
