// Text objects as XML (the TextObj element with its Paragraph and Sentence elements) and as HTML.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "editor/model/CellText.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/EditView.h"
#include "editor/model/Emend.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/TextEscape.h"
#include "editor/model/UndoManager.h"
#include "editor/model/XmlDoc.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"

namespace pellon {

namespace {

const std::string kLineEnd = "\r\n";

std::string Attribute(const char* name, const std::string& value) {
  std::string escaped = value;
  EscapeXmlAttribute(escaped);
  return std::string(" ") + name + "=\"" + escaped + "\"";
}

std::string Attribute(const char* name, int value) { return Attribute(name, IntToString(value)); }

// The groups of rows that make up paragraphs: each starts with a row that begins a paragraph (or the first).
std::vector<std::vector<const CTextRow*>> ParagraphGroups(const std::vector<const CTextRow*>& rows) {
  std::vector<std::vector<const CTextRow*>> groups;
  for (const CTextRow* row : rows) {
    if (groups.empty() || row->IsParagraphStart()) groups.emplace_back();
    groups.back().push_back(row);
  }
  return groups;
}

std::string SenTextOf(const std::string& cells) {
  std::string text = cells;
  FromCharCellText(text, false);
  std::erase(text, '\r');
  std::erase(text, '\n');
  EscapeXmlText(text);
  return text;
}

// The value of a text attribute of the main element when present and not empty.
bool ReadAttribute(const CXmlDoc* xml, const char* name, std::string& value) {
  value = xml->GetAttrib(name);
  return !value.empty();
}

int LimitWeight(int weight) { return std::clamp(weight, 400, 700); }

}  // namespace

// ---- writing ----

std::string CTextObj::WriteParagraphsXml(int indent) const {
  return WriteRowsParagraphsXml(std::vector<const CTextRow*>(m_rows.begin(), m_rows.end()), indent);
}

std::string CTextObj::WriteRowsParagraphsXml(const std::vector<const CTextRow*>& rows, int indent) {
  std::string out;
  const std::string tabs = MakeTabs(indent);
  const RowAttrib defaults;
  // A text that starts with a paragraph mark begins with an empty paragraph: the reader puts a mark before every
  // paragraph but the first.
  const CSentence* head = rows.empty() ? nullptr : rows.front()->GetFirstSentence();
  if (head != nullptr && head->StartsWithParaMark()) {
    out += tabs + "<Paragraph>" + kLineEnd + tabs + "\t<SentenceArray>" + kLineEnd + tabs + "\t</SentenceArray>" +
           kLineEnd + tabs + "</Paragraph>" + kLineEnd;
  }
  for (const auto& group : ParagraphGroups(rows)) {
    const RowAttrib& r = group.front()->GetRowAttrib();
    // A table cell's paragraph read without a line spacing or an alignment takes the cells' 10 and its table's
    // default alignment, not 20 and 3: a cell always writes both, so that its text reads back as it was.
    const CTextObj* owner = group.front()->GetOwnerTextObj();
    const bool inCell = owner != nullptr && owner->IsTableCell() && owner->GetParent() != nullptr;
    out += tabs + "<Paragraph";
    if (r.Alignment != defaults.Alignment || inCell) out += Attribute("Alignment", r.Alignment);
    if (r.LineSpace != defaults.LineSpace || inCell) out += Attribute("LineSpace", r.LineSpace);
    if (r.VerAlignment != defaults.VerAlignment) out += Attribute("VerAlignment", r.VerAlignment);
    if (r.FirstLineIndent != defaults.FirstLineIndent) out += Attribute("FirstLineIndent", r.FirstLineIndent);
    out += ">" + kLineEnd + tabs + "\t<SentenceArray>" + kLineEnd;
    std::vector<const CSentence*> runs;
    for (const CTextRow* row : group) runs.insert(runs.end(), row->Runs().begin(), row->Runs().end());
    for (size_t i = 0; i < runs.size();) {
      const CSentence* first = runs[i];
      std::string text(first->Text());
      size_t next = i + 1;
      // A page break keeps a sentence of its own: its character cannot stand in XML, the attribute says it.
      if (first->GetFollowObj() == nullptr && !first->IsPageBreak()) {
        while (next < runs.size() && runs[next]->GetFollowObj() == nullptr && !runs[next]->IsPageBreak() &&
               runs[next]->Attrib() == first->Attrib() && runs[next]->GetEmendXml().empty()) {
          text += runs[next]->Text();
          ++next;
        }
      }
      // A page break cell inside the text (typing after a break puts text into the break's run) is a sentence
      // of its own too, as the reader knows it; the text around it goes in sentences with the same attributes.
      std::vector<std::string> pieces(1);
      for (size_t at = 0; first->GetFollowObj() == nullptr && at + 1 < text.size(); at += 2) {
        if (text[at] == CSentence::kPageBreak && text[at + 1] == '\0') {
          if (!pieces.back().empty()) pieces.emplace_back();
          pieces.back() = text.substr(at, 2);
          pieces.emplace_back();
        } else {
          pieces.back() += text.substr(at, 2);
        }
      }
      if (pieces.size() == 1) {
        pieces.back() = text;
      } else if (text.size() % 2 != 0) {
        pieces.back() += text.back();
      }
      if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
      for (const std::string& piece : pieces) {
        const bool breakPiece = piece.size() == 2 && piece[0] == CSentence::kPageBreak && piece[1] == '\0';
        out += tabs + "\t\t<Sentence" + first->GetXmlAttributes() + (breakPiece ? " PageBreak=\"1\"" : "") + ">" +
               kLineEnd;
        if (CBasicObj* object = first->GetFollowObj()) {
          out += tabs + "\t\t\t<FollowTextObj>";
          object->WriteXml(out, indent + 4);
          out += tabs + "\t\t\t</FollowTextObj>";
        }
        out += first->GetEmendXml();
        out += tabs + "\t\t\t<SenText>" + SenTextOf(piece) + "</SenText>" + kLineEnd;
        out += tabs + "\t\t</Sentence>" + kLineEnd;
      }
      i = next;
    }
    out += tabs + "\t</SentenceArray>" + kLineEnd + tabs + "</Paragraph>" + kLineEnd;
  }
  return out;
}

void CTextObj::WriteXml(std::string& out, int indent) {
  const TextObjAttrib defaults;
  const TextObjAttrib& a = m_attrib;
  const std::string tabs = MakeTabs(indent);
  out += tabs + "<TextObj";
  if (a.LeftInMargin != defaults.LeftInMargin) out += Attribute("LeftInMargin", a.LeftInMargin);
  if (a.TopInMargin != defaults.TopInMargin) out += Attribute("TopInMargin", a.TopInMargin);
  if (a.RightInMargin != defaults.RightInMargin) out += Attribute("RightInMargin", a.RightInMargin);
  if (a.RowLine != 0) out += Attribute("RowLine", a.RowLine);
  if (a.RowLineColor != 0) out += Attribute("RowLineColor", std::to_string(a.RowLineColor));
  if (!a.MenuFieldName.empty()) out += Attribute("MenuFieldName", a.MenuFieldName);
  if (a.MenuFieldNameStyle != 1) out += Attribute("MenuFieldNameStyle", a.MenuFieldNameStyle);
  if (!a.FieldName.empty()) out += Attribute("FieldName", a.FieldName);
  if (!a.PopMenu.empty()) out += Attribute("PopMenu", a.PopMenu);
  out += ">" + kLineEnd;
  CBasicObj::WriteXml(out, indent);
  out += tabs + "\t<ParagraphArray>" + kLineEnd;
  out += WriteParagraphsXml(indent + 2);
  out += tabs + "\t</ParagraphArray>" + kLineEnd;
  out += tabs + "</TextObj>" + kLineEnd;
}

// ---- reading ----

void CTextObj::ReadTextObjXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  SetActive(view, true);
  std::string value;
  if (ReadAttribute(xml, "LeftInMargin", value)) m_attrib.LeftInMargin = StringToInt(value);
  if (ReadAttribute(xml, "TopInMargin", value)) m_attrib.TopInMargin = StringToInt(value);
  if (ReadAttribute(xml, "RightInMargin", value)) m_attrib.RightInMargin = StringToInt(value);
  if (ReadAttribute(xml, "RowLine", value)) m_attrib.RowLine = StringToInt(value);
  if (ReadAttribute(xml, "RowLineColor", value)) m_attrib.RowLineColor = ColorFromName(value);
  if (ReadAttribute(xml, "MenuFieldName", value)) m_attrib.MenuFieldName = value;
  if (ReadAttribute(xml, "MenuFieldNameStyle", value)) {
    m_attrib.MenuFieldNameStyle = static_cast<short>(StringToInt(value));
  }
  if (ReadAttribute(xml, "FieldName", value)) m_attrib.FieldName = value;
  if (ReadAttribute(xml, "PopMenu", value)) m_attrib.PopMenu = value;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    if (name == "BasicObj") {
      ReadXml(view, xml);
    } else if (name == "ParagraphArray" && xml->EnterElement()) {
      // The marks put between the paragraphs read are no edits of their own to undo.
      std::optional<CUndoPause> reading;
      if (view != nullptr) reading.emplace(view->UndoManager());
      bool first = true;
      while (xml->FindChildElement()) {
        if (!first) InsertParagraphMark(view);
        first = false;
        if (xml->GetChildElementName() != "Paragraph" || !xml->EnterElement()) continue;
        ReadParagraphXml(view, xml);
        xml->LeaveElement();
        SetCaretPos(GetEndPos());
        Relayout(view, 0, false);
        SetCaretPos(GetEndPos());
      }
      xml->LeaveElement();
    }
  }
}

void CTextObj::ReadParagraphXml(CEditView* view, CXmlDoc* xml) {
  RowAttrib r;
  if (IsTableCell() && GetParent() != nullptr) {
    r.LineSpace = 10;
    r.Alignment = XmlParagraphAlignment();
  }
  std::string value;
  if (ReadAttribute(xml, "LineSpace", value)) r.LineSpace = StringToInt(value);
  if (ReadAttribute(xml, "Alignment", value)) r.Alignment = StringToInt(value);
  if (ReadAttribute(xml, "VerAlignment", value)) r.VerAlignment = StringToInt(value);
  r.FirstLineIndent = ReadAttribute(xml, "FirstLineIndent", value) ? StringToInt(value) : 0;
  const bool wasEmpty = m_rows.empty();
  bool sentenceRead = false;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    if (name == "LineSpace") r.LineSpace = StringToInt(data);
    if (name == "Alignment") r.Alignment = StringToInt(data);
    if (name == "VerAlignment") r.VerAlignment = StringToInt(data);
    if (name == "FirstLineIndent") r.FirstLineIndent = StringToInt(data);
    if (name != "SentenceArray" || !xml->EnterElement()) continue;
    while (xml->FindChildElement("Sentence")) {
      if (CTextRow* last = GetLastRow()) last->SetRowAttrib(r);
      ReadSentenceXml(view, xml, r, !sentenceRead);
      sentenceRead = true;
    }
    xml->LeaveElement();
  }
  // An empty paragraph in an empty object is the object's one empty row (its mark alone), as the empty text of a
  // cell is: it keeps the paragraph's attributes and those its run was written with (taken as typing attributes).
  if (wasEmpty && sentenceRead && m_rows.empty()) {
    m_defaultRowAttrib = r;
    SetPlainText(view, {});
    if (CTextRow* row = GetFirstRow()) row->SetRowAttrib(r);
    Relayout(view, 0, false);
  }
}

void CTextObj::ReadSentenceXml(CEditView* view, CXmlDoc* xml, const RowAttrib& paragraph, bool paragraphStart) {
  if (!xml->EnterElement()) return;
  SenAttrib a;
  std::string value;
  auto readAll = [&a](const std::string& name, const std::string& text, bool limitAspect) {
    if (name == "FontName") a.FontName = text;
    if (name == "FontNum") a.FontNum = StringToInt(text);
    if (name == "FontColor") a.FontColor = ColorFromName(text);
    if (name == "Weight") a.Weight = LimitWeight(StringToInt(text));
    if (name == "Italic") a.Italic = StringToInt(text);
    if (name == "CharMargin") a.CharMargin = StringToInt(text);
    if (name == "UnderLine") a.UnderLine = StringToInt(text);
    if (name == "DeleteLine") a.DeleteLine = StringToInt(text);
    if (name == "AspectX") a.AspectX = limitAspect ? std::clamp(StringToInt(text), 30, 300) : StringToInt(text);
    if (name == "SenType") a.SenType = StringToInt(text);
    if (name == "SenMacro") a.SenMacro = text;
    if (name == "SenGroundColor") a.SenGroundColor = ColorFromName(text);
  };
  for (const char* name : {"FontName", "FontNum", "FontColor", "Weight", "Italic", "CharMargin", "UnderLine",
                           "DeleteLine", "AspectX", "SenType", "SenMacro", "SenGroundColor"}) {
    if (ReadAttribute(xml, name, value)) readAll(name, value, true);
  }
  const int objectFlag = ReadAttribute(xml, "ObjSen", value) ? StringToInt(value) : 0;
  const bool pageBreak = ReadAttribute(xml, "PageBreak", value) && StringToInt(value) == 1;
  std::unique_ptr<CBasicObj> pending;
  std::vector<std::unique_ptr<CEmend>> emends;
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    if (name == "FollowTextObj") {
      if (!xml->EnterElement()) continue;
      if (xml->FindChildElement() && xml->GetChildElementName() == "TextFrame" && xml->EnterElement()) {
        auto frame = std::make_unique<CTextFrame>(view != nullptr ? view->GetDocument() : nullptr, CRect());
        frame->ReadTextFrameXml(view, xml);
        xml->LeaveElement();
        frame->SetActive(view, false);
        pending = std::move(frame);
      }
      xml->LeaveElement();
    } else if (name == "EmendArray") {
      if (!xml->EnterElement()) continue;
      while (xml->FindChildElement("Emend")) {
        if (!xml->EnterElement()) continue;
        std::string user;
        std::int16_t mark = 0;
        double date = 0;
        while (xml->FindChildElement()) {
          const std::string field = xml->GetChildElementName();
          const std::string data = xml->GetChildElementData();
          if (field == "Emender") user = data;
          if (field == "EmendMark") mark = static_cast<std::int16_t>(StringToInt(data));
          if (field == "EmendDate") date = std::strtod(data.c_str(), nullptr);
        }
        if (!user.empty()) emends.push_back(std::make_unique<CEmend>(user, mark, date));
        xml->LeaveElement();
      }
      xml->LeaveElement();
    } else if (name == "SenText") {
      const auto giveEmends = [&emends](CSentence* run) {
        for (auto it = emends.rbegin(); it != emends.rend(); ++it) {
          run->AddEmend((*it)->m_emender, (*it)->m_mark, (*it)->m_date);
        }
      };
      std::string text = xml->GetChildElementData();
      // The characters of a carried object and of a page break have no form in XML: the attributes stand for them.
      if (text.empty() && objectFlag == 1 && pending != nullptr) text = std::string(1, CSentence::kObjectCell);
      if (text.empty() && pageBreak) text = std::string(1, CSentence::kPageBreak);
      CSentence* last = nullptr;
      if (!text.empty()) {
        // The first sentence of a paragraph is its mark's too: the mark takes its attributes and revisions (a mark
        // that differs from its text is written as a sentence of its own, without text).
        CSentence* mark = nullptr;
        if (CTextRow* row = GetLastRow(); paragraphStart && row != nullptr && row->GetSentenceCount() == 1 &&
                                          row->GetLastSentence()->IsBareParaMark() && pending == nullptr) {
          mark = row->GetLastSentence();
          mark->SetAttrib(a);
          giveEmends(mark);
        }
        if (!(objectFlag == 1 && pending == nullptr) && (objectFlag == 0 || objectFlag == 1)) {
          AppendText(view, text, &paragraph, &a);
          last = GetLastRow() != nullptr ? GetLastRow()->GetLastSentence() : nullptr;
          if (pending != nullptr && last != nullptr) last->SetFollowObj(pending.release());
          pending.reset();
        }
        last = GetLastRow() != nullptr ? GetLastRow()->GetLastSentence() : nullptr;
        if (last != nullptr && last != mark) giveEmends(last);
      } else if (CTextRow* row = GetLastRow(); row != nullptr && row->GetLastSentence() != nullptr) {
        // A sentence without text is the paragraph mark's: it takes the attributes and the revisions.
        CSentence* mark = row->GetLastSentence();
        mark->SetAttrib(a);
        giveEmends(mark);
      } else if (m_rows.empty()) {
        m_typingAttrib = a;  // the attributes of an empty paragraph's mark (see ReadParagraphXml)
      }
    } else {
      readAll(name, xml->GetChildElementData(), false);
    }
  }
  xml->LeaveElement();
}

// ---- HTML ----

std::string CTextObj::GetHtml(int, int y, int depth) {
  // At the active view's zoom and resolution; without one, at a fresh view's (100 %, 96 dpi).
  const CEditView* view = GetActiveEditView();
  CRect pixels = m_rect;
  if (view != nullptr) {
    view->MMToPixelRect(pixels);
  } else {
    MMToPixelRectAt(pixels, 100, 96, 96);
  }
  char style[160];
  std::snprintf(style, sizeof style, "left: %d; width: %d; position: absolute; top: %d; height: %d", pixels.left,
                pixels.Width(), y + pixels.top, pixels.Height());
  const std::string q = "\"";
  std::string paragraphs;
  CObArray carried;
  bool firstGroup = true;
  for (const auto& group : ParagraphGroups(std::vector<const CTextRow*>(m_rows.begin(), m_rows.end()))) {
    const RowAttrib& r = group.front()->GetRowAttrib();
    if (!firstGroup) paragraphs += "</p>";
    firstGroup = false;
    paragraphs += IsBodyText() ? "<p style=" + q + "line-height: 145%;  margin-top: 0; margin-bottom: 0" + q
                               : "<p style=" + q + "margin-top: 0; margin-bottom: 0" + q;
    if (r.Alignment == 1) paragraphs += " align=" + q + "center" + q;
    if (r.Alignment == 2) paragraphs += " align=" + q + "right" + q;
    paragraphs += ">";
    std::string prefix;
    if (r.FirstLineIndent >= 1 && r.Alignment != 1 && r.Alignment != 2) {
      // No more characters than the text is wide in tenths of a millimetre (a damaged record may hold any
      // number; the layout shows at most a row's width of indent).
      const int indent = std::min(r.FirstLineIndent, GetTextWidth());
      for (int i = 0; i < indent; ++i) prefix += "&nbsp;&nbsp;";
    }
    bool firstRun = true;
    for (const CTextRow* row : group) {
      for (const CSentence* run : row->Runs()) {
        paragraphs += run->GetHtml(firstRun ? prefix : std::string(), &carried);
        firstRun = false;
      }
    }
  }
  if (!m_rows.empty()) paragraphs += "</p>";
  std::string html = "<DIV style=" + q + style + q + " ms_positioning=" + q + "FlowLayout" + q + ">" + paragraphs +
                     "</DIV>" + kLineEnd;
  for (CBasicObj* object : carried) {
    const auto* run = dynamic_cast<const CSentence*>(object->GetParent());
    const CTextRow* row = run != nullptr ? run->GetRow() : nullptr;
    const CTextObj* owner = row != nullptr ? row->GetOwnerTextObj() : nullptr;
    if (owner == nullptr) continue;
    const int dx = run->GetLeft() + owner->GetLeft();
    const int dy = row->GetTop() + owner->GetTop();
    object->OffsetRect(dx, dy);
    html += object->GetHtml(0, y, depth);
    object->OffsetRect(-dx, -dy);
  }
  return html;
}

}  // namespace pellon
