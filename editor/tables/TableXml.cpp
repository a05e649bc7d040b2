// The XML forms of a table: the TableFrame element with its rows (TableRow, TableCellArray) and cells
// (TableCell). Indentation is one tab per level and lines end with CR LF.

#include <algorithm>

#include "editor/model/XmlDoc.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/TextEscape.h"
#include "editor/tables/Expression.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

const std::string kEnd = "\r\n";

std::string Escaped(std::string text) {
  EscapeXmlText(text);
  return text;
}

// An attribute with a blank between its name and "=", as the cell's BasicObj and border elements write them.
std::string SpacedAttribute(const char* name, int value) {
  return std::string(" ") + name + " =\"" + std::to_string(value) + "\"";
}

std::string Attribute(const char* name, int value) {
  return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

// Calls `apply` with the integer of a non-empty attribute.
template <class Apply>
void ReadIntAttrib(const CXmlDoc* xml, const char* name, Apply apply) {
  const std::string text = xml->GetChildAttrib(name);
  if (!text.empty()) apply(StringToInt(text));
}

// CR LF, LF CR and a lone LF become the paragraph mark CR.
std::string NormalizeBreaks(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += '\r';
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if ((next == '\r' || next == '\n') && next != c) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// ---- cells ----

void CTableCell::WriteXml(std::string& out, int indent) {
  const std::string tabs = MakeTabs(indent);
  out += tabs + "<TableCell";
  if (!GetObjName().empty()) out += " ObjName=\"" + CXmlDoc::EscapeText(GetObjName(), true) + "\"";
  out += ">" + kEnd;
  out += "<BasicObj" + SpacedAttribute("Left", m_rect.left) + SpacedAttribute("Top", m_rect.top);
  if (m_rect.Width() != 200) out += SpacedAttribute("Width", m_rect.Width());
  // A reader gives a cell without Height the height written on its row, which a merged neighbour can make
  // taller than this cell: the height is then written although it is the usual one.
  const bool rowDiffers = m_rowBand != nullptr && m_rowBand->GetRect().Height() != m_rect.Height();
  if (m_rect.Height() != 80 || rowDiffers) out += SpacedAttribute("Height", m_rect.Height());
  out += "></BasicObj>";
  const bool rightSet = m_rightWidth != 2 || m_record.RightLineStyle != 0;
  const bool bottomSet = m_bottomWidth != 2 || m_record.BottomLineStyle != 0;
  if (rightSet || bottomSet) {
    out += "<BorderObj>";
    if (rightSet) {
      out += "<RightBorder" + SpacedAttribute("LineStyle", m_record.RightLineStyle) +
             SpacedAttribute("LineWidth", m_rightWidth) + "></RightBorder>";
    }
    if (bottomSet) {
      out += "<BottomBorder" + SpacedAttribute("LineStyle", m_record.BottomLineStyle) +
             SpacedAttribute("LineWidth", m_bottomWidth) + "></BottomBorder>";
    }
    out += "</BorderObj>";
  }
  out += "<CellAttrib>";
  if (m_record.VerAlignment != 1) out += "<VerAlignment>" + std::to_string(m_record.VerAlignment) + "</VerAlignment>";
  if (!m_record.Postil.empty()) out += "<Postil>" + Escaped(m_record.Postil) + "</Postil>";
  if (!m_record.Formula.empty()) out += "<Formula>" + Escaped(m_record.Formula) + "</Formula>";
  out += "</CellAttrib>";
  CTextObj::WriteXml(out, indent + 1);
  out += tabs + "</TableCell>" + kEnd;
}

void CTableCell::ReadCellXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  const std::string name = xml->GetAttrib("ObjName");
  if (!name.empty()) SetObjName(name);
  std::string simpleText;
  const CTableFrame* table = GetTable();
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string child = xml->GetChildElementName();
    if (child == "BasicObj") {
      ReadXml(view, xml);
    } else if (child == "SimpleText") {
      simpleText = xml->GetChildElementData();
      SetActive(view, true);
      SetCaretPos(GetEndPos());
      RowAttrib paragraph;
      paragraph.LineSpace = 10;
      paragraph.Alignment = table != nullptr ? table->m_defaultCellAlignment : 1;
      paragraph.VerAlignment = 2;
      paragraph.FirstLineIndent = 0;
      AppendText(view, NormalizeBreaks(simpleText), &paragraph, &m_typingAttrib);
      Relayout(view, 0, false);
    } else if (child == "RepAttrib") {
      if (xml->GetChildAttrib("Lock") == "1") SetLock(kLocked);
      if (xml->GetChildAttrib("NoPrint") == "1") SetNoPrint(true);
      const std::string locate = xml->GetChildAttrib("PrintLocate");
      if (locate.size() == 1 && locate[0] >= '0' && locate[0] <= '8') {
        const int value = locate[0] - '0';
        SetAlignment(view, value % 3);
        m_record.VerAlignment = value / 3;
      }
      if (xml->GetChildAttrib("DataType") == "4" && !simpleText.empty()) {
        CExpression formula(nullptr, nullptr, GetTable());
        formula.CheckSyntax(simpleText);
      }
    } else if (child == "TextObj") {
      if (!xml->EnterElement()) continue;
      ReadTextObjXml(view, xml);
      xml->LeaveElement();
    } else if (child == "BorderObj") {
      if (!xml->EnterElement()) continue;
      while (xml->FindChildElement()) {
        const std::string side = xml->GetChildElementName();
        if (side != "RightBorder" && side != "BottomBorder") continue;
        const bool right = side == "RightBorder";
        const std::string color = xml->GetChildAttrib("Color");
        if (!color.empty()) (right ? m_record.RightLineColor : m_record.BottomLineColor) = static_cast<std::int32_t>(ColorFromName(color));
        ReadIntAttrib(xml, "LineStyle", [&](int v) { (right ? m_record.RightLineStyle : m_record.BottomLineStyle) = v; });
        ReadIntAttrib(xml, "LineWidth", [&](int v) { (right ? m_rightWidth : m_bottomWidth) = v; });
      }
      xml->LeaveElement();
    } else if (child == "CellAttrib") {
      if (!xml->EnterElement()) continue;
      while (xml->FindChildElement()) {
        const std::string field = xml->GetChildElementName();
        if (field == "VerAlignment") SetVerAlignment(view, StringToInt(xml->GetChildElementData()));
        if (field == "Formula") SetFormula(xml->GetChildElementData());
        if (field == "Postil") SetPostil(xml->GetChildElementData());
      }
      xml->LeaveElement();
    }
  }
  SetActive(view, true);
  SetCaretPos(GetEndPos());
  Relayout(view, 0, false);
  SetCaretPos(GetEndPos());
}

// ---- rows ----

void CTableRC::ReadTableRowXml(CEditView* view, CXmlDoc* xml, CTableFrame* table) {
  if (xml == nullptr || table == nullptr) return;
  int height = table->m_defaultCellHeight;
  auto applyHeight = [&height](const std::string& text) {
    if (text.empty()) return;
    const int value = StringToInt(text);
    // Held within reach of the sums of the rows below (a damaged height would carry the next tops past the range).
    height = value > 11 ? std::min(value, CBasicObj::kMaxXmlCoordinate) : 12;
  };
  applyHeight(xml->GetAttrib("RowHeight"));
  const int top = m_rect.top;
  int nextLeft = 0;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string child = xml->GetChildElementName();
    if (child == "RowHeight") {
      applyHeight(xml->GetChildElementData());
    } else if (child == "TableCellArray" && xml->EnterElement()) {
      while (xml->FindChildElement("TableCell")) {
        auto* cell = new CTableCell(view, 0, top, table->m_defaultCellWidth, top + height, table);
        if (table->m_visibleAllCellLine == 0) {
          cell->SetLineStyle(nullptr, 5, CTableCell::kRightBorder);
          cell->SetLineStyle(nullptr, 5, CTableCell::kBottomBorder);
        }
        if (xml->EnterElement()) {
          cell->ReadCellXml(view, xml);
          xml->LeaveElement();
        }
        CRect r = cell->GetRect();
        // Damage: a cell lies inside its table (a negative place counts as none given), and a size below the smallest
        // cell's gives it the default width or the row's height.
        if (r.left < 0) r.OffsetRect(-r.left, 0);
        if (r.top < 0) r.OffsetRect(0, top - r.top);
        if (r.Width() < CTableFrame::kMinCellWidth) r.right = r.left + table->m_defaultCellWidth;
        if (r.Height() < CTableFrame::kMinCellHeight) r.bottom = r.top + height;
        if (r.left == 0) r = CRect(nextLeft, r.top, nextLeft + r.Width(), r.bottom);
        if (r != cell->GetRect()) cell->SetRectRaw(r.left, r.top, r.right, r.bottom);
        nextLeft = cell->GetRight();
        AddCell(cell);
      }
      xml->LeaveElement();
    }
  }
  if (m_cells.empty()) {
    // One cell over the table's width; a table read without a size of its own gives it the default width.
    const int width = table->GetRect().Width();
    AddCell(new CTableCell(view, 0, top, width >= CTableFrame::kMinCellWidth ? width : table->m_defaultCellWidth,
                           top + table->m_defaultCellHeight, table));
  }
}

// ---- the table ----

void CTableFrame::WriteXml(std::string& out, int indent) {
  const std::string tabs = MakeTabs(indent);
  // The name is escaped so that markup characters in it cannot break the element; the reader turns the
  // entities back.
  out += tabs + "<TableFrame ObjName=\"" + CXmlDoc::EscapeText(GetObjName(), true) + "\"";
  if (m_defaultCellWidth != 200) out += Attribute("DefaultCellWidth", m_defaultCellWidth);
  if (m_defaultCellHeight != 80) out += Attribute("DefaultCellHeight", m_defaultCellHeight);
  if (m_defaultCellAlignment != 1) out += Attribute("DefaultCellAlignment", m_defaultCellAlignment);
  if (m_visibleAllCellLine != 1) out += Attribute("VisibleAllCellLine", m_visibleAllCellLine);
  out += ">" + kEnd;
  CBasicObj::WriteXml(out, indent + 1);
  out += tabs + "\t<TableRowArray>" + kEnd;
  for (CTableRC* band : m_rows) band->WriteXml(out, indent + 2);
  out += tabs + "\t</TableRowArray>" + kEnd;
  out += tabs + "</TableFrame>" + kEnd;
}

std::string CTableFrame::GetXmlText() {
  std::string out;
  WriteXml(out, 0);
  return out;
}

void CTableFrame::ReadTableXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  const std::string name = xml->GetAttrib("ObjName");
  if (!name.empty()) m_objName = name;
  // The writer puts the cell defaults on the element itself; they are read from there as well as from
  // OtherAttrib, so that a table written and read back keeps them.
  auto readDefaults = [this](auto text) {
    auto set = [&](const char* field, std::int32_t& value) {
      const std::string t = text(field);
      if (!t.empty()) value = StringToInt(t);
    };
    // Default sizes outside those a cell can have are damage: the defaults stay.
    auto setSize = [&](const char* field, std::int32_t& value, int smallest) {
      const std::string t = text(field);
      const int size = t.empty() ? 0 : StringToInt(t);
      if (size >= smallest && size <= kMaxXmlCoordinate) value = size;
    };
    setSize("DefaultCellWidth", m_defaultCellWidth, kMinCellWidth);
    setSize("DefaultCellHeight", m_defaultCellHeight, kMinCellHeight);
    set("DefaultCellAlignment", m_defaultCellAlignment);
    set("VisibleAllCellLine", m_visibleAllCellLine);
    set("VerMergeReportTable", m_verMergeReport);
  };
  readDefaults([xml](const char* field) { return xml->GetAttrib(field); });
  DeleteContents();
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string child = xml->GetChildElementName();
    if (child == "BasicObj") {
      ReadXml(view, xml);
    } else if (child == "ObjName") {
      m_objName = xml->GetChildElementData();
    } else if (child == "BorderObj" && xml->EnterElement()) {
      while (xml->FindChildElement()) {
        const std::string side = xml->GetChildElementName();
        std::int32_t* visible = side == "LeftBorder"    ? &m_leftVisible
                                : side == "TopBorder"   ? &m_topVisible
                                : side == "RightBorder" ? &m_rightVisible
                                : side == "BottomBorder" ? &m_bottomVisible
                                                         : nullptr;
        if (visible == nullptr) continue;
        ReadIntAttrib(xml, "Visible", [visible](int v) { *visible = v; });
        const std::string color = xml->GetChildAttrib("Color");
        if (!color.empty()) m_lineColor = ColorFromName(color);
        ReadIntAttrib(xml, "LineStyle", [this](int v) { m_lineStyle = v; });
        ReadIntAttrib(xml, "LineWidth", [this](int v) { m_lineWidth = v; });
      }
      xml->LeaveElement();
    } else if (child == "OtherAttrib" && xml->EnterElement()) {
      std::vector<std::pair<std::string, std::string>> fields;
      while (xml->FindChildElement()) fields.emplace_back(xml->GetChildElementName(), xml->GetChildElementData());
      xml->LeaveElement();
      readDefaults([&fields](const char* field) {
        for (const auto& [n, v] : fields) {
          if (n == field) return v;
        }
        return std::string();
      });
    } else if (child == "TableRowArray" && xml->EnterElement()) {
      int y = 0;
      while (xml->FindChildElement("TableRow")) {
        auto* band = new CTableRC(view, CRect(0, y, m_rect.Width(), y + m_defaultCellHeight), this);
        m_rows.push_back(band);
        CTableRC::NoteGridChanged();
        if (xml->EnterElement()) {
          band->ReadTableRowXml(view, xml, this);
          xml->LeaveElement();
        }
        band->RecalcRect();
        y = band->GetBottom();
      }
      xml->LeaveElement();
    }
  }
  RebuildGrid();
}

}  // namespace pellon
