#pragma once
// Small helpers for the text tests: cell text from UTF-8, the plain text of each row, and a document with a view.

#include <string>
#include <string_view>
#include <vector>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon::test {

// The cell form of a UTF-8 text.
inline std::string Cells(std::string_view utf8) {
  std::string cells = Ansi(utf8);
  ToCharCellText(cells, false);
  return cells;
}

// The UTF-8 text of a cell text.
inline std::string Utf8(std::string_view cellText) {
  std::string cells(cellText);
  FromCharCellText(cells, false);
  return platform::Cp936ToUtf8(cells);
}

// The UTF-8 text of every row (paragraph marks as "¶").
inline std::vector<std::string> RowTexts(const CTextObj& object) {
  std::vector<std::string> rows;
  for (const CTextRow* row : object.Rows()) {
    std::string text = Utf8(row->GetRowText(0));
    std::string marked;
    for (char c : text) marked += c == '\r' ? std::string("¶") : std::string(1, c);
    rows.push_back(marked);
  }
  return rows;
}

// A fresh document with its first work form shown in a view.
class DocumentFixture {
 public:
  DocumentFixture() {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
  }
  CTextObj* Body(int index) const { return form->FindTextObjByIndex(index); }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
};

}  // namespace pellon::test
