// Formatted text in a rectangle: alignment, line breaks, word breaking, tabs, prefixes and ellipses.

#include "platform/gdi/DeviceContextImpl.h"
#include "platform/text/ByteString.h"

namespace platform {
namespace {

using gdi_detail::Cp936Char;
using gdi_detail::SplitCp936;

// Drops the '&' prefix marks ("&&" stands for one '&').
std::string RemovePrefixes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t length = CharLengthAt(text, i);
    // Double-byte characters are copied whole, so only a single-byte '&' counts as a mark.
    // "a&&b&c" becomes "a&bc", and a lone '&' at the end disappears.
    if (length == 1 && text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out.push_back('&');
        ++i;
      }
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
  return out;
}

// Paragraphs separated by CR LF, LF or CR.
std::vector<std::string> SplitParagraphs(std::string_view text) {
  // Starting with one empty paragraph means the result is never empty; "a\n" gives "a" and an
  // empty second paragraph. Scanning bytes is enough because no second byte in code page 936 is as
  // low as CR or LF.
  std::vector<std::string> paragraphs(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(text[i]);
    }
  }
  return paragraphs;
}

// Breaks vanish without a blank in their place: "a\r\nb" becomes "ab".
std::string WithoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

// Offset and length count bytes of the tokenized text, which must outlive the use of the tokens.
struct Token {
  size_t offset;
  size_t length;
  bool space;
};

// Breaking units: runs of single-byte non-blank characters (words), single double-byte characters, blanks.
std::vector<Token> Tokenize(std::string_view text, bool breakWords) {
  std::vector<Token> tokens;
  for (const Cp936Char& c : SplitCp936(text)) {
    const bool space = c.length == 1 && (text[c.offset] == ' ' || text[c.offset] == '\t');
    // A character joins the previous token only if both are single-byte and non-blank, so a
    // double-byte character between "ab" and "cd" gives three tokens. With breakWords each
    // character stands alone and lines may break inside words.
    const bool joins = !tokens.empty() && !breakWords && c.length == 1 && !space && !tokens.back().space &&
                       CharLengthAt(text, tokens.back().offset) == 1;
    if (joins) {
      tokens.back().length += 1;
    } else {
      tokens.push_back({c.offset, c.length, space});
    }
  }
  return tokens;
}

}  // namespace

// Prefixes are removed first, then lines are broken and shortened, and only then measured and
// placed, so DT_CALCRECT reports the same lines that drawing would show.
int DeviceContext::DrawText(std::string_view input, Rect* rect, unsigned format) {
  if (rect == nullptr) return 0;
  Impl& d = *d_;
  const RealizedFont font = d.Realize();
  TextMetrics metrics;
  GetTextMetrics(&metrics);
  const bool single = (format & DT_SINGLELINE) != 0;
  const int lineHeight = metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
  int tabWidth = 0;
  if (format & DT_EXPANDTABS) {
    const int chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    // A stop count of 0 falls back to 8; 8 characters of average width 8 give stops every 64
    // units. The minimum of 1 keeps expansion on, since ByteAdvances takes 0 as no tab stops.
    tabWidth = std::max(1, (chars == 0 ? 8 : chars) * std::max(1, metrics.aveCharWidth));
  }
  // Uses the same advances as the drawing loop, so breaking and alignment agree with the output.
  auto widthOf = [&](std::string_view text) {
    int width = 0;
    for (int advance : d.ByteAdvances(text, font, tabWidth)) width += advance;
    return width;
  };

  const std::string text = (format & DT_NOPREFIX) ? std::string(input) : RemovePrefixes(input);
  // If logical y grows upwards, a rectangle from top 0 to bottom -50 still gets a box height of
  // 50.
  const int down = d.ScaleY() < 0 ? -1 : 1;  // logical direction of "down the page"
  const int boxWidth = rect->right - rect->left;
  const int boxHeight = (rect->bottom - rect->top) * down;

  // Lines.
  std::vector<std::string> lines;
  if (single) {
    lines.push_back(WithoutLineBreaks(text));
  } else if (!text.empty()) {
    for (const std::string& paragraph : SplitParagraphs(text)) {
      if (!(format & DT_WORDBREAK)) {
        lines.push_back(paragraph);
        continue;
      }
      const std::vector<Token> tokens = Tokenize(paragraph, (format & DT_EDITCONTROL) != 0);
      std::string line;
      int lineWidth = 0;
      for (const Token& token : tokens) {
        const std::string_view piece(paragraph.data() + token.offset, token.length);
        if (token.space && line.empty() && !lines.empty() && lineWidth == 0 && &token != &tokens.front()) continue;
        const bool hasTab = piece.find('\t') != std::string_view::npos;
        // A tab's width depends on where it starts, so it is measured together with the line
        // before it: after 20 units with stops every 64 it adds 44.
        const int pieceWidth = hasTab ? widthOf(line + std::string(piece)) - lineWidth : widthOf(piece);
        // Blanks do not cause a break; those left at a line's end are trimmed. A word wider than
        // the box stays whole on its own line. In a box of 50, a 25 wide word after 35 units makes
        // 60 and starts a new line.
        if (!token.space && !line.empty() && lineWidth + pieceWidth > boxWidth) {
          while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
          lines.push_back(line);
          line.assign(piece);
          lineWidth = widthOf(line);
          continue;
        }
        line.append(piece);
        lineWidth += pieceWidth;
      }
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      lines.push_back(line);
    }
  }

  // Ellipses for lines wider than the box.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    for (std::string& line : lines) {
      if (widthOf(line) <= boxWidth) continue;
      // Whole characters are removed from the end, so no double-byte character is split. If even
      // the dots do not fit, they alone remain.
      std::string cut = line;
      while (!cut.empty() && widthOf(cut + "...") > boxWidth) cut.resize(CharStartAt(cut, cut.size() - 1));
      line = cut + "...";
    }
  }

  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, widthOf(line));
  const int totalHeight = static_cast<int>(lines.size()) * lineHeight;

  int offset = 0;  // of the first line below the box's top, in units down the page
  // A line of 20 in a box of 100 starts at 40 when centred and at 80 at the bottom. The offset
  // goes negative when the line is taller than the box.
  if (single && (format & DT_VCENTER)) offset = (boxHeight - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) offset = boxHeight - lineHeight;

  // Only right and bottom are changed and nothing is drawn; left and top stay as the anchor.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + down * totalHeight;
    return totalHeight;
  }

  const QRect clip = d.ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int width = widthOf(line);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (boxWidth - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    const int y = rect->top + down * (offset + static_cast<int>(i) * lineHeight);
    // OutputText's own advances do not expand tabs, so they are passed in.
    const std::vector<int> advances = d.ByteAdvances(line, font, tabWidth);
    // The fixed alignment overrides the context's text alignment, as x and y already hold the
    // line's top left corner.
    d.OutputText(x, y, TA_LEFT | TA_TOP, line, advances.data(), (format & DT_NOCLIP) ? nullptr : &clip,
                 d.s.bkMode == OPAQUE);
  }
  // For a vertically placed single line this is the distance from the box's top to the line's
  // lower edge: 40 + 20 = 60 in the centred example.
  return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? offset + lineHeight : totalHeight;
}

}  // namespace platform
