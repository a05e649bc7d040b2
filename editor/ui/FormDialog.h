#pragma once
// The base of the editor's small modal dialogs that hold several fields and extra buttons (the protection and
// password-setting dialogs). A dialog keeps its fields as members; each press of a button hands them to
// OnButton, which either closes the dialog with an answer or keeps it open (after its own message) so the user
// can correct the entry.
//
// On a screen the dialog is a real QDialog. Where nothing can be shown (no screen, as in the offscreen tests)
// the installed DialogResponder stands in for the person: each call fills the members as typed and returns the
// button pressed; without a responder the dialog is cancelled.

#include <functional>
#include <string>

class QDialog;
class QVBoxLayout;
class QWidget;

namespace pellon {

class CFormDialog {
 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  static constexpr int kExtraButton = 3;  // "清除密码", "&C.撤消保护"

  CFormDialog(int dialogId, std::string caption, QWidget* parent);
  virtual ~CFormDialog() = default;
  CFormDialog(const CFormDialog&) = delete;
  CFormDialog& operator=(const CFormDialog&) = delete;

  // Runs until a button closes the dialog; kOk or kCancel.
  int DoModal();
  int DialogId() const { return m_dialogId; }
  const std::string& Caption() const { return m_caption; }  // code page 936

 protected:
  // A press of kOk or kExtraButton (kCancel always closes). True closes the dialog with kOk.
  virtual bool OnButton(int button) = 0;
  // The text of the extra button (code page 936); empty: none.
  virtual std::string ExtraButtonText() const { return {}; }
  // Real dialogs: builds the field widgets, copies members into them and back.
  virtual void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) = 0;
  virtual void MembersToWidgets() = 0;
  virtual void WidgetsToMembers() = 0;
  // Limits the members to what their edits take (data exchange); called after every entry.
  virtual void LimitMembers() {}
  QWidget* Parent() const { return m_parent; }

 private:
  int AskButton();
  int RunRealDialog();

  int m_dialogId;
  std::string m_caption;
  QWidget* m_parent;
};

// Presses a button of the dialog after filling its members; returns kOk, kCancel or kExtraButton.
using DialogResponder = std::function<int(CFormDialog& dialog)>;
// Installs a responder (an empty function removes it); returns the previous one.
DialogResponder SetDialogResponder(DialogResponder responder);

// Stands in for the person at the real dialog where nothing can be shown: it gets the dialog with its widgets
// made and filled from the members, types and clicks into them, and returns the button pressed (kOk, kCancel,
// kExtraButton). The dialog then takes its members from the widgets as on a screen. A member responder
// (SetDialogResponder) goes first. A responder that keeps pressing a refused OK is stopped after 20 rounds.
using FormWidgetResponder = std::function<int(CFormDialog& dialog, QDialog& shown)>;
FormWidgetResponder SetFormWidgetResponder(FormWidgetResponder responder);

}  // namespace pellon
