// The option list dialogs driven by keys and clicks, and the select element's record after them.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "structured/control/OptionsDlg.h"
#include "structured/engine/DocWriters.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocWriter.h"
#include "structured/model/SelectElements.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

std::string NativeText(CEditEngine& engine) {
  auto writer = CreateDocWriter(&engine, OUTPUT_NATIVE);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  std::string text = buffer.ToString();
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Characters as the keyboard gives them, one key each (Chinese included).
void Type(QWidget* widget, const QString& text) {
  widget->setFocus();
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

using OptionItemKeys = EditorFixture;

// An item's name and value typed with "|" — the character the record joins the items with — keep their other
// characters, and the record opens again with the same items.
TEST_F(OptionItemKeys, ABarTypedIntoAnItemNeverSplitsItInTheRecord) {
  auto* select = dynamic_cast<CChoiceElement*>(InsertText(E_TEXT_SINGLE));
  ASSERT_NE(select, nullptr);
  AnswerNextDialog([](QDialog& dialog) {
    for (const char* typed : {"左|右", "a|b|"}) {
      AnswerNextDialog([typed](QDialog& item) {
        Type(Child<QPlainTextEdit>(item, "name"), U(typed));
        Type(Child<QLineEdit>(item, "value"), QStringLiteral("v|1"));
      });
      QTest::mouseClick(Child<QPushButton>(dialog, "add"), Qt::LeftButton);
    }
    auto* list = Child<QTableWidget>(dialog, "items");
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 1)->text(), U("左右"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("ab"));
    // The last row's value, typed into the item dialog opened by a double click on the row.
    AnswerNextDialog([](QDialog& item) {
      QPlainTextEdit* name = Child<QPlainTextEdit>(item, "name");
      name->moveCursor(QTextCursor::Start);
      Type(name, QStringLiteral("|x"));
      Type(Child<QLineEdit>(item, "value"), QStringLiteral("c|2"));
    });
    list->setCurrentCell(1, 1);
    emit list->cellDoubleClicked(1, 1);
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("xab"));
    EXPECT_EQ(list->item(1, 2)->text(), QStringLiteral("c2"));
  });
  select->EditValue();
  EXPECT_EQ(select->items, (std::vector<std::string>{"\xD7\xF3\xD3\xD2", "xab"}));  // 左右
  EXPECT_EQ(select->codes, (std::vector<std::string>{"", "c2"}));
  const std::string stored = NativeText(*engine);
  CEditorWnd other;
  other.StartEngine();
  ASSERT_TRUE(other.Engine()->OpenNative(stored));
  EXPECT_EQ(NativeText(*other.Engine()), stored);
  EXPECT_NE(stored.find("items=\"\xD7\xF3\xD3\xD2|xab\""), std::string::npos) << stored;
}

}  // namespace
}  // namespace structured::test
