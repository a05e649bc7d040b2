/*
 * Lists the runtime classes of the text objects and registers what the XML readers need to build
 * text frames. The registration runs while static objects are initialised, and the exported
 * function at the end ties it to the class table.
 */
#include "editor/text/TextClasses.h"

#include "editor/model/XmlDoc.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/text/BodyTextServices.h"
#include "editor/text/Button.h"
#include "editor/text/DrawObj.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/RotatedText.h"
#include "editor/text/Sentence.h"
#include "editor/text/SingleRowText.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"

namespace pellon {

const platform::RuntimeClass* const* TextClassTable() {
  static const platform::RuntimeClass* const kTable[] = {
      &CTextObj::kRuntimeClassRecord,       &CTextFrame::kRuntimeClassRecord,  &CTextRow::kRuntimeClassRecord,
      &CSentence::kRuntimeClassRecord,      &CPageHeadFoot::kRuntimeClassRecord,
      &CSingleRowText::kRuntimeClassRecord, &CRotateRow::kRuntimeClassRecord,  &CRotateChar::kRuntimeClassRecord,
      &TButton::kRuntimeClassRecord,        &CDrawObj::kRuntimeClassRecord,    nullptr};
  return kTable;
}

namespace {

// The text frames that the XML forms hold by element name: the document's frame is read inside its element, the
// report's rectangle enters and leaves its own.
CBasicObj* MakeDocumentTextFrame(CPellonData* document) { return new CTextFrame(document, CRect(200, 200, 500, 500)); }

// Enter and leave stay paired: if the element cannot be entered, nothing is read and nothing is
// left. The cast relies on the object coming from the maker registered alongside this reader.
void ReadDocumentTextFrame(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  if (!xml->EnterElement()) return;
  static_cast<CTextFrame&>(object).ReadTextFrameXml(view, xml);
  xml->LeaveElement();
}

CBasicObj* MakeReportRect(CPellonData* document) { return new CTextFrame(document, CRect()); }

void ReadReportRect(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  static_cast<CTextFrame&>(object).ReadReportRectXml(view, xml);
}

// Returns a value only so that it can initialise the constant below, which is what makes it run.
bool RegisterTextKinds() {
  RegisterXmlObjectKind(XmlForm::kDocument, "TextFrame", {MakeDocumentTextFrame, ReadDocumentTextFrame});
  RegisterXmlObjectKind(XmlForm::kReport, "ReportRect", {MakeReportRect, ReadReportRect});
  InstallBodyTextService();
  return true;
}

const bool kXmlKindsRegistered = RegisterTextKinds();

}  // namespace

}  // namespace pellon

// Reading the flag ties the table to the registration. Before this file's static initialisation
// the flag is still false and the caller gets a null pointer.
extern "C" const void* PellonTextClasses() {
  return pellon::kXmlKindsRegistered ? pellon::TextClassTable() : nullptr;
}
