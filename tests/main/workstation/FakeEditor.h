#pragma once
// A stand-in for the document-editor control in the workstation's tests, installed through the editor factory
// for the lifetime of an InstalledFakeEditors. It keeps a small document (work forms with their plain text), a
// shared work-form clipboard and the protection type, answers the calls the forms make the way the control's
// automation methods are documented to, and records every call.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "main/workstation/DocumentEditor.h"

namespace velmora::test {

struct FakeWorkForm {
  QString name;
  QString text;
};

class FakeEditor : public EditorControl {
 public:
  explicit FakeEditor(QString hostName);
  ~FakeEditor() override;

  QVariant Call(const QString& method, const QVariantList& arguments) override;
  void SetProperty(const QString& name, const QVariant& value) override;
  void SetEventSink(EventSink sink) override { sink_ = std::move(sink); }
  void Raise(const QString& event) {
    if (sink_) sink_(event, {});
  }

  // The MIME text of a one-form document as this fake reads and writes it.
  static QString MimeOf(const std::vector<FakeWorkForm>& forms);

  const QString hostName;
  std::vector<FakeWorkForm> forms{{"sheet1", QString()}};
  int current = 0;
  int protectType = 0;
  bool emendState = false;  // revision tracking
  bool modified = false;    // as the control's IsModified: handing the document out clears it
  bool handsOutNothing = false;  // GetMimeFileString answers an empty text, as a control that cannot write it
  int running = 1;  // the running number of new work-form names
  QStringList calls;  // "Method(arg1|arg2)"
  QVariantMap properties;

 private:
  int Find(const QString& name) const;
  EventSink sink_;
};

// Installs the fake factory; every editor created meanwhile is kept here, by its host's object name.
class InstalledFakeEditors {
 public:
  InstalledFakeEditors();
  ~InstalledFakeEditors();
  // The last fake created in a host of that object name (null when none).
  FakeEditor* Of(const QString& hostName) const;

 private:
  EditorControlFactory previous_;
};

}  // namespace velmora::test
