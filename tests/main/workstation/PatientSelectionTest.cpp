/*
 * Drives the main window through its tree, patient cards and search box against a database with
 * three admissions, then tests how a card is drawn. Choosing a patient by node, card click or
 * arrow key fills the working context with trimmed values, while the cards keep the blanks as
 * stored. The chosen number also lands in the global SelectedPatId, which the locate command reads
 * to find a card. The search moves the highlight in the tree but leaves the context alone. The
 * window tests run once per database engine.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Connection.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::ClickNode;
using test::WorkstationFixture;

// The three admissions carry blanks in different stored values (age and bed of 0002, name of
// 0003), so a test can tell a trimmed value from one passed on as stored.
class PatientSelectionTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Returning from a skipping base SetUp does not end this function, so without the check the
    // admissions would still be added after a skip.
    if (IsSkipped()) return;
    AddAdmission("0001", "张某", {{"BedNumber", "3"}});
    AddAdmission("0002", "王五",
                 {{"Sex", "女"},
                  {"Age", " 8 "},
                  {"AgeUnit", "月"},
                  {"BedNumber", " 12 "},
                  {"Folk", "汉族"},
                  {"Native", "江苏"},
                  {"NativeCity", "南京"},
                  {"Occupation", "教师"},
                  {"Birthdate", "2023-05-06 00:00:00"},
                  {"InDate", "2024-03-04 09:15:00"},
                  {"Diagnosis1", "肺炎"},
                  {"Diagnosis4", "贫血"},
                  {"MainNarrative", "咳嗽三天"},
                  {"LinkmanTel", "025-1234"},
                  {"MainDoctor", "李四"}});
    AddAdmission("0003", " 空格 ", {{"BedNumber", "7"}, {"MainDoctor", "张三"}});
  }
  void TearDown() override {
    // These globals outlive the window. The search test turns the length limit on, and a limit
    // left behind would change how later tests treat typed numbers.
    PatIdLenLimited = "否";
    PatIdLength = 0;
    MainWindowFixture::TearDown();
  }

  // Views of the department, so all three patients are listed.
  void WithDepartmentView(const std::function<void(TForm_Zck&)>& use) {
    WithMainWindow([&](TForm_Zck& window) {
      window.RadioButton2->click();
      use(window);
    });
  }

  // The full-width colon ends the number in a node's text, so "000" does not match "0001：张某_3" by
  // its beginning alone. Gives null when the patient is not listed.
  static QTreeWidgetItem* PatientNode(TForm_Zck& window, const QString& patId) {
    for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i)
      if (window.TreeView1->topLevelItem(i)->text(0).startsWith(patId + "：")) return window.TreeView1->topLevelItem(i);
    return nullptr;
  }
};

TEST_P(PatientSelectionTest, SelectingAPatientLoadsTheAdmission) {
  WithDepartmentView([&](TForm_Zck& window) {
    // Filled beforehand so that finding them empty after the click proves that choosing a patient
    // clears them.
    window.SetTraceMode("3");
    window.SetRW("R");
    window.SetSubmitFlag("1");
    ClickNode(window, PatientNode(window, "0002"));
    EXPECT_EQ(window.PatId(), "0002");
    EXPECT_EQ(window.InDate(), "2024-03-04 09:15:00");
    EXPECT_EQ(window.PatOffice(), "内科");
    EXPECT_EQ(window.MainDoctor(), "李四");
    EXPECT_EQ(window.MainDoctorLevel(), "7");  // 李四's level in the operator's department
    EXPECT_EQ(window.Sex(), "女");
    // Built from the stored " 8 " and "月": the number is trimmed before its unit follows. The
    // patient text further down shows the bare 8 instead.
    EXPECT_EQ(window.AgeText(), "8月");
    EXPECT_EQ(window.BedNumber(), "12");
    EXPECT_EQ(window.MainNarrative(), "咳嗽三天");
    EXPECT_EQ(window.LinkmanTel(), "025-1234");
    EXPECT_EQ(window.Diagnosis1(), "肺炎");
    EXPECT_EQ(window.Diagnosis4(), "贫血");
    EXPECT_EQ(window.Birthdate(), "2023-05-06");
    EXPECT_EQ(window.InYear(), "2024");
    EXPECT_EQ(window.InMonth(), "03");
    EXPECT_EQ(window.InDay(), "04");
    EXPECT_EQ(window.InHour(), "09");
    EXPECT_EQ(window.InMinute(), "15");
    for (const QString& emptied : {window.TraceMode(), window.RW(), window.SubmitFlag(), window.TimeLimit(),
                                   window.LastPrnName(), window.RevisionState()})
      EXPECT_TRUE(emptied.isEmpty());
    // The native place joins Native and NativeCity without a separator, 江苏 and 南京 giving 江苏南京, and
    // the admission date stands on a line of its own after its label.
    EXPECT_EQ(window.Memo1->toPlainText(),
              "【主治医师：】李四\n【住院号：】0002\n【病人姓名：】王五\n【性别：】女\n【年龄：】8\n"
              "【民族：】汉族\n【科室：】内科\n【籍贯：】江苏南京\n【职业：】教师\n【床位号：】12\n"
              "【入院日期：】\n2024-03-04 09:15:00");

    // Another patient replaces the values; a main doctor who is no user of the department has no level.
    ClickNode(window, PatientNode(window, "0001"));
    EXPECT_EQ(window.MainDoctorLevel(), "8");
    EXPECT_TRUE(window.Diagnosis1().isEmpty());
    window.SetPatId(QString());
    EXPECT_TRUE(window.InDate().isEmpty());
    EXPECT_TRUE(window.Memo1->toPlainText().isEmpty());
  });
}

TEST_P(PatientSelectionTest, TheCardClickSelectsThePatientNode) {
  WithDepartmentView([&](TForm_Zck& window) {
    ASSERT_EQ(window.ListView1->count(), 3);
    const auto& cards = window.ListView1->Cards();
    EXPECT_EQ(cards[1].BedNumber, " 12 ");  // cards keep the stored values
    EXPECT_EQ(cards[2].Caption, "说明第2个名称");
    // Without this the nodes would start closed, and the check that 0003 is closed after the click
    // would prove nothing.
    window.TreeView1->expandAll();

    const QRect card = window.ListView1->visualItemRect(window.ListView1->item(0));
    QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, {}, card.center());
    EXPECT_EQ(window.PatId(), "0001");
    EXPECT_EQ(window.PatName(), "张某");
    ASSERT_NE(window.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(window.TreeView1->currentItem()->text(0), "0001：张某_3");
    EXPECT_TRUE(window.TreeView1->currentItem()->isExpanded());
    EXPECT_FALSE(PatientNode(window, "0003")->isExpanded());  // the tree was collapsed first
    EXPECT_EQ(window.NodeLevel(), "0");
    EXPECT_EQ(SelectedPatId, "0001");

    // Blanks around the stored name or bed number: the tree shows the values without them, and the card still
    // selects its own patient's node, never leaving the highlight on another patient.
    for (const int row : {1, 2}) {
      const QRect area = window.ListView1->visualItemRect(window.ListView1->item(row));
      QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, {}, area.center());
      const QString patId = row == 1 ? "0002" : "0003";
      EXPECT_EQ(window.PatId(), patId);
      ASSERT_NE(window.TreeView1->currentItem(), nullptr);
      EXPECT_EQ(window.TreeView1->currentItem()->text(0), row == 1 ? "0002：王五_12" : "0003：空格_7");
      EXPECT_TRUE(window.TreeView1->currentItem()->isExpanded());
      EXPECT_EQ(SelectedPatId, patId);
    }
    // The loop ends on 0003, the admission stored with 张三 as main doctor, so the details follow
    // the last card clicked.
    EXPECT_EQ(window.MainDoctor(), "张三");
  });
}

TEST_P(PatientSelectionTest, ACardReachedByKeysSelectsItsPatientAsAClickDoes) {
  WithDepartmentView([&](TForm_Zck& window) {
    ASSERT_EQ(window.ListView1->count(), 3);
    const QRect first = window.ListView1->visualItemRect(window.ListView1->item(0));
    QTest::mouseClick(window.ListView1->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(window.PatId(), "0001");
    // The card list has the focus after a patient is chosen; the arrow keys move its highlight.
    window.ListView1->setFocus();
    // Where Right or Down leads depends on how many cards fit in a row, so the row reached is read
    // back from the list and compared with that row's card rather than with a fixed patient.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Home}) {
      QTest::keyClick(window.ListView1->viewport(), key);
      const int row = window.ListView1->currentRow();
      ASSERT_GE(row, 0);
      EXPECT_EQ(window.PatId(), window.ListView1->Cards()[row].PatId) << "row " << row;
      // The card holds " 空格 " as stored and the context holds it trimmed, so the card's side is
      // trimmed for the comparison.
      EXPECT_EQ(window.PatName(), window.ListView1->Cards()[row].PatName.trimmed()) << "row " << row;
    }
  });
}

TEST_P(PatientSelectionTest, TheCardButtonsShowAndLocate) {
  WithDepartmentView([&](TForm_Zck& window) {
    ASSERT_TRUE(window.ListView1->isVisible());
    window.AdvTB14->trigger();
    EXPECT_FALSE(window.ListView1->isVisible());
    EXPECT_EQ(window.AdvTB14->text(), "显示卡片");
    EXPECT_FALSE(window.Image1->isHidden());  // the background shows where the cards were
    window.AdvTB14->trigger();
    EXPECT_TRUE(window.Image1->isHidden());
    EXPECT_TRUE(window.ListView1->isVisible());
    EXPECT_EQ(window.AdvTB14->text(), "关闭卡片");

    // Writing the global directly shows that the locate command goes by SelectedPatId and not by
    // the patient in the window's context.
    SelectedPatId = "0003";
    window.AdvTB15->trigger();
    EXPECT_EQ(window.ListView1->currentRow(), 2);
    SelectedPatId = "none";
    // Row 0 is made current first; otherwise the highlight left on row 2 by the step above would
    // satisfy the check.
    window.ListView1->setCurrentRow(0);
    window.AdvTB15->trigger();
    EXPECT_EQ(window.ListView1->currentRow(), 2);  // no match: the last card stays selected
  });
}

// A stored in-patient number with blanks around it: the tree shows it without them, and locating the card of
// the selected patient still finds that patient's own card.
TEST_P(PatientSelectionTest, TheCardOfANumberStoredWithBlanksIsLocatedForItsPatient) {
  AddAdmission(" 0005 ", "陈九", {{"BedNumber", "5"}});
  WithDepartmentView([&](TForm_Zck& window) {
    const auto& cards = window.ListView1->Cards();
    int own = -1;
    // The cards keep the stored number, so the row is looked up with its blanks, while the tree
    // node is found under the plain 0005.
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
      if (cards[i].PatId == " 0005 ") own = i;
    ASSERT_GE(own, 0);
    ASSERT_NE(own, static_cast<int>(cards.size()) - 1);  // the last card would stay selected anyway
    ClickNode(window, PatientNode(window, "0005"));
    EXPECT_EQ(window.ListView1->currentRow(), own);
    // The click loads that admission: its details fill the working context and the patient text.
    const QString inDate =
        Db().Scalar("SELECT InDate FROM KV_PatBasInf WHERE PatId = :id", {{":id", " 0005 "}}).toString().trimmed();
    // The query has to bind the number with its blanks, as it is stored; the date is read back
    // because this test does not set one.
    ASSERT_FALSE(inDate.isEmpty());
    EXPECT_EQ(window.InDate(), inDate);
    EXPECT_EQ(window.BedNumber(), "5");
    EXPECT_FALSE(window.PatOffice().isEmpty());
    EXPECT_TRUE(window.Memo1->toPlainText().contains("【住院号：】0005\n【病人姓名：】陈九\n"))
        << window.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(window.Memo1->toPlainText().endsWith(inDate)) << window.Memo1->toPlainText().toStdString();
  });
}

TEST_P(PatientSelectionTest, TheSearchSelectsANodeWithoutChangingThePatient) {
  // Shares bed 3 with 0001 but is not in the tree: the bed look-up takes the higher number, 0009,
  // finds no node for it and selects nothing.
  AddAdmission("0009", "出院病人", {{"BedNumber", "3"}, {"PigeonholeTag", "9"}});
  Ws().SetSystemParameter("限定住院号长度", "是");
  // Emptied first so that 4 is the one length on record, the length to which "2" is padded as
  // "0002".
  Db().Execute("DELETE FROM KV_PatIdLen");
  Db().Execute("INSERT INTO KV_PatIdLen (PatIdLen) VALUES (4)");
  WithDepartmentView([&](TForm_Zck& window) {
    window.Adv2->setCurrentIndex(1);
    struct Case {
      QString condition, typed, selected, valueAfter;
    };
    const Case cases[] = {
        {"住院号", "2", "0002：王五_12", "0002"},   // padded before the search
        {"住院号", "２", "0002：王五_12", "0002"},  // committed by the input method in full-width digits
        {"姓名", "空格", "0003：空格_7", "空格"},   // names are compared without their blanks
        {"姓名", "2", "", "2"},                     // names are not padded
        {"床号", "7", "0003：空格_7", "7"},
        {"床号", "７", "0003：空格_7", "７"},
        {"床号", "3", "", "3"},                     // the discharged patient 0009 has the higher number
    };
    for (const Case& c : cases) {
      window.TreeView1->setCurrentItem(nullptr);
      window.ComboBox1->setCurrentText(c.condition);
      window.Edit53->clear();
      test::TypeText(window.Edit53, c.typed);
      QTest::keyClick(window.Edit53, Qt::Key_Return);
      QTreeWidgetItem* selected = window.TreeView1->currentItem();
      EXPECT_EQ(selected ? selected->text(0) : QString(), c.selected) << c.condition.toStdString();
      // Padding and conversion are written back for the in-patient number, where "２" leaves "0002"
      // in the box. The bed number is matched as 7 but the box keeps "７".
      EXPECT_EQ(window.Edit53->text(), c.valueAfter);
      if (selected) {
        EXPECT_TRUE(selected->isExpanded());
      }
    }
    EXPECT_FALSE(window.HasPatient());  // searching never runs the node click
    window.BitBtn2->click();
    EXPECT_TRUE(window.Edit53->text().isEmpty());
  });
}

// The main window has no default button: Enter in a field that does not take it (the tree, the condition box)
// runs nothing, and Enter in the search box runs the search once.
TEST_P(PatientSelectionTest, EnterRunsTheSearchOnlyFromTheSearchBox) {
  WithDepartmentView([&](TForm_Zck& window) {
    // A patient's nodes are made when it is opened, so this has to come before child(0) is used.
    QTreeWidgetItem* patient = test::OpenPatient(PatientNode(window, "0002"));
    ASSERT_NE(patient, nullptr);
    ASSERT_GT(patient->childCount(), 0);
    window.TreeView1->setCurrentItem(patient->child(0));
    window.Adv2->setCurrentIndex(1);  // the page "定位" shown, its buttons with it
    for (QWidget* field : std::initializer_list<QWidget*>{window.TreeView1, window.ComboBox1}) {
      SCOPED_TRACE(field->objectName().toStdString());
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
      EXPECT_TRUE(patient->isExpanded());  // 定位 would have collapsed the tree
      EXPECT_EQ(window.TreeView1->currentItem(), patient->child(0));
    }
    window.ComboBox1->setCurrentText("床号");
    test::TypeText(window.Edit53, "7");
    // Read after the typing, so that the difference counts what Enter itself runs.
    const quint64 before = platform::Connection::StatementsRun();
    QTest::keyClick(window.Edit53, Qt::Key_Return);
    EXPECT_EQ(platform::Connection::StatementsRun() - before, 1u);  // the bed's one look-up
    ASSERT_NE(window.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(window.TreeView1->currentItem()->text(0), "0003：空格_7");
  });
}

TEST_P(PatientSelectionTest, LaboratoryResultsOfThePatientAreShown) {
  const QString labFile = QDir(QString::fromStdString(platform::DataFolder())).filePath("lis.db");
  QFile::remove(labFile);
  {
    // The block closes this connection before the window opens the same file through its setting.
    platform::Connection lab("lab");
    lab.SetConnectionString("Driver=SQLite;Database=" + labFile);
    lab.Execute("CREATE TABLE LisResult (病历号 TEXT, 项目代号 TEXT, 项目名称 TEXT, 参考上限 TEXT, 参考下限 TEXT)");
    // Two rows belong to 0002 and one to 0001, so two rows in the grid show that the query filters
    // by patient. " WBC " has blanks to be trimmed.
    lab.Execute("INSERT INTO LisResult VALUES ('0002', ' WBC ', '白细胞', '10', '4'), ('0002', 'HB', "
                "'血红蛋白测定值较长的项目名称甲乙', '160', '110'), ('0001', 'X', 'Y', '1', '0')");
  }
  WorkstationFixture::SetSetting("Laboratory", "ConnectionString", "Driver=SQLite;Database=" + labFile);
  WorkstationFixture::SetSetting("Startup", "LisFlag", "yes");
  // Written in another case than the created LisResult, which SQLite treats as the same table, so
  // the check of the name must ignore case too.
  WorkstationFixture::SetSetting("Startup", "LisTable", "lisresult");
  WithDepartmentView([&](TForm_Zck& window) {
    EXPECT_TRUE(window.Adv4->isTabVisible(window.Adv4->indexOf(window.Adv45)));
    ClickNode(window, PatientNode(window, "0002"));
    ASSERT_EQ(window.LabResultGrid->model()->rowCount(), 2);
    EXPECT_EQ(window.LabResultGrid->model()->columnCount(), 5);
    EXPECT_EQ(window.LabResultGrid->model()->index(0, 1).data().toString(), "WBC");
    const QStringList lines = window.LabResultText->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // 20, 30, 10 and 10 bytes, a Chinese character counting two; longer values are not cut.
    EXPECT_EQ(lines[0], "WBC" + QString(17, ' ') + "白细胞" + QString(24, ' ') + "10" + QString(8, ' ') + "4" +
                            QString(9, ' '));
    // In the first line WBC takes 3 bytes and 17 blanks and 白细胞 6 and 24. The long name here has
    // 16 characters, 32 bytes for a field of 30, so 160 follows it without a blank.
    EXPECT_TRUE(lines[1].startsWith("HB" + QString(18, ' ') + "血红蛋白测定值较长的项目名称甲乙160"));
    EXPECT_FALSE(window.LabResultGrid->isHidden());
    // Choosing the page gives the result text its height.
    QTabBar* pages = window.Adv4->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(window.Adv4->indexOf(window.Adv45)).center());
    ASSERT_EQ(window.Adv4->currentWidget(), window.Adv45);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.LabResultText->height(), 359);
    EXPECT_EQ(window.LabResultText->grab().height(), 359);
  });
  // A table name that is no table of the laboratory database is refused before any statement runs.
  WorkstationFixture::SetSetting("Startup", "LisTable", "LisResult; DROP TABLE LisResult");
  WithDepartmentView([&](TForm_Zck& window) {
    Ws().Messages().Clear();
    ClickNode(window, PatientNode(window, "0002"));
    ASSERT_FALSE(Ws().Messages().Messages().empty());
    EXPECT_TRUE(window.InDate().isEmpty() || window.MainDoctor() != "李四");  // no admission data loaded
  });
  // The settings outlive both windows and would switch the laboratory page on for later tests. A
  // failed ASSERT in a lambda leaves that lambda alone, so these lines are still reached.
  WorkstationFixture::SetSetting("Startup", "LisFlag", "");
  WorkstationFixture::SetSetting("Startup", "LisTable", "");
  WorkstationFixture::SetSetting("Laboratory", "ConnectionString", "");
}

INSTANTIATE_TEST_SUITE_P(Engines, PatientSelectionTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

// ---------------------------------------------------------------------------------------------------------------
// Card drawing.

TEST(PatientCards, PicturesFollowSexAndSelection) {
  // An exact "男" gives the man's picture; "", "未知" and " 男" with a leading blank give the woman's.
  // The leading 1 or 2 in the file name tells plain from selected.
  const struct {
    const char* sex;
    bool selected;
    const char* file;
  } cases[] = {{"男", false, "1_man.bmp"}, {"男", true, "2_man.bmp"},     {"女", false, "1_woman.bmp"},
               {"", false, "1_woman.bmp"}, {"未知", true, "2_woman.bmp"}, {" 男", false, "1_woman.bmp"}};
  const QString gif = QString::fromStdString(platform::JoinPath(platform::DataFolder(), "GIF"));
  for (const auto& c : cases)
    EXPECT_EQ(PatientCardView::CardPicturePath(QString::fromUtf8(c.sex), c.selected), gif + "/" + c.file) << c.file;
}

// The lines lie 17 pixels apart, from y 15 to y 100. The bed keeps its stored blanks, whereas the
// admission date is cut to the minute.
TEST(PatientCards, TextsSitAtTheirOffsetsAndMoveRightWhenSelected) {
  const TListDataView card{"0002", "王五", "女", " 12 ", "8", "月", "2024-03-04 09:15:00", "肺炎", ""};
  const auto texts = PatientCardView::CardTexts(card, false);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], std::make_pair(QPoint(53, 15), QString("住院号：0002")));
  EXPECT_EQ(texts[1], std::make_pair(QPoint(60, 32), QString("  姓名：王五")));
  EXPECT_EQ(texts[2], std::make_pair(QPoint(60, 49), QString("  性别：女  年龄：8月")));
  EXPECT_EQ(texts[3], std::make_pair(QPoint(60, 66), QString("  床号： 12 ")));
  EXPECT_EQ(texts[4], std::make_pair(QPoint(15, 83), QString("入院日期：2024-03-04 09:15")));
  EXPECT_EQ(texts[5], std::make_pair(QPoint(15, 100), QString("诊断：肺炎")));
  const auto selected = PatientCardView::CardTexts(card, true);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(selected[i].first, texts[i].first + QPoint(2, 0));
  // A text that cannot be read as a date is returned unchanged rather than as an empty line.
  EXPECT_EQ(PatientCardView::CardDateText("not a date"), "not a date");
}

TEST(PatientCards, ThePictureIsStretchedOverTheCardAndAMissingOneLeavesAPlainCard) {
  const QString gif = QString::fromStdString(platform::JoinPath(platform::DataFolder(), "GIF"));
  QDir().mkpath(gif);
  // The picture is 20 pixels wide and the probed pixel lies at x 195, so blue there proves
  // stretching; drawn at its own size from the left, it would end at x 19.
  QImage blue(20, 10, QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 255));
  ASSERT_TRUE(blue.save(gif + "/1_man.bmp", "BMP"));
  const TListDataView man{"1", "甲", "男", "", "1", "岁", "", "", ""};
  const TListDataView woman{"2", "乙", "女", "", "1", "岁", "", "", ""};
  for (const auto& [card, corner] : {std::make_pair(man, QColor(0, 0, 255)), std::make_pair(woman, QColor())}) {
    QImage image(PatientCardView::kCardWidth, PatientCardView::kCardHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PatientCardView::PaintCard(painter, image.rect(), card, false);
    painter.end();
    if (corner.isValid()) EXPECT_EQ(image.pixelColor(195, 5), corner);
    else EXPECT_NE(image.pixelColor(195, 5), QColor(0, 0, 255));
    // Red text near the number's offset.
    bool red = false;
    // Text edges are blended with the ground, so a clearly red pixel is searched for in a small
    // area instead of being expected at one point.
    for (int x = 53; x < 150 && !red; ++x)
      for (int y = 15; y < 30 && !red; ++y) red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).blue() < 80;
    EXPECT_TRUE(red);
  }
  // Left in the data folder, the picture would be drawn by later tests that paint a man's card.
  QFile::remove(gif + "/1_man.bmp");
}

// Looser limits than in the search above, so that blended edge pixels of the text count as red as
// well; white fails because its green is 255.
bool Reddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }

TEST(PatientCards, EveryLineIsPaintedInsideTheCardsFrame) {
  PatientCardView view;
  view.resize(420, 300);
  view.AppendCard({"0002", "欧阳明华", "男", "12", "45", "岁", "2024-03-04 09:15:00", "社区获得性肺炎", ""});
  view.ShowCards();
  view.show();
  QCoreApplication::processEvents();
  const QImage shot = view.viewport()->grab().toImage();
  const QRect item(view.visualRect(view.model()->index(0, 0)).topLeft(),
                   QSize(PatientCardView::kCardWidth, PatientCardView::kCardFrameHeight));
  // Takes one pixel off the left and top and two off the right and bottom, so text touching the
  // frame line itself counts as outside.
  const QRect frame = item.adjusted(1, 1, -2, -2);
  int outside = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (!frame.contains(x, y) && Reddish(shot.pixelColor(x, y))) ++outside;
  EXPECT_EQ(outside, 0) << "red text drawn outside the card's frame";
  // Every line is there; the age line reaches its unit "岁" close to the frame's right edge.
  const auto texts = PatientCardView::CardTexts(*view.CardAt(0), false);
  for (size_t line = 0; line < texts.size(); ++line) {
    int rightmost = -1;
    for (int y = item.top() + texts[line].first.y(); y < item.top() + texts[line].first.y() + 13; ++y)
      for (int x = item.left(); x <= frame.right(); ++x)
        if (Reddish(shot.pixelColor(x, y))) rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, item.left() + texts[line].first.x()) << "line " << line << " is not painted";
    if (line == 2) {
      EXPECT_GE(rightmost, item.left() + 170) << "the age's unit is missing";
    }
  }
}

}  // namespace
}  // namespace velmora
