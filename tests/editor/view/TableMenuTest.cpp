// The table's own context menu and the table methods of the control, called by name as a host calls them:
// the show-table-menu switch, the series dialog and the merging of touching report tables.

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/model/TablePage.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/ui/FillSeriesDlg.h"
#include "editor/ui/ModalRun.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

// Tests a table's context menu and the host's table methods, which are called by name here. Tables
// are put straight on the current page at exact positions, then selected whole, by row or
// together, because the selection decides what the menu offers. The menu is read back from the
// frame as a QMenu and searched by entry text. Dialogs are answered by a function installed for
// the call, so nothing waits for a person.
class TableMenu : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
  }
  // A method by its name, as a late-bound host calls it.
  Variant CallByName(const std::string& name, std::vector<Variant> args = {}) {
    // Two steps, as in late binding: the name gives a number, and the number is invoked.
    std::vector<platform::DISPID> ids;
    EXPECT_EQ(control->GetIDsOfNames({name}, &ids), platform::S_OK) << name;
    Variant result;
    // An unknown name has already been recorded as a failure; returning here keeps front() from
    // being called on an empty list.
    if (ids.empty()) return result;
    EXPECT_EQ(control->Invoke(ids.front(), platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK)
        << name;
    return result;
  }
  CTableFrame* AddTable(CRect rect, int rows, int columns) {
    auto* table = new CTableFrame(nullptr, &view(), rect.left, rect.top, rect.right, rect.bottom, rows, columns);
    view().GetCurPage()->AddObject(&view(), table, false);
    return table;
  }
  // Returns a copy in page order, so a caller can remove tables while looping over it.
  std::vector<CTableFrame*> Tables() {
    std::vector<CTableFrame*> tables;
    for (CBasicObj* object : view().GetCurPage()->Objects())
      if (auto* table = dynamic_cast<CTableFrame*>(object)) tables.push_back(table);
    return tables;
  }
  // The texts of a menu's entries, sub-menus by their titles.
  static QStringList Texts(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) texts << action->text();
    return texts;
  }
  // Searches depth first and compares an entry's own text before entering its sub-menu, so a
  // sub-menu's title can be found as well. Returns null when nothing matches.
  static QAction* Find(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
      if (action->menu() != nullptr)
        if (QAction* inner = Find(action->menu(), text)) return inner;
    }
    return nullptr;
  }
  void RightClickOn(CTableFrame* table) {
    // This rectangle is already in page coordinates, unlike a cell's, so no corner is added.
    const CRect r = table->GetRect();
    QTest::mouseClick(frame->viewport(), Qt::RightButton, Qt::NoModifier,
                      PagePoint(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  }

  platform::ScriptedMessageResponder messages;
};

TEST_F(TableMenu, TheSwitchDecidesWhetherASelectedTableShowsAMenu) {
  // The switch is on before anything sets it.
  EXPECT_TRUE(CallByName("IsShowTableMenu").ToBool());
  CTableFrame* table = AddTable(CRect(200, 200, 1200, 600), 2, 3);
  view().SelectObj(table, false);
  RightClickOn(table);
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  const QStringList texts = Texts(menu);
  EXPECT_TRUE(texts.contains(QStringLiteral("表格操作(&L)"))) << texts.join(',').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("表格外观格式(&F)...")));
  EXPECT_TRUE(texts.contains(QStringLiteral("表格属性(&O)...")));
  const QImage shown = menu->grab().toImage();
  EXPECT_GT(shown.height(), 100);

  CallByName("SetShowTableMenu", {Variant(false)});
  EXPECT_FALSE(CallByName("IsShowTableMenu").ToBool());
  RightClickOn(table);
  // A menu was shown earlier in this test, so null also means that the old one is no longer
  // reported.
  EXPECT_EQ(frame->ContextMenu(), nullptr);
  CallByName("SetShowTableMenu", {Variant(true)});
  RightClickOn(table);
  EXPECT_NE(frame->ContextMenu(), nullptr);
}

TEST_F(TableMenu, CellsOfOneRowOfferCalculationsAndFillsThatWork) {
  CTableFrame* table = AddTable(CRect(200, 200, 1200, 600), 2, 4);
  table->GetCell(0, 0)->SetWholeText(&view(), "5");
  view().SelectObj(table, false);
  // With the table active and a row selected, the menu offers entries for cells, such as 表元属性,
  // besides those for the table.
  table->SetActive(&view(), true);
  table->SelectRow(&view(), 0, true);
  RightClickOn(table);
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  const QStringList texts = Texts(menu);
  for (const char* wanted : {"表格操作(&L)", "保护表元(&L)", "纵横计算(&H)", "填充表元(&F)", "表格外观格式(&F)...",
                             "表元属性(&O)..."}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(wanted))) << wanted << ": " << texts.join(',').toStdString();
  }
  QAction* fill = Find(menu, QStringLiteral("自动填充(&A)"));
  ASSERT_NE(fill, nullptr);
  // Triggers the real menu action. The row holds 5 in its first cell only, and the fill counts up
  // by one across the selection: 5, 6, 7, 8.
  fill->trigger();
  EXPECT_EQ(table->GetCell(0, 1)->GetPlainText(), "6");
  EXPECT_EQ(table->GetCell(0, 3)->GetPlainText(), "8");
}

TEST_F(TableMenu, SeveralObjectsWithATableFirstOfferTheTableOperations) {
  CTableFrame* table = AddTable(CRect(200, 200, 1200, 600), 2, 2);
  CTableFrame* other = AddTable(CRect(200, 900, 1200, 1300), 2, 2);
  view().SelectObj(table, false);
  // The second argument adds to the selection instead of replacing it, so the first table stays
  // first.
  view().SelectObj(other, true);
  frame->ShowContextMenu(CPoint(100, 100));
  ASSERT_NE(frame->ContextMenu(), nullptr);
  const QStringList texts = Texts(frame->ContextMenu());
  EXPECT_TRUE(texts.contains(QStringLiteral("组合(&G)")));
  EXPECT_TRUE(texts.contains(QStringLiteral("表格操作(&L)")));
  QAction* merge = Find(frame->ContextMenu(), QStringLiteral("垂直合并(&V)"));
  ASSERT_NE(merge, nullptr);
}

TEST_F(TableMenu, TheSeriesDialogListsTheSeriesAndTheDateFillAndCloses) {
  bool seen = false;
  // Called with the dialog in place of a person's answer. The function holds a reference to the
  // local flag, so the previous responder must be put back before the test ends.
  ModalResponder previous = SetModalResponder([&seen](QDialog& shown) {
    auto* dialog = dynamic_cast<CFillSeriesDlg*>(&shown);
    // Another kind of dialog is cancelled and leaves the flag unset, which fails the check at the
    // end.
    if (dialog == nullptr) return platform::IDCANCEL;
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("填充序列"));
    QListWidget* list = dialog->List();
    // Fifteen series and, as the last entry, the date fill.
    EXPECT_EQ(list->count(), 16);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z|"));
    EXPECT_EQ(list->item(6)->text(), QStringLiteral("|星期一|星期二|星期三|星期四|星期五|星期六|星期日|"));
    EXPECT_EQ(list->item(15)->text(),
              QStringLiteral("|年月日填充(格式为2000年6月1日、2000-6-1、2000/6/1)|"));
    // A fixed size, so that the list has room to paint its texts before the pixels are counted.
    dialog->resize(520, 360);
    const QImage image = dialog->grab().toImage();
    // The list shows its texts: the list's area holds dark (text) pixels on its light ground.
    const QRect area = list->geometry();
    int dark = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
      for (int x = area.left(); x < area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 200);
    QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    return platform::IDCANCEL;
  });
  CallByName("OnViewFillSerial");
  SetModalResponder(std::move(previous));
  EXPECT_TRUE(seen);
}

TEST_F(TableMenu, MergeReportTableJoinsTouchingMarkedTablesOrAllWhenForced) {
  struct Case {
    int firstMark, secondMark;
    int gap;
    bool force;
    size_t tablesAfter;
  };
  const Case cases[] = {
      {1, 1, 0, false, 1},   // both marked, touching
      {1, 1, 9, false, 1},   // less than 1 mm apart
      {1, 1, 10, false, 2},  // 1 mm apart: not touching
      {1, 0, 0, false, 2},   // one not marked
      {0, 0, 0, true, 1},    // forced: every table
  };
  for (const Case& c : cases) {
    // Clears the tables of the case before, which would otherwise be counted or merged with the
    // new ones.
    for (CTableFrame* table : Tables()) view().GetCurPage()->RemoveChild(&view(), table, true);
    CTableFrame* upper = AddTable(CRect(200, 200, 1200, 400), 2, 3);
    // The upper table ends at 400, so the gap is the distance between them in tenths of a
    // millimetre: 9 still counts as touching, 10 does not. The lower table is also narrower, which
    // does not prevent the merge.
    CTableFrame* lower = AddTable(CRect(200, 400 + c.gap, 1000, 700 + c.gap), 3, 3);
    upper->m_verMergeReport = c.firstMark;
    lower->m_verMergeReport = c.secondMark;
    CallByName("MergeReportTable", {Variant(c.force)});
    const std::vector<CTableFrame*> tables = Tables();
    ASSERT_EQ(tables.size(), c.tablesAfter) << c.gap << " " << c.force;
    if (c.tablesAfter == 1) {
      // The rows add up: 2 + 3 = 5.
      EXPECT_EQ(tables.front()->GetRowCount(), 5);
      // 200 + 300 = 500 also holds for the gap of 9, so merging closes the gap and does not add it
      // to the height.
      EXPECT_EQ(tables.front()->GetRect().Height(), 500);
    }
  }
}

}  // namespace
}  // namespace pellon
