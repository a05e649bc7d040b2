/*
 * Derives the display text and the run table from a source text with inline control words, and
 * maps positions between the two. ReadText fills source_, then Rebuild walks it from front to
 * back, passing control words to ParseControlWord and copying other characters whole; in document
 * mode 3 HideDeletedText then cuts deleted stretches out. display_ and runs_ go stale when source_
 * changes, until Rebuild runs again. Runs stand in rising displayPos order, and the lookups stop
 * at the first run past their position, so they depend on it. Scans of a source text share
 * ReadWord, so they agree where a word ends.
 */
#include "structured/model/TextElement.h"

#include <algorithm>
#include <cstring>

#include "platform/text/ByteString.h"
#include "structured/model/DocBody.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"

namespace structured {

namespace {

// Indexed by TextKind, so the order must follow the enum, and both tables need 11 entries for the
// 0 to 10 check in the accessors.
const char* const kTypeNames[] = {"",          "text-normal",  "text-single", "text-multy",
                                  "text-haveno", "text-comment", "text-micro",  "text-keyword",
                                  "text-fix",  "text-block",   "text-format"};
// Entry 7 reads "hyperlink" here but "text-keyword" in the table above; the two tables are not
// interchangeable.
const char* const kShortNames[] = {"text", "normal", "single", "multy", "haveno", "comment",
                                   "micro", "hyperlink", "fix", "block", "format"};

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Signs count at any place in the number, so "+3-2" is read as one number and taken apart later by
// ReadRevisalNumber.
bool IsNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// Revisions of a revisal word's number: "+I-D", "-D+I", "+I", "-D" or an unsigned "D".
void ReadRevisalNumber(const std::string& number, int& inserted, int& deleted) {
  // The sign is dropped before ParseInt so that "-2" yields revision 2 and not -2.
  auto without = [](const std::string& text, char sign) {
    std::string out;
    for (char c : text) {
      if (c != sign) out += c;
    }
    return out;
  };
  inserted = 0;
  deleted = 0;
  const size_t plus = number.find('+');
  // Without a plus the whole number is a deletion: "-2" and "2" both give deleted = 2, inserted =
  // 0.
  if (plus == std::string::npos) {
    deleted = ParseInt(without(number, '-'));
  } else if (plus == 0) {
    // With the plus in front, a minus splits the text: "+3-2" has it at index 2, giving inserted 3
    // and deleted 2.
    const size_t minus = number.find('-');
    if (minus == std::string::npos) {
      inserted = ParseInt(without(number, '+'));
    } else {
      inserted = ParseInt(without(number.substr(0, minus), '+'));
      deleted = ParseInt(without(number.substr(minus), '-'));
    }
  } else {
    // The plus comes later, so the deletion stands first: "-2+3" splits at index 2 into deleted 2
    // and inserted 3.
    deleted = ParseInt(without(number.substr(0, plus), '-'));
    inserted = ParseInt(without(number.substr(plus), '+'));
  }
}

// Names are compared with case. An unknown one gives -1: the word is still skipped as a control
// word, but leaves no run.
int RunTypeOfName(std::string_view name) {
  if (name == "mark") return RUN_MARK;
  if (name == "keyword") return RUN_KEYWORD;
  if (name == "revisal") return RUN_REVISAL;
  if (name == "script") return RUN_SCRIPT;
  if (name == "textcolor") return RUN_TEXTCOLOR;
  return -1;
}

// Length of the control word at `at` (a backslash) and, through the out values, what it says.
struct ParsedWord {
  size_t end = 0;       // first byte after the word
  int type = -1;        // -1: no run
  int value = 0;
  std::string number;
  bool escaped = false;
};

// Expects a backslash at `at`. The end is at least one byte further on, even for a lone backslash
// at the end of the text, so the scanning loops cannot stall.
ParsedWord ReadWord(const std::string& source, size_t at) {
  ParsedWord word;
  const size_t n = source.size();
  // Tested before the name is read: a doubled backslash is one escaped character and takes neither
  // a number nor a closing blank.
  if (at + 1 < n && source[at + 1] == '\\') {
    word.escaped = true;
    word.type = RUN_ESCAPE;
    word.end = at + 2;
    return word;
  }
  size_t i = at + 1;
  std::string name;
  while (i < n && IsAsciiLetter(static_cast<unsigned char>(source[i]))) {
    // The stored name stops at 19 bytes while the scan goes on, so an overlong word is still
    // consumed whole and does not leak into the display.
    if (name.size() < 19) name += source[i];
    ++i;
  }
  if (i < n && IsNumberChar(static_cast<unsigned char>(source[i]))) {
    while (i < n && IsNumberChar(static_cast<unsigned char>(source[i]))) {
      if (word.number.size() < 19) word.number += source[i];
      ++i;
    }
    // A signed number means just "on" (value 1); its revisions stay in word.number. "\revisal+3-2
    // " gives 1, "\revisal5 " gives 5 and "\mark0 " gives 0, which closes a stretch.
    word.value = word.number[0] == '+' || word.number[0] == '-' ? 1 : ParseInt(word.number);
  }
  // One blank ends the word and is swallowed; a second one is text. "\mark1  a" therefore shows "
  // a".
  if (i < n && source[i] == ' ') ++i;
  word.end = i;
  word.type = RunTypeOfName(name);
  return word;
}

}  // namespace

const char* TextKindTypeName(int kind) { return kind >= 0 && kind <= 10 ? kTypeNames[kind] : ""; }
const char* TextKindShortName(int kind) { return kind >= 0 && kind <= 10 ? kShortNames[kind] : ""; }

CTextElement::CTextElement() : CFieldElement(FET_TEXT) {}

CTextElement::~CTextElement() { ClearRuns(); }

// The element owns its runs through the pointers in the table, so they are deleted before the
// table is emptied.
void CTextElement::ClearRuns() {
  for (CTextRun* run : runs_) delete run;
  runs_.RemoveAll();
}

int CTextElement::Draw(CDC*, int, int) { return 0; }
// Counts bytes, not characters: a double-byte character adds 2. Display positions use the same
// unit.
int CTextElement::GetLength() const { return static_cast<int>(display_.size()); }
std::string CTextElement::GetTypeName() const { return TextKindTypeName(textKind_); }
std::string CTextElement::GetText() const { return display_; }
std::string CTextElement::GetSourceText() const { return source_; }
std::string CTextElement::GetTipText() const { return tipText; }
std::string CTextElement::GetAllItemsText() const { return {}; }
std::string CTextElement::GetChosenCodes() const { return {}; }
int CTextElement::GetNameShowStatus() const { return 0; }

void CTextElement::UpdateText(bool, bool, bool, bool) {
  // ReadText sets derived_ around its own call when it has just rebuilt, which saves a second pass
  // over the same source.
  if (!derived_) Rebuild(false);
}

void CTextElement::ReadText(std::string_view escaped) {
  // Only an element without source, runs or selection may take the text directly; otherwise it
  // goes through InsertText, which works on what is already there.
  const bool fresh = source_.empty() && runs_.IsEmpty() && !HasSelection();
  if (!escaped.empty() && fresh && selectOnly == 0) {
    AssignUnescaped(source_, escaped);
    // A lead byte cut off at the end of the text would pair with the byte after it: it is dropped.
    if (!source_.empty() && platform::IsDBCSLeadByte(source_.back()) &&
        platform::CharStartAt(source_, source_.size() - 1) == source_.size() - 1) {
      // The CharStartAt test is needed because a trail byte can have a lead byte's value: only a
      // last byte that starts a character is cut off.
      source_.pop_back();
    }
    if (!source_.empty()) {
      Rebuild(false);
      derived_ = true;
    }
  } else if (!escaped.empty()) {
    int at = 0;
    InsertText(UnescapeText(escaped), at, false, true);
  } else if (fresh && IsBracedKind(textKind_) && textKind_ != E_TEXT_MICRO_FIELD && textKind_ != E_TEXT_HYPERLINK) {
    // An input value stored empty was emptied by editing: it opens as it was saved, with nothing between its
    // braces (or nothing at all in a read-only mode), and not with its prompt or label again, which the next
    // save would store. Micro fields and keywords show texts of the record's own.
    emptyValue_ = true;
    // Returns before UpdateText, so no update runs after the empty value is set.
    SetSourceText(IsEditableState() ? "{}" : "");
    return;
  }
  UpdateText(false, true, false, false);
  derived_ = false;
}

std::string CTextElement::GetSelectedText() const {
  if (!HasSelection()) return {};
  // A selection may run backward: 5 to 2 gives bytes 2 to 4. Ends outside the text are pulled in
  // first, so 7 to 99 in a 10-byte display gives bytes 7 to 9.
  int start = selStart_ < 0 ? 0 : selStart_;
  int end = selEnd_ > GetLength() ? GetLength() : selEnd_;
  if (start > end) std::swap(start, end);
  return display_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

int CTextElement::GetDocMode() const {
  const CDocBody* body = GetDocBody();
  // An element outside a document body reports mode 0, which does not count as read-only.
  return body != nullptr ? body->GetDocMode() : 0;
}

bool CTextElement::IsReadOnlyState() const {
  const int mode = GetDocMode();
  return mode == 1 || mode == 3 || (line_ != nullptr && line_->readOnly);
}

bool CTextElement::IsEditableForWriting() const {
  if (IsReadOnlyState()) return false;
  const CLineObj* base = GetBaseLine();
  // A missing base line or parent does not forbid writing; a parent that is present must be the
  // content section.
  return base == nullptr || base->GetParent() == nullptr || base->GetParent()->GetNodeType() == NODE_CONTENT;
}

std::string CTextElement::WithoutBraces(const std::string& text) const { return std::string(BracesStripped(text)); }

// The out values are written only when something is shown, so they mean nothing after false. In
// "\mark1 {ab}\mark0 " the word takes 7 bytes, so first is 7 and last is 10, each of length 1.
bool ShownEnds(std::string_view source, size_t& first, size_t& firstLength, size_t& last, size_t& lastLength) {
  // Control words show nothing (an escaped backslash shows its second byte); a double-byte character is one.
  bool any = false;
  const std::string text(source);
  const size_t n = text.size();
  size_t i = 0;
  auto shown = [&](size_t at, size_t length) {
    if (!any) {
      first = at;
      firstLength = length;
      any = true;
    }
    last = at;
    lastLength = length;
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      const ParsedWord word = ReadWord(text, i);
      if (word.escaped) shown(i + 1, 1);
      i = word.end;
      continue;
    }
    const size_t length = platform::IsDBCSLeadByte(c) && i + 1 < n ? 2 : 1;
    shown(i, length);
    i += length;
  }
  return any;
}

void RemoveShownEnds(std::string& source) {
  size_t first = 0, firstLength = 0, last = 0, lastLength = 0;
  if (!ShownEnds(source, first, firstLength, last, lastLength)) return;
  // A single shown character is both ends and must be erased once only.
  if (last == first) {
    source.erase(first, firstLength);
    return;
  }
  // The last one goes first: erasing the front would shift the offset held in `last`.
  source.erase(last, lastLength);
  source.erase(first, firstLength);
}

// The result points into `source` or into `held`, so both must outlive it.
std::string_view CTextElement::SourceBracesStripped(std::string_view source, std::string& held) const {
  if (!IsBracedKind(textKind_) || IsReadOnlyState() || source.size() < 2) return source;
  // The usual case, braces at both ends of the bytes, needs no copy.
  const size_t end = source.size() - 1;
  // "}" can also be the trail byte of a double-byte character; the CharStartAt test keeps such a
  // character from being cut in half.
  if (source.front() == '{' && source.back() == '}' && platform::CharStartAt(source, end) == end) {
    return source.substr(1, source.size() - 2);
  }
  // Control words may stand outside the braces (a whole value marked as deleted or inserted): the braces are
  // the first and the last character shown.
  size_t first = 0, firstLength = 0, last = 0, lastLength = 0;
  if (!ShownEnds(source, first, firstLength, last, lastLength) || last == first || firstLength != 1 ||
      lastLength != 1 || source[first] != '{' || source[last] != '}') {
    return source;
  }
  // Joins the parts around the two braces, so "\revisal-1 {ab}\revisal0 " becomes "\revisal-1
  // ab\revisal0 ".
  held.assign(source.substr(0, first));
  held.append(source.substr(first + 1, last - first - 1));
  held.append(source.substr(last + 1));
  return held;
}

std::string CTextElement::SourceWithoutBraces(const std::string& source) const {
  std::string held;
  // Copied into a string here because the view may point into the local `held`.
  return std::string(SourceBracesStripped(source, held));
}

std::string_view CTextElement::BracesStripped(std::string_view text) const {
  // The braces stand around the value wherever the element can be edited, in the header and the footer as
  // much as in the content: they are removed wherever they stand, so that a stored value never carries them
  // and a record read and written again keeps its values as they were.
  if (!IsBracedKind(textKind_) || IsReadOnlyState() || text.size() < 2) return text;
  if (text.front() != '{' || text.back() != '}') return text;
  return text.substr(1, text.size() - 2);
}

int CTextElement::RevisionLevel(int id) const {
  const CDocBody* body = GetDocBody();
  // Id 0 or below stands for no revision. It gives level 0, as a missing body does, and level 0
  // hides nothing.
  return body != nullptr && id > 0 ? body->GetRevisionAuthorization(id) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Rebuilding the display text and the runs

int CTextElement::ParseControlWord(size_t at) {
  const ParsedWord word = ReadWord(source_, at);
  if (word.type >= 0) {
    auto* run = new CTextRun();
    // The display built so far ends where the word takes effect, so its size is the run's
    // position.
    run->displayPos = static_cast<int>(display_.size());
    run->sourceStart = static_cast<int>(at);
    // For an escaped backslash the run covers just the first of the two bytes; the second is the
    // shown character. DisplayToSource counts on this when it adds display bytes to sourceEnd.
    run->sourceEnd = word.escaped ? static_cast<int>(at) + 1 : static_cast<int>(word.end);
    run->type = word.type;
    run->value = word.escaped ? 0 : word.value;
    // A closing word has value 0 and keeps both revisions at 0.
    if (word.type == RUN_REVISAL && word.value > 0) {
      ReadRevisalNumber(word.number, run->insertRevision, run->deleteRevision);
    }
    if (!runs_.Add(run)) delete run;
  }
  // Appended after the run is recorded, so the run's position is that of the shown backslash
  // itself.
  if (word.escaped) display_ += '\\';
  return static_cast<int>(word.end);
}

void CTextElement::Rebuild(bool keepBlock) {
  ClearRuns();
  display_.clear();
  if (source_.empty()) return;
  // With keepBlock, a block element is left with an empty display and no runs.
  if (keepBlock && textKind_ == E_TEXT_BLOCK) return;
  // In mode 3 an element deleted as a whole shows nothing.
  if (GetDocMode() == 3 && deleteRevision > 0 && RevisionLevel(deleteRevision) >= 1) return;
  const size_t n = source_.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(source_[i]);
    if (c == '\\') {
      i = static_cast<size_t>(ParseControlWord(i));
      continue;
    }
    // The pair is copied in one step because a trail byte may equal a backslash and would
    // otherwise start a control word.
    if (platform::IsDBCSLeadByte(c) && i + 1 < n) {
      display_.append(source_, i, 2);
      i += 2;
      continue;
    }
    display_ += static_cast<char>(c);
    ++i;
  }
  if (GetDocMode() == 3) HideDeletedText();
}

// Runs still hold positions of the uncut display, and `removed` converts them. For "abcdef" with a
// deletion opened at 2 and closed at 4, close(4) erases bytes 2 and 3, leaving "abef", and later
// runs move back by 2.
void CTextElement::HideDeletedText() {
  int removed = 0;
  bool open = false;
  int openStart = 0;
  std::vector<CTextRun*> kept;
  auto close = [&](int at) {
    if (!open) return;
    const int from = openStart;
    const int to = at - removed;
    if (to > from) {
      display_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
      removed += to - from;
    }
    open = false;
  };
  for (CTextRun* run : runs_) {
    if (run->type == RUN_REVISAL) {
      // Any revisal word ends the stretch before it, so the cut is made before this word's own
      // position is converted.
      close(run->displayPos);
      if (run->value != 0 && run->deleteRevision > 0 && RevisionLevel(run->deleteRevision) >= 1) {
        open = true;
        openStart = run->displayPos - removed;
        delete run;
      } else if (run->value != 0 && run->insertRevision > 0) {
        run->displayPos -= removed;
        kept.push_back(run);
      } else {
        // The run goes but its text stays: this covers closing words and deletions whose level is
        // below 1.
        delete run;
      }
    } else if (open) {
      // Its text is about to be cut, so a run inside a hidden stretch has no place left to point
      // to.
      delete run;
    } else {
      run->displayPos -= removed;
      kept.push_back(run);
    }
  }
  // close() takes uncut positions, so the bytes already removed are added back to the shortened
  // size.
  close(static_cast<int>(display_.size()) + removed);  // a deletion that is never closed runs to the end
  // The table still holds pointers to deleted runs; it is refilled with the kept ones in their old
  // order.
  runs_.RemoveAll();
  for (CTextRun* run : kept) runs_.Add(run);
}

// Counts the bytes a source shows without building runs: "a\mark1 b" gives 2. Stretches hidden in
// mode 3 are counted too.
int CTextElement::CountDisplayBytes(const std::string& source) {
  if (source.size() <= 1) return static_cast<int>(source.size());
  int count = 0;
  size_t i = 0;
  const size_t n = source.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (c == '\\') {
      const ParsedWord word = ReadWord(source, i);
      if (word.escaped) ++count;
      i = word.end;
      continue;
    }
    if (platform::IsDBCSLeadByte(c) && i + 1 < n) {
      count += 2;
      i += 2;
      continue;
    }
    ++count;
    ++i;
  }
  return count;
}

// Take "ab\mark1 cd\mark0 ef", with runs at display 2 (source 2 to 9) and 4 (source 11 to 18).
// Position 2 maps to 2 with after = false and to 9 with after = true; position 3 maps to 9 + 1 =
// 10.
int CTextElement::DisplayToSource(int pos, bool after) const {
  if (runs_.IsEmpty()) return pos;
  const CTextRun* last = nullptr;
  if (!after) {
    for (const CTextRun* run : runs_) {
      if (run->displayPos < pos) {
        last = run;
        continue;
      }
      if (run->displayPos == pos) {
        // Closing words are passed even with after = false, so position 4 in the example above
        // maps to 18, outside the stretch just ended.
        if (run->type != RUN_ESCAPE && run->value == 0) {
          last = run;
          continue;
        }
        return run->sourceStart;
      }
      break;
    }
  } else {
    for (const CTextRun* run : runs_) {
      if (run->displayPos < pos) {
        last = run;
        continue;
      }
      if (run->displayPos == pos) {
        // Stops in front of an escaped backslash, so that an insertion does not come between its
        // two bytes.
        if (run->type == RUN_ESCAPE) break;
        last = run;
        if (run->value != 0) return run->sourceEnd;
        continue;
      }
      break;
    }
  }
  return last != nullptr ? last->sourceEnd + (pos - last->displayPos) : pos;
}

// The last word of the type at or before `pos` decides, one exactly at `pos` included; 0 means no
// stretch is open.
int CTextElement::GetRunState(int pos, int type) const {
  int state = 0;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > pos) break;
    if (run->type == type) state = run->value;
  }
  return state;
}

// The nearest run of any type decides, unlike GetRunState, which looks at one type alone.
bool CTextElement::IsInKeyword(int pos) const {
  const CTextRun* last = nullptr;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > pos) break;
    last = run;
  }
  return last != nullptr && last->type == RUN_KEYWORD && last->value != 0;
}

bool CTextElement::IsInRevision(int pos) const {
  const CTextRun* last = nullptr;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > pos) break;
    last = run;
  }
  return last != nullptr && last->type == RUN_REVISAL && last->value != 0;
}

bool CTextElement::GetMarkedRange(int pos, CCursorPos& start, CCursorPos& end) const {
  if (textKind_ == E_TEXT_HYPERLINK) {
    if (IsReadOnlyState()) return false;
    start = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
    end = start;
    // The range runs from 1 to length - 1, leaving out the brace at either end.
    start.charpos = 1;
    end.charpos = GetLength() - 1;
    return true;
  }
  const CTextRun* lastBefore = nullptr;
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_MARK && run->type != RUN_KEYWORD) continue;
    if (run->displayPos <= pos) {
      lastBefore = run;
      continue;
    }
    // The first mark or keyword word behind `pos` ends the range, if a stretch is open at `pos`.
    // With words at 2 and 4, position 3 gives 2 to 4 and position 1 gives false. A stretch with no
    // word behind it also gives false.
    if (GetRunState(pos, RUN_MARK) == 0 && GetRunState(pos, RUN_KEYWORD) == 0) return false;
    start = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
    end = start;
    start.charpos = lastBefore != nullptr ? lastBefore->displayPos : 0;
    end.charpos = run->displayPos;
    return true;
  }
  return false;
}

void CTextElement::SelectKeywordAt(int pos) {
  CCursorPos start, end;
  if (textKind_ == E_TEXT_HYPERLINK) return;
  if (!GetMarkedRange(pos, start, end)) return;
  CDocBody* body = GetDocBody();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section != nullptr) section->SetSelection(start, end);
}

bool CTextElement::IsTrailByteAt(int pos) const {
  // Position 0 and the end of the text are character borders by definition, so callers may pass
  // positions just outside the text.
  if (pos <= 0 || pos >= GetLength()) return false;
  return platform::CharStartAt(display_, static_cast<size_t>(pos)) != static_cast<size_t>(pos);
}

const CTextRun* CTextElement::FindRevisalRunAt(int pos) const {
  for (const CTextRun* run : runs_) {
    if (run->type == RUN_REVISAL && run->displayPos == pos) return run;
  }
  return nullptr;
}

// May return a closing word, so a caller must check its value before taking the position as
// revised.
const CTextRun* CTextElement::FindRevisalRunBefore(int pos) const {
  const CTextRun* found = nullptr;
  for (const CTextRun* run : runs_) {
    if (run->displayPos > pos) break;
    if (run->type == RUN_REVISAL) found = run;
  }
  return found;
}

bool CTextElement::SplitRevisalRuns(int pos, int& start, int& end) const {
  const int length = GetLength();
  if (length <= 0) return false;
  // A position at or past the end is taken as the last byte, so a caret behind the text finds the
  // final stretch.
  pos = std::clamp(pos, 0, length - 1);
  int runStart = 0, runEnd = length, state = 0;
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_REVISAL) continue;
    if (run->displayPos <= pos) {
      runStart = run->displayPos;
      state = run->value;
    } else {
      runEnd = run->displayPos;
      break;
    }
  }
  if (state == 0 || runEnd <= runStart) return false;
  start = runStart;
  end = runEnd;
  return true;
}

// A negative position asks for the element's own script. That also applies when no script word
// stands inside the text and none is in force at 0; otherwise the words decide, and text outside
// their stretches gives 0.
int CTextElement::GetScriptAt(int pos) const {
  if (pos < 0) return script;
  bool inner = false;
  for (const CTextRun* run : runs_) {
    if (run->type == RUN_SCRIPT && run->displayPos >= 1 && run->displayPos <= GetLength() - 1) inner = true;
  }
  if (!inner && GetRunState(0, RUN_SCRIPT) == 0) return script;
  return GetRunState(pos, RUN_SCRIPT);
}

// With a double-byte character at bytes 2 and 3, a step forward from 2 gives 4 and a step back
// from 4 gives 2. Going back from 0 yields -1 and true; the next step back fails and leaves newPos
// at `pos`.
bool CTextElement::StepChar(int pos, int direction, int& newPos) {
  newPos = pos;
  if (pos < 0 && direction < 0) return false;
  if (pos >= GetLength() && direction > 0) return false;
  if (direction > 0) {
    newPos = IsTrailByteAt(pos + 1) ? pos + 2 : pos + 1;
  } else {
    newPos = IsTrailByteAt(pos - 1) ? pos - 2 : pos - 1;
  }
  return true;
}

void CTextElement::SnapToChar(int& pos, bool backward) {
  if (backward) {
    if (pos <= 0) {
      pos = 0;
    } else if (IsTrailByteAt(pos)) {
      // One byte is enough, as characters have at most two: for a character at bytes 2 and 3,
      // position 3 becomes 2 backward and 4 forward.
      --pos;
    }
  } else {
    if (pos >= GetLength()) {
      pos = GetLength();
    } else if (IsTrailByteAt(pos)) {
      ++pos;
    }
  }
}

}  // namespace structured
