/*
 * Tests how the patient tree is filled, kept in step with the working context and used to open
 * forms. The list covers the operator's own in-hospital patients, the department or the returned
 * admissions; the nodes below a patient are made when it is opened. A click or key move on a node
 * sets the patient, the document key and the node level, and some system nodes hand over to a
 * registered form opener or the program starter. Openers and starter are process-wide and are
 * replaced here by recorders, which have to be taken out again before their objects are gone.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/FormRegistry.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ChildTexts;
using test::ClickNode;

// The order counts: the tests compare these seven as a block that follows a patient's record
// nodes, and as the whole list for a patient without records.
const QStringList kSystemNodeTexts = {"护：催产素静点(待产)记录表", "护：护理记录表单", "护：生命体征监测单",
                                      "护：体温单", "病案首页", "长期医嘱", "临时医嘱"};

// Records every form and command the tree asks for while the test runs.
class OpenedForms {
 public:
  // An entry is the form's name, a bar and the caption, so a form opened without a caption leaves
  // "TForm_QsNote|" with nothing after the bar.
  OpenedForms() {
    for (const char* name : {kDoctorOrdersForm, kVitalSignsForm, kOxytocinSheetForm, kNursingRecordForm,
                             kReviewersNotesForm, kTemperatureShowDataCommand})
      RegisterFormOpener(name, [this, name](const QString& caption, QWidget*) {
        opened << QString::fromUtf8(name) + "|" + caption;
      });
  }
  // The openers hold a pointer to this object, so empty ones replace them before it is destroyed.
  // The six names must match those of the constructor, or an opener would write into a dead
  // object.
  ~OpenedForms() {
    for (const char* name : {kDoctorOrdersForm, kVitalSignsForm, kOxytocinSheetForm, kNursingRecordForm,
                             kReviewersNotesForm, kTemperatureShowDataCommand})
      RegisterFormOpener(name, {});
  }
  QStringList opened;
};

// Around 0001 and 0002, three admissions drop out of the operator's first view for one reason
// each: 0003 has another main doctor, 0004 another department and 0005 the tag of a returned
// record.
class PatientTreeTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    // 0002 is added before 0001, so the tree can only show 0001 first by sorting on the number.
    AddAdmission("0002", "王五", {{"BedNumber", "12"}});
    AddAdmission("0001", "张某");
    AddAdmission("0003", "李某", {{"MainDoctor", "李四"}, {"BedNumber", "5"}});
    AddAdmission("0004", "外科病人", {{"MedOffice", "外科"}});
    AddAdmission("0005", "退回病人", {{"PigeonholeTag", "1"}});
    AddRecord("0002", "入院记录");
    // Blanks around type and name have to vanish from both the node text and the document key.
    AddRecord("0002", " 病程记录 ", "医", {{"PatName", " 王五 "}});
    AddRecord("0002", "护理评估", "护");
  }
  void TearDown() override {
    // The starter is static and captures locals of a test by reference, so it must not outlive
    // that test.
    TForm_Zck::SetProgramStarter({});
    MainWindowFixture::TearDown();
  }
};

TEST_P(PatientTreeTest, ListsTheOperatorsPatientsWithRecordTypesAndSystemNodes) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidget* tree = window.TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 2);  // 主治: only 张三's in-hospital patients of 内科, by number
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "0001：张某");  // no bed number, no "_"
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "0002：王五_12");
    // A patient without record rows still has the seven system nodes.
    EXPECT_EQ(ChildTexts(tree->topLevelItem(0)), kSystemNodeTexts);
    // Nurse documents never appear; names come without their blanks.
    QStringList expected = {"医：入院记录", "医：病程记录"};
    expected += kSystemNodeTexts;
    QStringList shown = ChildTexts(tree->topLevelItem(1));
    EXPECT_EQ(shown.size(), expected.size());
    for (const QString& text : expected) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The two record nodes are compared without regard to order, but the system nodes must follow
    // them in their fixed order.
    EXPECT_EQ(shown.mid(2), kSystemNodeTexts);
    EXPECT_EQ(window.ShownMedType(), "没有选择类型");
    EXPECT_FALSE(window.MyMemo->isVisible());
    EXPECT_EQ(tree->indentation(), 19);
    // Cards: one per admission, the card view shown.
    EXPECT_EQ(window.ListView1->count(), 2);
    EXPECT_TRUE(window.ListView1->isVisible());
    EXPECT_EQ(window.AdvTB14->text(), "关闭卡片");

    // 本科: every in-hospital patient of the department.
    window.RadioButton2->click();
    // 0003 joins with its other main doctor; 0004 of 外科 and the returned 0005 stay out.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "0003：李某_5");
  });
}

// The rebuild runs the same statements however many patients the ward has; each patient's documents keep the
// order in which they were written.
TEST_P(PatientTreeTest, RebuildingTakesAsManyStatementsForManyPatientsAsForFew) {
  WithMainWindow([&](TForm_Zck& window) {
    quint64 before = platform::Connection::StatementsRun();
    window.Button1->click();
    const quint64 forTwo = platform::Connection::StatementsRun() - before;
    ASSERT_EQ(window.TreeView1->topLevelItemCount(), 2);
    // Thirty patients, 0010 to 0039, join the two shown before, which makes 32 nodes with 0039 at
    // index 31. Statements run per patient would raise the count well above that of the first
    // rebuild.
    for (int p = 10; p < 40; ++p) {
      const QString patId = QString("00%1").arg(p);
      AddAdmission(patId, QString("病人%1").arg(p));
      // The types are written out of their usual sequence 甲, 乙, 丙, so a tree that sorted them
      // would be noticed.
      for (const char* type : {"丙记录", "甲记录", "乙记录"}) AddRecord(patId, QString::fromUtf8(type));
    }
    before = platform::Connection::StatementsRun();
    window.Button1->click();
    EXPECT_EQ(platform::Connection::StatementsRun() - before, forTwo);
    ASSERT_EQ(window.TreeView1->topLevelItemCount(), 32);
    QTreeWidgetItem* last = window.TreeView1->topLevelItem(31);
    EXPECT_EQ(last->text(0), "0039：病人39");
    EXPECT_EQ(ChildTexts(last).mid(0, 3), QStringList({"医：丙记录", "医：甲记录", "医：乙记录"}));
  });
}

// The nodes below a patient are made when the patient is opened, by the keyboard or by a click on its expand mark,
// each time showing the same nodes.
TEST_P(PatientTreeTest, APatientOpenedByKeyOrClickShowsItsNodes) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidget* tree = window.TreeView1;
    tree->resize(300, 600);
    QTreeWidgetItem* patient = tree->topLevelItem(1);
    // The node has no children yet, and Qt draws the expand mark by default for items with
    // children only, so the mark has to be forced.
    EXPECT_EQ(patient->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    const QImage closed = tree->grab().toImage();
    tree->setFocus();
    tree->setCurrentItem(patient);
    QTest::keyClick(tree->viewport(), Qt::Key_Right);
    ASSERT_TRUE(patient->isExpanded());
    QStringList shown;
    for (int i = 0; i < patient->childCount(); ++i) shown << patient->child(i)->text(0);
    EXPECT_EQ(shown, QStringList({"医：入院记录", "医：病程记录"}) + kSystemNodeTexts);
    // The record nodes are drawn below the patient, where the next patient was before.
    const QRect first = tree->visualItemRect(patient->child(0));
    ASSERT_TRUE(tree->viewport()->rect().contains(first));
    const QImage open = tree->grab().toImage();
    // visualItemRect() counts from the viewport, while the picture was grabbed from the whole tree
    // with its frame, so the row is shifted by the viewport's position.
    const QPoint offset = tree->viewport()->mapTo(tree, QPoint(0, 0));
    const QRect row = first.translated(offset);
    bool changed = false;
    for (int y = row.top(); y <= row.bottom() && !changed; ++y)
      for (int x = row.left(); x <= row.right() && !changed; ++x) changed = open.pixel(x, y) != closed.pixel(x, y);
    EXPECT_TRUE(changed);
    // Closed and opened again: the same nodes, made once.
    QTest::keyClick(tree->viewport(), Qt::Key_Left);
    EXPECT_FALSE(patient->isExpanded());
    test::OpenPatient(patient);
    // A second opening that made the nodes anew would double the count, from 9 to 18 here.
    EXPECT_EQ(patient->childCount(), shown.size());
    EXPECT_EQ(ChildTexts(tree->topLevelItem(0)), kSystemNodeTexts);
  });
}

TEST_P(PatientTreeTest, AMoveByKeysMakesTheHighlightedPatientCurrentAsAClickDoes) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidget* tree = window.TreeView1;
    ClickNode(window, tree->topLevelItem(0));
    const QString first = window.PatId();
    tree->setFocus();
    struct Move {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    };
    // With two patients listed, the second Down finds no further one, so the context must also
    // stay right when the highlight does not move.
    for (const Move move : {Move{Qt::Key_Down, Qt::NoModifier}, Move{Qt::Key_Down, Qt::NoModifier},
                            Move{Qt::Key_Up, Qt::NoModifier}, Move{Qt::Key_End, Qt::ControlModifier},
                            Move{Qt::Key_Home, Qt::NoModifier}}) {
      QTest::keyClick(tree->viewport(), move.key, move.modifiers);
      QTreeWidgetItem* highlighted = tree->currentItem();
      ASSERT_NE(highlighted, nullptr);
      ASSERT_EQ(highlighted->parent(), nullptr);
      // The patient panel and the working context name the highlighted patient.
      EXPECT_EQ(window.PatientNodeText(), highlighted->text(0));
      EXPECT_TRUE(highlighted->text(0).startsWith(window.PatId() + "：")) << highlighted->text(0).toStdString();
      EXPECT_EQ(SelectedPatId, window.PatId());
      EXPECT_EQ(window.NodeLevel(), "0");
    }
    EXPECT_EQ(window.PatId(), first);  // Home went back to the first patient
  });
}

TEST_P(PatientTreeTest, APressOnOnePatientReleasedOnAnotherMakesTheHighlightedOneCurrent) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidget* tree = window.TreeView1;
    ClickNode(window, tree->topLevelItem(0));
    ASSERT_TRUE(tree->isVisible());
    ASSERT_GE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* target = tree->topLevelItem(tree->topLevelItemCount() - 1);
    const QString targetText = target->text(0);
    // If the target were already the current patient, the checks after the drag would pass without
    // any effect of it.
    ASSERT_NE(targetText, window.PatientNodeText());
    QWidget* view = tree->viewport();
    const QPoint from = tree->visualItemRect(tree->topLevelItem(0)).center();
    const QPoint to = tree->visualItemRect(target).center();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // The move is built by hand to carry the left button as held: NoButton says that no button
    // caused the event, LeftButton that one is still down. Without the held button the view sees
    // no drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    QTreeWidgetItem* highlighted = tree->currentItem();
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(highlighted->text(0), targetText);  // the highlight followed the pointer
    EXPECT_EQ(window.PatientNodeText(), highlighted->text(0));
    EXPECT_TRUE(highlighted->text(0).startsWith(window.PatId() + "：")) << highlighted->text(0).toStdString();
  });
}

TEST_P(PatientTreeTest, ImagesFollowTheNodeKinds) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(1));
    EXPECT_EQ(TForm_Zck::TreeView1GetImageIndex(patient), 0);
    // The prefix does not decide the picture: nodes beginning with "护：" get 0, 5 or 6 according to
    // the rest of the text, and both kinds of orders share 3.
    const std::vector<std::pair<QString, int>> cases = {
        {"医：入院记录", 0},       {"护：护理记录表单", 0}, {"长期医嘱", 3}, {"临时医嘱", 3}, {"病案首页", 4},
        {"护：生命体征监测单", 5}, {"护：催产素静点(待产)记录表", 5}, {"护：体温单", 6}};
    for (const auto& [text, image] : cases) {
      QTreeWidgetItem* node = nullptr;
      for (int i = 0; i < patient->childCount(); ++i)
        if (patient->child(i)->text(0) == text) node = patient->child(i);
      ASSERT_NE(node, nullptr) << text.toStdString();
      EXPECT_EQ(TForm_Zck::TreeView1GetImageIndex(node), image) << text.toStdString();
      EXPECT_FALSE(node->icon(0).isNull());
    }
  });
}

// The patient pager below the tree keeps its 220 pixels; the tree takes the rest of the pane's height, and grows
// with the window.
TEST_P(PatientTreeTest, TheTreeTakesThePaneAboveThePatientPager) {
  WithMainWindow([&](TForm_Zck& window) {
    for (const int height : {768, 1000}) {
      SCOPED_TRACE(height);
      window.setWindowState(Qt::WindowNoState);
      window.resize(1024, height);
      QApplication::processEvents();
      EXPECT_EQ(window.Adv2->height(), 220);
      const int pane = window.AdvSplitter2->height();
      // The pane's height is split among tree, handle and pager, so the tree gets the pane less
      // 220 less the handle, and has to grow by whatever the pane gains.
      EXPECT_EQ(window.Adv1->height(), pane - 220 - window.AdvSplitter2->handleWidth());
    }
  });
}

TEST_P(PatientTreeTest, ReturnedViewListsReturnedAdmissionsAndOpensTheNotes) {
  OpenedForms forms;
  WithMainWindow([&](TForm_Zck& window) {
    ASSERT_TRUE(window.ComboBox2->isVisible());  // the operator has a returned record
    window.AdvSplitter1->setSizes({320, 700});
    // setSizes() does not emit splitterMoved, so the handler that places the box is called
    // directly.
    window.AdvSplitter1Moved();
    EXPECT_EQ(window.ComboBox2->x(), window.Panel4->width() - window.ComboBox2->width() - 5);
    ClickNode(window, window.TreeView1->topLevelItem(0));
    EXPECT_TRUE(forms.opened.isEmpty());  // "全部": no notes

    window.ComboBox2->setCurrentText("退回");
    // Choosing the entry is enough to rebuild the tree, no refresh button being needed; of the
    // five admissions 0005 alone has the tag "1".
    ASSERT_EQ(window.TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(window.TreeView1->topLevelItem(0)->text(0), "0005：退回病人");
    ClickNode(window, window.TreeView1->topLevelItem(0));
    EXPECT_EQ(forms.opened, QStringList{"TForm_QsNote|"});
  });
}

TEST_P(PatientTreeTest, APatientNodeMakesThePatientCurrentAndEmptiesTheDocumentKey) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(1));
    ClickNode(window, patient);
    EXPECT_EQ(window.PatId(), "0002");
    EXPECT_EQ(window.PatName(), "王五");
    EXPECT_EQ(window.InDate(), "2024-01-02 08:30:00");
    EXPECT_EQ(window.BedNumber(), "12");
    EXPECT_EQ(window.PatientNodeText(), "0002：王五_12");
    EXPECT_EQ(window.SelectedNodeText(), "0002：王五_12");
    EXPECT_EQ(window.NodeLevel(), "0");
    EXPECT_EQ(window.DocNurse(), "");
    EXPECT_EQ(window.DocumentKey(), "");
    EXPECT_EQ(window.ShownMedType(), "没有选择类型");
    EXPECT_EQ(SelectedPatId, "0002");
    EXPECT_EQ(SelectedMedType, "没有选择类型");
    // The card of the patient is located.
    EXPECT_TRUE(window.ListView1->isVisible());
    EXPECT_EQ(window.ListView1->currentRow(), 1);
  });
}

TEST_P(PatientTreeTest, ARecordTypeNodeSetsTheDocumentKeyOnlyWhenItChanges) {
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(1));
    patient->setExpanded(true);
    int keyChanges = 0;
    QObject::connect(window.Edit44, &QLineEdit::textChanged, [&] { ++keyChanges; });
    ClickNode(window, patient->child(1));  // 医：病程记录
    // Put together from trimmed values: the record was stored with " 王五 " and " 病程记录 ".
    EXPECT_EQ(window.DocumentKey(), "姓名:王五住院号:0002病历类型:病程记录");
    EXPECT_EQ(window.SelectedNodeText(), "病程记录");
    EXPECT_EQ(window.ShownMedType(), "病程记录");
    EXPECT_EQ(window.DocNurse(), "医");
    EXPECT_EQ(window.NodeLevel(), "1");
    EXPECT_EQ(SelectedMedType, "病程记录");
    // The key changes in one step; emptying it before setting it would count as two changes.
    EXPECT_EQ(keyChanges, 1);

    // A rebuild keeps the patient node selected and expanded; the same record node does not change the key.
    window.Button1->click();
    // The node is fetched anew because a rebuild may replace the items that older pointers refer
    // to.
    QTreeWidgetItem* again = window.TreeView1->currentItem();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(0), "0002：王五_12");
    EXPECT_TRUE(again->isExpanded());
    EXPECT_FALSE(window.MyMemo->isVisible());
    ClickNode(window, again->child(1));
    EXPECT_EQ(keyChanges, 1);
    // The patient node first empties the key; then the record node sets it again.
    ClickNode(window, again);
    ClickNode(window, again->child(1));
    // One change from the first click, one for emptying the key and one for setting it again; the
    // click after the rebuild added none.
    EXPECT_EQ(keyChanges, 3);
    EXPECT_EQ(window.DocumentKey(), "姓名:王五住院号:0002病历类型:病程记录");
  });
}

TEST_P(PatientTreeTest, SystemNodesOpenTheirFormsAndLeaveThePatientSelected) {
  OpenedForms forms;
  std::vector<std::pair<QString, QStringList>> started;
  bool programStarts = true;
  // Records the call without running a program and answers with programStarts, which is captured
  // by reference and read at the call, so the test can switch to failure midway.
  TForm_Zck::SetProgramStarter([&](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
    return programStarts;
  });
  WithMainWindow([&](TForm_Zck& window) {
    QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(1));
    patient->setExpanded(true);
    struct Case {
      QString node, opened, key;
    };
    const QString emptyKey = "姓名:王五住院号:0002病历类型:没有选择类型";
    // Both kinds of orders open the same form with the same caption, so the form gets no hint of
    // the kind from these two values.
    const Case cases[] = {{"长期医嘱", "TForm_DoctorZyyz|医嘱录入", emptyKey},
                          {"临时医嘱", "TForm_DoctorZyyz|医嘱录入", emptyKey},
                          {"护：生命体征监测单", "TForm_SMTZ|生命体征监测单", emptyKey},
                          {"护：催产素静点(待产)记录表", "TForm_CCSJDJLB|催产素静点(待产)记录表", emptyKey},
                          {"护：护理记录表单", "TForm_HLJLBD|护理记录表单", emptyKey}};
    for (const Case& c : cases) {
      forms.opened.clear();
      ClickNode(window, patient->child(0));  // a record node first, so the key changes
      for (int i = 0; i < patient->childCount(); ++i)
        if (patient->child(i)->text(0) == c.node) ClickNode(window, patient->child(i));
      EXPECT_EQ(forms.opened, QStringList{c.opened}) << c.node.toStdString();
      EXPECT_EQ(window.DocumentKey(), c.key) << c.node.toStdString();
      // The highlight returns to the patient although the node level stays at "1", the level of
      // the system node clicked.
      EXPECT_EQ(window.TreeView1->currentItem(), patient) << c.node.toStdString();
      EXPECT_EQ(window.NodeLevel(), "1");
    }

    // The front page starts the front-page program of the data folder with the in-patient number only.
    for (int i = 0; i < patient->childCount(); ++i)
      if (patient->child(i)->text(0) == "病案首页") ClickNode(window, patient->child(i));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, QString::fromStdString(platform::JoinPath(platform::DataFolder(), "KV_BASY.exe")));
    EXPECT_EQ(started[0].second, QStringList{"0002"});
    EXPECT_EQ(window.DocumentKey(), emptyKey);
    EXPECT_TRUE(Ws().Messages().Messages().empty());

    // A front-page program that cannot start is named, and the record shown stays shown and selected.
    programStarts = false;
    ClickNode(window, patient->child(0));
    // Taken after the record node was clicked, so a key or type emptied by the failed start would
    // be noticed.
    const QString shownKey = window.DocumentKey();
    const QString shownType = window.ShownMedType();
    for (int i = 0; i < patient->childCount(); ++i)
      if (patient->child(i)->text(0) == "病案首页") ClickNode(window, patient->child(i));
    // The failed attempt is recorded too, since the starter stores its arguments before it
    // answers.
    ASSERT_EQ(started.size(), 2u);
    ASSERT_EQ(Ws().Messages().Messages().size(), 1u);
    EXPECT_EQ(Ws().Messages().Messages()[0].text,
              "病案首页程序没有安装或不能启动：\r\r    " + QDir::toNativeSeparators(started[1].first));
    EXPECT_EQ(window.DocumentKey(), shownKey);
    EXPECT_EQ(window.ShownMedType(), shownType);
    EXPECT_EQ(window.TreeView1->currentItem(), patient->child(0));
    programStarts = true;

    // The temperature chart shows its page and keeps the document key.
    ClickNode(window, patient->child(0));
    const QString recordKey = window.DocumentKey();
    for (int i = 0; i < patient->childCount(); ++i)
      if (patient->child(i)->text(0) == "护：体温单") ClickNode(window, patient->child(i));
    EXPECT_EQ(window.Adv4->currentWidget(), window.Adv44);
    EXPECT_EQ(window.DocumentKey(), recordKey);
    // The window and the global differ here: the shown type says that none is chosen, while
    // SelectedMedType names the temperature chart.
    EXPECT_EQ(window.ShownMedType(), "没有选择类型");
    EXPECT_EQ(SelectedMedType, "体温单系统");
    EXPECT_FALSE(window.AdvDockPanel2->isVisible());
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, PatientTreeTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
