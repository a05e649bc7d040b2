/*
 * Swaps the process-wide editor control factory and nursing command installer for the length of a
 * test, and finds records in the patient tree by their node captions. OpenRecord goes through
 * RecordNode, which opens the patient before looking at its children. Notes are made and read back
 * by short-lived editors apart from the window under test.
 */
#include "tests/main/workstation/WardControlFixture.h"

#include <QTest>

#include "main/nursing/NursingAttach.h"
#include "main/workstation/TPellonOCX.h"
#include "tests/support/ComponentRegistration.h"

namespace velmora::test {

void WardControlFixture::SetUp() {
  MainWindowFixture::SetUp();
  if (IsSkipped()) return;
  RegisterComponentLibrary(PELLONOCX2_LIBRARY);
  // The returned factory is kept so that TearDown can hand it back.
  previous_ = SetEditorControlFactory(PellonEditorControlFactory());
  InstallNursing();
}

void WardControlFixture::TearDown() {
  TForm_Zck::SetCommandInstaller("nursing", {});
  SetEditorControlFactory(std::move(previous_));
  MainWindowFixture::TearDown();
}

void WardControlFixture::AddWardPatients() {
  AddAdmission("0002", "王五");
  AddAdmission("0003", "赵七");
  AddAdmission("0004", "孙八");
}

void WardControlFixture::AddRecordType(const QString& medType, const QString& traces) {
  // Static, so ids go on rising across the tests of one process: the first type added gets 1, the
  // next 2.
  static int number = 0;
  Insert("KV_MedType", {{"MedId", QString::number(++number)}, {"MedType", medType}, {"Flag", "1"},
                        {"Traces", traces}, {"HoldOperator", "公用"}, {"InitialPage", "无内容"}});
}

void WardControlFixture::AddPatientRecord(const QString& patId, const QString& patName, const QString& medType,
                                          const QString& note, const QString& traces) {
  AddRecord(patId, medType, "医", {{"PatName", patName}, {"MedNote", note}, {"Traces", traces}});
}

QWidget* WardControlFixture::EditingWindow(TForm_Zck& window) {
  // Qt gives a scroll area's viewport this object name; its parent is the scroll area itself,
  // which takes the keys.
  QWidget* viewport = window.MyMemo->findChild<QWidget*>("qt_scrollarea_viewport");
  return viewport != nullptr ? viewport->parentWidget() : nullptr;
}

QTreeWidgetItem* WardControlFixture::RecordNode(TForm_Zck& window, const QString& patId, const QString& medType) {
  for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* patient = window.TreeView1->topLevelItem(i);
    // The colon ends the id, so "0002" does not match a node that starts with "00021".
    if (!patient->text(0).startsWith(patId + "：")) continue;
    OpenPatient(patient);
    for (int k = 0; k < patient->childCount(); ++k)
      if (patient->child(k)->text(0) == "医：" + medType) return patient->child(k);
  }
  return nullptr;
}

void WardControlFixture::OpenRecord(TForm_Zck& window, const QString& patId, const QString& medType) {
  // The lookup may open the patient node even when no such record is found; the assertion then
  // returns before any click.
  QTreeWidgetItem* node = RecordNode(window, patId, medType);
  ASSERT_NE(node, nullptr) << patId.toStdString() << " " << medType.toStdString();
  ClickNode(window, node);
}

QString WardControlFixture::StoredNote(const QString& patId, const QString& medType) {
  return Db()
      .Scalar("SELECT MedNote FROM KV_MedNote WHERE PatId = :id AND MedType = :type",
              {{":id", patId}, {":type", medType}})
      .toString();
}

QString WardControlFixture::NoteWithText(const QString& text) {
  // Declared before the editor, so the host widget is destroyed after it.
  QWidget host;
  DocumentEditor writer(&host);
  if (!writer.Connected()) return QString();
  writer.Command("InsertTextAtTail", {text});
  return writer.GetMimeFileString();
}

QString WardControlFixture::TextOfStoredNote(const QString& note) {
  QWidget host;
  DocumentEditor reader(&host);
  if (!reader.Connected() || !reader.SetMimeFileString(note + " ")) return QString();
  return reader.GetDocText();
}

}  // namespace velmora::test
