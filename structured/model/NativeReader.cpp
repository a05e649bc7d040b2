// The native tagged text read into document bodies or into a scratch section.

#include "structured/model/NativeReader.h"

#include <algorithm>
#include <cstring>

#include "platform/text/ByteString.h"
#include "platform/text/Gb2312.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/ImageField.h"
#include "structured/model/LineObj.h"
#include "structured/model/PageSetting.h"
#include "structured/model/PluginField.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

struct TagEntry {
  std::string_view name;
  int code;
};

// The commonest tags first: the lookup walks the table in order.
constexpr TagEntry kTags[] = {
    {"c", TAG_C},
    {"p", TAG_P},
    {"field", TAG_FIELD},
    {"cell", TAG_CELL},
    {"table", TAG_TABLE},
    {"zav", TAG_ZAV},
    {"section", TAG_SECTION},
    {"revisions", TAG_REVISIONS},
    {"r", TAG_R},
    {"version", TAG_VERSION},
    {"styles", TAG_STYLES},
    {"s", TAG_S},
    {"pagesize", TAG_PAGESIZE},
    {"header", TAG_HEADER},
    {"content", TAG_CONTENT},
    {"footer", TAG_FOOTER},
    {"image", TAG_IMAGE},
    {"data", TAG_DATA},
    {"d", TAG_D},
    {"micro", TAG_MICRO},
    {"customerinfo", TAG_CUSTOMERINFO},
    {"documentinfo", TAG_DOCUMENTINFO},
    {"institution", TAG_INSTITUTION},
    {"docauthor", TAG_DOCAUTHOR},
    {"sectionauthors", TAG_SECTIONAUTHORS},
    {"sectionauthor", TAG_SECTIONAUTHOR},
    {"sectionversions", TAG_SECTIONVERSIONS},
    {"sectionversion", TAG_SECTIONVERSION},
    {"fixheader", TAG_FIXHEADER},
};

constexpr double kMinPageLength = CPageSetting::kMinPageLength;
constexpr double kMaxPageLength = CPageSetting::kMaxPageLength;
constexpr double kMaxMargin = CPageSetting::kMaxMargin;

// These tags are known by name but not read: ReadLine gives up the rest of the line at them, just
// as it does at an unknown name.
bool IsReserved(int code) {
  return code == TAG_VERSION || code == TAG_STYLES || code == TAG_S || code == TAG_DATA || code == TAG_D;
}

// The nodes that may receive a new line from NewLineInContainer; a table is not one of them, since
// its lines belong to its cells.
bool IsContainerOfLines(int nodeType) { return IsSectionNodeType(nodeType) || nodeType == NODE_CELL; }

// A missing key gives the fallback, an unreadable value gives 0, and the rest is held within a
// million either way. `12.5mm` reads as 12.5, because the number at the front is enough.
double RealValue(const StringMap& map, const char* key, double fallback) {
  if (!MapHas(map, key)) return fallback;
  const std::string text = MapValue(map, key);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !(value == value)) return 0;  // not a number, or NaN
  return std::clamp(value, -1.0e6, 1.0e6);
}

}  // namespace

// The comparison is exact, so `P` is not `p`; a name outside the table gives -1.
int LookupTagCode(std::string_view name) {
  for (const TagEntry& entry : kTags) {
    if (name == entry.name) return entry.code;
  }
  return -1;
}

// The position must stand on the `<` and ends on the character that stopped the name. For
// `</cell>` closing becomes 1, the name is `cell` and the position is on the `>`. The result is a
// view into the line.
std::string_view ReadTagName(std::string_view line, size_t& pos, int& closing) {
  closing = 0;
  if (pos < line.size()) ++pos;  // the "<", taken on trust as the format does
  if (pos < line.size() && line[pos] == '/') {
    closing = 1;
    ++pos;
  }
  const size_t start = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '>' && line[pos] != '/') ++pos;
  // The question mark is not in the tag table, so an overlong name is looked up as unknown and the
  // rest of its line is dropped.
  const std::string_view name = line.substr(start, pos - start);
  // A name longer than its 31 bytes is no name of the table.
  return name.size() <= kMaxTagNameLength ? name : std::string_view("?");
}

bool ReadTagAttributes(std::string_view line, size_t& pos, StringMap& attrs, StringMap& props, int& empty) {
  empty = 0;
  // The first ">" outside a quoted value: from quote to quote, each stretch searched as a whole.
  size_t end = std::min(pos, line.size());
  while (end < line.size()) {
    const size_t close = line.find('>', end);
    // The quote is looked for only before the nearest `>`. In `a="x>y">` that `>` lies inside the
    // value, so the quote comes first, the search jumps behind the closing quote, and the next `>`
    // found is the real end.
    const size_t quote = line.substr(0, close == std::string_view::npos ? line.size() : close).find('"', end);
    if (quote == std::string_view::npos) {
      end = close == std::string_view::npos ? line.size() : close;
      break;
    }
    const size_t closingQuote = line.find('"', quote + 1);
    end = closingQuote == std::string_view::npos ? line.size() : closingQuote + 1;
  }
  // A head without its `>`, or with a quote that never closes, ends here: the position goes to the
  // end of the line and the maps stay as they were.
  if (end >= line.size()) {
    pos = line.size();
    return false;
  }
  // For `<p/>` the position is on the slash and the end one further, so the tag counts as empty.
  // For `<p>` both are the same, and there is nothing to split.
  empty = end > pos && line[end - 1] == '/' ? 1 : 0;
  if (end > pos) SplitTagHead(line.substr(pos, end + 1 - pos), props, attrs);
  pos = end + 1;
  return true;
}

std::string_view ReadElementSpan(std::string_view line, size_t& pos) {
  const size_t start = std::min(pos, line.size());
  size_t at = start;
  while (at < line.size() && line[at] != '<') {
    // A double-byte character is stepped over whole; a lead byte left alone at the end of the line
    // counts as one byte, so the position never passes the end.
    at += platform::IsDBCSLeadByte(line[at]) && at + 1 < line.size() ? 2 : 1;
  }
  pos = std::min(at, line.size());
  // The span is the raw text with its escapes, a view that is good only as long as the line's
  // buffer.
  return line.substr(start, pos - start);
}

std::string ReadElementText(std::string_view line, size_t& pos) { return UnescapeText(ReadElementSpan(line, pos)); }

// ---------------------------------------------------------------------------------------------------------

CNativeReader::CNativeReader(CReadTarget& target) : target_(target), fragment_(false) {}

CNativeReader::CNativeReader(CReadTarget& target, CSectionObj* scratch)
    : target_(target), fragment_(true), scratch_(scratch) {
  // The scratch section is the bottom of the stack for the whole reading: Pop refuses to remove it
  // and Finish stops above it. Without a scratch section the stack stays empty and no element
  // finds a place.
  if (scratch_ != nullptr) Push(NODE_CONTENT, scratch_);
}

// The code is the place in the list, without regard to case: `normal` is 0, `text` is 5, `media`
// is 9. The order is therefore part of the meaning, and the loop's bound must follow the list's
// length.
int DocTypeCode(const std::string& docType) {
  static const char* const kTypes[] = {"normal", "templet", "keyword", "plain", "xml",
                                       "text",   "rtf",     "html",    "image", "media"};
  for (int i = 0; i < 10; ++i) {
    if (platform::EqualsNoCase(docType, kTypes[i])) return i;
  }
  return -1;
}

// In a record this is null until a page size or a keyword root has created a body.
CDocBody* CNativeReader::Body() const {
  if (!fragment_) return body_;
  return scratch_ != nullptr && scratch_->GetDocument() != nullptr ? scratch_->GetDocument()
                                                                   : target_.GetCurrentDocument();
}

void CNativeReader::Read(std::string_view written) {
  // The writer references what GB2312 lacks; those characters come back first, wherever they stand.
  std::string resolved;
  std::string_view text = written;
  // The copy is made only when a reference may be present. From then on the text views `resolved`,
  // which therefore has to live until the loop is done.
  if (written.find("&#") != std::string_view::npos) {
    resolved = platform::ResolveNonAsciiCharacterReferences(written);
    text = resolved;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    if (lf == start) {
      ++start;
      continue;
    }
    // The next start is set before the line is read, because OnImage moves it behind the payload
    // lines that belong to the picture.
    nextStart_ = lf + 1;
    ReadLine(text, start, lf);
    start = nextStart_;
  }
  // Whatever the text left open is completed here, as its closing tags would have done.
  Finish();
}

// A handler that returns false gives up only the rest of this line. The stack of open nodes stays,
// so the next line goes on inside the same paragraph, cell or section.
void CNativeReader::ReadLine(std::string_view text, size_t lineStart, size_t lineEnd) {
  const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
  size_t pos = 0;
  while (pos < line.size()) {
    // Stray characters between tags are passed over (no trail byte of a double-byte character is a "<"): they
    // lose only themselves, not the tags after them.
    if (line[pos] != '<') {
      pos = line.find('<', pos);
      if (pos == std::string_view::npos) return;
    }
    // One tag head at a time: its maps keep their room from tag to tag.
    Tag& tag = tag_;
    tag.attrs.clear();
    tag.props.clear();
    const std::string_view name = ReadTagName(line, pos, tag.closing);
    tag.code = LookupTagCode(name);
    if (tag.code < 0 || IsReserved(tag.code)) return;
    if (tag.closing) {
      // The rest of a closing tag up to its ">".
      const size_t close = line.find('>', pos);
      if (close == std::string_view::npos) return;
      pos = close + 1;
      if (!OnClosing(tag)) return;
      continue;
    }
    if (!ReadTagAttributes(line, pos, tag.attrs, tag.props, tag.empty)) return;
    if (!OnOpening(tag, line, pos, text)) return;
  }
}

bool CNativeReader::OnOpening(Tag& tag, std::string_view line, size_t& pos, std::string_view text) {
  if (fragment_) {
    switch (tag.code) {
      // The root of a pasted text is passed over without OnRoot, so that pasting does not change
      // the record's name or the default font and line settings.
      case TAG_ZAV: return true;
      case TAG_HEADER:
      case TAG_FOOTER:
      // Headers and footers are left out of a fragment: from here on its opening tags are dropped
      // with the rest of their lines until the closing tag clears skip_.
      case TAG_FIXHEADER: skip_ = true; return false;
      case TAG_P:
      case TAG_TABLE:
      case TAG_CELL:
      case TAG_C:
      case TAG_IMAGE:
      case TAG_FIELD: break;
      default: return false;
    }
    if (skip_) return false;
  }
  switch (tag.code) {
    case TAG_P: return OnParagraph(tag);
    case TAG_TABLE: return OnTable(tag);
    case TAG_CELL: return OnCell(tag);
    case TAG_C: return OnText(tag, line, pos);
    case TAG_FIELD: return OnField(tag, line, pos);
    case TAG_IMAGE: return OnImage(tag, text);
    default: return OnDocumentOpening(tag);
  }
}

bool CNativeReader::OnDocumentOpening(Tag& tag) {
  switch (tag.code) {
    case TAG_ZAV: return OnRoot(tag);
    case TAG_PAGESIZE: return OnPageSize(tag);
    case TAG_SECTION:
    case TAG_REVISIONS:
    case TAG_SECTIONVERSIONS:
    // These tags only group what follows. Nothing is pushed for them, so their closing tags have
    // nothing to pop either.
    case TAG_SECTIONAUTHORS: return true;
    case TAG_R:
      // Revisions, section items and micro fields belong to a body; before the first one exists,
      // they are dropped with the rest of the line.
      if (body_ == nullptr) return false;
      body_->AddRevision(ParseInt(MapValue(tag.attrs, "ID")), ParseInt(MapValue(tag.attrs, "authorization")),
                         MapValue(tag.attrs, "name"), MapValue(tag.attrs, "code"), MapValue(tag.attrs, "time"),
                         MapValue(tag.attrs, "terminal"), std::max(ParseInt(MapValue(tag.attrs, "FragmentID")), 0));
      return true;
    case TAG_SECTIONVERSION:
    case TAG_SECTIONAUTHOR:
      if (body_ == nullptr) return false;
      body_->AddSectionItem(tag.code == TAG_SECTIONVERSION ? 0 : 1, tag.attrs);
      return true;
    case TAG_MICRO:
      if (body_ == nullptr) return false;
      body_->SetMicroFields(tag.attrs);
      return true;
    case TAG_CUSTOMERINFO:
    case TAG_DOCUMENTINFO:
    case TAG_INSTITUTION:
    case TAG_DOCAUTHOR: target_.ReadDocInfoElement(tag.code, tag.attrs); return true;
    case TAG_CONTENT:
    case TAG_HEADER:
    case TAG_FOOTER:
    case TAG_FIXHEADER: return OnSectionBlock(tag);
    default: return false;
  }
}

bool CNativeReader::OnRoot(const Tag& tag) {
  // The lines read so far are measured with the window's settings as they were when the lines were read.
  target_.LayOutReadDocuments();
  CRecordRoot root;
  root.name = MapValue(tag.attrs, "name");
  root.code = MapValue(tag.attrs, "code");
  root.id = MapValue(tag.attrs, "id");
  // Each default carries its own flag, so that the target can tell a missing attribute from a
  // value of 0.
  if (MapHas(tag.attrs, "default-font-name")) {
    root.hasFontFace = true;
    root.fontFace = MapValue(tag.attrs, "default-font-name").substr(0, 31);
  }
  if (MapHas(tag.attrs, "default-font-size")) {
    root.hasFontSize = true;
    root.fontSize = std::clamp(ParseInt(MapValue(tag.attrs, "default-font-size")), 0, 1638);
  }
  if (MapHas(tag.attrs, "default-line-span")) {
    root.hasLineSpan = true;
    root.lineSpan = std::clamp(ParseInt(MapValue(tag.attrs, "default-line-span")), 0, 1000);
  }
  root.fixStyle = MapHas(tag.attrs, "fix-style");
  const bool typed = MapHas(tag.props, "doc-type");
  const std::string docType = typed ? MapValue(tag.props, "doc-type") : std::string();
  if (typed) root.docType = DocTypeCode(docType);
  target_.SetRecordRoot(root);
  // A keyword record gets its A4 body and an open content section at once, so its paragraphs can
  // follow the root without a page size or content tag.
  if (typed && platform::EqualsNoCase(docType, "keyword") && target_.GetDocumentCount() < kMaxBodies) {
    body_ = new CDocBody(target_.GetBodyHost(), target_.GetWindow(), CPageSetting("A4"));
    target_.AddDocument(body_);
    Finish();
    Push(NODE_CONTENT, body_->CreateContentSection());
  }
  return true;
}

bool CNativeReader::OnPageSize(const Tag& tag) {
  if (target_.GetDocumentCount() >= kMaxBodies) return false;
  const StringMap& a = tag.attrs;
  CPageSetting page(MapValue(a, "pagetype", "A4"));
  // A missing orientation leaves the page as its type gives it; every value other than portrait
  // turns it to landscape.
  if (MapHas(a, "orientation") && !platform::EqualsNoCase(MapValue(a, "orientation"), "portrait")) {
    page.SetLandscape();
  }
  // Lengths stay within what a sheet of paper can be, so that a damaged record cannot starve the layout.
  auto length = [&](const char* key, double& value, double low, double high) {
    value = std::clamp(RealValue(a, key, value), low, high);
  };
  // The page's present value is the fallback, so a missing attribute keeps what the page type set.
  // An unreadable one counts as 0, which the lower bound raises to the smallest page length here
  // and leaves at 0 for a margin.
  length("width", page.width, kMinPageLength, kMaxPageLength);
  length("height", page.height, kMinPageLength, kMaxPageLength);
  length("margin-top", page.top, 0, kMaxMargin);
  length("margin-bottom", page.bottom, 0, kMaxMargin);
  length("margin-left", page.left, 0, kMaxMargin);
  length("margin-right", page.right, 0, kMaxMargin);
  length("margin-header", page.headerDistance, 0, kMaxMargin);
  length("margin-footer", page.footerDistance, 0, kMaxMargin);
  length("margin-bind", page.binding, 0, kMaxMargin);
  // The side margins and the binding must leave at least the smallest page length for the text. If
  // they do not, all three go to 0 rather than being shrunk in proportion.
  if (page.left + page.right + page.binding > page.width - kMinPageLength) {
    page.left = page.right = page.binding = 0;
  }
  if (page.top + page.bottom > page.height - kMinPageLength) page.top = page.bottom = 0;
  // For such flags the presence of the attribute decides; its value is not read.
  page.doubleFaced = MapHas(a, "double-face") ? 1 : 0;
  page.drawBindingLine = MapHas(a, "draw-binding-line") ? 1 : 0;
  page.headerStyle = ParseInt(MapValue(a, "header-style"));
  page.drawShading = MapHas(a, "draw-shading") ? 1 : 0;
  page.shadingType = ParseInt(MapValue(a, "draw-shading-type"));
  const double scale = RealValue(a, "page-scale", page.scale);
  // An unreadable scale comes back as 0, falls outside the limits and becomes 1.0, so the scale is
  // never zero.
  page.scale = scale > 0.01 && scale < 100 ? scale : 1.0;
  const int fixedLineHeight = std::clamp(ParseInt(MapValue(a, "fix-line-height")), 0, 10000);
  page.fixLineHeight = fixedLineHeight;
  target_.LayOutReadDocuments();  // before the window's line height changes under the lines read so far
  if (target_.GetWindow() != nullptr) target_.GetWindow()->SetFixedLineHeight(fixedLineHeight);
  // The open nodes are finished while body_ is still the previous body, because Pop creates the
  // empty line of an empty content section in body_.
  Finish();
  body_ = new CDocBody(target_.GetBodyHost(), target_.GetWindow(), page);
  target_.AddDocument(body_);
  body_->SetPageStartNumber(ParseInt(MapValue(a, "page-start-number")));
  if (MapHas(a, "first-page-show-header")) body_->SetFirstPageShowsHeader(0);
  Finish();
  return true;
}

bool CNativeReader::OnSectionBlock(const Tag& tag) {
  if (body_ == nullptr) return false;
  CSectionObj* section = nullptr;
  int nodeType = NODE_CONTENT;
  switch (tag.code) {
    // Each content tag creates a new section, while header, footer and fixed header are the ones
    // the body already has and are filled in place.
    case TAG_CONTENT: section = body_->CreateContentSection(); break;
    case TAG_HEADER: section = body_->GetHeader(); nodeType = NODE_HEADER; break;
    case TAG_FOOTER: section = body_->GetFooter(); nodeType = NODE_FOOTER; break;
    default: section = body_->GetFixHeader(); nodeType = NODE_FIXHEADER; break;
  }
  section->ReadAttrs(tag.attrs);
  // A section block starts at the top level of its body.
  Finish();
  Push(nodeType, section);
  return true;
}

CLineObj* CNativeReader::NewLineInContainer() {
  // The loose line gathered pasted elements that had no paragraph of their own. It is closed
  // before the next line is made, and Pop gives it its line break.
  if (looseLine_ != nullptr && !stack_.empty() && stack_.back().container == looseLine_) Pop(NODE_LINE);
  looseLine_ = nullptr;
  // A paragraph left open by a damaged line ends where the next paragraph or table begins, as its closing tag
  // would have ended it: the lines after it are read as they stand.
  if (!stack_.empty() && stack_.back().nodeType == NODE_LINE &&
      static_cast<CLineObj*>(stack_.back().container)->GetTable() == nullptr) {
    Pop(NODE_LINE);
  }
  // Null tells the caller that no line can stand here: nothing is open, the nesting limit is
  // reached, or the open node does not hold lines.
  if (stack_.empty() || stack_.size() >= kMaxDepth || !IsContainerOfLines(stack_.back().nodeType)) return nullptr;
  auto* container = static_cast<CSectionObj*>(stack_.back().container);
  auto* line = new CLineObj(Body());
  // A refused line has no owner yet and is deleted here; the cell and element readers below do the
  // same.
  if (!container->AppendLine(line)) {
    delete line;
    return nullptr;
  }
  line->SetDocument(Body());
  return line;
}

bool CNativeReader::OnParagraph(const Tag& tag) {
  CLineObj* line = NewLineInContainer();
  if (line == nullptr) return false;
  line->ReadProps(tag.props);
  line->ReadAttrs(tag.attrs);
  Push(NODE_LINE, line);
  // An empty tag has no closing tag to come, so one is made up here and takes the ordinary path,
  // which gives the paragraph its line break.
  if (tag.empty) return OnClosing(Tag{TAG_P, 1, 0, {}, {}});
  return true;
}

bool CNativeReader::OnTable(const Tag& tag) {
  // Tables stand in sections only: the model has no table inside a cell.
  if (stack_.empty() || !IsSectionNodeType(stack_.back().nodeType)) return false;
  CLineObj* line = NewLineInContainer();
  if (line == nullptr) return false;
  // A table stands on the stack twice, first its line and then the table itself; that is why its
  // closing tag pops two nodes.
  Push(NODE_LINE, line);
  auto* table = new CTableObj(Body());
  line->SetTable(table);
  table->SetDocument(Body());
  table->ReadProps(tag.props);
  table->ReadAttrs(tag.attrs);
  Push(NODE_TABLE, table);
  tableRead_ = true;
  if (tag.empty) return OnClosing(Tag{TAG_TABLE, 1, 0, {}, {}});
  return true;
}

bool CNativeReader::OnCell(const Tag& tag) {
  // A cell is accepted only directly inside an open table. A cell that is still open has to be
  // closed before the next one is read.
  if (stack_.empty() || stack_.back().nodeType != NODE_TABLE) return false;
  auto* table = static_cast<CTableObj*>(stack_.back().container);
  auto* cell = new CCellObj(table->GetDocument());
  if (!table->AppendCell(cell)) {
    delete cell;
    return false;
  }
  cell->ReadProps(tag.props);
  cell->ReadAttrs(tag.attrs);
  Push(NODE_CELL, cell);
  if (tag.empty) return OnClosing(Tag{TAG_CELL, 1, 0, {}, {}});
  return true;
}

CLineObj* CNativeReader::ElementLine() {
  if (stack_.empty()) return nullptr;
  const CObjHolder& top = stack_.back();
  if (top.nodeType == NODE_LINE) {
    auto* line = static_cast<CLineObj*>(top.container);
    // The line that carries a table takes no elements of its own.
    return line->GetTable() == nullptr ? line : nullptr;
  }
  // In a record, an element outside a paragraph is refused. In a fragment it gets a line made on
  // the spot, which stays open and takes the elements that follow.
  if (!fragment_) return nullptr;
  CLineObj* line = NewLineInContainer();
  if (line != nullptr) Push(NODE_LINE, line);
  looseLine_ = line;
  return line;
}

void CNativeReader::FinishElement(CFieldElement* element, bool revision) {
  CDocBody* body = Body();
  if (fragment_) {
    // Pasted text and pictures count as inserted in the revision in progress.
    if (revision && target_.IsRevisionMarking() && body != nullptr && body->FindRevisionId() > 0) {
      // This replaces the revision read from the element's attributes; without marking, or with an
      // id of 0 or less, the element keeps what was read.
      element->insertRevision = body->FindRevisionId();
    }
    return;
  }
  // A record's elements are measured with their lines, when the layout needs them.
}

bool CNativeReader::OnText(const Tag& tag, std::string_view line, size_t& pos) {
  CLineObj* target = ElementLine();
  if (target == nullptr) return false;
  const std::string_view textType = MapView(tag.props, "text-type");
  const int kind = fragment_ && platform::EqualsNoCase(textType, "text") ? E_TEXT_TEXT : TextKindOfTextType(textType);
  CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
  if (element == nullptr) return false;
  if (!target->AppendElement(element)) {
    delete element;
    return false;
  }
  element->ReadProps(tag.props);
  element->ReadAttrs(tag.attrs);
  const std::string_view text = tag.empty ? std::string_view() : ReadElementSpan(line, pos);
  if (auto* textElement = dynamic_cast<CTextElement*>(element)) {
    // In a fragment the revision is set before the text is read, so ReadText already finds it on
    // the element. For a record the later call changes nothing.
    if (fragment_) FinishElement(element, true);
    textElement->ReadText(text);
    if (!fragment_) FinishElement(element, true);
  }
  return true;
}

bool CNativeReader::OnField(const Tag& tag, std::string_view line, size_t& pos) {
  const std::string_view fieldType = MapView(tag.props, "field-type");
  const int kind = FieldKindOfFieldType(fieldType);
  const int payload = kind == FET_PLUGIN ? std::max(ParseInt(MapValue(tag.attrs, "base64-size")), 0) : 0;
  const size_t available = line.size() - std::min(pos, line.size());
  // The payload stands on the same line right behind the tag and is cut to what the line holds: a
  // size of 8 with 5 bytes left takes 5.
  const size_t taken = std::min(static_cast<size_t>(payload), available);
  const std::string_view data = line.substr(std::min(pos, line.size()), taken);
  pos += taken;
  // An unknown field type is passed over and the line goes on with the next tag, whereas a field
  // without a line to stand in ends the line.
  if (kind == 0) return true;
  CLineObj* target = ElementLine();
  if (target == nullptr) return false;
  CFieldElement* element = CreateFieldElement(kind, -1);
  if (element == nullptr) return true;
  if (!target->AppendElement(element)) {
    delete element;
    return false;
  }
  if (auto* plugin = dynamic_cast<CPluginField*>(element)) plugin->GetDataBuffer().Append(data);
  element->ReadProps(tag.props);
  element->ReadAttrs(tag.attrs);
  FinishElement(element, false);
  return true;
}

bool CNativeReader::OnImage(const Tag& tag, std::string_view text) {
  CLineObj* target = ElementLine();
  const int size = std::max(ParseInt(MapValue(tag.attrs, "base64-size")), 0);
  std::string data;
  if (size > 0) {
    // The payload follows on the next lines; the rest of the image's own line is not read.
    size_t start = nextStart_;
    while (start < text.size() && data.size() < static_cast<size_t>(size)) {
      size_t lf = text.find('\n', start);
      if (lf == std::string_view::npos) lf = text.size();
      // Line ends are not counted in the size. With 100 bytes in lines of 76, the first line gives
      // 76 and the second 24; reading goes on with the line after it.
      const size_t want = static_cast<size_t>(size) - data.size();
      data.append(text.substr(start, std::min(lf - start, want)));
      start = lf + 1;
    }
    nextStart_ = std::min(start, text.size());
  }
  // This test waits until the payload has been consumed; otherwise the data lines of a picture
  // without a place would be read as document lines.
  if (target == nullptr) return false;
  auto* image = new CImageField();
  if (!target->AppendElement(image)) {
    delete image;
    return false;
  }
  image->ReadProps(tag.props);
  image->ReadAttrs(tag.attrs);
  if (!data.empty()) {
    image->GetDataBuffer().Empty();
    image->GetDataBuffer().Append(data);
    image->RebuildPixelsFromData();
  }
  FinishElement(image, true);
  // With a payload the rest of the picture's own line is given up; without one, the tags behind it
  // are still read.
  return size <= 0;
}

bool CNativeReader::OnClosing(const Tag& tag) {
  switch (tag.code) {
    case TAG_P: return Pop(NODE_LINE);
    // The table comes off first, then the line that carries it. If the top is not a table, neither
    // is removed.
    case TAG_TABLE: return Pop(NODE_TABLE) && Pop(NODE_LINE);
    case TAG_CELL: return Pop(NODE_CELL);
    case TAG_CONTENT: return Pop(NODE_CONTENT);
    case TAG_HEADER:
    case TAG_FOOTER:
    case TAG_FIXHEADER:
      if (fragment_) {
        skip_ = false;
        return false;
      }
      return Pop(tag.code == TAG_HEADER ? NODE_HEADER : tag.code == TAG_FOOTER ? NODE_FOOTER : NODE_FIXHEADER);
    case TAG_ZAV:
    case TAG_SECTION:
      // The end of a body or of the document: whatever is still open is finished.
      if (!fragment_) Finish();
      return true;
    // Closing tags of texts, fields and pictures come here: elements are never put on the stack,
    // so there is nothing to close.
    default: return true;
  }
}

void CNativeReader::Push(int nodeType, CElement* node) { stack_.emplace_back(nodeType, node); }

bool CNativeReader::Pop(int nodeType) {
  // A closing tag that does not match what is open is ignored with the rest of its line.
  if (stack_.empty() || stack_.back().nodeType != nodeType) return false;
  if (fragment_ && stack_.size() == 1) return false;  // the scratch section stays
  CElement* node = stack_.back().container;
  stack_.pop_back();
  if (nodeType == NODE_LINE) FinishLine(static_cast<CLineObj*>(node));
  if (nodeType == NODE_CELL) {
    auto* cell = static_cast<CCellObj*>(node);
    // A cell always ends up with at least one line, even when it was written empty.
    if (cell->GetLineCount() == 0) cell->AddEmptyLine(false);
  }
  if (nodeType == NODE_CONTENT && !fragment_) {
    // A content without paragraphs (a damaged record) gets the empty line every content holds, so that the
    // record has a page and a caret and can be written in.
    auto* content = static_cast<CSectionObj*>(node);
    if (content->GetLineCount() == 0 && body_ != nullptr) {
      auto* line = new CLineObj(body_);
      content->AppendLine(line);
      line->AppendElement(new CTextElement());
      // This line was never pushed, so it is finished directly; the text goes in first because the
      // line break must be last.
      FinishLine(line);
    }
  }
  if (nodeType == NODE_TABLE && static_cast<CTableObj*>(node)->GetCellCount() == 0) {
    // A table without cells cannot be laid out: it is given one empty cell row by its own grid.
    static_cast<CTableObj*>(node)->CreateGrid(1, 1, 100);
  }
  return true;
}

void CNativeReader::FinishLine(CLineObj* line) {
  // The line break is the last element of a finished line, and the walks that stop one short of
  // the end rely on that.
  auto* end = new CLineBreakField();
  line->AppendElement(end);
  if (fragment_) return;
  // The lines of a cell are laid out with their table; the others wait in their body for the first layout.
  const CElement* parent = line->GetParent();
  if (parent == nullptr || parent->GetNodeType() != NODE_CELL) {
    if (CDocBody* body = line->GetDocument()) body->QueueLayout(line);
  }
}

void CNativeReader::Finish() {
  while (!stack_.empty()) {
    // In a fragment the scratch section stays on the stack for the caller's use of its lines.
    if (fragment_ && stack_.size() == 1) return;
    if (fragment_ && stack_.back().nodeType == NODE_LINE) {
      // A pasted paragraph left open has no paragraph end: the merge decides where it ends.
      stack_.pop_back();
      continue;
    }
    // The top node's own type is passed, so the types match and each round removes one node from
    // the top down, with the same completion a closing tag brings.
    Pop(stack_.back().nodeType);
  }
}

}  // namespace structured
