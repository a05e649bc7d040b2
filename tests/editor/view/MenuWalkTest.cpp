// Every item of the editor's menu bar and main bar, and of each object's context menu, does something when a
// person chooses it: it opens its window, changes the document or what the view shows, or is disabled. The items
// are chosen through the real bars and menus of the hosted control; windows are answered "cancel" and counted.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "editor/control/ControlFrame.h"
#include "editor/control/ControlWindow.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/model/Ansi.h"
#include "editor/model/DrawTool.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/CellText.h"
#include "editor/ui/BitmapPicker.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Button.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/EditorBars.h"
#include "editor/ui/EditorMenus.h"
#include "editor/ui/FormDialog.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PropertySheets.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

// Counts every window an item opens and answers it as a person who cancels.
class WindowCounter {
 public:
  WindowCounter() {
    m_dialogs = SetDialogResponder([this](CFormDialog&) {
      ++opened;
      return CFormDialog::kCancel;
    });
    m_sheets = SetSheetResponder([this](CCellProSheet&) {
      ++opened;
      return CCellProSheet::kCancel;
    });
    m_modals = SetModalResponder([this](QDialog&) {
      ++opened;
      return platform::IDCANCEL;
    });
    // A window that runs its own loop (the system's print dialog) is closed as soon as it shows.
    m_closer.setInterval(20);
    QObject::connect(&m_closer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      ++opened;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
    });
    m_closer.start();
  }
  ~WindowCounter() {
    SetDialogResponder(std::move(m_dialogs));
    SetSheetResponder(std::move(m_sheets));
    SetModalResponder(std::move(m_modals));
  }
  int Opened() const { return opened + static_cast<int>(messages.Messages().size()); }

  int opened = 0;
  platform::ScriptedMessageResponder messages;  // unqueued messages are answered with their default

 private:
  DialogResponder m_dialogs;
  SheetResponder m_sheets;
  ModalResponder m_modals;
  QTimer m_closer;
};

class MenuWalk : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    if (HasFatalFailure()) return;
    HoldCaretSteady();
    ASSERT_EQ(control->Invoke(ocx::kShowBar, platform::DISPATCH_PROPERTYPUT, {platform::Variant(true)}, nullptr,
                              nullptr),
              platform::S_OK);
    QApplication::processEvents();
    bars = dynamic_cast<CControlWindow*>(control->ControlWindow())->Bars();
    ASSERT_NE(bars, nullptr);
  }
  void TearDown() override {
    SetCurrentShape(0);
    HostedControlTest::TearDown();
  }

  // What a person could tell apart before and after: the window's pixels, the document's state, the tool and
  // the clipboard.
  std::string Fingerprint() {
    QApplication::processEvents();
    const QImage shown = OnScreen(control->ControlWindow());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(shown.constBits()), shown.sizeInBytes()));
    const CPellonData& doc = frame->Document();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    std::string text = hash.result().toHex().toStdString();
    text += "|" + std::to_string(doc.IsModified()) + "|" + std::to_string(view().UndoManager().GetUndoCount()) +
            "|" + std::to_string(view().UndoManager().GetRedoCount()) + "|" + std::to_string(GetCurrentShape()) +
            "|" + std::to_string(doc.GetWorkFormCount()) + "|" + std::to_string(view().Selection().size()) + "|" +
            std::to_string(VisibleWindows()) + "|" + std::to_string(view().GetSelectedText().size());
    if (clip != nullptr) text += "|" + clip->formats().join(',').toStdString() + clip->text().toStdString();
    return text;
  }

  static int VisibleWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) ++count;
    return count;
  }

  // Chooses an action the way a person does and says what followed; empty when something did.
  std::string Judge(QAction* action, const std::function<void()>& prepare) {
    const int id = action->data().toInt();
    const std::string name = action->text().toStdString() + " (" + std::to_string(id) + ")";
    if (!action->isEnabled()) return {};
    return JudgeChoice(id, name, [action] { action->trigger(); }) ? std::string() : name;
    (void)prepare;
  }

  // Whether choosing (a click, a trigger) opened a window or changed what a person can tell apart.
  bool JudgeChoice(int id, const std::string& name, const std::function<void()>& choose) {
    (void)name;
    // A switch that is already on (the left alignment of a new paragraph) is in effect.
    const CTableView::CommandState state = frame->GetCommandState(id);
    WindowCounter windows;
    const std::string before = Fingerprint();
    choose();
    QApplication::processEvents();
    const bool opened = windows.Opened() > 0;
    const bool changed = Fingerprint() != before;
    const CTableView::CommandState after = frame->GetCommandState(id);
    return opened || changed || after.checked != state.checked || (state.checked && after.checked);
  }

  // A fresh record saved under a name: two paragraphs long enough to wrap, a rectangle on the page, and the
  // first three characters selected.
  void FreshText() {
    QApplication::clipboard()->clear();
    NewRecordOfNotes(2, std::string(12, ' ') + "病程记录：患者今日精神可，饮食睡眠正常，二便通畅，查体未见明显异常，继续目前治疗方案观察。");
    SetCurrentShape(0);
    // A name of its own, with no record database beside it.
    static int fresh = 0;
    frame->Document().SetPathName(platform::TempFolder() + "/walk-" + std::to_string(++fresh) + ".plq");
    view().GetCurPage()->AddObject(&view(), new CDrawRect(&frame->Document(), CRect(1200, 1500, 1500, 1700)), false);
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));  // into the text
    QTest::keyClick(frame, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(frame, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::processEvents();
  }
  // The same with a new table of 3 by 3 selected (being edited in its first cell, as a new table is).
  void FreshTable() {
    FreshText();
    CTableFrame* table = view().InsertTableFrame(3, 3, 80, 300);
    if (table != nullptr) view().SelectObj(table, false);
    QApplication::processEvents();
  }

  CEditorBars* bars = nullptr;
};

TEST_F(MenuWalk, APageCopiedFromAnEarlierRecordPastesIntoANewOne) {
  // A page of text alone arrives empty: the layout drops it again, nothing is pasted and nothing breaks.
  NewRecordOfNotes(2, "病程记录");
  ASSERT_TRUE(view().CopyPagesToClipboard(false));
  NewRecordOfNotes(2, "病程记录");
  const int pages = view().GetCurWorkForm()->GetPageCount();
  const int undo = view().UndoManager().GetUndoCount();
  EXPECT_EQ(view().PastePages(), 0);
  EXPECT_EQ(view().GetCurWorkForm()->GetPageCount(), pages);
  EXPECT_EQ(view().UndoManager().GetUndoCount(), undo);
  QApplication::processEvents();
  // A page with an object on it is pasted after the current page, and Undo takes it away.
  NewRecordOfNotes(2, "病程记录");
  view().GetCurPage()->AddObject(&view(), new CDrawRect(&frame->Document(), CRect(100, 100, 300, 300)), false);
  ASSERT_TRUE(view().CopyPagesToClipboard(false));
  NewRecordOfNotes(2, "病程记录");
  EXPECT_EQ(view().PastePages(), 1);
  ASSERT_EQ(view().GetCurWorkForm()->GetPageCount(), pages + 1);
  EXPECT_EQ(view().GetCurWorkForm()->GetPage(1)->Objects().size(), 1u);
  frame->OnCommand(CEditView::kCmdEditUndo);
  EXPECT_EQ(view().GetCurWorkForm()->GetPageCount(), pages);
  QApplication::processEvents();
}

TEST_F(MenuWalk, EveryMenuBarItemDoesSomethingOrIsDisabled) {
  std::vector<std::string> dead;
  const int popups = bars->MenuBar()->ItemCount();
  ASSERT_GE(popups, 7);
  for (int round = 0; round < popups + 2; ++round) {
    // The 编辑 and 数据 popups are walked again over a selected table.
    const int p = round < popups ? round : round == popups ? 1 : 6;
    const bool withTable = round >= popups;
    auto fresh = [&] { withTable ? FreshTable() : FreshText(); };
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu() != nullptr) {
          walk(action->menu());
          continue;
        }
        fresh();
        // The popup's update step before it shows, as when a person opens it.
        emit menu->aboutToShow();
        const std::string verdict = Judge(action, {});
        if (!verdict.empty()) dead.push_back(verdict + (withTable ? " with a table" : ""));
      }
    };
    fresh();
    QMenu* popup = bars->MenuBar()->PopupOf(p);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    walk(popup);
  }
  // Items that show nothing in the walk's states, each for its reason; any other item that does nothing fails.
  const std::set<std::string> quiet = {
      // Offscreen the find and replace dialogs are not shown at all (their searches have tests of their own).
      "查找(&F) (57636)",
      "替换(&H) (57641)",
      "查找(&F) (57636) with a table",
      "替换(&H) (57641) with a table",
      // Kept enabled always; it acts only on a selected table (the walk over a table opens its dialog).
      "排序(&O)... (33009)",
      // The new table's rows and columns are equal already.
      "各行等高(&H) (2978) with a table",
      "各列等宽(&W) (2979) with a table",
      // A new table is being edited in its first cell, which is empty: 删除 and 全选 work on that cell's text.
      "删除(&D) (57632) with a table",
      "全选(&L) (57642) with a table",
  };
  std::erase_if(dead, [&](const std::string& item) { return quiet.count(item) != 0; });
  EXPECT_TRUE(dead.empty()) << [&] {
    std::string all;
    for (const std::string& d : dead) all += "\n  " + d;
    return "items that did nothing:" + all;
  }();
}

TEST_F(MenuWalk, EveryButtonOfTheBarsDoesSomethingOrIsDisabled) {
  std::vector<std::string> dead;
  int clicked = 0;
  for (CFlatToolBar* bar : std::initializer_list<CFlatToolBar*>{bars->MainBar(), bars->FormatBar()}) {
    for (int id : bar->ButtonIds()) {
      if (id == 0) continue;
      FreshText();
      bars->OnIdleUpdate();  // the buttons' states as a moment of idle time leaves them
      auto* button = bar->ButtonOf(id);
      if (button == nullptr || !button->isEnabled() || !button->isVisible()) continue;
      // Buttons that hold a box (font name, size, zoom) take typed input; they are not clicked.
      if (qobject_cast<QComboBox*>(button) != nullptr) continue;
      ++clicked;
      const bool did = JudgeChoice(id, std::to_string(id), [button] {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      });
      // A picker button opens its popup, which closes with the next click elsewhere.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (!did) dead.push_back(std::to_string(id));
    }
  }
  EXPECT_TRUE(dead.empty()) << [&] {
    std::string all;
    for (const std::string& d : dead) all += " " + d;
    return "buttons that did nothing:" + all;
  }();
  EXPECT_GE(clicked, 20) << "the bars' buttons were clicked";
}

TEST_F(MenuWalk, EveryItemOfEachObjectsContextMenuDoesSomethingOrIsDisabled) {
  using Make = std::function<CBasicObj*(CPellonData&)>;
  const std::vector<std::pair<const char*, Make>> kinds = {
      {"rectangle", [](CPellonData& d) { return new CRectangle(&d, CRect(300, 300, 800, 700)); }},
      {"drawing", [](CPellonData& d) { return new CDrawRect(&d, CRect(300, 300, 800, 700)); }},
      {"circle", [](CPellonData& d) { return new CCircle(&d, 600, 600, 200, nullptr); }},
      {"polygon", [](CPellonData& d) { return new COutCirPoly(&d, 600, 600, 200, 5, 90.0f, nullptr); }},
      {"line", [](CPellonData& d) { return new CLine(&d, CRect(300, 300, 800, 700), nullptr); }},
      {"arrow", [](CPellonData& d) { return new CArrowLine(&d, CRect(300, 300, 800, 700), nullptr); }},
      {"text frame", [](CPellonData& d) { return new CTextFrame(&d, CRect(300, 300, 900, 700), Ansi("框")); }},
      {"picture", [](CPellonData& d) { return new CFrameImage(&d, CRect(300, 300, 800, 700), nullptr); }},
      {"button", [](CPellonData& d) { return new TButton(&d, 300, 300, 800, 500, nullptr); }},
  };
  std::vector<std::string> dead;
  size_t chosen = 0;
  for (const auto& [kind, make] : kinds) {
    // Each item on a fresh record with the object alone selected.
    auto prepare = [&, make = make]() -> CBasicObj* {
      FreshText();
      CBasicObj* object = make(frame->Document());
      view().GetCurPage()->AddObject(&view(), object, false);
      view().SelectObj(object, false);
      frame->ShowContextMenu(CPoint(20, 20));
      return object;
    };
    prepare();
    ASSERT_NE(frame->ContextMenu(), nullptr) << kind;
    std::vector<std::vector<int>> paths;  // item positions, through the submenus
    std::function<void(QMenu*, std::vector<int>)> list = [&](QMenu* menu, std::vector<int> at) {
      const QList<QAction*> actions = menu->actions();
      for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->isSeparator()) continue;
        std::vector<int> here = at;
        here.push_back(i);
        if (actions[i]->menu() != nullptr) list(actions[i]->menu(), here);
        else paths.push_back(here);
      }
    };
    list(frame->ContextMenu(), {});
    ASSERT_FALSE(paths.empty()) << kind;
    chosen += paths.size();
    for (const std::vector<int>& path : paths) {
      prepare();
      QMenu* menu = frame->ContextMenu();
      QAction* action = nullptr;
      for (size_t step = 0; step < path.size() && menu != nullptr; ++step) {
        action = menu->actions().value(path[step]);
        menu = action != nullptr ? action->menu() : nullptr;
      }
      ASSERT_NE(action, nullptr) << kind;
      const std::string verdict = Judge(action, {});
      if (!verdict.empty()) dead.push_back(std::string(kind) + ": " + verdict);
    }
  }
  EXPECT_TRUE(dead.empty()) << [&] {
    std::string all;
    for (const std::string& d : dead) all += "\n  " + d;
    return "context items that did nothing:" + all;
  }();
  EXPECT_GE(chosen, 9u * 10) << "every kind's menu holds its arrangement items and its properties item";
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class MenuWalkPickers : public MenuWalk {};

TEST_F(MenuWalkPickers, ThePickerButtonsTheSymbolItemAndTheDataImportAreOfferedAtAllTimes) {
  FreshText();
  bars->OnIdleUpdate();  // the states a moment of idle time leaves
  for (int id : {2953, 2954}) {
    QWidget* button = bars->MainBar()->ButtonOf(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->isEnabled()) << id;
  }
  QWidget* symbols = bars->MainBar()->ButtonOf(2954);
  QTest::mouseClick(symbols, Qt::LeftButton, Qt::NoModifier, symbols->rect().center());
  QWidget* popup = QApplication::activePopupWidget();
  EXPECT_NE(popup, nullptr) << "the symbol grid drops down";
  if (popup != nullptr) popup->close();
  // The menu bar's 符号 and 灌入数据 items.
  std::map<int, QAction*> items;
  for (int p = 0; p < bars->MenuBar()->ItemCount(); ++p) {
    QMenu* menu = bars->MenuBar()->PopupOf(p);
    if (menu == nullptr) continue;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) items[action->data().toInt()] = action;
  }
  for (int id : {2954, 33145}) {
    ASSERT_TRUE(items.count(id) == 1) << id;
    EXPECT_TRUE(items[id]->isEnabled()) << id;
  }
  WindowCounter windows;
  items[33145]->trigger();
  QApplication::processEvents();
  EXPECT_GE(windows.Opened(), 1) << "the data import dialog opens";
}

// The chart-type picker of the main bar is offered at all times; a type picked over the selected cells of a
// table inserts a chart of that type as one undo step, and without a table says what to select.
TEST_F(MenuWalkPickers, TheChartTypePickerInsertsAChartOverTheSelectedCells) {
  auto pick = [this](int cell) {
    bars->OnIdleUpdate();
    QWidget* picker = bars->MainBar()->ButtonOf(204);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isEnabled());
    auto* button = dynamic_cast<CBitmapPickerButton*>(picker);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->ArrowPart().center());
    ASSERT_TRUE(button->Popup().isVisible());
    QTest::mouseClick(&button->Popup(), Qt::LeftButton, Qt::NoModifier, button->Popup().CellRect(cell).center());
    QApplication::processEvents();
  };
  {
    FreshText();
    platform::ScriptedMessageResponder messages;
    const size_t objects = view().GetCurPage()->Objects().size();
    pick(1);
    EXPECT_EQ(view().GetCurPage()->Objects().size(), objects);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("请在表格里选中多个表元!"));
  }
  FreshTable();
  CTableFrame* table = dynamic_cast<CTableFrame*>(view().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  const char* texts[3][3] = {{"", "一月", "二月"}, {"甲", "1", "2"}, {"乙", "3", "4"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      std::string cells = Ansi(texts[r][c]);
      ToCharCellText(cells, false);
      table->GetCell(r, c)->SetTextKeepAttrib(&view(), cells);
    }
  table->ClearCellSelection();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->AddSelCell(table->GetCell(r, c));
  const std::string before = frame->Document().SaveToBytes();
  const size_t objects = view().GetCurPage()->Objects().size();
  const int undo = view().UndoManager().GetUndoCount();
  platform::ScriptedMessageResponder messages;
  messages.QueueAnswer(platform::IDYES);  // the first row holds the titles
  pick(1);
  ASSERT_EQ(view().GetCurPage()->Objects().size(), objects + 1);
  auto* chart = dynamic_cast<CTableChart*>(view().GetCurPage()->Objects().back());
  ASSERT_NE(chart, nullptr);
  auto* axis = dynamic_cast<CAxis*>(chart->Children().front());
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->GetSeriesCount(), 2);
  EXPECT_EQ(view().UndoManager().GetUndoCount(), undo + 1);
  frame->OnCommand(CEditView::kCmdEditUndo);
  EXPECT_EQ(frame->Document().SaveToBytes(), before);
}

// 保存, from the file menu and from the main bar, on a document without a path of its own (never saved, or
// made from a foreign file): the save dialog asks where it goes and the document is stored there; cancelled,
// nothing is written; a file that cannot be written says so and the document stays modified.
TEST_F(MenuWalkPickers, SaveAsksWhereADocumentWithoutAPathOfItsOwnGoes) {
  const std::string folder = platform::MakeTempSubfolder("save-item");
  QAction* item = nullptr;
  for (int p = 0; p < bars->MenuBar()->ItemCount() && item == nullptr; ++p) {
    QMenu* menu = bars->MenuBar()->PopupOf(p);
    if (menu == nullptr) continue;
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
      if (action->data().toInt() == 57603) item = action;
  }
  ASSERT_NE(item, nullptr);
  std::string answer;
  int asked = 0;
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files == nullptr || files->acceptMode() != QFileDialog::AcceptSave) return platform::IDCANCEL;
    ++asked;
    if (answer.empty()) return platform::IDCANCEL;
    files->selectFile(QString::fromStdString(answer));
    return platform::IDOK;
  });
  struct Case {
    const char* name;
    bool button;
    bool imported;
    const char* file;  // empty: the dialog is cancelled
    bool written;
  };
  const Case cases[] = {{"menu, new", false, false, "a.plq", true},
                        {"button, new", true, false, "b.plq", true},
                        {"menu, imported", false, true, "c.plq", true},
                        {"button, cancelled", true, false, "", false},
                        {"menu, folder missing", false, false, "missing/d.plq", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRecordOfNotes(1, "病程记录");
    if (c.imported) {
      frame->Document().SetPathName(folder + "/imported.rtf");
      frame->SetImported(true);
    }
    ASSERT_TRUE(frame->Document().IsModified());
    answer = *c.file != 0 ? folder + "/" + c.file : std::string();
    asked = 0;
    platform::ScriptedMessageResponder messages;
    bars->OnIdleUpdate();
    if (c.button) {
      QWidget* button = bars->MainBar()->ButtonOf(57603);
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(button->isEnabled());
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else {
      ASSERT_TRUE(item->isEnabled());
      item->trigger();
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    QFile file(QString::fromStdString(answer));
    if (!c.written) {
      EXPECT_FALSE(!answer.empty() && file.exists());
      EXPECT_TRUE(frame->Document().IsModified());
      const bool failed = !answer.empty();
      ASSERT_EQ(messages.Messages().size(), failed ? 1u : 0u);
      // The only failing case names a folder that is not there.
      if (failed) {
        EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("无法找到该文件。\n请验证给出的路径和文件名是否正确。"));
      }
      continue;
    }
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), frame->Document().SaveToBytes());
    EXPECT_EQ(frame->Document().GetPathName(), answer);
    EXPECT_FALSE(frame->Document().IsModified());
    EXPECT_FALSE(frame->IsImported());
  }
  SetModalResponder(previous);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

// A person in every window the menu items open: in each box of the window (edit fields, editable and plain
// lists, number fields, text areas) types, presses Enter, types again and presses Escape. While the window is
// open the document's stored bytes stay as they were, unless the box's own command changes them, and then as
// one undo step; the window is then cancelled.
class DialogKeys : public MenuWalk {
 protected:
  // Types into every box under `root`; returns how many boxes took keys. Records what changed the document.
  int TypeIntoBoxes(QWidget* root, const std::string& where) {
    int typed = 0;
    QList<QWidget*> boxes;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
      if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
          qobject_cast<QTextEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
          (qobject_cast<QLineEdit*>(widget) != nullptr && qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr &&
           qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) == nullptr)) {
        boxes.append(widget);
      }
    }
    for (QWidget* box : boxes) {
      if (!box->isVisibleTo(root) || !box->isEnabled()) continue;
      ++typed;
      const std::string name = where + " / " + box->metaObject()->className() + " " + box->objectName().toStdString();
      box->setFocus();
      QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : box;
      QTest::keyClicks(target, QStringLiteral("12"));
      QTest::keyClick(target, Qt::Key_Return);
      QTest::keyClicks(target, QStringLiteral("x"));
      QTest::keyClick(target, Qt::Key_Escape);
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QApplication::processEvents();
      // A box whose own command changes the document (Enter applies it) does so as one undo step.
      const std::string stored = doc().SaveToBytes();
      const int undo = view().UndoManager().GetUndoCount();
      if ((stored != storedBefore && undo != undoBefore + 1) || (stored == storedBefore && undo != undoBefore)) {
        changed.push_back(name);
      }
      storedBefore = stored;
      undoBefore = undo;
    }
    return typed;
  }
  CPellonData& doc() { return frame->Document(); }

  std::string storedBefore;
  int undoBefore = 0;
  std::vector<std::string> changed;
};

TEST_F(DialogKeys, EnterAndEscapeInEveryBoxOfEveryWindowLeaveTheDocumentAsItWas) {
  int windows = 0, boxes = 0;
  std::string item;
  platform::ScriptedMessageResponder messages;
  // A window of the system's that runs its own loop (a message of the file chooser) is closed at once.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  });
  closer.start();
  auto formResponder = SetFormWidgetResponder([&](CFormDialog&, QDialog& shown) {
    ++windows;
    boxes += TypeIntoBoxes(&shown, item);
    return CFormDialog::kCancel;
  });
  auto sheetResponder = SetSheetResponder([&](CCellProSheet& sheet) {
    ++windows;
    for (int page = 0; page < static_cast<int>(sheet.Pages().size()); ++page) {
      sheet.SelectPage(page);
      if (QWidget* widget = sheet.PageWidget(page)) boxes += TypeIntoBoxes(widget, item + " page " + std::to_string(page));
    }
    return CCellProSheet::kCancel;
  });
  auto modalResponder = SetModalResponder([&](QDialog& dialog) {
    ++windows;
    // The system's file chooser is not one of the editor's windows.
    if (qobject_cast<QFileDialog*>(&dialog) == nullptr) boxes += TypeIntoBoxes(&dialog, item);
    return platform::IDCANCEL;
  });
  const int popups = bars->MenuBar()->ItemCount();
  for (int round = 0; round < popups + 2; ++round) {
    const int p = round < popups ? round : round == popups ? 1 : 6;
    const bool withTable = round >= popups;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu() != nullptr) {
          walk(action->menu());
          continue;
        }
        withTable ? FreshTable() : FreshText();
        emit menu->aboutToShow();
        if (!action->isEnabled()) continue;
        item = action->text().toStdString() + " (" + std::to_string(action->data().toInt()) + ")" +
               (withTable ? " with a table" : "");
        storedBefore = doc().SaveToBytes();
        undoBefore = view().UndoManager().GetUndoCount();
        action->trigger();
        QApplication::processEvents();
      }
    };
    withTable ? FreshTable() : FreshText();
    QMenu* popup = bars->MenuBar()->PopupOf(p);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    walk(popup);
  }
  // The property sheet of each kind of object, from the object's context menu.
  using Make = std::function<CBasicObj*(CPellonData&)>;
  const std::vector<std::pair<const char*, Make>> kinds = {
      {"rectangle", [](CPellonData& d) { return new CRectangle(&d, CRect(300, 300, 800, 700)); }},
      {"circle", [](CPellonData& d) { return new CCircle(&d, 600, 600, 200, nullptr); }},
      {"line", [](CPellonData& d) { return new CArrowLine(&d, CRect(300, 300, 800, 700), nullptr); }},
      {"text frame", [](CPellonData& d) { return new CTextFrame(&d, CRect(300, 300, 900, 700), Ansi("框")); }},
      {"picture", [](CPellonData& d) { return new CFrameImage(&d, CRect(300, 300, 800, 700), nullptr); }},
      {"button", [](CPellonData& d) { return new TButton(&d, 300, 300, 800, 500, nullptr); }},
  };
  for (const auto& [kind, make] : kinds) {
    FreshText();
    CBasicObj* object = make(frame->Document());
    view().GetCurPage()->AddObject(&view(), object, false);
    view().SelectObj(object, false);
    frame->ShowContextMenu(CPoint(20, 20));
    ASSERT_NE(frame->ContextMenu(), nullptr) << kind;
    QAction* properties = nullptr;
    std::function<void(QMenu*)> find = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) find(action->menu());
        else if (action->text().contains(QStringLiteral("(&O)"))) properties = action;
      }
    };
    find(frame->ContextMenu());
    ASSERT_NE(properties, nullptr) << kind;
    item = std::string(kind) + " " + properties->text().toStdString();
    storedBefore = doc().SaveToBytes();
    undoBefore = view().UndoManager().GetUndoCount();
    const int windowsBefore = windows;
    properties->trigger();
    QApplication::processEvents();
    EXPECT_EQ(windows, windowsBefore + 1) << kind << ": its property sheet opens";
  }
  SetFormWidgetResponder(std::move(formResponder));
  SetSheetResponder(std::move(sheetResponder));
  SetModalResponder(std::move(modalResponder));
  // The seal design dialog applies every entry to the new seal at once (its boxes' own command).
  std::erase_if(changed, [](const std::string& c) { return c.rfind("圆形印章(&C)... (33231) / ", 0) == 0; });
  EXPECT_TRUE(changed.empty()) << [&] {
    std::string all;
    for (const std::string& c : changed) all += "\n  " + c;
    return "boxes whose keys changed the document:" + all;
  }();
  EXPECT_GE(windows, 30);
  EXPECT_GE(boxes, 100);
}

}  // namespace
}  // namespace pellon
