// The editing view's commands that ask through a dialog first: page setup, page numbers, watermark and the date
// and time. A cancelled dialog changes nothing.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "editor/ui/FileChooser.h"
#include "editor/drawing/UndoPageSetup.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include <QFileDialog>
#include <QGuiApplication>

#include "editor/model/DrawTool.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/RectSeal.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "platform/text/Cp936.h"
#include "platform/text/MulDiv.h"
#include "editor/model/SenAttrib.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/RotatedText.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextTool.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/text/UndoText.h"
#include "editor/text/UndoTextAttrib.h"
#include "editor/ui/CellPages.h"
#include "editor/view/FindDialogs.h"
#include "editor/ui/ParagraphDialogs.h"
#include "editor/ui/ProtectDialogs.h"
#include "editor/ui/FormDialog.h"
#include "editor/ui/PaperSetupDlg.h"
#include "editor/ui/PaperSetupWorkForm.h"
#include "editor/ui/SmallDialogs.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"

namespace pellon {

// Puts values of the model into a dialog, and on acceptance writes them back, marks the document
// and repaints. Undo records of a changed setup or format are added before the change, because the
// old values are gone afterwards. Inserting works the other way round: the new object goes on the
// current page, is selected, and only then is recorded, because the record is made from the
// selection. The font and paragraph commands work on the text tool's selection when there is a
// formatting text tool, and otherwise on the selected objects. File names from the chooser are
// converted to code page 936 before they go to the loading methods.
bool CTableView::OnPageSetup() {
  if (IsDocumentProtected() || m_curWorkForm == nullptr) return false;
  CPageSetupDlg dialog;
  FillPageSetupDlg(dialog, *m_curWorkForm);
  if (dialog.DoModal() != platform::IDOK) return false;
  AddPageSetupUndo(UndoManager(), 2);
  ApplyPageSetupDlg(dialog, *m_curWorkForm, this);
  if (m_document != nullptr) m_document->SetModified(1);
  // The same mode and zoom are set again because the paper may have changed size; a mode tied to
  // the page, such as 4 or 5 from the one-page and two-page commands, depends on it.
  SetZoomMode(m_zoomMode, m_zoom);
  return true;
}

// Changes the page numbers of the current work form and returns whether the dialog was accepted.
// Without a work form no dialog is shown.
bool CTableView::OnPageNumbers() {
  if (m_curWorkForm == nullptr) return false;
  CPageNumDlg dialog;
  FillPageNumDlg(dialog, *m_curWorkForm);
  const bool accepted = dialog.DoModal() == platform::IDOK;
  if (accepted) {
    // The page numbers are part of the page setup: one undo step, and the document is changed.
    AddPageSetupUndo(UndoManager(), 2);
    ApplyPageNumDlg(dialog, *m_curWorkForm, this);
    if (m_document != nullptr) m_document->SetModified(1);
  }
  // Stands outside the accepted branch, so the window is repainted after a cancelled dialog too.
  InvalidateWindowRect(GetClientRectPixels(), false);
  return accepted;
}

bool CTableView::OnWatermark() {
  if (m_curWorkForm == nullptr) return false;
  CWatermarkDlg dialog;
  // The dialog starts with the work form's present values, since all four are written back on
  // acceptance; a field left unfilled here would overwrite the stored value with the dialog's
  // default.
  dialog.m_text = m_curWorkForm->m_watermark;
  dialog.m_fontName = m_curWorkForm->m_watermarkFont;
  dialog.m_size = m_curWorkForm->m_watermarkSize;
  dialog.m_horizontal = m_curWorkForm->m_watermarkHorizontal;
  // Only kCancel leaves without a change; any other result counts as acceptance.
  if (dialog.DoModal() == CFormDialog::kCancel) return false;
  m_curWorkForm->m_watermark = dialog.m_text;
  m_curWorkForm->m_watermarkFont = dialog.m_fontName;
  // The clamp comes before the cast to 16 bits: 70000 becomes 65535, where the bare cast would
  // wrap it to 4464. At the low end, 5 becomes 10.
  m_curWorkForm->m_watermarkSize = static_cast<std::uint16_t>(std::clamp(dialog.m_size, 10, 65535));
  m_curWorkForm->m_watermarkHorizontal = dialog.m_horizontal;
  InvalidateWindowRect(GetClientRectPixels(), false);
  if (m_document != nullptr) m_document->SetModified(1);
  return true;
}

// Types the chosen date or time text into the document through InsertString, the same way for each
// character. Returns false in a protected document or after a cancelled dialog.
bool CTableView::OnDateTime() {
  if (IsDocumentProtected()) return false;
  CDateTimeDlg dialog;
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  std::string cells = dialog.ChosenText();
  // Converts the text in place into cells of two bytes, which the loop below relies on when it
  // cuts it up.
  ToCharCellText(cells, false);
  // Character by character, as typed.
  for (size_t i = 0; i + 1 < cells.size(); i += 2) InsertString(cells.substr(i, 2));
  return true;
}

// Places a picture file on the current page as a new, selected object and returns it. A protected
// document, no current page, an empty path or a file that does not load gives null, and all these
// exits come before the page, the selection or the undo list is touched.
CBasicObj* CTableView::InsertPictureFile(const std::string& path) {
  if (IsDocumentProtected() || m_curPage == nullptr || path.empty()) return nullptr;
  // At the tools' last click point while a tool is registered for the current tool id, else at the corner.
  const CPoint at = CDrawTool::FindTool(GetCurrentShape()) != nullptr ? LastClickPoint() : CPoint(0, 0);
  // Holds the new object while it is being built, so the two kinds of picture can share the steps
  // for placing it.
  std::unique_ptr<CBasicObj> placed;
  if (IsMetafilePath(path)) {
    // A metafile that does not load is not placed.
    auto picture = std::make_unique<CMetaFile>();
    if (!picture->LoadFile(path)) return nullptr;
    // A metafile gets a fixed frame of 100 by 100 at the insertion point, whatever its own size;
    // only the other pictures are measured.
    placed = std::make_unique<CWMFFrame>(m_document, CRect(at.x, at.y, at.x + 100, at.y + 100), std::move(picture),
                                         nullptr);
  } else {
    std::unique_ptr<CImage> loaded(CreateImageFromFile(this, path));
    // A picture without a width is refused like a failed load, as it would give an empty frame.
    if (!loaded || loaded->Dib().Width() <= 0) return nullptr;
    // The picture at its own size (96 dots per inch, 100 %).
    const int width = platform::MulDiv(loaded->Dib().Width(), 254, 96);
    const int height = platform::MulDiv(loaded->Dib().Height(), 254, 96);
    auto picture = std::make_unique<CFrameImage>(m_document, CRect(at.x, at.y, at.x + width, at.y + height), nullptr);
    picture->SetDib(this, &loaded->Dib());
    placed = std::move(picture);
  }
  // From here the page's list holds the object, so the smart pointer has to let go of it;
  // otherwise it would delete the object on return.
  CBasicObj* object = placed.release();
  AddObjToCurPage(object);
  SelectObj(object, false);
  // Takes the objects to record from m_selection, so it must follow SelectObj, which has just made
  // the new object the selection.
  AddInsertObjUndo(UndoManager(), 2, m_selection, 1);
  InvalidateWindowRect(GetClientRectPixels(), false);
  if (m_document != nullptr) m_document->SetModified(1);
  return object;
}

// Sets or clears the password of the current work form. The work form with index 0 is refused, the
// same rule by which GetCommandState disables the entry.
bool CTableView::OnWorkFormPassword() {
  if (m_curWorkForm == nullptr || m_document == nullptr || m_document->GetWorkFormIndex(m_curWorkForm) == 0)
    return false;
  CPasswordSetDlg dialog(nullptr, platform::QStringToCp936(QStringLiteral("工作表密码")));
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  // The clear option wins over whatever was typed: with it set, the stored password becomes empty.
  m_curWorkForm->m_password = dialog.m_clear != 0 ? std::string() : dialog.m_password;
  m_document->SetModified(1);
  return true;
}

// The password of a seal is kept in the object's auxiliary text, from which the dialog is filled
// and to which it is written back. Only the first selected object is changed.
bool CTableView::OnSealPassword() {
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return false;
  CPasswordSetDlg dialog(nullptr, platform::QStringToCp936(QStringLiteral("印章密码")));
  dialog.m_password = first->GetAuxText();  // shown masked
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  // As for the work form, clearing takes precedence over the typed password.
  first->SetAuxText(dialog.m_clear != 0 ? std::string() : dialog.m_password);
  if (m_document != nullptr) m_document->SetModified(1);
  return true;
}

// Gives the current work form a background picture from a file. A file that cannot be loaded
// returns false before SetBackgroundObj is called, so the earlier background remains.
bool CTableView::SetPageBackgroundFile(const std::string& path) {
  if (m_curWorkForm == nullptr || path.empty()) return false;
  CImage* picture = CreateImageFromFile(this, path);
  if (picture == nullptr) return false;
  // The picture is handed over as a plain pointer and is not deleted here; this method must not
  // use it as its own afterwards.
  m_curWorkForm->SetBackgroundObj(picture);
  if (m_document != nullptr) m_document->SetModified(1);
  InvalidateWindowRect(GetClientRectPixels(), false);
  return true;
}

void CTableView::OnPageBackground() {
  FileChoice choice;
  choice.filter = QStringLiteral("BMP文件(*.bmp);;JPG文件(*.jpg);;JPEG文件(*.jpeg)");
  const std::string chosen = ChooseFile(choice);
  // An empty choice means no file was picked, and the background stays. The chooser gives UTF-8,
  // while the loading method is given code page 936.
  if (!chosen.empty()) SetPageBackgroundFile(platform::Utf8ToCp936(chosen));
}

void CTableView::OnInsertEmbeddedObject() {
  // No page object is made and the selection and undo list stay as they are.
  platform::ShowMessage(QStringLiteral("生成对象失败。"));
}

// Gives the selected text object, or the current cell of the selected table, a new field name. The
// protection and an empty selection are each answered with a message; an object of another kind
// ends the command without one.
void CTableView::OnFieldNameDialog() {
  if (IsDocumentProtected()) {
    platform::ShowMessage(QStringLiteral("文档已设置了只读保护或填表式保护，不能再修改别名。"));
    return;
  }
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) {
    platform::ShowMessage(QStringLiteral("错误：没有选中对象！"));
    return;
  }
  // A table names its current cell; other kinds than text objects have no field name.
  CBasicObj* named = nullptr;
  if (auto* table = dynamic_cast<CTableFrame*>(first)) {
    // The table itself is not named. Should there be no current cell, named stays null and the
    // command ends below, before a dialog appears.
    named = table->GetCurCell();
  } else if (dynamic_cast<CTextObj*>(first) != nullptr) {
    named = first;
  }
  if (named == nullptr) return;
  CStringArray proposals;
  // The work form's pending names are copied as proposals; without a work form the list is simply
  // empty.
  if (m_curWorkForm != nullptr) proposals = m_curWorkForm->m_pendingFieldNames;
  CAliasDlg dialog(nullptr, std::move(proposals), named->GetObjName());
  if (dialog.DoModal() != CAliasDlg::kOk) return;
  named->SetObjName(dialog.m_alias);
  // Repaints the selected object, not the named one: for a table this is the whole table around
  // the cell.
  InvalidateObj(first, false);
}

// Inserts one rotated character as an object of its own, at the caret or at the last click.
// Nothing is made if the dialog is cancelled or if only blanks were typed.
void CTableView::OnInsertRotateChar() {
  if (IsDocumentProtected() || m_curPage == nullptr) return;
  CRotateCharDlg dialog(nullptr);
  if (dialog.DoModal() != CRotateCharDlg::kOk) return;
  const size_t first = dialog.m_text.find_first_not_of(" \t\r\n");
  const size_t last = dialog.m_text.find_last_not_of(" \t\r\n");
  // Cuts blanks and line ends from both sides: for " A " both positions are 1, and substr(1, 1)
  // leaves "A". Text of blanks alone has no first position and must be caught here, since substr
  // would throw for npos.
  dialog.m_text = first == std::string::npos ? std::string() : dialog.m_text.substr(first, last - first + 1);
  const std::string character = dialog.Character();
  if (character.empty()) return;
  // In text mode the character goes where the caret is, else where the drawing tools last clicked.
  CPoint at = LastClickPoint();
  if (CTextTool* text = FormattingTextTool()) {
    if (CTextObj* holder = text->GetCaretTextObj(this)) {
      int height = 0;
      // The caret point comes in window coordinates and has to be converted to page coordinates,
      // in which objects are placed.
      at = ClientToPageMM(holder->GetCaretPoint(this, text->Caret().pos, height));
    }
  }
  // The rectangle starts without any extent, just as a point; UpdateSize then gives it a size,
  // before the object is added to the page.
  auto* rotated = new CRotateChar(m_document, CRect(at.x, at.y, at.x, at.y), nullptr, character);
  rotated->UpdateSize(nullptr);
  AddObjToCurPage(rotated);
  SelectObj(rotated, false);
  // Goes back to the selection tool, so the next click selects instead of going on with the former
  // tool.
  SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
  AddInsertObjUndo(UndoManager(), 2, m_selection, 1);
  InvalidateObj(rotated, false);
  if (m_document != nullptr) m_document->SetModified(1);
}

// Puts a new round seal on the current page, selects it and opens its design dialog. The seal is
// already on the page and in the undo list by then, so cancelling the design leaves it in place.
void CTableView::OnInsertCircleSeal() {
  if (m_curPage == nullptr) return;
  // At the first selected object's corner, else at the tools' last click point, else at the page corner.
  CPoint at(0, 0);
  if (const CBasicObj* first = GetFirstSelObj()) {
    at = CPoint(first->GetLeft(), first->GetTop());
  } else if (CDrawTool::FindTool(GetCurrentShape()) != nullptr) {
    at = LastClickPoint();
  }
  // Width and height are equal, 390 each, so the seal starts out as a circle.
  auto* seal = new CSeal(this, CRect(at.x, at.y, at.x + 390, at.y + 390));
  seal->Create(this, platform::Utf8ToCp936("你的公司名称"), 1);
  // The old selection is emptied after its corner has been used for the position and before the
  // seal is selected, so that the undo record below holds only the new seal.
  SelectObj(nullptr, false);
  AddObjToCurPage(seal);
  SelectObj(seal, false);
  AddInsertObjUndo(UndoManager(), 2, m_selection, 1);
  // Shape 0 is the selection tool, so the seal can be moved or edited straight away.
  SetCurrentShape(0);
  if (m_document != nullptr) m_document->SetModified(1);
  // A new seal has no design password: the design dialog opens at once.
  seal->OnLButtonDblClk(this, 0, at.x, at.y);
  // Repaints after the design dialog has closed, to show what was changed in it.
  InvalidateObj(seal, false);
}

// Puts a rectangular seal on the current page by the same rule for its position as the circular
// one. It is first added and selected, then given its look; unlike there, no dialog follows.
void CTableView::OnInsertRectSeal() {
  if (m_curPage == nullptr) return;
  CPoint at(0, 0);
  if (const CBasicObj* first = GetFirstSelObj()) {
    at = CPoint(first->GetLeft(), first->GetTop());
  } else if (CDrawTool::FindTool(GetCurrentShape()) != nullptr) {
    at = LastClickPoint();
  }
  auto* seal = new CRectSeal(m_document, CRect(at.x, at.y, at.x + 200, at.y + 230), platform::Utf8ToCp936("方型印章"));
  SelectObj(nullptr, false);
  AddObjToCurPage(seal);
  SelectObj(seal, false);
  AddInsertObjUndo(UndoManager(), 2, m_selection, 1);
  SetCurrentShape(0);
  // Red text in a red frame shown on all four sides, no top margin, centred from top to bottom.
  seal->UpdateSelection(this);
  seal->SetFontSize(this, 24);
  // Colours have red in the lowest byte, so 0x0000FF is pure red; the frame below uses the same
  // value.
  seal->SetFontColor(this, 0x0000FF);
  // The present margins are read first, because the setter takes all four at once; this way only
  // the top one changes.
  const CRect margin = seal->GetTextMargin();
  seal->SetTextMargin(this, margin.left, 0, margin.right, margin.bottom);
  seal->SetSides(true, true, true, true);
  seal->SetLineColor(this, 0x0000FF, 0);
  seal->SetLineStyle(this, 105, 0);
  seal->SetVerAlignment(this, 1);
  // Laid out once after font, margins and alignment are all set, as each of them affects where the
  // text stands.
  seal->Relayout(this, 0, false);
  InvalidateObj(seal, false);
  if (m_document != nullptr) m_document->SetModified(1);
}

// Opens the design of the first selected seal by acting as if its top left corner had been
// double-clicked, so this command and the mouse take the same way. Another kind of object is
// ignored.
void CTableView::OnEditSeal() {
  auto* seal = dynamic_cast<CSeal*>(GetFirstSelObj());
  if (seal == nullptr) return;
  seal->OnLButtonDblClk(this, 0, seal->GetLeft(), seal->GetTop());
  InvalidateObj(seal, false);
}

void CTableView::OnInsertPicture() {
  if (IsDocumentProtected()) return;
  // The open dialog runs through the modal runner (offscreen its responder answers, or nothing is asked).
  FileChoice choice;
  choice.filter = QStringLiteral("BMP文件(*.bmp);;JPG文件(*.jpg);;JPEG文件(*.jpeg);;WMF文件(*.wmf);;EMF文件(*.emf)");
  const std::string chosen = ChooseFile(choice);
  // An empty name means that nothing was chosen. The file's extension is not checked here;
  // InsertPictureFile decides from the path how to load it.
  if (!chosen.empty()) InsertPictureFile(platform::Utf8ToCp936(chosen));
}

// Shows the font sheet and applies only the fields that were changed in it. The values are taken
// either from the text tool's selection or from the first selected object, and the same choice
// decides where they are written. Returns false when protected or cancelled.
bool CTableView::OnFontDialog() {
  if (IsDocumentProtected()) return false;
  CCellFontPage page;
  // The preview is drawn on the work form's ground colour, so the text colour is seen as it will
  // look on the page.
  if (m_curWorkForm != nullptr) page.m_previewColour = m_curWorkForm->m_groundColor;
  auto* text = FormattingTextTool();
  CBasicObj* first = GetFirstSelObj();
  if (text != nullptr) {
    auto number = [&](int code) { return text->GetSelAttrib(this, code).number; };
    page.m_fontName = text->GetSelAttrib(this, kCodeFontName).text;
    page.m_size = number(kCodeFontNum);
    page.m_colour = static_cast<COLORREF>(number(kCodeFontColor));
    page.m_deleteLine = number(kCodeDeleteLine);
    page.m_underline = number(kCodeUnderLine);
    page.m_aspect = number(kCodeAspectX);
    // The sheet has only on and off for bold, so just 700 counts as on. A weight of 600 is shown
    // as off and, since unchanged fields are not written, stays 600 unless bold is altered.
    page.m_bold = number(kCodeWeight) == 700 ? 1 : 0;
    page.m_italic = number(kCodeItalic);
    page.m_raise = number(kCodeSenType);
    page.m_charMargin = number(kCodeCharMargin);
  } else if (first != nullptr) {
    page.m_fontName = first->GetFontName();
    page.m_size = first->GetFontSize();
    page.m_colour = first->GetFontColor();
    page.m_deleteLine = first->GetDeleteLine();
    page.m_underline = first->GetUnderLine();
    page.m_aspect = first->GetAspectX();
    page.m_bold = first->GetWeight() == 700 ? 1 : 0;
    page.m_italic = first->GetItalic() ? 1 : 0;
    page.m_raise = first->GetSenType();
    page.m_charMargin = first->GetCharMargin();
  }
  // The sheet shows the format of the selection's first character (or object). What the person leaves as shown
  // is not written over the rest of the selection, whose characters may each have another format.
  struct Shown {
    std::string fontName;
    int size, colour, underline, deleteLine, bold, raise, italic, aspect, charMargin;
  };
  auto shownOf = [](const CCellFontPage& p) {
    return Shown{p.m_fontName, p.m_size, static_cast<int>(p.m_colour), p.m_underline, p.m_deleteLine,
                 p.m_bold, p.m_raise, p.m_italic, p.m_aspect, p.m_charMargin};
  };
  // The snapshot has to be taken after the page is filled and before the sheet runs, since the
  // sheet changes page itself; comparing with it later tells which fields the person altered.
  const Shown shown = shownOf(page);
  if (ShowFontSheet(page) != 1) return false;
  const Shown chosen = shownOf(page);
  // Turns the bold switch back into a weight; it is written only if the switch was altered.
  const int weight = page.m_bold != 0 ? 700 : 400;
  if (text != nullptr) {
    // One record for the selected range comes before the first change, so it covers all the
    // attributes set below.
    AddSenAttribUndo(UndoManager(), 2, text->GetSelStartOffset(this), text->GetCaretOffset(this));
    if (chosen.fontName != shown.fontName) text->SetSelAttrib(this, kCodeFontName, {0, page.m_fontName});
    // For example, with sizes 12 and 20 selected the sheet shows 12. If only bold is altered, this
    // comparison finds 12 on both sides and the 20 survives.
    if (chosen.size != shown.size) text->SetSelAttrib(this, kCodeFontNum, {page.m_size, {}});
    if (chosen.colour != shown.colour) text->SetSelAttrib(this, kCodeFontColor, {chosen.colour, {}});
    if (chosen.underline != shown.underline) text->SetSelAttrib(this, kCodeUnderLine, {page.m_underline, {}});
    if (chosen.deleteLine != shown.deleteLine) text->SetSelAttrib(this, kCodeDeleteLine, {page.m_deleteLine, {}});
    if (chosen.bold != shown.bold) text->SetSelAttrib(this, kCodeWeight, {weight, {}});
    if (chosen.raise != shown.raise) text->SetSelAttrib(this, kCodeSenType, {page.m_raise, {}});
    if (chosen.italic != shown.italic) text->SetSelAttrib(this, kCodeItalic, {page.m_italic, {}});
    if (chosen.aspect != shown.aspect) text->SetSelAttrib(this, kCodeAspectX, {page.m_aspect, {}});
    if (chosen.charMargin != shown.charMargin) text->SetSelAttrib(this, kCodeCharMargin, {page.m_charMargin, {}});
    return true;
  }
  for (CBasicObj* object : m_selection) {
    // Recorded for each text object before its own changes; objects of other kinds are changed
    // without a record here.
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    if (chosen.fontName != shown.fontName) object->SetFontName(this, page.m_fontName);
    if (chosen.size != shown.size) object->SetFontSize(this, page.m_size);
    if (chosen.colour != shown.colour) object->SetFontColor(this, page.m_colour);
    if (chosen.underline != shown.underline) object->SetUnderLine(this, page.m_underline);
    if (chosen.deleteLine != shown.deleteLine) object->SetDeleteLine(this, page.m_deleteLine);
    if (chosen.bold != shown.bold) object->SetWeight(this, weight);
    if (chosen.raise != shown.raise) object->SetSenType(this, page.m_raise);
    if (chosen.italic != shown.italic) object->SetItalic(this, page.m_italic != 0);
    if (chosen.aspect != shown.aspect) object->SetAspectX(this, page.m_aspect);
    if (chosen.charMargin != shown.charMargin) object->SetCharMargin(this, page.m_charMargin);
  }
  return true;
}

// Shows the paragraph values of the text tool's selection or of the first selected object and
// applies them. Unlike the font command, it writes every value back, altered or not, so all
// selected paragraphs or objects end up with the same settings.
bool CTableView::OnParagraphDialog() {
  if (IsDocumentProtected()) return false;
  if (auto* text = FormattingTextTool()) {
    CTextParagraphDlg dialog;
    dialog.m_alignment = text->GetSelParagraphValue(this, &RowAttrib::Alignment);
    dialog.m_verAlignment = text->GetSelParagraphValue(this, &RowAttrib::VerAlignment);
    dialog.m_lineSpace = text->GetSelParagraphValue(this, &RowAttrib::LineSpace);
    // The dialog shows the indent in a form of its own: IndentToDialog on the way in has to be
    // matched by IndentFromDialog on the way out, here as well as for objects.
    dialog.m_indent = IndentToDialog(text->GetSelParagraphValue(this, &RowAttrib::FirstLineIndent));
    if (dialog.DoModal() != CFormDialog::kOk) return false;
    // The indent first with its undo record, then the other paragraph values.
    CUndoStepScope step(UndoManager());
    // Must come before the first setter, while the paragraphs still have their old values. The
    // scope opened just above ends when this branch returns.
    RecordParagraphsForUndo();
    text->SetSelParagraphValue(this, &RowAttrib::FirstLineIndent, IndentFromDialog(dialog.m_indent));
    text->SetSelParagraphValue(this, &RowAttrib::Alignment, dialog.m_alignment);
    text->SetSelParagraphValue(this, &RowAttrib::VerAlignment, dialog.m_verAlignment);
    text->SetSelParagraphValue(this, &RowAttrib::LineSpace, dialog.m_lineSpace);
    return true;
  }
  CBasicObj* first = GetFirstSelObj();
  if (first == nullptr) return false;
  CParagraphDlg dialog;
  // Only the first object fills the dialog; what the others have is not looked at and will be
  // replaced on acceptance.
  dialog.m_alignment = first->GetAlignment();
  dialog.m_verAlignment = first->GetVerAlignment();
  dialog.m_lineSpace = first->GetLineSpace();
  dialog.m_indent = IndentToDialog(first->GetFirstLineIndent());
  const CRect margins = first->GetTextMargin();
  dialog.m_leftMargin = margins.left;
  dialog.m_topMargin = margins.top;
  dialog.m_rightMargin = margins.right;
  dialog.m_bottomMargin = margins.bottom;
  if (dialog.DoModal() != CFormDialog::kOk) return false;
  for (CBasicObj* object : m_selection) {
    if (dynamic_cast<CTextObj*>(object) != nullptr) AddTextObjUndo(UndoManager(), 2, object);
    // The setters run on each selected object after its undo record, so the record still sees the
    // old values. The four margins are set in one call, including those the person left alone.
    object->SetAlignment(this, dialog.m_alignment);
    object->SetVerAlignment(this, dialog.m_verAlignment);
    object->SetLineSpace(this, dialog.m_lineSpace);
    object->SetTextMargin(this, dialog.m_leftMargin, dialog.m_topMargin, dialog.m_rightMargin, dialog.m_bottomMargin);
    object->SetFirstLineIndent(this, IndentFromDialog(dialog.m_indent));
  }
  return true;
}

// Opens the find or the replace dialog and leaves the searching to it. The view supplies the
// object to search first, if there is a suitable one, and the text to start with.
void CTableView::OnFindReplace(bool replace) {
  // A selected text frame or table is searched first; its selected text is the first search text.
  CBasicObj* first = GetFirstSelObj();
  bool searchable = false;
  // Follows the chain of base classes, so a class derived from a text frame or table counts too.
  // With nothing selected the chain starts as null and the loop does not run.
  for (const platform::RuntimeClass* rc = first != nullptr ? first->GetRuntimeClass() : nullptr; rc != nullptr;
       rc = rc->base) {
    const std::string_view name = rc->name;
    if (name == "CTextFrame" || name == "CTableFrame") searchable = true;
  }
  // Null tells the dialog that there is no object to search first.
  CBasicObj* target = searchable ? first : nullptr;
  // The replace dialog is a kind of find dialog, so one pointer type serves both, and the steps
  // below are the same for each.
  std::unique_ptr<CFindDlg> dialog =
      replace ? std::make_unique<CReplaceDlg>(this, target) : std::make_unique<CFindDlg>(this, target);
  // Depends only on a text selection in the object, not on searchable: another kind of object can
  // supply the first search text as well.
  if (first != nullptr && first->HasTextSel()) dialog->m_findText = first->GetText();
  dialog->DoModal();
}

}  // namespace pellon
