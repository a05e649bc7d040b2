#pragma once
// The record document editor as the print form and the combined query use it: their own instance of the
// document-editor control, driven through the few automation members they call. A form asks
// CreateRecordEditor() for one; the program installs the factory that hosts the real control. While no factory
// is installed the forms have no editor: they read and write their rows as usual, keep the editor pane hidden
// and leave the commands that need the editor disabled.
//
// Lengths are the control's tenths of a millimetre; texts are UTF-8 QStrings at this boundary.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace velmora {

class RecordEditor {
 public:
  virtual ~RecordEditor() = default;

  // The control's window, owned by the editor object and placed by the form.
  virtual QWidget* Widget() = 0;

  // Document.
  virtual bool SetMimeFileString(const QString& mime) = 0;
  virtual void AcceptAllEmend() = 0;
  virtual void SetFileProtectType(short type) = 0;  // 0 none, 1 read-only, 2 form-fill
  virtual short GetPageCount() = 0;
  virtual bool ExportPageImage(const QString& fileName, short pageIndex, short scale, bool mirror) = 0;

  // Frame and menus.
  virtual void ShowHorRuler(bool show) = 0;
  virtual void ShowVerRuler(bool show) = 0;
  virtual void SetContextMenuType(short type) = 0;  // 0 none, 1 built-in, 2 custom
  virtual void SetShowWorkFormMenu(bool show) = 0;  // the property bShowWorkFormMenu

  // Commands.
  virtual void OnPrint() = 0;
  virtual void OnPrintSetup() = 0;
  virtual void OnEditCopy() = 0;
  virtual void OnEditPaste() = 0;

  // Objects found by name (letter case ignored).
  virtual void NewImage(long left, long top, long right, long bottom, const QString& imagePath) = 0;
  virtual void SetCurObjName(const QString& name) = 0;
  virtual bool DelectObject(const QString& name) = 0;
  virtual bool LockObject(const QString& name, short lockType) = 0;
  virtual bool SetObjectTop(const QString& name, long top) = 0;
  virtual bool SetObjectHeight(const QString& name, long height) = 0;

  // The event EventBeforeShowContextMenu: set by the hosting form, fired by the control on a right click.
  std::function<void()> EventBeforeShowContextMenu;
};

using RecordEditorFactory = std::function<std::unique_ptr<RecordEditor>(QWidget* parent)>;

// Installs how editors are made (an empty factory: none). Returns the previous factory.
RecordEditorFactory SetRecordEditorFactory(RecordEditorFactory factory);
bool HasRecordEditorFactory();
// A new editor whose window is a child of `parent`; null while no factory is installed.
std::unique_ptr<RecordEditor> CreateRecordEditor(QWidget* parent);

}  // namespace velmora
