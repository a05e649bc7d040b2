#pragma once
// A record editor for the tests of the forms that host one: it keeps the calls the form makes, in order, as
// text ("SetMimeFileString(…)", "AcceptAllEmend"), holds the loaded text and a page count, writes page files
// for ExportPageImage, and can be told to fail a load. Installed as the editor factory while it lives.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "main/nursing/RecordEditor.h"

namespace velmora::test {

struct EditorLog {
  QStringList calls;
  QString loadedText;
  short pageCount = 1;
  bool failLoads = false;
  int created = 0;
  // Calls that start with `prefix`.
  QStringList CallsStartingWith(const QString& prefix) const;
};

class RecordingEditor : public RecordEditor {
 public:
  RecordingEditor(EditorLog& log, QWidget* parent);
  QWidget* Widget() override { return widget_.get(); }
  bool SetMimeFileString(const QString& mime) override;
  void AcceptAllEmend() override;
  void SetFileProtectType(short type) override;
  short GetPageCount() override;
  bool ExportPageImage(const QString& fileName, short pageIndex, short scale, bool mirror) override;
  void ShowHorRuler(bool show) override;
  void ShowVerRuler(bool show) override;
  void SetContextMenuType(short type) override;
  void SetShowWorkFormMenu(bool show) override;
  void OnPrint() override;
  void OnPrintSetup() override;
  void OnEditCopy() override;
  void OnEditPaste() override;
  void NewImage(long left, long top, long right, long bottom, const QString& imagePath) override;
  void SetCurObjName(const QString& name) override;
  bool DelectObject(const QString& name) override;
  bool LockObject(const QString& name, short lockType) override;
  bool SetObjectTop(const QString& name, long top) override;
  bool SetObjectHeight(const QString& name, long height) override;

 private:
  EditorLog& log_;
  std::unique_ptr<QWidget> widget_;
};

// Installs RecordingEditor as the editor factory for its lifetime; the previous factory comes back afterwards.
class RecordingEditorFactory {
 public:
  RecordingEditorFactory();
  ~RecordingEditorFactory();
  EditorLog& Log() { return log_; }

 private:
  EditorLog log_;
  RecordEditorFactory previous_;
};

}  // namespace velmora::test
