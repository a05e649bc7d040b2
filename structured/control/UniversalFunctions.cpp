// The two numbered dispatchers of the control: UniversalBoolFunction (a truth value) and
// UniversalStringFunction (a text), each reaching an operation by its number.

#include <Qt>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/EditorView.h"
#include "structured/control/MainFrame.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/FormatRecords.h"
#include "structured/engine/LzssPacker.h"
#include "structured/engine/StructXmlWriter.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/ImageField.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TextElement.h"

namespace structured {

namespace {

// On means above zero: 1 gives true, 0 and -1 give false. Command 7 of EditorCommand tests for
// non-zero instead, so -1 switches that one on.
bool Flag(int n) { return n > 0; }

// Takes the text by value and erases in that copy, so "a\r\nb" gives "ab" and the caller's text
// stays as it was. Going byte by byte cannot split a double-byte character: CP936 trail bytes
// start at 0x40, above CR and LF.
std::string WithoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// The Qt key of the key operations numbered 1 to 11.
int KeyOfNumber(int n) {
  // Entry 0 is a filler that lets the number index the table directly: 5 gives Key_PageUp.
  static constexpr int kKeys[] = {0,           Qt::Key_Up,       Qt::Key_Left, Qt::Key_Down, Qt::Key_Right,
                                  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Delete,
                                  Qt::Key_Return, Qt::Key_Backspace};
  // The range test comes before the index. A number outside 1 to 11 gives 0, which command 14
  // takes as no key to run.
  return n >= 1 && n <= 11 ? kKeys[n] : 0;
}

// The leading decimal number of a text (0 without one).
int A(const std::string& text) { return std::atoi(text.c_str()); }

// False is the empty text, not "FALSE". A host therefore sees the same answer for a refused
// operation, an unknown number and a control with no engine.
std::string BoolText(bool value) { return value ? "TRUE" : std::string(); }

// R | G << 8 | B << 16 from two texts and a number.
int ColourOf(const std::string& red, const std::string& green, int blue) {
  // Each part is cut to its low byte before the shift, so no part can spill into its neighbour:
  // "255", "128" and 64 give 0x4080FF, while a red of "256" wraps to 0.
  return (A(red) & 0xFF) | ((A(green) & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// Five numbers joined by bars, the outermost first and the character position last, as in
// "0|2|5|1|3". A host that splits the text depends on this order.
std::string FormatPos(const CCursorPos& pos) {
  return std::to_string(pos.baseline) + "|" + std::to_string(pos.cellindex) + "|" + std::to_string(pos.line) +
         "|" + std::to_string(pos.elem) + "|" + std::to_string(pos.charpos);
}

}  // namespace

// Looks a named Chinese type size up, turns its points into pixels and either stores them as the
// editor's default or formats with them. An unknown name gives false and changes nothing.
bool CDovrel30Ctrl::ApplySizeName(const std::string& name, int n) {
  struct SizeName {
    const char* name;
    double points;
  };
  static const SizeName kSizes[] = {{"六号", 7.87}, {"小五", 9},   {"五号", 10.5}, {"小四", 12},   {"四号", 13.75},
                                    {"小三", 14.5}, {"三号", 15.75}, {"小二", 18},   {"二号", 21},   {"小一", 24},
                                    {"一号", 27.5}, {"小初", 36},   {"初号", 42}};
  CEditorWnd* editor = Editor();
  for (const SizeName& size : kSizes) {
    // The name has already been converted by UniversalBoolFunction, while the table literals are
    // UTF-8, so each entry is converted before the bytes are compared.
    if (platform::Utf8ToCp936(size.name) != name) continue;
    // Points become pixels at the editor's vertical resolution. At 96 per inch, 10.5 points give
    // 14 pixels, and 7.87 points give 10.49, rounded to 10.
    const int pixels = static_cast<int>(std::lround(editor->GetLogPixelsY() * size.points / 72.0));
    if (pixels == 0) return false;
    // -1 changes the default size alone and leaves existing text as it is; command 8 uses the same
    // convention for the face name.
    if (n == -1) editor->defaultFontSize = pixels;
    else ApplyCharFormat(0x2, pixels);
    return true;
  }
  return false;
}

// The return value says whether the number is known here; the result for the host travels in
// answer. Getters return at once, while setters break out of the switch to the shared refresh at
// the end.
bool CDovrel30Ctrl::BodySetting(int command, int n, bool& answer) {
  CEditorWnd* editor = Editor();
  CDocBody* body = editor->Engine()->GetCurrentDocument();
  // Without a document the number still counts as handled, so the host gets FALSE, for setters
  // too, and not the TRUE that an unknown number ends in.
  if (body == nullptr) {
    answer = false;
    return true;
  }
  answer = true;
  // The on/off settings store 0 or 1. Commands 74, 79 and 86 pass n itself, since theirs is a
  // value and not a switch.
  const int flag = Flag(n) ? 1 : 0;
  switch (command) {
    case 63: body->SetDrawShading(flag); break;
    case 64: answer = body->GetDrawShading() != 0; return true;
    case 65: body->GetPageSetting().doubleFaced = flag; break;
    case 66: answer = body->IsDoubleFace(); return true;
    case 74: body->SetHeaderStyle(n); break;
    case 79: body->SetDrawShadingType(n); break;
    case 86: body->SetPageStartNumber(n); break;
    case 87: body->SetFirstPageShowsHeader(flag); break;
    case 103: body->SetDrawBindingLine(flag); break;
    case 104: answer = body->GetDrawBindingLine() != 0; return true;
    // Returns instead of breaking: this flag is stored without a change being noted and without a
    // repaint.
    case 105: body->SetHostFlag(flag); return true;
    case 106: answer = body->GetHostFlag() != 0; return true;
    default: return false;
  }
  // A setting changed: the view shows it, and the record has a change to save.
  editor->Engine()->NoteStoredChange();
  editor->Engine()->UpdateView(1);
  editor->InvalidateAll();
  return true;
}

// Reads and clears in one step, so an event is reported once: a second call answers false until
// the flag is set again.
bool CDovrel30Ctrl::TakeFlag(int& flag) {
  const int value = flag;
  flag = 0;
  return value != 0;
}

namespace {

// The numbered commands whose texts are file-system paths: they take them as they came (UTF-8), never in the
// code page. False for any other number.
bool FileCommand(CEditorWnd* editor, int command, const std::string& path1, const std::string& path2, int n,
                 bool& answer) {
  // The result is whether the number belongs to this group. With false, answer is untouched and
  // the caller goes on to EditorCommand.
  CEditEngine* engine = editor->Engine();
  switch (command) {
    case 93:
      // Runs ahead of the insertion, as it does before the text, return-key and plugin insertions
      // in EditorCommand. Keep that order when adding a command that inserts content.
      editor->SyncDefaultFont();
      answer = engine->InsertImageFile(path1, n > 0);
      return true;
    case 25:
      editor->SyncDefaultFont();
      answer = engine->InsertFileLines(path1);
      return true;
    case 81: answer = CStructXmlWriter(engine).Convert(path1, path2); return true;
    case 92: {
      int kind = 0;
      // The host learns whether the check passed; what arrives in kind is dropped, because a truth
      // value has no room for it.
      answer = CLzssPacker().CheckPackedFile(path1, &kind);
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool CDovrel30Ctrl::UniversalBoolFunction(const std::string& param1, const std::string& param2, int command,
                                          int param) {
  // The 3000 numbers work on members of the control alone, so they come before the engine check
  // and answer even when there is no editor.
  switch (command) {
    case 3001: hostFlag_ = Flag(param) ? 1 : 0; return true;
    case 3002: return hostFlag_ != 0;
    case 3003: modeValue_ = param; return true;
    case 3004: return TakeFlag(keywordSelected_);
    case 3005: return TakeFlag(rightButtonDown_);
    case 3006: return TakeFlag(leftButtonDown_);
    case 3007: return TakeFlag(rightButtonUp_);
    default: break;
  }
  // The numbers the tables leave unused, in and between them, do nothing and answer TRUE.
  const bool unused = command == 1005 || command == 1023 || (command >= 1025 && command <= 1030);
  // Numbers outside both tables, such as 200 or 2000, answer TRUE without looking at the engine.
  // Extending a table means widening these bounds as well, or the new number never gets past this
  // test.
  const bool numbered = (command >= 1 && command <= 107) || (command >= 1000 && command <= 1033);
  if (!numbered || unused) return true;
  // A real operation without an engine answers FALSE. The test also has to stand before
  // Editor()->Engine() is used by the functions below.
  if (Engine() == nullptr) return false;
  bool answer = false;
  // File commands are tried first because they need the untouched UTF-8 paths; the conversion on
  // the way to EditorCommand would change the bytes of a non-ASCII path.
  if (FileCommand(Editor(), command, param1, param2, param, answer)) return answer;
  // A number inside the tables that names no operation (98) does nothing and answers TRUE like the others.
  if (!EditorCommand(command, ToCp936(param1), ToCp936(param2), param, answer)) return true;
  return answer;
}

// A host's text in the code page. It ends at its first zero, as an 8-bit text does: a zero taken into the record
// would end the stored record there.
std::string CDovrel30Ctrl::ToCp936(const std::string& utf8) {
  // With no zero in the text, find gives npos and substr keeps it whole; "ab", a zero and "cd"
  // become "ab". The cut comes before the conversion and cannot fall inside a character, as UTF-8
  // uses a zero byte for nothing but the zero character.
  return platform::Utf8ToCp936(std::string_view(utf8).substr(0, utf8.find('\0')));
}

// Carries out a command whose texts are already in the code page. The return value tells whether
// the number is known, and answer holds the operation's result. Single numbers are cases of the
// switch; runs of insert commands that differ in a kind number are mapped after it.
bool CDovrel30Ctrl::EditorCommand(int command, const std::string& s1, const std::string& s2, int n, bool& answer) {
  CEditorWnd* editor = Editor();
  CEditEngine* engine = editor->Engine();
  // Set before the switch, so actions without a result of their own report TRUE.
  answer = true;
  switch (command) {
    case 1: answer = engine->IsModifiedSinceSave(); return true;
    // Line breaks are taken out first, so this command never passes a CR or LF to the engine; a
    // new line is command 6.
    case 2: editor->SyncDefaultFont(); answer = engine->InsertText(WithoutLineBreaks(s1)); return true;
    case 3: answer = engine->IsCurrentLineReadOnly(); return true;
    // A known number with a fixed FALSE, as 56 is. Dropping the case would turn the answer into
    // TRUE, the answer for numbers that name nothing.
    case 5: answer = false; return true;
    case 6: editor->SyncDefaultFont(); engine->OnKeyReturn(); return true;
    case 7: engine->backupOnSave = n != 0 ? 1 : 0; return true;
    case 8:
      if (n == -1) editor->SetDefaultFaceName(s1);
      else ApplyCharFormat(0x1, 0, s1);
      return true;
    case 9: answer = ApplySizeName(s1, n); return true;
    case 10: answer = engine->IsDocumentEmpty(); return true;
    case 11: editor->pasteMask = n; return true;
    case 12: editor->SetShowPages(Flag(n)); return true;
    case 14:
      // The number picks the key, and any non-empty first text sets the second argument of RunKey.
      // An unknown key number runs nothing and still answers TRUE.
      if (const int key = KeyOfNumber(n); key != 0) editor->RunKey(key, !s1.empty());
      return true;
    case 15: engine->revisionMarking = Flag(n) ? 1 : 0; return true;
    case 16: answer = engine->revisionMarking != 0; return true;
    case 17: answer = engine->SetCaretLineReadOnly(Flag(n)); return true;
    case 18: engine->SetTableDatabaseRecord(Flag(n)); return true;
    case 19: answer = engine->GetTableDatabaseRecord() != 0; return true;
    case 20: engine->SetTableFixStyle(Flag(n)); return true;
    case 21: answer = engine->GetTableFixStyle() != 0; return true;
    case 22: engine->ClearCurrentLine(); return true;
    case 34: Frame()->ShowToolBar(Flag(n)); return true;
    case 1022: engine->EditElementProperties(); return true;
    case 35: answer = engine->ReplaceInHeaderFooter(s1, s2, n); return true;
    case 100: answer = engine->HasUnusedFields(); return true;
    case 99: answer = engine->SetElementTextByName(s1, s2); return true;
    case 88: answer = engine->GoToFirstPendingElement(Flag(n)); return true;
    case 50: answer = engine->GetLocatorFlag(Flag(n)) != 0; return true;
    case 51: engine->SetLocatorFlag(Flag(n), platform::EqualsNoCase(s2, "table")); return true;
    case 52: engine->ClearContentMarks(1); return true;
    case 53: engine->ClearContentMarks(2); return true;
    case 23: engine->ClearHostItems(); return true;
    case 26: engine->RestoreScrollPosition(); return true;
    case 27: engine->AddItem(s1, s2); return true;
    case 33: engine->SetItem(s1, s2); return true;
    case 47: engine->SetFragmentId(n); return true;
    case 24: {
      // A positive n moves the caret to the document's start before the replacement. The count
      // stays here, so the host gets TRUE whatever it holds.
      if (Flag(n)) engine->MoveToDocStart();
      int count = 0;
      engine->ReplaceText(s1, s2, count, true);
      return true;
    }
    case 31: editor->shortcutsAndMenu = Flag(n) ? 1 : 0; return true;
    case 32: answer = editor->shortcutsAndMenu != 0; return true;
    case 36: answer = engine->DeleteCurrentElement(); return true;
    case 37: answer = engine->GetCaretStaticMark() != 0; return true;
    case 38: ApplyCharFormat(0x40, n); return true;
    case 40: editor->copyMask = n; return true;
    case 41: answer = engine->fixStyle != 0; return true;
    case 42: engine->fixStyle = Flag(n) ? 1 : 0; return true;
    case 43:
      // The move happens before the search, so with a positive n the caret has left its place even
      // when the text is then not found.
      if (Flag(n)) engine->MoveToDocStart();
      answer = engine->FindText(s1);
      return true;
    case 44: answer = engine->IsPageBreakLine(n); return true;
    case 49: editor->setFocus(); return true;
    case 54: answer = editor->copyAsTextElement != 0; return true;
    case 55: editor->copyAsTextElement = Flag(n) ? 1 : 0; return true;
    case 56: answer = false; return true;
    case 59:
      answer = engine->FindElementByType(s1, platform::EqualsNoCase(s2, "begin"), Flag(n));
      return true;
    case 61: ApplyParagraphFormat(0x4, n); return true;
    // With a single number parameter to use, red and green arrive as texts and blue as n. Command
    // 84 reads its colour the same way for another format bit.
    case 82: ApplyCharFormat(0x80, ColourOf(s1, s2, n)); return true;
    case 84: ApplyCharFormat(0x100, ColourOf(s1, s2, n)); return true;
    // Here the first text is a switch: any non-empty text counts as true, "0" included. The number
    // carries the value to set.
    case 90: answer = engine->SetLinePrintable(!s1.empty(), Flag(n) ? 1 : 0); return true;
    case 91: answer = engine->GetLinePrintable(Flag(n)) != 0; return true;
    case 97: ApplyParagraphFormat(0x200, n); return true;
    case 1024: engine->DumpUndoBuffer(); return true;
    case 45: answer = editor->hostSettings[0] != 0; return true;
    case 46:
      // Setting 0 is followed by a repaint, while commands 57 and 69 store settings 1 and 2
      // without one.
      editor->hostSettings[0] = Flag(n) ? 1 : 0;
      editor->InvalidateAll();
      return true;
    case 57: editor->hostSettings[1] = Flag(n) ? 1 : 0; return true;
    case 69: editor->hostSettings[2] = Flag(n) ? 1 : 0; return true;
    case 70: answer = editor->hostSettings[2] != 0; return true;
    case 71: answer = engine->AppendTableRows(n, 1) != 0; return true;
    // The same call as 71 with the second argument taken from the text. An empty, zero or negative
    // text is raised to 1, so the engine never gets less.
    case 83: answer = engine->AppendTableRows(n, std::max(1, std::atoi(s1.c_str()))) != 0; return true;
    case 72: answer = engine->DuplicateCurrentLine(); return true;
    case 76:
      engine->hyperlinkColor = static_cast<uint32_t>(ColourOf(s1, s2, n));
      editor->InvalidateAll();
      return true;
    // The twelve numbers sent to BodySetting must match its own cases. For one it lacks it returns
    // false, and the host would read TRUE with nothing done.
    case 63: return BodySetting(command, n, answer);
    case 64: return BodySetting(command, n, answer);
    case 65: return BodySetting(command, n, answer);
    case 66: return BodySetting(command, n, answer);
    case 74: return BodySetting(command, n, answer);
    case 79: return BodySetting(command, n, answer);
    case 86: return BodySetting(command, n, answer);
    case 87: return BodySetting(command, n, answer);
    case 103: return BodySetting(command, n, answer);
    case 104: return BodySetting(command, n, answer);
    case 105: return BodySetting(command, n, answer);
    case 106: return BodySetting(command, n, answer);
    // The value comes from the text, not from n, and is held to 0 to 1000: "1500" stores 1000, and
    // "-5" or an empty text stores 0.
    case 89: engine->defaultLineSpan = std::clamp(std::atoi(s1.c_str()), 0, 1000); return true;  // as stored
    case 94: editor->SyncDefaultFont(); answer = engine->InsertPlugin(s1, s2); return true;
    case 101: answer = engine->paintingEnabled != 0; return true;
    case 102:
      engine->paintingEnabled = Flag(n) ? 1 : 0;
      // The window can be null; then the engine's flag still changes and nothing is shown or
      // hidden.
      if (QWidget* window = ControlWindow()) window->setVisible(n >= 1);
      editor->InvalidateAll();
      return true;
    case 1000:
    case 1001:
    // 1000, 1001 and 1002 select areas 0, 1 and 2.
    case 1002: engine->SwitchEditArea(command - 1000); return true;
    case 1003:
    // 1003 passes true and 1004 false, which is all that separates the two.
    case 1004: engine->RemoveHeaderOrFooter(command == 1003); return true;
    case 28: engine->RefreshStructureTree(); answer = true; return true;
    case 4: answer = Frame()->IsToolBarVisible(); return true;
    case 13: Frame()->GetView()->ShowRulers(Flag(n)); return true;
    case 29: answer = Frame()->IsSizingBarVisible(); return true;
    case 30: Frame()->ShowSizingBar(Flag(n)); answer = true; return true;
    case 58: editor->PrintPreview(); answer = false; return true;
    // Page setup and printing.
    case 60: answer = engine->SetPaperByName(s1); return true;
    case 62: engine->SetFixedLineHeight(n); return true;
    case 73: answer = engine->SetTableRowMode(std::atoi(s1.c_str()), std::atoi(s2.c_str()), static_cast<float>(n)) != 0;
      return true;
    case 75: engine->SetPageValue(std::atof(s1.c_str()), n); return true;
    case 77: engine->SetSectionLine(std::atoi(s1.c_str()), Flag(n) ? 1 : 0); return true;
    case 78: editor->printParity = n; return true;
    case 85: engine->SetHeaderLineWidth(std::atoi(s1.c_str()), n); return true;
    // Blocks, prompts and questions about the caret's element.
    case 39: engine->SelectBlock(); return true;
    case 48: editor->SyncDefaultFont(); answer = engine->ConvertSelectionToPrompt(); return true;
    case 67: answer = engine->HasKeywordRange(); return true;
    case 68: answer = engine->IsPromptUnfilled(); return true;
    case 80: answer = engine->GetCurrentFireEven(); return true;
    case 95: answer = engine->LoadPluginData(s1); return true;
    // Called on the class and not on an object, so the setting is not tied to this control's
    // engine.
    case 96: CImageField::SetUseEditorProgram(Flag(n)); return true;
    case 107: answer = engine->IsCaretOnPageLastRow(); return true;
    default: break;
  }
  // 1006 to 1014 give element kinds 1 to 9, so 1008 inserts kind 3. Kind 10 has the detached
  // number 1031.
  if ((command >= 1006 && command <= 1014) || command == 1031) {
    editor->SyncDefaultFont();
    engine->InsertTextElement(command == 1031 ? 10 : command - 1005);
    return true;
  }
  // Pairs of command number and field kind. They need a table because the numbers have gaps and
  // the kinds do not follow them: 1018 is kind 8, 1019 is kind 7.
  static constexpr int kFieldCommands[][2] = {{1015, 2}, {1018, 8}, {1019, 7}, {1020, 9},
                                              {1021, 10}, {1032, 11}, {1033, 12}};
  for (const auto& [number, kind] : kFieldCommands) {
    if (command != number) continue;
    editor->SyncDefaultFont();
    engine->InsertFieldOfKind(kind);
    return true;
  }
  if (command == 1016 || command == 1017) {
    editor->SyncDefaultFont();
    // The two rule lines differ in this argument alone: 4 for 1016, 6 for 1017.
    engine->InsertRuleLine(command == 1016 ? 4 : 6);
    return true;
  }
  return false;
}

std::string CDovrel30Ctrl::UniversalStringFunction(const std::string& p1, const std::string& p2,
                                                   const std::string& p3, const std::string& p4,
                                                   const std::string& p5, const std::string& p6) {
  // The operation's number is the sixth text. Text that is no number reads as 0, falls below the
  // range and gives an empty answer.
  const int command = std::atoi(p6.c_str());
  CEditEngine* engine = Engine();
  if (engine == nullptr || command < 1 || command > 41) return {};
  // The document and the element can both be null, so cases that use them test first and answer
  // with an empty text.
  CDocBody* body = engine->GetCurrentDocument();
  const CFieldElement* element = engine->GetCurrentElement();
  switch (command) {
    // The first four texts are the numbers that address a field; the other field operations, such
    // as 2, 11, 12, 26 and 32, pass them in the same order. Names go in through ToCp936 and come
    // back through Cp936ToUtf8.
    case 1: return BoolText(engine->SetFieldName(A(p1), A(p2), A(p3), A(p4), ToCp936(p5)));
    case 2: return platform::Cp936ToUtf8(engine->GetFieldName(A(p1), A(p2), A(p3), A(p4)));
    case 3: engine->SetDocName(ToCp936(p1)); return "TRUE";
    case 4: return platform::Cp936ToUtf8(engine->docName);
    case 5: return BoolText(engine->SetPaperSize(std::atof(p1.c_str()), std::atof(p2.c_str())));
    case 6:
      return BoolText(engine->SetMargins(std::atof(p1.c_str()), std::atof(p2.c_str()), std::atof(p3.c_str()),
                                         std::atof(p4.c_str()), std::atof(p5.c_str())));
    case 7: return platform::Cp936ToUtf8(engine->GetBlockText(std::atoi(p1.c_str())));
    case 8: return platform::Cp936ToUtf8(engine->GetItemList(A(p1), A(p2)));
    case 10: return std::to_string(engine->FindLineByLayer(A(p1), A(p2), A(p3) != 0));
    case 18: return platform::Cp936ToUtf8(engine->GetTitleAtCaret());
    case 19: {
      static const char* const kDataTypes[] = {"all", "char", "number"};
      // The data type indexes the table, so a value outside 0 to 2 must leave here first.
      if (element == nullptr || element->dataType < 0 || element->dataType > 2) return {};
      return kDataTypes[element->dataType];
    }
    case 23: {
      // The cast of a null element is null too, so one test covers both a missing element and one
      // of another class. Chosen codes are given for three text kinds alone.
      const auto* text = dynamic_cast<const CTextElement*>(element);
      const int kind = element != nullptr ? element->GetTextKind() : -1;
      if (text == nullptr || (kind != E_TEXT_SINGLE && kind != E_TEXT_MULTY && kind != E_TEXT_HAVENO)) return {};
      return platform::Cp936ToUtf8(text->GetChosenCodes());
    }
    case 31: return engine->GetFieldPageIndex(A(p1), A(p2), A(p3), A(p4));
    case 39: return platform::Cp936ToUtf8(engine->GetElementTextByName(ToCp936(p1)));
    case 40: return BoolText(engine->HasNamedElementInRange(ToCp936(p1), A(p2), A(p3)));
    case 9: return std::to_string(engine->GetNextRevisionId());
    case 11: return BoolText(engine->SetFieldCode(A(p1), A(p2), A(p3), A(p4), ToCp936(p5)));
    case 12: return platform::Cp936ToUtf8(engine->GetFieldCode(A(p1), A(p2), A(p3), A(p4)));
    case 14: return std::to_string(engine->GetFragmentId());
    case 15: return std::to_string(engine->GetCurrentAuthorization());
    case 13: {
      CByteBuffer buffer;
      engine->WriteSelection(buffer, 2);
      return platform::Cp936ToUtf8(buffer.ToString());
    }
    case 20: {
      // A first text below 1, or an empty one, asks for the editor's default and not for the
      // current character format. Operation 21 splits the same way for the size.
      if (A(p1) < 1) return platform::Cp936ToUtf8(Editor()->GetDefaultFaceName());
      CharFormatRec record;
      engine->GetCharFormat(record);
      // strnlen keeps the read inside the array when a face name fills it with no closing zero.
      return platform::Cp936ToUtf8(std::string(record.faceName, strnlen(record.faceName, sizeof(record.faceName))));
    }
    case 21: {
      if (A(p1) < 1) return std::to_string(Editor()->defaultFontSize);
      CharFormatRec record;
      engine->GetCharFormat(record);
      // The sign is dropped, so a stored -16 and a stored 16 both answer "16".
      return std::to_string(std::abs(record.value));
    }
    case 16: return element != nullptr ? platform::Cp936ToUtf8(element->GetTypeName()) : std::string();
    case 17: return std::to_string(Editor()->GetFixedLineHeight());
    case 22: return body != nullptr ? std::to_string(body->GetContentHeightPx()) : std::string();
    case 24: {
      CSectionObj* section = engine->GetActiveSection();
      if (section == nullptr) return {};
      CCursorPos start;
      CCursorPos end;
      section->GetSelection(start, end);
      // With no selection both ends become the caret, so a host asking for the start and then the
      // end gets the same position twice.
      if (!start.IsSet()) {
        engine->GetCaretPos(start);
        end = start;
      }
      return FormatPos(std::atoi(p1.c_str()) >= 1 ? start : end);
    }
    case 25: {
      std::string position;
      // Swapping with an empty text hands the position over once; the next call gets an empty
      // answer until another position is stored.
      position.swap(rightClickPos_);
      return position;
    }
    case 26: return platform::Cp936ToUtf8(engine->GetFieldLayer(A(p1), A(p2), A(p3), A(p4)));
    case 27: engine->SetDocCode(ToCp936(p1)); return "TRUE";
    case 28: return platform::Cp936ToUtf8(engine->docCode);
    case 29: engine->SetDocId(ToCp936(p1)); return "TRUE";
    case 30: return platform::Cp936ToUtf8(engine->docId);
    case 32: return BoolText(engine->IsFieldReadOnly(A(p1), A(p2), A(p3), A(p4)) != 0);
    case 33: return BoolText(engine->SetDocInfo(A(p1), ToCp936(p2), ToCp936(p3)));
    // A non-zero fifth text gives an empty answer without asking the engine; an empty one reads as
    // 0 and lets the question through.
    case 34: return A(p5) != 0 ? std::string() : platform::Cp936ToUtf8(engine->GetDocInfo(A(p1), ToCp936(p2)));
    case 35: return BoolText(engine->ClearDocInfo(A(p1)));
    case 36:
      return BoolText(engine->SetSectionRecordValue(A(p1), ToCp936(p2), ToCp936(p3), ToCp936(p4), ToCp936(p5)));
    case 37: return {};
    case 38:
      // The fifth text sets how much goes: 0, or an empty text, removes by number and two texts, 1
      // by number and one text, and any other value clears by the number alone.
      switch (A(p5)) {
        case 0: return BoolText(engine->RemoveSectionRecord(A(p1), ToCp936(p2), ToCp936(p3)));
        case 1: return BoolText(engine->RemoveSectionRecords(A(p1), ToCp936(p2)));
        default: return BoolText(engine->ClearSectionRecords(A(p1)));
      }
    case 41: {
      // An empty first text reads as 0 and asks for the page count. 1 asks for the caret's page,
      // and other numbers answer "-1".
      const int which = std::atoi(p1.c_str());
      if (which == 0) return body != nullptr ? std::to_string(body->GetPageCount()) : std::string();
      if (which == 1) {
        engine->UpdateCaretPage(true);  // the page of the caret as it is now
        return std::to_string(engine->GetCurrentPage());
      }
      return "-1";
    }
    default: break;
  }
  return {};
}

}  // namespace structured
