#pragma once
// The document-editor members the print form, the combined query and the page upload call beyond those that
// DocumentEditor names, each by its automation name and with the control's argument forms (Booleans as -1 and
// 0, lengths in tenths of a millimetre). Without a connected control each call does nothing and returns its
// failure value.

#include <QString>

namespace velmora {

class DocumentEditor;

namespace editor {

void AcceptAllEmend(DocumentEditor& editor);
void SetFileProtectType(DocumentEditor& editor, short type);  // 0 none, 1 read-only, 2 form-fill
void OnPrint(DocumentEditor& editor);
void OnPrintSetup(DocumentEditor& editor);
void NewImage(DocumentEditor& editor, long left, long top, long right, long bottom, const QString& imagePath);
void SetCurObjName(DocumentEditor& editor, const QString& name);
bool DelectObject(DocumentEditor& editor, const QString& name);
bool LockObject(DocumentEditor& editor, const QString& name, short lockType);
bool SetObjectTop(DocumentEditor& editor, const QString& name, long top);
bool SetObjectHeight(DocumentEditor& editor, const QString& name, long height);
short GetPageCount(DocumentEditor& editor);
bool ExportPageImage(DocumentEditor& editor, const QString& fileName, short pageIndex, short scale, bool mirror);

}  // namespace editor
}  // namespace velmora
