// The text element's control words, its native tag, its clipboard forms and its revision runs.

#include <cstdio>

#include "platform/text/ByteString.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

// Drops what follows the first NUL byte at or after `from`.
void CutAtNul(std::string& text, size_t from) {
  const size_t nul = text.find('\0', from);
  if (nul != std::string::npos) text.resize(nul);
}

// Ids of zero or less are dropped, so (4, 0) gives "\revisal+4 " and (0, 7) gives "\revisal-7 ".
// Both absent gives the closing word "\revisal0 ".
std::string RevisalWord(int inserted, int deleted) {
  std::string word = "\\revisal";
  if (inserted > 0) word += "+" + std::to_string(inserted);
  if (deleted > 0) word += "-" + std::to_string(deleted);
  if (inserted <= 0 && deleted <= 0) word += "0";
  return word + " ";
}

// The restore word of a revision run: puts its state back after a stretch marked differently.
std::string RestoreWord(const CTextRun& run) { return RevisalWord(run.insertRevision, run.deleteRevision); }

// Asks whether an open run carries exactly these two ids. A null run or a closing word gives
// false, so the result of a search can be passed in directly.
bool IsPure(const CTextRun* run, int inserted, int deleted) {
  return run != nullptr && run->value != 0 && run->insertRevision == inserted && run->deleteRevision == deleted;
}

// Display bytes for a native text: escaped, every backslash that is a character of its own doubled.
std::string SourceOfDisplay(std::string_view display) {
  std::string out;
  for (size_t i = 0; i < display.size(); ++i) {
    // A double-byte character is copied whole, because its second byte can have the value of a
    // backslash and doubling that would break the character.
    if (platform::CharLengthAt(display, i) == 2) {
      out.append(display.substr(i, 2));
      ++i;
      continue;
    }
    // A single backslash would be read back as the start of a control word, so "a\b" becomes
    // "a\\b" before the escaping for the tag.
    if (display[i] == '\\') out += '\\';
    out += display[i];
  }
  return EscapeText(out);
}

}  // namespace

// The type is the index into the name table, so the run type constants have to keep the table's
// order; 0 and anything above 5 give an empty string. Type 4 with value 2 gives "\script2 ".
// Revision words with signed ids come from RevisalWord instead.
std::string CTextElement::FormatControlWord(int type, int value) {
  static const char* const kNames[] = {"", "mark", "keyword", "revisal", "script", "textcolor"};
  if (type < 1 || type > 5) return {};
  return std::string("\\") + kNames[type] + std::to_string(value) + " ";
}

// Takes the first non-zero colour and the first non-zero script found in the runs and wraps the
// whole text in them, colour outermost: "\textcolor5 \script1 x\script0 \textcolor0 ". Further
// values are not carried over, since the text passed in need not have the positions they belong
// to.
std::string CTextElement::WithWholeStyles(const std::string& text) const {
  int colour = 0;
  int script = 0;
  for (const CTextRun* run : runs_) {
    if (run->type == RUN_TEXTCOLOR && run->value != 0 && colour == 0) colour = run->value;
    if (run->type == RUN_SCRIPT && run->value != 0 && script == 0) script = run->value;
  }
  std::string styled = text;
  if (script != 0) styled = FormatControlWord(RUN_SCRIPT, script) + styled + FormatControlWord(RUN_SCRIPT, 0);
  if (colour != 0) styled = FormatControlWord(RUN_TEXTCOLOR, colour) + styled + FormatControlWord(RUN_TEXTCOLOR, 0);
  return styled;
}

std::string CTextElement::WholeRevisalAttr() const { return GetRevisalText(); }

std::string CTextElement::NativeOpeningTag(bool withRevisal, bool withFontProps) const {
  std::string tag;
  AppendNativeOpeningTag(tag, withRevisal, withFontProps);
  return tag;
}

// Appends to the caller's string, so a writer can build tag and text in one buffer. The name,
// codes and layer number are escaped on the way in.
void CTextElement::AppendNativeOpeningTag(std::string& tag, bool withRevisal, bool withFontProps) const {
  tag += "<c props=\"text-type:";
  tag += TextKindShortName(textKind_);
  if (withFontProps) {
    tag += "; ";
    AppendFontPropsText(tag);
  }
  tag += "\" name=\"";
  AppendEscaped(tag, name_);
  tag += "\" code=\"";
  AppendEscaped(tag, code_);
  tag += "\" codeSystem=\"";
  AppendEscaped(tag, codeSystem_);
  tag += "\" ";
  // The layer number is left out when empty, unlike in the recorded form of the properties, where
  // it is written regardless.
  const std::string layer = GetLayerNo();
  if (!layer.empty()) {
    tag += "layer-no=\"";
    AppendEscaped(tag, layer);
    tag += "\" ";
  }
  tag += GetKindAttrs();
  tag += GetLocatorFlagText();
  if (withRevisal) tag += WholeRevisalAttr();
  tag += '>';
}

// Gives the attributes from the props up to the closing bracket, without the element name and
// without the text kind.
std::string CTextElement::GetPropsText() const {
  return " props=\"" + GetFontPropsText() + "\" name=\"" + EscapeText(name_) + "\" code=\"" + EscapeText(code_) +
         "\" codeSystem=\"" + EscapeText(codeSystem_) + "\" " + GetKindAttrs() + GetLocatorFlagText() +
         WholeRevisalAttr() + ">";
}

std::string CTextElement::GetRecordedPropsText() const {
  std::string text = GetPropsText();
  const std::string layer = GetLayerNo();
  // An empty layer number is recorded too: undoing a change that gave the element one takes it away again.
  if (!text.empty() && text.back() == '>') text.insert(text.size() - 1, AttrText("layer-no", layer));
  return text;
}

// Chooses the form by the writer's output type. A type not listed here writes nothing.
void CTextElement::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  switch (type) {
    case OUTPUT_NATIVE:
    case OUTPUT_TEMPLET:
    case OUTPUT_HEADER_TEMPLET:
    case OUTPUT_FOOTER_TEMPLET:
    case OUTPUT_KEYWORD: {
      // One piece for the writer; each part ends at a NUL byte as a text of its own would.
      std::string& piece = writer.TakePiece();
      // Revision attributes go into the native form alone; the template and keyword forms come out
      // without them. Font properties are left out for keywords.
      AppendNativeOpeningTag(piece, type == OUTPUT_NATIVE, type != OUTPUT_KEYWORD);
      CutAtNul(piece, 0);
      if (!source_.empty()) {
        // Remembers where the text begins, so that a NUL byte in it cuts off the text and not the
        // tag already built.
        const size_t text = piece.size();
        std::string held;
        AppendEscaped(piece, SourceBracesStripped(source_, held));
        CutAtNul(piece, text);
      }
      piece += "</c>";
      writer.WriteText(std::string_view(piece));
      return;
    }
    case OUTPUT_MARKUP: WriteMarkupForm(writer); return;
    case OUTPUT_UTF8_XML:
    case OUTPUT_XML:
    case OUTPUT_XML_CRLF: WriteOutlineForm(writer); return;
    case OUTPUT_BODY_TEXT:
    case OUTPUT_PLAIN_TEXT:
      // The text forms use what is shown, so control words do not appear, and the braces are taken
      // off as well.
      if (!display_.empty()) writer.WriteText(WithoutBraces(display_));
      return;
    case OUTPUT_HTML: WriteHtmlForm(writer); return;
    case OUTPUT_CDR: WriteCdrForm(writer); return;
    default: return;
  }
}

// Builds new source from the shown text and puts back the script words alone; colours, marks and
// revisions stay behind. The range is in shown positions and must lie within display_. With script
// 1 on the middle of "abcd", the whole range gives "a\script1 bc\script0 d".
std::string CTextElement::PlainSelectedSource(int start, int end) const {
  std::string out;
  const int state = GetRunState(start, RUN_SCRIPT);
  if (state != 0) out += FormatControlWord(RUN_SCRIPT, state);
  int at = start;
  for (const CTextRun* run : runs_) {
    // A script change at start is already covered by the state written above, and one at end would
    // affect no copied text, so just the changes strictly between them are written.
    if (run->type != RUN_SCRIPT || run->displayPos <= start || run->displayPos >= end) continue;
    out += SourceOfDisplay(std::string_view(display_).substr(static_cast<size_t>(at),
                                                             static_cast<size_t>(run->displayPos - at)));
    out += FormatControlWord(RUN_SCRIPT, run->value);
    at = run->displayPos;
  }
  out += SourceOfDisplay(std::string_view(display_).substr(static_cast<size_t>(at), static_cast<size_t>(end - at)));
  return out;
}

void CTextElement::WriteSelected(CByteBuffer& buffer, int mode) {
  int start = selStart_, end = selEnd_;
  if (start > end) std::swap(start, end);
  if (start < 0) start = 0;
  if (end > GetLength()) end = GetLength();
  // A selection end on the second byte of a character takes the whole character: a copy never cuts one.
  if (end <= static_cast<int>(display_.size())) {
    if (start > 0 && start < end && platform::CharStartAt(display_, static_cast<size_t>(start)) != static_cast<size_t>(start)) --start;
    if (end > 0 && end < static_cast<int>(display_.size()) &&
        platform::CharStartAt(display_, static_cast<size_t>(end)) != static_cast<size_t>(end)) {
      ++end;
    }
  }
  const CDocBody* body = GetDocBody();
  if (mode == 1) {
    if (!HasSelection()) return;
    // A partial selection cannot stand for the element, so it is copied as plain text without
    // name, code or kind. The same happens to normal text selected alone while the clean copy
    // switch is on.
    const bool whole = end - start >= GetLength();
    bool oneElement = true;
    if (body != nullptr && body->GetActiveSection() != nullptr) {
      oneElement = body->GetActiveSection()->IsSelectionInOneElement();
    }
    const bool cleanCopy = body != nullptr && body->GetCleanCopySwitch() != 0;
    if (!whole || (textKind_ == E_TEXT_NORMAL && oneElement && cleanCopy)) {
      buffer.AppendString("<c props=\"text-type:text\">" + PlainSelectedSource(start, end) + "</c>");
      return;
    }
    std::string tag = "<c props=\"text-type:" + GetKindWord() + "; " + GetFontPropsText() + "\" name=\"" +
                      EscapeText(name_) + "\" code=\"" + EscapeText(code_) + "\" ";
    const std::string layer = GetLayerNo();
    if (body != nullptr && body->GetLayerSwitch() != 0 && !layer.empty()) {
      tag += "layer-no=\"" + EscapeText(layer) + "\" " + GetLocatorFlagText();
    }
    tag += GetKindAttrs() + ">";
    std::string text = source_;
    // Revision words must go before the braces. StripRevisalWords uses offsets into the unchanged
    // source, and removing a brace first would shift them.
    if (cleanCopy) StripRevisalWords(text);
    text = SourceWithoutBraces(text);
    buffer.AppendString(tag + EscapeText(text) + "</c>");
    return;
  }
  // Both modes copy bare text without a tag: 2 gives the shown bytes, 4 the same range with its
  // script words.
  if (mode == 2 || mode == 4) {
    if (!HasSelection()) return;
    std::string text = display_;
    if (IsBracedKind(textKind_) && !IsReadOnlyState() && text.size() >= 2) {
      const int length = GetLength();
      text = text.substr(1, text.size() - 2);
      // Positions are moved to the text without its braces. For "{abc}" selected from 0 to 5, the
      // end at 5 lies behind the closing brace and becomes 3, the start becomes -1 and is raised
      // to 0, so "abc" is copied. An end at 4 gives 3 as well.
      start = start == length ? start - 2 : start - 1;
      end = end == length ? end - 2 : end - 1;
      if (start < 0) start = 0;
      if (end < start) end = start;
      if (end > static_cast<int>(text.size())) end = static_cast<int>(text.size());
      if (start > end) start = end;
      if (mode == 2) {
        buffer.AppendString(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        return;
      }
      // Script words follow the element's own positions, which lie one byte further on.
      buffer.AppendString(PlainSelectedSource(start + 1, end + 1));
      return;
    }
    if (mode == 2) {
      buffer.AppendString(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    } else {
      buffer.AppendString(PlainSelectedSource(start, end));
    }
    return;
  }
  if (mode == 3) {
    // Mode 3 concerns fixed and block texts with a non-zero layer number. It writes an opening tag
    // and a line feed, and no closing tag.
    if ((textKind_ != E_TEXT_FIX && textKind_ != E_TEXT_BLOCK) || ParseInt(GetLayerNo()) == 0) return;
    buffer.AppendString("<c name=\"" + EscapeText(name_) + "\" code=\"" + EscapeText(code_) + "\" codeSystem=\"" +
                        EscapeText(codeSystem_) + "\" layer-no=\"" + EscapeText(GetLayerNo()) + "\">\n");
  }
}

// ---------------------------------------------------------------------------------------------------------
// Recording source changes

void CTextElement::RecordSourceChange(int displayPos, int sourcePos, const std::string& text, bool removed,
                                      bool noMerge) {
  // Records a change that the caller makes to source_; nothing is changed here. Without a body to
  // hold the record, or with an empty text, there is nothing to do.
  CDocBody* body = GetDocBody();
  if (body == nullptr || text.empty()) return;
  CCursorPos pos = line_ != nullptr ? line_->GetElementPos(this) : CCursorPos();
  pos.charpos = displayPos;
  pos.symtaxpos = sourcePos;
  // An insertion that begins where the last recorded one ended is joined to it. Removals are kept
  // apart, and noMerge forces a separate record.
  if (!removed && !noMerge) {
    CUndoAction* last = body->GetLastUndoAction();
    if (last != nullptr && last->GetKind() == CE_ACTION_InsertSpan && last->GetCurPos().IsEqual(pos)) {
      static_cast<CUndoSpanAction*>(last)->AppendText(text);
      // The source position alone advances: the texts recorded here are control words, which add
      // no shown bytes.
      last->CurPos().symtaxpos += static_cast<int>(text.size());
      return;
    }
  }
  auto* action = new CUndoSpanAction(removed ? CE_ACTION_DeleteSpan : CE_ACTION_InsertSpan);
  action->SetText(text);
  action->SetStepStart(body->TakeUndoStepStart(true));
  action->SetPrevPos(pos);
  CCursorPos current = pos;
  current.symtaxpos += static_cast<int>(text.size());
  action->SetCurPos(current);
  body->AddUndoAction(action);
}

// ---------------------------------------------------------------------------------------------------------
// Revision runs

bool CTextElement::MarkRevisalDeleted(int start, int end) {
  CDocBody* body = GetDocBody();
  if (body == nullptr || start >= end) return false;
  const int current = body->FindRevisionId();
  const int level = body->GetCurrentAuthorization();
  // Marking needs a revision to name and a level other than 0; otherwise the text is left as it is
  // and the result is false.
  if (current <= 0 || level == 0) return false;

  // InsertSource rebuilds the runs, so pointers into runs_ taken earlier must not be used
  // afterwards. Shown positions do stay valid, because a control word shows nothing.
  auto insertAt = [&](int displayPos, int sourcePos, const std::string& word) {
    InsertSource(word, sourcePos, true);
    RecordSourceChange(displayPos, sourcePos, word, false, false);
  };
  auto removeRun = [&](const CTextRun& run) {
    // Word and positions are read before the deletion, since the run passed in may live in runs_
    // and the rebuild replaces those.
    const std::string word = source_.substr(static_cast<size_t>(run.sourceStart),
                                            static_cast<size_t>(run.sourceEnd - run.sourceStart));
    const int displayPos = run.displayPos;
    const int sourcePos = run.sourceStart;
    DeleteSource(sourcePos, static_cast<int>(word.size()), true);
    RecordSourceChange(displayPos, sourcePos, word, true, false);
  };
  // The source offset is worked out at the time of the call, because words written at start have
  // moved it by then.
  auto afterRange = [&](const std::string& word) { insertAt(end, DisplayToSource(end, false), word); };

  const CTextRun* rFound = FindRevisalRunBefore(start);
  const CTextRun* prevFound = nullptr;
  for (const CTextRun* run : runs_) {
    if (run == rFound) break;
    if (run->type == RUN_REVISAL) prevFound = run;
  }
  const bool hasR = rFound != nullptr;
  // Copies are kept because both runs are needed after the first change. An empty run stands in
  // when none was found, and hasR and hasPrev tell the two cases apart.
  const CTextRun r = hasR ? *rFound : CTextRun();
  const bool hasPrev = prevFound != nullptr;
  const CTextRun rPrev = hasPrev ? *prevFound : CTextRun();
  const std::string deletedWord = RevisalWord(0, current);
  // Text that another revision inserted keeps that id beside the deletion: revision 5 deleting
  // text of revision 2 writes "\revisal+2-5 ".
  const std::string ownWord = r.insertRevision > 0 ? RevisalWord(r.insertRevision, current) : deletedWord;

  // Plain text before start: no revision word, or the last one was a closing word. If the element
  // itself was inserted under the current revision, no mark is written.
  if (!hasR || (r.displayPos < start && r.value == 0)) {
    if (current == insertRevision) return false;
    insertAt(start, DisplayToSource(start, false), deletedWord);
    // What stands at end decides the closing. With no word there the range is closed; a deletion
    // by the same revision loses its opening word, so the two ranges become one; another word
    // already changes the state by itself.
    const CTextRun* q = FindRevisalRunAt(end);
    if (q == nullptr) {
      afterRange(RevisalWord(0, 0));
    } else if (IsPure(q, 0, current)) {
      removeRun(*q);
    }
    return true;
  }
  // The range starts inside an open revision. Deleting 1 to 3 of "\revisal+2 abcd" as revision 5
  // gives "\revisal+2 a\revisal+2-5 bc\revisal+2 d". The last word is left out if a revision word
  // already stands at end.
  if (r.displayPos < start) {
    if (IsPure(&r, 0, current)) return false;
    insertAt(start, DisplayToSource(start, false), ownWord);
    if (FindRevisalRunAt(end) == nullptr) afterRange(RestoreWord(r));
    return true;
  }
  // r lies exactly at start.
  if (IsPure(&r, 0, current)) return false;
  // The range continues a deletion of the same revision that closes right here, so its closing
  // word moves from start to end: "\revisal-5 ab\revisal0 cd" with 2 to 3 marked becomes
  // "\revisal-5 abc\revisal0 d".
  if (r.value == 0 && hasPrev && IsPure(&rPrev, 0, current)) {
    const std::string word = source_.substr(static_cast<size_t>(r.sourceStart),
                                            static_cast<size_t>(r.sourceEnd - r.sourceStart));
    removeRun(r);
    if (FindRevisalRunAt(end) == nullptr) afterRange(word);
    return true;
  }
  if (current < deleteRevision) return false;
  const int place = r.sourceStart;
  removeRun(r);
  // If the run before already carries the same two ids, removing r lets that state run on and no
  // new word is needed at start.
  const bool continues = hasPrev && rPrev.value != 0 && rPrev.deleteRevision == current &&
                         rPrev.insertRevision == r.insertRevision;
  if (!continues) insertAt(start, place, ownWord);
  // The state r used to open must still hold for the text behind the range, so it is written again
  // at end.
  if (FindRevisalRunAt(end) == nullptr) afterRange(RestoreWord(r));
  return true;
}

// Follows the same cases as MarkRevisalDeleted, with the roles of the two ids exchanged.
bool CTextElement::MarkInserted(int start, int end) {
  CDocBody* body = GetDocBody();
  if (body == nullptr || start >= end) return false;
  const int current = body->FindRevisionId();
  const int level = body->GetCurrentAuthorization();
  if (current <= 0 || level == 0) return false;

  auto insertAt = [&](int displayPos, int sourcePos, const std::string& word) {
    InsertSource(word, sourcePos, true);
    RecordSourceChange(displayPos, sourcePos, word, false, false);
  };
  auto removeRun = [&](const CTextRun& run) {
    const std::string word = source_.substr(static_cast<size_t>(run.sourceStart),
                                            static_cast<size_t>(run.sourceEnd - run.sourceStart));
    const int displayPos = run.displayPos;
    const int sourcePos = run.sourceStart;
    DeleteSource(sourcePos, static_cast<int>(word.size()), true);
    RecordSourceChange(displayPos, sourcePos, word, true, false);
  };
  auto afterRange = [&](const std::string& word) { insertAt(end, DisplayToSource(end, false), word); };

  const CTextRun* rFound = FindRevisalRunBefore(start);
  const CTextRun* prevFound = nullptr;
  for (const CTextRun* run : runs_) {
    if (run == rFound) break;
    if (run->type == RUN_REVISAL) prevFound = run;
  }
  const bool hasR = rFound != nullptr;
  const CTextRun r = hasR ? *rFound : CTextRun();
  const bool hasPrev = prevFound != nullptr;
  const CTextRun rPrev = hasPrev ? *prevFound : CTextRun();
  // The word names the current revision as inserter and nothing else. Within the range it replaces
  // an earlier state, where a deletion would have kept the inserter's id.
  const std::string word = RevisalWord(current, 0);

  if (!hasR || (r.displayPos < start && r.value == 0)) {
    if (current == insertRevision) return false;
    insertAt(start, DisplayToSource(start, false), word);
    const CTextRun* q = FindRevisalRunAt(end);
    if (q == nullptr) {
      // Same joining as for deletions: an insertion by this revision that starts at end loses its
      // opening word, and its own closing word then ends both.
      afterRange(RevisalWord(0, 0));
    } else if (IsPure(q, current, 0)) {
      removeRun(*q);
    }
    return true;
  }
  if (r.displayPos < start) {
    if (IsPure(&r, current, 0)) return false;
    insertAt(start, DisplayToSource(start, false), word);
    if (FindRevisalRunAt(end) == nullptr) afterRange(RestoreWord(r));
    return true;
  }
  if (IsPure(&r, current, 0)) return false;
  // The range follows directly on an insertion of the same revision, so the closing word is
  // carried over to end instead of a second pair being opened.
  if (r.value == 0 && hasPrev && IsPure(&rPrev, current, 0)) {
    const std::string closing = source_.substr(static_cast<size_t>(r.sourceStart),
                                               static_cast<size_t>(r.sourceEnd - r.sourceStart));
    removeRun(r);
    if (FindRevisalRunAt(end) == nullptr) afterRange(closing);
    return true;
  }
  if (current == insertRevision) return false;
  const int place = r.sourceStart;
  removeRun(r);
  insertAt(start, place, word);
  afterRange(RestoreWord(r));
  return true;
}

// Takes out revision words that have no effect, records each removal for undo and tells whether
// there was one. It works on copies with their old offsets, corrected by the bytes removed so far.
bool CTextElement::NormalizeRevisions() {
  std::vector<CTextRun> revisions;
  for (const CTextRun* run : runs_) {
    if (run->type == RUN_REVISAL) revisions.push_back(*run);
  }
  int removedBytes = 0;
  bool removedAny = false;
  const CTextRun* previous = nullptr;
  auto remove = [&](const CTextRun& run) {
    const int from = run.sourceStart - removedBytes;
    const int length = run.sourceEnd - run.sourceStart;
    const std::string word = source_.substr(static_cast<size_t>(from), static_cast<size_t>(length));
    source_.erase(static_cast<size_t>(from), static_cast<size_t>(length));
    RecordSourceChange(run.displayPos, from, word, true, false);
    removedBytes += length;
    removedAny = true;
  };
  for (const CTextRun& run : revisions) {
    // Of two words at one shown position the earlier covers no text, so the later one wins:
    // "\revisal+3 \revisal0 ab" keeps "\revisal0 ".
    if (previous != nullptr && run.displayPos == previous->displayPos) {
      remove(*previous);
      previous = &run;
    } else if (previous != nullptr && run.value == previous->value &&
               run.insertRevision == previous->insertRevision && run.deleteRevision == previous->deleteRevision) {
      remove(run);
    } else {
      previous = &run;
    }
  }
  Rebuild(false);
  return removedAny;
}

// Expects an unchanged copy of source_, since the offsets come from this element's runs. The range
// check skips runs that do not fit, but it cannot detect a text that has shifted.
void CTextElement::StripRevisalWords(std::string& text) const {
  int removed = 0;
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_REVISAL) continue;
    const int from = run->sourceStart - removed;
    const int length = run->sourceEnd - run->sourceStart;
    if (from < 0 || from + length > static_cast<int>(text.size())) continue;
    text.erase(static_cast<size_t>(from), static_cast<size_t>(length));
    removed += length;
  }
}

// Returns 0 in both cases, so the result does not tell whether a mark was written.
int CTextElement::MarkRevision(int start, int end, bool inserted) {
  if (inserted) {
    MarkInserted(start, end);
  } else {
    MarkRevisalDeleted(start, end);
  }
  return 0;
}

std::string CTextElement::GetRevisionInfoAt(int pos) const {
  const CDocBody* body = GetDocBody();
  if (body == nullptr) return {};
  const CTextRun* run = FindRevisalRunBefore(pos);
  int inserted = run != nullptr && run->value != 0 ? run->insertRevision : 0;
  int deleted = run != nullptr && run->value != 0 ? run->deleteRevision : 0;
  // An id missing from the run is filled from the element, each of the two separately: text
  // deleted by a run in an inserted element reports both.
  if (inserted <= 0) inserted = insertRevision;
  if (deleted <= 0) deleted = deleteRevision;
  std::string info;
  for (int id : {inserted, deleted}) {
    // Each entry starts with its own line break, insertion before deletion, so a non-empty result
    // begins with one.
    if (id > 0) info += "\r\n" + body->GetRevisionText(id);
  }
  return info;
}

bool CTextElement::CollectRevisions(int mode, StringMap& map) const {
  CFieldElement::CollectRevisions(mode, map);
  // The base class has already added its share; the runs are gone through in mode 1 alone.
  if (mode != 1) return true;
  const CDocBody* body = GetDocBody();
  for (const CTextRun* run : runs_) {
    if (run->type != RUN_REVISAL) continue;
    for (int id : {run->deleteRevision, run->insertRevision}) {
      // The id is the key, so a revision found in several runs appears once. Without a body the id
      // is still listed, with an empty text.
      if (id > 0) map[std::to_string(id)] = body != nullptr ? body->GetRevisionInfo(id) : std::string();
    }
  }
  return true;
}

}  // namespace structured
