// The template markup: each text line a paragraph, typed elements inline between braces with a marker of
// their kind ("#" fixed text, "\" single, "&" multiple and "*" have-no selection, "~" prompt, "[" block, "|-"
// hyperlink), an optional "^name!code^" head, "$" between list items and "@" after a layer number.

#include <string>
#include <string_view>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/DocBody.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// The first place at or after `from` where `needle` starts on a character boundary; npos when none.
size_t FindChar(std::string_view text, std::string_view needle, size_t from = 0) {
  // Walking by whole characters matters because in code page 936 the second byte of a double-byte
  // character can have the value of "\", "{", "|" or "@"; a plain byte search would match there
  // and cut the character in half. For the same reason `from` has to be the start of a character.
  for (size_t i = from; i + needle.size() <= text.size(); i += platform::CharLengthAt(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

// Strips blanks only, so tabs stay; a text of nothing but blanks comes back empty.
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Every occurrence of `from` (on character boundaries) replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t at = 0;
  for (size_t hit = FindChar(text, from); hit != std::string_view::npos; hit = FindChar(text, from, at)) {
    out.append(text.substr(at, hit - at));
    out.append(to);
    // The search resumes behind the hit in the input, so inserted text is not scanned again and
    // `to` may contain `from`, as when one backslash becomes two. `from` must not be empty: it
    // would match without moving on and the loop would not end.
    at = hit + from.size();
  }
  out.append(text.substr(at));
  return out;
}

// A text as an element's source: a backslash of the text (never the trail byte of a double-byte character) is
// written doubled, as typed ones are, so that it is kept as a character and never read as a control word.
std::string AsSource(std::string_view text) { return ReplaceAll(text, "\\", "\\\\"); }

// Marked and keyword runs as control words (the text's own backslashes kept as characters).
std::string RunsAsControlWords(std::string_view text) {
  static const std::string open = platform::Utf8ToCp936("『"), close = platform::Utf8ToCp936("』");
  // Doubling comes first; done later it would also double the backslashes of the control words
  // added here.
  std::string out = ReplaceAll(AsSource(text), open, "\\mark1 ");
  out = ReplaceAll(out, close, "\\mark0 ");
  // "|-" has to go before the single bar, which would otherwise consume its first character.
  // "|-ab|" becomes "\keyword1 ab\keyword0 ".
  out = ReplaceAll(out, "|-", "\\keyword1 ");
  return ReplaceAll(out, "|", "\\keyword0 ");
}

// The text without its last character (whole, also when it is double-byte).
std::string DropLast(std::string_view text) {
  if (text.empty()) return {};
  return std::string(text.substr(0, platform::CharStartAt(text, text.size() - 1)));
}

void Fill(CFieldElement* element, const std::string& text) {
  int at = 0;
  if (!text.empty()) element->InsertText(AsSource(text), at, false, true);
}

void Finish(CFieldElement* element, const std::string& name, const std::string& code) {
  element->SetName(name);
  element->SetCode(code);
  // Comes last, once the callers have set attributes and content, so the update sees the finished
  // element.
  if (auto* text = dynamic_cast<CTextElement*>(element)) text->UpdateText(true, true, false, false);
}

// "layer@text": the layer number goes to the element, the text is returned.
std::string SplitLayer(CFieldElement* element, const std::string& text) {
  // Only the first "@" counts: "2@a@b" sets layer "2" and returns "a@b". Without one the layer is
  // left alone and the whole text is returned.
  const size_t at = FindChar(text, "@");
  if (at == std::string::npos) return text;
  element->SetLayerNo(text.substr(0, at));
  return text.substr(at + 1);
}

}  // namespace

// Appends to the lines the content already has and clears nothing. The result is true even when
// there is no document to fill.
bool CEditEngine::ParseTemplateMarkup(std::string_view text) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* content = body != nullptr ? body->GetContent() : nullptr;
  if (content == nullptr) return true;
  size_t start = 0;
  while (start <= text.size()) {
    // A byte search is enough here, since the second byte of a double-byte character is never as
    // low as a line feed.
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string row;
    for (char c : text.substr(start, end - start)) {
      if (c != '\r') row += c;
    }
    // A closing line feed ends the last paragraph and opens no new one: "a\n" gives one line,
    // "a\n\nb" gives three. The test on `start` lets a wholly empty text still produce one empty
    // line.
    if (!(last && row.empty() && start == text.size() && start > 0)) {
      auto* line = new CLineObj(body);
      content->AppendLine(line);
      ReadMarkupLine(line, row);
      // A blank row, or one whose elements were all dropped, still gets an empty text element
      // ahead of its line break.
      if (line->GetElementCount() == 0) line->AppendElement(CreateFieldElement(FET_TEXT, E_TEXT_NORMAL));
      line->AppendElement(new CLineBreakField());
      line->CalcLayout(GetMeasureDC());
    }
    if (last) break;
    start = end + 1;
  }
  return true;
}

// Alternates between plain text up to a brace and the element inside it, shortening `rest` each
// round until nothing is left. Braces do not nest: the first "}" closes the element.
void CEditEngine::ReadMarkupLine(CLineObj* line, std::string rest) {
  static const std::string begin = platform::Utf8ToCp936("▼"), finish = platform::Utf8ToCp936("▲"),
                           comment = platform::Utf8ToCp936("◆");
  auto plain = [&](const std::string& run) {
    if (run.empty()) return;
    CFieldElement* element = CreateFieldElement(FET_TEXT, E_TEXT_NORMAL);
    line->AppendElement(element);
    Fill(element, run);
    static_cast<CTextElement*>(element)->UpdateText(false, true, false, false);
  };
  while (!rest.empty()) {
    const size_t brace = FindChar(rest, "{");
    if (brace == std::string::npos) {
      plain(rest);
      return;
    }
    std::string run = rest.substr(0, brace);
    // Two rounds, so that both paragraph marks are taken off in either order when they stand
    // together before the brace. They become attributes of the line and not text.
    for (int k = 0; k < 2; ++k) {
      if (run.rfind(begin, 0) == 0) {
        line->ReadAttrs({{"paragraphbegin", "true"}});
        run.erase(0, begin.size());
      } else if (run.rfind(finish, 0) == 0) {
        line->ReadAttrs({{"paragraphend", "true"}});
        run.erase(0, finish.size());
      }
    }
    plain(run);
    const size_t close = FindChar(rest, "}", brace + 1);
    // A missing "}" makes the rest of the row the element: "ab{#x#" gives the text "ab" and the
    // element "#x#". Trimming what follows a closed element also drops the blanks right after its
    // brace.
    std::string element = Trim(std::string_view(rest).substr(brace + 1, (close == std::string::npos ? rest.size() : close) - brace - 1));
    rest = close == std::string::npos ? std::string() : Trim(std::string_view(rest).substr(close + 1));
    ReadMarkupElement(line, element, comment);
  }
}

// Peels the element from the outside in: the head, then a label before a selection marker, then
// the marker that decides the kind.
void CEditEngine::ReadMarkupElement(CLineObj* line, std::string body, const std::string& comment) {
  std::string name, code;
  if (body.rfind("^", 0) == 0) {
    // "^Sex!S01^\M$F" gives the name "Sex", the code "S01" and the body "\M$F". With no "!" the
    // whole head is the name; with no second "^" the body stays as it is.
    const size_t second = FindChar(body, "^", 1);
    if (second != std::string::npos) {
      const std::string head = Trim(std::string_view(body).substr(1, second - 1));
      const size_t bang = FindChar(head, "!");
      name = bang == std::string::npos ? head : head.substr(0, bang);
      if (bang != std::string::npos) code = head.substr(bang + 1);
      body = Trim(std::string_view(body).substr(second + 1));
    }
  }
  std::string leading;
  size_t marker = std::string::npos;
  for (const char* m : {"\\", "&", "*"}) {
    const size_t at = FindChar(body, m);
    // The earliest of the three markers wins, so "Sex\M$F" splits into the label "Sex" and the
    // body "\M$F". Bodies that open with another kind's marker are exempt below, because "&" or
    // "*" may be ordinary text there.
    if (at != std::string::npos && (marker == std::string::npos || at < marker)) marker = at;
  }
  if (marker != std::string::npos && marker > 0 && body[0] != '#' && body[0] != '~' && body[0] != '[' &&
      body.rfind("|-", 0) != 0) {
    leading = body.substr(0, marker);
    body = body.substr(marker);
  }
  if (body.empty()) return;
  const char first = body[0];
  if (first == '\\' || first == '&' || first == '*') {
    const int kind = first == '\\' ? E_TEXT_SINGLE : first == '&' ? E_TEXT_MULTY : E_TEXT_HAVENO;
    std::string list = body.substr(1);
    StringMap attrs;
    // A second copy of the same marker ends the list, and what follows is a label on the right:
    // "\M$F\sex" has the items "M$F" and the label "sex". A leading label writes the same two
    // attributes afterwards and so takes precedence.
    const size_t again = FindChar(list, std::string(1, first));
    if (again != std::string::npos) {
      const std::string right = list.substr(again + 1);
      list = list.substr(0, again);
      if (!right.empty()) {
        attrs["name-show-status"] = "right";
        attrs["fixpart"] = right;
      }
    }
    if (!leading.empty()) {
      attrs["name-show-status"] = "left";
      attrs["fixpart"] = leading;
    }
    // Bars of the text must become control words before "$" becomes the separating bar, or the
    // separators would be converted too. "a$b$c" gives the items "a|b|c" and, one zero per item,
    // the values "0|0|0".
    const std::string items = ReplaceAll(RunsAsControlWords(list), "$", "|");
    std::string values = "0";
    for (size_t i = FindChar(items, "|"); i != std::string::npos; i = FindChar(items, "|", i + 1)) values += "|0";
    attrs["items"] = items;
    attrs["values"] = values;
    CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
    line->AppendElement(element);
    element->ReadAttrs(attrs);
    Finish(element, name, code);
    return;
  }
  // A body that opens with none of the known markers creates no element.
  if (first == '#' || first == '~' || first == '[' || body.rfind("|-", 0) == 0) {
    const bool hyperlink = body.rfind("|-", 0) == 0;
    const int kind = hyperlink ? E_TEXT_HYPERLINK : first == '#' ? E_TEXT_FIX : first == '~' ? E_TEXT_COMMENT : E_TEXT_BLOCK;
    // The last character is taken to be the closing marker and dropped whatever it is: "#2@abc#"
    // leaves "2@abc", "|-abc|" leaves "abc".
    std::string inner = DropLast(std::string_view(body).substr(hyperlink ? 2 : 1));
    CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
    line->AppendElement(element);
    if (kind == E_TEXT_COMMENT) {
      element->ReadAttrs({{"tip", RunsAsControlWords(inner)}});
    } else if (kind == E_TEXT_HYPERLINK) {
      Fill(element, inner);
    } else {
      inner = SplitLayer(element, inner);
      if (kind == E_TEXT_FIX) {
        // The note runs to the next mark, or to the end when there is none. The visible text stops
        // at the first mark, so anything after the second is not kept.
        const size_t mark = FindChar(inner, comment);
        if (mark != std::string::npos) {
          const size_t next = FindChar(inner, comment, mark + comment.size());
          const std::string note =
              inner.substr(mark + comment.size(), (next == std::string::npos ? inner.size() : next) - mark - comment.size());
          inner = inner.substr(0, mark);
          element->ReadAttrs({{"elem-comment", note}});
        }
      }
      Fill(element, inner);
    }
    Finish(element, name, code);
  }
}

}  // namespace structured
