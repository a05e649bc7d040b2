/*
 * Carries page settings between the work form, which stores lengths in tenths of a millimetre for
 * the page as it lies, and the dialogs, which show whole millimetres of the upright sheet. The
 * Fill functions load a dialog's members before it runs, and the Apply functions write them back
 * after OK. ApplyPageSetupDlg compares the lengths with those still stored in the form, so the
 * form must not change in between.
 */
#include "editor/ui/PaperSetupWorkForm.h"

#include "editor/drawing/Image.h"
#include "editor/model/Dibmap.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/ui/PaperSetupDlg.h"

namespace pellon {

void FillPageSetupDlg(CPageSetupDlg& dialog, const CWorkForm& form) {
  dialog.m_orientation = form.m_pageOrient;
  const bool turned = form.m_pageOrient == 2;
  // A turned page stored as 2970 by 2100 is shown as 210 wide and 297 high.
  dialog.m_paperWidth = (turned ? form.m_pageHeight : form.m_pageWidth) / 10;
  dialog.m_paperHeight = (turned ? form.m_pageWidth : form.m_pageHeight) / 10;
  dialog.m_left = form.m_leftMargin / 10;
  dialog.m_top = form.m_topMargin / 10;
  dialog.m_right = form.m_rightMargin / 10;
  dialog.m_bottom = form.m_bottomMargin / 10;
  if (const CImage* background = BackgroundImageOf(form)) {
    dialog.m_colourBackground = 0;
    dialog.m_picture = std::make_unique<CDibmap>(&background->Dib());
    dialog.m_pictureMode = background->m_drawMode;
  } else {
    dialog.m_colourBackground = 1;
    dialog.m_picture.reset();
  }
  dialog.m_groundColour = form.m_groundColor;
  dialog.m_headDistance = form.m_headMargin / 10;
  dialog.m_footDistance = form.m_footMargin / 10;
  dialog.m_columns = form.m_columnCount;
  dialog.m_columnGap = form.m_columnGap / 10;
  // Without a body text object the dialog keeps the row line values it already has.
  if (const CTextObj* body = form.FindTextObjByIndex(0)) {
    dialog.m_drawRowLines = body->m_attrib.RowLine;
    dialog.m_rowLineColour = body->m_attrib.RowLineColor;
  }
}

namespace {

// A length the dialog shows in whole millimetres: one left as it was shown keeps the tenths stored, one changed
// is stored as typed. So confirming the dialog never moves what the person did not touch.
int TypedLength(int shownMm, int stored) { return shownMm == stored / 10 ? stored : shownMm * 10; }

}  // namespace

void ApplyPageSetupDlg(const CPageSetupDlg& dialog, CWorkForm& form, CEditView* view) {
  const bool wasTurned = form.m_pageOrient == 2;
  // Both sizes are read with the old orientation, as FillPageSetupDlg showed them, before the
  // form's fields are overwritten below. A stored 2105 shown as 210 stays 2105; a typed 211
  // becomes 2110.
  const int uprightWidth = TypedLength(dialog.m_paperWidth, wasTurned ? form.m_pageHeight : form.m_pageWidth);
  const int uprightHeight = TypedLength(dialog.m_paperHeight, wasTurned ? form.m_pageWidth : form.m_pageHeight);
  form.m_pageOrient = dialog.m_orientation;
  if (dialog.m_orientation == 2) {
    form.m_pageWidth = uprightHeight;
    form.m_pageHeight = uprightWidth;
  } else {
    form.m_pageWidth = uprightWidth;
    form.m_pageHeight = uprightHeight;
  }
  const int oldLeft = form.m_leftMargin;
  const int oldTop = form.m_topMargin;
  const int left = TypedLength(dialog.m_left, form.m_leftMargin);
  const int right = TypedLength(dialog.m_right, form.m_rightMargin);
  form.SetMargins(left, TypedLength(dialog.m_top, form.m_topMargin), right,
                  TypedLength(dialog.m_bottom, form.m_bottomMargin));
  // The shift is the margin after SetMargins less the one saved before it: a left margin going
  // from 200 to 250 moves the contents by 50.
  form.OffsetAllPages(form.m_leftMargin - oldLeft, form.m_topMargin - oldTop);

  // A picture background with no picture loaded is applied as a colour.
  const bool picture = dialog.m_colourBackground == 0 && dialog.m_picture && !dialog.m_picture->IsEmpty();
  if (picture) {
    auto* image = new CImage(form.GetDocument(), CRect(0, 0, 100, 100), nullptr);
    image->SetDib(view, dialog.m_picture.get());
    image->m_drawMode = dialog.m_pictureMode;
    form.SetBackgroundObj(image);
  } else {
    form.m_groundColor = dialog.m_groundColour == 0xFF000000 ? 0xFFFFFF : dialog.m_groundColour;
    form.SetBackgroundObj(nullptr);
  }

  form.m_headMargin = TypedLength(dialog.m_headDistance, form.m_headMargin);
  form.m_footMargin = TypedLength(dialog.m_footDistance, form.m_footMargin);
  form.m_columnCount = dialog.m_columns;
  form.m_columnGap = TypedLength(dialog.m_columnGap, form.m_columnGap);
  // The width left for all columns together: a page of 1000 with margins of 300 each, two columns
  // and a gap of 500 leaves -100, so the gap falls to 1.
  const int width = form.m_pageWidth - (dialog.m_columns - 1) * form.m_columnGap - left - right;
  if (width < 1) form.m_columnGap = 1;

  form.UpdatePageNumbers(view);
  if (CTextObj* body = form.FindTextObjByIndex(0)) {
    body->SetRowLine(dialog.m_drawRowLines, dialog.m_rowLineColour);
    form.m_rowLine = dialog.m_drawRowLines;
    form.m_rowLineColor = dialog.m_rowLineColour;
  }
  // Comes last, when page size, margins, columns and row lines are all in place.
  form.RelayoutPages(view);
}

void FillPageNumDlg(CPageNumDlg& dialog, const CWorkForm& form) {
  dialog.m_style = form.m_pageNumStyle;
  dialog.m_place = form.m_pageNumLocate;
  dialog.m_startNumber = form.m_startPageNum;
  // The form's flag has the opposite sense: nonzero there means no number on the first page.
  dialog.m_showOnFirstPage = form.m_firstPageNoNum != 0 ? 0 : 1;
  dialog.m_showTotal = form.m_showTotalPageNum;
}

void ApplyPageNumDlg(const CPageNumDlg& dialog, CWorkForm& form, CEditView* view) {
  form.m_pageNumStyle = dialog.m_style;
  form.m_pageNumLocate = dialog.m_place;
  form.m_startPageNum = dialog.m_startNumber;
  form.m_firstPageNoNum = dialog.m_showOnFirstPage != 0 ? 0 : 1;
  form.m_showTotalPageNum = dialog.m_showTotal;
  form.UpdatePageNumbers(view);
}

}  // namespace pellon
