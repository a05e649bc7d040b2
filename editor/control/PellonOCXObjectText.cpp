// The control's methods on the text of named text objects and of the page header and footer of the current
// work form.

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextObj.h"
#include "editor/model/TextPos.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// Replaces the whole text of a text object by a plain text (CR, LF or CR LF end paragraphs).
// Text a host wrote into the record with characters code page 936 cannot hold (stored as '?'): one message names
// them.
void ReportUnheldOf(const std::string& utf8) {
  if (const QString unheld = platform::UnheldByCp936(QString::fromStdString(utf8)); !unheld.isEmpty()) {
    platform::ReportUnheldCharacters(unheld);
  }
}

void ReplaceObjectText(CTableView* view, CTextObj* object, const std::string& ansi) {
  object->ClearText(view);
  object->InsertTextAtTail(view, ansi);
  object->Relayout(view, 0, false);
}

}  // namespace

CTextObj* CPellonOCX::FindTextObjByName(const std::string& name) const {
  return dynamic_cast<CTextObj*>(FindObjByName(name, nullptr));
}

bool CPellonOCX::InsertTextAtObjEnd(const std::string& name, const std::string& text, bool atHead) {
  if (View() == nullptr || WorkForm() == nullptr) return false;
  // A cell by its variable name first (an empty name: the first cell without one), else a text object by its name.
  CTextObj* object = FindCellByVar(name);
  if (object == nullptr) object = FindTextObjByName(name);
  if (object == nullptr || Document()->GetProtectionType() == 1) return false;
  const std::string ansi = platform::Utf8ToCp936(text);
  atHead ? object->InsertTextAtHead(View(), ansi) : object->InsertTextAtTail(View(), ansi);
  object->Relayout(View(), 0, false);
  Document()->SetModified(1);
  Repaint();
  ReportUnheldOf(text);
  return true;
}

bool CPellonOCX::SetTextFrameString(const std::string& name, const std::string& value) {
  if (View() == nullptr) return false;
  if (CTextObj* object = FindTextObjByName(name); object != nullptr && Document()->GetProtectionType() != 1) {
    ReplaceObjectText(View(), object, platform::Utf8ToCp936(value));
    Document()->SetModified(1);
    Repaint();
    ReportUnheldOf(value);
  }
  return true;
}

// ---- page header and footer ----

CTextObj* CPellonOCX::PageBand(bool header) const {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return nullptr;
  return dynamic_cast<CTextObj*>(header ? form->GetPageHead() : form->GetPageFoot());
}

// The band gets the page's width before its text is laid out, and its height from the rows afterwards: a new
// band would otherwise break its text at a width of nothing, one character a row.
void CPellonOCX::SetPageBand(bool header, const std::string& text, short alignment) {
  CWorkForm* form = WorkForm();
  CTableView* view = View();
  if (form == nullptr || view == nullptr) return;
  CTextObj* band = PageBand(header);
  bool made = false;
  if (band == nullptr) {
    auto* fresh = new CPageHeadFoot(Document(), CRect(0, 0, 0, 0));
    if (header) {
      form->SetPageHead(fresh);
    } else {
      fresh->SetKind(CPageHeadFoot::kFooter);
      form->SetPageFoot(fresh);
    }
    band = fresh;
    made = true;
  }
  auto* placed = dynamic_cast<CPageHeadFoot*>(band);
  if (placed != nullptr) placed->UpdateRectFor(form);
  view->InvalidateObj(band, true);
  ReplaceObjectText(view, band, platform::Utf8ToCp936(text));
  band->m_defaultRowAttrib.Alignment = alignment;
  for (CTextRow* row : band->Rows()) {
    RowAttrib attrib = row->GetRowAttrib();
    attrib.Alignment = alignment;
    row->SetRowAttrib(attrib);
  }
  band->Relayout(view, 0, false);
  if (placed != nullptr) placed->UpdateRectFor(form);
  view->InvalidateObj(band, true);
  if (made) {
    view->UndoManager().AddHeadFootUndo(2, band, header ? 1 : 0, 1);
    Document()->SetModified(1);
  }
  RelayoutPages();
  ReportUnheldOf(text);
}

// The removed band is kept by its undo record.
void CPellonOCX::DeletePageBand(bool header) {
  CWorkForm* form = WorkForm();
  CTableView* view = View();
  CBasicObj* band = form != nullptr ? (header ? form->GetPageHead() : form->GetPageFoot()) : nullptr;
  if (band == nullptr || view == nullptr) return;
  view->SelectObj(nullptr, false);
  header ? form->SetPageHead(nullptr) : form->SetPageFoot(nullptr);
  view->UndoManager().AddHeadFootUndo(2, band, header ? 1 : 0, 0);
  Document()->SetModified(1);
  RelayoutPages();
}

std::string CPellonOCX::GetPageBandText(bool header) {
  CTextObj* band = PageBand(header);
  return band != nullptr ? platform::Cp936ToUtf8(band->GetPlainText()) : std::string();
}

}  // namespace pellon
