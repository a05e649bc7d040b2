/*
 * Turns typed C++ calls into automation calls that DocumentEditor::Command looks up by name.
 * Arguments travel as a list of QVariants, with short and long values converted to int and
 * Booleans recoded first. The functions that report success pass the returned variant through
 * IsTrue, while the void ones drop it.
 */
#include "main/nursing/EditorCommands.h"

#include "main/workstation/DocumentEditor.h"

namespace velmora::editor {
namespace {

// True becomes -1, the form an automation Boolean has, and not the 1 that a C++ bool converts to.
QVariant AutomationBool(bool value) { return value ? -1 : 0; }

// An invalid result counts as failure; otherwise both -1 and 1 read as true.
bool IsTrue(const QVariant& result) { return result.isValid() && result.toInt() != 0; }

// The control's lengths are 32-bit automation integers; a 64-bit value would reach it as text.
QVariant Long(long value) { return static_cast<int>(value); }

}  // namespace

void AcceptAllEmend(DocumentEditor& editor) { editor.Command("AcceptAllEmend"); }

void SetFileProtectType(DocumentEditor& editor, short type) { editor.Command("SetFileProtectType", {int(type)}); }

void OnPrint(DocumentEditor& editor) { editor.Command("OnPrint"); }

void OnPrintSetup(DocumentEditor& editor) { editor.Command("OnPrintSetup"); }

void NewImage(DocumentEditor& editor, long left, long top, long right, long bottom, const QString& imagePath) {
  editor.Command("NewImage", {Long(left), Long(top), Long(right), Long(bottom), imagePath});
}

void SetCurObjName(DocumentEditor& editor, const QString& name) { editor.Command("SetCurObjName", {name}); }

// The string is the control's own member name, so its spelling cannot be changed on this side
// alone.
bool DelectObject(DocumentEditor& editor, const QString& name) { return IsTrue(editor.Command("DelectObject", {name})); }

bool LockObject(DocumentEditor& editor, const QString& name, short lockType) {
  return IsTrue(editor.Command("LockObject", {name, int(lockType)}));
}

bool SetObjectTop(DocumentEditor& editor, const QString& name, long top) {
  return IsTrue(editor.Command("SetObjectTop", {name, Long(top)}));
}

bool SetObjectHeight(DocumentEditor& editor, const QString& name, long height) {
  return IsTrue(editor.Command("SetObjectHeight", {name, Long(height)}));
}

short GetPageCount(DocumentEditor& editor) {
  const QVariant result = editor.Command("GetPageCount");
  // Without a valid result the count is 0, so a loop over the pages makes no pass.
  return result.isValid() ? static_cast<short>(result.toInt()) : short(0);
}

bool ExportPageImage(DocumentEditor& editor, const QString& fileName, short pageIndex, short scale, bool mirror) {
  return IsTrue(editor.Command("ExportPageImage", {fileName, int(pageIndex), int(scale), AutomationBool(mirror)}));
}

}  // namespace velmora::editor
