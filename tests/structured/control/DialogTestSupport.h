#pragma once
// Answering the editor's modal dialogs in tests: the next dialog that opens is handed to a function (which
// fills its fields) and then accepted, rejected or left to the function; an input window with its engine and a
// fresh document; and widget look-ups by object name.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "structured/control/EditorWnd.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"

namespace structured::test {

enum class Close { kAccept, kReject, kLeave };

// Runs `fill` on the next modal dialog, then closes it as asked. `seen` counts the dialogs met.
inline void AnswerNextDialog(std::function<void(QDialog&)> fill, Close close = Close::kAccept, int* seen = nullptr) {
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (seen != nullptr) ++*seen;
    if (fill) fill(*dialog);
    if (!dialog->isVisible()) return;
    if (close == Close::kAccept) dialog->accept();
    if (close == Close::kReject) dialog->reject();
  });
}

template <typename T>
T* Child(QWidget& parent, const char* name) {
  T* child = parent.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// An input window with its engine on the built-in default document, in design mode.
class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window.StartEngine();
    engine = window.Engine();
    ASSERT_NE(engine, nullptr);
    engine->SetDocMode(DOCMODE_DESIGN);
  }

  // Inserts a text element of a kind at the caret and returns it.
  CFieldElement* InsertText(int kind) {
    if (!engine->InsertTextElement(kind)) return nullptr;
    return engine->GetCurrentElement();
  }
  CFieldElement* InsertField(int kind) {
    if (!engine->InsertFieldOfKind(kind)) return nullptr;
    return engine->GetCurrentElement();
  }

  CEditorWnd window;
  CEditEngine* engine = nullptr;
};

}  // namespace structured::test
