/*
 * Plays the document editor for the form tests: Call logs each request as text and then answers
 * from the shared EditorLog, while RecordingEditors swaps its own factory in and later puts the
 * previous one back.
 */
#include "tests/main/nursing/RecordingEditor.h"

#include <QImage>
#include <stdexcept>

namespace velmora::test {

QVariant RecordingEditor::Call(const QString& method, const QVariantList& arguments) {
  QStringList texts;
  for (const QVariant& argument : arguments) texts << argument.toString();
  log_.calls << method + "(" + texts.join('|') + ")";
  if (method == "SetMimeFileString") {
    // Thrown after the call is logged and before loadedText changes, so the earlier text stays.
    if (log_.failLoads) throw std::runtime_error("the control could not open the document");
    log_.loadedText = arguments.value(0).toString();
    return -1;
  }
  if (method == "GetPageCount") return log_.pageCount;
  if (method == "SetEmendState") log_.emendState = arguments.value(0).toInt() != 0;
  if (method == "GetEmendState") return log_.emendState ? -1 : 0;
  if (method == "ExportPageImage") {
    const QString file = arguments.value(0).toString();
    const int page = arguments.value(1).toInt();
    // Pages count from 0: with pageCount 3, index 3 is refused and no file is written.
    if (file.isEmpty() || page < 0 || page >= log_.pageCount || log_.failingPages.contains(QString::number(page)))
      return 0;
    QImage image(210, 297, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(page, page, qRgb(0, 0, 0));  // the pages differ
    return image.save(file, "BMP") ? -1 : 0;
  }
  if (method == "DelectObject" || method == "LockObject" || method == "SetObjectTop" || method == "SetObjectHeight")
    return -1;
  return {};
}

void RecordingEditor::SetProperty(const QString& name, const QVariant& value) {
  log_.calls << "set " + name + "=" + value.toString();
}

RecordingEditors::RecordingEditors() {
  previous_ = SetEditorControlFactory([this](QWidget*) { return std::make_unique<RecordingEditor>(log_); });
}

// The installed factory captures this object and its log, so it must be replaced before the object
// goes.
RecordingEditors::~RecordingEditors() { SetEditorControlFactory(std::move(previous_)); }

}  // namespace velmora::test
