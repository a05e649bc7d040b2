// The RTF reader's input, tokens, group states, destinations, document, paragraph and character keywords and
// body text.

#include "editor/control/RtfReader.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/text/MulDiv.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace rtf {

// The keyword must end where no lower-case letter follows, so "\b" matches "\b" and "\b0" but not
// "\bkmkstart", and "\shp" does not match "\shppict".
bool MatchKeyword(const std::string& token, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  if (token.size() < length || token.compare(0, length, keyword) != 0) return false;
  return token.size() == length || token[length] < 'a' || token[length] > 'z';
}

// Reads the digits at the end of the token, with a minus sign just before them: "\fs24" gives 24,
// "\li-360" gives -360, and "\pard", which has no digits, gives kNoValue.
int KeywordValue(const std::string& token) {
  std::size_t start = token.size();
  while (start > 0 && token[start - 1] >= '0' && token[start - 1] <= '9') --start;
  if (start == token.size()) return kNoValue;
  long long value = 0;
  for (std::size_t i = start; i < token.size(); ++i) {
    // Holding the value down after each digit also keeps this multiplication within long long,
    // however many digits the file supplies.
    value = value * 10 + (token[i] - '0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;  // a longer number stays at the largest value
  }
  if (start > 0 && token[start - 1] == '-') value = -value;
  return static_cast<int>(value);
}

}  // namespace rtf

namespace {

constexpr COLORREF kWindowTextColor = 0x000000;
constexpr int kSymbolFont = -32768;

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The semicolon counts as a delimiter because it ends entries in the font and colour tables. In
// body text it merely splits a token: "a;b" is read as "a" and ";b", and PendText joins the two
// again.
bool IsDelimiter(int c) { return c == ';' || c == '\\' || c == '{' || c == '}'; }

// Which text the associated properties describe.
enum { kNoText = 0, kLowAnsi = 1, kHighAnsi = 2, kDoubleByte = 3, kRightToLeft = 4 };

// Destinations whose whole group is passed over.
constexpr const char* kSkippedDestinations[] = {
    "\\bkmkstart", "\\bkmkend", "\\fchars", "\\filetbl", "\\footnote", "\\info", "\\lchars", "\\listtable",
    "\\listoverridetable", "\\objname", "\\objclass", "\\objtime", "\\objalias", "\\objsect", "\\pn",
    "\\pnseclvl", "\\pntext", "\\revtbl", "\\shppict", "\\stylesheet", "\\template", "\\userprops",
    // headers and footers are not imported
    "\\headerf", "\\footerf", "\\header", "\\footer", "\\headerl", "\\headerr", "\\footerl", "\\footerr"};

}  // namespace

CRtfReader::CRtfReader() = default;

// The reader owns m_collecting, so an import that stops while it is still set does not leak it.
CRtfReader::~CRtfReader() {
  delete m_collecting;
  m_groupStack.Free();
  m_lookAheadStack.Free();
}

// Must succeed before Parse is called. It needs a view with a current work form and refuses input
// over the size limit. The font and colour tables are not cleared here, so each import takes a new
// reader, as ImportRtfBytes does.
bool CRtfReader::Init(std::string bytes, CTableView* view) {
  if (view == nullptr || view->GetCurWorkForm() == nullptr || bytes.size() > rtf::kMaxInputBytes) return false;
  m_view = view;
  m_form = view->GetCurWorkForm();
  m_input = std::move(bytes);
  m_pos = 0;
  m_trail = Trail::kNone;
  // One open group saves all three states, so the stack holds exactly kMaxGroups of them; the next
  // opening brace makes PushGroup fail and ends the import.
  const std::size_t block = sizeof(SectionState) + sizeof(ParagraphState) + sizeof(CharacterState);
  if (!m_groupStack.Init(block * rtf::kMaxGroups) || !m_lookAheadStack.Init(rtf::kLookAheadBytes)) return false;
  // Defaults in twips, 1440 to the inch: a page of 8.5 by 11 inches with margins of 1.25 and 1
  // inch.
  m_section = {12240, 15840, 1800, 1800, 1440, 1440, 1};
  m_defaultTab = 720;
  m_orientation = 1;
  m_depth = 0;
  m_char.unicodeSkip = 1;  // one fallback byte after each \u unless \uc says otherwise
  return true;
}

// ---- input ----

bool CRtfReader::ReadEscape(Char& out) {
  // At a backslash: \'hh, \\, \{, \} and \tab are literal characters.
  const std::size_t at = m_pos;
  // m_pos moves only when an escape is recognised. On false the caller still stands at the
  // backslash and reads it as the start of a keyword.
  if (at + 1 >= m_input.size()) return false;
  const char next = m_input[at + 1];
  if (next == '\'') {
    const int high = at + 2 < m_input.size() ? HexDigit(static_cast<unsigned char>(m_input[at + 2])) : -1;
    const int low = at + 3 < m_input.size() ? HexDigit(static_cast<unsigned char>(m_input[at + 3])) : -1;
    if (high < 0 || low < 0) return false;
    // For example \'d6 gives 13 * 16 + 6 = 214.
    out.c = high * 16 + low;
    m_pos = at + 4;
    return true;
  }
  if (next == '\\' || next == '{' || next == '}') {
    out.c = next;
    m_pos = at + 2;
    return true;
  }
  // \tab is taken as a character here so that it stays inside the running text token. The check on
  // the next letter keeps longer keywords that begin with "tab" out, and one space after it is
  // swallowed as the keyword's delimiter.
  if (m_input.compare(at + 1, 3, "tab") == 0 &&
      (at + 4 >= m_input.size() || m_input[at + 4] < 'a' || m_input[at + 4] > 'z')) {
    out.c = '\t';
    m_pos = at + 4;
    if (m_pos < m_input.size() && m_input[m_pos] == ' ') ++m_pos;
    return true;
  }
  return false;
}

// Returns one byte of input, with c below 0 at the end. The literal flag tells LexToken that a
// brace or backslash is text and not syntax. m_trail carries over from one call to the next, so
// that the second byte of a double-byte character is recognised even when another caller reads it.
CRtfReader::Char CRtfReader::ReadChar() {
  Char out;
  // Line breaks in the file are not text and are dropped, also between the two bytes of a
  // character. afterBreak lets LexToken see that a break ended a keyword.
  while (m_pos < m_input.size() && (m_input[m_pos] == '\r' || m_input[m_pos] == '\n')) {
    ++m_pos;
    out.afterBreak = true;
  }
  if (m_pos >= m_input.size()) return out;
  const unsigned char byte = static_cast<unsigned char>(m_input[m_pos]);
  if (m_trail == Trail::kRaw) {
    // The second byte of a double-byte character written as it is: text, even a backslash or a brace.
    m_trail = Trail::kNone;
    out.literal = true;
    out.c = byte;
    ++m_pos;
    return out;
  }
  if (m_trail == Trail::kEscaped) {
    // An escaped lead byte takes an escaped trail byte; anything else is read as it stands.
    m_trail = Trail::kNone;
    if (byte == '\\' && m_pos + 1 < m_input.size() && m_input[m_pos + 1] == '\'' && ReadEscape(out)) {
      out.literal = true;
      return out;
    }
  }
  if (byte == '\\' && ReadEscape(out)) {
    out.literal = true;
    // The next call may then take an escaped byte as the trail: in \'d6\'d0 the second escape
    // belongs to the first, and its value is not tested as a new lead byte.
    if (out.c != '\t' && platform::IsDBCSLeadByte(static_cast<unsigned char>(out.c))) m_trail = Trail::kEscaped;
    return out;
  }
  out.c = byte;
  ++m_pos;
  // Code page 936 allows 0x5C, the backslash, and 0x7D, the closing brace, as second bytes.
  // Without this mark such a character would start a keyword or close a group.
  if (platform::IsDBCSLeadByte(byte)) m_trail = Trail::kRaw;
  return out;
}

// Splits the input into braces, keywords and text without touching the group depth or the saved
// states; NextToken adds those. That is why PeekGroupKeyword and SkipUnicodeFallback can call it
// directly.
CRtfReader::TokenKind CRtfReader::LexToken() {
  m_token.clear();
  Char first = ReadChar();
  if (first.c < 0) return m_kind = TokenKind::kNone;
  if (!first.literal && first.c == '{') {
    m_token = "{";
    return m_kind = TokenKind::kOpen;
  }
  if (!first.literal && first.c == '}') {
    m_token = "}";
    return m_kind = TokenKind::kClose;
  }
  if (!first.literal && first.c == '\\') {
    m_token = "\\";
    bool digits = false;
    while (m_token.size() < rtf::kMaxTokenBytes) {
      const InputPos before = Save();
      const Char ch = ReadChar();
      if (ch.c < 0) break;
      // The character that ends the keyword is put back, since it belongs to the next token. A
      // line break ends a keyword too, and a literal character such as \'hh starts text.
      if (ch.afterBreak || ch.literal || IsDelimiter(ch.c)) {
        Restore(before);
        break;
      }
      // A single space after a keyword is its delimiter and is consumed; a second space would be
      // text.
      if (ch.c == ' ') break;
      const bool digit = ch.c >= '0' && ch.c <= '9';
      if (!digit && digits) {
        Restore(before);
        break;
      }
      digits = digits || digit;
      m_token += static_cast<char>(ch.c);
    }
    return m_kind = TokenKind::kWord;
  }
  m_token += static_cast<char>(first.c);
  // Longer text comes out as several tokens, which PendText puts together again when their format
  // is the same.
  while (m_token.size() < rtf::kMaxTokenBytes) {
    const InputPos before = Save();
    const Char ch = ReadChar();
    if (ch.c < 0) break;
    if (!ch.literal && IsDelimiter(ch.c)) {
      Restore(before);
      break;
    }
    m_token += static_cast<char>(ch.c);
  }
  return m_kind = TokenKind::kText;
}

// Delivers the next token with the group bookkeeping already done: after an opening brace the
// state is saved and m_depth counts the new group, after a closing one the outer state is back.
// Loops that read a whole group rely on this and compare m_depth with the depth at its start.
std::int16_t CRtfReader::NextToken() {
  for (;;) {
    if (LexToken() == TokenKind::kNone) return rtf::kEndOfInput;
    // The \* mark is passed over here; only PeekGroupKeyword takes note of it, at the start of a
    // group.
    if (m_kind == TokenKind::kWord && m_token == "\\*") continue;
    // Gathered text keeps the paragraph state it was read in.
    if (m_kind == TokenKind::kOpen || m_kind == TokenKind::kClose) FlushText();
    if (m_kind == TokenKind::kOpen) {
      const std::int16_t pushed = PushGroup();
      if (pushed != rtf::kOk) return pushed;
      ++m_depth;
    } else if (m_kind == TokenKind::kClose) {
      // Closing the outermost group lowers the depth without restoring anything, and a surplus
      // closing brace at depth 0 has no effect.
      if (m_depth >= 2) {
        const std::int16_t popped = PopGroup();
        if (popped != rtf::kOk) return popped;
        --m_depth;
      } else if (m_depth == 1) {
        m_depth = 0;
      }
    }
    return rtf::kOk;
  }
}

// Looks at the first keyword of the group just opened, then puts the input back so that the group
// can still be read normally. It returns an empty string, and leaves *after unset, when the group
// starts with text or a brace. *after is the position behind the keyword, for a caller that
// decides to handle the group.
std::string CRtfReader::PeekGroupKeyword(InputPos* after, bool* ignorable) {
  const InputPos start = Save();
  if (m_lookAheadStack.Push(&start, sizeof start) != CByteStack::kOk) return {};
  std::string keyword;
  bool starred = false;
  while (LexToken() == TokenKind::kWord && m_token == "\\*") starred = true;
  if (ignorable != nullptr) *ignorable = starred;
  if (m_kind == TokenKind::kWord) {
    keyword = m_token;
    *after = Save();
  }
  InputPos back{};
  m_lookAheadStack.Pop(&back, sizeof back);
  Restore(back);
  // The look-ahead overwrote the current token, so it is set back to the opening brace.
  m_token.clear();
  m_kind = TokenKind::kOpen;
  return keyword;
}

// PopGroup takes the three states off in the reverse order; a change to one order needs the same
// change in the other. A failure may leave part of a group on the stack, but it also ends the
// import.
std::int16_t CRtfReader::PushGroup() {
  if (m_groupStack.Push(&m_section, sizeof m_section) != CByteStack::kOk ||
      m_groupStack.Push(&m_para, sizeof m_para) != CByteStack::kOk ||
      m_groupStack.Push(&m_char, sizeof m_char) != CByteStack::kOk) {
    return rtf::kNoMemory;
  }
  return rtf::kOk;
}

std::int16_t CRtfReader::PopGroup() {
  if (m_groupStack.Pop(&m_char, sizeof m_char) != CByteStack::kOk ||
      m_groupStack.Pop(&m_para, sizeof m_para) != CByteStack::kOk ||
      m_groupStack.Pop(&m_section, sizeof m_section) != CByteStack::kOk) {
    return rtf::kNoMemory;
  }
  return rtf::kOk;
}

void CRtfReader::ResetParagraph() { m_para = {0, 2, 0, 0, 0, 0, 1000, 0}; }

void CRtfReader::ResetCharacter() {
  // \plain leaves the fallback count as it was: it is no character format.
  const std::int32_t unicodeSkip = m_char.unicodeSkip;
  // Weight 400 and 24 half-points, which is 12 points. The -1 entries mean "not given", so
  // MakeSenAttrib falls back to the plain property.
  m_char = {400, 0, 0, 0, 0, 24, 0, 0, 1, 0, 0, -1, -1, -1, -1, 0, unicodeSkip};
}

// Reads on through NextToken so that nested groups are counted and their states restored. It stops
// once the closing brace has brought m_depth below `depth`, the depth inside the group.
std::int16_t CRtfReader::SkipGroup(int depth) {
  while (m_depth >= depth && depth > 0) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
  }
  return rtf::kOk;
}

// ---- the main loop ----

std::int16_t CRtfReader::Parse() {
  if (m_view == nullptr) return rtf::kReadError;
  // The first group saves the current states, so they need their defaults before the first token
  // is read.
  ResetParagraph();
  ResetCharacter();
  for (;;) {
    std::int16_t result = NextToken();
    if (result == rtf::kOk && m_kind == TokenKind::kOpen) {
      result = HandleGroupStart();
    } else if (result == rtf::kOk) {
      if (m_kind != TokenKind::kText && !IsWord("\\u")) FlushText();
      for (auto step : {&CRtfReader::ReadUnicode, &CRtfReader::ReadDocKeyword, &CRtfReader::ReadTableKeyword,
                        &CRtfReader::ReadParagraphKeyword, &CRtfReader::ReadCharacterKeyword, &CRtfReader::ReadText}) {
        // Each step returns kNoMatch for a token that is not its own, and the first other result
        // ends the search. A keyword that no step knows is ignored.
        result = (this->*step)();
        if (result != rtf::kNoMatch) break;
      }
      if (result == rtf::kNoMatch) result = rtf::kOk;
    }
    // Input that ends inside an open group also leads here and counts as a success.
    if (result == rtf::kEndOfInput) break;
    // What was read before the error stays in the document: waiting text is flushed and an open
    // table closed before returning.
    if (result != rtf::kOk) {
      FlushText();
      CloseTable(false);
      return result;
    }
  }
  FlushText();
  CloseTable(false);
  return rtf::kOk;
}

std::int16_t CRtfReader::HandleGroupStart() {
  InputPos after{};
  bool ignorable = false;
  const std::string keyword = PeekGroupKeyword(&after, &ignorable);
  if (keyword.empty()) return rtf::kOk;
  using Handler = std::int16_t (CRtfReader::*)(int);
  struct Destination {
    const char* keyword;
    Handler handler;
  };
  static const Destination kHandled[] = {
      {"\\colortbl", &CRtfReader::ReadColorTable}, {"\\field", &CRtfReader::ReadField},
      {"\\fonttbl", &CRtfReader::ReadFontTable},   {"\\object", &CRtfReader::ReadObject},
      {"\\pict", &CRtfReader::ReadPicture},        {"\\shp", &CRtfReader::ReadShape},
  };
  // NextToken has already counted this group, so a handler owns the input for as long as m_depth
  // is at least this value.
  const int depth = m_depth;
  for (const Destination& destination : kHandled) {
    if (rtf::MatchKeyword(keyword, destination.keyword)) {
      // The handler starts as if the keyword had just been read by NextToken: the input stands
      // behind it, and m_token holds it with its number.
      Restore(after);
      m_token = keyword;
      m_kind = TokenKind::kWord;
      m_lookAheadStack.Reset();
      return (this->*destination.handler)(depth);
    }
  }
  // A destination marked ignorable (\*) that this reader does not know is passed over whole: its text (a
  // generator's name, style and page-style tables) is not document text.
  const bool skipped = ignorable || std::any_of(std::begin(kSkippedDestinations), std::end(kSkippedDestinations),
                                                [&](const char* name) { return rtf::MatchKeyword(keyword, name); });
  if (skipped) {
    Restore(after);
    m_lookAheadStack.Reset();
    return SkipGroup(depth);
  }
  return rtf::kOk;
}

// Expects entries such as {\f0\fnil Arial;}: \f gives the number, the text after it the name. A
// later entry with the same number replaces the name.
std::int16_t CRtfReader::ReadFontTable(int depth) {
  int number = -1;
  int entryDepth = -1;
  while (m_depth >= depth) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
    if (IsWord("\\f")) {
      number = Value();
      // Names count only at the depth of their \f, so text in a group nested inside the entry does
      // not overwrite the font name.
      entryDepth = m_depth;
    } else if (m_kind == TokenKind::kText && m_token[0] == ';') {
      number = -1;
    } else if (m_kind == TokenKind::kText && number != -1 && number != rtf::kNoValue && m_depth == entryDepth) {
      const auto key = static_cast<std::int16_t>(number);
      // A full table still accepts a new name for a number it already holds.
      if (m_fonts.size() >= rtf::kMaxFonts && m_fonts.count(key) == 0) return rtf::kFontMemory;
      m_fonts[key] = m_token;
    }
  }
  return rtf::kOk;
}

std::int16_t CRtfReader::ReadColorTable(int depth) {
  COLORREF color = kWindowTextColor;
  while (m_depth >= depth) {
    const std::int16_t result = NextToken();
    if (result != rtf::kOk) return result;
    // Computed for each token, but only used for the three colour keywords; a component outside a
    // byte is brought to 0 or 255 so that it cannot spill into its neighbours.
    const int value = std::clamp(Value(), 0, 255);
    if (IsWord("\\red")) {
      // COLORREF keeps red in the lowest byte, then green, then blue: red 255, green 128 and blue
      // 0 give 0x0080FF.
      color = (color & 0xFFFF00) | static_cast<COLORREF>(value);
    } else if (IsWord("\\green")) {
      color = (color & 0xFF00FF) | (static_cast<COLORREF>(value) << 8);
    } else if (IsWord("\\blue")) {
      color = (color & 0x00FFFF) | (static_cast<COLORREF>(value) << 16);
    } else if (m_kind == TokenKind::kText && m_token[0] == ';') {
      if (m_colors.size() < rtf::kMaxColors && std::find(m_colors.begin(), m_colors.end(), color) == m_colors.end())
        m_colors.push_back(color);
      color = kWindowTextColor;
    }
  }
  return rtf::kOk;
}

// ---- document and page ----

std::int16_t CRtfReader::ReadDocKeyword() {
  if (m_kind != TokenKind::kWord) return rtf::kNoMatch;
  const int value = Value();
  if (IsWord("\\rtf") || IsWord("\\deflangfe") || IsWord("\\deflang") || IsWord("\\hyphhotz") ||
      IsWord("\\hyphconsce") || IsWord("\\facingp") || IsWord("\\titlepg")) {
    if (IsWord("\\deflangfe")) m_farEastLanguage = value;
    return rtf::kOk;
  }
  if (IsWord("\\deff")) {
    m_defaultFont = value;
  } else if (IsWord("\\ansicpg")) {
    m_codePage = value;
    m_chineseCodePage = value == 936 || value == 950;
  } else if (IsWord("\\deftab")) {
    m_defaultTab = value;
  } else if (IsWord("\\paperw")) {
    // Width and height arrive as separate keywords and are applied at once, each with the other
    // side as the form has it now. 12240 twips are 8.5 inches, about 2159 tenths of a millimetre.
    if (value != rtf::kNoValue) ApplyPageSize(rtf::TwipsToTenths(value), m_form->GetPageSize().cy);
  } else if (IsWord("\\paperh")) {
    if (value != rtf::kNoValue) ApplyPageSize(m_form->GetPageSize().cx, rtf::TwipsToTenths(value));
  } else if (IsWord("\\margl")) {
    ApplyMargin(0, value);
  } else if (IsWord("\\margt")) {
    ApplyMargin(1, value);
  } else if (IsWord("\\margr")) {
    ApplyMargin(2, value);
  } else if (IsWord("\\margb")) {
    ApplyMargin(3, value);
  } else if (IsWord("\\landscape")) {
    m_orientation = 2;
  } else if (IsWord("\\gutter")) {
    m_gutter = value;
  } else {
    return rtf::kNoMatch;
  }
  return rtf::kOk;
}

namespace {
// Page sizes a file may set (0.1 mm); other values are passed over.
constexpr int kMinPageSide = 200;
constexpr int kMaxPageSide = 20000;
// The text area left between the margins (0.1 mm).
constexpr int kMinTextSide = 100;
}  // namespace

// Takes tenths of a millimetre. The size is dropped as a whole if a side is out of range or the
// present margins would leave less than 10 mm of text area in either direction.
void CRtfReader::ApplyPageSize(int width, int height) {
  if (width < kMinPageSide || width > kMaxPageSide || height < kMinPageSide || height > kMaxPageSide) return;
  const CRect margins = m_form->GetMargins();
  if (width - margins.left - margins.right < kMinTextSide || height - margins.top - margins.bottom < kMinTextSide)
    return;
  m_form->SetPageSize(width, height);
  m_form->RelayoutPages(m_view);
}

// `side` is 0 for left, 1 for top, 2 for right and 3 for bottom; `value` is in twips. A missing or
// negative value, or one that leaves too little text area, keeps the old margins.
void CRtfReader::ApplyMargin(int side, int value) {
  if (value == rtf::kNoValue || value < 0) return;
  const CRect old = m_form->GetMargins();
  CRect margins = old;
  const int tenths = rtf::TwipsToTenths(value);
  (side == 0 ? margins.left : side == 1 ? margins.top : side == 2 ? margins.right : margins.bottom) = tenths;
  const CSize page = m_form->GetPageSize();
  if (page.cx - margins.left - margins.right < kMinTextSide || page.cy - margins.top - margins.bottom < kMinTextSide)
    return;
  m_form->SetMargins(margins.left, margins.top, margins.right, margins.bottom);
  // The objects keep their places relative to the text area.
  const CRect now = m_form->GetMargins();
  // Only the left and top margins move the objects: a left margin going from 300 to 250 shifts
  // them by -50, while a new right or bottom margin gives a shift of 0.
  m_form->OffsetAllPages(now.left - old.left, now.top - old.top);
  m_form->RelayoutPages(m_view);
}

// ---- paragraphs and characters ----

std::int16_t CRtfReader::ReadParagraphKeyword() {
  if (m_kind != TokenKind::kWord) return rtf::kNoMatch;
  const int value = Value();
  // \line ends the paragraph just as \par does; no separate line break is kept.
  if (IsWord("\\par") || IsWord("\\line")) return EndParagraph();
  if (IsWord("\\pagebb") || IsWord("\\page")) return InsertPageBreak();
  if (IsWord("\\pard")) {
    ResetParagraph();
  } else if (IsWord("\\s")) {
    // style numbers: the style sheet is not read
  } else if (IsWord("\\ql") || IsWord("\\qj")) {
    // Justified text is stored as 0, the same as left-aligned; 1 is centred and 2 is
    // right-aligned.
    m_para.alignment = 0;
  } else if (IsWord("\\qr")) {
    m_para.alignment = 2;
  } else if (IsWord("\\qc")) {
    m_para.alignment = 1;
  } else if (IsWord("\\fi")) {
    m_para.firstIndent = value == rtf::kNoValue ? 0 : value;
    m_para.mask |= 1;
  } else if (IsWord("\\fahang")) {
    m_para.verAlignment = 0;
  } else if (IsWord("\\facenter")) {
    m_para.verAlignment = 1;
  } else if (IsWord("\\li")) {
    m_para.leftIndent = value;
  } else if (IsWord("\\ri")) {
    m_para.rightIndent = value;
  } else if (IsWord("\\sb")) {
    m_para.spaceBefore = value;
  } else if (IsWord("\\sl")) {
    m_para.lineSpacing = value;
  } else {
    return rtf::kNoMatch;
  }
  return rtf::kOk;
}

std::int16_t CRtfReader::ReadCharacterKeyword() {
  if (m_kind != TokenKind::kWord) return rtf::kNoMatch;
  const int value = Value();
  // A toggle is switched off only by an explicit 0: \b0 gives weight 400, while \b and \b1 give
  // 700.
  const bool on = value != 0;
  static const char* const kUnderlines[] = {"\\ul",     "\\uldb",  "\\ulhair", "\\ulwave",  "\\ulth",
                                            "\\uldash", "\\uld",   "\\uldashd", "\\uldashdd"};
  if (ReadAssociatedKeyword(value)) return rtf::kOk;
  if (IsWord("\\plain")) {
    ResetCharacter();
  } else if (IsWord("\\uc")) {
    m_char.unicodeSkip = value == rtf::kNoValue ? 1 : std::clamp(value, 0, 16);
  } else if (IsWord("\\cs") || IsWord("\\dn") || IsWord("\\expnd") || IsWord("\\expndtw")) {
    // read, not passed on
  } else if (IsWord("\\b")) {
    m_char.weight = on ? 700 : 400;
  } else if (std::any_of(std::begin(kUnderlines), std::end(kUnderlines), [&](const char* k) { return IsWord(k); })) {
    m_char.underline = on ? 1 : 0;
  } else if (IsWord("\\ulnone")) {
    m_char.underline = 0;
  } else if (IsWord("\\i")) {
    m_char.italic = on ? 1 : 0;
  } else if (IsWord("\\sub")) {
    m_char.subSuper = 2;
  } else if (IsWord("\\super")) {
    m_char.subSuper = 1;
  } else if (IsWord("\\fs")) {
    // Sizes are in half-points. A missing, zero or negative size becomes 24, which is 12 points,
    // and larger ones stop at 3276, which is 1638 points.
    m_char.halfPoints = value == rtf::kNoValue || value <= 0 ? 24 : std::min(value, 3276);
  } else if (IsWord("\\f")) {
    m_char.font = value;
    // Choosing a font ends the Symbol font that ReadText may have switched on.
    m_char.symbol = 0;
  } else if (IsWord("\\cf")) {
    m_char.color = value;
  } else if (IsWord("\\cb")) {
    m_char.background = value;
  } else if (IsWord("\\v")) {
    m_char.visible = on ? 0 : 1;
  } else {
    return rtf::kNoMatch;
  }
  return rtf::kOk;
}

// Turns the current character state into the document's format. With `wide` set, properties given
// for double-byte text replace the plain ones one by one; those not given keep the plain value.
SenAttrib CRtfReader::MakeSenAttrib(bool wide) const {
  SenAttrib attrib;
  attrib.Weight = m_char.weight;
  attrib.Italic = m_char.italic;
  attrib.UnderLine = m_char.underline;
  attrib.SenType = m_char.subSuper;
  int font = m_char.font;
  int halfPoints = m_char.halfPoints;
  if (wide) {
    if (m_char.wideWeight >= 0) attrib.Weight = m_char.wideWeight;
    if (m_char.wideItalic >= 0) attrib.Italic = m_char.wideItalic;
    if (m_char.wideHalfPoints > 0) halfPoints = m_char.wideHalfPoints;
    if (m_char.wideFont >= 0) font = m_char.wideFont;
  }
  if (m_char.symbol != 0) {
    attrib.FontName = "Symbol";
  } else {
    const auto found = m_fonts.find(static_cast<std::int16_t>(font));
    // A font number missing from the table leaves the default name of SenAttrib in place.
    if (found != m_fonts.end() && !found->second.empty()) attrib.FontName = found->second;
  }
  // Half-points are rounded up to whole points: 24 gives 12 and 21 gives 11.
  attrib.FontNum = (halfPoints + 1) / 2;
  if (m_char.color > 0) {
    attrib.FontColor = m_char.color <= static_cast<int>(m_colors.size()) ? m_colors[m_char.color - 1] : 0;
  }
  return attrib;
}

RowAttrib CRtfReader::MakeRowAttrib(bool withIndent) const {
  RowAttrib attrib;
  attrib.Alignment = m_para.alignment;
  attrib.VerAlignment = m_para.verAlignment;
  if (withIndent) {
    const int indent = std::abs(rtf::TwipsToTenths(m_para.firstIndent));
    const int charWidth = platform::MulDiv((m_char.halfPoints + 1) / 2, 254, 72);
    // FirstLineIndent holds either 2, meaning two characters, or a negative length in tenths of a
    // millimetre. At 12 points a character is 12 * 254 / 72, about 42 wide: \fi480 is about 85,
    // two characters, so the result is 2; \fi720 is 127, three characters, so the result is -127.
    attrib.FirstLineIndent = charWidth > 0 && platform::MulDiv(indent, 1, charWidth) == 2 ? 2 : -indent;
  }
  return attrib;
}

// Looked up anew on each call instead of being kept, because layout and page breaks can change
// which object is the last; callers ask again after such a step and check for null.
CTextObj* CRtfReader::Body() { return m_form->FindTextObjByIndex(m_form->GetMaxObjIndex()); }

void CRtfReader::ApplyParagraph(CTextObj* body, bool withIndent) {
  // A paragraph mark begins the row of its paragraph, so the paragraph that text goes into (or that a paragraph
  // end closes) is the one holding the end of the text: its rows take the paragraph state. Walking back from the
  // last row stops at the paragraph's first row, or (for text) at a row set before, so that a long paragraph
  // costs no more than its new rows.
  const RowAttrib attrib = MakeRowAttrib(withIndent);
  const int last = body->GetRowCount() - 1;
  for (int index = last; index >= 0; --index) {
    CTextRow* row = body->GetRow(index);
    if (row == nullptr) break;
    const bool set = row->GetAlignment() == attrib.Alignment && row->GetVerAlignment() == attrib.VerAlignment &&
                     (!withIndent || row->GetFirstLineIndent() == attrib.FirstLineIndent);
    // The last row does not stop the walk, since rows before it may be new and still unset. At a
    // paragraph end the walk goes on to the first row, so that the indent reaches the whole
    // paragraph.
    if (set && !withIndent && index != last) break;
    row->SetRowAlignment(attrib.Alignment);
    row->SetRowVerAlignment(attrib.VerAlignment);
    if (withIndent) row->SetRowFirstLineIndent(attrib.FirstLineIndent);
    // This row starts the paragraph; the rows above it belong to the one before and keep their own
    // format.
    if (row->Runs().empty() || row->Runs().front()->StartsWithParaMark()) break;
  }
}

// Appends to the end of the body text. The rows are laid out before the insertion, so that the end
// position and row count are current, and again afterwards from the row where the text went in.
void CRtfReader::InsertIntoBody(const std::string& text, bool paragraphEnd, const SenAttrib& attrib) {
  CTextObj* body = Body();
  if (body == nullptr) return;
  const int lastRow = std::max(body->GetRowCount() - 1, 0);
  body->Relayout(m_view, lastRow, true);
  body = Body();
  if (body == nullptr) return;
  // A paragraph end must format its rows before "\r" is inserted, because the mark starts a new
  // paragraph and the walk from the last row would then miss the old one. Ordinary text is
  // formatted afterwards, so that the rows it adds are included.
  if (paragraphEnd) ApplyParagraph(body, true);
  body->InsertTextWithAttrib(m_view, body->GetEndPos(), text, MakeRowAttrib(paragraphEnd), attrib);
  if (!paragraphEnd) ApplyParagraph(body, false);
  // The row count may have changed, so the starting row is brought back into range.
  body->Relayout(m_view, std::max(std::min(lastRow, body->GetRowCount() - 1), 0), true);
}

// ---- text ----

std::int16_t CRtfReader::ReadText() {
  if (m_kind != TokenKind::kText) return rtf::kNoMatch;
  // Text made of a single byte from 128 up switches to the Symbol font. The flag stays on until
  // \f, \plain or the end of the group.
  if (m_token.size() == 1 && static_cast<unsigned char>(m_token[0]) >= 128) m_char.symbol = 1;
  return TakeText(m_token);
}

// Splits text into runs of double-byte and single-byte characters and queues each with its own
// format. ReadText and ReadUnicode both end here, so converted characters follow the same rules as
// plain ones.
std::int16_t CRtfReader::TakeText(const std::string& text) {
  if (!m_inRow) {
    // Text outside a row means that the table is over, so it is closed before the text can reach
    // the body.
    if (m_tableOpen) CloseTable(true);
    if (m_char.visible == 0) return rtf::kOk;
  }
  // Remembers where the text belongs, since FlushText may run when m_inRow has already changed.
  m_pendingInCell = m_inRow;
  // Double-byte characters take the associated properties of double-byte text; the others the plain ones, except
  // blanks that follow double-byte text while the properties describe double-byte text: a blank between two
  // Chinese runs belongs to them.
  std::size_t at = 0;
  while (at < text.size()) {
    // A lead byte with nothing after it counts as a single byte, so the run cannot step past the
    // end of the text.
    auto wideAt = [&](std::size_t i) { return platform::IsDBCSLeadByte(text[i]) && i + 1 < text.size(); };
    const bool wide = wideAt(at);
    std::size_t end = at;
    while (end < text.size() && wideAt(end) == wide) end += wide ? 2 : 1;
    const std::string run = text.substr(at, end - at);
    const bool blanks = run.find_first_not_of(' ') == std::string::npos;
    const bool asWide = wide || (blanks && m_afterWideText && m_char.associated == kDoubleByte);
    // Blanks leave the flag alone, so several blank runs in a row, even from separate tokens,
    // still follow the last real text.
    if (!blanks) m_afterWideText = wide;
    PendText(run, MakeSenAttrib(asWide));
    at = end;
  }
  return rtf::kOk;
}

// Joins text of equal format, so that the document is changed and laid out once for a run instead
// of once for each token.
void CRtfReader::PendText(std::string text, const SenAttrib& attrib) {
  if (!m_pending.empty() && m_pending.back().second == attrib) {
    m_pending.back().first += text;
  } else {
    m_pending.emplace_back(std::move(text), attrib);
  }
}

void CRtfReader::FlushText() {
  if (m_pending.empty()) return;
  // The queue is emptied before anything is inserted; a moved-from vector has no specified
  // content, hence the explicit clear.
  const auto pending = std::move(m_pending);
  m_pending.clear();
  for (const auto& [text, attrib] : pending) {
    if (m_pendingInCell) {
      CollectCellText(text, false, attrib);
    } else {
      InsertIntoBody(text, false, attrib);
    }
  }
}

std::int16_t CRtfReader::ReadUnicode() {
  if (m_kind != TokenKind::kWord || !IsWord("\\u")) return rtf::kNoMatch;
  // The value has to be taken before the fallback is skipped, because that can call LexToken and
  // overwrite m_token.
  int value = Value();
  if (value == rtf::kNoValue) return rtf::kOk;
  SkipUnicodeFallback(m_char.unicodeSkip);
  if (value < 0) value += 65536;  // written as a signed 16-bit number
  if (value < 0 || value > 0xFFFF) return rtf::kOk;
  std::string text;
  if (value >= 0xD800 && value <= 0xDBFF) {
    m_highSurrogate = value;
    return rtf::kOk;
  }
  if (value >= 0xDC00 && value <= 0xDFFF) {
    // A character beyond the basic plane: code page 936 cannot hold it.
    if (m_highSurrogate != 0) {
      text = "?";
      const char16_t pair[] = {static_cast<char16_t>(m_highSurrogate), static_cast<char16_t>(value)};
      const QString character = QString::fromUtf16(pair, 2);
      if (!m_unheld.contains(character)) m_unheld += character;
    }
  } else if (value == '\t' || value >= 0x20) {
    const QString character(QChar(static_cast<char16_t>(value)));
    if (const QString unheld = platform::UnheldByCp936(character); !unheld.isEmpty() && !m_unheld.contains(unheld)) {
      m_unheld += unheld;
    }
    text = platform::QStringToCp936(character);
  }
  m_highSurrogate = 0;
  return text.empty() ? rtf::kOk : TakeText(text);
}

// Skips `count` units, where a plain byte, an escape such as \'hh or a whole keyword each count as
// one. A brace ends the skipping early, so that the group structure stays intact.
void CRtfReader::SkipUnicodeFallback(int count) {
  for (int i = 0; i < count; ++i) {
    const InputPos before = Save();
    const Char ch = ReadChar();
    if (ch.c < 0) return;
    if (!ch.literal && (ch.c == '{' || ch.c == '}')) {
      Restore(before);
      return;
    }
    if (!ch.literal && ch.c == '\\') {
      // Going back to the backslash lets LexToken take the complete keyword, with its number and
      // delimiting space.
      Restore(before);
      LexToken();
    }
  }
  // A skipped lead byte takes its trail byte with it.
  if (m_trail == Trail::kRaw) {
    ReadChar();
  } else if (m_trail == Trail::kEscaped) {
    if (m_input.compare(m_pos, 2, "\\'") == 0) ReadChar();
    m_trail = Trail::kNone;
  }
}

// Returns true for each keyword it recognises, even one without effect, so that
// ReadCharacterKeyword looks no further. \loch, \hich, \dbch and \rtlch select which text the
// following \ab, \ai, \afs and \af describe.
bool CRtfReader::ReadAssociatedKeyword(int value) {
  if (IsWord("\\loch")) {
    m_char.associated = kLowAnsi;
  } else if (IsWord("\\hich")) {
    m_char.associated = kHighAnsi;
  } else if (IsWord("\\dbch")) {
    m_char.associated = kDoubleByte;
  } else if (IsWord("\\rtlch")) {
    m_char.associated = kRightToLeft;
  } else if (IsWord("\\ltrch")) {
    // Ends only a right-to-left selection; one made by \loch, \hich or \dbch stays in force.
    if (m_char.associated == kRightToLeft) m_char.associated = kNoText;
  } else if (IsWord("\\ab") || IsWord("\\ai") || IsWord("\\afs") || IsWord("\\af")) {
    // Only the properties of double-byte text reach the document: the others describe text that the plain
    // properties already format here.
    if (m_char.associated != kDoubleByte) return true;
    const bool on = value != 0;
    if (IsWord("\\ab")) m_char.wideWeight = on ? 700 : 400;
    else if (IsWord("\\ai")) m_char.wideItalic = on ? 1 : 0;
    else if (IsWord("\\afs")) m_char.wideHalfPoints = value == rtf::kNoValue || value <= 0 ? 24 : std::min(value, 3276);
    else m_char.wideFont = value == rtf::kNoValue ? 0 : value;
  } else {
    return false;
  }
  return true;
}

std::int16_t CRtfReader::InsertPageBreak() {
  // A page break inside a table row is ignored.
  if (m_inRow) return rtf::kOk;
  if (m_tableOpen) CloseTable(false);
  CTextObj* body = Body();
  if (body == nullptr) return rtf::kOk;
  const TextPos end = body->GetEndPos();
  body->InsertPageBreak(m_view, end.row, end.sen, end.ch);
  // The body is looked up again, since inserting the break may leave the following text in another
  // object.
  if ((body = Body()) != nullptr) body->Relayout(m_view, std::max(body->GetRowCount() - 1, 0), true);
  return rtf::kOk;
}

// Inside a table row the paragraph mark goes to the cell's text; elsewhere it closes an open table
// and ends a paragraph of the body.
std::int16_t CRtfReader::EndParagraph() {
  if (m_inRow) return CollectCellText("\r", true, MakeSenAttrib());
  if (m_tableOpen) CloseTable(false);
  InsertIntoBody("\r", true, MakeSenAttrib());
  return rtf::kOk;
}

// ---- the entry ----

std::int16_t ImportRtfBytes(CTableView* view, std::string bytes) {
  CRtfReader reader;
  if (!reader.Init(std::move(bytes), view)) return rtf::kNoMemory;
  const std::int16_t result = reader.Parse();
  if (result == rtf::kOk) {
    // Importing changes the document, so the flag is cleared once everything is in.
    if (CPellonData* document = view->GetDocument()) document->SetModified(0);
    view->SetZoomMode(view->m_zoomMode, view->GetZoom());
    if (!reader.Unheld().isEmpty()) platform::ReportUnheldCharacters(reader.Unheld());
  }
  return result;
}

// Returns false without a message for a null view or a file that cannot be opened; later failures
// show one.
bool ImportRtf(CTableView* view, const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (view == nullptr || !file.open(QIODevice::ReadOnly)) return false;
  const bool tooLarge = file.size() > static_cast<qint64>(rtf::kMaxInputBytes);
  // Reads at most one byte over the limit, so a file that grows after the size check cannot fill
  // memory. The comparison below then refuses data that does not match the file's size.
  const QByteArray data = tooLarge ? QByteArray() : file.read(static_cast<qint64>(rtf::kMaxInputBytes) + 1);
  std::int16_t result = rtf::kReadError;
  if (!tooLarge && data.size() == file.size()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result = ImportRtfBytes(view, std::string(data.constData(), static_cast<std::size_t>(data.size())));
    // The normal cursor is back before a message box can appear.
    QApplication::restoreOverrideCursor();
  }
  if (result == rtf::kOk) return true;
  // kNoMemory also stands for groups nested too deeply; the other errors, including a file that is
  // too large, share the general message.
  platform::ShowMessageCp936(Ansi(result == rtf::kNoMemory ? "没有足够的内存执行操作。" : "打开文档失败。"));
  return false;
}

}  // namespace pellon
