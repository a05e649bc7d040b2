#pragma once
// A form dialog described by its fields: each field binds a member of the derived dialog to a control (integer
// box with its range, length box in millimetres over 0.1 mm, text box, choice of coded rows, editable combo,
// check box). The base builds the controls, exchanges the members with them and checks the integer ranges when
// OK is pressed (the range message, and the dialog stays open); a derived dialog adds its own checks in Check.
//
// As every CFormDialog, the dialog is answered by the installed DialogResponder where nothing can be shown; the
// responder fills the members as typed.

#include <functional>
#include <string>
#include <vector>

#include "editor/ui/FormDialog.h"

class QWidget;

namespace pellon {

class CFieldDialog : public CFormDialog {
 public:
  CFieldDialog(int dialogId, std::string caption, QWidget* parent) : CFormDialog(dialogId, std::move(caption), parent) {}

 protected:
  // Texts are UTF-8 literals; members hold code page 936.
  void IntField(const char* name, const char* label, int* value, int min, int max);
  void LengthField(const char* name, const char* label, int* tenths, double minMm, double maxMm);
  void TextField(const char* name, const char* label, std::string* value, size_t maxChars = 0, bool multiLine = false);
  // Rows shown as radio buttons (radio = true) or a list; the member holds the code of the chosen row.
  // `changed`, when given, runs after a row was chosen in the control; the members are then shown again.
  void ChoiceField(const char* name, const char* label, int* value, std::vector<std::string> rows,
                   std::vector<int> codes, bool radio, std::function<void()> changed = {});
  // An editable combo with preset rows (code page 936).
  void ComboField(const char* name, const char* label, std::string* value, std::vector<std::string> rows);
  void CheckField(const char* name, const char* label, int* value);

  // A press of OK after the ranges were found good; false keeps the dialog open (after its own message).
  virtual bool Check() { return true; }

  bool OnButton(int button) override;
  // The real dialog the fields were built in (null before; only while it runs).
  QDialog* Dialog() const { return m_dialog; }
  void BuildWidgets(QDialog& dialog, QVBoxLayout& layout) override;
  void MembersToWidgets() override;
  void WidgetsToMembers() override;
  void LimitMembers() override;

 private:
  struct Field {
    std::function<QWidget*(QWidget* parent)> build;
    std::function<void()> toWidget;
    std::function<void()> fromWidget;
    std::function<bool()> check;   // range check with its message
    std::function<void()> limit;   // what the control can hold
    std::string label;
    QWidget* widget = nullptr;
  };
  std::vector<Field> m_fields;
  QDialog* m_dialog = nullptr;
};

}  // namespace pellon
