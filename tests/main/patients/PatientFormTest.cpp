// The patient form shared by registration, editing and deletion: lists, area cascade, address copying and
// composing, Enter order, field highlight and the input method, on the real forms offscreen.

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "main/patients/InputMethods.h"
#include "main/patients/TForm_BRXXDJ.h"
#include "main/patients/TForm_BRXXDJ_XG.h"
#include "main/patients/TForm_Scbrxx.h"
#include "tests/main/patients/PatientsTestSupport.h"

namespace velmora {
namespace {

using namespace patients;

using platform::DbKind;
using velmora::test::PatientsFixture;
using velmora::test::TypeText;

// Copies the entries in list order, so comparisons made directly on the result also check the
// order.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// The operator picks `text` from a list (as a click on a drop-down item does).
void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  // A fatal assertion leaves only this helper, not the calling test. The failure is recorded and
  // neither the index nor the signal is touched, but the test's next lines still run.
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
  emit list->activated(index);
}

// Opening the popup is what makes a dependent list reload, so this stands for the operator's click
// on the arrow. Hiding it at once keeps an open popup from taking the input of the steps that
// follow.
void Drop(QComboBox* list) {
  list->showPopup();
  list->hidePopup();
}

// Each test gets its own fixture with the area list already stored, because the province lists are
// filled when a form opens and the other area lists are read from the same rows later.
class PatientFormTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<PatientsFixture>(GetParam());
    fx_->AddAreas();
  }
  std::unique_ptr<PatientsFixture> fx_;
};

TEST_P(PatientFormTest, OpeningFillsTheDictionaryListsAndTheFourProvinceLists) {
  // The ward name is stored with a space on each side, and the list is expected to show it
  // trimmed, as "一病区".
  fx_->Db().Execute("INSERT INTO KV_BedRoom (XH, BedRoom) VALUES ('1', ' 一病区 ')");
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  EXPECT_EQ(Items(form.CmB3).size(), 10);
  EXPECT_TRUE(Items(form.CmB3).contains("汉族"));
  EXPECT_TRUE(Items(form.CmB5).contains("已婚"));
  EXPECT_TRUE(Items(form.CmB19).contains("配偶"));
  EXPECT_TRUE(Items(form.CmB4).contains("农民"));
  EXPECT_EQ(Items(form.CmB15), QStringList{"一病区"});
  // The eight area rows name only two different provinces, so each of these four lists must show a
  // province once, however many city and county rows repeat it.
  for (QComboBox* province : {form.CmB6, form.Cmb9, form.CmB11, form.CmB16})
    EXPECT_EQ(Items(province), (QStringList{"山西", "山西北"}));
  // City and county lists start empty, since their content depends on a parent value and is read
  // only when they drop down.
  for (QComboBox* area : {form.CmB7, form.CmB8, form.CmB10, form.CmB12, form.CmB13, form.CmB17, form.CmB18})
    EXPECT_EQ(area->count(), 0);
  EXPECT_EQ(Items(form.CmB2), (QStringList{"岁", "月", "天", "小时"}));
  EXPECT_EQ(Items(form.CmB14), (QStringList{"门诊", "急诊", "其他医疗机构转入", "其他"}));
  EXPECT_TRUE(form.CmB3->isEditable());
  EXPECT_FALSE(form.CmB24->isEditable());
  EXPECT_TRUE(form.CmB24->findText(kKeyboardInputMethod) >= 0);
}

// One dependent list with the list it depends on, the message expected while that parent is empty,
// and the entries expected once the parent holds parentValue. The order of items does not matter
// because both sides are sorted before they are compared.
struct CascadeCase {
  const char* list;
  const char* parent;
  const char* message;
  const char* parentValue;
  QStringList items;
};

TEST_P(PatientFormTest, EachCityOrCountyListIsRefilledFromItsParentWhenItDropsDown) {
  // The expected entries follow from matching the parent as a beginning of the stored name. "太原"
  // also finds the row of "太原南", so it gives 小店区 and 迎泽区, while "太原南" gives 迎泽区 alone. In the same
  // way "山西" brings in 朔州, which is stored under "山西北".
  const CascadeCase cases[] = {
      {"CmB7", "CmB6", "请选择出生地！", "山西", {"太原", "大同", "朔州"}},
      {"CmB8", "CmB7", "请选择出生城市！", "太原", {"小店区", "迎泽区"}},
      {"CmB10", "Cmb9", "请选择籍贯！", "山西北", {"朔州"}},
      {"CmB12", "CmB11", "请选择现住址！", "山西", {"太原", "大同", "朔州"}},
      {"CmB13", "CmB12", "请选择现住址城市！", "大同", {"城区"}},
      {"CmB17", "CmB16", "请选择户口地址！", "山西北", {"朔州"}},
      {"CmB18", "CmB17", "请选择户口城市！", "太原南", {"迎泽区"}},
  };
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  for (const CascadeCase& c : cases) {
    SCOPED_TRACE(c.list);
    auto* list = form.findChild<QComboBox*>(c.list);
    auto* parent = form.findChild<QComboBox*>(c.parent);
    ASSERT_TRUE(list && parent);
    // The stale entry shows whether a reload took place: it must survive the drop with an empty
    // parent and be gone after the drop with a filled one.
    list->addItem("旧项");
    parent->setEditText(QString());
    const size_t before = fx_->MessageCount();
    Drop(list);
    ASSERT_EQ(fx_->MessageCount(), before + 1) << fx_->MessageTexts().join("|").toStdString();
    EXPECT_EQ(fx_->LastMessage().text, QString::fromUtf8(c.message));
    EXPECT_EQ(fx_->LastMessage().title, "提示:输入不正确");
    EXPECT_EQ(fx_->LastMessage().Icon(), platform::MB_ICONINFORMATION);
    EXPECT_EQ(Items(list), QStringList{"旧项"});  // kept, nothing read

    // The same list is dropped again, now with a parent value. The message count must stay at
    // before + 1, which proves that the second drop raised no message of its own.
    parent->setEditText(QString::fromUtf8(c.parentValue));
    Drop(list);
    EXPECT_EQ(fx_->MessageCount(), before + 1) << fx_->MessageTexts().join("|").toStdString();
    QStringList got = Items(list);
    QStringList want = c.items;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
  }
}

TEST_P(PatientFormTest, ACityListOpenedTwiceFollowsAChangedProvince) {
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  // The narrower province comes first, so the list holds one city and must grow to three when the
  // shorter name is entered. A list that was filled only once would still show 朔州 alone.
  form.CmB6->setEditText("山西北");
  Drop(form.CmB7);
  EXPECT_EQ(Items(form.CmB7), QStringList{"朔州"});
  form.CmB6->setEditText("山西");
  Drop(form.CmB7);
  EXPECT_EQ(Items(form.CmB7).size(), 3);  // a province whose name begins another's lists the cities of both
}

TEST_P(PatientFormTest, ChoosingTheBirthplaceCountyCopiesTheBirthplaceAndComposesTheAddressWithoutCounty) {
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  // Old values are placed in some of the target lists so that the copy has to overwrite them; with
  // empty targets, a copy that fills only blanks would pass too.
  form.CmB11->setEditText("旧省");
  form.CmB13->setEditText("旧县");
  form.CmB18->setEditText("旧县");
  // The order matters: a city or county can be chosen only after its list has been dropped,
  // because the drop loads the entries that Choose looks for.
  Choose(form.CmB6, "山西");
  Drop(form.CmB7);
  Choose(form.CmB7, "太原");
  Drop(form.CmB8);
  Choose(form.CmB8, "小店区");
  EXPECT_EQ(form.Cmb9->currentText(), "山西");
  EXPECT_EQ(form.CmB11->currentText(), "山西");
  EXPECT_EQ(form.CmB16->currentText(), "山西");
  EXPECT_EQ(form.CmB10->currentText(), "太原");
  EXPECT_EQ(form.CmB12->currentText(), "太原");
  EXPECT_EQ(form.CmB17->currentText(), "太原");
  EXPECT_EQ(form.CmB13->currentText(), "小店区");
  EXPECT_EQ(form.CmB18->currentText(), "小店区");
  EXPECT_EQ(form.Edit11->text(), "山西省太原市小店区");
  // A change of the current county by the operator composes the address with "县".
  form.CmB13->setFocus();
  form.CmB13->lineEdit()->selectAll();
  // The old county is selected first so that the typed text replaces it. Typing "清徐" ends the
  // address in "清徐县", whereas the chosen "小店区" above was used without a suffix.
  TypeText(form.CmB13, "清徐");
  EXPECT_EQ(form.Edit11->text(), "山西省太原市清徐县");
}

TEST_P(PatientFormTest, ValuesTheFormPutsIntoTheListsComposeNothing) {
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  form.Edit11->setText("手写地址");
  // setEditText changes the text from code, without the typing or choosing that the other tests
  // simulate. Neither the handwritten address nor the registered-address county in CmB18 may
  // change as a result.
  form.CmB8->setEditText("小店区");
  form.CmB12->setEditText("太原");
  form.CmB13->setEditText("小店区");
  EXPECT_EQ(form.Edit11->text(), "手写地址");
  EXPECT_TRUE(form.CmB18->currentText().isEmpty());
}

TEST_P(PatientFormTest, TheEditFormOnlyCopiesTheBirthplaceAndTheDeleteFormComposesWithCounty) {
  {
    // In the edit form a chosen county is still copied to the other lists, but the address stays
    // as it was, both after the choice and after typing into the current city.
    TForm_BRXXDJ_XG form(fx_->Window());
    PatientsFixture::ShowActive(form);
    form.Edit11->setText("原地址");
    form.CmB6->setEditText("山西");
    form.CmB7->setEditText("大同");
    Drop(form.CmB8);
    Choose(form.CmB8, "城区");
    EXPECT_EQ(form.CmB18->currentText(), "城区");
    EXPECT_EQ(form.CmB12->currentText(), "大同");
    EXPECT_EQ(form.Edit11->text(), "原地址");
    TypeText(form.CmB12, "x");
    EXPECT_EQ(form.Edit11->text(), "原地址");
  }
  {
    TForm_Scbrxx form(fx_->Window());
    PatientsFixture::ShowActive(form);
    form.CmB6->setEditText("山西");
    form.CmB7->setEditText("大同");
    Drop(form.CmB8);
    Choose(form.CmB8, "城区");
    // This form adds "县" to a chosen county even when the name already ends in "区", so "城区"
    // becomes "城区县". The registration form leaves the suffix out in the same situation.
    EXPECT_EQ(form.Edit11->text(), "山西省大同市城区县");
  }
}

TEST_P(PatientFormTest, EnterMovesAlongTheRegistrationChains) {
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  // Every pair sets its own starting focus, so the pairs are independent of each other and need
  // not form one path. A pair with the same field twice, such as Edit24, marks an end of the chain
  // where Enter leaves the focus in place.
  const std::pair<QWidget*, QWidget*> steps[] = {
      {form.Edit2, form.CmB1},   {form.CmB1, form.Edit4},   {form.CmB5, form.DateTimePicker2},
      {form.DateTimePicker2, form.Edit3}, {form.CmB2, form.CmB6}, {form.CmB10, form.CmB11},
      {form.Edit8, form.Edit10}, {form.Edit10, form.Edit11}, {form.Edit16, form.Edit20},
      {form.Edit19, form.DateTimePicker3}, {form.DateTimePicker3, form.Edit3}, {form.CmB16, form.CmB17},
      {form.CmB18, form.Edit10}, {form.Edit25, form.Edit17}, {form.Edit22, form.Edit24},
      {form.Edit24, form.Edit24}};
  for (const auto& [from, to] : steps) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    // The focus may sit on a widget inside the target, such as the editor within a list or date
    // field, so an ancestor of the focused widget is accepted as well.
    EXPECT_EQ(QApplication::focusWidget() == to || to->isAncestorOf(QApplication::focusWidget()), true)
        << from->objectName().toStdString() << " -> " << to->objectName().toStdString();
  }
}

TEST_P(PatientFormTest, EnterMovesAlongTheEditAndDeleteChains) {
  TForm_BRXXDJ_XG edit(fx_->Window());
  PatientsFixture::ShowActive(edit);
  for (const auto& [from, to] : {std::pair<QWidget*, QWidget*>{edit.CmB1, edit.MaskEdit2},
                                 {edit.CmB5, edit.Edit4}, {edit.Edit11, edit.CmB14}, {edit.CmB14, edit.CmB16},
                                 {edit.Edit10, edit.Edit6}, {edit.MaskEdit1, edit.Edit25}}) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
  }
  // The first form is closed before the second is shown, so that only one of them competes for the
  // active window and the focus.
  edit.close();
  TForm_Scbrxx remove(fx_->Window());
  PatientsFixture::ShowActive(remove);
  for (const auto& [from, to] : {std::pair<QWidget*, QWidget*>{remove.Edit8, remove.Edit10},
                                 {remove.Edit10, remove.Edit11}, {remove.CmB17, remove.CmB17},
                                 {remove.Edit24, remove.Edit24}}) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
  }
}

TEST_P(PatientFormTest, TheMousePaintsAFieldSkyBlueAndThePanelPaintsThemBack) {
  TForm_BRXXDJ form(fx_->Window());
  PatientsFixture::ShowActive(form);
  EXPECT_NE(PatientForm::FieldColour(form.Edit5), PatientForm::SkyBlue());
  // Moving on to a second field does not restore the first one: both stay blue until the mouse
  // handler of the panel resets them together.
  QTest::mouseMove(form.Edit5, QPoint(3, 3));
  QTest::mouseMove(form.Edit21, QPoint(3, 3));
  EXPECT_EQ(PatientForm::FieldColour(form.Edit5), PatientForm::SkyBlue());
  EXPECT_EQ(PatientForm::FieldColour(form.Edit21), PatientForm::SkyBlue());
  form.Panel2MouseMove();
  EXPECT_EQ(PatientForm::FieldColour(form.Edit5), PatientForm::WindowColour());
  EXPECT_EQ(PatientForm::FieldColour(form.Edit21), PatientForm::WindowColour());
  // Lists are never highlighted.
  form.FieldMouseMove(form.CmB3);
  EXPECT_NE(PatientForm::FieldColour(form.CmB3), PatientForm::SkyBlue());
}

TEST_P(PatientFormTest, TheChosenInputMethodIsSwitchedOnInTheNamedFieldsOnly) {
  QStringList switched;
  // The switcher replaces the real switching and records "field=method" in a local list that it
  // captures by reference. It must therefore be removed at the end of the test, before that list
  // goes out of scope.
  SetInputMethodSwitcher([&](QWidget* field, const QString& name) { switched << field->objectName() + "=" + name; });
  {
    TForm_BRXXDJ form(fx_->Window());
    PatientsFixture::ShowActive(form);
    form.CmB24->setCurrentIndex(form.CmB24->findText(kKeyboardInputMethod));
    form.CmB24->setFocus();
    form.Edit17->setFocus();  // leaving the picker assigns, entering 主诉 switches
    form.Edit19->setFocus();  // 床号 is not one of the fields
    form.CmB4->setFocus();
    // The exact list proves both the order and the absence of Edit19, which was entered between
    // the two recorded fields.
    EXPECT_EQ(switched, (QStringList{"Edit17=" + kKeyboardInputMethod, "CmB4=" + kKeyboardInputMethod}));
    EXPECT_EQ(AssignedInputMethod(form.Edit2), kKeyboardInputMethod);
    EXPECT_TRUE(AssignedInputMethod(form.Edit1).isEmpty());
  }
  switched.clear();
  {
    TForm_BRXXDJ_XG form(fx_->Window());
    PatientsFixture::ShowActive(form);
    // Here the picker is only entered and left, with nothing chosen in it, and the narrative field
    // must end up without an assigned method and without a switch.
    form.CmB24->setFocus();
    form.Edit17->setFocus();
    EXPECT_TRUE(switched.isEmpty());
    EXPECT_TRUE(AssignedInputMethod(form.Edit17).isEmpty());
  }
  SetInputMethodSwitcher({});
}

// Runs every test of the suite once per engine, with the engine's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Engines, PatientFormTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
