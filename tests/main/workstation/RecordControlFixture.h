#pragma once
// A logged-in main window whose editor areas hold the registered document-editor control, with patient 0002
// (王五) admitted and the record type 病程记录 (trace mode 4) defined: the record editor is opened on the patient's
// 病程记录 and the test reads the control's document back through its methods.

#include <QString>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TPellonOCX.h"
#include "tests/main/workstation/MainWindowFixture.h"
#include "tests/support/ComponentRegistration.h"

namespace velmora::test {

class RecordControlFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (IsSkipped()) return;
    RegisterComponentLibrary(PELLONOCX2_LIBRARY);
    previous_ = SetEditorControlFactory(PellonEditorControlFactory());
    AddAdmission("0002", "王五");
    Insert("KV_MedType", {{"MedId", "01"}, {"MedType", "病程记录"}, {"Flag", "1"}, {"Traces", "4"},
                          {"HoldOperator", "公用"}, {"InitialPage", "无内容"}});
  }
  void TearDown() override {
    SetEditorControlFactory(std::move(previous_));
    MainWindowFixture::TearDown();
  }

  void AddPatientRecord(const QString& note) {
    AddRecord("0002", "病程记录", "医", {{"PatName", "王五"}, {"MedNote", note}, {"Traces", "4"}});
  }

  // Logs in as 张三 and opens 病程记录 of patient 0002 in the record editor.
  void WithRecord(const std::function<void(TForm_Zck&, DocumentEditor&)>& use) {
    WithMainWindow([&](TForm_Zck& window) {
      window.RadioButton2->click();
      QTreeWidgetItem* patient = test::OpenPatient(window.TreeView1->topLevelItem(0));
      ASSERT_NE(patient, nullptr);
      for (int i = 0; i < patient->childCount(); ++i)
        if (patient->child(i)->text(0).endsWith("病程记录")) ClickNode(window, patient->child(i));
      DocumentEditor& memo = window.Editors().Record();
      ASSERT_TRUE(memo.Connected());
      ASSERT_EQ(window.ShownMedType(), "病程记录");
      use(window, memo);
    });
  }

  QString StoredNote() {
    return Db().Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = '0002' AND MedType = '病程记录'").toString();
  }

  EditorControlFactory previous_;
};

}  // namespace velmora::test
