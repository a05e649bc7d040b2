#pragma once
// The page dialogs and the work form: the view's page setup (2873) and page number (33124) commands fill a
// dialog from the current work form and, after OK, write the values back in this order. The view records the
// page-setup undo before ApplyPageSetupDlg, and afterwards marks the document modified and applies its zoom
// mode again; after the page number dialog it repaints whether OK or Cancel was chosen.

namespace pellon {

class CPageNumDlg;
class CPageSetupDlg;
class CEditView;
class CWorkForm;

// Paper size by orientation (turned: width and height exchanged), margins, distances and columns in whole
// millimetres, the background (a copy of the background picture and its mode, or the colour), and the row
// lines of the first body text object.
void FillPageSetupDlg(CPageSetupDlg& dialog, const CWorkForm& form);
// Orientation and size, margins (the page contents move by the change of the left and top margins), the
// background, distances and columns (a column gap that leaves no width becomes 1), page numbers, the row lines
// of the first body text object and of the work form, and a new layout of the pages. A length left as the
// dialog showed it keeps the tenths of a millimetre stored; one the person changed is stored as typed. Call it
// with the work form as it was filled.
void ApplyPageSetupDlg(const CPageSetupDlg& dialog, CWorkForm& form, CEditView* view);

void FillPageNumDlg(CPageNumDlg& dialog, const CWorkForm& form);
void ApplyPageNumDlg(const CPageNumDlg& dialog, CWorkForm& form, CEditView* view);

}  // namespace pellon
