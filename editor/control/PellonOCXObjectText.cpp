// The control's methods on the text of named text objects and of the page header and footer of the current
// work form.

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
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
  CTextObj* object = FindTextObjByName(name);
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

void CPellonOCX::SetPageBand(bool header, const std::string& text, short alignment) {
  CWorkForm* form = WorkForm();
  if (form == nullptr) return;
  CTextObj* band = PageBand(header);
  if (band == nullptr) {
    auto* made = new CPageHeadFoot(Document(), CRect(0, 0, 0, 0));
    if (header) {
      form->SetPageHead(made);
    } else {
      made->SetKind(CPageHeadFoot::kFooter);
      form->SetPageFoot(made);
    }
    band = made;
  }
  ReplaceObjectText(View(), band, platform::Utf8ToCp936(text));
  for (CTextRow* row : band->Rows()) {
    RowAttrib attrib = row->GetRowAttrib();
    attrib.Alignment = alignment;
    row->SetRowAttrib(attrib);
  }
  band->Relayout(View(), 0, false);
  Document()->SetModified(1);
  RelayoutPages();
  ReportUnheldOf(text);
}

void CPellonOCX::DeletePageBand(bool header) {
  CWorkForm* form = WorkForm();
  CBasicObj* band = form != nullptr ? (header ? form->GetPageHead() : form->GetPageFoot()) : nullptr;
  if (band == nullptr) return;
  View()->SelectObj(nullptr, false);
  header ? form->SetPageHead(nullptr) : form->SetPageFoot(nullptr);
  delete band;  // the work form no longer holds it
  Document()->SetModified(1);
  RelayoutPages();
}

std::string CPellonOCX::GetPageBandText(bool header) {
  CTextObj* band = PageBand(header);
  return band != nullptr ? platform::Cp936ToUtf8(band->GetPlainText()) : std::string();
}

}  // namespace pellon
