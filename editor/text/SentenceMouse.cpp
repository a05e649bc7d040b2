// What a text run does with the mouse: placing the caret, selecting an embedded object, selecting a word on a
// double click, and the clickable runs whose macro toggles a check box, shows a pick list or is handed on.

#include <algorithm>

#include "editor/model/ControlOptions.h"
#include "editor/model/DrawTool.h"
#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/text/Button.h"
#include "editor/text/KeyState.h"
#include "editor/text/PopupMenus.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr unsigned kLeftButton = 1;

std::string Upper(const std::string& text) { return platform::MakeUpper(text); }

// Searching resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at every
// position.
void ReplaceEvery(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

// Takes x and y in the coordinates of m_rect and makes them local to the run. The caret is a byte
// offset in which one character cell takes 2, so a run holding an object has just the places 0 and
// 2, chosen by the half that was hit: in a run 100 wide, localX 49 gives 0 and 50 gives 2.
void CSentence::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  const int localX = x - m_rect.left;
  const int localY = y - m_rect.top;
  int caret = 0;
  if (Attrib().FollowObj != nullptr) {
    caret = localX < m_rect.Width() / 2 ? 0 : 2;
  } else if (IsPageBreak()) {
    caret = 2;
  } else {
    caret = HitTestChar(view, localX, localY);
  }
  SetCaretChar(caret);
  // While one of these keys is held the click only places the caret: no macro runs and no object
  // is selected.
  if (IsKeyDown(16) || IsKeyDown(34) || IsKeyDown(33)) return;
  // The caret has to be set by now, because RunMacro reads it to decide whether the click counts.
  if ((flags & kLeftButton) != 0 && !Attrib().SenMacro.empty()) {
    RunMacro(view);
    return;
  }
  CBasicObj* object = Attrib().FollowObj;
  if ((flags & kLeftButton) != 0 && object != nullptr && view != nullptr) {
    // Only the middle three fifths select the object. With left 0 and width 100 that is x from 20
    // to 80; nearer the edges the click just leaves the caret before or after the object.
    const int fifth = m_rect.Width() / 5;
    if (x >= m_rect.left + fifth && x <= m_rect.right - fifth) {
      view->SelectObj(object, false);
      SetCurrentShape(0);
      view->SetCurTool(CDrawTool::FindTool(CDrawTool::kSelectToolId));
      object->OnLButtonDown(view, kLeftButton, localX, localY);
    }
  }
}

void CSentence::OnLButtonDblClk(CEditView* view, unsigned, int, int) {
  if (IsBareParaMark() || !Attrib().SenMacro.empty()) return;
  SelectWordAtCaret(view);
}

// Selects from the anchor to the caret. Western text is walked cell by cell, two bytes at a time,
// and the first byte of a cell gives its class; other text is selected as a whole run.
void CSentence::SelectWordAtCaret(CEditView* view) {
  CTextObj* owner = GetOwnerTextObj();
  if (owner == nullptr) return;
  const int r = owner->GetCaret().row;
  const int s = owner->GetCaret().sen;
  const int length = static_cast<int>(m_text.size());
  if (IsWesternText()) {
    auto classAt = [this](int at) { return static_cast<int>(CharClass(static_cast<unsigned char>(m_text[static_cast<size_t>(at)]))); };
    const int i = std::clamp(owner->GetCaret().ch, 0, length);
    const int k = i < length ? classAt(i) : -1;
    int end = i;
    if (k >= 0) {
      while (end < length && classAt(end) == k) end += 2;
    }
    // At the end of the text there is no cell to the right, so the cell before the caret gives the
    // class. In a run of length 10 with the caret at 10, end stays 10 and the class comes from
    // offset 8. An empty run gives -1, and start and end both stay at the caret.
    const int kind = k >= 0 ? k : (i >= 2 ? classAt(i - 2) : -1);
    int start = i;
    // Walks left from the cell before end, which also covers the cells left of the caret. If the
    // cells at 6 and 8 share a class and the one at 4 differs, a caret at 8 in a run of length 10
    // selects 6 to 10.
    for (int j = end - 2; j >= 0 && kind >= 0 && classAt(j) == kind; j -= 2) start = j;
    owner->SetSelAnchor(TextPos(r, s, start));
    owner->SetCaretRaw(TextPos(r, s, end));
  } else {
    owner->SetSelAnchor(TextPos(r, s, 0));
    owner->SetCaretPos(r, s, length);
  }
  owner->DrawTextSel(view, true);
  if (!(owner->GetSelAnchor() == owner->GetCaret())) {
    if (view != nullptr) view->HideCaret();
  } else {
    // Nothing was selected, so the anchor is taken back rather than left as an empty selection at
    // the caret.
    owner->SetSelAnchor(TextPos::Unset());
  }
  owner->m_wordSelecting = 1;
}

// ---- run macros ----

void CSentence::SetSenMacro(CEditView*, const std::string& macro) {
  // The check box macro, in either letter case, is accepted only on a run whose plain text is the
  // box alone or the box and one space. Otherwise the message is shown and the run keeps its
  // attributes.
  if (Upper(macro) == "CHECKBOX()") {
    std::string plain(m_text.view());
    FromCharCellText(plain, false);
    const std::string box = Ansi("□");
    if (plain != box && plain != box + " ") {
      platform::ShowMessageCp936(Ansi("只能对单个字符“□”设置自动指令“CHECKBOX()”。"), {},
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
      return;
    }
  }
  ChangeAttrib([&](SenAttrib& a) {
    a.SenMacro = macro;
    // Setting a macro recolours the run and leaves its underline alone; clearing it resets both
    // the colour and the underline.
    a.FontColor = macro.empty() ? 0 : 0xFF0000;
    if (macro.empty()) a.UnderLine = 0;
  });
}

// Runs the macro in stages: the caret must be on the text, the control may refuse, then check
// boxes and menus are dealt with here and other macros go to the control and to RunButtonAction.
void CSentence::RunMacro(CEditView* view) {
  const int c = GetCaretChar();
  if (StartsWithParaMark() && (c == 0 || c == 2)) return;
  // A click behind the last character of a longer run does not count. A run of a single cell, such
  // as a lone check box, reacts at both of its ends.
  if (m_text.size() > 2 && c == static_cast<int>(m_text.size())) return;
  const std::string macro = Attrib().SenMacro;  // a copy: locking the run below replaces its record
  const size_t paren = macro.find('(');
  const std::string name = paren == std::string::npos ? std::string() : macro.substr(0, paren);
  CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  if (control != nullptr) {
    // The control is asked before anything changes; an answer of 0 or FALSE in any letter case
    // cancels the macro. A macro without a parenthesis is passed with an empty name.
    const std::string answer = Upper(control->FireWebFunction(name, macro, std::string()));
    if (answer == "0" || answer == "FALSE") return;
  }
  const std::string upper = Upper(macro);
  if (upper == "CHECKBOX()") {
    std::string plain(m_text.view());
    FromCharCellText(plain, false);
    const std::string box = Ansi("□");
    // The face name is set while the run holds the western "R", which accepts it.
    if (plain.find(box) != std::string::npos) {
      ReplaceEvery(plain, box, "R");
      ToCharCellText(plain, false);
      m_text = plain;
      TextChanged();
      SetFontName(view, "Wingdings 2");
    } else if (plain.find('R') != std::string::npos) {
      SetFontName(view, "Times New Roman");
      ReplaceEvery(plain, "R", box);
      ToCharCellText(plain, false);
      m_text = plain;
      TextChanged();
    }
    if (view != nullptr) view->InvalidateObj(this, false);
    return;
  }
  if (upper.compare(0, 4, "MENU") == 0) {
    ShowMacroMenu(view);
    return;
  }
  // Check boxes and menus have returned above, so they can be used again and again without this
  // lock being set on them.
  ChangeAttrib([](SenAttrib& a) { a.LockSen = 1; });
  if (control != nullptr) control->FireClickMacro(macro);
  // The action itself, wherever the run stands (body text, text frame, table cell); not while revisions are
  // marked.
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  if (document == nullptr || document->GetDocInfo()->m_emendState == 0) RunButtonAction(view, macro, false);
}

void CSentence::ShowMacroMenu(CEditView* view) {
  if (view == nullptr) return;
  if (CPellonData* document = view->GetDocument()) {
    if (document->GetDocInfo()->m_emendState != 0 || document->GetProtectionType() == 1) return;
  }
  std::string list = Upper(Attrib().SenMacro);
  if (list.compare(0, 4, "MENU") == 0) {
    // Turns the macro into a pipe list: "Menu(a|b)" has become "MENU(A|B)" and ends as "|A|B|".
    list.erase(0, 4);
    std::replace(list.begin(), list.end(), '(', '|');
    std::replace(list.begin(), list.end(), ')', '|');
  }
  const std::vector<PopupMenuItem> items = MenuItemsFromPipeList(list);
  if (items.empty()) return;
  // The menu opens at the lower left corner of the run.
  CPoint point(0, m_rect.Height());
  LocalToClientPoint(view, this, point);
  const int command = TrackPopupMenuItems(items, point);
  // A smaller number means that no item was chosen. Otherwise the owner receives a choice counted
  // from 0.
  if (command < kFirstMenuItemCommand) return;
  if (CTextObj* owner = GetOwnerTextObj()) owner->ShowFieldMenu(view, command - kFirstMenuItemCommand);
}

}  // namespace pellon
