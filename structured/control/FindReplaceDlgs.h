#pragma once
// CFindTextDlg ("查找") and CReplaceTextDlg ("替换"): each press runs one search or replacement through the
// editing engine, which moves the caret and selection; the dialogs stay open until Cancel and report a text
// that is not found.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace structured {

class CEditEngine;

class CFindTextDlg : public QDialog {
 public:
  explicit CFindTextDlg(CEditEngine* engine, QWidget* parent = nullptr);
  // "查找下一个": one search; the dialog stays open either way.
  void OnFindNext();
  void accept() override { OnFindNext(); }

 private:
  CEditEngine* engine_;
  QLineEdit* text_;
  QPushButton* findNext_;
};

class CReplaceTextDlg : public QDialog {
 public:
  explicit CReplaceTextDlg(CEditEngine* engine, QWidget* parent = nullptr);
  void OnFindNext();
  void OnReplace();
  void OnReplaceAll();
  void accept() override { OnFindNext(); }

 private:
  CEditEngine* engine_;
  QLineEdit* find_;
  QLineEdit* replacement_;
  QPushButton* replaceAll_;
  QPushButton* replace_;
  QPushButton* findNext_;
};

// The message of a text that is not found.
void ShowNotFound(QWidget* parent, const QString& text);

}  // namespace structured
