// Opening a long record: the body text's rows are read when first asked for, and everything the writer and the
// host do afterwards sees the record exactly as a reading in one go would have made it.
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/TextForm.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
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

std::string RecordText(int paragraphs, const std::string& kind = "病程记录") {
  std::string text;
  for (int i = 1; i <= paragraphs; ++i) {
    if (i > 1) text += "\r\n";
    text += "第" + std::to_string(i) + "行 " + kind + "：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。";
  }
  return text;
}

// The MIME text of a record of about `paragraphs` / 33 pages, with its revisions kept when `revised`.
std::string RecordMime(int paragraphs, bool revised = false, const std::string& kind = "病程记录") {
  HostedControl source;
  if (revised) source.Call(kSetEmendState, {Variant(true)});
  source.Call(kInsertTextAtTail, {Variant(RecordText(paragraphs, kind))});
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

// The dark pixels of an image (text drawn on the paper).
int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
  }
  return dark;
}

// Notes, at every paint of a widget, whether the frame still holds the record an open replaced.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* painted, const COFrame* frame) : frame_(frame) { painted->installEventFilter(this); }
  std::vector<bool> replacedWaiting;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) replacedWaiting.push_back(frame_->HasReplacedContents());
    return false;
  }

 private:
  const COFrame* frame_;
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

// A person opens records in turn in one window, a 9-page and a 300-page one and back: after each switch the
// window shows the record opened, its first page painted as the first time it was shown, and the record it
// replaced has given its runs and rows back (each one was read whole before the switch, as a record searched or
// printed is), so that switching back and forth does not grow the memory held.
TEST_F(RecordOpening, RecordsOpenedInTurnShowTheirFirstPageAndGiveTheReplacedOneBack) {
  const std::string shortMime = RecordMime(300, false, "病程记录");
  const std::string longMime = RecordMime(9900, false, "护理记录");
  Show();
  Frame()->clearFocus();  // no caret blinking in the pictures
  struct Seen {
    QImage page;
    int runSlabs = 0;
    int rowSlabs = 0;
  };
  std::map<bool, Seen> seen;  // by whether the record is the long one
  int longReadRunSlabs = 0;
  const bool longInTurn[] = {false, true, false, true, false, true, false};
  for (std::size_t step = 0; step < std::size(longInTurn); ++step) {
    const bool isLong = longInTurn[step];
    ASSERT_TRUE(Call(kSetMimeFileString, {Variant(isLong ? longMime : shortMime)}).ToBool()) << step;
    QApplication::processEvents();
    ASSERT_FALSE(Frame()->HasReplacedContents()) << step;
    EXPECT_EQ(Call(kGetPageCount).ToI4() > 100, isLong) << step;
    const QImage page = Frame()->viewport()->grab().toImage();
    EXPECT_GT(DarkPixels(page), 5000) << step;  // the first page's rows are drawn
    const int runSlabs = CSentence::Pool().SlabCount();
    const int rowSlabs = CTextRow::Pool().SlabCount();
    const auto [it, first] = seen.try_emplace(isLong, Seen{page, runSlabs, rowSlabs});
    if (!first) {
      EXPECT_EQ(page, it->second.page) << step;
      // As many slabs as the first time, and the empty one a pool keeps in reserve once a slab was given back.
      EXPECT_LE(runSlabs, it->second.runSlabs + 1) << step;
      EXPECT_LE(rowSlabs, it->second.rowSlabs + 1) << step;
    }
    if (!isLong && step > 0) {
      EXPECT_LT(runSlabs * 4, longReadRunSlabs) << step;  // the long record's runs went
    }
    // The record's own text, read whole: the next open replaces a record whose every row was read.
    const std::string text = Call(kGetDocText).Str();
    EXPECT_NE(text.find(isLong ? "第9900行 护理记录" : "第300行 病程记录"), std::string::npos) << step;
    EXPECT_EQ(text.find(isLong ? "病程记录" : "护理记录"), std::string::npos) << step;
    if (isLong) longReadRunSlabs = CSentence::Pool().SlabCount();
  }
  EXPECT_NE(seen[false].page, seen[true].page);
  EXPECT_GT(longReadRunSlabs, 8);
}

// The window paints the record an open shows before the event loop tears down the one it replaced: a person
// does not wait for the teardown to see the record.
TEST_F(RecordOpening, TheReplacedRecordIsTornDownAfterTheNewOneIsPainted) {
  const std::string first = RecordMime(600, false, "病程记录");
  const std::string second = RecordMime(600, false, "护理记录");
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(first)}).ToBool());
  Show();
  PaintWatch watch(Frame()->viewport(), Frame());
  ASSERT_TRUE(Call(kSetMimeFileString, {Variant(second)}).ToBool());
  ASSERT_TRUE(Frame()->HasReplacedContents());
  QApplication::processEvents();
  ASSERT_FALSE(watch.replacedWaiting.empty());
  EXPECT_TRUE(watch.replacedWaiting.front());  // painted while the replaced record still waited
  EXPECT_FALSE(Frame()->HasReplacedContents());
  EXPECT_NE(Call(kGetDocText).Str().find("第600行 护理记录"), std::string::npos);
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
