#pragma once
// Answers property sheets from a queue of steps, in order: each step works on the live sheet (selects pages,
// fills widgets) and returns the button pressed. A sheet that finds the queue empty is cancelled.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "editor/ui/PropertySheets.h"

namespace pellon::test {

class ScriptedSheets {
 public:
  using Step = std::function<int(CCellProSheet& sheet)>;
  ScriptedSheets() {
    m_previous = SetSheetResponder([this](CCellProSheet& sheet) {
      ++m_asked;
      if (m_steps.empty()) return CCellProSheet::kCancel;
      Step step = std::move(m_steps.front());
      m_steps.pop_front();
      return step(sheet);
    });
  }
  ~ScriptedSheets() { SetSheetResponder(std::move(m_previous)); }
  ScriptedSheets(const ScriptedSheets&) = delete;
  ScriptedSheets& operator=(const ScriptedSheets&) = delete;

  void Queue(Step step) { m_steps.push_back(std::move(step)); }
  // Shows page `index`, lets `fill` work on its widgets and presses `button`.
  void OnPage(int index, std::function<void(QWidget*)> fill, int button = CCellProSheet::kOk) {
    Queue([=](CCellProSheet& sheet) {
      if (sheet.PageWidget(index) == nullptr) {
        ADD_FAILURE() << "the sheet has no page " << index;
        return static_cast<int>(CCellProSheet::kCancel);
      }
      sheet.SelectPage(index);
      if (fill) fill(sheet.PageWidget(index));
      return button;
    });
  }
  int Asked() const { return m_asked; }

 private:
  std::deque<Step> m_steps;
  int m_asked = 0;
  SheetResponder m_previous;
};

template <typename T>
T* Find(QWidget* page, const char* name) {
  return page->findChild<T*>(QString::fromLatin1(name));
}

// Types into a box of the page; a page without that box fails the test (and nothing is typed).
inline void Type(QWidget* page, const char* name, const QString& text) {
  auto* edit = Find<QLineEdit>(page, name);
  if (edit == nullptr) {
    ADD_FAILURE() << "the page has no box " << name;
    return;
  }
  edit->setText(text);
}

}  // namespace pellon::test
