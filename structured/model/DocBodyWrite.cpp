// The document level of a structured record: the pagesize, section, micro, revisions and section-item tags of
// the native forms, the page frame of the HTML form and the body of the CDR form; deleting the header or the
// footer; the revision list.

#include <cstdio>

#include "platform/text/ByteString.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TagText.h"

namespace structured {

namespace {

// The type of the value picks between the two Format overloads, and the format string must agree
// with it: an f conversion needs a double, a d conversion an int. Text longer than the buffer is
// cut.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Format(const char* format, int value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A spacer table of height h in the HTML page.
void WriteSpacer(CDocWriter& writer, int height) {
  writer.WriteText(Format("<table  height=\"%d\" align=\"center\">", height) + "\r\n");
  writer.WriteText("<tr><td>\r\n");
  writer.WriteText("</td></tr>\r\n");
  writer.WriteText("</table>\r\n");
}

}  // namespace

// Switches that are off leave their attribute out, except the first-page header, which starts as
// on and is written only when off. Page size and the four margins go out in whole millimetres, the
// header, footer and binding distances with one decimal.
std::string CDocBody::GetPageAttributesText() const {
  const CPageSetting& page = pageSetting_;
  std::string text = AttrText("pagetype", page.GetPaperName());
  text += std::string(" orientation=\"") + (page.IsPortrait() ? "portrait" : "landscape") + "\"";
  text += Format(" width=\"%.0f\"", page.width) + Format(" height=\"%.0f\"", page.height);
  text += Format(" margin-top=\"%.0f\"", page.top) + Format(" margin-bottom=\"%.0f\"", page.bottom);
  text += Format(" margin-left=\"%.0f\"", page.left) + Format(" margin-right=\"%.0f\"", page.right);
  text += Format(" margin-header=\"%.1f\"", page.headerDistance) + Format(" margin-footer=\"%.1f\"", page.footerDistance);
  text += Format(" margin-bind=\"%.1f\"", page.binding);
  if (page.doubleFaced) text += " double-face=\"true\"";
  if (page.drawBindingLine) text += " draw-binding-line=\"true\"";
  text += Format(" header-style=\"%d\"", page.headerStyle);
  if (page.drawShading) text += " draw-shading=\"true\"";
  text += Format(" draw-shading-type=\"%d\"", page.shadingType);
  // The fixed line height comes from the window, not from the page setting, and is omitted without
  // a window or when it is not positive.
  if (window_ != nullptr && window_->GetFixedLineHeight() > 0) {
    text += Format(" fix-line-height=\"%d\"", window_->GetFixedLineHeight());
  }
  text += Format(" page-scale=\"%f\"", page.scale) + " units=\"mm\"" +
          Format(" page-start-number=\"%d\"", pageStartNumber_);
  if (!firstPageShowsHeader_) text += " first-page-show-header=\"false\"";
  return text;
}

void CDocBody::WriteNative(CDocWriter& writer) {
  const int type = writer.GetType();
  writer.WriteText("<pagesize" + GetPageAttributesText() + "/>\n");
  writer.WriteText("<section name=\"" + EscapeText(sectionName_) + "\">\n");
  const std::string micro = WriteMicroFields();
  if (!micro.empty()) writer.WriteText(micro + "\n");
  // Revisions, versions and authors belong to the full native form only; a templet goes straight
  // from the micro tag to the sections. An empty revision list leaves no tag, while the version
  // and author wrappers appear even when empty.
  if (type == OUTPUT_NATIVE) {
    if (!revisions_.empty()) {
      writer.WriteText("<revisions>\n");
      for (const REVISION& r : revisions_) {
        writer.WriteText(Format("<r ID=\"%d\"", r.id) + Format(" authorization=\"%d\"", r.authorization) +
                         Format(" FragmentID=\"%d\"", r.fragmentId) + AttrText("name", r.name) +
                         AttrText("code", r.code) + AttrText("time", r.time) + AttrText("terminal", r.terminal) +
                         "/>\n");
      }
      writer.WriteText("</revisions>\n");
    }
    writer.WriteText("<sectionversions>\n");
    for (const StringMap& item : sectionVersions_) writer.WriteText("<sectionversion" + SectionItemText(item) + "/>\n");
    writer.WriteText("</sectionversions>\n<sectionauthors>\n");
    for (const StringMap& item : sectionAuthors_) writer.WriteText("<sectionauthor" + SectionItemText(item) + "/>\n");
    writer.WriteText("</sectionauthors>\n");
  }
  // Reads the pointers directly, since GetFixHeader, GetHeader and GetFooter would create sections
  // the record does not have.
  if (fixHeader_ != nullptr) fixHeader_->Write(writer);
  if (header_ != nullptr) header_->Write(writer);
  if (content_ != nullptr) content_->Write(writer);
  if (footer_ != nullptr) footer_->Write(writer);
  writer.WriteText("</section>\n");
}

void CDocBody::WriteHtml(CDocWriter& writer) {
  // The outer table takes the printed page width, so the narrower layout of an 800-pixel screen
  // does not reach it; the inner one takes the text width.
  writer.WriteText(Format("<table width=\"%d\" align=\"center\"  border=\"1\" cellspacing=\"0\" bordercolor=black  "
                          "rules=none bgcolor=\"#FFFFFF\">",
                          GetPageWidthPx(true)) +
                   "\r\n");
  writer.WriteText("<tr><td>\r\n");
  writer.WriteText(Format("<table width=\"%d\" align=\"center\">", GetContentWidthPx()) + "\r\n");
  writer.WriteText("<tr><td>\r\n");
  const int fixedHeight = fixHeader_ != nullptr ? fixHeader_->GetTotalHeight() : 0;
  if (fixHeader_ != nullptr) {
    WriteSpacer(writer, fixedHeight);
    fixHeader_->Write(writer);
  }
  if (header_ != nullptr) {
    // The gap above the header is what the top margin leaves after the header and the fixed
    // header: 100 - 40 - 20 gives 40 pixels.
    WriteSpacer(writer, GetTopMarginPx() - GetHeaderHeightPx() - fixedHeight);
    header_->Write(writer);
  }
  if (content_ != nullptr) content_->Write(writer);
  if (footer_ != nullptr) footer_->Write(writer);
  WriteSpacer(writer, 40);
  writer.WriteText("</td></tr>\r\n");
  writer.WriteText("</table>\r\n");
  writer.WriteText("</td></tr>\r\n");
  writer.WriteText("</table>\r\n");
}

// The flag lets callers begin and end without knowing whether a paragraph is open: a second begin
// or a stray end writes nothing.
void CDocBody::CdrBeginParagraph(CDocWriter& writer) {
  if (cdrParagraphOpen_) return;
  writer.WriteText("<paragraph>\n");
  cdrParagraphOpen_ = true;
}

void CDocBody::CdrEndParagraph(CDocWriter& writer) {
  if (!cdrParagraphOpen_) return;
  writer.WriteText("</paragraph>\n");
  cdrParagraphOpen_ = false;
}

// The stack can be changed through OutlineNames and OutlineLevels, which do not touch the flags,
// so the two lengths are matched here before a flag is read or pushed. Levels 1, 2 with no flags
// yet get true, false.
void CDocBody::SyncCdrSections() {
  // Entries pushed by other hands count as sections when they are of level 1.
  if (cdrSections_.size() > outlineLevels_.size()) cdrSections_.resize(outlineLevels_.size());
  while (cdrSections_.size() < outlineLevels_.size()) cdrSections_.push_back(outlineLevels_[cdrSections_.size()] == 1);
}

// Pops from the top until an entry shallower than level shows: with levels 1, 2, 3 and level 2,
// entries 3 and 2 go and 1 stays. Names, levels and flags are popped together, so the name stack
// must be as long as the level stack.
void CDocBody::CdrCloseToLevel(CDocWriter& writer, int level) {
  SyncCdrSections();
  while (!outlineLevels_.empty() && static_cast<int>(outlineLevels_.back()) >= level) {
    if (cdrSections_.back()) {
      // The paragraph lies inside the section's text element, so it has to end before that element
      // does.
      CdrEndParagraph(writer);
      writer.WriteText("</text>\n</section>\n");
    }
    outlineNames_.pop_back();
    outlineLevels_.pop_back();
    cdrSections_.pop_back();
  }
}

void CDocBody::CdrOpenTitle(CDocWriter& writer, const std::string& name, const std::string& code, int level,
                            bool paragraph) {
  // Nothing below closes an earlier title: without a CdrCloseToLevel call beforehand, a new
  // section lands inside the one still open.
  SyncCdrSections();
  const bool opens = CdrOpensSection(code, level);
  if (opens) {
    CdrEndParagraph(writer);
    const std::string stars(56, '*');
    writer.WriteText("<!--\n" + stars + " \n" + name + "\xA3\xBA" + "section\n" + stars + " \n-->\n");
    writer.WriteText("<section>\n<code code=\"" + EscapeText(code) + "\"/>\n<title>" + EscapeText(name) +
                     "</title>\n<text>\n");
    if (paragraph) CdrBeginParagraph(writer);
  }
  // Titles that open no section are pushed too, with a false flag, so that CdrCloseToLevel removes
  // them without writing closing tags.
  outlineNames_.push_back(name);
  outlineLevels_.push_back(static_cast<unsigned>(level));
  cdrSections_.push_back(opens);
}

void CDocBody::WriteCdr(CDocWriter& writer) {
  writer.WriteText("<body>\n<structureBody>\n<component>\n");
  for (const StringMap& item : sectionVersions_) writer.WriteText(SectionItemCdrText(item));
  writer.WriteText("<author>\n");
  for (const StringMap& item : sectionAuthors_) writer.WriteText(SectionItemCdrText(item));
  writer.WriteText("</author>\n");
  // Starts from a known state, in case an earlier output ended with the flag set.
  cdrParagraphOpen_ = false;
  if (content_ != nullptr) content_->Write(writer);
  // What is still open at the end closes before the body does.
  CdrEndParagraph(writer);
  // Level 1 takes every entry of level 1 or deeper. The paragraph is ended separately because one
  // opened outside a section would not be closed by this loop.
  CdrCloseToLevel(writer, 1);
  writer.WriteText("</component>\n</structureBody>\n</body>\n");
}

// Both native forms share WriteNative, which tells them apart itself. The header templet carries
// the page size and micro tag even without a header, the footer templet only the footer, and any
// other type gets the content section alone.
void CDocBody::Write(CDocWriter& writer) {
  switch (writer.GetType()) {
    case OUTPUT_NATIVE:
    case OUTPUT_TEMPLET: WriteNative(writer); return;
    case OUTPUT_HTML: WriteHtml(writer); return;
    case OUTPUT_CDR: WriteCdr(writer); return;
    case OUTPUT_HEADER_TEMPLET: {
      writer.WriteText("<pagesize" + GetPageAttributesText() + "/>\n");
      const std::string micro = WriteMicroFields();
      if (!micro.empty()) writer.WriteText(micro + "\n");
      if (header_ != nullptr) header_->Write(writer);
      return;
    }
    case OUTPUT_FOOTER_TEMPLET:
      if (footer_ != nullptr) footer_->Write(writer);
      return;
    default:
      if (content_ != nullptr) content_->Write(writer);
      return;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Section items

std::vector<StringMap>* CDocBody::SectionItems(int kind) {
  // Any other kind yields null, which the functions that change items turn into a false result.
  if (kind == 0) return &sectionVersions_;
  if (kind == 1) return &sectionAuthors_;
  return nullptr;
}

const std::vector<StringMap>* CDocBody::GetSectionItems(int kind) const {
  return const_cast<CDocBody*>(this)->SectionItems(kind);
}

bool CDocBody::AddSectionItem(int kind, const StringMap& attributes) {
  std::vector<StringMap>* items = SectionItems(kind);
  if (items == nullptr) return false;
  // Appends without looking for an equal entry, so two items may carry the same names.
  items->push_back(attributes);
  return true;
}

bool CDocBody::SetSectionItem(int kind, const std::string& subclassName, const std::string& itemName,
                              const std::string& key, const std::string& value) {
  std::vector<StringMap>* items = SectionItems(kind);
  if (items == nullptr) return false;
  for (StringMap& item : *items) {
    // Names match without regard to case, and the first match takes the value.
    if (platform::EqualsNoCase(GetSubclassName(item), subclassName) &&
        platform::EqualsNoCase(GetItemName(item), itemName)) {
      item[key] = value;
      return true;
    }
  }
  // No match means a new item. Its names go in first and the key last, so a key of subclassname or
  // itemname replaces the name just stored.
  items->push_back({{"subclassname", subclassName}, {"itemname", itemName}});
  items->back()[key] = value;
  return true;
}

bool CDocBody::RemoveSectionItem(int kind, const std::string& subclassName, const std::string& itemName) {
  std::vector<StringMap>* items = SectionItems(kind);
  if (items == nullptr) return false;
  for (auto it = items->begin(); it != items->end(); ++it) {
    if (platform::EqualsNoCase(GetSubclassName(*it), subclassName) &&
        platform::EqualsNoCase(GetItemName(*it), itemName)) {
      // Erasing invalidates the iterator, so the loop ends here. A second item with the same names
      // survives, and the result is true even when none matched.
      items->erase(it);
      break;
    }
  }
  return true;
}

bool CDocBody::RemoveSectionItems(int kind, const std::string& subclassName) {
  std::vector<StringMap>* items = SectionItems(kind);
  if (items == nullptr) return false;
  std::erase_if(*items, [&](const StringMap& item) {
    return platform::EqualsNoCase(GetSubclassName(item), subclassName);
  });
  return true;
}

bool CDocBody::ClearSectionItems(int kind) {
  std::vector<StringMap>* items = SectionItems(kind);
  if (items == nullptr) return false;
  items->clear();
  return true;
}

std::string CDocBody::SectionItemText(const StringMap& item) {
  std::string text;
  for (const auto& [key, value] : item) {
    // A key that cannot stand as an attribute name could not be read back: it is left out.
    if (!IsStorableName(key)) continue;
    text += AttrText(key, value);
  }
  return text;
}

// The item name becomes the enclosing tag and the other attributes its children, which is why the
// two naming keys are skipped in the loop.
std::string CDocBody::SectionItemCdrText(const StringMap& item) {
  const std::string name = OutlineTagName(GetItemName(item));
  std::string text = "<" + name + ">";
  for (const auto& [key, value] : item) {
    if (platform::EqualsNoCase(key, "subclassname") || platform::EqualsNoCase(key, "itemname")) continue;
    const std::string tag = OutlineTagName(key);
    if (tag.empty()) continue;
    text += "<" + tag + ">" + EscapeText(value) + "</" + tag + ">\n";
  }
  if (!name.empty()) text += "</" + name + ">";
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// Header, footer, revisions

bool CDocBody::DeleteHeaderOrFooter(bool header, bool ask) {
  const int area = header ? NODE_HEADER : NODE_FOOTER;
  // The section being edited stays, since GetActiveSection would otherwise return null in
  // mid-edit.
  if (editArea_ == area) return false;
  CSectionObj* section = header ? static_cast<CSectionObj*>(header_) : static_cast<CSectionObj*>(footer_);
  if (section == nullptr) return false;
  if (ask) {
    // 是否删除页眉? / 是否删除页脚?
    const std::string question = header ? "\xCA\xC7\xB7\xF1\xC9\xBE\xB3\xFD\xD2\xB3\xC3\xBC?"
                                        : "\xCA\xC7\xB7\xF1\xC9\xBE\xB3\xFD\xD2\xB3\xBD\xC5?";
    // Existence is checked before asking, so the user is not questioned about a section that is
    // not there. Without a window nobody can agree, and that counts as no.
    if (window_ == nullptr || !window_->AskYesNoQuestion(question)) return false;
  }
  if (header) {
    delete header_;
    // Null makes HasHeader false and lets GetHeader build a fresh section; pointers to the old one
    // taken earlier are dead.
    header_ = nullptr;
  } else {
    delete footer_;
    footer_ = nullptr;
  }
  return true;
}

void CDocBody::JoinParagraphs(CDC* dc) {
  if (CSectionObj* section = GetActiveSection()) section->JoinParagraphs(dc);
}

std::vector<std::string> CDocBody::GetRevisionListRows() const {
  std::vector<std::string> rows;
  for (const REVISION& r : revisions_) {
    // Three numbers of up to 5 digits, 7 separators and 68 characters of text make 90 at most, so
    // no row is cut.
    char text[160];
    std::snprintf(text, sizeof text, "%d(%d);%d;%s;%s;%s;%s", r.id, r.fragmentId, r.authorization, r.name, r.code,
                  r.time, r.terminal);
    rows.emplace_back(text);
  }
  return rows;
}

void CDocBody::ShowRevisionList() {
  if (window_ != nullptr) window_->ShowRevisionList(GetRevisionListRows());
}

}  // namespace structured
