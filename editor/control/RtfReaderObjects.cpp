// The RTF reader's tables, pictures, embedded objects, shapes and fields.

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/control/RtfReader.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/MetaFile.h"
#include "editor/drawing/OleObj.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Dibmap.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"

namespace pellon {

namespace {

// The logical screen resolution of the editor's fixed 96-DPI device.
constexpr int kScreenDpi = 96;

// Assembles four little-endian bytes, so 28 00 00 00 (hex) gives 40. The unsigned char cast keeps
// bytes from 0x80 up from being sign-extended into the higher ones. There is no range check: the
// caller must ensure that at + 4 does not exceed the size, as MakePicture does by demanding 40
// bytes.
std::uint32_t Read32(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}
std::uint16_t Read16(const std::string& data, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) |
                                    (static_cast<unsigned char>(data[at + 1]) << 8));
}
void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Negative sizes become 0 and large ones stop at 30000, so the narrowing to int cannot overflow.
int ClampTenths(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, rtf::kFarEdge)); }

// The size a picture without any size of its own is given (0.1 mm), as a metafile inserted by the command gets.
constexpr int kDefaultPictureSide = 100;

// A picture's extent along one side (0.1 mm) at its scale: the size the writer meant (twips) when it is given,
// else its natural size, `natural` / `per` tenths of a millimetre, scaled and truncated once; the default side
// when neither gives one.
int PictureSide(std::int32_t goalTwips, std::int32_t scalePercent, long long natural, long long per) {
  // Adding 72000, half the divisor, rounds the goal size to the nearest tenth: 1440 twips at 100
  // percent gives 36648000 / 144000 = 254. The natural size truncates instead: 96 pixels arrive as
  // 96 * 254 with `per` 96 and also give 254.
  const long long tenths = goalTwips > 0 ? (static_cast<long long>(goalTwips) * 254 * scalePercent + 72000) / 144000
                                         : natural * scalePercent / per / 100;
  // A zero or negative result falls back to 100 (10 mm), so a picture does not end up without
  // extent.
  return tenths > 0 ? ClampTenths(tenths) : kDefaultPictureSide;
}

// Moves an object so that its bounding rectangle starts at (0, 0), as objects carried by a sentence stand.
void MoveToOrigin(CBasicObj* object) {
  // The bounding rectangle and the object's own rectangle can differ, so the bound's offset is
  // taken off all four edges. This keeps the size: with the bound starting at 95 and the rectangle
  // at 100, the rectangle ends up starting at 5.
  const CRect bound = object->GetBoundRect();
  const CRect rect = object->GetRect();
  object->SetRect(rect.left - bound.left, rect.top - bound.top, rect.right - bound.left, rect.bottom - bound.top);
}

}  // namespace

// ---- tables ----

std::int16_t CRtfReader::ReadTableKeyword() {
  if (m_kind != TokenKind::kWord) return rtf::kNoMatch;
  // The order of the words does not matter, because MatchKeyword refuses a match followed by a
  // lowercase letter: \cellx is not taken for \cell. \intbl, \trleft, \clvmgf and \clvmrg have no
  // branch of their own below; they open the table and count as handled.
  static const char* const kTableWords[] = {"\\cellx",  "\\cell",   "\\row",   "\\trrh", "\\clvmrg",
                                            "\\clvmgf", "\\trleft", "\\intbl", "\\trowd"};
  const char* const* word =
      std::find_if(std::begin(kTableWords), std::end(kTableWords), [&](const char* k) { return IsWord(k); });
  if (word == std::end(kTableWords)) {
    int alignment = -1;
    if (IsWord("\\clvertalt")) alignment = 0;
    else if (IsWord("\\clvertalc")) alignment = 1;
    else if (IsWord("\\clvertalb")) alignment = 2;
    // An alignment word returns before the block that opens a table, so on its own it does not
    // start one.
    if (alignment < 0) return rtf::kNoMatch;
    // The alignment belongs to the cell whose definition it precedes (the next \cellx).
    if (static_cast<int>(m_cellRects.size()) < rtf::kMaxTableCells)
      m_cellAlignments[static_cast<int>(m_cellRects.size())] = alignment;
    return rtf::kOk;
  }
  // The first table word opens the table state, which lasts over all its rows until CloseTable.
  // While it is set, PlacePicture drops pictures.
  if (!m_tableOpen) {
    m_tableOpen = true;
    m_inRow = true;
    m_para.alignment = 0;
  }
  const int value = Value();
  const std::string keyword = *word;
  if (keyword == "\\trowd") return StartRow();
  if (keyword == "\\cell") return EndCell();
  if (keyword == "\\row") {
    EndRow();
  } else if (keyword == "\\trrh") {
    // A missing or zero height means the default of 480 twips, and a negative one counts by its
    // absolute value. It is widened to long long before the cap of 200000 is applied.
    const long long height = value == rtf::kNoValue ? 0 : std::llabs(value);
    m_rowHeight = height == 0 ? rtf::kDefaultRowHeight : static_cast<int>(std::min<long long>(height, 200000));
  } else if (keyword == "\\cellx") {
    if (static_cast<int>(m_cellRects.size()) >= rtf::kMaxTableCells) return rtf::kOk;
    // The new row starts where the table ends so far. The cells of a row share this top because
    // their definitions are read before its first \cell adds anything to the table.
    const int top = m_table != nullptr ? m_table->GetRect().Height() : 0;
    // Rounds up, unlike TwipsToTenths: 480 twips are 84.67 tenths and become 85.
    const int height = static_cast<int>((static_cast<long long>(m_rowHeight) * 254 + 1439) / 1440);
    const int index = static_cast<int>(m_cellRects.size());
    // \cellx gives only a right edge, so the left edge is that of the definition before it. With
    // the row's left at 0, \cellx1440 and \cellx2880 give cells from 0 to 254 and from 254 to 508.
    // m_rightEdge must therefore be updated after the rectangle is made.
    m_cellRects[index] = CRect(rtf::TwipsToTenths(static_cast<long long>(m_rightEdge) - m_rowLeft), top,
                               rtf::TwipsToTenths(static_cast<long long>(value) - m_rowLeft), top + height);
    m_rightEdge = value;
  }
  return rtf::kOk;
}

// A negative height asks for an empty table at (100, 100), which grows as cells are added;
// otherwise the height is that of the first cell.
CTableFrame* CRtfReader::NewTable(int height) {
  auto* table = new CTableFrame(nullptr, height < 0 ? CRect(100, 100, 100, 100) : CRect(0, 0, 100, height));
  // Must be set before Place, which recognises a table by comparing it with m_table and clears the
  // member when it has to delete the object. For the same reason the member is returned and not
  // the local pointer: the result is null when the table could not be placed.
  m_table = table;
  m_tableCells = 0;
  Place(table);
  return m_table;
}

// Forgets the previous row's definitions so that \cellx counts from 0 again. An open table is
// continued, which is how successive rows end up in one frame. The row height is not reset here.
std::int16_t CRtfReader::StartRow() {
  m_cellRects.clear();
  m_cellAlignments.clear();
  if (m_table == nullptr) NewTable(-1);
  m_inRow = true;
  m_cellIndex = 0;
  m_rightEdge = m_rowLeft;
  return rtf::kOk;
}

// Tells whether the body text object has room for one more row below the table. A table without
// cells accepts any row, since moving a row that is too high to yet another empty table would gain
// nothing.
bool CRtfReader::RowFits(int rowHeight) const {
  CTextObj* body = m_form->FindTextObjByIndex(m_form->GetMaxObjIndex());
  if (body == nullptr || m_table == nullptr || m_tableCells == 0) return true;
  // A freely placed table is compared by its bottom edge. One carried by the text is measured from
  // the top of the body's last row: with a body 2500 high, that row at 2000 and a table of 450, a
  // row of 85 needs 2535 and does not fit.
  if (m_table->GetFreePlacement() != 0) return body->GetRect().bottom >= m_table->GetRect().bottom + rowHeight;
  const CTextRow* row = body->GetLastRow();
  const int rowOffset = row != nullptr ? row->GetRect().top : 0;
  return body->GetRect().Height() >= m_table->GetRect().Height() + rowOffset + rowHeight;
}

std::int16_t CRtfReader::EndCell() {
  // Takes over the gathered text at once, so it is freed on every early return and the next cell
  // starts empty.
  std::unique_ptr<CTableCell> collected(m_collecting);
  m_collecting = nullptr;
  const auto recorded = m_cellRects.find(m_cellIndex);
  ++m_cellIndex;
  if (recorded == m_cellRects.end()) return rtf::kOk;  // a cell beyond the row's definitions
  CRect rect = recorded->second;
  if (m_table == nullptr) NewTable(rect.Height());
  // The index has already been advanced, so 1 means the row's first cell. Only there may a row
  // move to a new table; testing later cells as well could split a row over two tables.
  if (m_cellIndex == 1 && !RowFits(rect.Height())) {
    // Shifts the whole row up to start at 0 in the new table: a cell from 450 to 535 becomes 0 to
    // 85. `rect` is a copy, so its top stays fixed during the loop and it has to be read again
    // afterwards.
    for (auto& [index, cell] : m_cellRects) cell.OffsetRect(0, -rect.top);
    rect = m_cellRects[recorded->first];
    NewTable(-1);
  }
  // Place may have refused the table, for instance at the object limit; the cell and its text are
  // then dropped.
  if (m_table == nullptr) return rtf::kOk;
  auto cell = std::make_unique<CTableCell>(m_view, rect.left, rect.top, rect.right, rect.bottom, m_table);
  m_para.alignment = 0;
  if (collected) {
    cell->CopyContentFrom(collected.get());
    // The text was gathered in a provisional cell of 200 by 200, so the defined rectangle is set
    // again after the copy and the text is laid out anew for it. Without a \clvertal word the cell
    // gets alignment 1, the same as \clvertalc.
    cell->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    const auto alignment = m_cellAlignments.find(recorded->first);
    cell->SetVerAlignment(m_view, alignment != m_cellAlignments.end() ? alignment->second : 1);
    cell->Relayout(m_view, 0, false);
  }
  // Cells out of reach, without extent or past the table's bound are left out.
  if (rect.right < rtf::kFarEdge && rect.bottom < rtf::kFarEdge && rect.right > rect.left &&
      rect.bottom > rect.top && m_tableCells < rtf::kMaxTableCells) {
    // Ownership passes to the table here. A cell that fails the test above stays with the
    // unique_ptr and is freed.
    m_table->AddCell(cell.release());
    m_table->RebuildGrid();
    ++m_tableCells;
  }
  return rtf::kOk;
}

// Ends the row but leaves the table open, so a following \trowd adds to the same frame. The body
// is laid out again from its last row; the max keeps the index at 0 when there are no rows.
void CRtfReader::EndRow() {
  if (m_table != nullptr) m_table->RebuildGrid();
  if (CTextObj* body = Body()) body->Relayout(m_view, std::max(body->GetRowCount() - 1, 0), true);
  m_inRow = false;
  m_cellIndex = 0;
  m_rightEdge = m_rowLeft;
}

void CRtfReader::CloseTable(bool rebuild) {
  if (!m_tableOpen) return;
  if (rebuild && m_table != nullptr) m_table->RebuildGrid();
  m_rowHeight = rtf::kDefaultRowHeight;
  if (CTextObj* body = Body()) body->Relayout(m_view, std::max(body->GetRowCount() - 1, 0), true);
  m_tableOpen = false;
  m_inRow = false;
  // Only the pointer is forgotten, as the frame belongs to the document by now. m_collecting, by
  // contrast, is still the reader's own, so text that no \cell has finished is deleted with it.
  m_table = nullptr;
  m_cellIndex = 0;
  m_cellRects.clear();
  m_cellAlignments.clear();
  delete m_collecting;
  m_collecting = nullptr;
}

std::int16_t CRtfReader::CollectCellText(const std::string& text, bool paragraphEnd, const SenAttrib& attrib) {
  // The cell is created with the first piece of text and has no table as parent. It belongs to the
  // reader until EndCell or CloseTable takes it, so an empty cell leaves m_collecting null.
  if (m_collecting == nullptr) m_collecting = new CTableCell(m_view, 0, 0, 200, 200, nullptr);
  if (paragraphEnd) {
    m_collecting->InsertTextAtTail(m_view, "\r");
  } else {
    m_collecting->InsertTextWithAttrib(m_view, m_collecting->GetEndPos(), text, MakeRowAttrib(false), attrib);
  }
  return rtf::kOk;
}

// ---- placing objects ----

void CRtfReader::Place(CBasicObj* object) {
  // Takes ownership: the object is either in the document on return or deleted. Callers must not
  // use their pointer afterwards unless they can tell which; for tables, m_table tells them.
  CTextObj* body = Body();
  if (body == nullptr || m_objects >= rtf::kMaxObjects) {
    if (object == m_table) m_table = nullptr;
    delete object;
    return;
  }
  const TextPos end = body->GetEndPos();
  // The first choice is to let the text carry the object at its end, which needs it at the origin.
  // When that is refused, the object is placed freely on the body's page.
  if (body->InsertFollowObj(m_view, object, end.row, end.sen, end.ch) == 1) {
    MoveToOrigin(object);
  } else {
    object->SetFreePlacement(1);
    CTablePage* page = body->GetPage(m_view);
    if (page == nullptr || !page->AddObject(m_view, object, false)) {
      if (object == m_table) m_table = nullptr;
      delete object;
      return;
    }
  }
  ++m_objects;
  // Body() is asked again, so the layout is done on whichever text object is the last one after
  // the insertion.
  if (CTextObj* last = Body()) last->Relayout(m_view, std::max(last->GetRowCount() - 1, 0), true);
}

// ---- pictures ----

std::int16_t CRtfReader::AppendHex(std::string& data, bool& halfPending) {
  // `halfPending` carries an unfinished byte from one token to the next, so a digit pair may be
  // split between them: "4" stores 0x40 and a later "D" completes it to 0x4D. Characters that are
  // not hexadecimal digits are passed over, and an odd last digit leaves a zero low half.
  for (const char c : m_token) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) continue;
    if (halfPending) {
      data.back() = static_cast<char>(static_cast<unsigned char>(data.back()) | digit);
      halfPending = false;
    } else {
      // Tested only when a new byte begins, since completing a half does not make the data longer.
      if (data.size() >= rtf::kMaxDataBytes) return rtf::kNoMemory;
      data.push_back(static_cast<char>(digit << 4));
      halfPending = true;
    }
  }
  return rtf::kOk;
}

// Builds an object from the data and the keywords in m_picture, which must still be those of the
// same group. The caller owns the result; null means the data could not be used.
CBasicObj* CRtfReader::MakePicture(const std::string& data) {
  CPellonData* document = m_view->GetDocument();
  const Picture& p = m_picture;
  // A map mode of 255 means that no \wmetafile was read. \picmap or \dibitmap rule out a metafile
  // even when one of its keywords is present as well.
  if (p.bitmapMap == 0 && p.dib == 0 && (p.mapMode != 255 || p.emf != 0)) {
    auto metafile = std::make_unique<CMetaFile>();
    if (!(p.emf != 0 ? metafile->LoadEmf(data) : metafile->LoadWmf(data))) return nullptr;
    auto* frame = new CWMFFrame(document, CRect(), std::move(metafile), nullptr);
    // The metafile's own size is in 0.01 mm.
    frame->SetRect(0, 0, PictureSide(p.goalWidth, p.scaleX, p.width, 10),
                   PictureSide(p.goalHeight, p.scaleY, p.height, 10));
    return frame;
  }
  // A device-independent bitmap: its header, colours and bits, given the file header of a .bmp file.
  if (data.size() < 40) return nullptr;
  const std::uint32_t headerSize = Read32(data, 0);
  const auto width = static_cast<std::int32_t>(Read32(data, 4));
  const auto height = static_cast<std::int32_t>(Read32(data, 8));
  const std::uint16_t planes = Read16(data, 12);
  const std::uint16_t bits = Read16(data, 14);
  const std::uint32_t compression = Read32(data, 16);
  const std::uint32_t used = Read32(data, 32);
  if (headerSize < 40 || headerSize > data.size() || planes != 1 || used >= 255) return nullptr;
  // A negative height is valid in this format and marks rows stored from the top down. It is
  // compared with the negative bound rather than negated, which would overflow for the smallest
  // 32-bit value.
  if (width <= 0 || width > rtf::kMaxPicturePixels || height == 0 || height < -rtf::kMaxPicturePixels ||
      height > rtf::kMaxPicturePixels)
    return nullptr;
  // A count of 0 stands for the full palette of the bit depth. With compression 3, three 4-byte
  // colour masks follow the header and are counted like palette entries.
  std::uint32_t colors = used;
  if (colors == 0) {
    if (bits == 1) colors = 2;
    else if (bits == 4) colors = 16;
    else if (bits == 8) colors = 256;
    else if ((bits == 16 || bits == 32) && compression == 3) colors = 3;
  }
  std::string bmp = "BM";
  Put32(bmp, static_cast<std::uint32_t>(data.size() + 14));
  Put32(bmp, 0);
  // The offset of the pixels: 14 bytes of file header, the bitmap header and 4 bytes per colour.
  // An 8-bit picture with a 40-byte header gives 256 * 4 + 14 + 40 = 1078, a 24-bit one without a
  // palette 54.
  Put32(bmp, colors * 4 + 14 + headerSize);
  bmp += data;
  CDibmap dib;
  if (!dib.SetBmpBytes(std::move(bmp))) return nullptr;
  const int w = PictureSide(p.goalWidth, p.scaleX, static_cast<long long>(dib.Width()) * 254, kScreenDpi);
  const int h = PictureSide(p.goalHeight, p.scaleY, static_cast<long long>(dib.Height()) * 254, kScreenDpi);
  auto* image = new CImage(document, CRect(0, 0, w, h), nullptr);
  image->SetDib(m_view, &dib);
  // Set again after SetDib, so the computed size holds whatever SetDib does to the rectangle.
  image->SetRect(0, 0, w, h);
  return image;
}

// Takes ownership like Place and accepts null, so MakePicture's result can be passed on unchecked.
void CRtfReader::PlacePicture(CBasicObj* picture) {
  if (picture == nullptr) return;
  if (m_tableOpen) {
    delete picture;
    return;
  }
  // The rectangle is null outside a shape, and also in a shape that gave no bounds before its
  // picture; the picture then goes into the text.
  if (m_shapeRect.IsRectNull()) {
    Place(picture);
    return;
  }
  CTextObj* body = Body();
  CTablePage* page = body != nullptr ? body->GetPage(m_view) : nullptr;
  if (page == nullptr) {
    delete picture;
    return;
  }
  const CRect text = body->GetRect();
  int anchor = text.top;
  // Vertical positions count from the bottom of the last row but one, which is where the current
  // last row begins. With a single row they count from the top of the text object.
  if (body->GetRowCount() > 1) anchor += body->GetRow(body->GetRowCount() - 2)->GetRect().bottom;
  auto at = [](int base, int twips) { return base + rtf::TwipsToTenths(twips); };
  const CRect place(at(text.left, m_shapeRect.left), at(anchor, m_shapeRect.top), at(text.left, m_shapeRect.right),
                    at(anchor, m_shapeRect.bottom));
  if (place.left < -rtf::kFarEdge || place.right > rtf::kFarEdge || place.top < -rtf::kFarEdge ||
      place.bottom > rtf::kFarEdge) {
    delete picture;
    return;
  }
  // This path does not go through Place, so it has to keep the object limit and the count itself.
  if (m_objects >= rtf::kMaxObjects) {
    delete picture;
    return;
  }
  picture->SetRect(place.left, place.top, place.right, place.bottom);
  picture->SetFreePlacement(1);
  if (page->AddObject(m_view, picture, false)) {
    ++m_objects;
  } else {
    delete picture;
  }
}

std::int16_t CRtfReader::ReadPictureData(int depth, std::string& data) {
  m_picture = Picture();
  bool half = false;
  // NextToken lowers m_depth at a closing brace, so the loop ends just after the group's own '}'
  // has been read. End of input comes back as a result code instead, and the picture is given up.
  while (m_depth >= depth) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
    const int value = Value();
    if (m_kind == TokenKind::kOpen) {
      InputPos after{};
      // The group holds an identifier in hexadecimal digits, not picture data, so it is passed
      // over as a whole.
      if (rtf::MatchKeyword(PeekGroupKeyword(&after), "\\blipuid")) {
        Restore(after);
        const std::int16_t skipped = SkipGroup(m_depth);
        if (skipped != rtf::kOk) return skipped;
      }
    } else if (m_kind == TokenKind::kText && m_depth == depth) {
      const std::int16_t appended = AppendHex(data, half);
      if (appended != rtf::kOk) return appended;
    } else if (IsWord("\\picwgoal")) {
      m_picture.goalWidth = value;
    } else if (IsWord("\\pichgoal")) {
      m_picture.goalHeight = value;
    } else if (IsWord("\\picw")) {
      m_picture.width = value;
      // Lets ReadObject tell a width given as 0 from one that was not given.
      m_picture.hasWidth = true;
    } else if (IsWord("\\pich")) {
      m_picture.height = value;
      m_picture.hasHeight = true;
    } else if (IsWord("\\picscalex")) {
      // The range keeps the products in PictureSide well within 64 bits and rules out a scale of
      // zero.
      m_picture.scaleX = std::clamp(value, 1, 10000);
    } else if (IsWord("\\picscaley")) {
      m_picture.scaleY = std::clamp(value, 1, 10000);
    } else if (IsWord("\\picbpp")) {
      m_picture.bitsPerPixel = value;
    } else if (IsWord("\\picmap")) {
      m_picture.bitmapMap = 1;
    } else if (IsWord("\\dibitmap")) {
      m_picture.dib = 1;
    } else if (IsWord("\\wmetafile")) {
      m_picture.mapMode = value;
    } else if (IsWord("\\emfblip")) {
      m_picture.emf = 1;
    }
  }
  return rtf::kOk;
}

std::int16_t CRtfReader::ReadPicture(int depth) {
  std::string data;
  const std::int16_t result = ReadPictureData(depth, data);
  if (result != rtf::kOk) return result;
  if (!data.empty()) PlacePicture(MakePicture(data));
  return rtf::kOk;
}

// ---- embedded objects ----

std::int16_t CRtfReader::ReadObject(int depth) {
  long long width = 0;
  long long height = 0;
  bool embedded = false;
  std::string data;
  bool half = false;
  int dataDepth = -1;
  int resultDepth = -1;
  CDibmap resultPicture;
  while (m_depth >= depth) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
    // Must come right after NextToken. With the data group at depth 5, its '}' lowers m_depth to 4
    // and the mark is cleared; otherwise text of a later group at depth 5 would be appended to the
    // object's data.
    if (dataDepth > m_depth) dataDepth = -1;
    if (resultDepth > m_depth) resultDepth = -1;
    const int value = Value();
    if (m_kind == TokenKind::kOpen) {
      InputPos after{};
      const std::string keyword = PeekGroupKeyword(&after);
      if (rtf::MatchKeyword(keyword, "\\objdata")) {
        Restore(after);
        dataDepth = m_depth;
      } else if (rtf::MatchKeyword(keyword, "\\result")) {
        Restore(after);
        resultDepth = m_depth;
      } else if (resultDepth > 0 && rtf::MatchKeyword(keyword, "\\pict")) {
        // What the object showed: kept as the item's picture when it is a bitmap.
        Restore(after);
        std::string pictureData;
        // ReadPictureData resets m_picture, so the values held before are kept here and put back
        // once the picture is built.
        const Picture outer = m_picture;
        const std::int16_t read = ReadPictureData(m_depth, pictureData);
        if (read != rtf::kOk) return read;
        // The size of what the object showed (0.01 mm) is the object's size.
        if (m_picture.hasWidth) width = m_picture.width / 10;
        if (m_picture.hasHeight) height = m_picture.height / 10;
        std::unique_ptr<CBasicObj> shown(pictureData.empty() ? nullptr : MakePicture(pictureData));
        // A metafile contributes only its size: it is not a CImage, so it is freed with `shown`
        // and the item gets no picture.
        if (auto* image = dynamic_cast<CImage*>(shown.get())) resultPicture = CDibmap(&image->Dib());
        m_picture = outer;
      }
    } else if (m_kind == TokenKind::kText && dataDepth > 0 && m_depth == dataDepth) {
      const std::int16_t appended = AppendHex(data, half);
      if (appended != rtf::kOk) return appended;
    } else if (resultDepth > 0 && IsWord("\\picw")) {
      width = value / 10;
    } else if (resultDepth > 0 && IsWord("\\pich")) {
      height = value / 10;
    } else if (IsWord("\\objw")) {
      // \objw1440 gives 254. Sizes from here and from the result's picture share the same
      // variables, so the one read last counts.
      width = rtf::TwipsToTenths(static_cast<unsigned>(value));
    } else if (IsWord("\\objh")) {
      height = rtf::TwipsToTenths(static_cast<unsigned>(value));
    } else if (IsWord("\\objemb")) {
      embedded = true;
    }
  }
  // Without data bytes nothing is placed, even when a result picture was read.
  if (data.empty()) return rtf::kOk;
  // No object server runs here: the item keeps the object's bytes as they came, and its picture.
  auto* object = new COleObj(m_view->GetDocument(), CRect(0, 0, ClampTenths(width), ClampTenths(height)));
  auto item = std::make_unique<COleItem>(object);
  item->m_data = std::move(data);
  if (!resultPicture.IsEmpty()) item->m_picture = CDibmap(&resultPicture);
  object->SetItem(std::move(item));
  // The extent is in 0.01 mm, ten times the units of the rectangle; both use the clamped size so
  // that they agree.
  object->m_extentX = ClampTenths(width) * 10;
  object->m_extentY = ClampTenths(height) * 10;
  (void)embedded;
  // An object written in a table cell follows the table in the text; it is not lost.
  Place(object);
  return rtf::kOk;
}

// ---- shapes ----

std::int16_t CRtfReader::ReadShape(int depth) {
  // PlacePicture reads this rectangle while the shape is open, so the \shp bounds must come before
  // the picture to take effect.
  m_shapeRect = CRect();
  int valueDepth = -1;
  int nameDepth = -1;
  std::string propertyName;
  std::int16_t result = rtf::kOk;
  while (m_depth >= depth) {
    result = NextToken();
    // Leaves the loop instead of returning, so that the rectangle is cleared below on failure too.
    // A stale one would make later pictures of the text float at this shape's position.
    if (result != rtf::kOk) break;
    if (valueDepth > m_depth) valueDepth = -1;
    if (nameDepth > m_depth) nameDepth = -1;
    const int value = Value();
    if (m_kind == TokenKind::kOpen) {
      InputPos after{};
      const std::string keyword = PeekGroupKeyword(&after);
      if (rtf::MatchKeyword(keyword, "\\sn")) {
        Restore(after);
        nameDepth = m_depth;
        // Cleared for each property, so a value group is judged by the name that stands before it.
        propertyName.clear();
      } else if (rtf::MatchKeyword(keyword, "\\sv")) {
        Restore(after);
        valueDepth = m_depth;
      } else if (rtf::MatchKeyword(keyword, "\\pict")) {
        Restore(after);
        // The shape's picture is its "pib" property or a picture standing directly in it; the picture its
        // result repeats for other readers and those of other properties are passed over.
        if (valueDepth >= 0 ? propertyName == "pib" : m_depth == depth + 1) {
          // ReadPicture and SkipGroup both consume the closing brace. For a shape at depth 3, a
          // picture at depth 4 is used, while one at depth 6 outside a value group is skipped.
          result = ReadPicture(m_depth);
        } else {
          result = SkipGroup(m_depth);
        }
        if (result != rtf::kOk) break;
      }
    } else if (m_kind == TokenKind::kText && nameDepth > 0 && m_depth == nameDepth) {
      // A name may arrive in several text tokens and is joined here. Once it has reached 64 bytes
      // nothing more is added.
      if (propertyName.size() < 64) propertyName += m_token;
    } else if (IsWord("\\shpleft")) {
      m_shapeRect.left = value;
    } else if (IsWord("\\shptop")) {
      m_shapeRect.top = value;
    } else if (IsWord("\\shpright")) {
      m_shapeRect.right = value;
    } else if (IsWord("\\shpbottom")) {
      m_shapeRect.bottom = value;
    }
  }
  m_shapeRect = CRect();
  return result;
}

// ---- fields ----

std::int16_t CRtfReader::ReadField(int depth) {
  // Text and keywords standing directly in the field, outside its inner groups, are read and
  // dropped.
  while (m_depth >= depth) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
    if (m_kind != TokenKind::kOpen) continue;
    InputPos after{};
    // The first group that is not the instruction ends the method with that group still open and
    // its keyword untaken. In {\field{\*\fldinst PAGE}{\fldrslt 3}} the caller thus goes on
    // reading at \fldrslt, and the 3 is read as ordinary text with its own formatting.
    if (!rtf::MatchKeyword(PeekGroupKeyword(&after), "\\fldinst")) return rtf::kOk;
    Restore(after);
    const std::int16_t skipped = SkipGroup(m_depth);
    if (skipped != rtf::kOk) return skipped;
  }
  return rtf::kOk;
}

}  // namespace pellon
