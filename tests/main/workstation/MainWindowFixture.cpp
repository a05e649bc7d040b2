/*
 * Seeds a test database with users and clinical rows, then drives the login form and the patient
 * tree with simulated keys and clicks. Rows go in through Insert, which AddAdmission and AddRecord
 * feed with default columns merged with the test's own. WithMainWindow logs in and hands the main
 * window to a callback from inside the modal hook, so a test does its window work within that
 * callback. The tree helpers at the end are meant for use there, because they need a live window.
 */
#include "tests/main/workstation/MainWindowFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "main/workstation/TForm_LongIn.h"

namespace velmora::test {

// The last field of a user is the operator level: 内科 has one user each at 8, 7 and 9, and 外科 has
// one at 8. WithMainWindow's default login relies on the first of them.
void MainWindowFixture::SetUp() {
  VELMORA_REQUIRE_ENGINE(GetParam());
  ws_ = std::make_unique<WorkstationFixture>(GetParam());
  ws_->AddUser({"内科", "张三", "abc", "8"});
  ws_->AddUser({"内科", "李四", "abc", "7"});
  ws_->AddUser({"内科", "王主任", "abc", "9"});
  ws_->AddUser({"外科", "赵六", "abc", "8"});
}

void MainWindowFixture::TearDown() { ws_.reset(); }

void MainWindowFixture::Insert(const QString& table, const Columns& columns) {
  QStringList names, parameters;
  platform::Bindings bindings;
  // Placeholders are numbered by position, so the columns A and B give "(A, B) VALUES (:p0, :p1)"
  // and the order of `columns` ties each name to its value.
  for (size_t i = 0; i < columns.size(); ++i) {
    names << columns[i].first;
    parameters << QString(":p%1").arg(i);
    bindings.emplace_back(parameters.back(), columns[i].second);
  }
  Db().Execute("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + parameters.join(", ") + ")",
               bindings);
}

namespace {

// `defaults` with the values of `given` in place of theirs, and the columns only `given` names added.
Columns Merged(Columns defaults, const Columns& given) {
  // A column named twice in `given` ends with its last value, because the first mention is by then
  // an entry of `defaults`. Names are compared with case, so "patid" would be added beside "PatId"
  // and not replace it.
  for (const auto& [column, value] : given) {
    bool replaced = false;
    for (auto& [name, old] : defaults)
      if (name == column) old = value, replaced = true;
    if (!replaced) defaults.emplace_back(column, value);
  }
  return defaults;
}

}  // namespace

void MainWindowFixture::AddAdmission(const QString& patId, const QString& patName, Columns columns) {
  // The id and name are defaults too, so a PatId in `columns` wins over the argument.
  Insert("KV_PatBasInf", Merged({{"PatId", patId},
                                 {"PatName", patName},
                                 {"MedOffice", "内科"},
                                 {"MainDoctor", "张三"},
                                 {"PigeonholeTag", "0"},
                                 {"InDate", kAdmissionTime},
                                 {"Sex", "男"},
                                 {"Age", "45"},
                                 {"AgeUnit", "岁"}},
                                columns));
}

void MainWindowFixture::AddRecord(const QString& patId, const QString& medType, const QString& docNurse,
                                  Columns columns) {
  // PatName is a fixed text and is not looked up from the admission; a test that compares names
  // must pass its own.
  Insert("KV_MedNote", Merged({{"PatId", patId},
                               {"PatName", "病人"},
                               {"MedType", medType},
                               {"DocNurse", docNurse},
                               {"MedNote", "无内容"},
                               {"MarkState", "1"},
                               {"InDate", kAdmissionTime}},
                              columns));
}

void MainWindowFixture::WithMainWindow(const std::function<void(TForm_Zck&)>& use, const QString& office,
                                       const QString& user, const QString& password) {
  TForm_LongIn login(QStringList{"velmora"});
  login.show();
  bool ran = false;
  ws_->onModal = [&](QDialog& form) {
    // `ran` is set before `use` runs, so a form opened from inside `use` goes to onForm, or is
    // answered with 0 when onForm is empty.
    if (form.objectName() != "Form_Zck" || ran) return onForm ? onForm(form) : 0;
    auto& window = static_cast<TForm_Zck&>(form);
    window.show();
    ran = true;
    use(window);
    return 0;
  };
  login.ComboBox1->setCurrentIndex(login.ComboBox1->findText(office));
  QTest::keyClick(login.ComboBox1, Qt::Key_Return);
  login.ComboBox2->setEditText(user);
  login.Edit1->setText(password);
  QTest::mouseClick(login.RzBitBtn1, Qt::LeftButton);
  // The hook refers to locals of this call, so it is removed before they go out of scope.
  ws_->onModal = nullptr;
  // ASSERT_TRUE leaves only this function; the calling test carries on after a failed login.
  ASSERT_TRUE(ran) << "the main window was not shown";
}

QTreeWidgetItem* OpenPatient(QTreeWidgetItem* node) {
  // An open node is left alone, since a second click on its mark would close it again.
  if (!node || node->isExpanded()) return node;
  QTreeWidget* tree = node->treeWidget();
  if (tree) tree->scrollToItem(node);
  const QRect area = tree ? tree->visualItemRect(node) : QRect();
  if (area.isValid() && tree->isVisible()) {
    // The expand mark sits in the indentation left of the node's text.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(area.left() - tree->indentation() / 2,
                                                                  area.center().y()));
    EXPECT_TRUE(node->isExpanded()) << "a click on the expand mark did not open the patient node";
  } else {
    // There is nothing to click when the tree is hidden or the node lies under a closed parent.
    node->setExpanded(true);
  }
  return node;
}

QStringList ChildTexts(QTreeWidgetItem* node) {
  OpenPatient(node);
  QStringList texts;
  // `node` must not be null here, although OpenPatient accepts that.
  for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
  return texts;
}

void ClickNode(TForm_Zck& window, QTreeWidgetItem* node) {
  ASSERT_NE(node, nullptr);
  window.TreeView1->setCurrentItem(node);
  window.TreeView1->scrollToItem(node);
  const QRect area = window.TreeView1->visualItemRect(node);
  if (area.isValid() && window.TreeView1->isVisible()) {
    QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {}, area.center());
  } else {
    // Without a visible row no click can land, so the handler is called directly, with the current
    // item already set as in the other branch.
    window.TreeView1Click();
  }
}

}  // namespace velmora::test
