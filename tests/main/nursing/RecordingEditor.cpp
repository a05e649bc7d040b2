#include "tests/main/nursing/RecordingEditor.h"

#include <stdexcept>

namespace velmora::test {

QStringList EditorLog::CallsStartingWith(const QString& prefix) const {
  QStringList found;
  for (const QString& call : calls)
    if (call.startsWith(prefix)) found << call;
  return found;
}

RecordingEditor::RecordingEditor(EditorLog& log, QWidget* parent) : log_(log), widget_(std::make_unique<QWidget>(parent)) {
  widget_->setObjectName("MyMemo");
  ++log_.created;
}

bool RecordingEditor::SetMimeFileString(const QString& mime) {
  log_.calls << "SetMimeFileString(" + mime + ")";
  if (log_.failLoads) throw std::runtime_error("the control could not open the document");
  log_.loadedText = mime;
  return true;
}

void RecordingEditor::AcceptAllEmend() { log_.calls << "AcceptAllEmend"; }
void RecordingEditor::SetFileProtectType(short type) { log_.calls << QString("SetFileProtectType(%1)").arg(type); }
short RecordingEditor::GetPageCount() { return log_.pageCount; }

bool RecordingEditor::ExportPageImage(const QString& fileName, short pageIndex, short scale, bool mirror) {
  log_.calls << QString("ExportPageImage(%1,%2,%3)").arg(pageIndex).arg(scale).arg(mirror ? 1 : 0);
  if (fileName.isEmpty() || pageIndex < 0 || pageIndex >= log_.pageCount) return false;
  QImage page(210, 297, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setPixel(pageIndex, pageIndex, qRgb(0, 0, 0));  // pages differ
  return page.save(fileName, "BMP");
}

void RecordingEditor::ShowHorRuler(bool show) { log_.calls << QString("ShowHorRuler(%1)").arg(show); }
void RecordingEditor::ShowVerRuler(bool show) { log_.calls << QString("ShowVerRuler(%1)").arg(show); }
void RecordingEditor::SetContextMenuType(short type) { log_.calls << QString("ContextMenuType(%1)").arg(type); }
void RecordingEditor::SetShowWorkFormMenu(bool show) { log_.calls << QString("bShowWorkFormMenu(%1)").arg(show); }
void RecordingEditor::OnPrint() { log_.calls << "OnPrint"; }
void RecordingEditor::OnPrintSetup() { log_.calls << "OnPrintSetup"; }
void RecordingEditor::OnEditCopy() { log_.calls << "OnEditCopy"; }
void RecordingEditor::OnEditPaste() { log_.calls << "OnEditPaste"; }

void RecordingEditor::NewImage(long left, long top, long right, long bottom, const QString& imagePath) {
  log_.calls << QString("NewImage(%1,%2,%3,%4,%5)").arg(left).arg(top).arg(right).arg(bottom).arg(imagePath);
}

void RecordingEditor::SetCurObjName(const QString& name) { log_.calls << "SetCurObjName(" + name + ")"; }

bool RecordingEditor::DelectObject(const QString& name) {
  log_.calls << "DelectObject(" + name + ")";
  return true;
}

bool RecordingEditor::LockObject(const QString& name, short lockType) {
  log_.calls << QString("LockObject(%1,%2)").arg(name).arg(lockType);
  return true;
}

bool RecordingEditor::SetObjectTop(const QString& name, long top) {
  log_.calls << QString("SetObjectTop(%1,%2)").arg(name).arg(top);
  return true;
}

bool RecordingEditor::SetObjectHeight(const QString& name, long height) {
  log_.calls << QString("SetObjectHeight(%1,%2)").arg(name).arg(height);
  return true;
}

RecordingEditorFactory::RecordingEditorFactory() {
  previous_ = SetRecordEditorFactory(
      [this](QWidget* parent) { return std::make_unique<RecordingEditor>(log_, parent); });
}

RecordingEditorFactory::~RecordingEditorFactory() { SetRecordEditorFactory(std::move(previous_)); }

}  // namespace velmora::test
