// The page setup and the watermark of a work form read from the XML document form.

#include <algorithm>

#include "editor/control/XmlDoc.h"
#include "editor/model/FontColor.h"
#include "editor/model/NumberText.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"

namespace pellon {

namespace {

// The column gap the reader takes, 0.1 mm: wide enough for every gap the page setup offers.
constexpr int kMaxColumnGap = 1000;

}  // namespace

void CWorkForm::ReadPageSetupXml(CXmlDoc* xml) {
  if (xml == nullptr) return;
  bool rowLineRead = false;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    rowLineRead = rowLineRead || name == "DrawRowLine" || name == "RowLineColor";
    const int v = StringToInt(data);
    const int margin = std::max(v, 0);
    if (name == "PageWidth") m_pageWidth = std::max(v, 200);
    else if (name == "PageHeight") m_pageHeight = std::max(v, 200);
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
  if (rowLineRead && first != nullptr) first->SetRowLine(m_rowLine, m_rowLineColor);
}

void CWorkForm::ReadWatermarkXml(CXmlDoc* xml) {
  if (xml == nullptr) return;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    if (name == "String") m_watermark = data;
    else if (name == "FontName") m_watermarkFont = data;
    else if (name == "FontSize") m_watermarkSize = static_cast<std::uint16_t>(std::clamp(StringToInt(data), 10, 0xFFFF));
    else if (name == "Color") m_watermarkColor = ColorFromName(data);
    else if (name == "HorDraw") m_watermarkHorizontal = StringToInt(data);
  }
}

}  // namespace pellon
