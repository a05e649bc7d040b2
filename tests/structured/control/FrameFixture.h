#pragma once
// A frame of the structured-record editor shown offscreen with a running engine, and helpers that give its
// document some content.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <string>

#include "structured/control/EditorView.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/MainFrame.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"

namespace structured::test {

// A file in the test's own temporary folder.
inline std::string TempFile(const std::string& name) {
  const QString folder = qEnvironmentVariable("VELMORA_TEMP_DIR", QDir::tempPath());
  return (folder + QLatin1Char('/') + QString::fromStdString(name)).toStdString();
}

// The pages of a PDF file (its page objects); -1 when it cannot be read.
inline int PdfPageCount(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
  return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame.resize(900, 700);
    frame.show();
    frame.GetView()->InitEngine();
    QCoreApplication::processEvents();
  }

  CEditorView& View() { return *frame.GetView(); }
  CEditorWnd& Editor() { return *frame.GetEditorWnd(); }
  CEditEngine& Engine() { return *Editor().Engine(); }
  CDocBody& Body() { return *Engine().GetCurrentDocument(); }

  // Types one line of text (code-page bytes) and ends it with Enter, count times.
  void TypeLines(int count, const std::string& text = "line of text") {
    Editor().SyncDefaultFont();
    for (int i = 0; i < count; ++i) {
      Engine().InsertText(text);
      Engine().OnKeyReturn();
    }
    QCoreApplication::processEvents();
  }

  CMainFrame frame;
};

}  // namespace structured::test
