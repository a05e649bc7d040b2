// Opening a long record: the body text's rows are read when first asked for, and everything the writer and the
// host do afterwards sees the record exactly as a reading in one go would have made it.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "tests/editor/control/ControlHost.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

constexpr int kInsertTextAtTail = 58;
constexpr int kGetPageCount = 430;
constexpr int kGetDocText = 432;
constexpr int kSetMimeFileString = 440;
constexpr int kGetMimeFileString = 441;
constexpr int kSetEmendState = 304;

std::string RecordText(int paragraphs) {
  std::string text;
  for (int i = 1; i <= paragraphs; ++i) {
    if (i > 1) text += "\r\n";
    text += "第" + std::to_string(i) + "行 病程记录：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。";
  }
  return text;
}

// The MIME text of a record of about `paragraphs` / 33 pages, with its revisions kept when `revised`.
std::string RecordMime(int paragraphs, bool revised = false) {
  HostedControl source;
  if (revised) source.Call(kSetEmendState, {Variant(true)});
  source.Call(kInsertTextAtTail, {Variant(RecordText(paragraphs))});
  return source.CallText(kGetMimeFileString);
}

std::vector<const CTextObj*> BodyTexts(const CPellonData& document) {
  std::vector<const CTextObj*> bodies;
  for (int f = 0; f < document.GetWorkFormCount(); ++f) {
    const CWorkForm* form = document.GetWorkForm(f);
    for (int p = 0; p < form->GetPageCount(); ++p) {
      for (const CTextObj* body : form->GetPage(p)->BodyObjs()) bodies.push_back(body);
    }
  }
  return bodies;
}

int UnreadBodies(const CPellonData& document) {
  int unread = 0;
  for (const CTextObj* body : BodyTexts(document)) unread += body->RowsPassedOver() ? 1 : 0;
  return unread;
}

class RecordOpening : public InProcessControlTest {
 protected:
  void Show() {
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 760);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    Frame()->setFocus();
    QApplication::processEvents();
  }
  COFrame* Frame() { return control->Frame(); }
};

TEST_F(RecordOpening, ALongRecordReadsTheRowsOfThePagesShownAndTheRestWhenAsked) {
  const std::string mime = RecordMime(400);
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  const int pages = Call(kGetPageCount).ToI4();
  ASSERT_GE(pages, 8);
  EXPECT_GE(UnreadBodies(*control->Document()), pages - 2);  // what opening needed: the first page or two

  Show();
  const QImage shown = Frame()->viewport()->grab().toImage();
  EXPECT_GE(UnreadBodies(*control->Document()), pages - 3);  // painting the first page reads only what it shows
  EXPECT_NE(shown.pixel(shown.width() / 2, shown.height() / 2), 0u);

  // The host's questions read whatever they need and answer as for a record read in one go.
  EXPECT_NE(Call(kGetDocText).Str().find("第400行"), std::string::npos);
  EXPECT_EQ(Call(kGetMimeFileString).Str(), mime);
  EXPECT_EQ(UnreadBodies(*control->Document()), 0);
}

TEST_F(RecordOpening, TypingAtTheEndOfARecordOpenedUnreadLandsAtItsEnd) {
  const std::string mime = RecordMime(400);
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  Show();
  QTest::mouseClick(Frame()->viewport(), Qt::LeftButton, {}, QPoint(400, 200));  // into the first page's text
  QTest::keyClick(Frame(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(Frame(), "xyz");
  const std::string text = Call(kGetDocText).Str();
  EXPECT_NE(text.find("WBC 6.5。xyz"), std::string::npos);
  EXPECT_EQ(text.find("xyz"), text.rfind("xyz"));
  EXPECT_GT(text.find("xyz"), text.find("第400行"));
}

TEST_F(RecordOpening, CtrlEndInAnOpenedRecordShowsTheCaretAtItsEnd) {
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(RecordMime(400))}).ToBool());
  Show();
  QTest::mouseClick(Frame()->viewport(), Qt::LeftButton, {}, QPoint(400, 200));
  for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
    QTest::keyClick(Frame(), key, Qt::ControlModifier);
    QApplication::processEvents();
    const QRect caret = Frame()->View().CaretClientRect().ToQRect();
    EXPECT_FALSE(caret.isEmpty()) << key;
    EXPECT_TRUE(Frame()->viewport()->rect().contains(caret)) << "caret off screen after Ctrl+" << (key == Qt::Key_End ? "End" : "Home");
  }
  EXPECT_GT(Frame()->verticalScrollBar()->value(), Frame()->viewport()->height());  // the end is pages away
}

TEST_F(RecordOpening, RowsWithRevisionsAreReadAtOnce) {
  const std::string mime = RecordMime(100, true);
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(mime)}).ToBool());
  EXPECT_EQ(UnreadBodies(*control->Document()), 0);
  EXPECT_EQ(Call(kGetMimeFileString).Str(), mime);
}

// Damaged files are refused, or read, exactly as a reading in one go refuses or reads them: bytes changed at
// random in the rows of a record are opened both ways and the outcomes compared, with the saved bytes of the
// documents that open.
TEST(RecordOpeningDamage, ADamagedRecordOpensOrIsRefusedAsWhenReadInOneGo) {
  std::string native;
  ASSERT_EQ(TextFormToNativeBytes(RecordMime(200), native), TextFormStatus::kOk);
  std::mt19937 random(20261218);
  int opened = 0;
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::string damaged = native;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = native.size() / 8 + random() % (native.size() * 7 / 8);
      damaged[at] = static_cast<char>(random() % 4 == 0 ? 0xFF : random() % 256);
    }
    CPellonData passingOver;
    const bool openedPassingOver = passingOver.LoadFromBytes(damaged);
    CPellonData inOneGo;
    bool openedInOneGo = false;
    try {
      platform::Archive ar = platform::Archive::Loading(damaged);
      openedInOneGo = inOneGo.Serialize(ar, {});
    } catch (const platform::ArchiveError&) {
    }
    ASSERT_EQ(openedPassingOver, openedInOneGo) << "round " << round;
    if (!openedInOneGo) {
      ++refused;
      continue;
    }
    ++opened;
    ASSERT_EQ(passingOver.SaveToBytes(), inOneGo.SaveToBytes()) << "round " << round;
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace pellon::test
