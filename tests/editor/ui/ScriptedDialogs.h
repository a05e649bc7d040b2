#pragma once
// Answers form dialogs from a queue of steps, in order; each step fills the dialog's fields and names the button
// pressed. A dialog that finds the queue empty is cancelled. Installed for the lifetime of the object.

#include <deque>
#include <functional>
#include <vector>

#include "editor/ui/FormDialog.h"

namespace pellon::test {

class ScriptedDialogs {
 public:
  using Step = std::function<int(CFormDialog& dialog)>;
  ScriptedDialogs() {
    m_previous = SetDialogResponder([this](CFormDialog& dialog) {
      m_shown.push_back(dialog.DialogId());
      if (m_steps.empty()) return CFormDialog::kCancel;
      Step step = std::move(m_steps.front());
      m_steps.pop_front();
      return step(dialog);
    });
  }
  ~ScriptedDialogs() { SetDialogResponder(std::move(m_previous)); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // A step that changes the dialog (of type T) and presses `button`.
  template <typename T>
  void Queue(int button, std::function<void(T&)> fill = {}) {
    m_steps.push_back([button, fill](CFormDialog& dialog) {
      if (fill) fill(dynamic_cast<T&>(dialog));
      return button;
    });
  }
  // The ids of the dialogs asked, once per press.
  const std::vector<int>& Shown() const { return m_shown; }
  size_t Pending() const { return m_steps.size(); }

 private:
  std::deque<Step> m_steps;
  std::vector<int> m_shown;
  DialogResponder m_previous;
};

}  // namespace pellon::test
