// The XML document form: the document skeleton written and read, work forms, pages, placed objects and
// body-text paragraphs, the files holding it, and the report-result form that builds a document from report
// pages.

#include <QString>
#include <algorithm>
#include <optional>

#include "editor/model/XmlDoc.h"
#include "editor/model/BodyTextService.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/model/EditView.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// The text of an XML file: UTF-16 after the byte-order mark FF FE, else code page 936 up to the first zero byte.
// False when the file cannot be read or its text is much shorter than the file, as a UTF-16 file without its
// mark is.
bool ReadXmlFileText(const std::string& path, std::string* text) {
  std::string bytes;
  if (!platform::ReadFileBytes(path, &bytes)) return false;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // The text starts after the two mark bytes, and the division by 2 drops an odd last byte.
    const auto* units = reinterpret_cast<const char16_t*>(bytes.data() + 2);
    *text = platform::QStringToCp936(QString::fromUtf16(units, static_cast<qsizetype>((bytes.size() - 2) / 2)));
  } else {
    *text = bytes.substr(0, bytes.find('\0'));
  }
  // A 1000-byte UTF-16 file without its mark is cut at the zero after its first Latin letter,
  // leaving 1 byte where 480 are required. The comparison is signed because the limit falls below
  // zero for files under 40 bytes, which therefore pass.
  return static_cast<long long>(text->size()) >= static_cast<long long>(bytes.size()) / 2 - 20;
}

// Replaces the work form's header or footer with one read from the PageHead or PageFoot element; the one
// replaced belongs to the work form and is deleted.
void ReplaceHeadFoot(CPellonData* document, CEditView* view, CWorkForm* form, CXmlDoc* xml, bool header) {
  CBasicObj* band = BodyText().ReadPageHeadFoot(document, view, *xml);
  // Nothing was read, so the work form keeps the band it has.
  if (band == nullptr) return;
  CBasicObj* old = header ? form->GetPageHead() : form->GetPageFoot();
  if (header) {
    form->SetPageHead(band);
  } else {
    form->SetPageFoot(band);
  }
  BodyText().FitPageHeadFoot(*band, *form, view, header);
  // Deleted last, once the work form points at the new band; the test keeps a band that was handed
  // back unchanged from being deleted while in use.
  if (old != band) delete old;
}

// Finds the member that an element name stands for and stores the value in it. False means the
// name is none of these, and nothing is changed.
bool ReadPageNumberField(CWorkForm* form, const std::string& name, int value) {
  int* field = name == "PageNumStyle"          ? &form->m_pageNumStyle
               : name == "PageNumLocate"       ? &form->m_pageNumLocate
               : name == "StartPageNum"        ? &form->m_startPageNum
               : name == "FirstPageNoNum"      ? &form->m_firstPageNoNum
               : name == "ShowTotalPageNum"    ? &form->m_showTotalPageNum
               : name == "PageNumAtFootBottom" ? &form->m_pageNumAtFootBottom
               : name == "MaxObjIndex"         ? &form->m_maxObjIndex
               : name == "ZoomMode"            ? &form->m_zoomMode
               : name == "ZoomScale"           ? &form->m_zoomScale
                                               : nullptr;
  if (field == nullptr) return false;
  *field = value;
  return true;
}

}  // namespace

// Adds a work form behind the view's current one and makes it current in both the document and the
// view. ReadWorkFormXml relies on the view's part of this to see that a form was added.
CWorkForm* CPellonData::InsertWorkFormAfterCurrent(CEditView* view) {
  const int index = GetWorkFormIndex(view->GetCurWorkForm());
  std::string name;
  // Counting starts one past the number of forms and goes on while names are taken: with 2 forms
  // it tries "sheet3", then "sheet4".
  for (int number = GetWorkFormCount() + 1; name.empty(); ++number) {
    const std::string candidate = "sheet" + std::to_string(number);
    if (FindWorkForm(candidate) == nullptr) name = candidate;
  }
  CWorkForm* form = InsertNewWorkForm(index + 1, GetMaxFormId() + 1, name);
  if (form == nullptr) return nullptr;
  SetModified(1);
  SetCurWorkForm(form);
  view->SetCurWorkForm(form);
  return form;
}

void CPellonData::WriteDocumentXml(std::string& out, int indent) const {
  const std::string t = MakeTabs(indent);
  out += "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";
  out += "<Document>\r\n";
  out += t + "<WorkFormArray>\r\n";
  for (const CWorkForm* form : m_workForms) form->WriteWorkFormXml(out, indent + 1);
  out += t + "</WorkFormArray>\r\n";
  out += "</Document>";
}

bool CPellonData::ReadDocumentXml(CEditView* view, std::string_view text, const WorkFormInserter& insert,
                                  const XmlReadStart& start) {
  if (view == nullptr) return false;
  CXmlDoc xml;
  if (!xml.SetDocText(text)) {
    platform::ShowMessage(QStringLiteral("XML文件格式有误！"), {}, platform::MB_OK);
    return false;
  }
  // Called only after the text has parsed, so malformed text is refused before the caller's
  // preparation runs. From here on the caller can still stop the reading by returning false.
  if (start && !start()) return false;
  // Well-formed XML without a Document element counts as read, with nothing taken from it.
  if (!xml.FindElement("Document")) return true;
  // The protection takes effect once the whole document is read: a protected document refuses new work forms,
  // and the work forms of the text are still to be made.
  std::optional<int> protection;
  while (xml.FindChildElement()) {
    const std::string name = xml.GetChildElementName();
    if (name == "WorkFormArray") {
      // LeaveElement must be matched by an EnterElement that succeeded, so an element that cannot
      // be entered is passed over.
      if (!xml.EnterElement()) continue;
      // The index counts children of every name, and only index 0 is read into the view's current
      // work form; later ones get a new form.
      for (int index = 0; xml.FindChildElement(); ++index) {
        if (xml.GetChildElementName() == "WorkForm") ReadWorkFormXml(view, &xml, index, insert);
      }
      xml.LeaveElement();
    } else if (name == "CopyRight") {
      m_headerText = xml.GetChildElementData();
    } else if (name == "ProtectType") {
      protection = StringToInt(xml.GetChildElementData());
    } else if (name == "OpenPassword") {
      m_openPassword = xml.GetChildElementData();
    } else if (name == "ModifyPassword") {
      m_protectionPassword = xml.GetChildElementData();
    }
  }
  if (protection) m_protectionType = *protection;
  return true;
}

void CPellonData::ReadWorkFormXml(CEditView* view, CXmlDoc* xml, int index, const WorkFormInserter& insert) {
  if (view == nullptr || xml == nullptr) return;
  if (index > 0) {
    // Success is judged by the view's current work form changing, not by a result, so a caller's
    // inserter has to make its new form current in the view.
    CWorkForm* before = view->GetCurWorkForm();
    if (insert) {
      insert();
    } else {
      InsertWorkFormAfterCurrent(view);
    }
    // A work form that could not be added is not read over the one read before it.
    if (view->GetCurWorkForm() == before) return;
  }
  CWorkForm* form = view->GetCurWorkForm();
  if (form == nullptr || !xml->EnterElement()) return;
  // The name may come as an attribute or as an element; an element read below replaces the
  // attribute's value.
  form->SetWorkFormName(xml->GetAttrib("WorkFormName"));
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    if (name == "WorkFormName") {
      form->SetWorkFormName(data);
    } else if ((name == "PageSetup" || name == "Watermark") && xml->EnterElement()) {
      if (name == "PageSetup") {
        form->ReadPageSetupXml(xml);
      } else {
        form->ReadWatermarkXml(xml);
      }
      xml->LeaveElement();
    } else if (name == "PageHead" || name == "PageFoot") {
      // The element is not entered here; the body text service receives the reader while it still
      // stands at the band's element.
      ReplaceHeadFoot(this, view, form, xml, name == "PageHead");
    } else if (name == "WorkFormPassword") {
      form->m_password = data;
    } else if (name == "PageArray" && xml->EnterElement()) {
      // Each Page element's objects go on a page of their own, in order; pages are added as needed.
      for (int pageIndex = 0; xml->FindChildElement("Page"); ++pageIndex) ReadPageXml(view, xml, pageIndex);
      xml->LeaveElement();
      // Run once all pages have received their objects, so the numbering covers the whole form.
      form->RenumberObjects();
    } else if (name == "ParagraphArray") {
      ReadParagraphArrayXml(view, xml);
    } else if (name == "MissiveHeaderHeight") {
      // Limited to the range from 0 to the largest page extent, since the text may hold any
      // number.
      form->m_missiveHeaderHeight = std::clamp(StringToInt(data), 0, CWorkForm::kMaxPageExtent);
    } else {
      // Elements of unknown name end here too, as do PageSetup, Watermark and PageArray elements
      // that could not be entered. The lookup finds no field for them, so they are skipped.
      ReadPageNumberField(form, name, StringToInt(data));  // page numbering, name counter and zoom
    }
  }
  xml->LeaveElement();
  // The elements are taken in whatever order they come, so the layout waits until page setup,
  // bands, paragraphs and objects have all been read.
  form->RelayoutPages(view);
}

void CPellonData::ReadPageXml(CEditView* view, CXmlDoc* xml, int pageIndex) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  if (form == nullptr || xml == nullptr || !xml->EnterElement()) return;
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    if (name == "ParagraphArray") {
      // Paragraphs go to the body text of the view's current work form, whatever the page index
      // is; only objects are tied to a page.
      ReadParagraphArrayXml(view, xml);
    } else if (name == "ObjArray") {
      // Pages are requested only here, so a Page element with nothing but paragraphs does not add
      // one by itself.
      ReadObjArrayXml(view, xml, PageForXml(form, pageIndex));
    }
  }
  xml->LeaveElement();
}

// Gives the page for an index and adds the pages missing before it: with 1 page, index 3 adds
// three and returns the fourth. A negative index means the last page. Once kMaxXmlPages is reached
// no more are added, and higher indexes share the last page.
CTablePage* CPellonData::PageForXml(CWorkForm* form, int pageIndex) {
  if (pageIndex < 0) return form->GetPage(form->GetPageCount() - 1);
  while (form->GetPageCount() <= pageIndex && form->GetPageCount() < kMaxXmlPages) {
    auto* page = new CTablePage(this);
    form->AddPage(page);
    page->LayoutColumns(this);
    form->RenumberObjects();
  }
  return form->GetPage(std::min(pageIndex, form->GetPageCount() - 1));
}

void CPellonData::ReadObjArrayXml(CEditView* view, CXmlDoc* xml, CTablePage* page) {
  if (xml == nullptr || !xml->EnterElement()) return;
  while (xml->FindChildElement()) {
    // Null for a tag with no known kind, which skips the element; deleting null below is harmless.
    CBasicObj* object = CreateObjectFromXml(xml->GetChildElementName(), view, xml, page);
    if (page == nullptr) delete object;  // nowhere to keep it
  }
  xml->LeaveElement();
}

CBasicObj* CPellonData::CreateObjectFromXml(const std::string& tag, CEditView* view, CXmlDoc* xml,
                                             CTablePage* page) {
  if (xml == nullptr) return nullptr;
  const XmlObjectKind* kind = FindXmlObjectKind(XmlForm::kDocument, tag);  // "TextFrame", "TableFrame", "Line"
  CBasicObj* object = kind != nullptr ? kind->make(this) : nullptr;
  if (object == nullptr) return nullptr;
  // The object joins its page before its content is read, so the reader works on an object already
  // in place. Without a page it is read unattached and the caller has to delete it.
  if (page != nullptr) page->AddObject(view, object, false);
  kind->read(*object, view, xml);
  return object;
}

void CPellonData::ReadParagraphArrayXml(CEditView* view, CXmlDoc* xml) {
  if (view == nullptr || xml == nullptr || !xml->EnterElement()) return;
  bool first = true;
  while (xml->FindChildElement("Paragraph")) {
    CWorkForm* form = view->GetCurWorkForm();
    // The flag stays set until a paragraph has really been appended, so one that fails does not
    // use up the role of the first.
    if (form != nullptr && BodyText().AppendParagraphXml(view, *form, *xml, first)) first = false;
  }
  xml->LeaveElement();
}

bool CPellonData::LoadXmlFile(CEditView* view, const std::string& path, const WorkFormInserter& insert,
                              const XmlReadStart& start) {
  std::string text;
  // An unreadable file ends here, before the start callback has been called.
  if (!ReadXmlFileText(path, &text)) return false;
  return ReadDocumentXml(view, text, insert, start);
}

int CPellonData::AppendParagraphXml(CEditView* view, std::string_view text) {
  CWorkForm* form = view != nullptr ? view->GetCurWorkForm() : nullptr;
  // Asked before the text is parsed, so a form that can take no paragraph is left without any
  // message.
  if (form == nullptr || !BodyText().CanAppendParagraph(view, *form)) return 0;
  CXmlDoc xml;
  if (!xml.SetDocText(text)) {
    platform::ShowMessage(QStringLiteral("XML格式字符串有误！"), {}, platform::MB_OK);
    return 0;
  }
  // Only the first Paragraph element found is appended.
  if (!xml.FindElement("Paragraph")) return 0;
  BodyText().AppendParagraphAndBreakXml(view, *form, xml);
  return 0;
}

bool CPellonData::LoadReportResultData(CEditView* view, std::string_view text) {
  if (view == nullptr) return false;
  CXmlDoc xml;
  // Parsed before anything is cleared, so malformed text leaves the present document as it was.
  if (!xml.SetDocText(text)) return false;
  // The zoom is taken from the view now and given to the work form that ReportName creates, so
  // loading a report keeps the user's zoom.
  const int zoomMode = view->m_zoomMode;
  const int zoomScale = view->m_zoom;
  // The view lets go of its work form before the document is cleared, so it does not hold on to
  // one that no longer belongs to the document.
  view->SetCurWorkForm(nullptr);
  Clear();
  bool firstPage = true;
  if (xml.FindElement("ReportResultData")) {
    while (xml.FindChildElement()) {
      const std::string name = xml.GetChildElementName();
      const std::string data = xml.GetChildElementData();
      if (name == "ReportName") {
        // The name element starts the document, so it has to come before the sizes, margins and
        // pages; those met while there is no current work form are skipped.
        NewDocument();
        CWorkForm* form = GetWorkForm(0);
        form->SetWorkFormName(data);
        form->SetZoomMode(zoomMode);
        form->SetZoomScale(zoomScale);
        SetCurWorkForm(form);
        view->SetCurWorkForm(form);
        firstPage = true;
        continue;
      }
      CWorkForm* form = GetCurWorkForm();
      if (form == nullptr) continue;  // nothing before the report's name
      // Taken as they stand, within what a page can have (so that the document is opened again once saved).
      constexpr int kMax = CWorkForm::kMaxPageExtent;
      // Converted for every element, though only the sizes and margins use it. A page side is at
      // least 1, so 0 becomes 1, while a margin may be negative.
      const int v = StringToInt(data);
      const int margin = std::clamp(v, -kMax, kMax);
      if (name == "PageWidth") form->m_pageWidth = std::clamp(v, 1, kMax);
      else if (name == "PageHeight") form->m_pageHeight = std::clamp(v, 1, kMax);
      else if (name == "LeftMargin") form->m_leftMargin = margin;
      else if (name == "TopMargin") form->m_topMargin = margin;
      else if (name == "RightMargin") form->m_rightMargin = margin;
      else if (name == "BottomMargin") form->m_bottomMargin = margin;
      else if (name == "ReportPage") {
        CTablePage* page = nullptr;
        // The new document already has a page, which takes the first ReportPage; each later one
        // adds a page, laid out before its objects are read.
        if (firstPage) {
          page = form->GetPage(0);
          if (page != nullptr) view->SetCurPage(page, 1);
          firstPage = false;
        } else {
          page = new CTablePage(this, CRect());
          form->AddPage(page);
          page->LayoutColumns(this);
        }
        if (page != nullptr) page->ReadReportObjects(view, &xml);
      }
    }
  }
  // A report without its name still leaves a usable document.
  if (GetWorkFormCount() == 0) {
    NewDocument();
    view->SetCurWorkForm(GetWorkForm(0));
  }
  return true;
}

bool CPellonData::LoadReportXmlFile(CEditView* view, const std::string& path) {
  std::string text;
  // A file that cannot be read leaves the document untouched, since clearing happens only in
  // LoadReportResultData.
  if (!ReadXmlFileText(path, &text)) return false;
  return LoadReportResultData(view, text);
}

}  // namespace pellon
