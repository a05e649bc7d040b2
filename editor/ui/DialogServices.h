#pragma once
// The dialog services that the editor's ui implements for the layers below it. DialogServices.cpp installs all
// of them when the program starts; the anchor PellonEditorDialogs, which the library's link options mark as
// needed, keeps that installation in every program that links the ui.

namespace pellon {

class DrawingSheetService;
class PasswordDialogService;
class PropertySheetService;
class SealDesignService;
class TableSheetService;

PropertySheetService& UiPropertySheetService();
PasswordDialogService& UiPasswordDialogService();
SealDesignService& UiSealDesignService();
TableSheetService& UiTableSheetService();
DrawingSheetService& UiDrawingSheetService();

// Installs the five services (again); the previous ones are replaced.
void InstallEditorDialogs();

}  // namespace pellon
