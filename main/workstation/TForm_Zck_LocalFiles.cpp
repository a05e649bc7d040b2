// The main window's local files: the record editor's document saved to a native document file of the
// operator's choice, and a document file opened into the record editor. Neither touches the record's row or its
// save flag: a following network save stores the opened document as the open record.

#include <QAction>
#include <QFileDialog>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

TForm_Zck::LocalFileChooser& Chooser() {
  static TForm_Zck::LocalFileChooser chooser;
  return chooser;
}

QString ChooseLocalFile(QWidget* parent, bool save, const QString& filter) {
  if (Chooser()) return Chooser()(save, filter);
  return save ? QFileDialog::getSaveFileName(parent, QString(), QString(), filter)
              : QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

void Hint(const QString& text, QWidget* parent) {
  platform::ShowMessage(text, platform::kHintTitle, platform::MB_OK | platform::MB_ICONINFORMATION, parent);
}

}  // namespace

TForm_Zck::LocalFileChooser TForm_Zck::SetLocalFileChooser(LocalFileChooser chooser) {
  LocalFileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

void TForm_Zck::NBDBCClick() {
  if (ShownMedType() == kNoRecordTypeText) {
    Hint("没有选择类型,不能进行保存", this);
    return;
  }
  const QString file = ChooseLocalFile(this, true, "*.Mxt");
  if (file.isEmpty()) return;
  // The extension is always appended. A file that could not be written is reported, never called saved.
  if (!Editors().Record().OnSaveFile(file + ".Mxt")) {
    platform::ShowMessage("保存失败！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  Hint("保存成功！", this);
}

void TForm_Zck::NBDDKClick() {
  if (ShownMedType() == kNoRecordTypeText) {
    Hint("请选择病历类型后再进行打开操作", this);
    return;
  }
  const QString file = ChooseLocalFile(this, false, "*.Mxt;;*.txt");
  if (file.isEmpty()) return;
  if (!Editors().Record().OpenDocFile(file))
    platform::ShowMessage("打开文件失败！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
}

}  // namespace velmora
