#pragma once
// A document-editor control for the tests of the forms that host one (the combined query, the print form and
// the page upload), installed through the editor factory while a RecordingEditors lives. It keeps every call the
// form makes, in order, as text ("SetMimeFileString(MIME)", "set ContextMenuType=0"), holds the loaded text and a
// page count, writes a page bitmap for ExportPageImage, and can be told to fail a load by throwing, as a failing
// automation call does.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "main/workstation/DocumentEditor.h"

namespace velmora::test {

struct EditorLog {
  QStringList calls;
  QString loadedText;
  int pageCount = 1;
  bool emendState = false;  // kept by SetEmendState, answered by GetEmendState
  bool failLoads = false;
  QStringList failingPages;  // page indexes (as text) whose export fails
  int created = 0;
  EditorControl::EventSink sink;  // of the last editor created
};

class RecordingEditor : public EditorControl {
 public:
  explicit RecordingEditor(EditorLog& log) : log_(log) { ++log_.created; }
  QVariant Call(const QString& method, const QVariantList& arguments) override;
  void SetProperty(const QString& name, const QVariant& value) override;
  void SetEventSink(EventSink sink) override { log_.sink = std::move(sink); }

 private:
  EditorLog& log_;
};

class RecordingEditors {
 public:
  RecordingEditors();
  ~RecordingEditors();
  EditorLog& Log() { return log_; }
  // Fires an event of the last editor created, as the control does.
  void Raise(const QString& event) {
    if (log_.sink) log_.sink(event, {});
  }

 private:
  EditorLog log_;
  EditorControlFactory previous_;
};

}  // namespace velmora::test
