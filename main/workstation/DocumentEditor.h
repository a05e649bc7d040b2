#pragma once
// How the workstation's forms reach a hosted document-editor control. Every call the forms make on an editor
// (the record editor MyMemo of the main window, its reference and scratch editors, the editors of the template
// forms) goes through DocumentEditor, whose methods carry the control's automation names. Underneath, one small
// interface, EditorControl, performs a late-bound call by method name and sets a property: the control shell
// connects the real control by installing an EditorControlFactory. Until one is installed, an editor area holds
// no control and every call does nothing and returns its failure value (FALSE, 0 or an empty text), as the
// control does when it has no document view.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace velmora {

// One hosted control instance.
class EditorControl {
 public:
  virtual ~EditorControl() = default;
  // Calls an automation method by name; the result is invalid for a method without one.
  virtual QVariant Call(const QString& method, const QVariantList& arguments) = 0;
  virtual void SetProperty(const QString& name, const QVariant& value) = 0;
  // The control reports its events ("EventBeforeShowContextMenu", ...) here.
  using EventSink = std::function<void(const QString& event, const QVariantList& arguments)>;
  virtual void SetEventSink(EventSink sink) = 0;
};

// Creates the control inside `host` (a form's editor area); null when none can be created.
using EditorControlFactory = std::function<std::unique_ptr<EditorControl>(QWidget* host)>;
// Installs the factory (empty: none); returns the previous one. Editors created afterwards use it.
EditorControlFactory SetEditorControlFactory(EditorControlFactory factory);

class DocumentEditor {
 public:
  // Creates the control in `host` through the installed factory, if any.
  explicit DocumentEditor(QWidget* host);
  ~DocumentEditor();
  DocumentEditor(const DocumentEditor&) = delete;
  DocumentEditor& operator=(const DocumentEditor&) = delete;

  QWidget* Host() const { return host_; }
  bool Connected() const { return control_ != nullptr; }
  EditorControl* Control() const { return control_.get(); }

  // Events by name; a second handler for the same event replaces the first.
  void OnEvent(const QString& event, std::function<void()> handler);

  // Documents. A result that reports a failure (loading, saving, writing) is never dropped unread.
  bool SetMimeFileString(const QString& mime);
  QString GetMimeFileString();
  bool OnNewFile();
  [[nodiscard]] bool OpenDocFile(const QString& path);
  [[nodiscard]] bool OnSaveFile(const QString& path);
  QString GetDocText();
  void SetFileProtectType(int type);  // 0 editable, 1 read-only, 2 form filling
  void DiscardUndo();
  // The document changed since it was opened or last handed out for saving (false without a control).
  bool IsModified();
  void SetModifiedFlag(bool modified);
  // Revisions.
  void SetCurUser(const QString& name);
  void SetEmendState(bool on);
  bool GetEmendState();
  bool SetInsertEmendColor(const QString& user, int colour);
  bool SetDeleteEmendColor(const QString& user, int colour);
  // Text.
  void InsertTextAtCurCaret(const QString& text);
  void ReplaceAllText(const QString& oldText, const QString& newText, bool matchCase);
  // Work forms.
  QString GetCurWorkFormName();
  bool RenameWorkForm(const QString& oldName, const QString& newName);
  bool DeleteWorkForm(const QString& name);
  void OnCopyWorkForm();
  void OnPasteWorkFormAfter();
  // Editing and view.
  void OnEditCopy();
  void OnEditPaste();
  void OnEditUndo();
  bool SelectObject(const QString& name);
  void ShowHorRuler(bool show);
  void ShowVerRuler(bool show);
  void SetFontStyleText(const QString& text);
  // Properties.
  void SetContextMenuType(int type);
  void SetShowWorkFormMenu(bool show);
  // Any other method, by its automation name (the menu commands of the template editor).
  QVariant Command(const QString& method, const QVariantList& arguments = {});

 private:
  bool Bool(const QString& method, const QVariantList& arguments = {});
  QString Text(const QString& method, const QVariantList& arguments = {});

  QWidget* host_;
  std::unique_ptr<EditorControl> control_;
  std::map<QString, std::function<void()>> handlers_;
};

}  // namespace velmora
