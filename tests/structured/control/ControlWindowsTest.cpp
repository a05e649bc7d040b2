// The frame's windows reached through the hosted control: the tool bar command, the outline side bar, the
// idle update of the tool bar, the modal windows (keyword list, line-range print, preview) and merging a file.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

using platform::Variant;

// Looks behind the hosted control at the frame's Qt widgets and compares their state with what the
// commands answer. Child finds a widget below the control's own by type and object name and gives
// null if there is none, so its callers assert the result before they use it. A ModalCloser is
// armed before a call that opens a modal window, because such a call returns only after the window
// has closed. Files written for a case are closed before the control opens them.
template <typename T>
T* Child(HostedControl& control, const char* name) {
  return control.Box().ControlWidget()->findChild<T*>(QString::fromLatin1(name));
}

// Closes the next modal window after recording its title (and what a check finds in it).
struct ModalCloser {
  QString title;
  // Stays -1 when the window holds no preview, which keeps that apart from a preview of 0 pages.
  int previewPages = -1;
  QStringList firstRow;
  // Queues one closing for the window that the next call opens. The timer keeps a pointer to this
  // object, so the object must live until the window has closed. If no modal window is up when the
  // timer fires, nothing is closed and the members keep their starting values.
  void Arm() {
    QTimer::singleShot(0, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      title = modal->windowTitle();
      if (auto* preview = modal->findChild<QPrintPreviewWidget*>()) previewPages = preview->pageCount();
      // An empty list leaves firstRow empty, so a caller has to check its size before it indexes
      // it.
      if (auto* list = modal->findChild<QTreeWidget*>(); list != nullptr && list->topLevelItemCount() > 0) {
        for (int column = 0; column < list->columnCount(); ++column) {
          firstRow << list->topLevelItem(0)->text(column);
        }
      }
      // Closing comes last, since the window's widgets are read above, and it lets the blocked
      // call return.
      modal->close();
    });
  }
};

TEST(ControlWindows, ViewToolbarTogglesTheFormatBar) {
  HostedControl control;
  QToolBar* bar = Child<QToolBar>(control, "FormatToolBar");
  ASSERT_NE(bar, nullptr);
  // isHidden tells whether the bar itself was hidden, whether or not the windows around it are on
  // screen.
  EXPECT_FALSE(bar->isHidden());
  control.Call(dovrel::kViewToolbar);
  EXPECT_TRUE(bar->isHidden());
  control.Call(dovrel::kViewToolbar);
  EXPECT_FALSE(bar->isHidden());
}

TEST(ControlWindows, NumberedCommandsAnswerForTheToolBarAndShowOrHideTheRulers) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(4));
  control.Call(dovrel::kViewToolbar);
  EXPECT_FALSE(control.Bool(4));
  // Command 34 sets the bar to a given state, while the toolbar command above turns it over;
  // command 4 reads the state in both cases.
  EXPECT_TRUE(control.Bool(34, {}, {}, 1));
  EXPECT_TRUE(control.Bool(4));
  EXPECT_TRUE(control.Bool(34, {}, {}, 0));
  EXPECT_FALSE(control.Bool(4));
  // The ruler's object name is Chinese. Child converts names from Latin-1 and could not match it,
  // so the look-up is written out with a UTF-8 conversion.
  QWidget* ruler = control.Box().ControlWidget()->findChild<QWidget*>(QString::fromUtf8("顶部标尺"));
  ASSERT_NE(ruler, nullptr);
  EXPECT_FALSE(ruler->isHidden());
  EXPECT_TRUE(control.Bool(13, {}, {}, 0));
  EXPECT_TRUE(ruler->isHidden());
  EXPECT_TRUE(control.Bool(13, {}, {}, 1));
  EXPECT_FALSE(ruler->isHidden());
}

TEST(ControlWindows, NumberedCommandTellsAPackedFileFromOthers) {
  HostedControl control;
  const std::string packed = TempPath("病历.zuz");  // paths are taken as UTF-8
  const std::string plain = TempPath("plain.zuz");
  ASSERT_TRUE(control.Bool(2, "abc"));
  ASSERT_TRUE(control.CallBool(dovrel::kFileSaveAs, {Variant(packed), Variant(short{0}), Variant(short{0})}));
  // Neither the .zuz extension nor the leading letters MR may be enough to pass for a packed file.
  // The temporary stream closes at the end of the statement, before command 92 reads the file.
  std::ofstream(plain, std::ios::binary) << "MR but not packed at all";
  EXPECT_TRUE(control.Bool(92, packed));
  EXPECT_FALSE(control.Bool(92, plain));
  EXPECT_FALSE(control.Bool(92, TempPath("absent.zuz")));
}

TEST(ControlWindows, NumberedCommandExportsTheStructuredXmlOfATemplate) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  const std::string templ = TempPath("模板.xml");
  const std::string out = TempPath("导出.xml");
  // The line break inside the part element is there on purpose: the export below has to drop it.
  std::ofstream(templ, std::ios::binary) << "<record>\n<part>\n</part>\n</record>\n";
  EXPECT_TRUE(control.Bool(81, templ, out));
  std::ifstream file(out, std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("Content.xsl"), std::string::npos);
  // The template's "<part>\n</part>" comes out as "<part></part>", without the break.
  EXPECT_NE(xml.find("<part></part>"), std::string::npos) << xml;
  // A template that does not exist makes the command answer false.
  EXPECT_FALSE(control.Bool(81, TempPath("absent.xml"), TempPath("never.xml")));
}

TEST(ControlWindows, NumberedCommandInsertsAPictureFromAFileWithAChineseName) {
  HostedControl control;
  const std::string path = TempPath("图像.bmp");
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The case makes its own 4 by 3 picture, so it needs no fixture; a failed save stops it here,
  // before the insert could be blamed.
  ASSERT_TRUE(picture.save(QString::fromUtf8(path.c_str()), "BMP"));
  EXPECT_TRUE(control.Bool(93, path, {}, 1));
  // Command 16 answers with the kind of element at the caret, so "image" shows that the picture
  // went in and became the current element.
  EXPECT_EQ(control.Text(16), "image");
  EXPECT_FALSE(control.Bool(93, TempPath("absent.bmp"), {}, 1));
}

TEST(ControlWindows, NumberedCommandsShowTheOutlineAndFillIt) {
  HostedControl control;
  QDockWidget* bar = Child<QDockWidget>(control, "SizingBar");
  ASSERT_NE(bar, nullptr);
  // The outline starts hidden, and command 29 has to agree with the dock widget before and after
  // command 30 shows it.
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(control.Bool(29));
  EXPECT_TRUE(control.Bool(30, {}, {}, 1));
  EXPECT_TRUE(control.Bool(29));
  EXPECT_FALSE(bar->isHidden());
  ASSERT_TRUE(control.CallBool(dovrel::kInsertField, {Variant("主诉"), Variant("x"), Variant(short{0}),
                                                     Variant(short{0}), Variant(short{0})}));
  // Command 28 fills the tree from the document, so the field has to be inserted first. It then
  // appears as the one child of the single top item.
  EXPECT_TRUE(control.Bool(28));
  QTreeWidget* tree = Child<QTreeWidget>(control, "StructureTree");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("主诉"));
  EXPECT_TRUE(control.Bool(30, {}, {}, 0));
  EXPECT_TRUE(bar->isHidden());
}

TEST(ControlWindows, TheIdleTickChecksTheBoldButtonAtABoldCaret) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  control.Call(dovrel::kEditSelectAll);
  ASSERT_TRUE(control.CallBool(dovrel::kFontBold));
  QToolBar* bar = Child<QToolBar>(control, "FormatToolBar");
  ASSERT_NE(bar, nullptr);
  QAction* bold = nullptr;
  for (QAction* action : bar->actions()) {
    // The button is looked up by its tool tip among the bar's actions; a changed tip would leave
    // bold null and stop the case at the assertion below.
    if (action->toolTip() == QString::fromUtf8("黑体")) bold = action;
  }
  ASSERT_NE(bold, nullptr);
  // No event loop has run since the command, so the button still shows the old state.
  EXPECT_FALSE(bold->isChecked());
  // The tick, not the click, brings the check mark.
  EXPECT_TRUE(QTest::qWaitFor([bold] { return bold->isChecked(); }, 5000));
}

TEST(ControlWindows, ModalWindowsOpenWithTheirTitles) {
  HostedControl control;
  ModalCloser keywords;
  keywords.Arm();
  EXPECT_TRUE(control.CallBool(dovrel::kEditQueryKeyword));
  EXPECT_EQ(keywords.title, QString::fromUtf8("系统注册的关键词"));
  // One Arm serves one window, so the second window gets its own closer, and its title cannot be
  // mistaken for the first one's.
  ModalCloser range;
  range.Arm();
  EXPECT_TRUE(control.CallBool(dovrel::kPrint, {Variant(short{2})}));
  EXPECT_EQ(range.title, QString::fromUtf8("行范围打印"));
  EXPECT_TRUE(control.CallBool(dovrel::kPrint, {Variant(short{9})}));  // an unknown kind prints nothing
}

TEST(ControlWindows, PreviewShowsTheDocumentsPagesAndAnswersFalse) {
  HostedControl control;
  ModalCloser preview;
  preview.Arm();
  EXPECT_FALSE(control.Bool(58));
  // The closer counted the pages while the preview was open; a new document has one. The false
  // answer above is the normal result and no sign of failure.
  EXPECT_EQ(preview.previewPages, 1);
}

TEST(ControlWindows, RevisionHistoryListsTheRecordsInTheirColumns) {
  HostedControl control;
  const int id = control.CallInt(dovrel::kSetRevisalInfo, {Variant(0), Variant(short{2}), Variant("李医生"),
                                                            Variant("D001"), Variant("")});
  // The number is used below to recognise the record's row in the list.
  ASSERT_GT(id, 0);
  ModalCloser history;
  history.Arm();
  control.Call(dovrel::kShowRevisionHistory);
  EXPECT_EQ(history.title, QString::fromUtf8("修订版本"));
  // Six columns must have been read, or the indexing below would go outside the list.
  ASSERT_EQ(history.firstRow.size(), 6);
  // The first column may hold more than the number, so just its beginning is compared.
  EXPECT_TRUE(history.firstRow[0].startsWith(QString::number(id)));
  EXPECT_EQ(history.firstRow[1], QStringLiteral("2"));
  EXPECT_EQ(history.firstRow[2], QString::fromUtf8("李医生"));
  EXPECT_EQ(history.firstRow[3], QStringLiteral("D001"));
}

TEST(ControlWindows, FileInsertMergesTheLinesOfATextFile) {
  HostedControl control;
  const std::string path = TempPath("merge.txt");
  {
    // The inner block closes the stream, so all three lines are on disk before the merge reads the
    // file.
    std::ofstream file(path, std::ios::binary);
    file << "first\r\nsecond\r\nthird\r\n";
  }
  const int before = control.CallInt(dovrel::kGetBaseLineCount);
  EXPECT_TRUE(control.CallBool(dovrel::kFileInsert, {Variant(path), Variant(short{0})}));
  // The check asks for growth and not for an exact number, which leaves open how the merged lines
  // join the existing one.
  EXPECT_GT(control.CallInt(dovrel::kGetBaseLineCount), before);
  // The second merge is measured from here, or the growth from the first would already satisfy its
  // check.
  const int merged = control.CallInt(dovrel::kGetBaseLineCount);
  const std::string named = TempPath("合并.txt");
  std::ofstream(named, std::ios::binary) << "fourth\r\nfifth\r\n";
  EXPECT_TRUE(control.Bool(25, named));  // by number, the path taken as UTF-8
  EXPECT_GT(control.CallInt(dovrel::kGetBaseLineCount), merged);
  EXPECT_FALSE(control.Bool(25, TempPath("absent.txt")));
}

}  // namespace
}  // namespace structured::test
