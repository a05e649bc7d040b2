#pragma once
// A ward's main window as the program builds it: the registered document-editor control in its editor areas and
// the nursing commands (printing among them) installed. The test adds the patients, record types and records it
// needs, logs in as 张三 of 内科 and works through the tree and the editing window with real key and mouse events.

#include <QString>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/MainWindowFixture.h"

namespace velmora::test {

class WardControlFixture : public MainWindowFixture {
 public:
  // The control's editing window inside the record editor area (keys go to it, the mouse to its viewport).
  static QWidget* EditingWindow(TForm_Zck& window);
  // The node of patient `patId`'s record `medType`, the patient node opened first; null when there is none.
  static QTreeWidgetItem* RecordNode(TForm_Zck& window, const QString& patId, const QString& medType);
  // Clicks that node as the operator does.
  static void OpenRecord(TForm_Zck& window, const QString& patId, const QString& medType);

 protected:
  void SetUp() override;
  void TearDown() override;

  // The ward's in-patients of 张三: 0002 王五, 0003 赵七 and 0004 孙八.
  void AddWardPatients();
  // A record type every doctor may use, with trace mode `traces` and no initial page.
  void AddRecordType(const QString& medType, const QString& traces = "2");
  // Patient `patId`'s record of that type holding `note` ("无内容": never written).
  void AddPatientRecord(const QString& patId, const QString& patName, const QString& medType, const QString& note,
                        const QString& traces = "2");
  // The stored document of the record (empty when there is no row).
  QString StoredNote(const QString& patId, const QString& medType);
  // A stored document holding one line of text, made by a control of its own.
  static QString NoteWithText(const QString& text);
  // The plain text of a stored document as the editor reads it (a control of its own; "" when it does not read).
  static QString TextOfStoredNote(const QString& note);

 private:
  EditorControlFactory previous_;
};

}  // namespace velmora::test
