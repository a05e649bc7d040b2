// The table's tag in the native tagged format, its undo snapshot text, its copy, the clipboard form of a cell
// selection, its export forms (outline XML and text, plain text, HTML, CDR XML), its outline and its part of the
// item-text query.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/ByteString.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// The index is the number kept in a line's alignment: GetAttributesText and Clone turn it into a
// word, and ReadAttrs turns the word back. The order therefore must not change.
const char* const kAlignNames[] = {"left", "center", "right"};

// The tokens of a "/"-separated text.
std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t start = 0;
  // An empty text gives one empty token, and a trailing slash gives an empty last one: "10mm/"
  // becomes "10mm" and "". Callers have to cope with empty tokens; ParseInt reads them as 0.
  while (start <= text.size()) {
    const size_t slash = text.find('/', start);
    tokens.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return tokens;
}

// The line units after "+" in a row-height token, kept within what a row can hold.
float ParseLines(const std::string& text) {
  // atof gives 0 for text that is no number; infinite, NaN and negative values are turned into 0
  // as well, and larger ones are cut to 10000.
  const double value = std::atof(text.c_str());
  if (!std::isfinite(value) || value < 0) return 0.0f;
  return static_cast<float>(std::min(value, 10000.0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Props and attributes

std::string CTableObj::BuildPropsText(int c0, int c1, int r0, int r1, bool withLines) const {
  // The ranges are half open and clipped to the grid, so c0 = 1 and c1 = 3 list columns 1 and 2.
  // The cell count further down is the whole table's, even when only a part of the grid is listed.
  std::string text = "table-column-widths:";
  char item[64];
  for (int i = std::max(c0, 0); i < std::min(c1, GetColumnCount()); ++i) {
    std::snprintf(item, sizeof item, "%dmm", GetColumnWidth(i));
    // The slash goes before each item but the first one listed, which is the clipped start and not
    // necessarily column 0.
    if (i > std::max(c0, 0)) text += "/";
    text += item;
  }
  text += "; table-row-heights:";
  for (int i = std::max(r0, 0); i < std::min(r1, GetRowCount()); ++i) {
    const CTableRow* row = rows_.GetAt(i);
    std::snprintf(item, sizeof item, "%dmm", row->height);
    if (i > std::max(r0, 0)) text += "/";
    text += item;
    // The "+" part is what makes ParseRowsAndColumns build a mode 3 row again. A height of 25 with
    // 1.5 lines is written as "25mm+1.5"; the line count keeps one decimal.
    if (withLines && row->mode == 3) {
      std::snprintf(item, sizeof item, "+%.1f", static_cast<double>(row->givenLines));
      text += item;
    }
  }
  std::snprintf(item, sizeof item, "; cell-counts:%d; border-width:%d; cell-span:%d", GetCellCount(), borderWidth,
                cellSpan);
  text += item;
  if (tableBorder) text += "; table-border:1";
  if (hideBorder) text += "; hide-border:1";
  return text;
}

// Flags are written only when set, because ReadAttrs goes by the presence of the attribute and not
// by its value.
std::string CTableObj::GetAttributesText(bool withAlign) const {
  std::string text;
  if (!layerNo.empty()) text += AttrText("layer-no", layerNo);
  if (databaseRecord) text += " database-record=\"true\"";
  if (fixStyle) text += " fix-style=\"true\"";
  // The alignment belongs to the line that holds the table, so a table without a line has none to
  // write. A number outside 0 to 2 is written as "left".
  if (withAlign && GetLine() != nullptr) {
    const int align = GetAlignment();
    text += std::string(" table-align=\"") + kAlignNames[align >= 0 && align <= 2 ? align : 0] + "\"";
  }
  return text;
}

std::string CTableObj::GetPropsText() const {
  return " props=\"" + BuildPropsText(0, GetColumnCount(), 0, GetRowCount(), false) + "\">";
}

// The text starts with a blank in place of a tag name, since SplitTagHead begins reading at the
// second byte. The row modes travel inside props under a key that ReadProps ignores and
// ApplySnapshotText reads itself.
std::string CTableObj::GetSnapshotText() const {
  // Fixed rows keep their line counts, and every row its height mode, so that undo restores them.
  std::string modes;
  for (int i = 0; i < GetRowCount(); ++i) modes += (i > 0 ? "/" : "") + std::to_string(rows_.GetAt(i)->mode);
  return " props=\"" + BuildPropsText(0, GetColumnCount(), 0, GetRowCount(), true) + "; row-modes:" + modes + "\"" +
         AttrText("name", name_) +
         AttrText("code", code_) + AttrText("codeSystem", codeSystem_) + GetAttributesText(true) +
         GetLocatorFlagText() + ">";
}

// Members are cleared first because ReadAttrs leaves a member alone when its attribute is absent;
// without this, a flag set after the snapshot was taken would survive the undo. An empty text
// returns before anything is touched.
void CTableObj::ApplySnapshotText(std::string_view text) {
  StringMap props;
  StringMap attrs;
  if (!SplitTagHead(text, props, attrs)) return;
  name_.clear();
  code_.clear();
  codeSystem_.clear();
  layerNo.clear();
  databaseRecord = 0;
  fixStyle = 0;
  // ReadProps rebuilds the rows with mode 0 or 3 only, so the saved modes have to be laid over
  // them afterwards.
  ReadProps(props);
  ReadAttrs(attrs);
  const std::vector<std::string> modes = SplitTokens(MapValue(props, "row-modes"));
  // Modes are matched to rows by position, up to the shorter of the two lists, and forced into 0
  // to 3.
  for (int i = 0; i < GetRowCount() && i < static_cast<int>(modes.size()); ++i) {
    rows_.GetAt(i)->mode = std::clamp(ParseInt(modes[static_cast<size_t>(i)]), 0, 3);
  }
}

// The two border flags are set or reset on every call, while border width and cell span keep their
// present values when their keys are missing.
void CTableObj::ReadProps(const StringMap& props) {
  const std::string widths = MapValue(props, "table-column-widths");
  const std::string heights = MapValue(props, "table-row-heights");
  cellCounts = std::max(ParseInt(MapValue(props, "cell-counts")), 0);
  tableBorder = MapHas(props, "table-border") ? 1 : 0;
  hideBorder = MapHas(props, "hide-border") ? 1 : 0;
  if (MapHas(props, "border-width")) borderWidth = std::clamp(ParseInt(MapValue(props, "border-width")), 0, 100);
  if (MapHas(props, "cell-span")) cellSpan = std::clamp(ParseInt(MapValue(props, "cell-span")), 0, 1000);
  // The grid is rebuilt only when both texts are there; with one missing, the present rows and
  // columns stay.
  if (!widths.empty() && !heights.empty()) ParseRowsAndColumns(heights, widths);
}

void CTableObj::ParseRowsAndColumns(const std::string& heights, const std::string& widths) {
  ClearGrid();
  for (const std::string& token : SplitTokens(heights)) {
    // ParseInt stops at the first non-digit, so "25mm+1.5" counts as 25. Empty, zero and negative
    // tokens add no row, and tokens past kMaxRows are ignored.
    if (ParseInt(token) <= 0 || GetRowCount() >= kMaxRows) continue;
    const size_t plus = token.find('+');
    if (plus == std::string::npos) {
      // Without "+", the number only decides that the row exists: "12mm" gives a row of the
      // default height in mode 0. With "+", as in "25mm+1.5", the row gets height 25, mode 3 and
      // 1.5 lines.
      AppendRow(CTableRow::kDefaultHeight, 0, 1.0f);
    } else {
      AppendRow(std::min(ParseInt(token.substr(0, plus)), kMaxLength), 3, ParseLines(token.substr(plus + 1)));
    }
  }
  for (const std::string& token : SplitTokens(widths)) {
    const int width = ParseInt(token);
    if (width <= 0 || GetColumnCount() >= kMaxColumns) continue;
    AppendColumn(std::min(width, kMaxLength));
  }
  // A table whose cells are already there (an undo giving back its sizes) fits them to the columns again.
  FitCellsToColumns();
}

// Absent attributes leave their members as they are, except the locator flag, which follows the
// presence of its attribute in both directions.
void CTableObj::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "name")) name_ = MapValue(attrs, "name");
  if (MapHas(attrs, "code")) code_ = MapValue(attrs, "code");
  if (MapHas(attrs, "codeSystem")) codeSystem_ = MapValue(attrs, "codeSystem");
  if (MapHas(attrs, "layer-no")) layerNo = MapValue(attrs, "layer-no");
  if (MapHas(attrs, "database-record")) databaseRecord = 1;
  if (MapHas(attrs, "fix-style")) fixStyle = 1;
  locatorFlag_ = MapHas(attrs, "locator-flag");
  // The alignment is stored on the holding line, so it is dropped when the table is not on one
  // yet. A word that matches none of the names changes nothing.
  if (CLineObj* line = GetLine(); line != nullptr && MapHas(attrs, "table-align")) {
    const std::string align = MapValue(attrs, "table-align");
    for (int i = 0; i < 3; ++i) {
      if (platform::EqualsNoCase(align, kAlignNames[i])) line->alignment = i;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Layers of the outline forms

std::vector<std::pair<std::string, unsigned>> CTableObj::CloseLayers() const {
  // Although const, this changes the document: it pops the open layers at this table's level or
  // deeper and hands them back, innermost first, for the caller to write their end tags. With
  // levels 1, 2, 3 open and a table of layer 2, it pops 3, then 2, and leaves 1. A table without a
  // layer number pops nothing.
  std::vector<std::pair<std::string, unsigned>> closed;
  const int level = GetLayerNumber();
  if (document_ == nullptr || level <= 0) return closed;
  auto& names = document_->OutlineNames();
  auto& levels = document_->OutlineLevels();
  // Names and levels are parallel stacks and must be popped together.
  while (!levels.empty() && !names.empty() && static_cast<int>(levels.back()) >= level) {
    closed.emplace_back(names.back(), levels.back());
    names.pop_back();
    levels.pop_back();
  }
  return closed;
}

std::vector<CCellObj*> CTableObj::VisitingOrder() const {
  std::vector<CCellObj*> order;
  const int columns = GetColumnCount();
  const int rows = GetRowCount();
  // A database record is read column by column, although its cells are stored row by row. With 2
  // columns and 3 rows the order is 0, 2, 4, 1, 3, 5. The index formula needs exactly one cell per
  // grid position, so with another cell count the stored order is used.
  if (databaseRecord && columns > 0 && GetCellCount() == columns * rows) {
    for (int c = 0; c < columns; ++c) {
      for (int k = 0; k < rows; ++k) order.push_back(cells_.GetAt(c + k * columns));
    }
    return order;
  }
  order.assign(cells_.begin(), cells_.end());
  return order;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

void CTableObj::WriteNative(CDocWriter& writer) {
  std::string head = "<table props=\"" + BuildPropsText(0, GetColumnCount(), 0, GetRowCount(), true);
  head += "\" name=\"" + EscapeText(name_) + "\" code=\"" + EscapeText(code_) + "\" codeSystem=\"" +
          EscapeText(codeSystem_) + "\"";
  head += GetAttributesText(true) + GetLocatorFlagText() + ">\n";
  writer.WriteText(head);
  // Cells are saved in stored order, not in visiting order: VisitingOrder works out its column
  // order from the stored positions.
  for (CCellObj* cell : cells_) cell->Write(writer);
  writer.WriteText("</table>\n");
}

void CTableObj::WriteHtml(CDocWriter& writer) {
  char text[96];
  std::snprintf(text, sizeof text, "width=\"%d\" height=\"%d\"", width_ > 0 ? width_ : 0, height_ > 0 ? height_ : 0);
  std::string head = std::string("<table ") + text;
  if (tableBorder) head += " class=\"table1\" cellSpacing=0 cellPadding=0 ";
  writer.WriteText(head + ">\r\n");
  // This hidden row gives the browser one cell per column with its width, which the rows below
  // cannot do where cells span several columns.
  writer.WriteText("<tr style=\"display:none\">\r\n");
  for (int i = 0; i < GetColumnCount(); ++i) {
    std::snprintf(text, sizeof text, "<td width=\"%d\">&nbsp;</td>\r\n", GetColumnWidth(i));
    writer.WriteText(text);
  }
  writer.WriteText("</tr>\r\n");
  for (int row = 0; row < GetRowCount(); ++row) {
    writer.WriteText("<tr>\r\n");
    for (CCellObj* cell : cells_) {
      // A cell is written only in the row where it starts, so one that spans rows 0 and 1 appears
      // once, under row 0, with rowspan 2.
      if (cell->topAttach != row) continue;
      std::string td = tableBorder ? "<td class=td1" : "<td";
      if (cell->GetColumnSpan() > 1) {
        std::snprintf(text, sizeof text, " colspan=\"%d\"", cell->GetColumnSpan());
        td += text;
      }
      if (cell->GetRowSpan() > 1) {
        std::snprintf(text, sizeof text, " rowspan=\"%d\"", cell->GetRowSpan());
        td += text;
      }
      writer.WriteText(td + ">\r\n");
      cell->Write(writer);
      writer.WriteText("</td>\r\n");
    }
    writer.WriteText("</tr>\r\n");
  }
  writer.WriteText("</table>\r\n");
}

void CTableObj::WriteCdr(CDocWriter& writer) {
  const int level = GetLayerNumber();
  // Runs once before the cells, to end earlier layers of this level or deeper, and once after
  // them, to end what the cells left open.
  auto closeLayers = [&]() {
    if (document_ != nullptr && level > 0) document_->CdrCloseToLevel(writer, level);
  };
  // The open paragraph has to end before any layer is closed, or the closing tags would land
  // inside it; the same order is kept after the cells.
  if (document_ != nullptr) document_->CdrEndParagraph(writer);
  closeLayers();
  // Decided once and kept, since the closing tags at the end must match the opening ones.
  const bool opensSection = CDocBody::CdrOpensSection(code_, level);
  if (opensSection) {
    const std::string stars(56, '*');
    writer.WriteText("<!--\n" + stars + " \n" + name_ + "\xA3\xBA" + "section\n" + stars + " \n-->\n");
    writer.WriteText("<section>\n<code code=\"" + EscapeText(code_) + "\"/>\n<title>" + EscapeText(name_) +
                     "</title>\n<text>\n");
  } else {
    char text[96];
    std::snprintf(text, sizeof text, "width=\"%d\" height=\"%d\"", width_ > 0 ? width_ : 0, height_ > 0 ? height_ : 0);
    std::string head = std::string("<table ") + text;
    if (tableBorder) head += " class=\"table1\" cellSpacing=\"0\" cellPadding=\"0\" ";
    writer.WriteText(head + ">\r\n");
  }
  for (CCellObj* cell : VisitingOrder()) cell->Write(writer);
  if (document_ != nullptr) document_->CdrEndParagraph(writer);
  closeLayers();
  writer.WriteText(opensSection ? "</text>\n</section>\n" : "</table>\r\n");
}

void CTableObj::Write(CDocWriter& writer) {
  // Native types are handled before the switch; a type that matches neither writes nothing.
  const int type = writer.GetType();
  if (IsNativeOutput(type)) {
    WriteNative(writer);
    return;
  }
  switch (type) {
    case OUTPUT_UTF8_XML:
    case OUTPUT_XML: {
      const std::string tag = OutlineTagName(name_);
      // The loop's range is evaluated once, so all the layers are popped before the first end tag
      // is written. This first pass ends layers left by earlier content; the second one, after the
      // cells, ends those opened inside the table.
      for (const auto& layer : CloseLayers()) writer.WriteText("</" + layer.first + ">");
      if (!tag.empty()) writer.WriteText("<" + tag + ">");
      for (CCellObj* cell : VisitingOrder()) cell->Write(writer);
      for (const auto& layer : CloseLayers()) writer.WriteText("</" + layer.first + ">");
      if (!tag.empty()) writer.WriteText("</" + tag + ">");
      return;
    }
    case OUTPUT_XML_CRLF: {
      // Here the tag joins name and code, yet the name alone decides whether it is written: a
      // table with only a code gets no tag.
      const std::string tag = OutlineTagName(name_ + code_);
      for (const auto& layer : CloseLayers()) writer.WriteText("</" + layer.first + ">\r\n");
      if (!name_.empty()) writer.WriteText("<" + tag + ">\r\n");
      for (CCellObj* cell : VisitingOrder()) cell->Write(writer);
      for (const auto& layer : CloseLayers()) writer.WriteText("</" + layer.first + ">\r\n");
      if (!name_.empty()) writer.WriteText("</" + tag + ">\r\n");
      return;
    }
    case OUTPUT_BODY_TEXT:
    case OUTPUT_PLAIN_TEXT:
      if (!name_.empty()) writer.WriteText("\xB1\xED\xB8\xF1<" + name_ + code_ + ">\xC4\xDA\xC8\xDD:\r\n");  // 表格 内容
      for (CCellObj* cell : cells_) cell->Write(writer);
      return;
    case OUTPUT_HTML: WriteHtml(writer); return;
    case OUTPUT_CDR: WriteCdr(writer); return;
    default: return;
  }
}

// Mode 1 wraps the cells in a table element whose props list only the selected columns and rows;
// in other modes the buffer gets just what the cells write.
void CTableObj::WriteSelected(CByteBuffer& buffer, int mode) {
  if (selectionKind == TSEL_NONE) return;
  std::string attrs;
  // Unlike the native form, the layer number and locator flag are copied only while the document's
  // layer switch is on.
  if (document_ != nullptr && document_->GetLayerSwitch() != 0 && !layerNo.empty()) {
    attrs += GetLocatorFlagText();
    attrs += AttrText("layer-no", layerNo);
  }
  if (databaseRecord) attrs += " database-record=\"true\"";
  if (fixStyle) attrs += " fix-style=\"true\"";
  if (mode == 1) {
    std::string head = "<table props=\"" + BuildPropsText(selFirstColumn, selEndColumn, selFirstRow, selEndRow, false);
    head += "\" name=\"" + EscapeText(name_) + "\" code=\"" + EscapeText(code_) + "\" codeSystem=\"" +
            EscapeText(codeSystem_) + "\"";
    buffer.AppendString(head + attrs + ">\n");
  }
  std::vector<CCellObj*> selected;
  for (CCellObj* cell : cells_) {
    if (!cell->IsCellSelected()) continue;
    // Clipping must come before the sort, which compares the clipped positions.
    cell->ClipToRange(selFirstColumn, selEndColumn, selFirstRow, selEndRow);
    selected.push_back(cell);
  }
  // A partial selection is ordered by clipped top, then clipped left, so a cell at (1, 0) comes
  // before one at (1, 2). Equal positions keep their stored order, as does a fully selected table.
  if (selectionKind != TSEL_ALL) {
    std::stable_sort(selected.begin(), selected.end(), [](const CCellObj* a, const CCellObj* b) {
      if (a->clippedTop != b->clippedTop) return a->clippedTop < b->clippedTop;
      return a->clippedLeft < b->clippedLeft;
    });
  }
  for (CCellObj* cell : selected) {
    cell->WriteRange(buffer, selFirstColumn, selEndColumn, selFirstRow, selEndRow, mode);
  }
  if (mode == 1) buffer.AppendString("</table>\n");
}

// Follows the same steps as the OUTPUT_XML_CRLF branch of Write, but into a buffer and with plain
// line feeds.
void CTableObj::WriteOutlineOpen(CByteBuffer& buffer) {
  const std::string tag = OutlineTagName(name_ + code_);
  for (const auto& layer : CloseLayers()) buffer.AppendString("</" + layer.first + ">\n");
  if (!name_.empty()) buffer.AppendString("<" + tag + ">\n");
  for (CCellObj* cell : VisitingOrder()) cell->WriteOutlineOpen(buffer);
  for (const auto& layer : CloseLayers()) buffer.AppendString("</" + layer.first + ">\n");
  if (!name_.empty()) buffer.AppendString("</" + tag + ">\n");
}

// Appends the text from pos onwards and returns whether the caller should go on to what follows
// the table.
bool CTableObj::CollectTextFrom(std::string& out, CCursorPos& pos) {
  // Called only for its popping of the document's stacks; the returned layers are not needed here.
  CloseLayers();
  if (document_ == nullptr || document_->OutlineLevels().empty()) return false;
  if (pos.cellindex == 0 && pos.line == 0 && pos.elem == 0 && !name_.empty()) out += name_ + code_ + "\xA3\xBA";
  int start = pos.cellindex;
  if (start < 0) {
    start = 0;
    pos.cellindex = -1;
  }
  std::vector<CCellObj*> order;
  // The column order of a database record applies only to a walk from the first cell. A walk that
  // starts at a later cell follows the stored order.
  if (start == 0) {
    order = VisitingOrder();
  } else {
    for (int i = start; i < GetCellCount(); ++i) order.push_back(cells_.GetAt(i));
  }
  bool firstVisited = true;
  for (CCellObj* cell : order) {
    std::string text;
    const bool goOn = cell->CollectTextFrom(text, pos);
    if (!text.empty()) {
      // The first visited cell follows the table's name without a separator. Cells "a", "" and "b"
      // give "a;b", because an empty cell adds neither text nor ";".
      if (!out.empty() && !firstVisited) out += ";";
      out += text;
    }
    firstVisited = false;
    if (!goOn) break;
  }
  CloseLayers();
  const auto& names = document_->OutlineNames();
  // With no layer left the walk ends. With several it goes on; with exactly one it goes on unless
  // that layer's name is "@".
  if (names.empty()) return false;
  if (names.size() > 1) return true;
  return names.front() != "@";
}

// ---------------------------------------------------------------------------------------------------------
// Copy

bool CTableObj::Clone(CTableObj*& out) const {
  // A non-null out is refused, so an object the caller already holds is not overwritten. On
  // success the caller gets the new table.
  if (out != nullptr) return false;
  auto* table = new CTableObj(document_);
  std::string widths, heights;
  char item[32];
  for (int i = 0; i < GetColumnCount(); ++i) {
    std::snprintf(item, sizeof item, "%dmm", GetColumnWidth(i));
    widths += (i > 0 ? "/" : "") + std::string(item);
  }
  for (int i = 0; i < GetRowCount(); ++i) {
    std::snprintf(item, sizeof item, "%dmm", GetRowHeight(i));
    heights += (i > 0 ? "/" : "") + std::string(item);
  }
  // The copy is built through the same readers as stored text, so their limits apply to it too.
  // For the flags only the key matters, hence "true" here and "1" in BuildPropsText do the same.
  StringMap props{{"table-column-widths", widths},
                  {"table-row-heights", heights},
                  {"cell-counts", std::to_string(cellCounts)},
                  {"border-width", std::to_string(borderWidth)},
                  {"cell-span", std::to_string(cellSpan)}};
  if (tableBorder) props["table-border"] = "true";
  if (hideBorder) props["hide-border"] = "true";
  table->ReadProps(props);
  StringMap attrs;
  if (!layerNo.empty()) attrs["layer-no"] = layerNo;
  if (databaseRecord) attrs["database-record"] = "true";
  if (fixStyle) attrs["fix-style"] = "true";
  const int align = GetAlignment();
  attrs["table-align"] = kAlignNames[align >= 0 && align <= 2 ? align : 0];
  table->ReadAttrs(attrs);
  for (const CCellObj* cell : cells_) {
    CCellObj* copy = nullptr;
    // Copying ends at the first cell that cannot be cloned or appended. A clone the table did not
    // take is still owned here and has to be deleted.
    if (!cell->Clone(copy)) break;
    if (!table->AppendCell(copy)) {
      delete copy;
      break;
    }
  }
  // A copy without cells counts as a failure, and so does copying an empty table.
  if (table->GetCellCount() == 0) {
    delete table;
    out = nullptr;
    return false;
  }
  out = table;
  return true;
}

}  // namespace structured
