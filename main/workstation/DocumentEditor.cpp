/*
 * Turns each editor operation into a late-bound call by method name on the hosted control. The
 * methods pass through Command, directly or by way of Bool and Text, which convert the control's
 * QVariant answer; the two property setters go to the control themselves. Events travel the other
 * way, from the control's sink to the handler stored under the event's name. The factory is shared
 * by the whole program and consulted only in the constructor, so it has to be installed before an
 * editor is made.
 */
#include "main/workstation/DocumentEditor.h"

namespace velmora {
namespace {

EditorControlFactory& Factory() {
  static EditorControlFactory factory;
  return factory;
}

// Automation Booleans: the program passes -1 for true.
QVariant AutomationBool(bool value) { return value ? -1 : 0; }

}  // namespace

EditorControlFactory SetEditorControlFactory(EditorControlFactory factory) {
  // The old factory is handed back so that a caller can put it in place again later.
  EditorControlFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

DocumentEditor::DocumentEditor(QWidget* host) : host_(host) {
  // An empty std::function throws when called, hence the test; the factory may also return null,
  // which leaves the editor without a control.
  if (Factory()) control_ = Factory()(host);
  if (control_)
    control_->SetEventSink([this](const QString& event, const QVariantList&) {
      const auto found = handlers_.find(event);
      // An event without a handler, or with an empty one stored by OnEvent, is ignored; the
      // event's arguments are not passed on.
      if (found != handlers_.end() && found->second) found->second();
    });
}

DocumentEditor::~DocumentEditor() {
  // The sink captures this. Members are destroyed in reverse order, handlers_ before control_, so
  // an event raised while the control shuts down would otherwise look into a map that is gone.
  if (control_) control_->SetEventSink({});
}

void DocumentEditor::OnEvent(const QString& event, std::function<void()> handler) {
  handlers_[event] = std::move(handler);
}

QVariant DocumentEditor::Command(const QString& method, const QVariantList& arguments) {
  // Without a control the result is an invalid QVariant, which Bool reads as false and Text as an
  // empty string.
  return control_ ? control_->Call(method, arguments) : QVariant();
}

bool DocumentEditor::Bool(const QString& method, const QVariantList& arguments) {
  const QVariant result = Command(method, arguments);
  // Any non-zero number counts as true, so -1 and 1 both give true, while 0 and an invalid result
  // give false.
  return result.isValid() && result.toInt() != 0;
}

QString DocumentEditor::Text(const QString& method, const QVariantList& arguments) {
  return Command(method, arguments).toString();
}

bool DocumentEditor::SetMimeFileString(const QString& mime) { return Bool("SetMimeFileString", {mime}); }
QString DocumentEditor::GetMimeFileString() { return Text("GetMimeFileString"); }
bool DocumentEditor::OnNewFile() { return Bool("OnNewFile"); }
bool DocumentEditor::OpenDocFile(const QString& path) { return Bool("OpenDocFile", {path}); }
bool DocumentEditor::OnSaveFile(const QString& path) { return Bool("OnSaveFile", {path}); }
QString DocumentEditor::GetDocText() { return Text("GetDocText"); }
void DocumentEditor::SetFileProtectType(int type) { Command("SetFileProtectType", {type}); }
void DocumentEditor::DiscardUndo() { Command("DiscardUndo"); }
bool DocumentEditor::IsModified() { return Bool("IsModified"); }
void DocumentEditor::SetModifiedFlag(bool modified) { Command("SetModifiedFlag", {AutomationBool(modified)}); }

void DocumentEditor::SetCurUser(const QString& name) { Command("SetCurUser", {name}); }
void DocumentEditor::SetEmendState(bool on) { Command("SetEmendState", {AutomationBool(on)}); }
bool DocumentEditor::GetEmendState() { return Bool("GetEmendState"); }

bool DocumentEditor::SetInsertEmendColor(const QString& user, int colour) {
  return Bool("SetInsertEmendColor", {user, colour});
}

bool DocumentEditor::SetDeleteEmendColor(const QString& user, int colour) {
  return Bool("SetDeleteEmendColor", {user, colour});
}

void DocumentEditor::InsertTextAtCurCaret(const QString& text) { Command("InsertTextAtCurCaret", {text}); }

void DocumentEditor::ReplaceAllText(const QString& oldText, const QString& newText, bool matchCase) {
  Command("ReplaceAllText", {oldText, newText, AutomationBool(matchCase)});
}

QString DocumentEditor::GetCurWorkFormName() { return Text("GetCurWorkFormName"); }

bool DocumentEditor::RenameWorkForm(const QString& oldName, const QString& newName) {
  return Bool("RenameWorkForm", {oldName, newName});
}

bool DocumentEditor::DeleteWorkForm(const QString& name) { return Bool("DeleteWorkForm", {name}); }
void DocumentEditor::OnCopyWorkForm() { Command("OnCopyWorkForm"); }
void DocumentEditor::OnPasteWorkFormAfter() { Command("OnPasteWorkFormAfter"); }
void DocumentEditor::OnEditCopy() { Command("OnEditCopy"); }
void DocumentEditor::OnEditPaste() { Command("OnEditPaste"); }
void DocumentEditor::OnEditUndo() { Command("OnEditUndo"); }
bool DocumentEditor::SelectObject(const QString& name) { return Bool("SelectObject", {name}); }
void DocumentEditor::ShowHorRuler(bool show) { Command("ShowHorRuler", {AutomationBool(show)}); }
void DocumentEditor::ShowVerRuler(bool show) { Command("ShowVerRuler", {AutomationBool(show)}); }
void DocumentEditor::SetFontStyleText(const QString& text) { Command("SetFontStyleText", {text}); }

void DocumentEditor::SetContextMenuType(int type) {
  // Setting a property does not pass through Command, so the missing control is checked for here.
  if (control_) control_->SetProperty("ContextMenuType", type);
}

void DocumentEditor::SetShowWorkFormMenu(bool show) {
  if (control_) control_->SetProperty("bShowWorkFormMenu", AutomationBool(show));
}

}  // namespace velmora
