// A work form in the XML document form: its element written (page setup, header and footer, numbering, pages
// and the body text's paragraphs) and its page setup and watermark read back.

#include <algorithm>
#include <vector>

#include "editor/model/BodyTextService.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextEscape.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlDoc.h"

namespace pellon {

namespace {

// The column gap the reader takes, 0.1 mm: wide enough for every gap the page setup offers.
constexpr int kMaxColumnGap = 1000;

// One element holding a number, after the given tabs: "<Name>v</Name>".
std::string NumberElement(const std::string& tabs, const char* name, long long value) {
  // The value travels as a long long so that an unsigned 32-bit colour keeps its sign: the default
  // watermark colour 0xE1E1E1 comes out as 14803425. No line break is added, so elements follow
  // one another directly unless the caller adds one.
  return tabs + "<" + name + ">" + std::to_string(value) + "</" + name + ">";
}

// The text comes in by value because the escaping changes it in place; the caller's string stays
// as it was. The element name is written unescaped, so it must already be a valid XML name.
std::string TextElement(const std::string& tabs, const char* name, std::string text) {
  EscapeXmlText(text);
  return tabs + "<" + name + ">" + text + "</" + name + ">";
}

}  // namespace

// Most settings are written only when they differ from the initial values of the fields in
// WorkForm.h. A setting left out is not touched on reading, so it comes back right only in a work
// form that still holds the initial value. Whoever changes an initial value there must change the
// matching test here, and documents written before would then read differently.
void CWorkForm::WriteWorkFormXml(std::string& out, int indent) const {
  const std::string t = MakeTabs(indent);
  const std::string setup = t + "\t\t";  // the page-setup items run on in one line
  const std::string item = t + "\t";
  std::string name = m_name;
  EscapeXmlAttribute(name);
  out += t + "<WorkForm WorkFormName=\"" + name + "\">\r\n";
  out += t + "\t<PageSetup>";
  out += NumberElement(setup, "PageWidth", m_pageWidth);
  out += NumberElement(setup, "PageHeight", m_pageHeight);
  if (m_pageOrient != 1) out += NumberElement(setup, "PageOrient", m_pageOrient);
  out += NumberElement(setup, "PageLeftMargin", m_leftMargin);
  out += NumberElement(setup, "PageTopMargin", m_topMargin);
  out += NumberElement(setup, "PageRightMargin", m_rightMargin);
  out += NumberElement(setup, "PageBottomMargin", m_bottomMargin);
  if (m_headMargin != 150) out += NumberElement(setup, "PageHeadMargin", m_headMargin);
  if (m_footMargin != 170) out += NumberElement(setup, "PageFootMargin", m_footMargin);
  if (m_showPageMargin != 1) out += NumberElement(setup, "ShowPagerMargin", m_showPageMargin);
  if (m_columnCount != 1) out += NumberElement(setup, "PageColNum", m_columnCount);
  if (m_columnGap != 65) out += NumberElement(setup, "PageColInterval", m_columnGap);
  if (m_columnLineType != 0) out += NumberElement(setup, "PageColLineType", m_columnLineType);
  if (m_columnLineWidth != 1) out += NumberElement(setup, "PageColLineWidth", m_columnLineWidth);
  if (m_columnLineColor != 0xC0C0C0) out += NumberElement(setup, "PageColLineColor", m_columnLineColor);
  if (m_columnOrient != 1) out += NumberElement(setup, "PageColOrient", m_columnOrient);
  // The row lines come from the body text object with index 0, not from m_rowLine and
  // m_rowLineColor. Without such an object neither element is written, whatever those fields hold.
  if (const CTextObj* first = FindTextObjByIndex(0)) {
    const int rowLine = BodyText().GetRowLine(*first);
    const COLORREF rowLineColor = BodyText().GetRowLineColor(*first);
    if (rowLine != 0) out += NumberElement(setup, "DrawRowLine", rowLine);
    if (rowLineColor != 0) out += NumberElement(setup, "RowLineColor", rowLineColor);
  }
  // Derived from the background pointer and written in both cases: 2 with a picture, 1 without.
  out += NumberElement(setup, "GroundType", m_background != nullptr ? 2 : 1);
  if (m_groundColor != 0xFFFFFF) out += NumberElement(setup, "GroundColor", m_groundColor);
  out += t + "\t</PageSetup>";
  if (!m_watermark.empty()) {
    // Once there is a watermark text, its font, size, colour and direction are written even at
    // their initial values. With an empty text the whole group is left out, and those settings
    // with it. The empty tabs keep the group on one line.
    out += item + "<Watermark>" + TextElement({}, "String", m_watermark) + TextElement({}, "FontName", m_watermarkFont) +
           NumberElement({}, "FontSize", m_watermarkSize) + NumberElement({}, "Color", m_watermarkColor) +
           NumberElement({}, "HorDraw", m_watermarkHorizontal) + "</Watermark>";
  }
  if (m_pageHead != nullptr) m_pageHead->WriteXml(out, indent + 1);
  if (m_pageFoot != nullptr) m_pageFoot->WriteXml(out, indent + 1);
  if (m_pageNumStyle != 0) out += NumberElement(item, "PageNumStyle", m_pageNumStyle);
  if (m_pageNumLocate != 5) out += NumberElement(item, "PageNumLocate", m_pageNumLocate);
  if (m_startPageNum != 1) out += NumberElement(item, "StartPageNum", m_startPageNum);
  if (m_firstPageNoNum != 0) out += NumberElement(item, "FirstPageNoNum", m_firstPageNoNum);
  if (m_showTotalPageNum != 0) out += NumberElement(item, "ShowTotalPageNum", m_showTotalPageNum);
  if (m_pageNumAtFootBottom != 0) out += NumberElement(item, "PageNumAtFootBottom", m_pageNumAtFootBottom);
  if (m_missiveHeaderHeight != 0) out += NumberElement(item, "MissiveHeaderHeight", m_missiveHeaderHeight);
  // Written even when 0, unlike its neighbours: it is the counter behind the "Obj%d" names.
  out += NumberElement(item, "MaxObjIndex", m_maxObjIndex);
  // The work form's password stays out of the text: an XML document is read by anyone who holds it.
  if (m_zoomMode != 1) out += NumberElement(item, "ZoomMode", m_zoomMode);
  if (m_zoomScale != 100) out += NumberElement(item, "ZoomScale", m_zoomScale);
  out += t + "\t<PageArray>\r\n";
  // Two levels deeper than the work form: at indent 1 the WorkForm element has one tab, PageArray
  // two, and the pages are given three.
  for (CTablePage* page : m_pages) page->WriteXml(out, indent + 2);
  out += t + "\t</PageArray>\r\n";
  out += t + "\t<ParagraphArray>\r\n";
  out += WriteParagraphArrayXml(indent + 2);
  out += t + "\t</ParagraphArray>\r\n";
  out += t + "</WorkForm>\r\n";
}

// Goes through every index up to the highest and skips those without an object, whereas
// CollectBodyObjs stops at the first gap. With indexes 0, 1 and 3 this writes all three objects,
// while that list would end after 1. Paragraphs follow index order, not the order of the pages.
std::string CWorkForm::WriteParagraphArrayXml(int indent) const {
  std::vector<const CTextObj*> bodies;
  const int last = GetMaxObjIndex();
  for (int index = 0; index <= last; ++index) {
    if (const CTextObj* body = FindTextObjByIndex(index)) bodies.push_back(body);
  }
  return BodyText().WriteParagraphsXml(bodies, indent);
}

// Only the settings present are changed, a repeated element's last value wins, and unknown names
// are passed over.
void CWorkForm::ReadPageSetupXml(CXmlDoc* xml) {
  if (xml == nullptr) return;
  bool rowLineRead = false;
  // The child position is kept in the XML document itself, so it is set back before the walk.
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    // Stays true once either row line element was seen. The two may come in any order, so they are
    // handed to the text object together after the loop.
    rowLineRead = rowLineRead || name == "DrawRowLine" || name == "RowLineColor";
    const int v = StringToInt(data);
    // Sizes and margins stay within what a page can have, so that the document is opened again once saved.
    const int margin = std::clamp(v, 0, kMaxPageExtent);
    // Values out of range are pulled to the nearest bound, where SetPageSize would ignore them: a
    // width of 50 becomes 200, 250000 becomes 100000, and 8 columns become 5.
    if (name == "PageWidth") m_pageWidth = std::clamp(v, 200, kMaxPageExtent);
    else if (name == "PageHeight") m_pageHeight = std::clamp(v, 200, kMaxPageExtent);
    else if (name == "PageOrient") m_pageOrient = std::max(v, 1);
    else if (name == "PageLeftMargin") m_leftMargin = margin;
    else if (name == "PageTopMargin") m_topMargin = margin;
    else if (name == "PageRightMargin") m_rightMargin = margin;
    else if (name == "PageBottomMargin") m_bottomMargin = margin;
    else if (name == "PageHeadMargin") m_headMargin = margin;
    else if (name == "PageFootMargin") m_footMargin = margin;
    else if (name == "ShowPagerMargin") m_showPageMargin = v;
    else if (name == "PageColNum") m_columnCount = std::clamp(v, 1, 5);
    else if (name == "PageColInterval") m_columnGap = std::clamp(v, 0, kMaxColumnGap);
    else if (name == "PageColLineType") m_columnLineType = std::clamp(v, 0, 5);
    else if (name == "PageColLineWidth") m_columnLineWidth = std::clamp(v, 0, 10);
    else if (name == "PageColLineColor") m_columnLineColor = ColorFromName(data);
    else if (name == "PageColOrient") m_columnOrient = v;
    else if (name == "DrawRowLine") m_rowLine = v;
    else if (name == "RowLineColor") m_rowLineColor = static_cast<COLORREF>(v);
    else if (name == "GroundColor") m_groundColor = ColorFromName(data);
  }
  // The row lines are the first body text object's (that is where the writer takes them from).
  CTextObj* first = FindTextObjByIndex(0);
  // When only one of the two elements was read, the other value is the one the work form already
  // held. When neither was read, the object keeps its own row lines. Without an object at index 0
  // the values stay in the work form's fields alone.
  if (rowLineRead && first != nullptr) BodyText().SetRowLine(*first, m_rowLine, m_rowLineColor);
}

// Works like the page setup reader: a child that is absent leaves its field alone, so an element
// without String keeps the present watermark text.
void CWorkForm::ReadWatermarkXml(CXmlDoc* xml) {
  if (xml == nullptr) return;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    // The font size is bounded before it is narrowed to 16 bits: 70000 becomes 65535, where the
    // bare cast would wrap it to 4464.
    if (name == "String") m_watermark = data;
    else if (name == "FontName") m_watermarkFont = data;
    else if (name == "FontSize") m_watermarkSize = static_cast<std::uint16_t>(std::clamp(StringToInt(data), 10, 0xFFFF));
    else if (name == "Color") m_watermarkColor = ColorFromName(data);
    else if (name == "HorDraw") m_watermarkHorizontal = StringToInt(data);
  }
}

}  // namespace pellon
