/*
 * Parses, searches and edits an XML text held as one byte string, using element records that store
 * offsets into it and link to one another by index. SetDocText resets the state and runs Parse,
 * which works through ParseStartTag and ParseEndTag; both read through NextToken, as the later
 * name and attribute lookups do. Navigation moves three record indexes along the links, and the
 * searches are built from those moves. Adding an element or replacing content changes the text
 * first, then sets the touched record's offsets, then has ShiftPositions move what lies behind.
 * Text and offsets must agree after each edit, because names and data are read from the text at
 * the recorded offsets.
 */
#include "editor/model/XmlDoc.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "editor/model/ListText.h"
#include "platform/text/ByteString.h"
#include "platform/text/Gb2312.h"

namespace pellon {

namespace {

// Offsets are 32-bit; texts (and edits) that would pass this length are refused.
constexpr std::size_t kMaxTextLength = 0x3FFFFFFF;
// Must be at least 1, because HasRootElement reads record 0 even before a text has been set.
constexpr std::size_t kInitialRecords = 8;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Quotes and square brackets are not delimiters. A quote therefore opens a string only at the
// start of a token, and SkipSpecialNode has to look for brackets inside tokens.
bool IsTokenDelimiter(char c) {
  return c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!';
}

// Replaces the first "%s" only and inserts the name as plain text, so a percent sign in a name has
// no effect. A pattern without "%s" comes back unchanged.
std::string FormatError(const char* pattern, const std::string& name) {
  std::string text = pattern;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace

CXmlDoc::CXmlDoc() : m_records(kInitialRecords) {}

// ---------------------------------------------------------------------------------------------------------------
// Character scanning and tokens

int CXmlDoc::NextCharAt(int offset) const {
  // The offset must be the first byte of a character inside the text. The scanning loops end only
  // because the result is greater than the offset.
  return offset + static_cast<int>(platform::CharLengthAt(m_text, static_cast<std::size_t>(offset)));
}

// Returns the text length when only whitespace is left, so callers compare with Length() before
// they read the byte at the result.
int CXmlDoc::SkipWhitespace(int offset) const {
  const int length = Length();
  while (offset < length && IsXmlSpace(m_text[offset])) ++offset;
  return offset;
}

// Returns -1 when the character is not found. The start must be a character boundary, or the steps
// would run out of phase with double-byte characters; a negative start counts as 0.
int CXmlDoc::FindChar(char c, int from) const {
  const int length = Length();
  for (int i = from < 0 ? 0 : from; i < length; i = NextCharAt(i)) {
    if (m_text[i] == c) return i;
  }
  return -1;
}

int CXmlDoc::FindText(std::string_view needle, int from) const {
  const int length = Length();
  const int size = static_cast<int>(needle.size());
  // The bound keeps the whole comparison inside the text, and a match can begin only where a
  // character begins.
  for (int i = from < 0 ? 0 : from; i + size <= length; i = NextCharAt(i)) {
    if (std::memcmp(m_text.data() + i, needle.data(), needle.size()) == 0) return i;
  }
  return -1;
}

// Reads one token from token.next on and moves token.next past it, so repeated calls walk through
// a tag. In <a b="c"> from offset 1 the tokens are a (1..1), b (3..3), = (4..4), the quoted c
// (6..6, next 8) and > (8..8). Returns false only when nothing but whitespace is left.
bool CXmlDoc::NextToken(XmlTokenPos& token) const {
  const int length = Length();
  const int start = SkipWhitespace(token.next);
  token.quoted = false;
  if (start >= length) {
    token.left = start;
    token.right = start - 1;
    token.next = start;
    return false;
  }
  const char first = m_text[start];
  if (first == '"' || first == '\'') {
    int end = start + 1;
    while (end < length && m_text[end] != first) end = NextCharAt(end);
    // Left and right leave out the quotes, so an empty string gives right = left - 1. A string
    // without a closing quote runs to the end of the text and still counts as a token.
    token.quoted = true;
    token.left = start + 1;
    token.right = end - 1;
    token.next = end < length ? end + 1 : length;
    return true;
  }
  int end = start;
  while (end < length && !IsXmlSpace(m_text[end]) && !IsTokenDelimiter(m_text[end])) end = NextCharAt(end);
  // A delimiter at the start stops the loop at once. Taking it as a token of one byte makes each
  // call advance.
  if (end == start) end = start + 1;
  token.left = start;
  token.right = end - 1;
  token.next = end;
  return true;
}

bool CXmlDoc::TokenIs(const XmlTokenPos& token, char c) const {
  // The quoted test keeps an attribute value such as ">" from being taken for the end of a tag.
  return !token.quoted && token.left == token.right && m_text[token.left] == c;
}

// A token matches a name when its bytes are the name's first bytes and the name then ends or goes on with a
// space, '=', '/' or '['.
bool CXmlDoc::TokenMatches(const XmlTokenPos& token, std::string_view name) const {
  const int size = token.right - token.left + 1;
  // An empty token matches nothing, and a token longer than the name cannot match it.
  if (size <= 0 || static_cast<std::size_t>(size) > name.size()) return false;
  if (std::memcmp(m_text.data() + token.left, name.data(), static_cast<std::size_t>(size)) != 0) return false;
  if (static_cast<std::size_t>(size) == name.size()) return true;
  // The token "Item" matches the names "Item", "Item/Size" and "Item[2]", but not "Items".
  const char next = name[static_cast<std::size_t>(size)];
  return next == ' ' || next == '=' || next == '/' || next == '[';
}

std::string CXmlDoc::TokenText(const XmlTokenPos& token) const {
  if (token.right < token.left) return {};
  return m_text.substr(static_cast<std::size_t>(token.left), static_cast<std::size_t>(token.right - token.left + 1));
}

// ---------------------------------------------------------------------------------------------------------------
// Parsing

int CXmlDoc::AllocRecord() {
  if (static_cast<std::size_t>(m_nextFree) >= m_records.size()) {
    // Grows by about half, for example from 8 to 13 records. The resize can move the array, so a
    // reference to a record taken before AllocRecord must not be used after it.
    m_records.resize(m_records.size() + m_records.size() / 2 + 1);
  }
  const int index = m_nextFree++;
  // The slot may hold values from an earlier document or a released record, so it is cleared
  // before use.
  m_records[static_cast<std::size_t>(index)] = XmlElementRecord{};
  return index;
}

void CXmlDoc::ReleaseRecord(int index) {
  // Only the record handed out last can be given back; for an older index nothing happens.
  // ParseStartTag relies on this to return the record it took in advance.
  if (index == m_nextFree - 1) --m_nextFree;
}

// Returns false in every case, so that a caller can record the error and leave in one statement.
bool CXmlDoc::Fail(const char* error, int element) {
  m_error = FormatError(error, element > 0 ? NameAt(element) : std::string());
  return false;
}

bool CXmlDoc::SetDocText(std::string_view text) {
  // A default string_view has a null data pointer, so an empty literal is passed in its place.
  m_text.assign(text.data() ? text.data() : "", text.size());
  m_error.clear();
  ResetPos();
  // Reserves about one record for each 64 bytes: 6400 bytes give 100 + 8 = 108. This is only a
  // starting size, since AllocRecord grows the array when needed, and a larger array from an
  // earlier text is kept.
  const std::size_t wanted = m_text.size() / 64 + kInitialRecords;
  if (m_records.size() < wanted && m_text.size() <= kMaxTextLength) m_records.resize(wanted);
  // Cleared before the early returns below, so that an empty or refused text leaves no root
  // element from the previous document.
  m_records[0] = XmlElementRecord{};
  m_nextFree = 1;
  if (m_text.empty()) return false;
  if (m_text.size() > kMaxTextLength) return Fail(kErrorTagNotFound);
  if (Parse()) return true;
  // Drops what a failed parse has built, so that HasRootElement is false and AddElementAt may add
  // a root. The text and the error message stay.
  m_records[0] = XmlElementRecord{};
  m_nextFree = 1;
  return false;
}

// Reads the root element and everything inside it. While an element's content is read, its end-tag left offset
// is the read cursor; record 0 stands for the document. The open elements are kept on a stack of our own.
bool CXmlDoc::Parse() {
  // Remembering the last finished child lets the next one be linked without walking the sibling
  // list.
  struct Open {
    int element;
    int lastChild;
  };
  // The bottom entry is the document. Record 0 was cleared before, so its cursor is 0 and the scan
  // begins at the start of the text.
  std::vector<Open> open{{0, 0}};
  while (true) {
    const int parent = open.back().element;
    const int element = ParseStartTag(parent);
    if (element < 0) return false;
    // An element with content is pushed here and linked to its parent only once its end tag has
    // been read. An empty element is complete at once and goes straight to the linking below.
    if (element > 0 && !IsEmptyElement(element)) {
      open.push_back({element, 0});
      continue;
    }
    int done = element;
    if (element == 0) {
      // The '<' at the parent's cursor begins the parent's end tag.
      if (parent == 0) return Fail(kErrorTagNotFound);
      if (!ParseEndTag(parent)) return false;
      done = parent;
      open.pop_back();
    }
    // Taken after the pop, so this is the parent of the finished element. The record reference is
    // taken after ParseStartTag, which may have moved the array.
    Open& owner = open.back();
    XmlElementRecord& ownerRecord = m_records[static_cast<std::size_t>(owner.element)];
    if (owner.lastChild == 0) {
      ownerRecord.firstChild = done;
    } else {
      m_records[static_cast<std::size_t>(owner.lastChild)].nextSibling = done;
    }
    owner.lastChild = done;
    // Moves the parent's cursor behind the finished child. In <a><b/></a> the child b ends at
    // offset 6, so a goes on at 7, where ParseStartTag finds the '/' of its end tag and returns 0.
    ownerRecord.endTagLeft = m_records[static_cast<std::size_t>(done)].endTagRight + 1;
    if (owner.element == 0) return true;  // the root is complete; what follows is not examined
  }
}

// Reads up to the next element's start tag under `parent`, skipping text, declarations, comments and CDATA.
// Returns the new record, 0 when the parent's end tag comes first, -1 on an error.
int CXmlDoc::ParseStartTag(int parent) {
  // The record is taken before it is known whether an element follows, so each path that returns
  // without one has to release it. Below, records are reached by index.
  const int element = AllocRecord();
  m_records[static_cast<std::size_t>(element)].parent = parent;
  while (true) {
    const int lt = FindChar('<', m_records[static_cast<std::size_t>(parent)].endTagLeft);
    if (lt < 0) {
      ReleaseRecord(element);
      Fail(kErrorTagNotFound);
      return -1;
    }
    // Stores the '<' just found as the cursor, because ParseEndTag starts from there when this
    // turns out to be the parent's end tag.
    m_records[static_cast<std::size_t>(parent)].endTagLeft = lt;
    XmlTokenPos token;
    token.next = lt + 1;
    const char* error = nullptr;
    if (!NextToken(token)) {
      error = kErrorAbruptEnd;
    } else if (token.quoted) {
      error = kErrorQuoteStart;
    } else if (TokenIs(token, '?') || TokenIs(token, '!')) {
      const int end = SkipSpecialNode(lt);
      if (end >= 0) {
        // Goes on behind the skipped node; the loop then looks for the next '<' with the same
        // unused record.
        m_records[static_cast<std::size_t>(parent)].endTagLeft = end;
        continue;
      }
      error = kErrorInvalidNode;
    } else if (TokenIs(token, '/')) {
      ReleaseRecord(element);
      return 0;
    }
    int gt = -1;
    if (!error) {
      gt = FindChar('>', token.right + 1);
      if (gt < 0) error = kErrorNoTagEnd;
    }
    if (error) {
      ReleaseRecord(element);
      Fail(error);
      return -1;
    }
    XmlElementRecord& record = m_records[static_cast<std::size_t>(element)];
    record.startTagLeft = lt;
    record.startTagRight = gt;
    // At least one byte of the tag lies between '<' and '>', so gt - 1 stays inside it. For <b/>
    // at offset 0 this stores startTagRight 3, endTagLeft 2 and endTagRight 3, the pattern
    // IsEmptyElement tests for.
    if (m_text[static_cast<std::size_t>(gt - 1)] == '/') {
      record.endTagLeft = gt - 1;
      record.endTagRight = gt;
    } else {
      record.endTagLeft = gt + 1;  // the cursor for the element's content
      record.endTagRight = 0;
    }
    return element;
  }
}

// Reads the end tag whose '<' is at the element's cursor: '/', the element's name, then the first '>'.
bool CXmlDoc::ParseEndTag(int element) {
  XmlElementRecord& record = m_records[static_cast<std::size_t>(element)];
  const int lt = record.endTagLeft;
  const std::string name = NameAt(element);
  XmlTokenPos token;
  token.next = lt + 1;
  // Counts the tokens after '<': the first is the '/', the second must be the name, and later ones
  // are ignored up to the '>'. With </b> the count is 2 when '>' is reached; with </> it is 1 and
  // the tag is incomplete.
  int count = 0;
  while (NextToken(token)) {
    if (token.quoted) continue;
    if (TokenIs(token, '>')) {
      if (count < 2) break;
      record.endTagLeft = lt;
      record.endTagRight = token.left;
      return true;
    }
    ++count;
    if (count == 2 && !TokenMatches(token, name)) {
      ReleaseRecord(element);
      // Uses the copy of the name made above, because the record may already have been released.
      m_error = FormatError(kErrorEndTagMismatch, name);
      return false;
    }
  }
  m_error = FormatError(kErrorEndTagIncomplete, name);
  return false;
}

// From the '<' of a declaration, processing instruction, comment, CDATA section or document type: the offset
// after its end, or -1 when it has none.
int CXmlDoc::SkipSpecialNode(int lt) const {
  // Both characters after the '<' are needed to tell the kinds apart.
  if (lt + 2 >= Length()) return -1;
  const char first = m_text[static_cast<std::size_t>(lt + 1)];
  const char second = m_text[static_cast<std::size_t>(lt + 2)];
  auto past = [this, lt](std::string_view terminator) {
    const int at = FindText(terminator, lt);
    return at < 0 ? -1 : at + static_cast<int>(terminator.size());
  };
  if (first == '?') return past("?>");
  if (first != '!') return -1;
  if (second == '[') return past("]]>");
  if (second == '-') return past("-->");
  // A document type declaration: '>' outside square brackets ends it; quoted strings do not count.
  XmlTokenPos token;
  token.next = lt + 1;
  // In <!DOCTYPE a [<!ELEMENT a ANY>]> the first '>' comes at depth 1 and is passed over; the ']'
  // brings the depth back to 0 and the next '>' ends the declaration.
  int depth = 0;
  while (NextToken(token)) {
    if (token.quoted) continue;
    for (int i = token.left; i <= token.right; ++i) {
      if (m_text[static_cast<std::size_t>(i)] == '[') ++depth;
      if (m_text[static_cast<std::size_t>(i)] == ']') --depth;
    }
    if (TokenIs(token, '>') && depth <= 0) return token.next;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

bool CXmlDoc::IsEmptyElement(int pos) const {
  const XmlElementRecord& record = m_records[static_cast<std::size_t>(pos)];
  // For <b/> the '>' is at 3 and the '/' at 2, so 3 == 2 + 1 holds. For <b></b> the values are 2
  // and 3, and it cannot hold, as an end tag begins behind the start tag.
  return record.startTagRight == record.endTagLeft + 1;
}

std::string CXmlDoc::NameAt(int pos) const {
  if (pos <= 0) return {};
  XmlTokenPos token;
  // The name is read from the text on each call, so startTagLeft has to be kept right through
  // every edit.
  token.next = m_records[static_cast<std::size_t>(pos)].startTagLeft + 1;
  if (!NextToken(token) || token.quoted) return {};
  return TokenText(token);
}

std::string CXmlDoc::GetDataAt(int pos) const {
  if (pos <= 0) return {};
  const XmlElementRecord& record = m_records[static_cast<std::size_t>(pos)];
  // An element with child elements yields no data, even when there is text between the children.
  if (record.firstChild != 0 || IsEmptyElement(pos)) return {};
  const int begin = record.startTagRight + 1;
  const int end = record.endTagLeft;  // exclusive
  // Whitespace in front of a CDATA section is passed over only for this test. Without a section,
  // the content is returned with its leading whitespace.
  const int content = SkipWhitespace(begin);
  static constexpr std::string_view kCDataStart = "<![CDATA[";
  if (content + static_cast<int>(kCDataStart.size()) <= end &&
      m_text.compare(static_cast<std::size_t>(content), kCDataStart.size(), kCDataStart) == 0) {
    const int sectionStart = content + static_cast<int>(kCDataStart.size());
    const int close = FindText("]]>", sectionStart);
    if (close >= 0 && close + 3 <= end) {
      // The section's content is returned as it stands; references such as &lt; are not decoded in
      // it.
      return m_text.substr(static_cast<std::size_t>(sectionStart), static_cast<std::size_t>(close - sectionStart));
    }
  }
  // UnescapeText takes an inclusive range, hence end - 1. For <a></a> the range is 3..2, which
  // gives an empty string.
  return UnescapeText(begin, end - 1);
}

std::string CXmlDoc::GetAttribAt(int pos, std::string_view name) const {
  // A main position is required even when the attribute of the child element is asked for.
  if (pos <= 0 || m_mainPos <= 0) return {};
  XmlTokenPos token;
  token.next = m_records[static_cast<std::size_t>(pos)].startTagLeft + 1;
  if (!NextToken(token)) return {};  // the element's name
  while (NextToken(token)) {
    // Values are skipped here, so a value that equals the wanted name is not mistaken for an
    // attribute. For an attribute of another name, its '=' and value are passed over in the next
    // rounds.
    if (token.quoted) continue;
    if (TokenIs(token, '>') || TokenIs(token, '/') || TokenIs(token, '?')) return {};
    if (TokenIs(token, '=')) continue;
    if (!TokenMatches(token, name)) continue;
    // name, '=', then the quoted value
    if (!NextToken(token) || !NextToken(token) || !token.quoted) return {};
    return UnescapeText(token.left, token.right);
  }
  return {};
}

std::string CXmlDoc::GetChildElementXml() const {
  if (m_childPos <= 0) return {};
  const XmlElementRecord& record = m_records[static_cast<std::size_t>(m_childPos)];
  int end = record.endTagRight + 1;
  const int after = SkipWhitespace(end);
  // RemoveElement uses the same test, so the text returned here covers the same span that removing
  // the element would take out.
  if (after >= Length() || m_text[static_cast<std::size_t>(after)] == '<') end = after;
  return m_text.substr(static_cast<std::size_t>(record.startTagLeft),
                       static_cast<std::size_t>(end - record.startTagLeft));
}

// Turns the entity and character references of the inclusive range back into characters (a character reference
// names a Unicode code point: ASCII stays a byte, the rest goes into the code page). References that are unknown,
// unterminated, malformed or of a value that is no character stay as written.
std::string CXmlDoc::UnescapeText(int left, int right) const {
  // The names include the semicolon, so an unterminated reference such as "&lt" does not match.
  static constexpr struct {
    std::string_view name;
    char character;
  } kEntities[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
  std::string out;
  if (right < left) return out;
  out.reserve(static_cast<std::size_t>(right - left + 1));
  const char* text = m_text.data();
  int i = left;
  while (i <= right) {
    if (text[i] != '&') {
      // Limits the copy to the range, in case a character at its end would reach beyond it.
      const int next = std::min(NextCharAt(i), right + 1);
      out.append(text + i, static_cast<std::size_t>(next - i));
      i = next;
      continue;
    }
    bool replaced = false;
    for (const auto& entity : kEntities) {
      const int size = static_cast<int>(entity.name.size());
      if (i + size <= right && std::memcmp(text + i + 1, entity.name.data(), entity.name.size()) == 0) {
        out += entity.character;
        // Goes past the whole reference, so its result is not decoded again: "&amp;lt;" becomes
        // "&lt;" and not '<'.
        i += 1 + size;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (i + 1 <= right && text[i + 1] == '#') {
      int digits = i + 2;
      const bool hex = digits <= right && text[digits] == 'x';
      if (hex) ++digits;
      int semicolon = -1;
      // Looks at seven characters, which allows six digits and the semicolon. This also bounds the
      // value: six hexadecimal digits give at most 0xFFFFFF, which fits in a long.
      for (int k = digits; k <= right && k < digits + 7; ++k) {
        if (text[k] == ';') {
          semicolon = k;
          break;
        }
      }
      if (semicolon >= 0) {
        // -1 marks a reference that is not valid, either without digits or with a character that
        // is no digit in its base. "&#65;" gives 6, then 6 * 10 + 5 = 65, which is 'A'; "&#x41;"
        // gives 4 * 16 + 1 = 65 as well.
        long value = semicolon > digits ? 0 : -1;
        for (int k = digits; k < semicolon && value >= 0; ++k) {
          const char c = text[k];
          int digit = -1;
          if (c >= '0' && c <= '9') digit = c - '0';
          else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
          else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
          value = digit < 0 ? -1 : value * (hex ? 16 : 10) + digit;
        }
        // A code point: ASCII as its byte, the rest in the code page (the writers reference what GB2312
        // lacks).
        const std::string character =
            value >= 1 && value < 0x80 ? std::string(1, static_cast<char>(value))
            : value >= 0x80            ? platform::Cp936OfCodePoint(static_cast<std::uint32_t>(value))
                                       : std::string();
        // An empty result means there is no character for the value, zero included. Control then
        // falls through to the plain '&' below, and the rest of the reference is copied as
        // ordinary text.
        if (!character.empty()) {
          out += character;
          i = semicolon + 1;
          continue;
        }
      }
    }
    out += '&';
    ++i;
  }
  return out;
}

std::string CXmlDoc::EscapeText(std::string_view text, bool forAttribute) {
  std::string out;
  // Room for the text and some references; the string grows when more is needed.
  out.reserve(text.size() + text.size() / 10 + 7);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t size = platform::CharLengthAt(text, i);
    if (size == 1) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // Control characters that XML cannot hold, even as references, are left out.
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
        ++i;
        continue;
      }
      if (byte >= 0x80) {
        // The call returns how many bytes of the text it used, and continue avoids the step at the
        // end of the loop, which would count them twice.
        i += platform::AppendCharacterReference(out, text, i, size);
        continue;
      }
      switch (text[i]) {
        case '<': out += "&lt;"; break;
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += forAttribute ? "&apos;" : "'"; break;
        case '"': out += forAttribute ? "&quot;" : "\""; break;
        default: out += text[i]; break;
      }
    } else if (platform::IsGb2312Character(text, i, size)) {
      out.append(text.substr(i, size));
    } else {
      // The text is declared GB2312; the rest of the code page goes in as a character reference.
      size = platform::AppendCharacterReference(out, text, i, size);
    }
    // In the reference branch size was replaced by the number of bytes used, so one step serves
    // the remaining branches.
    i += size;
  }
  return out;
}

std::string CXmlDoc::MakeCDataNode(std::string_view text) {
  std::string out = "<![CDATA[";
  std::string content(text);
  DropXmlControlChars(content);
  out.append(content);
  out += "]]>";
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Navigation

int CXmlDoc::FindElementAt(int parent, int after, std::string_view name) const {
  // With a position given, the search starts at its next sibling and parent is not looked at.
  // Without one it starts at the parent's first child; parent 0 leads to the root element.
  int pos = after > 0 ? m_records[static_cast<std::size_t>(after)].nextSibling
                      : m_records[static_cast<std::size_t>(parent)].firstChild;
  for (; pos > 0; pos = m_records[static_cast<std::size_t>(pos)].nextSibling) {
    if (name.empty()) return pos;
    XmlTokenPos token;
    token.next = m_records[static_cast<std::size_t>(pos)].startTagLeft + 1;
    if (NextToken(token) && !token.quoted && TokenMatches(token, name)) return pos;
  }
  return 0;
}

// Walks the whole sibling list, so the cost grows with the number of children. AddElementAt calls
// it only when no position says where to insert.
int CXmlDoc::LastChild(int parent) const {
  int last = 0;
  for (int pos = m_records[static_cast<std::size_t>(parent)].firstChild; pos > 0;
       pos = m_records[static_cast<std::size_t>(pos)].nextSibling) {
    last = pos;
  }
  return last;
}

bool CXmlDoc::FindElement(std::string_view name) {
  // The search starts behind the main position, so repeated calls step through the level. After a
  // failed call the position still stands where it was, and earlier elements are found only after
  // a reset.
  const int found = FindElementAt(m_parentPos, m_mainPos, name);
  if (found <= 0) return false;
  m_mainPos = found;
  m_parentPos = m_records[static_cast<std::size_t>(found)].parent;
  m_childPos = 0;
  return true;
}

bool CXmlDoc::FindChildElement(std::string_view name) {
  if (m_mainPos <= 0 && !FindElement()) return false;
  const int found = FindElementAt(m_mainPos, m_childPos, name);
  if (found <= 0) return false;
  m_childPos = found;
  m_mainPos = m_records[static_cast<std::size_t>(found)].parent;
  m_parentPos = m_records[static_cast<std::size_t>(m_mainPos)].parent;
  return true;
}

bool CXmlDoc::EnterElement() {
  if (m_mainPos <= 0) return false;
  m_parentPos = m_mainPos;
  // The old child becomes the main position, so the next FindElement starts behind it. To visit
  // all children of an element, the child position must be none when it is entered.
  m_mainPos = m_childPos;
  m_childPos = 0;
  return true;
}

bool CXmlDoc::LeaveElement() {
  if (m_parentPos <= 0) return false;
  m_childPos = m_mainPos;
  // The element just left becomes main again, so the next FindElement goes on with its following
  // sibling.
  m_mainPos = m_parentPos;
  m_parentPos = m_records[static_cast<std::size_t>(m_mainPos)].parent;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Searches (loops in place of recursion: the nesting depth of a text is not bounded)

bool CXmlDoc::FindElementDeep(std::string_view name, std::string& data) {
  // Counts the levels entered, so that the walk ends at the level it started on and never climbs
  // above it.
  int depth = 0;
  while (true) {
    if (FindElement()) {
      // Compares the whole name, whereas FindElement with a name argument would also accept a name
      // that goes on after a '/' or '['.
      if (GetElementName() == name) {
        data = GetElementData();
        return true;
      }
      // Entered even when it has no children: FindElement then fails at once and the walk comes
      // back up. In <r><a><x/></a><b/></r> the search for b enters r, a and x, leaves x and a, and
      // then finds b.
      EnterElement();
      ++depth;
      continue;
    }
    if (depth == 0) return false;
    LeaveElement();
    --depth;
  }
}

bool CXmlDoc::FindKeyedElement(std::string_view recordName, std::string_view keyName, std::string_view keyValue) {
  // Each call goes on behind the current main element, so repeated calls find further matching
  // records. A failed search can leave the positions some levels down, so a new one from the top
  // needs ResetPos first.
  while (FindElement()) {
    if (GetElementName() != recordName) {
      EnterElement();
      continue;
    }
    // FindElement cleared the child position, so this starts at the record's first child. All
    // children with the key name are tried until one has the value.
    while (FindChildElement(keyName)) {
      if (GetChildElementData() == keyValue) return true;
    }
  }
  return false;
}

bool CXmlDoc::FindKeyedChild(std::string_view recordName, std::string_view keyName, std::string_view keyValue,
                             std::string_view childName) {
  if (!FindKeyedElement(recordName, keyName, keyValue)) return false;
  // The keyed search left the child position on the key. Without this reset, a wanted child
  // standing before the key would be missed.
  m_childPos = 0;
  return FindChildElement(childName);
}

std::string GetXmlElementValue(std::string_view xml, std::string_view name) {
  CXmlDoc doc;
  std::string value;
  if (doc.SetDocText(xml)) doc.FindElementDeep(name, value);
  return value;
}

// ---------------------------------------------------------------------------------------------------------------
// Editing

void CXmlDoc::ReplaceDocText(int offset, int count, std::string_view replacement) {
  // Changes only the text, with offset and count cut to its bounds. The caller must bring the
  // record offsets into line afterwards.
  const int length = Length();
  offset = std::clamp(offset, 0, length);
  count = std::clamp(count, 0, length - offset);
  m_text.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(count), replacement);
}

// Moves an element and all its descendants by delta. The walk needs no stack: it goes down through
// firstChild, and climbs through parent until there is a next sibling. It stops on coming back to
// root, so root's own siblings are not touched.
void CXmlDoc::ShiftSubtree(int root, int delta) {
  int pos = root;
  while (true) {
    XmlElementRecord& record = m_records[static_cast<std::size_t>(pos)];
    record.startTagLeft += delta;
    record.startTagRight += delta;
    record.endTagLeft += delta;
    record.endTagRight += delta;
    if (record.firstChild > 0) {
      pos = record.firstChild;
      continue;
    }
    while (pos != root && m_records[static_cast<std::size_t>(pos)].nextSibling == 0) {
      pos = m_records[static_cast<std::size_t>(pos)].parent;
    }
    if (pos == root) return;
    pos = m_records[static_cast<std::size_t>(pos)].nextSibling;
  }
}

// After the text at or behind `changed` grew by delta: every element that follows it in document order moves
// whole, and each of its ancestors keeps its start tag and moves its end tag. The changed element itself (and
// what is inside it) is the caller's to set.
void CXmlDoc::ShiftPositions(int changed, int delta) {
  if (delta == 0) return;
  int pos = changed;
  while (pos > 0) {
    for (int sibling = m_records[static_cast<std::size_t>(pos)].nextSibling; sibling > 0;
         sibling = m_records[static_cast<std::size_t>(sibling)].nextSibling) {
      ShiftSubtree(sibling, delta);
    }
    const int parent = m_records[static_cast<std::size_t>(pos)].parent;
    // Record 0 is left out: its cursor is used only while parsing.
    if (parent <= 0) break;
    m_records[static_cast<std::size_t>(parent)].endTagLeft += delta;
    m_records[static_cast<std::size_t>(parent)].endTagRight += delta;
    pos = parent;
  }
}

bool CXmlDoc::AddElementAt(std::string_view name, std::string_view text, bool asChild) {
  // A name stands as it is: one with a character outside GB2312 would make the text unreadable.
  if (!IsXmlName(name) || !platform::IsGb2312Text(name)) return false;
  int parent = 0;
  int before = 0;
  if (asChild) {
    if (m_mainPos <= 0) return false;
    parent = m_mainPos;
    before = m_childPos;
  } else {
    parent = m_parentPos;
    before = m_mainPos;
    // A document may have only one root element.
    if (parent == 0 && HasRootElement()) return false;
  }
  if (before <= 0 && parent > 0) before = LastChild(parent);

  const int nameSize = static_cast<int>(name.size());
  const std::string content = EscapeText(text, false);
  std::string element = "<";
  element.append(name);
  // Tests the escaped text, so a text made up only of dropped control characters also gives the
  // short form.
  if (content.empty()) {
    element += "/>\r\n";
  } else {
    element += '>';
    element += content;
    element += "</";
    element.append(name);
    element += ">\r\n";
  }
  // Checked before anything is changed, so a refusal leaves text, records and positions as they
  // were.
  if (m_text.size() + 2 * element.size() + 8 > kMaxTextLength) return false;

  // Has to come before the reference to the parent's record is taken, because the allocation may
  // move the array.
  const int index = AllocRecord();
  int start = 0;
  bool splitParent = false;
  int delta = static_cast<int>(element.size());
  XmlElementRecord& parentRecord = m_records[static_cast<std::size_t>(parent)];
  if (before > 0) {
    // After the preceding sibling, where the next tag (or the end) begins.
    start = SkipWhitespace(m_records[static_cast<std::size_t>(before)].endTagRight + 1);
    ReplaceDocText(start, 0, element);
  } else if (parent == 0) {
    start = Length();
    ReplaceDocText(start, 0, element);
  } else if (IsEmptyElement(parent)) {
    // "<p/>" becomes "<p>" CR LF element "</p>"; what followed the parent stays after its new end tag.
    splitParent = true;
    // Example: <p/> has its '/' at 2 and its '>' at 3. Adding <i/> CR LF (6 bytes) makes a
    // replacement of 13 bytes for 2, so delta is 11. The start tag then ends at 2, the new element
    // starts at 5, and the end tag covers 11 to 14.
    const int slash = parentRecord.endTagLeft;
    const int oldRight = parentRecord.startTagRight;
    const std::string replacement = ">\r\n" + element + "</" + NameAt(parent) + ">";
    delta = static_cast<int>(replacement.size()) - (oldRight - slash + 1);
    ReplaceDocText(slash, oldRight - slash + 1, replacement);
    parentRecord.startTagRight = slash;
    parentRecord.endTagLeft = slash + 3 + static_cast<int>(element.size());
    parentRecord.endTagRight = slash + static_cast<int>(replacement.size()) - 1;
    start = slash + 3;
  } else {
    // Before the parent's end tag; a parent with nothing between its tags gets CR LF first.
    start = parentRecord.endTagLeft;
    // A parent that gets here has no child elements, or LastChild would have supplied a position.
    // The added CR LF counts in delta, while start moves on by 2 so that the record begins at the
    // '<'.
    if (parentRecord.startTagRight + 1 == start) {
      element.insert(0, "\r\n");
      delta = static_cast<int>(element.size());
      ReplaceDocText(start, 0, element);
      start += 2;
    } else {
      ReplaceDocText(start, 0, element);
    }
  }

  XmlElementRecord& record = m_records[static_cast<std::size_t>(index)];
  record.parent = parent;
  if (before > 0) {
    record.nextSibling = m_records[static_cast<std::size_t>(before)].nextSibling;
    m_records[static_cast<std::size_t>(before)].nextSibling = index;
  } else {
    // There are no other children in this case, so the nextSibling of 0 set by AllocRecord is
    // right.
    m_records[static_cast<std::size_t>(parent)].firstChild = index;
  }
  record.startTagLeft = start;
  if (content.empty()) {
    record.endTagLeft = start + 1 + nameSize;
    record.startTagRight = record.endTagLeft + 1;
    record.endTagRight = record.startTagRight;
  } else {
    // Example: <i>ab</i> at offset 0 has its first '>' at 0 + 1 + 1 = 2, the end tag's '<' at 2 +
    // 1 + 2 = 5 and the last '>' at 5 + 2 + 1 = 8. The CR LF behind it belongs to no element.
    record.startTagRight = start + 1 + nameSize;
    record.endTagLeft = record.startTagRight + 1 + static_cast<int>(content.size());
    record.endTagRight = record.endTagLeft + 2 + nameSize;
  }
  // Must follow the linking, since the elements to move are found through the new record's
  // nextSibling and parent. A split parent already has its new offsets, so the shift starts from
  // the parent to avoid moving them twice.
  ShiftPositions(splitParent ? parent : index, delta);

  if (asChild) {
    m_childPos = index;
  } else {
    m_mainPos = index;
    m_parentPos = parent;
    m_childPos = 0;
  }
  return true;
}

bool CXmlDoc::SetDataAt(int pos, std::string_view text, bool asCData) {
  if (pos <= 0) return false;
  XmlElementRecord& record = m_records[static_cast<std::size_t>(pos)];
  // Replacing the content would delete the children's text while their records still pointed into
  // it.
  if (record.firstChild > 0) return false;
  // A text containing "]]>" would end a CDATA section early, so it is escaped instead.
  const std::string content = asCData && text.find("]]>") == std::string_view::npos ? MakeCDataNode(text)
                                                                                     : EscapeText(text, false);
  if (m_text.size() + content.size() + 64 > kMaxTextLength) return false;
  int delta = 0;
  if (IsEmptyElement(pos)) {
    // Read before the text is replaced. Example: setting "ab" in <n/> puts 7 bytes in place of 2,
    // so delta is 5; the start tag then ends at 2 and the end tag covers 5 to 8.
    const std::string name = NameAt(pos);
    const int slash = record.endTagLeft;
    const int oldRight = record.startTagRight;
    std::string replacement = ">" + content + "</" + name + ">";
    delta = static_cast<int>(replacement.size()) - (oldRight - slash + 1);
    ReplaceDocText(slash, oldRight - slash + 1, replacement);
    record.startTagRight = slash;
    record.endTagLeft = slash + 1 + static_cast<int>(content.size());
    record.endTagRight = slash + static_cast<int>(replacement.size()) - 1;
  } else {
    const int begin = record.startTagRight + 1;
    const int oldSize = record.endTagLeft - begin;
    // Negative when the content gets shorter. For <n>abc</n> and "x" it is 1 - 3 = -2, which moves
    // the end tag from 6..9 to 4..7.
    delta = static_cast<int>(content.size()) - oldSize;
    ReplaceDocText(begin, oldSize, content);
    record.endTagLeft += delta;
    record.endTagRight += delta;
  }
  ShiftPositions(pos, delta);
  return true;
}

bool CXmlDoc::RemoveElement() {
  if (m_mainPos <= 0) return false;
  const int pos = m_mainPos;
  const XmlElementRecord& record = m_records[static_cast<std::size_t>(pos)];
  const int parent = record.parent;
  int previous = 0;
  XmlElementRecord& parentRecord = m_records[static_cast<std::size_t>(parent)];
  if (parentRecord.firstChild == pos) {
    parentRecord.firstChild = record.nextSibling;
  } else {
    previous = parentRecord.firstChild;
    // Siblings are linked forwards only, so the previous one has to be found from the parent's
    // first child.
    while (previous > 0 && m_records[static_cast<std::size_t>(previous)].nextSibling != pos) {
      previous = m_records[static_cast<std::size_t>(previous)].nextSibling;
    }
    if (previous <= 0) return false;  // not linked: nothing to remove
    m_records[static_cast<std::size_t>(previous)].nextSibling = record.nextSibling;
  }
  const int start = record.startTagLeft;
  int end = record.endTagRight + 1;
  const int after = SkipWhitespace(end);
  if (after >= Length() || m_text[static_cast<std::size_t>(after)] == '<') end = after;
  ReplaceDocText(start, end - start, {});
  // The removed record is out of its parent's list but still holds its own nextSibling and parent,
  // which is how the elements behind it are reached. The delta is negative, since text was taken
  // out.
  ShiftPositions(pos, start - end);
  // The next FindElement continues with the element that followed the removed one: behind the
  // previous sibling, or from the start of the level when there was none.
  m_mainPos = previous;
  m_childPos = 0;
  return true;
}

}  // namespace pellon
