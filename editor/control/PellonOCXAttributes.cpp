// The control's methods on text attributes of the selection in the body text (shading, first-line indent), the
// character count of the body text, counting and replacing texts, the control-wide text switches (replacing after a blank, the default
// first-line indent) and the font families the display offers.

#include <QFontDatabase>
#include <QString>
#include <string>

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXMethodGroups.h"
#include "editor/model/BasicObj.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextObj.h"
#include "editor/model/TextPos.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

using C = CPellonOCX;
using platform::Method;

constexpr int kShaded = 0xC0C0C0;
constexpr int kUnshaded = 0xFFFFFF;
constexpr int kIndentCharacters = 2;

// The first-line indent of the paragraph at the caret while the text tool is current; else that of the one
// selected object; else 0.
bool GetSelIndent(C& c) {
  CTableView* view = c.View();
  if (view == nullptr) return false;
  if (view->IsTextToolCur()) {
    const CTextTool* tool = c.BodyTextTool();
    return tool != nullptr && tool->GetSelParagraphValue(view, &RowAttrib::FirstLineIndent) != 0;
  }
  if (view->Selection().size() == 1) return view->GetFirstSelObj()->GetFirstLineIndent() != 0;
  return false;
}

void SetSelIndent(C& c, bool indent) {
  CTableView* view = c.View();
  if (view == nullptr || c.WorkForm() == nullptr) return;
  view->SetFirstLineIndent(indent ? kIndentCharacters : 0);
  c.InvalidateApp();
}

// The characters of the body text, counted by the text model (a character each, paragraph marks not counted).
int GetCharCount(C& c) {
  const CTextTool* tool = c.BodyTextTool();
  return tool != nullptr ? tool->GetCharCount(c.View()) : 0;
}

// The text tool becomes current, its selection is cancelled and the occurrences in the body text are counted.
short GetCountOfFindString(C& c, const std::string& text, bool matchCase) {
  CTextTool* tool = c.BodyTextTool();
  if (tool == nullptr || text.empty()) return 0;
  c.View()->UseTextTool();
  const int count = tool->CountText(c.View(), platform::Utf8ToCp936(text), matchCase);
  c.InvalidateApp();
  return static_cast<short>(count);
}

// Replaces a text in the text objects of a name: "AllTextObj" names every object of the pages, every cell, every
// body text object and the page header and footer; another name the objects and cells bearing it (the case of
// names ignored), or, when no object of a page bears it, the first object of that name inside another one.
void ReplaceObjText(C& c, const std::string& name, const std::string& oldText, const std::string& newText,
                    bool matchCase) {
  CTableView* view = c.View();
  CWorkForm* form = c.WorkForm();
  if (view == nullptr || form == nullptr || name.empty() || oldText.empty()) return;
  const std::string key = platform::Utf8ToCp936(name);
  const std::string find = platform::Utf8ToCp936(oldText);
  const std::string replace = platform::Utf8ToCp936(newText);
  const bool all = name == "AllTextObj";
  auto replaceIn = [&](CBasicObj* object) {
    if (auto* text = dynamic_cast<CTextObj*>(object)) text->ReplaceText(view, find, replace, matchCase);
  };
  auto named = [&](const CBasicObj* object) { return all || platform::EqualsNoCase(object->GetObjName(), key); };
  bool found = false;
  for (CTablePage* page : form->Pages()) {
    for (CBasicObj* object : page->Objects()) {
      if (auto* table = dynamic_cast<CTableFrame*>(object)) {
        for (CTableCell* cell : table->GetAllCells()) {
          if (!named(cell)) continue;
          replaceIn(cell);
          found = true;
        }
      } else if (named(object)) {
        replaceIn(object);
        found = true;
      }
    }
  }
  if (all) {
    for (int index = 0; index <= form->GetMaxObjIndex(); ++index) replaceIn(form->FindTextObjByIndex(index));
    replaceIn(form->GetPageHead());
    replaceIn(form->GetPageFoot());
  } else if (!found) {
    replaceIn(c.FindObjByName(name, nullptr));
  }
  c.InvalidateApp();
}

// The scalable font families of the display whose names do not hold "711", each followed by "|".
std::string GetDisplayFontnames(C&) {
  std::string names;
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isScalable(family) || family.contains(QStringLiteral("711"))) continue;
    names += family.toStdString() + "|";
  }
  return names;
}

}  // namespace

OcxDispatchEntries AttributeMethods() {
  return {
      Method("SetSelSenGroundColor", 190,
             +[](C& c, short ground) { c.SetSelAttribute(kCodeSenGroundColor, ground != 0 ? kShaded : kUnshaded, {}); }),
      Method("GetSelSenGroundColor", 191,
             +[](C& c) { return static_cast<short>(c.GetSelAttribute(kCodeSenGroundColor, kUnshaded) == kShaded); }),
      Method("SetSelIndent", 195, &SetSelIndent),
      Method("GetSelIndent", 196, &GetSelIndent),
      Method("GetCharCount", 385, &GetCharCount),
      Method("GetCountOfFindString", 526, &GetCountOfFindString),
      Method("ReplaceObjText", 564, &ReplaceObjText),
      Method("SetReplaceAfterBlank", 501, +[](C& c, bool replace) { c.SetReplaceAfterBlank(replace); }),
      Method("GetReplaceAfterBlank", 502, +[](C& c) { return c.GetReplaceAfterBlank(); }),
      Method("SetDefaultIndent", 438, +[](C& c, short indent) { c.SetDefaultIndent(indent); }),
      Method("GetDefaultIndent", 439, +[](C& c) { return c.GetDefaultIndent(); }),
      Method("GetDisplayFontnames", 260, &GetDisplayFontnames),
  };
}

}  // namespace pellon
