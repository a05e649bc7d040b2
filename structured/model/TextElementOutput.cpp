// The text element in the export forms: marked plain text, outline XML and text, plain text, HTML and CDR XML,
// and the two outline walks over fixed texts and title locators.

#include "platform/gdi/GdiObjects.h"
#include "platform/text/ByteString.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// Replaces the mark and keyword words by their marked-text signs, character by character.
std::string MarkedForm(const std::string& text) {
  // Each word ends in a blank that belongs to it, so the blank goes with the word, and a mark word
  // without its blank stays in the text as it stands.
  static const std::pair<const char*, const char*> kSigns[] = {
      {"\\keyword1 ", "|-"}, {"\\keyword0 ", "|"}, {"\\mark1 ", "\xA1\xBA"}, {"\\mark0 ", "\xA1\xBB"}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = platform::CharLengthAt(text, i);
    bool replaced = false;
    // Stepping by whole characters matters here: in double-byte code pages such as GBK the second
    // byte of a character can have the value of a backslash, and it must not start a word.
    if (length == 1 && text[i] == '\\') {
      for (const auto& [word, sign] : kSigns) {
        if (std::string_view(text).substr(i).starts_with(word)) {
          out += sign;
          i += std::string_view(word).size();
          replaced = true;
          break;
        }
      }
    }
    if (replaced) continue;
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// Removes entries from the innermost outwards while their level is at least `level`; returns the names.
std::vector<std::string> PopToLevel(CDocBody* body, int level) {
  std::vector<std::string> popped;
  if (body == nullptr) return popped;
  auto& names = body->OutlineNames();
  auto& levels = body->OutlineLevels();
  // Both lists run in parallel and shrink together. With levels 1, 2, 3 open, a call with level 2
  // removes 3, then 2, and leaves 1; the names come back innermost first, the order in which
  // closing tags have to be written.
  while (!levels.empty() && static_cast<int>(levels.back()) >= level) {
    popped.push_back(names.back());
    names.pop_back();
    levels.pop_back();
  }
  return popped;
}

// Adds to both lists at once, because PopToLevel takes a name for every level it removes.
void Push(CDocBody* body, const std::string& name, int level) {
  if (body == nullptr) return;
  body->OutlineNames().push_back(name);
  body->OutlineLevels().push_back(static_cast<unsigned>(level));
}

bool OutlineEmpty(CDocBody* body) { return body == nullptr || body->OutlineLevels().empty(); }

}  // namespace

// The sign steers the outline: a positive level opens a title, a negative one on a block closes
// titles down to its magnitude, and zero leaves the outline alone.
int CTextElement::GetTitleLevel() const { return ParseInt(GetLayerNo()); }

void CTextElement::WriteMarkupForm(CDocWriter& writer) {
  if (source_.empty()) return;
  std::string text = SourceWithoutBraces(source_);
  if (textKind_ == E_TEXT_SINGLE || textKind_ == E_TEXT_MULTY || textKind_ == E_TEXT_HAVENO) {
    // For these kinds the full list of items replaces the source text. With fixedPart A and items
    // x, status 1 gives A(x), status 2 gives (x)A and any other status gives (x).
    text = MarkedForm(GetAllItemsText());
    switch (GetNameShowStatus()) {
      case 1: text = fixedPart + "(" + text + ")"; break;
      case 2: text = "(" + text + ")" + fixedPart; break;
      default: text = "(" + text + ")"; break;
    }
  } else if (textKind_ == E_TEXT_COMMENT) {
    text = "{" + MarkedForm(text) + "}";
  }
  writer.WriteText(text);
}

void CTextElement::WriteOutlineForm(CDocWriter& writer) {
  CDocBody* body = GetDocBody();
  const bool crlf = writer.GetType() == OUTPUT_XML_CRLF;
  const bool title = textKind_ == E_TEXT_FIX || textKind_ == E_TEXT_BLOCK;
  const std::string tagName = OutlineTagName(name_);
  const std::string fullTag = OutlineTagName(name_ + code_);
  if (title) {
    const int level = GetTitleLevel();
    if (level > 0) {
      // A new title first ends the open ones of its own level or deeper: with levels 1 and 2 open,
      // a title of level 2 closes the old 2 and then nests under 1. These closings are written
      // even if the new title turns out to have no name.
      for (const std::string& name : PopToLevel(body, level)) {
        writer.WriteText(crlf ? "\r\n</" + name + ">\r\n" : "</" + name + ">");
      }
      // What is opened is what the closing names: the form with CR LF opens the name and the code.
      const std::string& opened = crlf ? fullTag : tagName;
      if (opened.empty()) return;  // a title without a name opens nothing
      writer.WriteText(crlf ? "\r\n<" + opened + ">\r\n" : "<" + opened + ">");
      Push(body, opened, level);
      return;
    }
    if (crlf || level == 0) return;
    // A block of level -2 is a pure end mark: it closes level 2 and deeper and opens nothing. A
    // fixed text of negative level instead becomes a complete element below and never enters the
    // outline lists.
    if (textKind_ == E_TEXT_BLOCK) {
      for (const std::string& name : PopToLevel(body, -level)) writer.WriteText("</" + name + ">");
      return;
    }
    if (fullTag.empty()) return;
    writer.WriteText("<" + fullTag + ">" + EscapeText(display_) + "</" + fullTag + ">");
    return;
  }
  if (display_.empty() || name_.empty()) return;
  // The form with CR LF writes an empty pair of tags here, without the value.
  if (crlf) {
    writer.WriteText("\r\n<" + fullTag + ">\r\n");
    writer.WriteText("\r\n</" + fullTag + ">\r\n");
    return;
  }
  writer.WriteText("<" + fullTag + ">" + EscapeText(WithoutBraces(display_)) + "</" + fullTag + ">");
}

void CTextElement::WriteHtmlForm(CDocWriter& writer) {
  platform::LogFont logFont;
  FillLogFont(logFont);
  // A negative height is a character height in GDI font records, so its magnitude serves as the
  // pixel size: -16 becomes 16px.
  std::string text = "<span style=\"font-family: " + EscapeText(logFont.FaceName()) +
                     "; font-size: " + std::to_string(logFont.height < 0 ? -logFont.height : logFont.height) +
                     "px;";
  if (logFont.weight == 700) text += "font-weight: bold;";
  text += "\">";
  if (!display_.empty() && printable) {
    // Escaping comes before the blanks are replaced, so the ampersand of the entity added for a
    // blank does not pass through EscapeText.
    const std::string escaped = EscapeText(WithoutBraces(display_));
    for (char c : escaped) {
      if (c == ' ') {
        text += "&nbsp;";
      } else {
        text += c;
      }
    }
  } else {
    // Empty or unprintable text still yields a span holding one blank, without giving the hidden
    // text away.
    text += "&nbsp;";
  }
  writer.WriteText(text + "</span>");
}

void CTextElement::WriteCdrForm(CDocWriter& writer) {
  CDocBody* body = GetDocBody();
  const bool title = textKind_ == E_TEXT_FIX || textKind_ == E_TEXT_BLOCK;
  if (!title) {
    if (!display_.empty()) writer.WriteText(EscapeText(WithoutBraces(display_)));
    return;
  }
  const int level = GetTitleLevel();
  if (level == 0) return;
  if (level < 0) {
    if (textKind_ != E_TEXT_BLOCK) {
      writer.WriteText(EscapeText(display_));  // escaped like every other value of the form
    } else if (body != nullptr) {
      body->CdrCloseToLevel(writer, -level);
    }
    return;
  }
  if (body == nullptr) return;
  // Closing has to precede opening, otherwise the new title would end up inside the one it
  // follows.
  body->CdrCloseToLevel(writer, level);
  body->CdrOpenTitle(writer, name_, code_, level, true);
}

bool CTextElement::CollectText(std::string& text) {
  CDocBody* body = GetDocBody();
  const bool title = textKind_ == E_TEXT_FIX || textKind_ == E_TEXT_BLOCK;
  if (title) {
    const int level = GetTitleLevel();
    if (level > 0) {
      PopToLevel(body, level);
      // If the removal leaves no outer title, the walk reports false and does not enter this one.
      // With levels 2 and 3 open, a title of level 3 carries on under 2, while one of level 2
      // empties the outline. An outline that starts empty therefore stays empty here; its first
      // entry must come from elsewhere.
      if (OutlineEmpty(body)) return false;
      if (textKind_ == E_TEXT_FIX) text += name_ + code_ + "\xA3\xBA";
      Push(body, name_, level);
      return true;
    }
    if (level < 0) {
      if (textKind_ == E_TEXT_FIX) {
        text += display_;
      } else {
        PopToLevel(body, -level);
        if (OutlineEmpty(body)) return false;
      }
    }
    return !OutlineEmpty(body);
  }
  const std::string shown = WithoutBraces(display_);
  if (!shown.empty()) text += shown;
  // The text has been appended by now even if the outline is empty; the result just tells whether
  // a title is still open.
  return !OutlineEmpty(body);
}

void CTextElement::WriteOutlineOpen(CByteBuffer& buffer) {
  if (textKind_ != E_TEXT_FIX && textKind_ != E_TEXT_BLOCK) return;
  const int level = GetTitleLevel();
  if (level <= 0) return;
  CDocBody* body = GetDocBody();
  for (const std::string& name : PopToLevel(body, level)) buffer.AppendString("\n</" + name + ">\n");
  buffer.AppendString("\n<" + OutlineTagName(name_ + code_) + ">\n");
  Push(body, OutlineTagName(name_), level);
}

}  // namespace structured
