#pragma once
// The dialogs that ask for a password and compare it with the one the caller holds:
//   CPasswordDlg (371 "密码"): asks for a password; OK only after the expected one was typed.
//   CPasswordConfirmDlg (372 "确认密码"): the second entry of a new password.
//   CSealPasswordDlg (421 "印章密码"): asks for the design password of a seal, showing its anti-forgery mark.
// Each is a real dialog: the hidden-typing edit 1018, its captions, OK and Cancel. A wrong entry shows its
// message and keeps the dialog open; there is no limit on attempts. Passwords are code page 936 text compared
// byte for byte, so letter case counts.
//
// On a screen, or while a modal responder is installed (ModalRun.h), the dialog runs as it stands. While a
// message responder answers prompts (platform::SetMessageResponder), or where nothing can be shown and no modal
// responder stands in, the system's prompt service (platform::PromptText, hidden typing) is asked instead, and
// its answer goes into the edit as if typed there.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;

namespace pellon {

class CPasswordEntryDlg : public QDialog {
 public:
  // IDOK after an accepted entry, IDCANCEL.
  int DoModal();
  const std::string& GetPassword() const { return m_password; }

  QLineEdit* m_edit = nullptr;     // 1018
  QLabel* m_prompt = nullptr;      // the caption over the edit

 protected:
  CPasswordEntryDlg(QWidget* parent, int dialogId, const QString& title, const QString& prompt, int maxLength);
  // The entry (in m_password) is right; a wrong one shows its message first.
  virtual bool CheckEntry() = 0;
  bool OnOK();
  QWidget* MessageParent();

  std::string m_password;  // the entry, code page 936
  QString m_promptNote;    // shown under the prompt when the prompt service asks

 private:
  int AskThroughPrompt();
};

class CPasswordDlg : public CPasswordEntryDlg {
 public:
  static constexpr int kId = 371;
  static constexpr int kMaxLength = 20;
  // An empty caption shows "密码"; an empty prompt "&P.请输入密码:" (code page 936 texts).
  CPasswordDlg(QWidget* parent, const std::string& caption, const std::string& prompt, std::string expected);

 protected:
  bool CheckEntry() override;

 private:
  std::string m_expected;
};

class CPasswordConfirmDlg : public CPasswordEntryDlg {
 public:
  static constexpr int kId = 372;
  static constexpr int kMaxLength = 20;
  CPasswordConfirmDlg(QWidget* parent, std::string expected);

 protected:
  bool CheckEntry() override;

 private:
  std::string m_expected;
};

class CSealPasswordDlg : public CPasswordEntryDlg {
 public:
  static constexpr int kId = 421;
  // The edit takes passwords of any length; the mark shows in the read-only edit 1467 as an unsigned number.
  CSealPasswordDlg(QWidget* parent, std::string expected, unsigned mark);
  QLineEdit* m_markEdit = nullptr;  // 1467

 protected:
  bool CheckEntry() override;

 private:
  std::string m_expected;
};

}  // namespace pellon
