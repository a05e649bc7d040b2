// The Euro sign in the record's text, as a person types and pastes it and a host inserts it: one character of
// its own beside ASCII, Chinese and other Euro signs, removed by Backspace and Delete one character at a time,
// and saved and opened again as it was written. A record saved when the sign still took the byte after it into
// its cell opens with the text its writer meant.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string_view>
#include <string>
#include <vector>

#include "editor/model/Ansi.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

using namespace test::ids;

const std::vector<std::string> kTexts = {"€5 mg", "价格€中文字", "€中文", "a€", "€€x", "体温€38.5，中€"};

class EuroSign : public test::HostedControlTest {
 protected:
  std::string DocText() { return Call(kGetDocText).Str(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(frame, key, modifiers); }
  // Each character as the key that types it.
  void TypeKeys(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown),
                      Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
      QApplication::sendEvent(frame, &press);
      QApplication::sendEvent(frame, &release);
    }
  }
  void NewRecord() {
    Call(kOnNewFile);
    frame->setFocus();
    QTest::mouseClick(frame->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
  }
  void Reopen() { Call(kSetMimeFileString, {Variant(Call(kGetMimeFileString).Str())}); }
  CSentence* FirstRun() {
    CTextTool* tool = TextToolOf(&view());
    CTextObj* body = tool != nullptr ? tool->GetCaretTextObj(&view()) : nullptr;
    if (body == nullptr || body->GetRowCount() == 0) return nullptr;
    return body->GetRow(0)->GetSentence(0);
  }

  // The three ways text arrives: by key, from the clipboard and from the host.
  static constexpr const char* kWays[] = {"typed", "pasted", "inserted"};
  void Enter(const char* way, const std::string& text) {
    const std::string_view name(way);
    if (name == "typed") {
      TypeKeys(QString::fromStdString(text));
    } else if (name == "pasted") {
      QApplication::clipboard()->setText(QString::fromStdString(text));
      Key(Qt::Key_V, Qt::ControlModifier);
    } else {
      Call(kInsertTextAtTail, {Variant(text)});
    }
  }

  platform::ScriptedMessageResponder messages;
};

TEST_F(EuroSign, TypedPastedAndInsertedItIsOneCharacterAndReadsBack) {
  for (const char* way : kWays) {
    for (const std::string& text : kTexts) {
      SCOPED_TRACE(std::string(way) + " " + text);
      NewRecord();
      Enter(way, text);
      EXPECT_EQ(DocText(), text);
      Reopen();
      EXPECT_EQ(DocText(), text);
      // Typing after it goes in after it.
      Key(Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(frame, "k");
      EXPECT_EQ(DocText(), text + "k");
    }
  }
}

// Backspace after each character and Delete before it take away that character and no other; the rest is saved
// and read back whole.
TEST_F(EuroSign, BackspaceAndDeleteTakeOneCharacterAtEveryPosition) {
  for (const char* way : kWays) {
    for (const std::string& text : kTexts) {
      const QString characters = QString::fromStdString(text);
      for (qsizetype at = 0; at < characters.size(); ++at) {
        QString rest = characters;
        rest.remove(at, 1);
        for (const bool backspace : {true, false}) {
          SCOPED_TRACE(std::string(way) + " " + text + (backspace ? " Backspace after " : " Delete before ") +
                       std::to_string(at));
          NewRecord();
          Enter(way, text);
          Key(Qt::Key_Home, Qt::ControlModifier);
          for (qsizetype i = 0; i < at + (backspace ? 1 : 0); ++i) Key(Qt::Key_Right);
          Key(backspace ? Qt::Key_Backspace : Qt::Key_Delete);
          EXPECT_EQ(DocText(), rest.toStdString());
          Reopen();
          EXPECT_EQ(DocText(), rest.toStdString());
        }
      }
    }
  }
}

// On the screen: typed by its key at the start of a record, the sign is drawn (ink where it stands, where a space
// leaves none), and the text after it keeps its own place: "€5" shows the "5"
// where typing "中5" shows it, the sign being as wide as a Chinese character.
TEST_F(EuroSign, ItIsDrawnWhereItIsTypedAndTheTextAfterItKeepsItsPlace) {
  HoldCaretSteady();
  const auto shot = [this](const QString& typed) {
    NewRecord();
    TypeKeys(typed);
    Key(Qt::Key_Home, Qt::ControlModifier);  // the caret away from the text's end
    return OnScreen();
  };
  const QImage empty = shot(QString());
  const QImage space = shot(QStringLiteral(" "));
  const QImage euro = shot(QStringLiteral("€"));
  const QImage chinese = shot(QStringLiteral("中"));
  const QRect drawn = ChangedArea(empty, chinese);
  ASSERT_FALSE(drawn.isEmpty());
  // The pixels the sign's picture differs in from a space's (the caret stands at the start in each).
  const auto differing = [](const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
  };
  EXPECT_GT(differing(chinese, space), 20);
  EXPECT_GT(differing(euro, space), 20);
  EXPECT_GT(differing(euro, empty), differing(space, empty) + 20);
  // What follows the sign stands where it stands after a Chinese character.
  const QImage euroFive = shot(QStringLiteral("€5"));
  const QImage chineseFive = shot(QStringLiteral("中5"));
  const QRect five = ChangedArea(chinese, chineseFive);
  ASSERT_FALSE(five.isEmpty());
  EXPECT_EQ(ChangedArea(euro, euroFive), five);
}

// A run as the earlier builds stored it: the Euro sign's cell holds the byte after it, and the double-byte
// characters after it sit one byte off until a single-byte character. Saved that way, the record opens with the
// text as it was written, and is edited from there.
TEST_F(EuroSign, ARecordStoredWithTheOldPairingOpensAsItsWriterMeantIt) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text);
    NewRecord();
    Call(kInsertTextAtTail, {Variant(text)});
    CSentence* run = FirstRun();
    ASSERT_NE(run, nullptr);
    const std::string plain = Ansi(text);
    std::string old;
    for (size_t i = 0; i < plain.size(); ++i) {
      old.push_back(plain[i]);
      if (static_cast<unsigned char>(plain[i]) < 0x80) {
        old.push_back('\0');
      } else if (i + 1 < plain.size()) {
        old.push_back(plain[++i]);
      } else {
        old.push_back('\0');
      }
    }
    ASSERT_EQ(run->Text().size() % 2, 0u);
    ASSERT_NE(std::string(run->Text()), old) << "the old form differs";
    run->MutableText() = std::string_view(old);
    CTextRow* row = run->GetRow();
    while (row->GetSentenceCount() > 1) row->RemoveSentenceAt(1, true);
    Reopen();
    EXPECT_EQ(DocText(), text);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
    const QString characters = QString::fromStdString(text);
    const std::string shorter = characters.left(characters.size() - 1).toStdString();
    EXPECT_EQ(DocText(), shorter);
    Reopen();
    EXPECT_EQ(DocText(), shorter);
  }
}

}  // namespace
}  // namespace pellon
