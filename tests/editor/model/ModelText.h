#pragma once
// The whole content of a document written out as text, one item a line, to compare two documents with: the
// work forms and their page setup, the pages with their objects (kind, place, look, children), every text object's
// rows and runs with their paragraph and character attributes and revision records, tables with their cells.
//
// Two forms: the stored form lists rows as they stand (their places and breaks), for a document read back from
// its own file; the logical form lists each text object's paragraphs with runs of equal attributes joined, for a
// document that laid its text out afresh (read from the XML form).

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/drawing/Line.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"

namespace pellon::test {

class ModelText {
 public:
  enum class Form { kStored, kLogical };
  explicit ModelText(Form form) : m_form(form) {}

  std::string Of(const CPellonData& doc) {
    m_out.clear();
    Line(0, "document forms=" + std::to_string(doc.GetWorkFormCount()));
    if (m_form == Form::kStored) {
      Line(0, "header=" + Escaped(doc.m_headerText) + " charset=" + std::to_string(doc.m_charSet) +
                  " flag=" + std::to_string(doc.m_docFlag) + " protection=" + std::to_string(doc.GetProtectionType()));
      for (const platform::ArchiveObject* object : doc.DocObjects()) {
        if (const auto* info = dynamic_cast<const CDocInfo*>(object)) {
          Line(1, "docinfo emend=" + std::to_string(info->m_emendState) + " styles=" + Escaped(info->m_emendStyles) +
                      " author=" + Escaped(info->m_author) + " modifier=" + Escaped(info->m_lastModifier));
        } else {
          Line(1, std::string("docobject ") + object->GetRuntimeClass()->name);
        }
      }
    }
    for (const CWorkForm* form : doc.WorkForms()) WorkForm(*form);
    return m_out;
  }

 private:
  static std::string Escaped(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x7F && b != '\\') {
        text += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\%02X", b);
        text += hex;
      }
    }
    return text;
  }
  static std::string Rect(const CRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  void Line(int depth, const std::string& text) { m_out += std::string(2 * depth, ' ') + text + "\n"; }

  void WorkForm(const CWorkForm& form) {
    Line(1, "workform " + Escaped(form.GetName()) + " pages=" + std::to_string(form.GetPageCount()) +
                " size=" + std::to_string(form.m_pageWidth) + "x" + std::to_string(form.m_pageHeight) +
                " margins=" + std::to_string(form.m_leftMargin) + "," + std::to_string(form.m_topMargin) + "," +
                std::to_string(form.m_rightMargin) + "," + std::to_string(form.m_bottomMargin) +
                " columns=" + std::to_string(form.m_columnCount) + " numbers=" + std::to_string(form.m_pageNumStyle) +
                "/" + std::to_string(form.m_pageNumLocate) + "/" + std::to_string(form.m_startPageNum));
    if (form.GetPageHead() != nullptr) Object(2, "head", *form.GetPageHead());
    if (form.GetPageFoot() != nullptr) Object(2, "foot", *form.GetPageFoot());
    if (m_form == Form::kLogical) {
      // The body text as one flow: where its rows fall on the pages is the layout's.
      Line(2, "body");
      for (int i = 0; const CTextObj* text = form.FindTextObjByIndex(i); ++i) Paragraphs(3, *text, i == 0, false);
      Flush(3);
    }
    if (m_form == Form::kStored) Line(2, "names " + std::to_string(form.m_maxObjIndex));
    for (int p = 0; p < form.GetPageCount(); ++p) {
      const CTablePage* page = form.GetPage(p);
      Line(2, "page " + std::to_string(p));
      if (m_form == Form::kStored) {
        for (const CTextObj* body : page->BodyObjs()) Object(3, "bodytext", *body);
      }
      // Each layer in its drawing order (which of two objects of different layers comes first in the page's list
      // draws nothing differently).
      for (const bool above : {true, false}) {
        for (const CBasicObj* object : page->Objects()) {
          if (object->IsAboveText() != above || (m_form == Form::kLogical && !IsHeldInXml(*object))) continue;
          Object(3, above ? "above" : "below", *object);
        }
      }
    }
  }

  void Object(int depth, const std::string& role, const CBasicObj& object) {
    if (m_form == Form::kLogical) {
      HeldInXml(depth, role, object);
      return;
    }
    std::string line = role + " " + object.GetRuntimeClass()->name + " " + Rect(object.GetRect()) +
                       " name=" + Escaped(object.GetObjName()) + " lock=" + std::to_string(object.GetLock()) +
                       " noprint=" + std::to_string(object.IsNoPrint()) + " wrap=" +
                       std::to_string(object.GetWrapType()) + Rect(object.GetWrapMargins()) +
                       " angle=" + std::to_string(object.GetAngle());
    // (The fill is stored only while the object is filled.)
    if (object.CanFill()) {
      line += object.IsNoFill() ? std::string(" nofill")
                                : " fill=" + std::to_string(object.GetFillColor()) + "/" +
                                      std::to_string(object.GetFillPattern()) + "/" +
                                      std::to_string(object.GetPatternColor());
    }
    line += " line=" + std::to_string(object.GetLineStyle(0)) + "/" + std::to_string(object.GetLineColor(0)) + "/" +
            std::to_string(object.GetLineWidth(0));
    if (const auto* frame = dynamic_cast<const CTextFrame*>(&object)) {
      line += " sides=";
      for (const int side : frame->Sides()) line += std::to_string(side);
      line += " shape=" + std::to_string(frame->GetShape());
    }
    if (const auto* band = dynamic_cast<const CPageHeadFoot*>(&object)) line += " kind=" + std::to_string(band->GetKind());
    if (const auto* cell = dynamic_cast<const CTableCell*>(&object)) {
      line += " formula=" + Escaped(cell->GetFormula()) + " postil=" + Escaped(cell->GetPostil()) + " borders=";
      for (int side = 0; side < 4; ++side) {
        line += std::to_string(cell->GetLineStyle(side)) + ":" + std::to_string(cell->GetLineColor(side)) + ";";
      }
      line += " format=" + std::to_string(cell->GetNumberFormat() != nullptr ? cell->GetNumberFormat()->m_kind : -1);
    }
    Line(depth, line);
    if (const auto* table = dynamic_cast<const CTableFrame*>(&object)) {
      Line(depth + 1, "grid " + std::to_string(table->GetRowCount()) + "x" + std::to_string(table->GetColCount()) +
                          " number=" + std::to_string(table->GetTableNumber()));
      for (const CTableCell* cell : table->GetAllCells()) Object(depth + 1, "cell", *cell);
    }
    if (const auto* text = dynamic_cast<const CTextObj*>(&object)) {
      const CRect margin = text->GetTextMargin();
      Line(depth + 1, "textobj index=" + std::to_string(text->GetObjIndex()) + " margin=" + Rect(margin) +
                          " rowline=" + std::to_string(text->GetRowLine()) + "/" +
                          std::to_string(text->GetRowLineColor()));
      if (m_form == Form::kStored) {
        Rows(depth + 1, *text);
      } else {
        Paragraphs(depth + 1, *text, true);
      }
    }
    for (const CBasicObj* child : object.Children()) Object(depth + 1, "child", *child);
  }

  // The placed objects the XML form holds: text frames, tables and lines with their ends.
  static bool IsHeldInXml(const CBasicObj& object) {
    return dynamic_cast<const CTextFrame*>(&object) != nullptr || dynamic_cast<const CTableFrame*>(&object) != nullptr ||
           dynamic_cast<const CArrowLine*>(&object) != nullptr;
  }
  // What the XML form holds of an object: its place, name, lock and print flag, text, a line's look, a table's
  // cells with their formulas and notes. (A header's or footer's place is its work form's: read back, it is put
  // in its band again.)
  void HeldInXml(int depth, const std::string& role, const CBasicObj& object) {
    const bool band = dynamic_cast<const CPageHeadFoot*>(&object) != nullptr;
    std::string line = role + " " + object.GetRuntimeClass()->name + (band ? std::string() : " " + Rect(object.GetRect())) +
                       " name=" + Escaped(object.GetObjName()) + " lock=" + std::to_string(object.GetLock()) +
                       " noprint=" + std::to_string(object.IsNoPrint());
    if (!object.IsCell()) line += " wrap=" + std::to_string(object.GetWrapType()) + Rect(object.GetWrapMargins());
    if (dynamic_cast<const CArrowLine*>(&object) != nullptr) {
      line += " line=" + std::to_string(object.GetLineStyle(0)) + "/" + std::to_string(object.GetLineColor(0)) + "/" +
              std::to_string(object.GetLineWidth(0));
    }
    if (const auto* cell = dynamic_cast<const CTableCell*>(&object)) {
      line += " formula=" + Escaped(cell->GetFormula()) + " postil=" + Escaped(cell->GetPostil());
    }
    Line(depth, line);
    if (const auto* table = dynamic_cast<const CTableFrame*>(&object)) {
      Line(depth + 1, "grid " + std::to_string(table->GetRowCount()) + "x" + std::to_string(table->GetColCount()));
      for (const CTableCell* cell : table->GetAllCells()) HeldInXml(depth + 1, "cell", *cell);
    }
    if (const auto* text = dynamic_cast<const CTextObj*>(&object)) Paragraphs(depth + 1, *text, true);
  }

  static std::string Attributes(const SenAttrib& a) {
    std::string text = "font=" + Escaped(a.FontName) + " size=" + std::to_string(a.FontNum) +
                       " color=" + std::to_string(a.FontColor) + " weight=" + std::to_string(a.Weight) +
                       " italic=" + std::to_string(a.Italic) + " spacing=" + std::to_string(a.CharMargin) +
                       " under=" + std::to_string(a.UnderLine) + " strike=" + std::to_string(a.DeleteLine) +
                       " aspect=" + std::to_string(a.AspectX) + " type=" + std::to_string(a.SenType) +
                       " macro=" + Escaped(a.SenMacro) + " ground=" + std::to_string(a.SenGroundColor) +
                       " effect=" + std::to_string(a.TextEffect) + " lock=" + std::to_string(a.LockSen);
    if (a.EmendInfo != nullptr) {
      text += " emends=";
      for (int i = 0; i < a.EmendInfo->GetCount(); ++i) {
        const CEmend* emend = a.EmendInfo->GetEmend(i);
        char date[32];
        std::snprintf(date, sizeof date, "%.9f", emend->m_date);
        text += Escaped(emend->m_emender) + ":" + std::to_string(emend->m_mark) + "@" + date + ";";
      }
    }
    return text;
  }
  static std::string Paragraph(const RowAttrib& r) {
    return "space=" + std::to_string(r.LineSpace) + " align=" + std::to_string(r.Alignment) + "/" +
           std::to_string(r.VerAlignment) + " indent=" + std::to_string(r.FirstLineIndent);
  }

  void Rows(int depth, const CTextObj& text) {
    for (const CTextRow* row : text.Rows()) {
      Line(depth, "row " + Rect(row->GetRect()) + " " + Paragraph(row->GetRowAttrib()));
      for (const CSentence* run : row->Runs()) {
        Line(depth + 1, "run \"" + Escaped(run->Text()) + "\" " + Attributes(run->Attrib()));
        if (run->GetFollowObj() != nullptr) Object(depth + 2, "follows", *run->GetFollowObj());
      }
    }
  }

  // The text as a flow: the paragraph attributes of the first row, then runs of text (neighbours with equal
  // attributes joined) and the paragraph marks with the attributes of the paragraph each begins.
  void Paragraphs(int depth, const CTextObj& text, bool first, bool flushAtEnd = true) {
    for (const CTextRow* row : text.Rows()) {
      if (first) {
        Line(depth, "first " + Paragraph(row->GetRowAttrib()));
        first = false;
      }
      for (const CSentence* run : row->Runs()) {
        const std::string attributes = Attributes(run->Attrib());
        std::string_view cells = run->Text();
        while (!cells.empty()) {
          if (cells.size() >= 2 && cells[0] == '\r' && cells[1] == '\0') {
            Flush(depth);
            Line(depth, "mark " + Paragraph(row->GetRowAttrib()) + " " + attributes);
            cells.remove_prefix(2);
            continue;
          }
          size_t mark = 0;
          while (mark + 1 < cells.size() && !(cells[mark] == '\r' && cells[mark + 1] == '\0')) mark += 2;
          mark = std::min(mark, cells.size());
          if (attributes != m_runAttributes) Flush(depth);
          m_runAttributes = attributes;
          m_runText += cells.substr(0, mark);
          cells.remove_prefix(mark);
        }
        if (run->GetFollowObj() != nullptr) {
          Flush(depth);
          Object(depth + 1, "follows", *run->GetFollowObj());
        }
      }
    }
    if (flushAtEnd) Flush(depth);
  }
  void Flush(int depth) {
    if (!m_runText.empty()) Line(depth, "run \"" + Escaped(m_runText) + "\" " + m_runAttributes);
    m_runText.clear();
    m_runAttributes.clear();
  }

  Form m_form;
  std::string m_out;
  std::string m_runAttributes;
  std::string m_runText;
};

}  // namespace pellon::test
