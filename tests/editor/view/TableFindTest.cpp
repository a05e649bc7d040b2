// Find and replace in a table of the control's window, as a person uses the dialogs: the caret in a cell, the
// table option on, "查找下一个", "替换" and "全部替换"; texts with markup-like characters and two-byte characters.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/UndoManager.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/FindDialogs.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

constexpr int kCreateTableFrame = 34;

class TableFind : public test::HostedControlTest {
 protected:
  // A table of 2 x 3 cells holding the texts, row by row.
  CTableFrame* MakeTable(const std::vector<const char*>& texts) {
    const std::string name = Call(kCreateTableFrame, {Variant(short(2)), Variant(short(3)), Variant(short(80)),
                                                      Variant(short(200)), Variant(300), Variant(400)})
                                 .Str();
    auto* table = dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
    if (table == nullptr) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
      table->GetCell(static_cast<int>(i) / 3, static_cast<int>(i) % 3)->SetCellText(&view(), Ansi(texts[i]));
    }
    view().UndoManager().ClearUndoList();
    return table;
  }
  QPoint CellMiddle(const CTableFrame* table, int row, int column) {
    const CRect r = table->GetCell(row, column)->GetRect();
    return PagePoint(CPoint((r.left + r.right) / 2 + table->GetLeft(), (r.top + r.bottom) / 2 + table->GetTop()));
  }
  void Click(QPoint at) { QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, at); }
  static std::string TextOf(const CTableCell* cell) { return platform::Cp936ToUtf8(cell->GetPlainText()); }
  static std::string Selected(const CTableCell* cell) {
    if (cell == nullptr || !cell->IsActive() || !cell->HasTextSel()) return {};
    TextPos start, end;
    cell->GetSelRange(start, end, true);
    return platform::Cp936ToUtf8(cell->GetRangeText(start, end));
  }
  std::string Stored() { return frame->Document().SaveToBytes(); }

  platform::ScriptedMessageResponder messages;
};

// With the caret in the last cell, "查找下一个" goes on from the first cell: every occurrence is found in turn,
// a two-byte character whose second byte is "@" is not one, and "." and "*" are plain characters.
TEST_F(TableFind, FindNextGoesRoundTheTable) {
  CTableFrame* table = MakeTable({"丂", "a.b*c", "", "x@", "", "末"});
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 1, 2));
  const struct {
    const char* find;
    int row, column;
  } cases[] = {{"@", 1, 0}, {".", 0, 1}, {"b*", 0, 1}, {"丂", 0, 0}};
  for (const auto& c : cases) {
    Click(CellMiddle(table, 1, 2));
    CFindDlg dialog(&view(), table);
    dialog.ToggleFrameMode();
    dialog.m_findText = Ansi(c.find);
    messages.Clear();
    EXPECT_TRUE(dialog.OnFindNext()) << c.find;
    EXPECT_TRUE(messages.Messages().empty()) << c.find;
    EXPECT_EQ(table->GetCurCell(), table->GetCell(c.row, c.column)) << c.find;
    EXPECT_EQ(Selected(table->GetCurCell()), c.find);
  }
}

// "全部替换" in the only table of the record, started with the caret in its last cell: every occurrence is replaced
// (two in one cell), the person is told once that the replacing is done, and undo gives back the record as it was.
TEST_F(TableFind, ReplaceAllReplacesEveryOccurrenceAndSaysItIsDoneOnce) {
  CTableFrame* table = MakeTable({"病历病历", "a.b*c", "丂@", "xAbx", "[历]", "abc"});
  ASSERT_NE(table, nullptr);
  Click(CellMiddle(table, 1, 2));
  const std::string before = Stored();
  CReplaceDlg dialog(&view(), table);
  dialog.ToggleFrameMode();
  dialog.m_findText = Ansi("历");
  dialog.m_replaceText = Ansi("史\\1");
  messages.Clear();
  dialog.OnReplaceAll();
  EXPECT_EQ(TextOf(table->GetCell(0, 0)), "病史\\1病史\\1");
  EXPECT_EQ(TextOf(table->GetCell(1, 1)), "[史\\1]");
  EXPECT_EQ(TextOf(table->GetCell(0, 2)), "丂@");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("替换完毕!"));
  const std::string after = Stored();
  while (view().UndoManager().CanUndo()) view().UndoManager().Undo();
  EXPECT_TRUE(Stored() == before) << "undo gives back the record";
  while (view().UndoManager().CanRedo()) view().UndoManager().Redo();
  EXPECT_TRUE(Stored() == after) << "redo gives the replaced record";
  // Nothing left to replace: done at once, nothing changed.
  messages.Clear();
  dialog.OnReplaceAll();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("替换完毕!"));
  EXPECT_TRUE(Stored() == after);
}

// Without "区分大小写" a match in other letter case is replaced too; with it, only the same case.
TEST_F(TableFind, ReplaceFollowsTheCaseOption) {
  const struct {
    int matchCase;
    const char* first;
    const char* second;
  } cases[] = {{0, "x病Qx", "病Qc"}, {1, "xAbx", "病Qc"}};
  for (const auto& c : cases) {
    CTableFrame* table = MakeTable({"xAbx", "abc"});
    ASSERT_NE(table, nullptr);
    Click(CellMiddle(table, 0, 0));
    Click(CellMiddle(table, 1, 2));
    CReplaceDlg dialog(&view(), table);
    dialog.ToggleFrameMode();
    dialog.m_matchCase = c.matchCase;
    dialog.m_findText = "ab";
    dialog.m_replaceText = Ansi("病Q");
    messages.Clear();
    dialog.OnReplaceAll();
    EXPECT_EQ(TextOf(table->GetCell(0, 0)), c.first) << c.matchCase;
    EXPECT_EQ(TextOf(table->GetCell(0, 1)), c.second) << c.matchCase;
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().text, QStringLiteral("替换完毕!"));
    view().SelectObj(nullptr, false);
  }
}

}  // namespace
}  // namespace pellon
